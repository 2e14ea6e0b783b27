// PanelXmlWriter: the live panel back as panel XML, signed in memory.
#include "panelxmlwriter.h"

#include "activeelement.h"
#include "container.h"
#include "dataclass.h"
#include "elementkinds.h"
#include "quillpanel.h"
#include "panelxmlreader.h"
#include "panelxmlrecord.h"
#include "productversion.h"
#include "programversion.h"
#include "textfilewriter.h"
#include "widgetcapabilities.h"
#include "xmlfilekind.h"

#include <QBuffer>
#include <QFile>
#include <QLayout>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QXmlStreamReader>

#include <functional>

using PanelXmlRecord::Element;

// The element names of containers: their children follow as child elements.
static bool isContainerName(const QString &name)
{
    // A name of no known kind counts as no container, so no children are looked for under it.
    const ElementKind *kind = elementKindWrittenAs(name);
    return kind && kind->container;
}

// The reserved target-variable names the register table uses; never saved.
static bool isReservedVariable(const QString &name)
{
    return name == QLatin1String("$FUNC$") || name == QLatin1String("$VALUE$")
        || name == QLatin1String("$ADDRESS$") || name == QLatin1String("dummy_define");
}

// The attributes every element keeps for the writer, with their XML names.
static const struct {
    const char *property;
    const char *attribute;
} commonProperties[] = {
    {"Sizepolicy", "sizepolicy"}, {"Size", "size"},          {"Color", "color"},   {"Pos", "pos"},
    {"my_font", "font"},          {"my_default", "default"}, {"header", "header"}, {"my_svd", "svd"},
    {"my_label", "label"},        {"my_readonly", "readonly"},
};

// Lays the live values of object over its record: the define and the common
// properties the editor changes. A property that exists but is empty removes
// the attribute.
static void applyLiveValues(QObject *object, Element &element)
{
    // A branch row has no widget; its record is then written as read, with no live values over it.
    if (!object)
        return;
    const ElementKind *kind = elementKindWrittenAs(element.name);
    // The define is only refreshed, never added. A record without a define keeps none, and a kind
    // whose writesObjectName is false keeps the define it was read with. A name of no known kind
    // does take the object name.
    if (element.has(QStringLiteral("define")) && !object->objectName().isEmpty()
        && (!kind || kind->writesObjectName))
        element.set(QStringLiteral("define"), object->objectName());
    for (const auto &common : commonProperties) {
        const QVariant value = elementPropertyOf(object, common.property);
        // An invalid value means the object has no such property, and the attribute stays as read;
        // only a present but empty property removes it. For example, a Color property holding ""
        // drops color, while "red" sets or appends color=red.
        if (!value.isValid())
            continue;
        const QString text = value.toString();
        if (text.isEmpty())
            element.remove(QLatin1String(common.attribute));
        else
            element.set(QLatin1String(common.attribute), text);
    }
    // An attribute as the element holds it now (a formula the editor changed,
    // for one when a define it reads is renamed).
    if (kind && kind->liveAttribute) {
        const QString live = elementPropertyOf(object, kind->liveProperty).toString();
        // An empty live value never clears the attribute, unlike the common properties above.
        if (!live.isEmpty())
            element.set(QLatin1String(kind->liveAttribute), live);
    }
}

PanelXmlWriter::PanelXmlWriter(Panel *panel, QWidget *rootWidget)
    : m_panel(panel)
    , m_root(rootWidget)
{
}

QString PanelXmlWriter::elementNameOf(const QObject *widget)
{
    // A widget of no known kind gets an empty name, which callers take as not an element: a frame
    // to look into, or a warning.
    const ElementKind *kind = elementKindOf(widget);
    if (!kind)
        return QString();
    // Some kinds are written in one of two forms, told apart by the widget.
    return kind->writtenForm ? kind->writtenForm(widget) : kind->xmlName();
}

// ---------------------------------------------------------------------------
// Whole file

