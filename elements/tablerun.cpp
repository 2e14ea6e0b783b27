// Table: running the rows over the Tyk link (command sendusb).
#include "table.h"

#include "contrast.h"
#include "dataclass.h"
#include "elementhost.h"
#include "errorreporter.h"
#include "numberliteral.h"
#include "prompt.h"
#include "tablehost.h"
#include "tyklink.h"
#include "tykvalues.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// How long a row waits for its reply, and how much longer once more bytes
// came in.
constexpr int ReplyWaitMs = 100;
// Each time more reply bytes arrive, the deadline becomes the time left plus this much. With 40 ms
// left when a chunk comes in, the row then has 50 ms.
constexpr int ReplyGrowthMs = 10;

// One item of a receive format: "[n:]format[|target]".
struct ReceiveItem {
    // The sign picks the byte order: a negative count reverses the bytes before they are read most
    // significant first. The absolute value is the number of reply bytes the item uses.
    int count = 1;    // signed byte count; 1 without one
    QString format;
    // The name of a panel element or table variable that receives the number; "?" names none.
    QString target;
    bool hasTarget = false;
};

// Example: "-2:fmt|temp" gives count -2, format "fmt" and target "temp". A count is taken only
// before a colon past the first character whose text parses as an integer; "x:y" stays whole as
// the format, with count 1.
ReceiveItem parseReceiveItem(const QString &text)
{
    ReceiveItem item;
    QString rest = text;
    const int colon = rest.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const int count = rest.left(colon).trimmed().toInt(&ok);
        if (ok) {
            // Out-of-range counts are pinned: a count above the limit uses the limit, and one
            // below its negative uses the negative.
            item.count = std::clamp(count, -MaxTykByteCount, MaxTykByteCount);
            rest = rest.mid(colon + 1);
        }
    }
    const int bar = rest.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        item.target = rest.mid(bar + 1).trimmed();
        // A bar followed by nothing leaves hasTarget false, so the item writes nowhere.
        item.hasTarget = !item.target.isEmpty();
        rest = rest.left(bar);
    }
    item.format = rest;
    return item;
}

// The tool-tip receive format "[-]first[..last];column".
struct ToolTipFormat {
    // True when the range begins with '-'.
    bool reversed = false;
    // Index of the first answer text that is joined.
    int first = 0;
    int last = 0;
    // Passed to setFieldToolTip along with the joined number.
    int column = -1;
    bool valid = false;
};

// Example: "-1..3;4" gives reversed, first 1, last 3, column 4. "2;5" gives first and last 2. Any
// text without exactly one ';' stays invalid.
ToolTipFormat parseToolTipFormat(const QString &text)
{
    ToolTipFormat f;
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 2)
        return f;
    QString range = parts.at(0).trimmed();
    if (range.startsWith(QLatin1Char('-'))) {
        f.reversed = true;
        range.remove(0, 1);
    }
    bool ok1 = false;
    // Starts true because without ".." there is no second number to check.
    bool ok2 = true;
    bool ok3 = false;
    const int dots = range.indexOf(QLatin1String(".."));
    f.first = (dots >= 0 ? range.left(dots) : range).toInt(&ok1);
    f.last = dots >= 0 ? range.mid(dots + 2).toInt(&ok2) : f.first;
    f.column = parts.at(1).trimmed().toInt(&ok3);
    // Negative indices make it invalid; the order of first and last and their bounds are checked
    // where it is used.
    f.valid = ok1 && ok2 && ok3 && f.first >= 0 && f.last >= 0;
    return f;
}

// Processes events (no user input) for up to ms milliseconds.
void processEventsFor(int ms)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, ms);
}

// A cell in the colour of its row: the running row's cyan with text that
// reads on it, any other row's background and text from the palette.
void paintCell(QStandardItem *item, const QBrush &brush)
{
    // Only a brush that is exactly cyan gets its own text colour. Every other brush drops the
    // foreground role, so the view falls back to the palette's text colour.
    item->setBackground(brush);
    if (brush.color() == QColor(Qt::cyan))
        item->setForeground(QBrush(readableTextColor(brush.color())));
    else
        item->setData(QVariant(), Qt::ForegroundRole);
}

} // namespace

