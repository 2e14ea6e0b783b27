// PanelXmlReader: the reader's interface over its parts, and the rules it
// shares with the shell and the tests (checksum, version, console lines, start
// conditions, placeholders, the element count).
#include "panelxmlreader.h"
#include "panelvalidator.h"

#include "consolelinks.h"
#include "definelist.h"
#include "panelreaders.h"
#include "panelxmlreader_p.h"
#include "resources.h"
#include "sha256.h"

#include <QColor>
#include <QFile>
#include <QPoint>
#include <QSize>
#include <QSizePolicy>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>

using namespace PanelXml;

// The context gets a reference to this reader and the target panel, and every part reader in
// m_readers is built over that one context, so the context has to exist first; counts and messages
// kept in it are shared by all parts.
PanelXmlReader::PanelXmlReader(Panel *target, PanelReadOptions readOptions)
    : m_context(std::make_unique<PanelReadContext>(*this, target, std::move(readOptions)))
    , m_readers(std::make_unique<PanelReaders>(*m_context))
{
}

// Defaulted here, where panelreaders.h and panelxmlreader_p.h are included, so the unique_ptr
// members can delete their complete types.
PanelXmlReader::~PanelXmlReader() = default;

bool PanelXmlReader::readXml(QIODevice *device)
{
    // The whole read, with its errors and failure state, is kept by the document part; the
    // accessors below read the result back from it.
    return m_readers->document.readXml(device);
}

bool PanelXmlReader::readFragment(const QByteArray &bytes, Container *parent)
{
    return m_readers->document.readFragment(bytes, parent);
}

QString PanelXmlReader::xmlErrorLink() const
{
    return m_readers->document.xmlErrorLink();
}

QString PanelXmlReader::failureReason() const
{
    return m_readers->document.failureReason();
}

bool PanelXmlReader::failureReported() const
{
    return m_readers->document.failureReported();
}

QString PanelXmlReader::stoppedEarlyReason() const
{
    // Set on the shared context rather than on the document part, so any part reader can record
    // why the read stopped early.
    return m_context->m_stoppedEarly;
}

void PanelXmlReader::xmlMessage(const QString &text, const QString &link, bool isError)
{
    m_readers->document.xmlMessage(text, link, isError);
}

void PanelXmlReader::panelMistake(const QString &text, const QString &link)
{
    m_readers->document.panelMistake(text, link);
}

void PanelXmlReader::panelMistakeAsWarning(const QString &text, const QString &link)
{
    m_readers->document.panelMistakeAsWarning(text, link);
}

int PanelXmlReader::mistakeCount() const
{
    // Counted on the shared context, so mistakes reported by any part reader add up to one total.
    return m_context->m_mistakeCount;
}

QString PanelXmlReader::firstMistake() const
{
    return m_context->m_firstMistake;
}

// ---------------------------------------------------------------------------
// Read flow

// ---------------------------------------------------------------------------
// Version and checksum

qint64 PanelXmlReader::versionNumber(const QString &text)
{
    // Each of the first three dot-separated parts takes three decimal places: "1.2.3" gives
    // 1002003 and "1.2" gives 1002000, because missing parts count as 0. Parts after the third are
    // ignored, and a part toInt cannot read counts as 0.
    const QStringList parts = text.split(QLatin1Char('.'));
    qint64 number = 0;
    for (int i = 0; i < 3; ++i)
        number = number * 1000 + (i < parts.size() ? parts.at(i).toInt() : 0);
    return number;
}

QByteArray PanelXmlReader::checksumOf(const QByteArray &text)
{
    return checksumAfterTag(text);
}

// ---------------------------------------------------------------------------
// Top level

bool PanelXmlReader::isRootContainer(const QString &name)
{
    // Built once on first use; a start tag with one of these names is the top container of a
    // panel.
    static const QStringList names = {
        QStringLiteral("tabcontainer"),        QStringLiteral("absolutecontainer"),
        QStringLiteral("groupcontainer"),      QStringLiteral("treecontainer"),
        QStringLiteral("horizontalcontainer"), QStringLiteral("gridcontainer"),
        QStringLiteral("verticalcontainer"),
    };
    return names.contains(name);
}

// ---------------------------------------------------------------------------
// Console lines

