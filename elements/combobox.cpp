/*
 * Binds a QComboBox to a define: each item shows a text and keeps its value as text in
 * Qt::UserRole, and the chosen item's value is the element's value. Every index change reaches
 * valueChanged, which runs the actions through runSendData with the new index as "selected" and
 * m_currentIndex, the index whose actions ran last, as "unselected"; only then is m_currentIndex
 * moved on. A choice by the user also goes through valueChangedByUser, which hands m_storedIndex
 * to userChoice. Items come from the panel reader through addItem, which fills override
 * placeholders in place and skips hidden ones, or from a module's register list through
 * listModuleRegisters. The kind registers itself with the kind tables during static
 * initialisation.
 */
#include "combobox.h"

#include "consolelinks.h"
#include "container.h"
#include "definevalue.h"
#include "elementkinds.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "eventfilters.h"
#include "kindedits.h"
#include "registermodel.h"
#include "widgetcapabilities.h"

#include <QColor>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>

// An item text starting with this mark is never put in the list, and an override entry equal to it
// hides the item of that name or value.
static const QString hideMark = QStringLiteral("$$$HIDE$$$");
// An item text starting with this mark is a placeholder; addItem finds it by mark plus name or
// value and gives it the real text and value.
static const QString overrideMark = QStringLiteral("$$$OVERRIDE$$$");

ComboBox::ComboBox(const QString &name, QWidget *parent)
    : QComboBox(parent)
    , ValueElement(this)
{
    setObjectName(name);
    installWheelGuard(this);
}

// The connections initialize makes again, whoever the receiver.
void ComboBox::disconnectUserSignals()
{
    // Both signals are cut from every receiver, so the next initialize can connect them again
    // without doubling.
    QObject::disconnect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), nullptr, nullptr);
    QObject::disconnect(this, QOverload<int>::of(&QComboBox::activated), nullptr, nullptr);
}

void ComboBox::takeReaderColour(const QString &rgb, const std::function<QColor()> &colour)
{
    // The colour goes both into the Base palette role and into a style sheet built from the rgb
    // text.
    paintReaderColour(this, QPalette::Base, colour(), QStringLiteral("background-color: rgb(%1);").arg(rgb));
}

void ComboBox::initialize()
{
    // Qt::UniqueConnection keeps a repeated initialize from connecting the same slot twice.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ComboBox::valueChanged,
            Qt::UniqueConnection);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ComboBox::valueChangedByUser,
            Qt::UniqueConnection);
    // The check runs here rather than while reading, so that it sees every item of the list.
    warnDuplicates();
    finishInitialize(this);
}

// Duplicates are found by set size: values "1", "2" and "1" give a set of 2 against a count of 3.
// Each kind, values or texts, is logged at most once.
void ComboBox::warnDuplicates()
{
    QSet<QString> values;
    QSet<QString> texts;
    for (int i = 0; i < count(); ++i) {
        values.insert(itemData(i).toString());
        texts.insert(itemText(i));
    }
    const QString link = linkTarget(objectName());
    // Where the panel wrote the combo box, once its items are all there
    // (those of an SVD field come after the read).
    const QString place = host() ? host()->sourcePlace(objectName()) : QString();
    // %1 is the link, %2 the object name and %3 the word "values" or "texts"; arg fills them
    // below, once per warning.
    const QString line = QStringLiteral("<font color=\"orange\"> <b>XML Warning: </font>Combobox "
                                        "<a href=\"%1\">%2</a> has duplicate %3.</b>")
        + (place.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(place)) + QStringLiteral("<br>");
    // Loading goes on: both are warnings only.
    if (values.size() < count())
        logMessage(line.arg(link, objectName(), QStringLiteral("values")));
    if (texts.size() < count())
        logMessage(line.arg(link, objectName(), QStringLiteral("texts")));
}

// ---------------------------------------------------------------------------
// Items

void ComboBox::appendItem(const QString &text, const QVariant &value)
{
    // Hidden entries take no place in the list, so indexes after them move up by one.
    if (text.startsWith(hideMark))
        return;
    QComboBox::addItem(QIcon(), text, value);
}

