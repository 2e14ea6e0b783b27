// DefineReferenceIndex: the objects and tree rows that may name a define,
// by the words of the names they hold; and the saved form of references.
#include "definereferenceindex.h"

#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "expressionrename.h"
#include "quillpanel.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

namespace {

// Lock conditions and setDef lists.
const QStringList &assignmentAttributes()
{
    // Each name is matched by QStringList::contains, which compares case-sensitively, so both
    // spellings of the setDef names are listed. An attribute named here is renamed as an
    // assignment list through renameAssignmentReferences.
    static const QStringList names{QStringLiteral("lockon"), QStringLiteral("setDef"),
                                   QStringLiteral("setdef"), QStringLiteral("setDefInv"),
                                   QStringLiteral("setdefinv"), QStringLiteral("selectsetdef"),
                                   QStringLiteral("unselectsetdef")};
    return names;
}

const QStringList &formulaAttributes()
{
    // Attributes named here hold expressions and are renamed through renameFormulaReferences.
    static const QStringList names{QStringLiteral("cond"), QStringLiteral("formula")};
    return names;
}

// Only displays name a define by "data"; elsewhere it is a value.
bool isDisplay(const QString &element)
{
    // The element name of a saved record leads to its ElementKind, and that kind's className leads
    // to the editor kind. If either lookup fails, the answer is false, so the "data" of an element
    // of unknown kind is never renamed.
    const ElementKind *kind = elementKindForXml(element);
    const ElementEditorKind *shown = kind ? elementEditorKindNamed(QLatin1String(kind->className)) : nullptr;
    return shown && shown->dataNamesDefine;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The runs of letters, digits and "_" of text.
void addWords(const QString &text, QSet<QString> *words)
{
    // Splits text into maximal runs of word characters; every other character only separates runs.
    // For example, "a.b_2+c" gives {"a", "b_2", "c"}, since "_" stays inside a word. The set drops
    // duplicates.
    const int n = text.size();
    int i = 0;
    while (i < n) {
        if (!isWordCharacter(text.at(i))) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && isWordCharacter(text.at(i)))
            ++i;
        words->insert(text.mid(start, i - start));
    }
}

QSet<QString> wordsOf(const QStringList &texts)
{
    QSet<QString> words;
    for (const QString &text : texts)
        addWords(text, &words);
    return words;
}

} // namespace

// Each attribute goes through at most one rule, tried in this order: assignment, formula, then
// display "data". "data" is replaced only when its whole value equals oldName, so "data" values
// "X" or "X2" are left alone when renaming "X". The result is true when any attribute's text
// differs afterwards.
bool renameSavedRecord(PanelXmlRecord::Element &record, const QString &oldName, const QString &newName)
{
    bool changed = false;
    for (auto &attribute : record.attributes) {
        QString renamed = attribute.second;
        if (assignmentAttributes().contains(attribute.first))
            renamed = renameAssignmentReferences(renamed, oldName, newName);
        else if (formulaAttributes().contains(attribute.first))
            renamed = renameFormulaReferences(renamed, oldName, newName);
        else if (attribute.first == QLatin1String("data") && isDisplay(record.name) && renamed == oldName)
            renamed = newName;
        // Comparing with the stored text means that a rename which leaves the text as it was does
        // not count as a change.
        if (renamed != attribute.second) {
            attribute.second = renamed;
            changed = true;
        }
    }
    return changed;
}

// "data" is collected for every element, not only displays. The index may therefore list holders
// that never name a define, and renaming in them changes nothing.
QStringList savedRecordReferenceTexts(const PanelXmlRecord::Element &record)
{
    QStringList texts;
    for (const auto &attribute : record.attributes) {
        if (assignmentAttributes().contains(attribute.first) || formulaAttributes().contains(attribute.first)
            || attribute.first == QLatin1String("data"))
            texts.append(attribute.second);
    }
    return texts;
}

// ---------------------------------------------------------------------------
// The holders of the whole panel

QList<QObject *> DefineReferenceIndex::recordHolders(Panel *panel, QWidget *root)
{
    // The root comes first, then all of its descendants, then the panel's invisible elements. Null
    // entries are dropped, so a null root or panel only narrows the list.
    QList<QObject *> objects;
    if (root) {
        objects.append(root);
        objects.append(root->findChildren<QObject *>());
    }
    if (panel)
        objects.append(panel->registries().invisibleElements);
    objects.removeAll(nullptr);
    return objects;
}

QList<QTreeWidgetItem *> DefineReferenceIndex::rowsOf(QTreeWidget *view)
{
    QList<QTreeWidgetItem *> rows;
    // The iterator walks every item of the view, nested children included, and stops when it
    // yields null.
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        rows.append(*it);
    return rows;
}

// ---------------------------------------------------------------------------
// Building and lookup