bool PanelXmlWriter::sign(QByteArray &text)
{
    static const QByteArray open("<checksum>");
    static const QByteArray close("</checksum>");
    // Both tags are searched from the start of the text, so the first checksum element is the one
    // filled. The closing tag must start at or after the end of the opening one; otherwise nothing
    // changes and false is returned.
    const int start = text.indexOf(open);
    const int end = text.indexOf(close);
    if (start < 0 || end < start + open.size())
        return false;
    // The sum is taken over a copy without carriage returns, so it does not depend on CRLF or LF
    // line ends; toXml relies on this by changing line ends after signing. The copy still holds
    // the text between the tags, the zeros written by toXml, so the sum covers that text and not
    // the sum itself.
    QByteArray plain = text;
    plain.replace('\r', QByteArray());
    text.replace(start + open.size(), end - start - open.size(), PanelXmlReader::checksumOf(plain));
    return true;
}

QByteArray PanelXmlWriter::toXml()
{
    // Each call starts over: the warnings, the set of radio groups already written and the root
    // record copied from the read file.
    m_warnings.clear();
    m_writtenGroups.clear();
    m_rootRecord = Element();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_xml.setDevice(&buffer);
    m_xml.setAutoFormatting(true);
    // A negative indent means tabs: one tab per nesting level.
    m_xml.setAutoFormattingIndent(-1);
    m_xml.writeStartDocument();
    m_xml.writeStartElement(QStringLiteral("zelmlcfg"));
    // An empty program version text falls back to the short form of the product version string.
    QString version = programVersion().text().isEmpty() ? ProgramVersion(productVersionString()).shortText()
                                                         : programVersion().shortText();
    m_xml.writeAttribute(QStringLiteral("version"), version);
    // A placeholder of 64 zeros, which sign() replaces once the whole document is written, since
    // the checksum covers the rest of the text.
    m_xml.writeTextElement(QStringLiteral("checksum"), QString(64, QLatin1Char('0')));
    // Header elements the panel holds values for come first. copyUnknownHeaderElements then adds
    // the others from the read file and fills m_rootRecord, which liveRecord needs before the root
    // is written below.
    writeHeaderElements();
    copyUnknownHeaderElements();

    QWidget *root = m_root;
    // A root widget with neither a record nor a kind of its own is taken as a holder, such as a
    // scroll area's content. The first direct child of a known kind becomes the root; when there
    // is none, no root element is written and a warning is added.
    if (root && PanelXmlRecord::recordOf(root).name.isEmpty() && elementNameOf(root).isEmpty()) {
        // The scroll area's content: the root container is its child.
        root = nullptr;
        for (QWidget *child : m_root->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!elementNameOf(child).isEmpty()) {
                root = child;
                break;
            }
        }
    }
    // Kept for liveRecord, which uses the root label and m_rootRecord only for this widget, and
    // for save, which refuses when it is null.
    m_rootWidget = root;
    if (root)
        writeWidget(root, nullptr);
    else
        m_warnings << tr("The panel has no root container.");
    m_xml.writeEndDocument();
    m_xml.setDevice(nullptr);

    // Signing happens before the line ends change; its sum ignores carriage returns, so it stays
    // valid afterwards.
    sign(bytes);
    // Two steps, so that no CR is doubled: "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}

QByteArray PanelXmlWriter::fragmentXml(QWidget *element)
{
    // A fragment is one element under a fragment root, with no checksum, no header and no line end
    // change.
    m_warnings.clear();
    m_writtenGroups.clear();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_xml.setDevice(&buffer);
    m_xml.setAutoFormatting(true);
    m_xml.writeStartDocument();
    m_xml.writeStartElement(QStringLiteral("fragment"));
    // A member of a radio group is written as the whole group with all its buttons, not as the
    // single button.
    if (QObject *group = elementOfMember(element))
        writeRadioGroup(group);
    else if (element)
        writeWidget(element, nullptr);
    m_xml.writeEndDocument();
    m_xml.setDevice(nullptr);
    return bytes;
}