// Each item in turn matches on equal text, or on equal number: the item is read with base 0 and
// the text as a double, so the text "16" finds an item valued "0x10". The first match wins; -1
// when none.
int ComboBox::itemIndexOfValue(const QString &text) const
{
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    for (int i = 0; i < count(); ++i) {
        const QString item = itemData(i).toString();
        if (item == text)
            return i;
        bool ok = false;
        const qlonglong whole = item.toLongLong(&ok, 0);
        if (isNumber && ok && double(whole) == number)
            return i;
    }
    return -1;
}

// Does nothing when the text is empty or the list has no items; otherwise only the newest item
// gets the tip.
void ComboBox::setLastItemToolTip(const QString &text)
{
    if (!text.isEmpty() && count() > 0)
        setItemData(count() - 1, text, Qt::ToolTipRole);
}

// Plain string equality on the given role, first match first; no numeric forms are tried here.
int ComboBox::findExactly(const QString &text, int role) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, role).toString() == text)
            return i;
    }
    return -1;
}

// A reference is replaced by that element's value before the lookup. By value, the text goes
// through integerLiteralText and must then equal an item's stored value exactly; an empty result
// gives -1. By index, indexFromLiteral checks the number against count(). Any other keyword gives
// -1.
int ComboBox::indexFromText(const QString &text, ElementKeyword keyword)
{
    const QString valueText = resolveReference(text);
    switch (keyword) {
    case KeywordValue: {
        const QString number = integerLiteralText(valueText);
        return number.isEmpty() ? -1 : findExactly(number, Qt::UserRole);
    }
    case KeywordLabel:
        return findExactly(valueText, Qt::DisplayRole);
    case KeywordIndex:
        return indexFromLiteral(valueText, count());
    default:
        return -1;
    }
}

void ComboBox::addItem(const QString &name, const QString &description, int value)
{
    // A value the file describes with nothing is shown by its name: an
    // empty item could not be told from the next.
    const QString text = description.isEmpty() ? name : description;
    // Maps item names or decimal values to a shown text, the hide mark, or both.
    const QVariantMap overrides = elementProperty("override").toMap();
    // Enumerated values are unsigned 32-bit numbers; value holds their bits.
    const QString valueText = QString::number(quint32(value));
    // Hidden by name or by value, as the panel's hide entries name either.
    if (overrides.value(name).toString() == hideMark || overrides.value(valueText).toString() == hideMark)
        return;

    // A placeholder of the panel takes the value in its own place, so the
    // actions and locks filed under its index stay with it.
    int index = findExactly(overrideMark + name, Qt::DisplayRole);
    // A placeholder found by name takes the override written for that name as its text.
    QString shown = overrides.value(name).toString();
    // Only when no placeholder carries the name is one looked for by value; then the override for
    // the value, else the item's own text, is shown.
    if (index < 0) {
        index = findExactly(overrideMark + valueText, Qt::DisplayRole);
        shown = overrides.value(valueText).toString();
        if (shown.isEmpty())
            shown = text;
    }
    if (index >= 0) {
        setItemText(index, shown);
        setItemData(index, valueText, Qt::UserRole);
    } else {
        // No placeholder: the item goes to the end of the list, unless its text starts with the
        // hide mark.
        appendItem(text, valueText);
    }
    // The base class is told of every item that was not hidden, placeholder or not.
    ActiveElement::addItem(name, text, value);
}

// ---------------------------------------------------------------------------
// Change paths

void ComboBox::valueChanged(int index)
{
    // An emptied list reports -1.
    if (index == -1)
        return;
    // When the element went away during the actions, nothing of it is touched any more.
    if (!runSendData(index))
        return;
    // Moved only after the walk, so the walk saw the previous index as the one to unselect.
    m_currentIndex = index;
    markModified();
    updateToolTip();
}

void ComboBox::valueChangedByUser(int index)
{
    // The stored index is passed so that userChoice can work with it.
    userChoice(this, index, &m_storedIndex);
}

void ComboBox::sendData(int index)
{
    runSendData(index);
}

