// PanelXmlReader: the element dispatcher, start conditions and the small
// elements it builds itself (version, stretch, horizontal line, edit box,
// header groups).
#include "panelxmlreader.h"

#include "activeelement.h"
#include "buttongroup.h"
#include "container.h"
#include "definelist.h"
#include "elementkinds.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "panelxmlrecord.h"
#include "text.h"
#include "textedit.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>

using namespace PanelXml;

bool PanelXmlReader::readNextChildElement()
{
    // As QXmlStreamReader::readNextStartElement, but the end of the document
    // also ends the children: an included fragment's top element is not
    // inside any element, and reading past its document end is no fault.
    while (!m_xml->atEnd()) {
        switch (m_xml->readNext()) {
        case QXmlStreamReader::StartElement: return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid: return false;
        default: break;
        }
    }
    return false;
}

void PanelXmlReader::readElements(Container *parent, const QString &header, ButtonGroup *radioGroup)
{
    // A header group or an include reads into a container that is open already.
    const bool appended = !m_openContainers.contains(parent);
    if (appended)
        m_openContainers.append(parent);
    ++m_nesting;

    while (readNextChildElement()) {
        const QString name = m_xml->name().toString();
        if (m_nesting > maxNesting) {
            xmlMessage(tr("Elements nested deeper than %1 levels are not read: ").arg(maxNesting), name,
                       true);
            m_xml->skipCurrentElement();
            continue;
        }
        {
            // Asked of every element, before its own reader.
            const PanelAttributeLog::Scope everyElement(QStringLiteral("*"));
            if (has(m_xml->attributes(), "startcond") && !checkStartCondition(m_xml->attributes())) {
                m_xml->skipCurrentElement();
                continue;
            }
        }
        if (!dispatchElement(name, parent, header, radioGroup)) {
            // A name no kind has (a misspelled element): its define would be
            // missing from the headers without a word.
            if (name != QLatin1String("item"))
                panelMistake(tr("Unknown element, not read:"), QStringLiteral("<%1>").arg(name));
            m_xml->skipCurrentElement();
        }
    }

    --m_nesting;
    if (appended)
        m_openContainers.removeLast();
    // The children of a container that closes are read: the next snapshot
    // finds its parent afresh.
    m_snapshotParent = PanelXmlRecord::Snapshot::Parent();
}

// What a builder is handed: the container to build into, the header file of
// its defines and the radio group its radio buttons join.
struct PanelXmlReader::BuildPlace {
    Container *parent;
    const QString &header;
    ButtonGroup *radioGroup;
};

// One row per panel element name. A check box, toggle button or radio button
// with uielement="branch" is a tree branch instead.
struct PanelXmlReader::Builder {
    using Build = void (*)(PanelXmlReader &reader, const BuildPlace &place);
    const char *name;
    bool branchForm;
    Build build;
};