bool PanelXmlWriter::save(const QString &path, QString *error)
{
    // toXml runs even when the save then fails, because m_rootWidget is only known after it.
    const QByteArray bytes = toXml();
    // A file without a root container would not open again.
    if (!m_rootWidget) {
        if (error)
            *error = tr("The panel has no root container.");
        return false;
    }
    // The panel writer may replace the loaded panel, nothing but a panel.
    TextFileWriter writer(path, WrittenKind::Panel);
    writer.allowLoadedPanel();
    writer.setDiskBytes(bytes);
    if (writer.write())
        return true;
    // A refused write gets the guard's message naming the target; any other failure gives the
    // writer's own error text.
    if (error) {
        *error = writer.refused() ? WriteGuard::refusalMessage(writer.target(), writer.errorString())
                                  : writer.errorString();
    }
    return false;
}

// ---------------------------------------------------------------------------
// Header elements

void PanelXmlWriter::writeHeaderElements()
{
    if (!m_panel)
        return;
    // Writes one element that has only attributes, in the order given.
    const auto empty = [this](const QString &name, const QList<QPair<QString, QString>> &attributes) {
        m_xml.writeEmptyElement(name);
        for (const auto &pair : attributes)
            m_xml.writeAttribute(pair.first, pair.second);
    };
    // version and loadsaveallowed are written for every panel; each other element only when its
    // condition below holds.
    empty(QStringLiteral("version"), {{QStringLiteral("label"), m_panel->header().xmlVersion}});
    QString min;
    QString max;
    m_panel->header().getFWVersionRange(min, max);
    // Omitted only when both bounds are 0.0.0; a single set bound writes both.
    if (min != QLatin1String("0.0.0") || max != QLatin1String("0.0.0"))
        empty(QStringLiteral("fwversion"), {{QStringLiteral("min"), min}, {QStringLiteral("max"), max}});
    if (!m_panel->header().svdFile.isEmpty())
        empty(QStringLiteral("svd"), {{QStringLiteral("file"), m_panel->header().svdFile}});
    if (!m_panel->header().migrationFile.isEmpty())
        empty(QStringLiteral("migration"), {{QStringLiteral("file"), m_panel->header().migrationFile}});
    if (m_panel->header().hasOwnDisclaimer && !m_panel->header().disclaimerFile.isEmpty())
        empty(QStringLiteral("disclaimer"), {{QStringLiteral("file"), m_panel->header().disclaimerFile}});
    // Port and settings are each written only when not empty; the element appears if either one is
    // set.
    if (!m_panel->header().ioPortName.isEmpty() || !m_panel->header().ioPortSettings.isEmpty()) {
        QList<QPair<QString, QString>> attributes;
        if (!m_panel->header().ioPortName.isEmpty())
            attributes.append({QStringLiteral("port"), m_panel->header().ioPortName});
        if (!m_panel->header().ioPortSettings.isEmpty())
            attributes.append({QStringLiteral("settings"), m_panel->header().ioPortSettings});
        empty(QStringLiteral("ioconfig"), attributes);
    }
    if (m_panel->header().ioCheckMode != 1)
        empty(QStringLiteral("iocheck"), {{QStringLiteral("mode"), QString::number(m_panel->header().ioCheckMode)}});
    empty(QStringLiteral("loadsaveallowed"),
          {{QStringLiteral("value"), m_panel->header().loadSaveAllowed ? QStringLiteral("1") : QStringLiteral("0")}});
    if (!m_panel->header().forumUrl.isEmpty() || !m_panel->header().forumToolTip.isEmpty()) {
        // forumurl is always written, and it is empty when only a tool tip is set.
        QList<QPair<QString, QString>> attributes{{QStringLiteral("forumurl"), m_panel->header().forumUrl}};
        if (!m_panel->header().forumToolTip.isEmpty())
            attributes.append({QStringLiteral("tooltip"), m_panel->header().forumToolTip});
        empty(QStringLiteral("infosource"), attributes);
    }
    // Written in hex with a 0x prefix; for example, 255 is written as "0xff".
    if (m_panel->toolTipSections() != 0xffff)
        empty(QStringLiteral("tooltipconfig"),
              {{QStringLiteral("value"), QStringLiteral("0x%1").arg(m_panel->toolTipSections(), 0, 16)}});
    // "Documentation" is what a panel without the element gets.
    if (!m_panel->header().documentsPath.isEmpty() && m_panel->header().documentsPath != QLatin1String("Documentation"))
        empty(QStringLiteral("documents"), {{QStringLiteral("path"), m_panel->header().documentsPath}});
}