// Returns false when the element was destroyed along the way, either by the action walk or by the
// math-label signal.
bool ComboBox::runSendData(int index)
{
    ElementGuard guard(this, host());
    if (isEnabled()) {
        // The kinds without an unselected signal use the selected one; the
        // window connects no unselected receive signal.
        const QString selected = QStringLiteral("selected");
        // The new index is walked as "selected" and m_currentIndex as "unselected"; the first list
        // names the action kinds that run, the second maps event kinds to the event they use. A
        // disabled box skips the walk but still raises the math-label update.
        if (!runChoiceWalk(guard, QString::number(index), QString::number(m_currentIndex),
                           {QStringLiteral("sendUSB"), QStringLiteral("setDef"), QStringLiteral("runScript"),
                            QStringLiteral("loadFile")},
                           {{QStringLiteral("recData"), selected}, {QStringLiteral("runScript"), selected},
                            {QStringLiteral("loadFile"), selected}}))
            return false;
    }
    signalState().raise(&ElementSignals::updateMathLabels);
    return guard.alive();
}

void ComboBox::sendLocks(bool on)
{
    ElementGuard guard(this, host());
    // changedByUser is raised before the locks, and its receivers may delete the element, hence
    // the guard check after it.
    signalState().raise(&ElementSignals::changedByUser);
    if (!guard.alive())
        return;
    // The lock texts are filed under the current index in decimal; on sends them, off releases
    // them.
    sendLockTexts(guard, QString::number(currentIndex()), on);
}

void ComboBox::emitSendLock(const QString &lock)
{
    signalState().raise(&ElementSignals::sendLock, lock);
}

void ComboBox::applyLocks()
{
    // A disabled box sends no locks.
    if (isEnabled())
        sendLocks(true);
}

void ComboBox::enable(bool on)
{
    enableUnlessLocked(this, on);
}

// ---------------------------------------------------------------------------
// Values

QString ComboBox::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    switch (keyword) {
    case KeywordValue:
        // The value is returned as stored, in decimal for items added through addItem or the
        // register list.
        return currentData().toString();
    case KeywordLabel:
        return currentText();
    case KeywordIndex:
        return QString::number(currentIndex());
    case KeywordDefineValue:
        // The item value is passed with lsb, the low bit of the define field.
        return defineValueText(currentData().toString(), lsb());
    case KeywordTypeInfo:
        return QStringLiteral("ComboBox");
    case KeywordModule:
        // The module name listModuleRegisters last listed; empty until then.
        return m_moduleName;
    default:
        return unsupportedKeyword(keyword);
    }
}

bool ComboBox::fieldBits(quint64 *value)
{
    // Reads the current item's value text as the field bits.
    return itemFieldBits(currentData().toString(), value);
}

void ComboBox::listModuleRegisters(const QString &reference)
{
    ElementHost *window = host();
    if (!window)
        return;
    // MODCOMBO.module: the module another register list shows; else the
    // label of the element (a module chosen in a combo box).
    const QString moduleSuffix = QLatin1Char('.') + elementKeywords.at(KeywordModule);
    // With the module suffix, the named element's module is used; without it, that element's
    // label, as the header comment of the branch says.
    const bool module = reference.endsWith(moduleSuffix);
    const QString name = module ? reference.left(reference.size() - moduleSuffix.size()) : reference;
    ActiveElement *other = window->getActiveElement(name);
    // An unknown element, an empty module name or an unknown module leaves the list as it was.
    if (!other)
        return;
    const QString moduleName = other->value(module ? KeywordModule : KeywordLabel, 1);
    ModuleRecord *record = moduleName.isEmpty() ? nullptr : window->getModule(moduleName);
    if (!record)
        return;

    struct Entry {
        quint32 offset;
        QString name;
        QString description;
    };
    QList<Entry> entries;
    for (auto it = record->registers.cbegin(); it != record->registers.cend(); ++it) {
        // Null registers and registers of size zero are left out.
        if (it.value() && it.value()->size() != 0)
            entries.append(Entry{quint32(it.value()->address), it.key(), it.value()->description});
    }
    // By address offset; registers at one offset by name, so the order never
    // depends on the hash.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.offset != b.offset ? a.offset < b.offset : a.name < b.name;
    });

    // clear and the first added item change the current index, which runs the actions of
    // valueChanged; the guard tells whether the element survived each step.
    ElementGuard guard(this, host());
    m_moduleName = moduleName;
    clear();
    for (const Entry &entry : qAsConst(entries)) {
        if (!guard.alive())
            return;
        // The item value is the register's offset in decimal and its tool tip the register's
        // description.
        QComboBox::addItem(entry.name, QString::number(entry.offset));
        setItemData(count() - 1, entry.description, Qt::ToolTipRole);
    }
}