QString PanelXmlReader::positionLink(const QString &file, qint64 line, qint64 column)
{
    // Line and column go into the link as decimal text.
    return filePositionLink(file, QString::number(line), QString::number(column));
}

QString PanelXmlReader::messageLine(const QString &text, const QString &link, bool isError,
                                    const QString &file, qint64 line, qint64 column)
{
    const QString href = linkTarget(link);
    const QString position = QStringLiteral("<b><a href=\"%1\">file</a> line %2, column %3</b><b>")
                                 .arg(positionLink(file, line, column).toHtmlEscaped(),
                                      QString::number(line), QString::number(column));
    const QString format = isError
        ? tr("<b><font color=\"red\"> XML Error: </font>%1 <a href=\"%2\">%3</a> (%4)<br>")
        : tr("<b><font color=\"orange\"> XML Warning: </font>%1 <a href=\"%2\">%3</a> (%4)<br>");
    // Filled one placeholder after the other; panel texts are escaped so that
    // they cannot add markup or links of their own.
    return format.arg(text).arg(href.toHtmlEscaped()).arg(link.toHtmlEscaped()).arg(position);
}

const QStringList &PanelXmlReader::schemaAttributeNames()
{
    // Filled once on first call from the embedded schema, and kept for the life of the process:
    // when the resource cannot be opened, the list stays empty from then on. The resources are
    // registered first, so the ":/" path can resolve.
    static const QStringList names = [] {
        initQuillmateResources();
        QStringList found;
        QFile schema(QStringLiteral(":/QLM.xsd"));
        if (!schema.open(QIODevice::ReadOnly))
            return found;
        QXmlStreamReader xml(&schema);
        bool inGroup = false;
        while (!xml.atEnd()) {
            // Only "attribute" elements inside the attributeGroup named "panelAttributes" are
            // collected; the end of any attributeGroup closes the group again.
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("attributeGroup")
                && xml.attributes().value(QLatin1String("name")) == QLatin1String("panelAttributes"))
                inGroup = true;
            else if (xml.isEndElement() && xml.name() == QLatin1String("attributeGroup"))
                inGroup = false;
            else if (inGroup && xml.isStartElement() && xml.name() == QLatin1String("attribute"))
                found.append(xml.attributes().value(QLatin1String("name")).toString());
        }
        // Sorted, so callers can search the names or compare them in a fixed order.
        std::sort(found.begin(), found.end());
        return found;
    }();
    return names;
}

int PanelXmlReader::elementsBelowRoot(const QByteArray &bytes)
{
    // Start tags after the first root container's, comments and CDATA
    // sections skipped: a panel's elements as the dispatcher builds them.
    // Included files bring elements of their own: then the count is unknown.
    int count = 0;
    bool inRoot = false;
    const char *data = bytes.constData();
    const int size = bytes.size();
    // One buffer for every tag name: the pass makes no string per element.
    QString name;
    // Each "<" in the bytes is a candidate tag; a "<" at the last byte has no name after it and
    // ends the loop.
    for (int at = bytes.indexOf('<'); at >= 0 && at + 1 < size; at = bytes.indexOf('<', at + 1)) {
        const char next = data[at + 1];
        // Comments run to "-->", CDATA to "]]>", and any other "<!" declaration to the next ">";
        // with no terminator the rest of the text is skipped.
        if (next == '!') {
            const bool comment = bytes.mid(at, 4) == "<!--";
            const int end = bytes.indexOf(comment ? "-->" : (bytes.mid(at, 9) == "<![CDATA[" ? "]]>" : ">"), at);
            if (end < 0)
                break;
            at = end;
            continue;
        }
        // End tags ("</") and processing instructions ("<?") start with no letter and are not
        // counted.
        if (!std::isalpha(static_cast<unsigned char>(next)))
            continue;
        int end = at + 1;
        // The name stops at the first byte that is no ASCII letter, digit or underscore, so a name
        // holding "-" or ":" is cut there.
        while (end < size && (std::isalnum(static_cast<unsigned char>(data[end])) || data[end] == '_'))
            ++end;
        // The shared buffer is resized and filled in place, one byte per QChar.
        name.resize(end - at - 1);
        QChar *chars = name.data();
        for (int i = at + 1; i < end; ++i)
            *chars++ = QLatin1Char(data[i]);
        // Tags before the root are passed over; the root's own tag switches counting on and is not
        // counted itself.
        if (!inRoot) {
            inRoot = isRootContainer(name);
            continue;
        }
        if (name == QLatin1String("include"))
            return -1;
        // Only names with a builder count. For example "<gridcontainer><button/><!-- <led/>
        // --><led/>" counts 2 when both button and led have builders, since the commented led is
        // skipped.
        if (PanelElementDispatcher::builderNamed(name))
            ++count;
    }
    // With no root container found, the count is unknown as well.
    return inRoot ? count : -1;
}