// Copies the element the reader stands on, with everything inside it.
static void copyElement(QXmlStreamReader &reader, QXmlStreamWriter &writer)
{
    // Called with the reader on a start element. It returns with the reader on that element's end,
    // so the caller's loop goes on with the next sibling.
    writer.writeStartElement(reader.name().toString());
    writer.writeAttributes(reader.attributes());
    // Nested elements are copied recursively. Whitespace-only text is dropped, and other node
    // types such as comments are not copied.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            copyElement(reader, writer);
        else if (reader.isCharacters() && !reader.isWhitespace())
            writer.writeCharacters(reader.text().toString());
        else if (reader.isEndElement())
            break;
    }
    writer.writeEndElement();
}

// Header elements the panel keeps no value of (parameter map, pin mapping,
// ELF file, terminal, Python use and names of newer programs) are taken over
// from the file the panel was read from.
void PanelXmlWriter::copyUnknownHeaderElements()
{
    // Without a file name or a readable file nothing is copied, and m_rootRecord stays empty.
    if (!m_panel || m_panel->header().xmlFile.isEmpty())
        return;
    QFile file(m_panel->header().xmlFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The names that writeHeaderElements or toXml write themselves; taken from the file as well,
    // they would appear twice.
    static const QStringList written{
        QStringLiteral("checksum"),   QStringLiteral("version"),    QStringLiteral("fwversion"),
        QStringLiteral("svd"),        QStringLiteral("migration"),  QStringLiteral("disclaimer"),
        QStringLiteral("ioconfig"),   QStringLiteral("iocheck"),    QStringLiteral("loadsaveallowed"),
        QStringLiteral("infosource"), QStringLiteral("tooltipconfig"), QStringLiteral("documents"),
    };
    QXmlStreamReader reader;
    XmlFileKind::setXmlDevice(reader, &file);
    // A file that does not start with zelmlcfg copies nothing.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("zelmlcfg"))
        return;
    // Only the top-level elements before the first container are looked at; the read stops at that
    // container, which is the root.
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        if (isContainerName(name)) {
            // The root container keeps its attributes (label, header labels,
            // column widths) nowhere else.
            m_rootRecord = Element::fromAttributes(name, reader.attributes());
            break;
        }
        // skipCurrentElement leaves the reader on the element's end, as copyElement does, so
        // readNextStartElement then moves to the next sibling.
        if (written.contains(name))
            reader.skipCurrentElement();
        else
            copyElement(reader, m_xml);
    }
}

// ---------------------------------------------------------------------------
// Elements