void ComboBox::setValue(const QString &text, ElementKeyword keyword)
{
    // A register keyword fills the list from a module instead of choosing an item; a module
    // keyword chooses nothing.
    if (keyword == KeywordRegister) {
        listModuleRegisters(text);
        return;
    }
    if (keyword == KeywordModule)
        return;

    QString valueText = text;
    const ElementKeyword suffix = keywordSuffixIndexOf(text);
    // A text naming another element with a module or register-name suffix takes that element's
    // value under the suffix; an unknown element leaves the text as written.
    if (suffix == KeywordModule || suffix == KeywordRegisterName) {
        QString name = text;
        stripKeywordSuffix(name, suffix);
        ElementHost *window = host();
        if (ActiveElement *other = window ? window->getActiveElement(name) : nullptr) {
            valueText = other->value(suffix, 1);
            // Nothing listed there yet.
            if (valueText.isEmpty())
                return;
        }
    }
    const int index = indexFromText(valueText, keyword);
    if (!holdsIndex(index)) {
        reportInvalidSetValue(this, text);
        return;
    }
    // Not blocked: the program's change path runs the actions.
    setCurrentIndex(index);
}

// The text is first taken as an item value, then as a decimal index: "3" with no item valued "3"
// chooses item 3 when there is one.
void ComboBox::loadValue(const QString &text)
{
    int index = findExactly(text, Qt::UserRole);
    if (index < 0) {
        bool ok = false;
        index = text.toInt(&ok, 10);
        if (!ok || !holdsIndex(index)) {
            reportInvalidLoadValue(this, text);
            return;
        }
    }
    {
        // Blocked, so loading runs no actions.
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
    // Both indexes follow, so the next change unselects the loaded item.
    m_storedIndex = m_currentIndex = index;
}

void ComboBox::resetToDefault()
{
    QString text = elementProperty("my_default").toString();
    if (text.isEmpty()) {
        // Without a written default the first item is the default.
        m_storedIndex = 0;
    } else {
        const ElementKeyword keyword = keywordIndexOf(text);
        stripKeyword(text, keyword);
        if (keyword == KeywordRegister) {
            // register=MODCOMBO: the registers of the module chosen there.
            ElementGuard guard(this, host());
            setValue(text, KeywordRegister);
            // After the list is filled, the actions of item 0 run once, with the old
            // m_currentIndex as the one unselected; m_storedIndex is left unchanged.
            if (guard.alive())
                sendData(0);
            return;
        }
        const int index = indexFromText(text, keyword);
        if (!holdsIndex(index)) {
            // The panel reader names the default as a mistake; the list
            // keeps its item.
            reportInvalidSetValue(this, text);
            return;
        }
        m_storedIndex = index;
    }
    {
        // Blocked: a reset runs no actions.
        const QSignalBlocker blocker(this);
        setCurrentIndex(m_storedIndex);
    }
    m_currentIndex = m_storedIndex;
}

QString ComboBox::defaultProblem()
{
    ElementKeyword keyword = KeywordValue;
    const QString text = writtenDefault(&keyword);
    if (text.isEmpty())
        return QString();
    // A register default is not checked against the items, since its list is filled from a module
    // at reset.
    if (keyword == KeywordRegister || holdsIndex(indexFromText(text, keyword)))
        return QString();
    QStringList values;
    QStringList labels;
    for (int i = 0; i < count(); ++i) {
        values.append(itemData(i).toString());
        labels.append(itemText(i));
    }
    // The values and labels are collected in item order, one of each per item, for the message.
    return itemDefaultProblem(text, keyword, values, labels);
}

void ComboBox::reapplyStoredValue()
{
    // Not blocked, so the actions run whenever the stored item is not already the current one.
    setCurrentIndex(m_storedIndex);
}

QString ComboBox::storedValueText()
{
    // An index outside the list gives an invalid variant and so an empty text.
    return itemData(m_storedIndex).toString();
}

bool ComboBox::acceptsBitRange(int msb, int lsb)
{
    // The items decide which values the field takes.
    Q_UNUSED(msb)
    Q_UNUSED(lsb)
    return true;
}

ApplyResult ComboBox::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    // An item's index: a define value in any integer notation, a script's
    // as a decimal number.
    qint64 number = 0;
    // A number outside int range is refused as an invalid value, not as out of range: "5000000000"
    // gives InvalidValue.
    if (!readIntegerByRule(text, rule, &number) || number < INT_MIN || number > INT_MAX)
        return ApplyResult::refused(ApplyResult::InvalidValue);
    const int index = int(number);
    // A negative index is refused as well: no item list is indexed with it.
    if (!holdsIndex(index))
        return ApplyResult::outOfRange(index, count() - 1, "setItem");
    // For a define the box is set with signals blocked, then the user's slot and the program's
    // slot are called by hand, so the choice is handled before the actions run.
    if (rule == ApplyRule::Define) {
        if (beforeChange)
            beforeChange();
        setSignalsBlocked(this, [&] { setCurrentIndex(index); });
        valueChangedByUser(index);
        valueChanged(index);
        return ApplyResult::applied();
    }
    // A disabled box takes the text as applied but changes nothing.
    if (!isEnabled())
        return ApplyResult::applied();
    if (beforeChange)
        beforeChange();
    // As a choice with the mouse: the index change runs the actions, the
    // user's slot records the line.
    const int before = currentIndex();
    setCurrentIndex(index);
    // Choosing the current item emits no index change, so valueChanged is called directly and the
    // actions still run.
    if (before == index)
        valueChanged(index);
    valueChangedByUser(index);
    return ApplyResult::applied();
}

