// PanelComboReader: combo boxes and their items.
#include "panelcomboreader.h"

#include "combobox.h"
#include "container.h"
#include "definevalue.h"
#include "numberliteral.h"
#include "panelxmlreader_p.h"
#include "quillpanel.h"

#include <QXmlStreamReader>

#include <limits>

using namespace PanelXml;

QString PanelXml::itemValueProblem(const QString &written, QString *decimal)
{
    const int notation = numberLiteralFormat(written);
    if (notation == OtherText || notation == EmptyText)
        return QStringLiteral("is not a number (expected a decimal, 0x or 0b literal)");
    qint64 number = 0;
    if (notation == FractionLiteral || !readDefineInteger(written, &number))
        return notation == FractionLiteral
            ? QStringLiteral("is not a whole number (expected an integer of at most 32 bits)")
            : QStringLiteral("reaches beyond 32 bits (expected %1..0xFFFFFFFF)").arg(std::numeric_limits<qint32>::min());
    if (number < std::numeric_limits<qint32>::min() || number > qint64(std::numeric_limits<quint32>::max()))
        return QStringLiteral("reaches beyond 32 bits (expected %1..0xFFFFFFFF)").arg(std::numeric_limits<qint32>::min());
    *decimal = QString::number(number);
    return QString();
}

void PanelComboReader::readCombo(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    ComboBox *combo = parent->createComboBox(define, readLabel(attributes), -1);
    m_panel->noteSourcePlace(combo->objectName(), currentFile(), m_xml->lineNumber(), m_xml->columnNumber());
    requireDefine(define, QStringLiteral("Combobox"));
    // Locks are given per item.
    if (has(attributes, "lockon"))
        xmlMessage(tr("\"lockon\" is not allowed for combobox: "), QString(), false);
    readDefineAttributes(attributes, combo, header, define);
    readCommonAttributes(attributes, combo);
    while (m_xml->readNextStartElement()) {
        // Actions belong to an item: one of the combo box's own never runs.
        if (m_xml->name() == QLatin1String("item"))
            readComboItem(combo);
        else
            skipUnreadChild(QStringLiteral("combo"), combo->objectName());
    }
    connectValueElement(combo, ToMathLabels | ChangedByUser | ToLeds | ToSvgImages);
    combo->setElementProperty("isRaised", false);
}

// An item is an entry of the list, an override entry (a placeholder that an
// enumerated value of the bound SVD field fills, under the item's label) or a
// hide entry (an enumerated value never shown). Its setDef, locks and actions
// are filed under its key: the entry's index in the list.
void PanelComboReader::readComboItem(ComboBox *combo)
{
    const PanelAttributeLog::Scope scope(QStringLiteral("item"));
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const PanelAttributeReads reads(attributes);
    const FilePlace place = currentPlace();
    checkAttributeNames(attributes, QStringLiteral("item"));
    if (has(attributes, "startcond") && !checkStartCondition(attributes)) {
        m_xml->skipCurrentElement();
        return;
    }
    QVariantMap overrides = combo->elementProperty("override").toMap();
    QVariantList itemTexts = combo->elementProperty("itemText").toList();

    const QString label = readLabel(attributes);
    const char *overrideName = has(attributes, "override") ? "override"
        : has(attributes, "overridevalue")                ? "overridevalue"
                                                           : nullptr;
    QString entryText = label;
    bool hidden = false;
    if (overrideName) {
        const QString key = text(attributes, overrideName);
        overrides.insert(key, label);
        entryText = QStringLiteral("$$$OVERRIDE$$$") + key;
    } else if (has(attributes, "hide")) {
        const QString key = text(attributes, "hide");
        overrides.insert(key, QStringLiteral("$$$HIDE$$$"));
        entryText = QStringLiteral("$$$HIDE$$$") + key;
        hidden = true;
    }

    // Without a value an entry counts the entries before it, so values stay
    // without gaps also when items are left out or hidden.
    QString value = QString::number(combo->count());
    if (has(attributes, "value")) {
        const QString written = text(attributes, "value");
        // The combo box's define takes the item's value: it must be a value
        // of a 32-bit register field.
        const QString problem = itemValueProblem(written, &value);
        if (!problem.isEmpty()) {
            panelMistake(tr("Value \"%1\" of item \"%2\" %3:")
                             .arg(written.toHtmlEscaped(), label.toHtmlEscaped(), problem.toHtmlEscaped()),
                         combo->objectName());
            value = convertLiteralByFormat(numberLiteralFormat(written), written);
        }
    }
    itemTexts.append(entryText + QStringLiteral("#$#") + value);
    combo->appendItem(entryText, value);
    combo->setElementProperty("override", overrides);
    combo->setElementProperty("itemText", itemTexts);

    if (hidden) {
        // A hidden entry is never chosen: what it would set, lock or run
        // belongs to no entry of the list.
        // Each asked for: the line below says all of them.
        bool unused = false;
        for (const char *name : {"setDef", "setdef", "lockon"})
            unused = has(attributes, name) || unused;
        while (m_xml->readNextStartElement()) {
            unused = unused || m_xml->name() == QLatin1String("action");
            m_xml->skipCurrentElement();
        }
        if (unused)
            xmlMessage(tr("setdef, lockon and actions of a hidden combobox item are not used: "),
                       combo->objectName(), false);
        reportUnreadAttributes(reads, QStringLiteral("item"), combo->objectName(), place);
        return;
    }

    const int key = combo->count() - 1;
    appendSetDefAction(combo, attributes, key);
    hookLocks(combo, attributes, key);
    readActions(combo, key);
    reportUnreadAttributes(reads, QStringLiteral("item"), combo->objectName(), place);
}