// The widgets of a container in the order the reader placed them.
static QList<QWidget *> childWidgets(QWidget *container)
{
    Container *holder = interfaceCast<Container>(container);
    // A container that shows pages lists them itself, and the layout is not looked at.
    if (holder && holder->showsPages())
        return holder->pages();
    QList<QWidget *> widgets;
    if (QLayout *layout = container->layout()) {
        // Layout items in order, nested layouts in place.
        std::function<void(QLayout *)> walk = [&](QLayout *each) {
            for (int i = 0; i < each->count(); ++i) {
                QLayoutItem *item = each->itemAt(i);
                if (item->widget())
                    widgets.append(item->widget());
                else if (item->layout())
                    walk(item->layout());
            }
        };
        walk(layout);
        // Children outside the layout (hidden elements taken out of it) follow.
        for (QWidget *child : container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Only children with a record are added, so other widgets outside the layout stay out.
            // These children come after all layout items, whatever their place was when read.
            if (!widgets.contains(child) && PanelXmlRecord::recordOf(child).isValid())
                widgets.append(child);
        }
        return widgets;
    }
    // Without a layout, the direct children are taken in the order Qt keeps them.
    return container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void PanelXmlWriter::writeInline(const QList<Element> &records)
{
    // Each record is a copy: the live values laid over it change only what is written, not the
    // stored record.
    for (Element record : records) {
        if (record.name == QLatin1String("var")) {
            const QString define = record.value(QStringLiteral("define"));
            // A var is written only while the panel's registry knows its define, and its live
            // values come from that variable.
            DataClass *variable = m_panel ? m_panel->registries().variablesByName.value(define) : nullptr;
            // A variable the editor removed is gone from the panel.
            if (!variable || isReservedVariable(define))
                continue;
            applyLiveValues(variable, record);
        }
        QObject *hidden = nullptr;
        const ElementKind *kind = m_panel ? elementKindWrittenAs(record.name) : nullptr;
        // A hidden kind is written only when an invisible element of the panel has the record's
        // define as its object name; when several do, the last one found is used.
        if (kind && kind->hiddenForm) {
            // An element that is no widget of the panel: the panel lists it.
            const QString define = record.value(QStringLiteral("define"));
            for (QObject *object : qAsConst(m_panel->registries().invisibleElements)) {
                if (object && object->objectName() == define)
                    hidden = object;
            }
            if (!hidden)
                continue;
            applyLiveValues(hidden, record);
        }
        // A hidden element gets a full element so its actions can follow; the others are written
        // empty, with their attributes only.
        if (hidden) {
            m_xml.writeStartElement(record.name);
            writeAttributes(record);
            writeAllActions(hidden);
            m_xml.writeEndElement();
            continue;
        }
        m_xml.writeEmptyElement(record.name);
        for (const auto &pair : qAsConst(record.attributes))
            m_xml.writeAttribute(pair.first, pair.second);
    }
}

void PanelXmlWriter::writeChildren(QWidget *container)
{
    // Inline elements are written before the children, in the order their container lists them.
    writeInline(PanelXmlRecord::inlineRecordsOf(container));
    const ElementKind *kind = elementKindOf(container);
    // A tree container writes its rows in place of child widgets, and each top-level row writes
    // its own child rows.
    if (QTreeWidget *view = kind && kind->rowView ? kind->rowView(container) : nullptr) {
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            writeRow(view->topLevelItem(i));
        return;
    }
    const QList<QWidget *> widgets = childWidgets(container);
    for (QWidget *child : widgets) {
        // A group reached through any of its buttons is written at the first one, and
        // writeRadioGroup skips it at the others.
        if (QObject *group = elementOfMember(child)) {
            writeRadioGroup(group);
            continue;
        }
        // A child with a record is an element. One with neither a record nor a kind is a frame and
        // is looked into. One with a kind but no record is not written.
        if (PanelXmlRecord::recordOf(child).isValid())
            writeWidget(child, nullptr);
        else if (elementNameOf(child).isEmpty())
            writeChildren(child); // a frame of the container: look inside
    }
}

Element PanelXmlWriter::liveRecord(QWidget *widget, QTreeWidgetItem *row)
{
    // A row's record wins over the widget's, since tree rows carry their records in the data of
    // column 0.
    Element element = row ? PanelXmlRecord::recordOf(row) : PanelXmlRecord::recordOf(widget);
    // The root may have no record of its own. The attributes read from the file's root container
    // are then used, as long as their element name matches the widget's kind.
    if (!element.isValid() && widget && widget == m_rootWidget && m_rootRecord.name == elementNameOf(widget))
        element = m_rootRecord;
    // With still no record, one is made from the kind's name, the root label and what
    // unrecordedAttributes reads off the widget. Each is set in turn, so a later attribute of the
    // same name replaces an earlier one.
    if (!element.isValid()) {
        element.name = elementNameOf(widget);
        // A container the reader built at the root: its label is kept apart.
        const QString rootLabel = widget && widget == m_rootWidget ? elementPropertyOf(widget, "my_label").toString()
                                                                   : QString();
        if (!rootLabel.isEmpty())
            element.set(QStringLiteral("label"), rootLabel);
        const ElementKind *kind = widget ? elementKindWrittenAs(element.name) : nullptr;
        if (kind && kind->unrecordedAttributes) {
            AttributeWrites attributes;
            kind->unrecordedAttributes(widget, &attributes);
            for (const auto &attribute : qAsConst(attributes))
                element.set(attribute.first, attribute.second);
        }
    }
    // Live values go over every record, whether read or made.
    applyLiveValues(widget, element);
    return element;
}

void PanelXmlWriter::writeAttributes(const Element &element)
{
    for (const auto &pair : element.attributes)
        m_xml.writeAttribute(pair.first, pair.second);
}

void PanelXmlWriter::writeWidget(QWidget *widget, QTreeWidgetItem *row)
{
    const Element element = liveRecord(widget, row);
    // An empty name means neither a record nor a known kind. Nothing is written, not even the
    // children, and a warning names the widget by object and class name.
    if (element.name.isEmpty()) {
        m_warnings << tr("Element %1 (%2) is not saved: its kind has no panel XML form.")
                          .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()));
        return;
    }
    m_xml.writeStartElement(element.name);
    writeAttributes(element);
    // A container on a row writes the row's inline records before its children. Any other element
    // takes its content from its kind's writer, or else from the actions it holds.
    if (isContainerName(element.name)) {
        if (row)
            writeInline(PanelXmlRecord::inlineRecordsOf(row));
        writeChildren(widget);
    } else if (const ElementKind *kind = elementKindWrittenAs(element.name); kind && kind->writeContent) {
        kind->writeContent(widget, m_xml);
    } else if (widget) {
        writeAllActions(widget);
    }
    // An element on a tree row that is not a container still nests what hangs under the row: the
    // row's inline records, then its child rows, inside its own element.
    if (row && !isContainerName(element.name)) {
        writeInline(PanelXmlRecord::inlineRecordsOf(row));
        for (int i = 0; i < row->childCount(); ++i)
            writeRow(row->child(i));
    }
    m_xml.writeEndElement();
}

