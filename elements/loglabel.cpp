/*
 * Gathers the values of several data sources into ordered columns and writes one line per round to
 * a file, to the console, or to both. addLogItem gives each data name the next column index.
 * logValue stores a column's text, and logging the last column writes a line from whatever every
 * column holds at that moment. writeLine adds an optional time stamp and writes the header labels
 * before the first successful write. It opens the file through WriteGuard for each line and
 * reports a failure only once until a write succeeds again. The settable-value methods do nothing;
 * writeLogItems stores the columns, in order, for the panel file.
 */
#include "loglabel.h"

#include "activeelement.h"
#include "container.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "writeguard.h"

#include <QFile>
#include <QXmlStreamWriter>

#include <algorithm>
#include <limits>

LogLabel::LogLabel(const QString &name, QWidget *parent)
    : QLabel(parent)
    , ValueElement(this)
{
    setObjectName(name);
    setText(QString::number(m_value));
}

// Indices are kept as qint16, so the count stops at its maximum. A duplicate data name is refused;
// a refused add changes nothing.
bool LogLabel::addLogItem(const QString &label, const QString &data)
{
    // A second column of the same data would leave one column without an
    // item; the column count is also what tells the last column.
    if (m_items.contains(data) || m_itemCount >= std::numeric_limits<qint16>::max())
        return false;
    m_items.insert(data, LogItem{label, data, QString(), qint16(m_itemCount)});
    ++m_itemCount;
    return true;
}

bool LogLabel::renameLogItem(const QString &oldData, const QString &newData)
{
    // Renaming a data name to itself is refused as well, because the new name is already present;
    // a successful rename keeps the label, text and column index.
    if (!m_items.contains(oldData) || m_items.contains(newData))
        return false;
    LogItem item = m_items.take(oldData);
    item.data = newData;
    m_items.insert(newData, item);
    return true;
}

// Data that is not a column is ignored. For example, with columns a at 0 and b at 1, logging a
// only stores its text, and logging b then writes a line with both texts.
void LogLabel::logValue(const QString &data, const QString &value)
{
    const auto it = m_items.find(data);
    if (it == m_items.end())
        return;
    it->text = value;
    if (it->index == m_itemCount - 1)
        writeLine();
}

// The map's own order is not the column order, so the items are sorted by index. The pointers
// point into m_items and are valid only while it is left unchanged.
QList<const LogItem *> LogLabel::columns() const
{
    QList<const LogItem *> ordered;
    ordered.reserve(m_items.size());
    for (const LogItem &item : m_items)
        ordered.append(&item);
    std::sort(ordered.begin(), ordered.end(),
              [](const LogItem *a, const LogItem *b) { return a->index < b->index; });
    return ordered;
}

QList<LogItem> logColumnsOf(QObject *element)
{
    QList<LogItem> items;
    if (auto *log = qobject_cast<LogLabel *>(element)) {
        for (const LogItem *item : log->columns())
            items.append(*item);
    }
    return items;
}

void LogLabel::timeStamps(QString *fileStamp, QString *consoleStamp) const
{
    // An injected clock replaces the current time; either way the stamp uses UTC. Date and time is
    // year.month.day/hour:minute:second with two-digit fields. The millisecond mode pads its
    // milliseconds to four digits, so 7 ms gives "0007". Any other mode leaves both stamps empty.
    const QDateTime now = (m_clock ? m_clock() : QDateTime::currentDateTimeUtc()).toUTC();
    const QDate date = now.date();
    const QTime time = now.time();
    const auto two = [](int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); };
    if (m_timeStamp == DateAndTime) {
        *fileStamp = QStringLiteral("%1.%2.%3/%4:%5:%6")
                         .arg(date.year())
                         .arg(two(date.month()), two(date.day()), two(time.hour()), two(time.minute()),
                              two(time.second()));
        *consoleStamp = *fileStamp + QLatin1Char(' ');
    } else if (m_timeStamp == TimeWithMilliseconds) {
        *fileStamp = QStringLiteral("%1:%2:%3:%4")
                         .arg(two(time.hour()), two(time.minute()), two(time.second()))
                         .arg(time.msec(), 4, 10, QLatin1Char('0'));
        *consoleStamp = *fileStamp + QLatin1Char(' ');
    }
}