StartCondition PanelXml::splitStartCondition(const QString &condition)
{
    StartCondition split;
    // "==" is looked for first, so "!=" only decides when the text has no "=="; with neither,
    // parts stays empty. Splitting happens at every occurrence, so "a==b==c" gives three parts.
    if (condition.contains(QLatin1String("=="))) {
        split.parts = condition.split(QLatin1String("=="));
    } else if (condition.contains(QLatin1String("!="))) {
        split.equality = false;
        split.parts = condition.split(QLatin1String("!="));
    }
    return split;
}

bool PanelXmlReader::isStartCondition(const QString &condition)
{
    const StartCondition split = splitStartCondition(condition);
    // Exactly one operator is allowed: one part, or three or more, are no condition.
    if (split.parts.size() != 2)
        return false;
    // A -d item's name ends at its first "=" and at ";", its value at a
    // further "=" and at ";": a name or value holding one matches no item.
    const QString name = split.parts.at(0).trimmed();
    const QString value = split.parts.at(1);
    const auto holdsNone = [](const QString &text, const QString &characters) {
        return std::none_of(characters.cbegin(), characters.cend(), [&text](QChar c) { return text.contains(c); });
    };
    // For example "MODE == fast" passes with name "MODE", while "A=B==c" fails because its name
    // holds "=".
    return !name.isEmpty() && holdsNone(name, QStringLiteral("=!;")) && holdsNone(value, QStringLiteral("=;"));
}

bool PanelXmlReader::startConditionHolds(const QString &condition, const QString &defineList)
{
    // With no -d list there is nothing to match, so even a "!=" condition does not hold.
    if (defineList.isEmpty())
        return false;
    const StartCondition split = splitStartCondition(condition);
    if (split.parts.size() != 2)
        return false;
    const bool equality = split.equality;
    const QString name = split.parts.at(0).trimmed();
    // Quotes are removed and blanks trimmed, so MODE=="fast" compares the value fast.
    const QString value = QString(split.parts.at(1)).remove(QLatin1Char('"')).trimmed();

    const QVector<DefineListItem> entries = parseDefineList(defineList);
    for (const DefineListItem &entry : entries) {
        // An entry without "=" (the empty one after a trailing ";") has no
        // value and decides nothing.
        if (!entry.hasValue || entry.name != name)
            continue;
        // The first entry with the name whose comparison matches decides. With the list
        // "MODE=fast;X=1", "MODE==fast" and "MODE!=slow" hold, but "Y!=1" does not, because a name
        // missing from the list satisfies neither operator.
        if ((entry.value == value) == equality)
            return true;
    }
    return false;
}

