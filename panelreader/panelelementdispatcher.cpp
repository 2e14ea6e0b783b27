// PanelElementDispatcher: the element dispatcher: the builder of each element name, start
// conditions, and the kinds built from the kind table alone.
#include "panelelementdispatcher.h"

#include "activeelement.h"
#include "container.h"
#include "definelist.h"
#include "elementkinds.h"
#include "panelreaders.h"
#include "panelxmlreader_p.h"
#include "panelxmlrecord.h"
#include "quillpanel.h"

#include <QCoreApplication>
#include <QWidget>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>

using namespace PanelXml;

bool PanelElementDispatcher::readNextChildElement()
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

void PanelElementDispatcher::readElements(Container *parent, const QString &header, ButtonGroup *radioGroup)
{
    // A header group or an include reads into a container that is open already.
    const bool appended = !m_openContainers.contains(parent);
    if (appended)
        m_openContainers.append(parent);
    ++m_nesting;

    while (readNextChildElement()) {
        // Element names are few: the pooled string, not a copy per element.
        const QString name = m_recordTexts.name(m_xml->name());
        if (m_nesting > maxNesting) {
            xmlMessage(tr("Elements nested deeper than %1 levels are not read: ").arg(maxNesting), name,
                       true);
            m_xml->skipCurrentElement();
            continue;
        }
        // What of its attributes the element's reader reads, its start
        // condition first.
        const PanelAttributeReads reads(m_xml->attributes());
        {
            // Asked of every element, before its own reader.
            const PanelAttributeLog::Scope everyElement(QStringLiteral("*"));
            if (has(reads.attributes(), "startcond") && !checkStartCondition(reads.attributes())) {
                m_xml->skipCurrentElement();
                continue;
            }
        }
        if (!dispatchElement(name, parent, header, radioGroup, reads)) {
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
struct PanelElementDispatcher::BuildPlace {
    Container *parent;
    const QString &header;
    ButtonGroup *radioGroup;
};

// One row per panel element name. A check box, toggle button or radio button
// with uielement="branch" is a tree branch instead.
struct PanelElementDispatcher::Builder {
    using Build = void (*)(PanelReaders &readers, const BuildPlace &place);
    const char *name;
    bool branchForm;
    Build build;
};

const PanelElementDispatcher::Builder *PanelElementDispatcher::builderNamed(QStringView name)
{
    using Place = BuildPlace;
    static const Builder builders[] = {
        {"button", false, [](PanelReaders &r, const Place &p) { r.buttons.readButton(p.parent); }},
        {"checkbox", true, [](PanelReaders &r, const Place &p) { r.buttons.readCheckBox(p.header, p.parent); }},
        {"togglebutton", true, [](PanelReaders &r, const Place &p) { r.buttons.readToggleButton(p.header, p.parent); }},
        {"text", false, [](PanelReaders &r, const Place &p) { r.texts.readText(p.parent); }},
        {"edit", false, [](PanelReaders &r, const Place &p) { r.edits.readEdit(p.header, p.parent); }},
        {"version", false, [](PanelReaders &r, const Place &) { r.header.readVersionElement(); }},
        {"stretch", false, [](PanelReaders &r, const Place &p) { r.texts.readStretchElement(p.parent); }},
        {"horizontalline", false, [](PanelReaders &r, const Place &p) { r.texts.readHorizontalLine(p.parent); }},
        {"editbox", false, [](PanelReaders &r, const Place &p) { r.edits.readEditBox(p.header, p.parent); }},
        {"spinbox", false, [](PanelReaders &r, const Place &p) { r.spinBoxes.readSpinBox(p.header, p.parent); }},
        {"hexspinbox", false, [](PanelReaders &r, const Place &p) { r.spinBoxes.readHexSpinBox(p.header, p.parent); }},
        {"doublespinbox", false,
         [](PanelReaders &r, const Place &p) { r.spinBoxes.readDoubleSpinBox(p.header, p.parent); }},
        {"slider", false, [](PanelReaders &r, const Place &p) { r.sliders.readSlider(p.header, p.parent); }},
        {"knob", false, [](PanelReaders &r, const Place &p) { r.sliders.readKnob(p.header, p.parent); }},
        {"dial", false, [](PanelReaders &r, const Place &p) { r.sliders.readDial(p.parent); }},
        {"image", false, [](PanelReaders &r, const Place &p) { r.images.readImage(p.parent); }},
        {"svgembed", false, [](PanelReaders &r, const Place &p) { r.images.readSvgEmbed(p.parent); }},
        {"led", false, [](PanelReaders &r, const Place &p) { r.images.readLed(p.parent); }},
        {"math", false, [](PanelReaders &r, const Place &p) { r.math.readMath(p.header, p.parent); }},
        {"plot", false, [](PanelReaders &r, const Place &p) { r.plots.readPlot(p.header, p.parent); }},
        {"thermo", false, [](PanelReaders &r, const Place &p) { r.plots.readThermo(p.header, p.parent); }},
        {"log", false, [](PanelReaders &r, const Place &p) { r.logTimers.readLog(p.header, p.parent); }},
        {"timer", false, [](PanelReaders &r, const Place &p) { r.logTimers.readTimer(p.header, p.parent); }},
        {"header", false, [](PanelReaders &r, const Place &p) { r.header.readHeaderGroup(p.parent); }},
        {"tabcontainer", false,
         [](PanelReaders &r, const Place &p) { r.containers.readTabContainer(p.header, p.parent); }},
        {"absolutecontainer", false,
         [](PanelReaders &r, const Place &p) {
             r.containers.readBoxContainer(PanelContainerReader::BoxKind::Absolute, p.header, p.parent, p.radioGroup);
         }},
        {"groupcontainer", false,
         [](PanelReaders &r, const Place &p) {
             r.containers.readBoxContainer(PanelContainerReader::BoxKind::Group, p.header, p.parent, p.radioGroup);
         }},
        {"treecontainer", false,
         [](PanelReaders &r, const Place &p) { r.containers.readTreeContainer(p.header, p.parent, p.radioGroup); }},
        {"branch", false,
         [](PanelReaders &r, const Place &p) { r.buttons.readBranch(p.header, p.parent, p.radioGroup); }},
        {"radio", false, [](PanelReaders &r, const Place &p) { r.buttons.readRadioGroup(p.header, p.parent); }},
        {"combo", false, [](PanelReaders &r, const Place &p) { r.combos.readCombo(p.header, p.parent); }},
        {"radiobutton", true,
         [](PanelReaders &r, const Place &p) { r.buttons.readRadioButton(p.parent, p.radioGroup); }},
        {"horizontalcontainer", false,
         [](PanelReaders &r, const Place &p) {
             r.containers.readBoxContainer(PanelContainerReader::BoxKind::Horizontal, p.header, p.parent, p.radioGroup);
         }},
        {"gridcontainer", false,
         [](PanelReaders &r, const Place &p) {
             r.containers.readBoxContainer(PanelContainerReader::BoxKind::Grid, p.header, p.parent, p.radioGroup);
         }},
        {"verticalcontainer", false,
         [](PanelReaders &r, const Place &p) {
             r.containers.readBoxContainer(PanelContainerReader::BoxKind::Vertical, p.header, p.parent, p.radioGroup);
         }},
        {"svd", false, [](PanelReaders &r, const Place &) { r.header.readFileElement(QStringLiteral("svd")); }},
        {"migration", false,
         [](PanelReaders &r, const Place &) { r.header.readFileElement(QStringLiteral("migration")); }},
        {"include", false, [](PanelReaders &r, const Place &p) { r.includes.readInclude(p.header, p.parent); }},
        {"var", false, [](PanelReaders &r, const Place &) { r.vars.readVar(); }},
        {"registerview", false,
         [](PanelReaders &r, const Place &p) { r.registerViews.readRegisterView(p.header, p.parent); }},
        {"communication", false, [](PanelReaders &r, const Place &) { r.communication.readCommunication(); }},
        {"svdtree", false, [](PanelReaders &r, const Place &p) { r.svdTrees.readSvdTree(p.header, p.parent); }},
        {"table", false, [](PanelReaders &r, const Place &p) { r.tables.readTable(p.header, p.parent); }},
        {"elf", false, [](PanelReaders &r, const Place &) { r.header.readElf(); }},
        {"parametermap", false, [](PanelReaders &r, const Place &) { r.parameterMap.readParameterMapElement(); }},
        {"pinmapping", false, [](PanelReaders &r, const Place &) { r.pinMapping.readPinMappingElement(); }},
        {"pinmapper", false, [](PanelReaders &r, const Place &p) { r.pinMapping.readPinMapper(p.parent); }},
    };

    // The first character rules out most rows before the names are compared.
    const QChar first = name.isEmpty() ? QChar() : name.front();
    for (const Builder &builder : builders) {
        if (first == QLatin1Char(builder.name[0]) && name == QLatin1String(builder.name))
            return &builder;
    }
    static const Builder fromTable = {"", false, [](PanelReaders &r, const Place &p) {
                                          r.dispatcher.readKindFromTable(p.header, p.parent);
                                      }};
    const ElementKind *kind = elementKindForXml(name);
    return kind && kind->create ? &fromTable : nullptr;
}

void PanelElementDispatcher::readKindFromTable(const QString &header, Container *parent)
{
    const ElementKind *kind = elementKindForXml(m_xml->name());
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    QWidget *widget = kind->create(parent, define, readLabel(attributes), -1);
    ActiveElement *element = widget ? activeElementOf(widget) : nullptr;
    if (!widget) {
        PanelAttributeReads::passOverInnermost();
        m_xml->skipCurrentElement();
        return;
    }
    if (element) {
        if (kind->takesDefine)
            requireDefine(define, QLatin1String(kind->className));
        readDefineAttributes(attributes, widget, header, define);
    }
    readCommonAttributes(attributes, widget);
    if (kind->readAttributes) {
        kind->readAttributes(widget, attributes);
        // Read by the kind's own function, past the readers' accessor.
        for (const QString &read : kind->readAttributeNames)
            attributeNamed(attributes, QLatin1String(read.toLatin1()));
    }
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

bool PanelElementDispatcher::dispatchElement(const QString &name, Container *parent, const QString &header,
                                             ButtonGroup *radioGroup, const PanelAttributeReads &reads)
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
                builder.build(*m_context.readers, place);
        }
        snapshot.record(name, written, &m_recordTexts);
        // An include hands every attribute on to its file's placeholders.
        if (name != QLatin1String("include")) {
            // Looked up apart from the readers' accessor: this is no read.
            const QString define = written.value(QLatin1String("define")).toString();
            reportUnreadAttributes(reads, name, define.isEmpty() ? QStringLiteral("<%1>").arg(name) : define,
                                   startTag);
        }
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

void PanelElementDispatcher::skipUnreadChild(const QString &owner, const QString &link)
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

// ---------------------------------------------------------------------------
// Start conditions

bool PanelElementDispatcher::checkStartCondition(const QXmlStreamAttributes &attributes)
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

// ---------------------------------------------------------------------------
// Inline elements