void LogLabel::writeLine()
{
    const QList<const LogItem *> ordered = columns();
    const QChar delimiter = QLatin1Char(m_delimiter);
    QString fileStamp;
    QString consoleStamp;
    timeStamps(&fileStamp, &consoleStamp);

    QString line;
    // A file stamp takes its own column, separated from the first value by the delimiter.
    if (!fileStamp.isEmpty())
        line = fileStamp + delimiter;
    QStringList texts;
    for (const LogItem *item : ordered)
        texts.append(item->text);
    line += texts.join(delimiter) + QLatin1Char('\n');

    // A log without a file only echoes to the console.
    if (!m_fileName.isEmpty()) {
        QByteArray bytes;
        // The header is cleared only after a successful write, so a failed first write tries the
        // header again on the next line.
        if (m_headerPending) {
            QStringList labels;
            for (const LogItem *item : ordered)
                labels.append(item->label);
            bytes = WriteGuard::logText(labels.join(delimiter) + QLatin1Char('\n')).toUtf8();
        }
        bytes += WriteGuard::logText(line).toUtf8();

        // Checked by the write guard at each line, as it is opened: a log
        // never writes into the panel, a running script or a file of
        // another kind.
        WriteTarget target;
        target.fileName = m_fileName;
        target.kind = WrittenKind::ElementLog;
        QString openError;
        bool refused = false;
        QFile file(m_fileName);
        // Only the first write of a log that does not append starts from an empty file; every
        // later line appends.
        if (!WriteGuard::openStreamFile(
                file, target,
                m_headerPending && !m_append ? WriteGuard::StreamStart::Empty : WriteGuard::StreamStart::Append,
                QIODevice::WriteOnly, &openError, &refused, &m_checkedFile)) {
            // One report covers a whole run of failures, of either kind, and a successful write
            // ends the run.
            if (!m_openFailureReported) {
                if (refused)
                    reportWriteRefused(WriteGuard::refusalMessage(target, openError));
                else
                    reportCannotWriteFile(m_fileName, openError);
            }
            m_openFailureReported = true;
        } else if (file.write(bytes) != bytes.size() || !file.flush()) {
            if (!m_openFailureReported)
                reportWriteError(m_fileName);
            m_openFailureReported = true;
        } else {
            m_headerPending = false;
            m_openFailureReported = false;
        }
    }

    if (m_console) {
        // Console texts are HTML-escaped, separated by spaces, and end with a line break.
        QString html = QStringLiteral("</b>") + consoleStamp;
        for (const QString &text : qAsConst(texts))
            html += text.toHtmlEscaped() + QLatin1Char(' ');
        ::logMessage(html + QStringLiteral("<br>"));
    }
}

// Values reach a log only through logValue, so setting or loading a value does nothing.
void LogLabel::setValue(const QString &text, ElementKeyword keyword)
{
    Q_UNUSED(text)
    Q_UNUSED(keyword)
}

void LogLabel::loadValue(const QString &text)
{
    Q_UNUSED(text)
}

QString LogLabel::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    if (keyword == KeywordValue)
        return QString::number(m_value);
    if (keyword == KeywordTypeInfo)
        return QStringLiteral("LogLabel");
    return unsupportedKeyword(keyword);
}

QString LogLabel::storedValueText()
{
    return QString();
}

void LogLabel::initialize() {}

// Any bit range is accepted.
bool LogLabel::acceptsBitRange(int msb, int lsb)
{
    Q_UNUSED(msb)
    Q_UNUSED(lsb)
    return true;
}

void LogLabel::enable(bool on)
{
    enableUnlessLocked(this, on);
}

void LogLabel::valueChanged(const QString &text)
{
    Q_UNUSED(text)
}

// A log's columns in order, each with the actions read under its number.
void writeLogItems(QWidget *log, QXmlStreamWriter &xml)
{
    // The actions are stored under each column's index as decimal text, and each column is written
    // with its data name and label in column order.
    const QVariantMap actions = elementPropertyOf(log, "data").toMap();
    for (const LogItem &item : logColumnsOf(log)) {
        const QVariantList list = actions.value(QString::number(item.index)).toList();
        xml.writeStartElement(QStringLiteral("logitem"));
        xml.writeAttribute(QStringLiteral("data"), item.data);
        xml.writeAttribute(QStringLiteral("label"), item.label);
        writeActionElements(xml, list);
        xml.writeEndElement();
    }
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind logLabelKind()
{
    ElementKind kind;
    kind.className = "LogLabel";
    kind.factorySlot = 7;
    kind.xmlNames = QStringList{"log"};
    // A log has no define of its own: it is named by one and registered by
    // the sources it logs.
    kind.countsAsDefine = false;
    // The content writer emits the logitem elements.
    kind.writeContent = &writeLogItems;
    return kind;
}

[[maybe_unused]] const bool logLabelRegistered = registerElementKind(logLabelKind());

} // namespace