QStringList ComboBox::valuesBeyondField(int width) const
{
    QStringList beyond;
    for (int i = 0; i < count(); ++i) {
        bool ok = false;
        const QString value = itemData(i).toString();
        // Values are read as decimal, the form addItem stores; "0x10" fails here and is skipped.
        const qint64 number = value.toLongLong(&ok, 10);
        // A value that is no whole number is the reader's mistake already.
        if (ok && !fieldHolds(number, width))
            beyond.append(QStringLiteral("Item value %1 of \"%2\"").arg(value, itemText(i)));
    }
    return beyond;
}

void listComboBoxRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<ComboBox *>(element);
    if (!e)
        return;
    // A single row is added, after the "Items!" prefix, whatever the items are.
    rows->append(QStringLiteral("Items!") + editorDetailsText());
}

bool replaceComboItems(QWidget *element, const QList<QPair<QString, QString>> &items)
{
    auto *combo = qobject_cast<ComboBox *>(element);
    if (!combo)
        return false;
    QVariantList entries;
    combo->setElementProperty("itemText", QVariant());
    combo->clear();
    for (const auto &item : items) {
        // Each entry keeps text and value joined by "#$#"; writeComboBoxItems splits at the last
        // one. Hidden texts stay in the entries though appendItem drops them from the list.
        entries << item.first + QStringLiteral("#$#") + item.second;
        combo->appendItem(item.first, item.second);
    }
    combo->setElementProperty("itemText", entries);
    return true;
}

bool ComboBox::acceptsLockValue(const QString &value, bool labelLock) const
{
    for (int i = 0; i < count(); ++i) {
        // A label lock compares item texts, any other lock compares item values, both exactly.
        if (labelLock ? itemText(i) == value : itemData(i).toString() == value)
            return true;
    }
    return false;
}

QString ComboBox::lockEntryLabel(const QString &key, int position) const
{
    // The key is the item's index in decimal; a key that is no number reads as 0 and names the
    // first item, one past the list gives an empty text.
    Q_UNUSED(position)
    return itemText(int(key.toUInt()));
}

QList<TestInputLine> ComboBox::testInputLines() const
{
    return {{TestInputLine::Set, 0, double(count())}};
}

