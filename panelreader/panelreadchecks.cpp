// PanelReadChecks: the checks of what the panel names: attribute names, defaults, and the targets
// and formulas checked once the whole panel is read.
#include "panelreadchecks.h"

#include "activeelement.h"
#include "cnames.h"
#include "elementcapabilities.h"
#include "expression.h"
#include "numberliteral.h"
#include "panelchecks.h"
#include "panelxmlreader_p.h"
#include "quillpanel.h"
#include "resources.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

using namespace PanelXml;

// ---------------------------------------------------------------------------
// Attribute names

// The number of single-character edits between a and b (a character added,
// dropped, replaced, or two neighbours swapped), ignoring case; more than
// limit when their lengths alone differ by more.
static int editDistance(const QString &a, const QString &b, int limit)
{
    if (qAbs(a.size() - b.size()) > limit)
        return limit + 1;
    const QString x = a.toLower();
    const QString y = b.toLower();
    const int columns = y.size() + 1;
    QVector<int> d((x.size() + 1) * columns);
    const auto at = [&d, columns](int i, int j) -> int & { return d[i * columns + j]; };
    for (int i = 0; i <= x.size(); ++i)
        at(i, 0) = i;
    for (int j = 0; j <= y.size(); ++j)
        at(0, j) = j;
    for (int i = 1; i <= x.size(); ++i) {
        for (int j = 1; j <= y.size(); ++j) {
            const int replace = x.at(i - 1) == y.at(j - 1) ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + replace});
            if (i > 1 && j > 1 && x.at(i - 1) == y.at(j - 2) && x.at(i - 2) == y.at(j - 1))
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(x.size(), y.size());
}

// The schema's attribute name closest to a misspelled one; empty when none is near.
static QString nearestAttributeName(const QString &name)
{
    QString best;
    int bestDistance = 3;
    for (const QString &known : PanelXmlReader::schemaAttributeNames()) {
        const int distance = editDistance(name, known, bestDistance);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = known;
        }
    }
    return best;
}

void PanelReadChecks::checkAttributeNames(const QXmlStreamAttributes &attributes, const QString &elementName)
{
    // The schema's names as views of the list, which lives as long as the
    // program: one hash look-up for each attribute of every element.
    static const QSet<QStringView> known = [] {
        QSet<QStringView> names;
        for (const QString &name : schemaAttributeNames())
            names.insert(QStringView(name));
        return names;
    }();
    // Without the schema there is nothing to compare with (it is built in).
    if (known.isEmpty())
        return;
    for (const QXmlStreamAttribute &attribute : attributes) {
        // Looked up as it stands in the stream: most elements have only known names.
        const QStringRef written = attribute.qualifiedName();
        if (known.contains(QStringView(written)))
            continue;
        const QString name = written.toString();
        const QString nearest = nearestAttributeName(name);
        const QString expected = nearest.isEmpty() ? QString() : tr(" (did you mean \"%1\"?)").arg(nearest);
        panelMistake(tr("Unknown attribute \"%1\" in &lt;%2&gt;, not read%3:")
                         .arg(name.toHtmlEscaped(), elementName.toHtmlEscaped(), expected.toHtmlEscaped()),
                     text(attributes, "define"));
    }
}

void PanelReadChecks::reportUnreadAttributes(const PanelAttributeReads &reads, const QString &elementName,
                                             const QString &link, const FilePlace &place)
{
    if (reads.passedOver())
        return;
    // A table's rows and columns go into projects and the table's C export:
    // what it passes over may change them (but a description, which only a
    // page of a tab container shows).
    const bool table = elementName == QLatin1String("table") || elementName == QLatin1String("column");
    const QXmlStreamAttributes &attributes = reads.attributes();
    const QStringList &known = schemaAttributeNames();
    for (int i = 0; i < attributes.size(); ++i) {
        if (reads.isRead(i))
            continue;
        const QString name = attributes.at(i).qualifiedName().toString();
        if (!std::binary_search(known.cbegin(), known.cend(), name))
            continue;
        findingAt(table && name != QLatin1String("desc"),
                  tr("Attribute \"%1\" of &lt;%2&gt; is not read:")
                      .arg(name.toHtmlEscaped(), elementName.toHtmlEscaped()),
                  link, place);
    }
}

// ---------------------------------------------------------------------------
// A built element