const PanelXmlReader::Builder *PanelXmlReader::builderNamed(QStringView name)
{
    using Place = BuildPlace;
    static const Builder builders[] = {
        {"button", false, [](PanelXmlReader &r, const Place &p) { r.readButton(p.parent); }},
        {"checkbox", true, [](PanelXmlReader &r, const Place &p) { r.readCheckBox(p.header, p.parent); }},
        {"togglebutton", true, [](PanelXmlReader &r, const Place &p) { r.readToggleButton(p.header, p.parent); }},
        {"text", false, [](PanelXmlReader &r, const Place &p) { r.readText(p.parent); }},
        {"edit", false, [](PanelXmlReader &r, const Place &p) { r.readEdit(p.header, p.parent); }},
        {"version", false, [](PanelXmlReader &r, const Place &) { r.readVersionElement(); }},
        {"stretch", false, [](PanelXmlReader &r, const Place &p) { r.readStretchElement(p.parent); }},
        {"horizontalline", false, [](PanelXmlReader &r, const Place &p) { r.readHorizontalLine(p.parent); }},
        {"editbox", false, [](PanelXmlReader &r, const Place &p) { r.readEditBox(p.header, p.parent); }},
        {"spinbox", false, [](PanelXmlReader &r, const Place &p) { r.readSpinBox(p.header, p.parent); }},
        {"hexspinbox", false, [](PanelXmlReader &r, const Place &p) { r.readHexSpinBox(p.header, p.parent); }},
        {"doublespinbox", false,
         [](PanelXmlReader &r, const Place &p) { r.readDoubleSpinBox(p.header, p.parent); }},
        {"slider", false, [](PanelXmlReader &r, const Place &p) { r.readSlider(p.header, p.parent); }},
        {"knob", false, [](PanelXmlReader &r, const Place &p) { r.readKnob(p.header, p.parent); }},
        {"dial", false, [](PanelXmlReader &r, const Place &p) { r.readDial(p.parent); }},
        {"image", false, [](PanelXmlReader &r, const Place &p) { r.readImage(p.parent); }},
        {"svgembed", false, [](PanelXmlReader &r, const Place &p) { r.readSvgEmbed(p.parent); }},
        {"led", false, [](PanelXmlReader &r, const Place &p) { r.readLed(p.parent); }},
        {"math", false, [](PanelXmlReader &r, const Place &p) { r.readMath(p.header, p.parent); }},
        {"plot", false, [](PanelXmlReader &r, const Place &p) { r.readPlot(p.header, p.parent); }},
        {"thermo", false, [](PanelXmlReader &r, const Place &p) { r.readThermo(p.header, p.parent); }},
        {"log", false, [](PanelXmlReader &r, const Place &p) { r.readLog(p.header, p.parent); }},
        {"timer", false, [](PanelXmlReader &r, const Place &p) { r.readTimer(p.header, p.parent); }},
        {"header", false, [](PanelXmlReader &r, const Place &p) { r.readHeaderGroup(p.parent); }},
        {"tabcontainer", false, [](PanelXmlReader &r, const Place &p) { r.readTabContainer(p.header, p.parent); }},
        {"absolutecontainer", false,
         [](PanelXmlReader &r, const Place &p) {
             r.readBoxContainer(BoxKind::Absolute, p.header, p.parent, p.radioGroup);
         }},
        {"groupcontainer", false,
         [](PanelXmlReader &r, const Place &p) {
             r.readBoxContainer(BoxKind::Group, p.header, p.parent, p.radioGroup);
         }},
        {"treecontainer", false,
         [](PanelXmlReader &r, const Place &p) { r.readTreeContainer(p.header, p.parent, p.radioGroup); }},
        {"branch", false, [](PanelXmlReader &r, const Place &p) { r.readBranch(p.header, p.parent, p.radioGroup); }},
        {"radio", false, [](PanelXmlReader &r, const Place &p) { r.readRadioGroup(p.header, p.parent); }},
        {"combo", false, [](PanelXmlReader &r, const Place &p) { r.readCombo(p.header, p.parent); }},
        {"radiobutton", true, [](PanelXmlReader &r, const Place &p) { r.readRadioButton(p.parent, p.radioGroup); }},
        {"horizontalcontainer", false,
         [](PanelXmlReader &r, const Place &p) {
             r.readBoxContainer(BoxKind::Horizontal, p.header, p.parent, p.radioGroup);
         }},
        {"gridcontainer", false,
         [](PanelXmlReader &r, const Place &p) {
             r.readBoxContainer(BoxKind::Grid, p.header, p.parent, p.radioGroup);
         }},
        {"verticalcontainer", false,
         [](PanelXmlReader &r, const Place &p) {
             r.readBoxContainer(BoxKind::Vertical, p.header, p.parent, p.radioGroup);
         }},
        {"svd", false, [](PanelXmlReader &r, const Place &) { r.readFileElement(QStringLiteral("svd")); }},
        {"migration", false, [](PanelXmlReader &r, const Place &) { r.readFileElement(QStringLiteral("migration")); }},
        {"include", false, [](PanelXmlReader &r, const Place &p) { r.readInclude(p.header, p.parent); }},
        {"var", false, [](PanelXmlReader &r, const Place &) { r.readVar(); }},
        {"registerview", false, [](PanelXmlReader &r, const Place &p) { r.readRegisterView(p.header, p.parent); }},
        {"communication", false, [](PanelXmlReader &r, const Place &) { r.readCommunication(); }},
        {"svdtree", false, [](PanelXmlReader &r, const Place &p) { r.readSvdTree(p.header, p.parent); }},
        {"table", false, [](PanelXmlReader &r, const Place &p) { r.readTable(p.header, p.parent); }},
        {"elf", false, [](PanelXmlReader &r, const Place &) { r.readElf(); }},
        {"parametermap", false, [](PanelXmlReader &r, const Place &) { r.readParameterMapElement(); }},
        {"pinmapping", false, [](PanelXmlReader &r, const Place &) { r.readPinMappingElement(); }},
        {"pinmapper", false, [](PanelXmlReader &r, const Place &p) { r.readPinMapper(p.parent); }},
    };

    for (const Builder &builder : builders) {
        if (name == QLatin1String(builder.name))
            return &builder;
    }
    static const Builder fromTable = {"", false, [](PanelXmlReader &r, const Place &p) {
                                          r.readKindFromTable(p.header, p.parent);
                                      }};
    const ElementKind *kind = elementKindForXml(name);
    return kind && kind->create ? &fromTable : nullptr;
}