// Sends each row from the current row on, for m_sendLoop passes. Each row's send format is filled
// and packed, then sent over the link. The method waits for as many reply bytes as the receive
// format takes, splits them into targets and the answer column, then asks (single step) or waits
// the row's delay. The run ends at an empty register name, a stop request, a failure, or the table
// going away during an event wait.
void Table::runRows()
{
    TableHost *services = tableHost();
    ElementHost *panel = host();
    if (services)
        services->tableTykLink(true);

    const QBrush cyan(Qt::cyan);
    // The rows not being run take the palette's base colour back (white
    // under a light palette).
    const QBrush white(palette().color(QPalette::Base));
    // With typedOnly false, every model cell of the row is painted. Otherwise only the cells of
    // the listed column types are painted, and types with no column are skipped.
    const auto paintRow = [this](int row, const QBrush &brush, bool typedOnly) {
        static const int types[] = {TableColumnRegName, TableColumnAddress, TableColumnFunc, TableColumnValue,
                                    TableColumnDelay,   TableColumnAnswer,  TableColumnComment};
        if (!typedOnly) {
            for (int c = 0; c < m_model->columnCount(); ++c)
                if (QStandardItem *item = m_model->item(row, c))
                    paintCell(item, brush);
            return;
        }
        for (int type : types) {
            const int c = columnOfType(type);
            if (QStandardItem *item = c < 0 ? nullptr : m_model->item(row, c))
                paintCell(item, brush);
        }
    };

    // Clears the marks of an earlier run on rows 1 up to the smaller of m_rowCount and the model's
    // row count.
    for (int r = 1; r < std::min(m_rowCount, m_model->rowCount()); ++r)
        paintRow(r, white, false);
    const int startRow = m_currentRow;
    const int startColumn = m_currentColumn;
    clearSelection();

    // self and guard detect the table or its panel going away while events are processed. After
    // every event wait, abandoned() must be checked before any member is touched.
    const QPointer<Table> self(this);
    ElementGuard guard(this, panel);
    m_running = true;
    m_stopRequested = false;
    // Whether the table went away (or its panel is being replaced) during
    // an event wait: the run then ends at once.
    const auto abandoned = [&self, &guard]() {
        if (self && guard.alive())
            return false;
        if (self)
            self->m_running = false;
        return true;
    };
    bool stoppedByUser = false;
    bool failed = false;
    int runningRow = -1;

    // A table variable wins over a panel element of the same name. An element whose value does not
    // convert sets *unconvertible and yields nothing. An unknown name yields nothing without
    // setting the flag.
    const auto lookup = [services, panel](const QString &name, bool *unconvertible) -> std::optional<quint32> {
        if (DataClass *variable = services ? services->tableVariable(name) : nullptr)
            return variable->value();
        if (ActiveElement *element = panel ? panel->getActiveElement(name) : nullptr) {
            const std::optional<quint32> word = tykWordFromNumberText(element->value(KeywordValue, 1));
            if (!word)
                *unconvertible = true;
            return word;
        }
        return std::nullopt;
    };
    const auto setVariable = [services](const char *name, quint32 value) {
        if (DataClass *variable = services ? services->tableVariable(QLatin1String(name)) : nullptr)
            variable->setValue(value);
    };

    // A send loop of zero or less runs no row, but the cursor and selection are still restored
    // below.
    for (int pass = 0; pass < m_sendLoop && !failed && !stoppedByUser; ++pass) {
        // Only the first pass starts at the cursor's row; later passes start at row 0.
        for (int r = pass == 0 ? startRow : 0; r < m_model->rowCount(); ++r) {
            if (m_stopRequested) {
                stoppedByUser = true;
                break;
            }
            const QString name = typedText(r, TableColumnRegName);
            // The first row without a register name ends the pass; rows below it are not run.
            if (name.isEmpty())
                break;
            runningRow = r;
            quint32 address = 0;
            quint32 func = 0;
            quint32 value = 0;
            const QString addressText =
                formatNumberLiteral(typedText(r, TableColumnAddress).trimmed(), &address, HexLiteral, true);
            const QString funcText = formatNumberLiteral(typedText(r, TableColumnFunc).trimmed(), &func, HexLiteral, true);
            const QString valueText =
                formatNumberLiteral(typedText(r, TableColumnValue).trimmed(), &value, HexLiteral, true);
            const int delay = parseNumberLiteral(typedText(r, TableColumnDelay).trimmed()).toInt();
            // The previous row's typed cells lose their mark before this row takes it.
            if (r > 0)
                paintRow(r - 1, white, true);
            paintRow(r, cyan, true);

            // The placeholders are replaced in the text. The same numbers also go into the table
            // variables of those names, where such variables exist.
            m_sendText = m_sendFormat;
            m_sendText.replace(QLatin1String("$ADDRESS$"), addressText)
                .replace(QLatin1String("$VALUE$"), valueText)
                .replace(QLatin1String("$FUNC$"), funcText);
            setVariable("$ADDRESS$", address);
            setVariable("$VALUE$", value);
            setVariable("$FUNC$", func);

            const TykPackResult packed = packTykValues(m_sendText, lookup);
            // Unconvertible texts are reported, but the row is still sent.
            for (const QString &text : packed.unconvertible)
                reportTableSendConversionError(text);
            TykLink *link = services ? services->tableTykLink(false) : nullptr;
            // A failed transfer reconnects the adapter and sends once more; the second result is
            // not checked.
            if (link && !link->transfer(packed.bytes)) {
                link->connectAdapter();
                link->transfer(packed.bytes);
            }

            // The reply: as many bytes as the receive format takes.
            QList<ReceiveItem> items;
            // The sum of the items' absolute counts. Example: "2:a;-4:b|x;?" needs 2 + 4 + 1 = 7
            // bytes.
            qint64 expected = 0;
            for (const QString &text : m_recFormat.split(QLatin1Char(';'))) {
                items << parseReceiveItem(text);
                expected += std::abs(items.last().count);
            }
            QByteArray reply;
            if (link) {
                // Polls in slices of ReplyWaitMs / 10 (10 ms) until enough bytes are there. It
                // gives up when the deadline passes, a stop is requested, or the link is gone.
                QDeadlineTimer deadline(ReplyWaitMs);
                int lastLength = link->replyLength();
                bool complete = true;
                while (link->replyLength() < expected) {
                    if (deadline.hasExpired() || m_stopRequested) {
                        complete = false;
                        break;
                    }
                    processEventsFor(ReplyWaitMs / 10);
                    if (abandoned())
                        return;
                    // The link is fetched again after each slice, since event processing may have
                    // removed it.
                    link = services->tableTykLink(false);
                    if (!link) {
                        complete = false;
                        break;
                    }
                    const int length = link->replyLength();
                    if (length > lastLength) {
                        deadline = QDeadlineTimer(deadline.remainingTime() + ReplyGrowthMs);
                        lastLength = length;
                    }
                }
                // The row stays cyan and failed skips the cursor restore at the end.
                if (!complete) {
                    ::logMessage(QStringLiteral("<font color=\"red\">Table %1: no complete reply to row %2 (%3): "
                                                "%4 bytes needed, %5 received. The run stops.</font><br>")
                                     .arg(objectName())
                                     .arg(r)
                                     .arg(name.toHtmlEscaped())
                                     .arg(expected)
                                     .arg(link ? link->replyLength() : 0));
                    failed = true;
                    break;
                }
                reply = link->getReceivedData();
            }

            // The reply split into its items: targets set, answer text built.
            QString answer;
            // The width of each item in order, ended by 0xFFFF. The tool-tip join reads its shifts
            // from this list.
            m_receiveItemWidths.clear();
            int cursor = 0;
            for (const ReceiveItem &item : qAsConst(items)) {
                const int width = std::abs(item.count);
                m_receiveItemWidths << quint16(width);
                // Bytes past the end of a short reply are missing from the slice; without a link
                // the reply is empty and every number is 0.
                QByteArray bytes = reply.mid(cursor, width);
                cursor += width;
                if (item.count < 0)
                    std::reverse(bytes.begin(), bytes.end());
                quint64 number = 0;
                // Folds the bytes most significant first: 0x12 0x34 gives 0x1234, or 0x3412 for
                // count -2. Beyond eight bytes the first ones are shifted out.
                for (char byte : bytes)
                    number = (number << 8) | quint8(byte);
                // A "?" format without a target only uses up its bytes.
                if (item.format == QLatin1String("?") && !item.hasTarget)
                    continue;
                if (item.hasTarget && item.target != QLatin1String("?")) {
                    // An element gets the number as decimal text; a variable gets the item's
                    // bytes, reversed if the count was negative. A target that is neither is
                    // reported and ends the run.
                    if (ActiveElement *element = panel ? panel->getActiveElement(item.target) : nullptr) {
                        element->setValue(QString::number(number), KeywordValue);
                    } else if (DataClass *variable = services ? services->tableVariable(item.target) : nullptr) {
                        variable->setValueFromBytes(bytes);
                    } else {
                        reportInvalidRecdataValue(item.target);
                        failed = true;
                        break;
                    }
                    // Checked again after each write, as after the waits, before any member is
                    // used.
                    if (abandoned())
                        return;
                }
                if (item.format != QLatin1String("?"))
                    answer += formatTableNumber(item.format, qint64(number)) + QLatin1Char(' ');
            }
            // The end marker, never used as a shift.
            m_receiveItemWidths << 0xFFFF;
            if (failed)
                break;

            // Keeps the three most recent register names, newest first.
            m_lastRegisterNames.prepend(name);
            while (m_lastRegisterNames.size() > 3)
                m_lastRegisterNames.removeLast();
            putText(r, TableColumnAnswer, answer, true);

            if (!m_toolTipRecFormat.isEmpty()) {
                const ToolTipFormat f = parseToolTipFormat(m_toolTipRecFormat);
                const QStringList texts = answer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                // Example: widths 2 and 1, answer texts "a b", "0..1;c". Text 0 lands at shift 0,
                // the shift grows by 16, and text 1 lands at shift 16. The last real width is
                // skipped as a shift, since nothing follows it.
                if (f.valid && f.first < texts.size() && f.last < texts.size() && f.first <= f.last) {
                    quint64 joined = 0;
                    int shift = 0;
                    const auto add = [&](int i) {
                        const quint64 part = parseNumberLiteral(texts.at(i)).toULongLong();
                        // Parts whose shift reaches 64 are left out of the join.
                        if (shift < 64)
                            joined |= part << shift;
                        shift += 8 * (i < m_receiveItemWidths.size() - 1 ? m_receiveItemWidths.at(i) : 0);
                    };
                    if (f.reversed) {
                        for (int i = texts.size() - 1; i >= 0; --i)
                            add(i);
                    } else {
                        for (int i = f.first; i <= f.last; ++i)
                            add(i);
                    }
                    setFieldToolTip(joined, r, f.column, name);
                }
                paintRow(r, cyan, true);
            }

            if (m_singleStep) {
                PromptMessage question;
                question.parent = this;
                question.icon = QMessageBox::Question;
                question.title = QStringLiteral("SingleStep");
                question.text = tr("Continue with next command ?");
                question.buttons = QMessageBox::Yes | QMessageBox::No;
                question.defaultButton = QMessageBox::Yes;
                const PromptAnswer choice = Prompt::ask(question);
                if (abandoned())
                    return;
                // Any answer other than Yes stops the run as a user stop does.
                if (choice.button != QMessageBox::Yes) {
                    stoppedByUser = true;
                    break;
                }
            } else if (delay > 0) {
                // The row's delay, processing events in short slices; a stop
                // request ends it early.
                const QDeadlineTimer wait(delay);
                while (!wait.hasExpired() && !m_stopRequested) {
                    // Waits in slices of at most 5 ms, so a stop request or a removed table is
                    // noticed soon.
                    waitProcessingEvents(QDeadlineTimer(std::min<qint64>(wait.remainingTime(), 5)));
                    if (abandoned())
                        return;
                }
            }
        }
    }

    m_running = false;
    m_stopRequested = false;
    // A failed run leaves the failed row cyan and the cursor where the run left it.
    if (failed)
        return; // the row that failed stays marked, the cursor as it was during the run
    m_currentColumn = startColumn;
    m_currentRow = startRow;
    selectRow(startRow);
    // A user stop clears the marks from the whole interrupted row; a run that ends by itself
    // leaves its last row cyan.
    if (stoppedByUser && runningRow >= 0)
        paintRow(runningRow, white, false);
}