// Whether text (between "[" and "]") is a bit number or two joined by ":",
// each a C literal as the register model reads it: decimal, 0x hexadecimal
// or 0 octal, never negative.
static bool isBitRange(QStringView text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    const auto isBitNumber = [](QStringView number) {
        // Mostly a decimal number of a digit or two, read here; any other
        // form as Qt reads a C literal.
        const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
        if (!number.isEmpty() && number.size() <= 9 && (number.size() == 1 || number.front() != QLatin1Char('0'))
            && std::all_of(number.begin(), number.end(), isDigit))
            return true;
        bool ok = false;
        const int bit = number.toInt(&ok, 0);
        return ok && bit >= 0;
    };
    return colon < 0 ? isBitNumber(text) : isBitNumber(text.left(colon)) && isBitNumber(text.mid(colon + 1));
}

// Why the headers can make no C macro name of a define; empty when they can.
// A define is a name, or a register path MODULE.REGISTER or
// MODULE.REGISTER.FIELD, the last part with an optional bit range in brackets
// at its end ([bit] or [msb:lsb]); the header line is named by the module and
// the register joined with "_", so the module must be a C name and the
// register made of the characters of one (it may start with a digit); a field
// is only not empty. A plain name holds its whole value: its bit range would
// make a module of its own, named with the brackets. One pass, without a
// copy, for the define that is fine.
static QString macroNameProblem(const QString &define)
{
    static const char *const partNames[] = {"module", "register", "field"};
    static_assert(sizeof partNames / sizeof *partNames == 3, "one name a part");
    const QChar *chars = define.constData();
    const int size = define.size();
    int part = 0;
    int start = 0;
    while (start <= size) {
        if (part == 3)
            return QStringLiteral("more than three parts");
        int end = start;
        while (end < size && chars[end] != QLatin1Char('.'))
            ++end;
        // The part up to its bit range.
        int nameEnd = start;
        while (nameEnd < end && chars[nameEnd] != QLatin1Char('['))
            ++nameEnd;
        // The module a C name, the register a part of one (it follows the
        // module and "_"), the field only not empty.
        const QStringView name = QStringView(define).mid(start, nameEnd - start);
        const bool fine = part == 0 ? isCName(name) : part == 1 ? isCNamePart(name) : !name.isEmpty();
        // Made only for a message: most defines are fine.
        const auto written = [&define, start, end] { return define.mid(start, end - start); };
        if (!fine) {
            return part == 0 ? QStringLiteral("\"%1\" is no C name").arg(written())
                             : QStringLiteral("%1 \"%2\" is no part of a C name")
                                   .arg(QLatin1String(partNames[part]), written());
        }
        if (nameEnd < end) {
            const QStringView range = QStringView(define).mid(nameEnd, end - nameEnd);
            const bool bits = range.endsWith(QLatin1Char(']')) && isBitRange(range.mid(1, range.size() - 2));
            if (part == 0 && end == size)
                return QStringLiteral("a bit range belongs to a register, write MODULE.REGISTER%1")
                    .arg(bits ? range.toString() : QStringLiteral("[msb:lsb]"));
            if (end != size)
                return QStringLiteral("%1 \"%2\" has a bit range, only the last part may")
                    .arg(QLatin1String(partNames[part]), written());
            if (!bits)
                return QStringLiteral("bit range \"%1\" is no [bit] or [msb:lsb]").arg(range);
        }
        ++part;
        start = end + 1;
    }
    return QString();
}

void PanelReadChecks::checkBuiltElement(const QXmlStreamAttributes &attributes, const FilePlace &place)
{
    const QStringRef writtenDefine = attributeValue(attributes, "define");
    if (writtenDefine.isEmpty())
        return;
    // Mostly the define the builder has just bound: that string, not a copy.
    const QString define = writtenDefine == m_bindingDefine ? m_bindingDefine : writtenDefine.toString();
    ActiveElement *element = m_panel->getActiveElement(define);
    if (!element)
        return;
    if (!element->header().isEmpty()) {
        const QString problem = macroNameProblem(define);
        if (!problem.isEmpty())
            mistakeAt(tr("No C macro name can be made of the define (%1; expected a C name, or "
                         "MODULE.REGISTER[.FIELD] with an optional bit range):")
                          .arg(problem.toHtmlEscaped()),
                      define, place);
    }
    // An element bound to the panel's SVD file takes its items and range
    // from that file, which is read after the panel.
    if (!element->elementProperty("svd").toString().isEmpty())
        return;
    checkFieldValues(element, define, place);
    if (!has(attributes, "default"))
        return;
    // A default that is no number may name another element, perhaps one
    // further down: checked once the whole panel is read.
    QString written = text(attributes, "default");
    stripKeyword(written, keywordIndexOf(written));
    if (numberLiteralFormat(written) == OtherText) {
        m_laterChecks.append({LaterCheck::Default, QStringLiteral("default"), define, define, place});
        return;
    }
    checkDefault(element, place);
}