void PanelXmlReader::readKindFromTable(const QString &header, Container *parent)
{
    const ElementKind *kind = elementKindForXml(m_xml->name());
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    QWidget *widget = kind->create(parent, define, readLabel(attributes), -1);
    ActiveElement *element = widget ? activeElementOf(widget) : nullptr;
    if (!widget) {
        m_xml->skipCurrentElement();
        return;
    }
    if (element) {
        if (kind->takesDefine)
            requireDefine(define, QLatin1String(kind->className));
        readDefineAttributes(attributes, widget, header, define);
    }
    readCommonAttributes(attributes, widget);
    if (kind->readAttributes)
        kind->readAttributes(widget, attributes);
    // A display follows the source its attributes named.
    const QString source = m_panel->registries().addSourceDisplay(widget);
    if (!source.isEmpty())
        checkLater(LaterCheck::DisplaySource, QStringLiteral("data"), source,
                   widget->objectName().isEmpty() ? m_xml->name().toString() : widget->objectName());
    if (element) {
        readActions(widget, 0);
        connectValueElement(widget, ChangedByUser | ToMathLabels);
    } else {
        m_xml->skipCurrentElement();
    }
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
    for (int at = bytes.indexOf('<'); at >= 0 && at + 1 < size; at = bytes.indexOf('<', at + 1)) {
        const char next = data[at + 1];
        if (next == '!') {
            const bool comment = bytes.mid(at, 4) == "<!--";
            const int end = bytes.indexOf(comment ? "-->" : (bytes.mid(at, 9) == "<![CDATA[" ? "]]>" : ">"), at);
            if (end < 0)
                break;
            at = end;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(next)))
            continue;
        int end = at + 1;
        while (end < size && (std::isalnum(static_cast<unsigned char>(data[end])) || data[end] == '_'))
            ++end;
        name.resize(end - at - 1);
        QChar *chars = name.data();
        for (int i = at + 1; i < end; ++i)
            *chars++ = QLatin1Char(data[i]);
        if (!inRoot) {
            inRoot = isRootContainer(name);
            continue;
        }
        if (name == QLatin1String("include"))
            return -1;
        if (builderNamed(name))
            ++count;
    }
    return inRoot ? count : -1;
}

bool PanelXmlReader::dispatchElement(const QString &name, Container *parent, const QString &header,
                                     ButtonGroup *radioGroup)
{
    const BuildPlace place{parent, header, radioGroup};
    // The checks below ask of every element: the log counts only what its builder reads.
    const PanelAttributeLog::Scope checks{QString()};
    if (const Builder *found = builderNamed(name)) {
        const Builder &builder = *found;
        // The writer saves the element from this record and the live widget.
        const QXmlStreamAttributes written = m_xml->attributes();
        const FilePlace startTag = currentPlace();
        // An include passes any attribute on to its file's placeholders.
        if (name != QLatin1String("include")) {
            checkAttributeNames(written, name);
            warnIdleSelectLists(written, name, parent);
        }
        if (m_snapshotParent.container != parent)
            m_snapshotParent = PanelXmlRecord::Snapshot::parentOf(parent);
        PanelXmlRecord::Snapshot snapshot(m_snapshotParent);
        {
            const PanelAttributeLog::Scope element(name);
            if (builder.branchForm && text(m_xml->attributes(), "uielement") == QLatin1String("branch"))
                readBranch(header, parent, radioGroup);
            else
                builder.build(*this, place);
        }
        snapshot.record(name, written, &m_recordTexts);
        checkBuiltElement(written, startTag);
        noteElementRead();
        if (name == QLatin1String("branch")
            || (builder.branchForm && text(written, "uielement") == QLatin1String("branch")))
            deliverWidgetRequests();
        return true;
    }
    if (name == QLatin1String("item")) {
        xmlMessage(tr("Found &lt;item&gt; element that's not within a &lt;combo&gt; element"), QString(),
                   false);
        return false;
    }
    // A name no builder knows: the caller skips the element.
    return false;
}

void PanelXmlReader::skipUnreadChild(const QString &owner, const QString &link)
{
    const QString name = m_xml->name().toString();
    const QString child = QStringLiteral("&lt;%1&gt;").arg(name.toHtmlEscaped());
    const QString parent = QStringLiteral("&lt;%1&gt;").arg(owner.toHtmlEscaped());
    // What the panel's elements hold besides elements of their own.
    static const QStringList childNames = {QStringLiteral("item"), QStringLiteral("column"), QStringLiteral("curve"),
                                           QStringLiteral("logitem")};
    if (name == QLatin1String("action"))
        panelMistake(tr("%1 inside %2 is not read, it never runs:").arg(child, parent), link);
    else if (!builderNamed(name) && !childNames.contains(name))
        panelMistake(tr("Unknown element, not read:"), QStringLiteral("<%1>").arg(name));
    else
        xmlMessage(tr("%1 inside %2 is not read, %2 has no %1:").arg(child, parent), link, false);
    m_xml->skipCurrentElement();
}