void DefineReferenceIndex::build(Panel *panel, QWidget *root)
{
    // Every map is cleared, so objects that have gone since the last build leave no entries. Root
    // and panel are kept as QPointers, so holdersOf notices when either is deleted or replaced.
    m_recordsByWord.clear();
    m_rowsByWord.clear();
    m_liveByWord.clear();
    m_objects.clear();
    m_rowViews.clear();
    m_root = root;
    m_panel = panel;
    m_stale = false;
    for (QObject *object : recordHolders(panel, root)) {
        addRecordHolder(object);
        // Elements of a tree container keep their records on their rows.
        if (auto *view = qobject_cast<QTreeWidget *>(object)) {
            for (QTreeWidgetItem *row : rowsOf(view))
                addRow(row, view);
        }
    }
    if (panel) {
        for (QObject *object : panel->rename().defineReferenceHolders())
            addLiveHolder(object);
    }
}

void DefineReferenceIndex::addRecordHolder(QObject *object)
{
    // The object goes into m_objects only when it holds a word. holdersOf then keeps an object
    // only while its QPointer there is non-null, which leaves out objects that were deleted after
    // indexing.
    const QSet<QString> words = wordsOf(savedRecordReferenceTexts(PanelXmlRecord::recordOf(object)));
    for (const QString &word : words)
        m_recordsByWord[word].insert(object);
    if (!words.isEmpty())
        m_objects.insert(object, object);
}

void DefineReferenceIndex::addRow(QTreeWidgetItem *row, QTreeWidget *view)
{
    // A row is remembered together with its view. When the view is deleted, the row's QPointer
    // turns null and the row is filtered out.
    const QSet<QString> words = wordsOf(savedRecordReferenceTexts(PanelXmlRecord::recordOf(row)));
    for (const QString &word : words)
        m_rowsByWord[word].insert(row);
    if (!words.isEmpty())
        m_rowViews.insert(row, view);
}

void DefineReferenceIndex::addLiveHolder(QObject *object)
{
    const QSet<QString> words = wordsOf(PanelRename::defineReferenceTexts(object));
    for (const QString &word : words)
        m_liveByWord[word].insert(object);
    if (!words.isEmpty())
        m_objects.insert(object, object);
}

// Counts the holders of each word across all three maps and keeps the strict minimum. For "a.b",
// with "a" held by 5 holders and "b" by 2, the result is "b". A name without words leaves fewest
// at -1 and returns an empty string.
QString DefineReferenceIndex::rarestWord(const QString &name) const
{
    QSet<QString> words;
    addWords(name, &words);
    QString rarest;
    int fewest = -1;
    for (const QString &word : qAsConst(words)) {
        const int count = m_recordsByWord.value(word).size() + m_rowsByWord.value(word).size()
            + m_liveByWord.value(word).size();
        if (fewest < 0 || count < fewest) {
            rarest = word;
            fewest = count;
        }
    }
    return rarest;
}

DefineReferenceIndex::Holders DefineReferenceIndex::holdersOf(Panel *panel, QWidget *root, const QString &name)
{
    // A null m_root forces a rebuild, so a null root or a deleted root rebuilds on every call.
    if (m_stale || !m_root || m_root != root || m_panel != panel)
        build(panel, root);
    Holders holders;
    const QString word = rarestWord(name);
    // A name without a word cannot be looked up, so every holder is returned from a fresh scan and
    // the index is not used.
    if (word.isEmpty()) {
        holders.records = recordHolders(panel, root);
        for (QObject *object : qAsConst(holders.records)) {
            if (auto *view = qobject_cast<QTreeWidget *>(object))
                holders.rows.append(rowsOf(view));
        }
        if (panel)
            holders.live = panel->rename().defineReferenceHolders();
        return holders;
    }
    for (QObject *object : m_recordsByWord.value(word)) {
        if (m_objects.value(object))
            holders.records.append(object);
    }
    for (QTreeWidgetItem *row : m_rowsByWord.value(word)) {
        if (m_rowViews.value(row))
            holders.rows.append(row);
    }
    for (QObject *object : m_liveByWord.value(word)) {
        if (m_objects.value(object))
            holders.live.append(object);
    }
    return holders;
}

void DefineReferenceIndex::update(const Holders &holders)
{
    // While stale, the next holdersOf rebuilds everything anyway. Words are only added here and
    // never removed, so a holder may stay listed under a word it no longer holds.
    if (m_stale)
        return;
    for (QObject *object : holders.records)
        addRecordHolder(object);
    for (QTreeWidgetItem *row : holders.rows) {
        // A row that has been taken out of its view has no treeWidget and is not reindexed.
        if (QTreeWidget *view = row->treeWidget())
            addRow(row, view);
    }
    for (QObject *object : holders.live)
        addLiveHolder(object);
}