void PanelReadChecks::checkFieldValues(ActiveElement *element, const QString &define, const FilePlace &place)
{
    // Bits of a register: the register model set both ends. Most elements
    // hold a whole define (-1) and have nothing to check.
    const QVariant lsb = element->elementProperty("lsb");
    if (!lsb.isValid() || lsb.toInt() < 0)
        return;
    const QVariant msb = element->elementProperty("msb");
    if (!msb.isValid())
        return;
    for (const QString &sentence : valuesBeyondBits(element, define, msb.toInt(), lsb.toInt()))
        mistakeAt(sentence.toHtmlEscaped() + QLatin1Char(':'), define, place);
}

void PanelReadChecks::checkDefault(ActiveElement *element, const FilePlace &place)
{
    AttributedElement *attributed = capabilityOf<AttributedElement>(element);
    const QString problem = attributed ? attributed->defaultProblem() : QString();
    if (!problem.isEmpty())
        mistakeAt(problem.toHtmlEscaped() + QLatin1Char(':'), objectOf(element)->objectName(), place);
}

// ---------------------------------------------------------------------------
// The checks at the end of the read

void PanelReadChecks::checkLater(LaterCheck::Kind kind, const QString &attribute, const QString &text,
                                const QString &owner)
{
    m_laterChecks.append({kind, attribute, text, owner, currentPlace()});
}

void PanelReadChecks::runLaterChecks()
{
    for (const LaterCheck &check : qAsConst(m_laterChecks)) {
        switch (check.kind) {
        case LaterCheck::SetDefs:
            checkSetDefList(check);
            break;
        case LaterCheck::Locks:
            checkLockList(check);
            break;
        case LaterCheck::Condition:
            checkCondition(check);
            break;
        case LaterCheck::TableSource:
            // The column shows the element's value: without one its cells stay empty.
            if (check.text.isEmpty())
                mistakeAt(tr("Math column \"%1\" of %2 has no source, it shows nothing:")
                              .arg(check.attribute.toHtmlEscaped(), check.owner.toHtmlEscaped()),
                          check.owner, check.place);
            else if (!m_panel->getActiveElement(check.text))
                mistakeAt(tr("Math column \"%1\" of %2 names no element, it shows nothing:")
                              .arg(check.attribute.toHtmlEscaped(), check.owner.toHtmlEscaped()),
                          check.text, check.place);
            break;
        case LaterCheck::ActionData:
            break;
        case LaterCheck::Default:
            if (ActiveElement *element = m_panel->getActiveElement(check.text)) {
                QString written = element->elementProperty("my_default").toString();
                stripKeyword(written, keywordIndexOf(written));
                QString name = written;
                stripKeywordSuffix(name, keywordSuffixIndexOf(name));
                // Another element's value is known only when the default is applied.
                if (!m_panel->getActiveElement(name))
                    checkDefault(element, check.place);
            }
            break;
        case LaterCheck::DisplaySource:
            if (!PanelChecks::namesSource(*m_panel, check.text))
                warningAt(tr("%1 of %2 names no element or variable, it shows nothing:")
                              .arg(check.attribute.toHtmlEscaped(), check.owner.toHtmlEscaped()),
                          check.text, check.place);
            break;
        }
    }
    const QSet<QString> matter = mathLabelsThatMatter();
    for (const MathNote &note : qAsConst(m_mathNotes))
        checkMathLabel(note, matter.contains(note.name));
    checkFormulaCycles(matter);
    m_laterChecks.clear();
    m_mathNotes.clear();
}

void PanelReadChecks::findingAt(bool matters, const QString &text, const QString &link, const FilePlace &place)
{
    if (matters)
        mistakeAt(text, link, place);
    else
        warningAt(text, link, place);
}

static bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Whether text names name as a whole: not as a part of a longer name (a
// keyword or a bit range after it still names it).
static bool mentions(const QString &text, const QString &name)
{
    for (int at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        const int end = at + name.size();
        if ((at == 0 || !isNameCharacter(text.at(at - 1))) && (end == text.size() || !isNameCharacter(text.at(end))))
            return true;
    }
    return false;
}

QSet<QString> PanelReadChecks::mathLabelsThatMatter() const
{
    QHash<QString, const MathNote *> notes;
    QSet<QString> matter;
    QStringList found;
    for (const MathNote &note : m_mathNotes) {
        notes.insert(note.name, &note);
        if (note.inHeader || note.hasActions) {
            matter.insert(note.name);
            found.append(note.name);
        }
    }
    if (notes.size() == matter.size())
        return matter;
    // Named by what sets, locks or decides a written value, or what a table
    // shows. The texts are searched for the names as written: a name found
    // where it does not stand for the label (a value that happens to be spelt
    // so) errs on the side of a mistake.
    QStringList texts;
    for (const LaterCheck &check : m_laterChecks) {
        switch (check.kind) {
        case LaterCheck::SetDefs:
        case LaterCheck::Locks:
        case LaterCheck::Condition:
        case LaterCheck::TableSource:
        case LaterCheck::ActionData:
            texts.append(check.text);
            break;
        case LaterCheck::Default:
            if (ActiveElement *element = m_panel->getActiveElement(check.text))
                texts.append(element->elementProperty("my_default").toString());
            break;
        case LaterCheck::DisplaySource:
            break;
        }
    }
    // The runs of name characters in the texts: most labels are named by one.
    QSet<QStringView> words;
    for (const QString &text : qAsConst(texts)) {
        int start = 0;
        for (int i = 0; i <= text.size(); ++i) {
            if (i < text.size() && isNameCharacter(text.at(i)))
                continue;
            if (i > start)
                words.insert(QStringView(text).mid(start, i - start));
            start = i + 1;
        }
    }
    for (const MathNote &note : m_mathNotes) {
        if (matter.contains(note.name))
            continue;
        const bool plain = std::all_of(note.name.cbegin(), note.name.cend(), isNameCharacter);
        const bool named = plain ? words.contains(QStringView(note.name))
                                 : std::any_of(texts.cbegin(), texts.cend(),
                                               [&note](const QString &text) { return mentions(text, note.name); });
        if (named) {
            matter.insert(note.name);
            found.append(note.name);
        }
    }
    // And the labels whose formulas these read, and so on.
    while (!found.isEmpty()) {
        const MathNote *note = notes.value(found.takeLast());
        for (QString name : note->names) {
            stripKeywordSuffix(name, keywordSuffixIndexOf(name));
            if (notes.contains(name) && !matter.contains(name)) {
                matter.insert(name);
                found.append(name);
            }
        }
    }
    return matter;
}

void PanelReadChecks::checkMathLabel(const MathNote &note, bool matters)
{
    const QString owner = note.name.toHtmlEscaped();
    // The format only shapes the header line; a formula label is written nowhere else.
    if (!note.format.isEmpty())
        findingAt(note.inHeader, tr("Unknown format in"), note.name, note.place);
    if (!note.syntaxError.isEmpty()) {
        findingAt(matters,
                  tr("Formula \"%1\" does not parse (%2):")
                      .arg(note.formula.toHtmlEscaped(), note.syntaxError.toHtmlEscaped()),
                  note.name, note.place);
        return;
    }
    // A number that is no number is looked up as a name when the label is worked out.
    const QString numbers = numberOperandError(
        note.numbers, [this](const QString &name) { return PanelChecks::namesOperand(*m_panel, name); });
    if (!numbers.isEmpty())
        findingAt(matters,
                  tr("Formula \"%1\" does not parse (%2):").arg(note.formula.toHtmlEscaped(), numbers.toHtmlEscaped()),
                  note.name, note.place);
    for (const QString &name : note.names) {
        QString plain = name;
        stripKeywordSuffix(plain, keywordSuffixIndexOf(plain));
        if (plain == note.name)
            findingAt(matters, tr("Formula of %1 reads its own value:").arg(owner), name, note.place);
        else if (!PanelChecks::namesOperand(*m_panel, name))
            findingAt(matters, tr("Formula of %1 names no element or variable:").arg(owner), name, note.place);
    }
}

void PanelReadChecks::checkSetDefList(const LaterCheck &check)
{
    const QStringList items = check.text.split(QLatin1Char(';'));
    // An absent list reads as one empty item; an empty last item (a list
    // ending in ";") sets nothing but stops nothing either.
    if (items.size() == 1 && items.first().isEmpty())
        return;
    const QString owner = tr("%1 of %2").arg(check.attribute, check.owner).toHtmlEscaped();
    for (int i = 0; i < items.size(); ++i) {
        const QString &item = items.at(i);
        if (item.isEmpty()) {
            if (i + 1 == items.size())
                warningAt(tr("%1 ends with an empty item:").arg(owner), check.text, check.place);
            else
                mistakeAt(tr("%1 has an empty item, the items after it are never set:").arg(owner), check.text,
                          check.place);
            continue;
        }
        const PanelChecks::Finding finding = PanelChecks::setDefItem(*m_panel, item);
        if (finding.fine())
            continue;
        const QString line = owner + QLatin1Char(' ') + finding.text;
        if (finding.severity == PanelChecks::Finding::Mistake)
            mistakeAt(line, finding.link, check.place);
        else
            warningAt(line, finding.link, check.place);
    }
}

void PanelReadChecks::checkLockList(const LaterCheck &check)
{
    const QString owner = check.owner.toHtmlEscaped();
    for (const QString &condition : check.text.split(QLatin1Char(';'))) {
        if (condition.isEmpty())
            continue;
        // A target is a define, or a define with a keyword behind a "." (MODE.label).
        const int equals = condition.indexOf(QLatin1Char('='));
        if (equals < 0) {
            mistakeAt(tr("%1 of %2 is no condition TARGET=value:").arg(check.attribute, owner), condition,
                      check.place);
            continue;
        }
        QString target = condition.left(equals);
        const ElementKeyword keyword = keywordSuffixIndexOf(target);
        stripKeywordSuffix(target, keyword);
        const ActiveElement *element = m_panel->getActiveElement(target);
        if (!element) {
            mistakeAt(tr("%1 of %2 names no element:").arg(check.attribute, owner), target, check.place);
            continue;
        }
        const QStringList problems = PanelChecks::lockCondition(*m_panel, check.owner, condition);
        if (problems.isEmpty())
            continue;
        const RangedElement *ranged = capabilityOf<RangedElement>(element);
        QString expected = ranged ? ranged->rangeToolTip() : QString();
        expected.remove(QStringLiteral("Range: "));
        // A label lock on a kind without labels says so in its own words.
        const QString why = problems.size() > 1 ? problems.first()
            : expected.isEmpty()                ? tr("a value %1 cannot hold").arg(target)
                                                : tr("a value %1 cannot hold, expected %2").arg(target, expected);
        mistakeAt(tr("%1 of %2 locks to \"%3\" (%4):")
                      .arg(check.attribute, owner, condition.mid(equals + 1).toHtmlEscaped(), why.toHtmlEscaped()),
                  condition, check.place);
    }
}

void PanelReadChecks::checkCondition(const LaterCheck &check)
{
    // A number that is no number is looked up as a name when the condition is worked out.
    const QString error =
        formulaError(check.text, [this](const QString &name) { return PanelChecks::namesOperand(*m_panel, name); });
    if (!error.isEmpty()) {
        mistakeAt(tr("Condition \"%1\" of %2 does not parse (%3):")
                      .arg(check.text.toHtmlEscaped(), check.owner.toHtmlEscaped(), error.toHtmlEscaped()),
                  check.owner, check.place);
        return;
    }
    for (const QString &name : parseFormula(check.text).names) {
        // A quoted text is compared, not looked up.
        if (name.startsWith(QLatin1Char('"')) || PanelChecks::namesOperand(*m_panel, name))
            continue;
        mistakeAt(tr("Condition \"%1\" of %2 names no element or variable:")
                      .arg(check.text.toHtmlEscaped(), check.owner.toHtmlEscaped()),
                  name, check.place);
    }
}

void PanelReadChecks::checkFormulaCycles(const QSet<QString> &matter)
{
    const QList<QStringList> cycles = PanelChecks::formulaCycles(*m_panel);
    if (cycles.isEmpty())
        return;
    QHash<QString, FilePlace> places;
    for (const MathNote &note : qAsConst(m_mathNotes)) {
        if (!places.contains(note.name))
            places.insert(note.name, note.place);
    }
    for (const QStringList &cycle : cycles) {
        QStringList shown;
        bool matters = false;
        for (const QString &name : cycle) {
            shown.append(name.toHtmlEscaped());
            matters = matters || matter.contains(name);
        }
        findingAt(matters,
                  tr("Circular formula %1, its labels have no value:").arg(shown.join(QStringLiteral(" --&gt; "))),
                  cycle.first(), places.value(cycle.first(), currentPlace()));
    }
}