void PanelXmlWriter::writeRow(QTreeWidgetItem *row)
{
    // The element widget of a row sits in column 1, and a row can have none.
    QWidget *widget = row->treeWidget() ? row->treeWidget()->itemWidget(row, 1) : nullptr;
    if (QObject *group = elementOfMember(widget)) {
        writeRadioGroup(group);
        return;
    }
    const Element record = PanelXmlRecord::recordOf(row);
    if (!record.isValid()) {
        m_warnings << tr("Tree row %1 is not saved: it has no panel XML form.").arg(row->text(0));
        return;
    }
    // A row whose element the editor removed is gone with it.
    if (!widget && record.name != QLatin1String("branch"))
        return;
    writeWidget(widget, row);
}

// A radio group: its own attributes, then its buttons in id order, each with
// the setDef, actions and locks the group keeps under the button's id.
void PanelXmlWriter::writeRadioGroup(QObject *object)
{
    const MemberWidgetsElement *group = interfaceCast<MemberWidgetsElement>(object);
    // m_writtenGroups makes each group appear once per call of toXml or fragmentXml.
    if (!group || m_writtenGroups.contains(object))
        return;
    m_writtenGroups.insert(object);
    const QList<QWidget *> buttons = group->memberWidgets();
    Element element = PanelXmlRecord::recordOf(object);
    if (!element.isValid()) {
        element.name = QStringLiteral("radio");
        element.set(QStringLiteral("define"), object->objectName());
    }
    // Whatever name the record had, the group is written as radio.
    element.name = QStringLiteral("radio");
    applyLiveValues(object, element);
    m_xml.writeStartElement(element.name);
    writeAttributes(element);

    // Rows of tree containers hold some buttons: their records are there.
    QHash<QWidget *, QTreeWidgetItem *> rows;
    // For each button, the nearest tree widget among its ancestors is searched in full for the row
    // holding the button in column 1. Trees farther up are not looked at.
    for (QWidget *button : buttons) {
        if (!button)
            continue;
        for (QWidget *up = button->parentWidget(); up; up = up->parentWidget()) {
            auto *view = qobject_cast<QTreeWidget *>(up);
            if (!view)
                continue;
            for (QTreeWidgetItemIterator it(view); *it; ++it) {
                if (view->itemWidget(*it, 1) == button)
                    rows.insert(button, *it);
            }
            break;
        }
    }

    const QVariantMap actions = elementPropertyOf(object, "data").toMap();
    const QVariantMap locks = elementPropertyOf(object, "locks").toMap();
    // A button's id is its index in memberWidgets. The data and locks maps are keyed by that index
    // as a decimal string, for example "2" for the third button.
    for (int id = 0; id < buttons.size(); ++id) {
        QWidget *button = buttons.at(id);
        if (!button)
            continue;
        QTreeWidgetItem *row = rows.value(button);
        Element item = row ? PanelXmlRecord::recordOf(row) : PanelXmlRecord::recordOf(button);
        if (!item.isValid()) {
            item.name = QStringLiteral("radiobutton");
            const QString text = button->property("text").toString();
            if (!text.isEmpty())
                item.set(QStringLiteral("label"), text);
            const QVariant value = button->property("value");
            if (value.isValid())
                item.set(QStringLiteral("value"), value.toString());
        }
        // Both spellings of setdef, along with cond and lockon, are dropped from the read record,
        // so only what the group holds now is written, and nothing twice.
        item.remove(QStringLiteral("setdef"));
        item.remove(QStringLiteral("setDef"));
        item.remove(QStringLiteral("cond"));
        item.remove(QStringLiteral("lockon"));
        const QString key = QString::number(id);
        QVariantList list = actions.value(key).toList();
        // The setDef of the button comes first in its list.
        if (list.size() >= 3 && list.at(0).toString() == QLatin1String("selected_setDef")) {
            item.set(QStringLiteral("setdef"), list.at(2).toString());
            if (!list.at(1).toString().isEmpty())
                item.set(QStringLiteral("cond"), list.at(1).toString());
            list = list.mid(3);
        }
        const QStringList lockList = locks.value(key).toStringList();
        // Any key present in the map writes lockon, and an empty list gives lockon="". Names are
        // joined, so ["a", "b"] becomes "a;b".
        if (locks.contains(key))
            item.set(QStringLiteral("lockon"), lockList.join(QLatin1Char(';')));
        m_xml.writeStartElement(item.name);
        writeAttributes(item);
        writeActionElements(m_xml, list);
        // A button on a tree row nests the row's inline records and child rows inside its own
        // element.
        if (row) {
            writeInline(PanelXmlRecord::inlineRecordsOf(row));
            for (int i = 0; i < row->childCount(); ++i)
                writeRow(row->child(i));
        }
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

void PanelXmlWriter::writeAllActions(QObject *element)
{
    const QVariantMap map = elementPropertyOf(element, "data").toMap();
    // QVariantMap keeps its keys sorted, so the action lists come out in key order, not in the
    // order they were added.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        writeActionElements(m_xml, it.value().toList());
}