// A placeholder value as XML text, so that it stays one value wherever it lands.
static QString xmlEscaped(const QString &value)
{
    QString escaped;
    // The input size is only a lower bound, since each escaped character grows to several.
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '"': escaped += QLatin1String("&quot;"); break;
        case '\'': escaped += QLatin1String("&apos;"); break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

QByteArray PanelXmlReader::substitutePlaceholders(QByteArray bytes, const QXmlStreamAttributes &values,
                                                  bool *tooLarge)
{
    *tooLarge = false;
    // In document order: a value that holds the placeholder of a later
    // attribute is replaced again by that attribute.
    for (const QXmlStreamAttribute &attribute : values) {
        // The placeholder is the attribute's qualified name between "$" signs: an attribute
        // name="a<b" replaces "$name$" with "a&lt;b".
        const QByteArray placeholder = '$' + attribute.qualifiedName().toUtf8() + '$';
        const QByteArray value = xmlEscaped(attribute.value().toString()).toUtf8();
        // An attribute whose placeholder does not occur leaves the bytes as they are.
        const qint64 count = bytes.count(placeholder);
        if (count == 0)
            continue;
        // Values that hold further placeholders can multiply the text: refuse
        // before the memory is taken.
        if (bytes.size() + count * (value.size() - placeholder.size()) > maxIncludeSize) {
            *tooLarge = true;
            return QByteArray();
        }
        bytes.replace(placeholder, value);
    }
    return bytes;
}

// ---------------------------------------------------------------------------
// Single steps, handed on to their parts

void PanelXmlReader::readSvd(bool topLevel)
{
    // The header elements (svd, migration, elf) are read by the header part.
    m_readers->header.readSvd(topLevel);
}

void PanelXmlReader::readMigration()
{
    m_readers->header.readMigration();
}

void PanelXmlReader::readElf()
{
    m_readers->header.readElf();
}

void PanelXmlReader::readParameterMapElement()
{
    m_readers->parameterMap.readParameterMapElement();
}

void PanelXmlReader::readPinMappingElement()
{
    m_readers->pinMapping.readPinMappingElement();
}

void PanelXmlReader::readElements(Container *parent, const QString &header, ButtonGroup *radioGroup)
{
    // Every child element of a container goes through the dispatcher, which picks the builder for
    // its name.
    m_readers->dispatcher.readElements(parent, header, radioGroup);
}

QString PanelXmlReader::readHeader(const QXmlStreamAttributes &attributes, const QString &groupHeader)
{
    // Called on the part's class, not on a reader in m_readers, like the other static forwards
    // below.
    return PanelAttributeReader::readHeader(attributes, groupHeader);
}

QStringList PanelXmlReader::readHeaderLabels(const QXmlStreamAttributes &attributes)
{
    return PanelAttributeReader::readHeaderLabels(attributes);
}

int PanelXmlReader::readColumns(const QXmlStreamAttributes &attributes)
{
    return PanelAttributeReader::readColumns(attributes);
}

QSize PanelXmlReader::readSize(const QXmlStreamAttributes &attributes, bool *ok)
{
    return PanelAttributeReader::readSize(attributes, ok);
}

QString PanelXmlReader::readLabel(const QXmlStreamAttributes &attributes) const
{
    return m_readers->dispatcher.readLabel(attributes);
}

QList<int> PanelXmlReader::readColumnWidths(const QXmlStreamAttributes &attributes)
{
    return m_readers->dispatcher.readColumnWidths(attributes);
}

QColor PanelXmlReader::readColor(const QXmlStreamAttributes &attributes)
{
    return m_readers->dispatcher.readColor(attributes);
}

QSizePolicy PanelXmlReader::readSizePolicy(const QXmlStreamAttributes &attributes)
{
    return m_readers->dispatcher.readSizePolicy(attributes);
}

QPoint PanelXmlReader::readPos(const QXmlStreamAttributes &attributes)
{
    return m_readers->dispatcher.readPos(attributes);
}

void PanelXmlReader::readCommonAttributes(const QXmlStreamAttributes &attributes, QWidget *widget)
{
    m_readers->dispatcher.readCommonAttributes(attributes, widget);
}

void PanelXmlReader::readDefineAttributes(const QXmlStreamAttributes &attributes, QObject *element,
                                          const QString &groupHeader, const QString &define)
{
    m_readers->dispatcher.readDefineAttributes(attributes, element, groupHeader, define);
}

void PanelXmlReader::readActions(QObject *element, int number)
{
    m_readers->dispatcher.readActions(element, number);
}

void PanelXmlReader::readAction(QObject *element, int number)
{
    m_readers->dispatcher.readAction(element, number);
}

QString PanelXmlReader::readActionCommand(const QXmlStreamAttributes &attributes)
{
    // Called on the class as well, with no reader of m_readers.
    return PanelBindingReader::readActionCommand(attributes);
}

void PanelXmlReader::readLockOn(QObject *element, const QXmlStreamAttributes &attributes, int number)
{
    PanelBindingReader::readLockOn(element, attributes, number);
}

void PanelXmlReader::readTreeContainer(const QString &header, Container *parent, ButtonGroup *radioGroup)
{
    // Containers read their children again through readElements, so tree and tab reading nests
    // with the dispatcher.
    m_readers->containers.readTreeContainer(header, parent, radioGroup);
}

void PanelXmlReader::readTabContainer(const QString &header, Container *parent)
{
    m_readers->containers.readTabContainer(header, parent);
}

void PanelXmlReader::readSelectSetDef(const QXmlStreamAttributes &attributes, Container *parent, QWidget *page)
{
    m_readers->containers.readSelectSetDef(attributes, parent, page);
}

void PanelXmlReader::readButton(Container *parent)
{
    m_readers->buttons.readButton(parent);
}

void PanelXmlReader::readCheckBox(const QString &header, Container *parent)
{
    m_readers->buttons.readCheckBox(header, parent);
}

void PanelXmlReader::readRadioGroup(const QString &header, Container *parent)
{
    m_readers->buttons.readRadioGroup(header, parent);
}

void PanelXmlReader::readRadioButtonData(QAbstractButton *button, const QXmlStreamAttributes &attributes,
                                         ButtonGroup *group)
{
    m_readers->buttons.readRadioButtonData(button, attributes, group);
}

void PanelXmlReader::readToggleTail(QWidget *button, const QXmlStreamAttributes &attributes, const QString &header,
                                    const QString &define)
{
    m_readers->buttons.readToggleTail(button, attributes, header, define);
}

void PanelXmlReader::readBranch(const QString &header, Container *parent, ButtonGroup *radioGroup)
{
    m_readers->buttons.readBranch(header, parent, radioGroup);
}

void PanelXmlReader::readIconAttributes(const QXmlStreamAttributes &attributes, QAbstractButton *button)
{
    m_readers->buttons.readIconAttributes(attributes, button);
}

void PanelXmlReader::readEdit(const QString &header, Container *parent)
{
    m_readers->edits.readEdit(header, parent);
}

void PanelXmlReader::readCombo(const QString &header, Container *parent)
{
    m_readers->combos.readCombo(header, parent);
}

void PanelXmlReader::readComboItem(ComboBox *combo)
{
    m_readers->combos.readComboItem(combo);
}

void PanelXmlReader::readSpinBox(const QString &header, Container *parent)
{
    m_readers->spinBoxes.readSpinBox(header, parent);
}

void PanelXmlReader::readHexSpinBox(const QString &header, Container *parent)
{
    m_readers->spinBoxes.readHexSpinBox(header, parent);
}

void PanelXmlReader::readDoubleSpinBox(const QString &header, Container *parent)
{
    m_readers->spinBoxes.readDoubleSpinBox(header, parent);
}

void PanelXmlReader::readKnob(const QString &header, Container *parent)
{
    m_readers->sliders.readKnob(header, parent);
}

void PanelXmlReader::readDial(Container *parent)
{
    m_readers->sliders.readDial(parent);
}

void PanelXmlReader::readLed(Container *parent)
{
    m_readers->images.readLed(parent);
}

void PanelXmlReader::readImage(Container *parent)
{
    m_readers->images.readImage(parent);
}

void PanelXmlReader::readMath(const QString &header, Container *parent)
{
    m_readers->math.readMath(header, parent);
}

QByteArray PanelXmlReader::readFormat(const QXmlStreamAttributes &attributes, bool integer)
{
    // The format is worked out from the attributes alone, by the math part's class.
    return PanelMathReader::readFormat(attributes, integer);
}

void PanelXmlReader::readLog(const QString &header, Container *parent)
{
    m_readers->logTimers.readLog(header, parent);
}

void PanelXmlReader::readLogItems(class LogLabel *log)
{
    m_readers->logTimers.readLogItems(log);
}

void PanelXmlReader::readVar()
{
    // Builds the variable, its poll entry when it is bound, and its wiring to the panel's
    // displays.
    m_readers->vars.readVar();
}

void PanelXmlReader::readCommunication()
{
    m_readers->communication.readCommunication();
}

void PanelXmlReader::readRegisterView(const QString &header, Container *parent)
{
    m_readers->registerViews.readRegisterView(header, parent);
}

void PanelXmlReader::readSvdTree(const QString &header, Container *parent)
{
    m_readers->svdTrees.readSvdTree(header, parent);
}

void PanelXmlReader::validateXmlFile(QString path)
{
    // The path is handed on unchanged; the validator prints its findings on the console and
    // returns nothing.
    PanelValidator::validate(path);
}
