// PanelLogTimerReader: log and timer elements.
#include "panellogtimerreader.h"

#include "apppaths.h"
#include "container.h"
#include "loglabel.h"
#include "quillpanel.h"
#include "panelxmlreader_p.h"
#include "timerlabel.h"

#include <QXmlStreamReader>

using namespace PanelXml;

// The decimal number of an attribute; 0 when absent or no number.
static int decimal(const QXmlStreamAttributes &attributes, const char *name)
{
    return text(attributes, name).toInt(nullptr, 10);
}

void PanelLogTimerReader::readLog(const QString &header, Container *parent)
{
    Q_UNUSED(header)
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    LogLabel *log = parent->createLogLabel(define, readLabel(attributes), -1);
    requireDefine(define, QStringLiteral("Log"));

    // The file is taken from the working directory, not from the panel's.
    if (has(attributes, "filename"))
        log->setFileName(AppPaths::normalizePanelPath(text(attributes, "filename")));
    if (has(attributes, "append"))
        log->setAppend(decimal(attributes, "append") != 0);
    if (has(attributes, "console"))
        log->setConsole(decimal(attributes, "console") != 0);
    // A character code; a delimiter written as the character itself is no number.
    if (has(attributes, "delimiter"))
        log->setDelimiter(char(quint8(decimal(attributes, "delimiter"))));
    if (has(attributes, "timestamp"))
        log->setTimeStampKind(quint8(decimal(attributes, "timestamp")));
    if (has(attributes, "type"))
        log->setType(text(attributes, "type"));
    readCommonAttributes(attributes, log);
    readLogItems(log);
}

void PanelLogTimerReader::readLogItems(LogLabel *log)
{
    while (m_xml->readNextStartElement()) {
        if (m_xml->name() != QLatin1String("logitem")) {
            skipUnreadChild(QStringLiteral("log"), log->objectName());
            continue;
        }
        const PanelAttributeLog::Scope scope(m_xml->name());
        const QXmlStreamAttributes attributes = m_xml->attributes();
        const PanelAttributeReads reads(attributes);
        const FilePlace place = currentPlace();
        checkAttributeNames(attributes, m_xml->name().toString());
        // An item without its source or its label is no column, and its
        // actions would belong to the column before: the whole item is passed
        // over, with a word.
        if (!has(attributes, "data") || !has(attributes, "label")) {
            xmlMessage(tr("&lt;logitem&gt; without \"data\" or \"label\" is not read, it logs nothing:"),
                       log->objectName(), false);
            m_xml->skipCurrentElement();
            continue;
        }
        const QString data = text(attributes, "data");
        if (log->hasLogItem(data)) {
            xmlMessage(tr("Source logged twice in one log, the second column is not added: "), data, false);
            m_xml->skipCurrentElement();
            continue;
        }
        checkLater(LaterCheck::DisplaySource, QStringLiteral("logitem data"), data, log->objectName());
        log->setElementProperty("data", data);
        m_panel->registries().addLog(data, log);
        log->addLogItem(text(attributes, "label"), data);
        readActions(log, log->itemCount() - 1);
        reportUnreadAttributes(reads, QStringLiteral("logitem"), log->objectName(), place);
    }
}

void PanelLogTimerReader::readTimer(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    TimerLabel *timer = nullptr;
    if (isVisible(attributes)) {
        timer = parent->createTimerLabel(define, readLabel(attributes), -1);
    } else {
        // Outside every layout, but it goes with the panel's root container
        // like the other elements: a timer of a replaced panel must not run on.
        QWidget *owner = m_openContainers.isEmpty() ? nullptr : dynamic_cast<QWidget *>(m_openContainers.first());
        timer = new TimerLabel(define, owner ? owner : dynamic_cast<QWidget *>(parent));
        timer->setHost(m_panel);
        m_panel->registries().addInvisibleElement(timer);
    }
    m_panel->registries().setTimer(timer->objectName(), timer);

    // A number the timer runs by that is no whole number would be taken as 0.
    for (const char *name : {"run", "singleShot", "interval"}) {
        bool ok = false;
        if (has(attributes, name) && (text(attributes, name).toInt(&ok, 10), !ok))
            panelMistake(tr("\"%1\" of the timer is not a whole number (\"%2\"; expected a decimal number%3):")
                             .arg(QLatin1String(name), text(attributes, name).toHtmlEscaped(),
                                  QLatin1String(qstrcmp(name, "interval") == 0 ? " of milliseconds" : ", 0 or 1")),
                         timer->objectName());
    }
    if (has(attributes, "run")) {
        const int run = decimal(attributes, "run");
        timer->setRun(run != 0);
        timer->setElementProperty("run", QString::number(run));
    }
    if (has(attributes, "singleShot")) {
        const int singleShot = decimal(attributes, "singleShot");
        timer->setSingleShot(singleShot != 0);
        timer->setElementProperty("singleShot", QString::number(singleShot));
    }
    if (has(attributes, "interval")) {
        const int interval = decimal(attributes, "interval");
        // It changes no written value: the timer runs as with 0.
        if (interval < 0)
            xmlMessage(tr("\"interval\" of the timer is negative (\"%1\"; expected a decimal number of "
                          "milliseconds, 0 or more), it is taken as 0:")
                           .arg(text(attributes, "interval").toHtmlEscaped()),
                       timer->objectName(), false);
        timer->setDefaultInterval(interval);
        timer->setElementProperty("interval", QString::number(interval));
    }

    readDefineAttributes(attributes, timer, header, define);
    // A timer without a define is still set, started and stopped by its name
    // (TIMER_0.run=1); it just has no line in a header.
    if (define.isEmpty())
        m_panel->registerElement(timer->objectName(), timer);
    readCommonAttributes(attributes, timer);
    readActions(timer, 0);
    // The walk sends every action through its "changed" signal, whatever
    // event the panel gave it (the reader has warned about any other).
    connectSharedActionSignals(timer, QStringLiteral("changed"),
                               {QStringLiteral("sendUSB"), QStringLiteral("setDef"), QStringLiteral("loadFile"),
                                QStringLiteral("startProgram"), QStringLiteral("runScript")});
    connectValueElement(timer, ToMathLabels | ToLeds | ToSvgImages | ToCurves | ToDials | ToThermos | ToLogs);
}