void writeComboBoxItems(QWidget *combo, QXmlStreamWriter &xml)
{
    static const QString overrideMark = QStringLiteral("$$$OVERRIDE$$$");
    static const QString hideMark = QStringLiteral("$$$HIDE$$$");
    const QVariantList entries = elementPropertyOf(combo, "itemText").toList();
    const QVariantMap overrides = elementPropertyOf(combo, "override").toMap();
    const QVariantMap actions = elementPropertyOf(combo, "data").toMap();
    const QVariantMap locks = elementPropertyOf(combo, "locks").toMap();
    // Actions and locks are filed under the item's place among the items
    // shown: hidden items have none and take no place.
    int shown = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const QString entry = entries.at(i).toString();
        const int split = entry.lastIndexOf(QLatin1String("#$#"));
        const QString text = split < 0 ? entry : entry.left(split);
        const QString value = split < 0 ? QString() : entry.mid(split + 3);
        // Items A, hidden B and C get the keys 0, -1 and 1.
        const QString key = QString::number(text.startsWith(hideMark) ? -1 : shown++);
        xml.writeStartElement(QStringLiteral("item"));
        if (text.startsWith(overrideMark)) {
            const QString name = text.mid(overrideMark.size());
            // A placeholder is written with its override text as label and the overridden name.
            xml.writeAttribute(QStringLiteral("label"), overrides.value(name).toString());
            xml.writeAttribute(QStringLiteral("override"), name);
        } else if (text.startsWith(hideMark)) {
            xml.writeAttribute(QStringLiteral("hide"), text.mid(hideMark.size()));
        } else {
            xml.writeAttribute(QStringLiteral("label"), text);
        }
        if (!value.isEmpty())
            xml.writeAttribute(QStringLiteral("value"), value);
        QVariantList list = actions.value(key).toList();
        // A leading selected_setDef entry with at least three parts becomes attributes: its third
        // part the setdef, its second the condition when it has one; the rest are written as
        // action elements.
        if (list.size() >= 3 && list.at(0).toString() == QLatin1String("selected_setDef")) {
            xml.writeAttribute(QStringLiteral("setdef"), list.at(2).toString());
            if (!list.at(1).toString().isEmpty())
                xml.writeAttribute(QStringLiteral("cond"), list.at(1).toString());
            list = list.mid(3);
        }
        if (locks.contains(key))
            xml.writeAttribute(QStringLiteral("lockon"), locks.value(key).toStringList().join(QLatin1Char(';')));
        writeActionElements(xml, list);
        xml.writeEndElement();
    }
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind comboBoxKind()
{
    ElementKind kind;
    kind.className = "ComboBox";
    kind.factorySlot = 13;
    kind.xmlNames = QStringList{"combo"};
    kind.events = QStringList{"selected_sendUSB", "selected_recData",  "selected_setDef",    "selected_runScript",
                              "selected_loadFile", "unselected_setDef", "unselected_sendUSB", "unselected_recData"};
    kind.sendsLocks = kind.recorded = kind.styledColours = kind.styledTextColour = kind.editable = true;
    kind.markPadding = "1px 4px";
    // The button argument is ignored; only a ComboBox sends its locks.
    kind.switchLocks = [](QObject *element, bool on, QAbstractButton *) {
        if (auto *box = qobject_cast<ComboBox *>(element))
            box->sendLocks(on);
    };
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createComboBox(d, c, at);
    };
    kind.takesDefine = true;
    kind.writeContent = &writeComboBoxItems;
    kind.setDefEvent = "selected_setDef";
    kind.actionEventNames = QStringList{"selected", "unselected"};
    kind.actionTypeName = "ComboBox";
    return kind;
}

ElementEditorKind comboBoxEditorKind()
{
    ElementEditorKind kind;
    kind.className = "ComboBox";
    kind.icon = "Combo";
    kind.actionEvents = QStringList{"selected", "unselected"};
    kind.listRows = &listComboBoxRows;
    kind.entry = editorEntry("Combo", 7, 11, "ComboBoxDefine", "ComboBox");
    return kind;
}

// Runs during static initialisation; the editor kind is registered only when the element kind was.
[[maybe_unused]] const bool comboBoxRegistered =
    registerElementKind(comboBoxKind()) && registerElementEditorKind(comboBoxEditorKind());

} // namespace