void PanelXmlReader::deliverWidgetRequests()
{
    // A few at a time: each delivery looks at the whole queue once.
    const int rowsPerDelivery = 64;
    if (++m_rowsSinceDelivery < rowsPerDelivery)
        return;
    m_rowsSinceDelivery = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// ---------------------------------------------------------------------------
// Start conditions

QString PanelXmlReader::commandLineDefines() const
{
    return m_options.defines;
}

namespace {
// A start condition split at its operator.
struct StartCondition {
    bool equality = true;
    QStringList parts; // name and value as written; not two: no condition
};

StartCondition splitStartCondition(const QString &condition)
{
    StartCondition split;
    if (condition.contains(QLatin1String("=="))) {
        split.parts = condition.split(QLatin1String("=="));
    } else if (condition.contains(QLatin1String("!="))) {
        split.equality = false;
        split.parts = condition.split(QLatin1String("!="));
    }
    return split;
}
} // namespace

bool PanelXmlReader::checkStartCondition(const QXmlStreamAttributes &attributes)
{
    const QString condition = text(attributes, "startcond");
    if (!isStartCondition(condition)) {
        // Nothing decides it: the element would be left out whatever -d says.
        const QString define = text(attributes, "define");
        panelMistake(tr("Start condition \"%1\" is no NAME==value or NAME!=value, the element is not read:")
                         .arg(condition.toHtmlEscaped()),
                     define.isEmpty() ? QStringLiteral("<%1>").arg(m_xml->name()) : define);
        return false;
    }
    m_panel->editHeader().startConditionNames.insert(splitStartCondition(condition).parts.at(0).trimmed());
    return startConditionHolds(condition, commandLineDefines());
}

bool PanelXmlReader::isStartCondition(const QString &condition)
{
    const StartCondition split = splitStartCondition(condition);
    if (split.parts.size() != 2)
        return false;
    // A -d item's name ends at its first "=" and at ";", its value at a
    // further "=" and at ";": a name or value holding one matches no item.
    const QString name = split.parts.at(0).trimmed();
    const QString value = split.parts.at(1);
    const auto holdsNone = [](const QString &text, const QString &characters) {
        return std::none_of(characters.cbegin(), characters.cend(), [&text](QChar c) { return text.contains(c); });
    };
    return !name.isEmpty() && holdsNone(name, QStringLiteral("=!;")) && holdsNone(value, QStringLiteral("=;"));
}

bool PanelXmlReader::startConditionHolds(const QString &condition, const QString &defineList)
{
    if (defineList.isEmpty())
        return false;
    const StartCondition split = splitStartCondition(condition);
    if (split.parts.size() != 2)
        return false;
    const bool equality = split.equality;
    const QString name = split.parts.at(0).trimmed();
    const QString value = QString(split.parts.at(1)).remove(QLatin1Char('"')).trimmed();

    const QVector<DefineListItem> entries = parseDefineList(defineList);
    for (const DefineListItem &entry : entries) {
        // An entry without "=" (the empty one after a trailing ";") has no
        // value and decides nothing.
        if (!entry.hasValue || entry.name != name)
            continue;
        if ((entry.value == value) == equality)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Inline elements

void PanelXmlReader::readVersionElement()
{
    m_panel->editHeader().xmlVersion = text(m_xml->attributes(), "label");
    m_xml->readElementText();
}

void PanelXmlReader::readStretchElement(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    Text *label = parent->createText(define, readLabel(attributes), -1);
    m_xml->readElementText();
    readCommonAttributes(attributes, label);
}

void PanelXmlReader::readHorizontalLine(Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    Text *line = parent->createText(QString(), QString(), -1);
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(2);
    m_xml->readElementText();
    readCommonAttributes(attributes, line);
}

void PanelXmlReader::readEditBox(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    TextEdit *edit = parent->createTextEdit(define, readLabel(attributes), -1);
    requireDefine(define, QStringLiteral("Editbox"));
    readDefineAttributes(attributes, edit, header, define);
    readCommonAttributes(attributes, edit);
    readActions(edit, 0);
    connectValueElement(edit, ChangedByUser);
}

void PanelXmlReader::readFileElement(const QString &name)
{
    if (name == QLatin1String("svd"))
        readSvd(false);
    else
        readMigration();
    m_xml->skipCurrentElement();
}

void PanelXmlReader::readHeaderGroup(Container *parent)
{
    QString file = text(m_xml->attributes(), "file");
    // A group that names no file writes none of its defines: said once here,
    // and its elements are read without a header.
    if (file.trimmed().isEmpty()) {
        panelMistake(tr("Header group without a file name, its defines are not written"), QString());
        m_panel->editHeader().refuseHeader(file);
        file.clear();
    }
    headerVersions.insert(file, m_panel->header().xmlVersion);
    readElements(parent, file, nullptr);
}
