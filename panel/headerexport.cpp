#include "headerexport.h"

#include "activeelement.h"
#include "apppaths.h"
#include "cnames.h"
#include "elementcapabilities.h"
#include "errorreporter.h"
#include "inputfile.h"
#include "numberliteral.h"
#include "quillpanel.h"
#include "panelshell.h"
#include "prompt.h"
#include "registermodel.h"
#include "textfilewriter.h"
#include "textspansort.h"
#include "writeguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QWidget>
#include <QtAlgorithms>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The digits of number in base (10 or 16, upper case) without leading zeros,
// at the end of the buffer; returns their count.
int digitsOf(quint64 number, unsigned base, char (&buffer)[20])
{
    int digits = 0;
    do {
        buffer[19 - digits++] = "0123456789ABCDEF"[number % base];
        number /= base;
    } while (number != 0);
    return digits;
}

// A value text that C reads as a whole number: an optional sign, then
// decimal digits only.
bool isIntegerText(QStringView text)
{
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+')))
        text = text.mid(1);
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The value text as the C literal of its own value: a whole number loses
// the leading zeros that would make C read it as octal ("-0010" is -10,
// not -8).
QString literalText(const QString &text)
{
    if (!isIntegerText(text))
        return text;
    const int digits = text.front().isDigit() ? 0 : 1;
    int first = digits;
    while (first + 1 < text.size() && text.at(first) == QLatin1Char('0'))
        ++first;
    return first == digits ? text : text.left(digits) + text.midRef(first);
}

// Appends one define line, with the blank line after it, to lines: the
// define is name, "_" and reg (name alone when reg is empty). A value that is
// no number is written as it is, a whole number in hexadecimal with its
// decimal form in a comment, any other number (negative, floating) as it is
// in parentheses.
void appendDefineLine(QString &lines, const QString &name, const QString &reg, const RegisterRecord::Value &value)
{
    lines += QLatin1String("#define ");
    lines += name;
    if (!reg.isEmpty()) {
        lines += QLatin1Char('_');
        lines += reg;
    }
    if (value.notNumeric) {
        lines += QLatin1Char(' ');
        lines += value.text;
        lines += QLatin1String("\n\n");
        return;
    }
    // A text is a value only when it is no unsigned whole number.
    if (!value.whole) {
        lines += QLatin1String(" (");
        lines += literalText(value.text);
        lines += QLatin1String(")\n\n");
        return;
    }
    char digits[20];
    int count = digitsOf(value.sum, 16, digits);
    lines += QLatin1String(" (0x");
    lines += QLatin1String(digits + 20 - count, count);
    lines += QLatin1String(") /*decimal ");
    count = digitsOf(value.sum, 10, digits);
    lines += QLatin1String(digits + 20 - count, count);
    lines += QLatin1String("*/\n\n");
}

// Whether the text, written into a header, would change the header's
// structure: a line break of any kind starts a line of its own, and a comment
// delimiter opens or closes a comment around the lines that follow.
bool breaksHeaderLine(QStringView text)
{
    const QChar *chars = text.data();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        switch (chars[i].unicode()) {
        case '\n':
        case '\r':
        case '\v':
        case '\f':
        case 0x0085:
        case 0x2028:
        case 0x2029:
            return true;
        case '/':
            if (i + 1 < size && chars[i + 1] == QLatin1Char('*'))
                return true;
            break;
        case '*':
            if (i + 1 < size && chars[i + 1] == QLatin1Char('/'))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// The names of the register's elements whose define value would break the
// register's line, in name order.
QStringList elementsBreakingTheLine(const RegisterRecord &reg)
{
    QStringList names;
    reg.grants().forEach([&names](const BitGrants::Grant &grant) {
        if (!grant.element || !breaksHeaderLine(grant.element->value(KeywordDefineValue, 1)))
            return;
        const QObject *object = objectOf(grant.element);
        names.append(object ? object->objectName() : QString());
    });
    names.sort();
    return names;
}

// The text made a C identifier: every character that cannot stand in one
// becomes "_", and a leading digit gets a "_" in front.
QString cIdentifier(QString text)
{
    for (QChar &c : text) {
        const ushort u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
            || u == '_';
        if (!allowed)
            c = QLatin1Char('_');
    }
    if (!text.isEmpty() && text.at(0).unicode() >= '0' && text.at(0).unicode() <= '9')
        text.prepend(QLatin1Char('_'));
    return text;
}

// The header's file name without directories; "\" counts as a separator too.
QString headerFileName(const QString &headerName)
{
    return QFileInfo(AppPaths::normalizePanelPath(headerName)).fileName();
}

// The include guard as the file name gives it: the name with every ".h"
// removed, upper-cased, "_H".
QString guardOfFileName(const QString &headerName)
{
    return headerFileName(headerName).remove(QLatin1String(".h")).toUpper() + QStringLiteral("_H");
}

// The include guard written: the one above made a C identifier.
QString headerGuard(const QString &headerName)
{
    return cIdentifier(guardOfFileName(headerName));
}

// The name part of the version define: the file name up to its first "_",
// made a C identifier.
QString versionPrefix(const QString &headerName)
{
    return cIdentifier(headerFileName(headerName).section(QLatin1Char('_'), 0, 0).trimmed()
                           .remove(QLatin1String(".h")).toUpper());
}

// The version as one number: the first part as it is, every further part in
// at least two decimal digits (2.0.1 gives 20001).
QString versionNumber(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    QString number = parts.first();
    for (int i = 1; i < parts.size(); ++i)
        number += QStringLiteral("%1").arg(parts.at(i).toInt(), 2, 10, QLatin1Char('0'));
    return number;
}

// Visits every register that names a header, module by module, in the
// modules' order, while visit(module, the register's name, the register)
// returns true.
template <typename Visit>
void forEachHeaderRegister(const Panel &panel, Visit visit)
{
    for (const ModuleEntry &module : panel.registries().moduleOrder) {
        if (!module.module)
            continue;
        const RegisterTable &registers = module.module->registers;
        for (auto reg = registers.cbegin(); reg != registers.cend(); ++reg) {
            if (reg.value() && !reg.value()->headerName.isEmpty() && !visit(module, reg.key(), *reg.value()))
                return;
        }
    }
}

QString orangeLine(const QString &text)
{
    return QStringLiteral("<font color=\"orange\"><b>%1</b></font><br>").arg(text);
}

} // namespace

HeaderExport::HeaderExport(Panel &panel, const QString &workingDir)
    : m_panel(panel)
    , m_workingDir(workingDir)
{
}

QString HeaderExport::includeGuard(const QString &headerName)
{
    return headerGuard(headerName);
}

QString HeaderExport::versionMacro(const QString &headerName)
{
    return versionPrefix(headerName) + QStringLiteral("_XML_VERSION");
}

bool HeaderExport::hasHeaders(const Panel &panel)
{
    bool found = false;
    forEachHeaderRegister(panel, [&found](const ModuleEntry &, const QString &, const RegisterRecord &) {
        found = true;
        return false;
    });
    return found;
}

void HeaderExport::reportConflicts(const Panel &panel)
{
    // One line: the defines waiting to be locked (in name order), then the
    // formulas driven out of their range.
    QStringList names = panel.locks().waitingLocks().keys();
    names.sort();
    for (FormulaElement *label : qAsConst(panel.locks().overflowConflicts())) {
        if (label)
            names.append(label->formulaWidget()->objectName());
    }
    if (names.isEmpty())
        return;
    QStringList links;
    for (const QString &name : qAsConst(names))
        links.append(QStringLiteral("<a href=\"%1\">%1</a>").arg(name));
    ::logMessage(QStringLiteral("<font color=\"red\"><b>Warning: </font></b> Could not export headerfiles. %1 %2 "
                                "in a conflicted state!<br>")
                     .arg(links.join(QStringLiteral(" and ")),
                          names.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
}

bool HeaderExport::prepare(bool all)
{
    m_headers.clear();
    m_texts.clear();
    // The registers of a module mostly share their header: the last one found
    // is looked up again only when the name changes. (A QHash keeps each
    // entry where it is when it grows, so the pointer stays good.)
    const QString *lastHeader = nullptr;
    // Each header's lines are given their room first: growing a text of
    // megabytes step by step costs more than all its lines together.
    QHash<QString, int> registersOfHeader;
    int *count = nullptr;
    forEachHeaderRegister(m_panel, [&](const ModuleEntry &, const QString &, const RegisterRecord &reg) {
        if (!lastHeader || *lastHeader != reg.headerName) {
            count = &registersOfHeader[reg.headerName];
            lastHeader = &reg.headerName;
        }
        ++*count;
        return true;
    });

    lastHeader = nullptr;
    HeaderLines *text = nullptr;
    // The macro names of each header: one line each, and none the writer's
    // own guard or version define.
    QHash<QString, MacroTable> macrosOfHeader;
    MacroTable *macros = nullptr;
    bool linesHold = true;
    forEachHeaderRegister(m_panel, [&](const ModuleEntry &module, const QString &key, const RegisterRecord &reg) {
        const QString &header = reg.headerName;
        if (!lastHeader || *lastHeader != header) {
            auto found = m_texts.find(header);
            if (found == m_texts.end()) {
                found = m_texts.insert(header, HeaderLines());
                found->exported = all || m_panel.header().changedHeaders.value(header, true);
                found->prefix = m_panel.header().definePrefixes[header];
                if (found->exported) {
                    // A register's define line is some 60 characters.
                    const int registerCount = registersOfHeader.value(header);
                    found->lines.reserve(registerCount * 64);
                    found->spans.reserve(registerCount);
                }
            }
            lastHeader = &header;
            text = &found.value();
            macros = &macrosOfHeader[header];
            if (text->exported && macros->isEmpty())
                addWriterMacros(header, macros);
        }
        // A header that is not written needs no lines.
        if (!text->exported)
            return true;
        const QString name = text->prefix.isEmpty() ? module.name : text->prefix + QLatin1Char('$') + module.name;
        const QString macro = key.isEmpty() ? name : name + QLatin1Char('_') + key;
        const RegisterRecord::Value value = reg.value();
        if (!checkLine(header, macro, name, key, reg, value)) {
            linesHold = false;
            return true;
        }
        if (!claimMacro(header, macro, module.name, key, reg, macros)) {
            linesHold = false;
            return true;
        }
        const int lineAt = text->lines.size();
        appendDefineLine(text->lines, name, key, value);
        text->spans.append({lineAt, text->lines.size() - lineAt});
        return true;
    });

    if (!linesHold)
        return false;
    // In the order of their names.
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        if (it->exported && !it->spans.isEmpty())
            m_headers.append(it.key());
    }
    m_headers.sort();
    return headersNameOwnFiles();
}

bool HeaderExport::write()
{
    if (!m_panel.locks().waitingLocks().isEmpty() || !m_panel.locks().overflowConflicts().isEmpty()) {
        reportConflicts(m_panel);
        return false;
    }
    // A panel whose every header was refused writes nothing: no success either.
    if (!m_panel.header().refusedHeaders.isEmpty() && !hasHeaders(m_panel)) {
        QStringList outside;
        for (const QString &name : qAsConst(m_panel.header().refusedHeaders)) {
            if (!name.trimmed().isEmpty())
                outside.append(name);
        }
        if (outside.size() == m_panel.header().refusedHeaders.size()) {
            ::reportError(QStringLiteral("No header file is written: every header file the panel names lies "
                                         "outside the working directory (%1)")
                              .arg(outside.join(QStringLiteral(", "))));
        } else if (outside.isEmpty()) {
            ::reportError(QStringLiteral("No header file is written: every header file name the panel gives is "
                                         "empty"));
        } else {
            ::reportError(QStringLiteral("No header file is written: every header file name the panel gives is "
                                         "empty or lies outside the working directory (%1)")
                              .arg(outside.join(QStringLiteral(", "))));
        }
        return false;
    }
    // Nothing to write, so no disclaimer to look for either.
    if (m_headers.isEmpty())
        return true;

    QString disclaimerPath = m_panel.header().hasOwnDisclaimer
        ? QDir(m_panel.header().xmlDir).filePath(AppPaths::normalizePanelPath(m_panel.header().disclaimerFile))
        : QDir(AppPaths::programDir()).filePath(QStringLiteral("disclaimer.txt"));
    // A disclaimer found missing is asked for and said once an open; the
    // file chosen then stands in for it.
    const QString lookedFor = disclaimerPath;
    const bool asked = m_panel.header().missingDisclaimer == lookedFor;
    if (!QFileInfo::exists(disclaimerPath)) {
        disclaimerPath = asked ? m_panel.header().chosenDisclaimer : QString();
        if (!asked) {
            const QString name = QFileInfo(lookedFor).fileName();
            QWidget *parent = m_panel.shell() ? m_panel.shell()->dialogParent() : nullptr;
            disclaimerPath = Prompt::instance().openFileName(
                parent, QStringLiteral("Could not find disclaimer file %1!").arg(name), m_panel.header().xmlDir,
                QStringLiteral("%1 (%1)").arg(name));
            m_panel.editHeader().missingDisclaimer = lookedFor;
            m_panel.editHeader().chosenDisclaimer = disclaimerPath;
        }
    }
    QString disclaimer;
    QFile disclaimerText(disclaimerPath);
    QString openError;
    if (!disclaimerPath.isEmpty() && openInputFile(disclaimerText, QIODevice::ReadOnly | QIODevice::Text, &openError)) {
        disclaimer = QString::fromUtf8(disclaimerText.readAll()).remove(QLatin1Char('\r'));
    } else if (QFileInfo::exists(disclaimerPath)) {
        // There, but no file to read (a FIFO, a device, a folder).
        ::logMessage(orangeLine(QStringLiteral("Disclaimer file \"%1\" cannot be read: %2")
                                    .arg(QDir::toNativeSeparators(disclaimerPath), openError)));
    } else if (!asked) {
        ::logMessage(orangeLine(QStringLiteral("Disclaimer file \"%1\" is missing")
                                    .arg(QDir::toNativeSeparators(lookedFor))));
    }

    // A header that cannot be written keeps its old file and its changed mark.
    bool written = true;
    for (const QString &header : qAsConst(m_headers))
        written = writeHeaderFile(header, disclaimer, m_texts[header]) && written;
    return written;
}

void HeaderExport::refuseLine(const QString &header, const QString &why, const ActiveElement *element)
{
    const QObject *object = objectOf(element);
    const QString message = QStringLiteral("Header file \"%1\" is not written: %2").arg(header, why);
    if (object)
        ErrorReporter::instance().reportPanelError(message, m_panel.sourcePlace(object->objectName()));
    else
        ::reportError(message);
}

bool HeaderExport::headersNameOwnFiles()
{
    // Two names of one file ("a.h", "./a.h"): the second write would replace
    // the first one's lines.
    // Every header the panel names counts, written now or not.
    QStringList headers = m_texts.keys();
    headers.sort();
    QHash<QString, QString> headerOfFile;
    bool own = true;
    for (const QString &header : qAsConst(headers)) {
        const QString file = QDir::cleanPath(AppPaths::normalizePanelPath(header));
        const auto named = headerOfFile.constFind(file);
        if (named == headerOfFile.cend()) {
            headerOfFile.insert(file, header);
            continue;
        }
        // The place of the header: its first register's first element.
        const ActiveElement *element = nullptr;
        forEachHeaderRegister(m_panel, [&](const ModuleEntry &, const QString &, const RegisterRecord &reg) {
            if (reg.headerName != header)
                return true;
            element = reg.grants().isEmpty() ? nullptr : reg.grants().at(0).element;
            return false;
        });
        refuseLine(header,
                   QStringLiteral("it names the file of the header file \"%1\"; the defines of one file go into one "
                                  "header")
                       .arg(*named),
                   element);
        own = false;
    }
    if (!own)
        m_headers.clear();
    return own;
}

void HeaderExport::addWriterMacros(const QString &header, MacroTable *macros) const
{
    macros->insert(includeGuard(header), MacroOwner{nullptr, nullptr, nullptr, "the header's include guard"});
    if (!m_panel.header().xmlVersion.isEmpty())
        macros->insert(versionMacro(header), MacroOwner{nullptr, nullptr, nullptr, "the header's version define"});
}

bool HeaderExport::claimMacro(const QString &header, const QString &macro, const QString &module, const QString &reg,
                              const RegisterRecord &record, MacroTable *macros)
{
    const ActiveElement *element = record.grants().isEmpty() ? nullptr : record.grants().at(0).element;
    MacroOwner &owner = (*macros)[macro];
    if (!owner.module && !owner.writerMade) {
        owner = MacroOwner{element, &module, &reg, nullptr};
        return true;
    }
    // Two lines of one macro name: a compiler takes the later, or refuses
    // both. The register paths are put together only for the message.
    const auto path = [](const QString &moduleName, const QString &registerName) {
        return registerName.isEmpty() ? moduleName : moduleName + QLatin1Char('.') + registerName;
    };
    const QString define = path(module, reg);
    if (owner.writerMade) {
        refuseLine(header,
                   QStringLiteral("the define %1 makes the macro %2, %3").arg(define, macro, QLatin1String(owner.writerMade)),
                   element);
        return false;
    }
    // The earlier one's place goes into the message, the later one's after it.
    const QString earlier = path(*owner.module, *owner.reg);
    const QObject *object = objectOf(owner.element);
    const QString place =
        object ? ErrorReporter::plainText(m_panel.sourcePlace(object->objectName())).simplified() : QString();
    refuseLine(header,
               QStringLiteral("the defines %1 and %2 make one macro, %3%4")
                   .arg(earlier, define, macro,
                        place.isEmpty() ? QString() : QStringLiteral(" (%1 at %2)").arg(earlier, place)),
               element);
    return false;
}

bool HeaderExport::checkLine(const QString &header, const QString &macro, const QString &name, const QString &reg,
                             const RegisterRecord &record, const RegisterRecord::Value &value)
{
    const BitGrants &grants = record.grants();
    const ActiveElement *first = grants.isEmpty() ? nullptr : grants.at(0).element;
    const auto elementName = [](const ActiveElement *element) {
        const QObject *object = objectOf(element);
        return object ? object->objectName() : QString();
    };
    bool holds = true;
    const auto refuse = [&](const QString &why, const ActiveElement *element) {
        refuseLine(header, why, element);
        holds = false;
    };

    // The name: a define prefix and "$", then a C identifier; the register
    // part may start with a digit, as it follows the module and "_".
    const int dollar = name.indexOf(QLatin1Char('$'));
    const QStringView prefix = dollar < 0 ? QStringView() : QStringView(name).left(dollar);
    const QStringView module = dollar < 0 ? QStringView(name) : QStringView(name).mid(dollar + 1);
    if ((dollar >= 0 && !isCName(prefix)) || !isCName(module) || (!reg.isEmpty() && !isCNamePart(reg))) {
        refuse(QStringLiteral("the define name \"%1\" is no C identifier").arg(macro), first);
        return false;
    }
    // A C identifier, but one C keeps for itself (a keyword, "defined", a
    // macro the compiler defines): every file including the header breaks.
    const QString reserved = reservedMacroName(macro);
    if (!reserved.isEmpty()) {
        refuse(QStringLiteral("the macro name %1 %2").arg(macro, reserved), first);
        return false;
    }
    if (!record.otherHeaders.isEmpty()) {
        refuse(QStringLiteral("the register %1 is asked for by the header files %2 and %3; it goes to one")
                   .arg(macro, header, record.otherHeaders.join(QStringLiteral(", "))),
               first);
    }

    // Each element's value in its own bits, no bit held twice.
    quint64 held = 0;
    const int count = grants.size();
    for (int i = 0; i < count; ++i) {
        const BitGrants::Grant &grant = grants.at(i);
        ActiveElement *element = grant.element;
        if (!element)
            continue;
        if (WrittenValueElement *written = grant.written) {
            const QString problem = written->writtenValueProblem();
            if (!problem.isEmpty())
                refuse(QStringLiteral("the value of %1 cannot be written: %2").arg(elementName(element), problem),
                       element);
        }
        const quint64 mask = grant.mask;
        // A whole register is every bit; it shares them with no one.
        if ((mask == 0 && count > 1) || (held & mask) != 0) {
            refuse(QStringLiteral("%1 holds bits of %2 that another element holds too")
                       .arg(elementName(element), macro),
                   element);
        }
        held |= mask == 0 ? ~quint64(0) : mask;
        if (mask == 0)
            continue;
        // The element's value at the width it holds it, before its shift
        // into place: a field ending at bit 31 or 63 is checked as one at
        // bit 0, with no high bit cut off on the way.
        quint64 field = 0;
        if (grant.bits && grant.bits->fieldBits(&field)) {
            const int width = qPopulationCount(mask);
            if (width < 64 && (field >> width) != 0) {
                refuse(QStringLiteral("the value %1 of %2 reaches beyond its %3-bit field of %4 (0..%5)")
                           .arg(QString::number(field), elementName(element), QString::number(width), macro,
                                QString::number(mask >> qCountTrailingZeroBits(mask))),
                       element);
            }
            continue;
        }
        // Otherwise its define value's text, the value at its place.
        const QString text = element->value(KeywordDefineValue, 1);
        bool whole = false;
        const quint64 bits = startsWithMinusSign(text) ? 0 : text.toULongLong(&whole, 10);
        if (!whole) {
            refuse(QStringLiteral("the value \"%1\" of %2 is no whole number of its bits %3")
                       .arg(text, elementName(element), macro),
                   element);
            continue;
        }
        if ((bits & ~mask) != 0) {
            refuse(QStringLiteral("the value of %1 (0x%2) reaches beyond its bits of %3 (mask 0x%4)")
                       .arg(elementName(element), QString::number(bits, 16).toUpper(), macro,
                            QString::number(mask, 16).toUpper()),
                   element);
        }
    }

    // A number is finite; a text is written as it is, but on one line and
    // outside any comment. (An element whose value was refused above said
    // why already.)
    if (!holds)
        return false;
    if (value.notNumeric) {
        if (breaksHeaderLine(value.text)) {
            QStringList names = elementsBreakingTheLine(record);
            if (names.isEmpty())
                names.append(macro);
            for (const QString &element : qAsConst(names))
                refuse(QStringLiteral("the value of \"%1\" holds a line break or a comment delimiter").arg(element),
                       m_panel.getActiveElement(element));
        }
    } else if (!value.whole) {
        bool number = false;
        const double real = value.text.toDouble(&number);
        if (!number || !std::isfinite(real)) {
            refuse(QStringLiteral("the value \"%1\" of %2 is no finite number").arg(value.text, macro), first);
        } else if (isIntegerText(value.text)) {
            // A whole number is written as a C integer literal: no C
            // compiler takes one beyond 64 bits, nor a negative one whose
            // digits need more than a signed 64-bit number.
            // (A positive one that fits is whole, written in hexadecimal.)
            bool read = false;
            const quint64 magnitude =
                startsWithMinusSign(value.text) ? value.text.midRef(1).toULongLong(&read, 10) : 0;
            if (!read || magnitude > quint64(std::numeric_limits<qint64>::max())) {
                refuse(QStringLiteral("the value \"%1\" of %2 is beyond what a 64-bit C literal holds")
                           .arg(value.text, macro),
                       first);
            }
        }
    }
    return holds;
}

bool HeaderExport::writeHeaderFile(const QString &headerName, const QString &disclaimer, HeaderLines &defineLines)
{
    if (headerName.isEmpty())
        return true;
    // Blanks name no file either; written, they would make one named by blanks.
    if (headerName.trimmed().isEmpty()) {
        ::reportError(QStringLiteral("Header file \"%1\" is not written: the name is empty").arg(headerName));
        return false;
    }
    if (!headerNameStaysInFolder(headerName)) {
        ::reportError(QStringLiteral("Header file \"%1\" is not written: it lies outside the working directory")
                          .arg(headerName));
        return false;
    }
    // Whole lines are sorted: a value may hold any character, "#" included.
    const QChar *const lineText = defineLines.lines.constData();
    TextSpanSort::sort(lineText, defineLines.spans.begin(), defineLines.spans.end());
    const QString guard = headerGuard(headerName);
    const QString target = QDir(m_workingDir).filePath(AppPaths::normalizePanelPath(headerName));

    if (headerFileName(headerName) != AppPaths::normalizePanelPath(headerName))
        ::logMessage(orangeLine(QStringLiteral("Header file name \"%1\" contains a directory").arg(headerName)));
    if (guard != guardOfFileName(headerName)) {
        ::logMessage(orangeLine(QStringLiteral("Header file name \"%1\" gives no C name; its guard is %2")
                                    .arg(headerName, guard)));
    }
    QString version = m_panel.header().headerVersions.value(headerName, m_panel.header().xmlVersion);
    if (version.startsWith(QLatin1Char('V')))
        version.remove(0, 1);
    if (!m_panel.header().xmlVersion.isEmpty() && breaksHeaderLine(version)) {
        ::reportError(QStringLiteral("Header file \"%1\" is not written: the version \"%2\" holds a line "
                                     "break or a comment delimiter")
                          .arg(headerName, version));
        return false;
    }

    TextFileWriter writer(target, WrittenKind::Header);
    // Followed through every symbolic link, the header stays in the working folder.
    writer.setFolder(m_workingDir);
    writer << disclaimer << QStringLiteral("#ifndef ") << guard << QStringLiteral("\n")
           << QStringLiteral("#define ") << guard << QStringLiteral("\n\n");
    if (!m_panel.header().xmlVersion.isEmpty()) {
        writer << QStringLiteral("/* XML Version %1 */\n").arg(version)
               << QStringLiteral("#define %1_XML_VERSION (%2)\n\n")
                      .arg(versionPrefix(headerName), versionNumber(version));
    }
    QString sorted;
    sorted.reserve(defineLines.lines.size());
    for (const HeaderLines::Span &span : qAsConst(defineLines.spans))
        sorted.append(lineText + span.at, span.size);
    writer << sorted << QStringLiteral("#endif /* ") << guard << QStringLiteral(" */\n");
    if (!writer.write()) {
        if (writer.refused()) {
            ::reportWriteRefused(WriteGuard::refusalMessage(writer.target(), writer.errorString()));
        } else {
            ::noteWriteFailed();
            ::logMessage(orangeLine(QStringLiteral("Could not write header file \"%1\": %2")
                                        .arg(target, writer.errorString().toHtmlEscaped())));
        }
        return false;
    }
    m_panel.editHeader().changedHeaders.insert(headerName, false);
    ::logMessage(QStringLiteral("<font color=\"blue\"><b>Exported headerfile:</b></font> %1<br>")
                     .arg(QFileInfo(target).absoluteFilePath()));
    return true;
}
