// PanelReaderPart: the base of the reader's parts: the state of the read they share, its messages and places.
#include "panelreaderpart.h"

#include "errorreporter.h"
#include "panelreaders.h"
#include "panelxmlreader_p.h"
#include "quillpanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace PanelXml;

// Each member is a reference into the context, so all parts over one context share one state, and
// the context must outlive each part.
PanelReaderPart::PanelReaderPart(PanelReadContext &context)
    : m_context(context)
    , m_panel(context.m_panel)
    , m_options(context.m_options)
    , m_recordTexts(context.m_recordTexts)
    , m_snapshotParent(context.m_snapshotParent)
    , m_xml(context.m_xml)
    , m_fileBytes(context.m_fileBytes)
    , m_sizePolicyNames(context.m_sizePolicyNames)
    , m_eventNames(context.m_eventNames)
    , m_commandNames(context.m_commandNames)
    , m_openContainers(context.m_openContainers)
    , m_headerStaysInFolder(context.m_headerStaysInFolder)
    , m_lastBoundHeader(context.m_lastBoundHeader)
    , m_openFiles(context.m_openFiles)
    , m_includeDepth(context.m_includeDepth)
    , m_messageCount(context.m_messageCount)
    , m_mistakeCount(context.m_mistakeCount)
    , m_firstMistake(context.m_firstMistake)
    , m_bindingDefine(context.m_bindingDefine)
    , m_bindingDuplicate(context.m_bindingDuplicate)
    , m_headerlessDefines(context.m_headerlessDefines)
    , m_elementsRead(context.m_elementsRead)
    , m_elementsTotal(context.m_elementsTotal)
    , m_readClock(context.m_readClock)
    , m_lastProgressMs(context.m_lastProgressMs)
    , m_laterChecks(context.m_laterChecks)
    , m_mathNotes(context.m_mathNotes)
    , m_nesting(context.m_nesting)
    , m_rowsSinceDelivery(context.m_rowsSinceDelivery)
    , m_failed(context.m_failed)
    , m_stoppedEarly(context.m_stoppedEarly)
    , m_rootName(context.m_rootName)
    , m_elfReader(context.m_elfReader)
    , usesTyk(context.reader.usesTyk)
    , loadSaveAllowed(context.reader.loadSaveAllowed)
    , hasSvdFile(context.reader.hasSvdFile)
    , terminalPort(context.reader.terminalPort)
    , terminalSettings(context.reader.terminalSettings)
    , versionText(context.reader.versionText)
    , headerVersions(context.reader.headerVersions)
    , fittingTabs(context.reader.fittingTabs)
{
}

// Silent when the stream has no error, when the error is a CustomError or when the read already
// failed; otherwise it logs one error line at the stream's error position.
void PanelReaderPart::reportStreamError()
{
    // Custom errors are the reader's own (version, include failure), reported already.
    if (!m_xml->hasError() || m_xml->error() == QXmlStreamReader::CustomError || m_failed)
        return;
    // Said where the error is: bytes that are no text stop the stream at
    // their own place, which the stream does not always name.
    const qint64 line = m_xml->errorLineNumber();
    const qint64 column = m_xml->errorColumnNumber();
    // The error text is HTML-escaped for the rich-text console line but goes into the stop reason
    // as it stands.
    messageAt(tr("XML not well-formed: %1").arg(m_xml->errorText().toHtmlEscaped()), QString(), true, currentFile(),
              line, column);
    // Only the first stop reason is kept, so an earlier one outlives this.
    noteStoppedEarly(tr("XML not well-formed in %1, line %2, column %3: %4")
                         .arg(currentFile())
                         .arg(line)
                         .arg(column)
                         .arg(m_xml->errorText()));
}

void PanelReaderPart::noteStoppedEarly(const QString &reason)
{
    // An empty reason leaves the field empty, so a later call can still set it.
    if (m_stoppedEarly.isEmpty())
        m_stoppedEarly = reason;
}

QString PanelReaderPart::currentFile() const
{
    // Messages built from the current position take their file from the panel header's xmlFile at
    // the moment of the call.
    return m_panel->header().xmlFile;
}

QString PanelReaderPart::panelDir() const
{
    // A bare file name gives ".", the working directory.
    return QFileInfo(currentFile()).path();
}

QString PanelReaderPart::resolvePanelPath(const QString &name) const
{
    // Backslashes become slashes first: img\knob.png in a panel at /p/a.xml gives /p/img/knob.png.
    return QDir(panelDir()).filePath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

void PanelReaderPart::xmlMessage(const QString &text, const QString &link, bool isError)
{
    // The stream's current position, not an error position; while m_nesting is above maxNesting
    // the message also notes why elements went unread.
    const qint64 line = m_xml->lineNumber();
    const qint64 column = m_xml->columnNumber();
    // The dispatcher skips, with a message each, every element it finds
    // beyond the nesting limit: messages at that depth mean skipped elements.
    if (m_nesting > maxNesting)
        noteStoppedEarly(tr("Elements nested deeper than %1 levels in %2 were not read.")
                             .arg(maxNesting)
                             .arg(currentFile()));
    messageAt(text, link, isError, currentFile(), line, column);
}

// Each call counts, shown or not: if maxMessages were 3, calls 1 to 3 log their line, call 4 logs
// the notice as a warning, and later calls log nothing.
void PanelReaderPart::messageAt(const QString &text, const QString &link, bool isError, const QString &file,
                               qint64 line, qint64 column)
{
    ++m_messageCount;
    if (m_messageCount <= maxMessages) {
        ::logMessage(messageLine(text, link, isError, file, line, column));
    } else if (m_messageCount == maxMessages + 1) {
        ::logMessage(messageLine(tr("More than %1 XML errors and warnings: the others are not shown.")
                                     .arg(maxMessages),
                                 QString(), false, file, line, column));
    }
}

void PanelReaderPart::noteElementRead()
{
    // Without a progress callback the counter is not even raised; otherwise only every 128th
    // element (128, 256, ...) passes the & 127 test.
    if (!m_options.progress || (++m_elementsRead & 127) != 0)
        return;
    // A clock never started counts as 0 ms.
    const qint64 ms = m_readClock.isValid() ? m_readClock.elapsed() : 0;
    // At most one report per 100 ms after progressAfterMs, a negative m_lastProgressMs meaning
    // none yet: after a report at 1000 ms, a check at 1080 ms is dropped and one at 1100 ms
    // reports.
    if (ms < m_options.progressAfterMs || (m_lastProgressMs >= 0 && ms - m_lastProgressMs < 100))
        return;
    m_lastProgressMs = ms;
    m_options.progress(m_elementsRead, m_elementsTotal);
}

void PanelReaderPart::panelMistake(const QString &text, const QString &link)
{
    mistakeAt(text, link, currentFile(), m_xml->lineNumber(), m_xml->columnNumber());
}

void PanelReaderPart::panelMistakeAsWarning(const QString &text, const QString &link)
{
    // Logged as a warning line, yet counted as a mistake and able to be the first one.
    mistakeAt(text, link, currentFile(), m_xml->lineNumber(), m_xml->columnNumber(), false);
}

void PanelReaderPart::mistakeAt(const QString &text, const QString &link, const QString &file, qint64 line,
                               qint64 column, bool printedAsError)
{
    // Post-increment: only the mistake met at count 0 becomes m_firstMistake; every mistake is
    // also logged through messageAt and counts toward maxMessages.
    if (m_mistakeCount++ == 0) {
        m_firstMistake = ErrorReporter::plainText(QStringLiteral("%1 %2 (%3 line %4)")
                                                      .arg(text, link.toHtmlEscaped(), file.toHtmlEscaped(),
                                                           QString::number(line)));
    }
    messageAt(text, link, printedAsError, file, line, column);
}

QString PanelReaderPart::placeText() const
{
    return placeText(m_xml->lineNumber(), m_xml->columnNumber());
}

QString PanelReaderPart::placeText(qint64 line, qint64 column) const
{
    const QString file = currentFile();
    return QStringLiteral("<a href=\"%1\">%2</a> line %3, column %4")
        .arg(positionLink(file, line, column).toHtmlEscaped(), file.toHtmlEscaped(), QString::number(line),
             QString::number(column));
}

FilePlace PanelReaderPart::currentPlace() const
{
    // Captures the place for a message given after the reader has moved on.
    return {currentFile(), m_xml->lineNumber(), m_xml->columnNumber()};
}

QString PanelReaderPart::placeLine(const FilePlace &place)
{
    return QStringLiteral("(<a href=\"%1\">%2</a> line %3, column %4)")
        .arg(positionLink(place.file, place.line, place.column).toHtmlEscaped(), place.file.toHtmlEscaped(),
             QString::number(place.line), QString::number(place.column));
}

void PanelReaderPart::mistakeAt(const QString &text, const QString &link, const FilePlace &place)
{
    // Always printed as an error, through the default printedAsError.
    mistakeAt(text, link, place.file, place.line, place.column);
}

void PanelReaderPart::warningAt(const QString &text, const QString &link, const FilePlace &place)
{
    // Counted as a message, never as a mistake: m_firstMistake is left alone.
    messageAt(text, link, false, place.file, place.line, place.column);
}

void PanelReaderPart::deliverWidgetRequests()
{
    // A few at a time: each delivery looks at the whole queue once.
    const int rowsPerDelivery = 64;
    // The counter lives in the context, so the rows of all parts add up: the 64th call delivers
    // and resets it to 0.
    if (++m_rowsSinceDelivery < rowsPerDelivery)
        return;
    m_rowsSinceDelivery = 0;
    // Only this event type, for every receiver (nullptr), polish before layout; other posted
    // events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QString PanelReaderPart::commandLineDefines() const
{
    return m_options.defines;
}

// ---------------------------------------------------------------------------
// Steps of other parts

void PanelReaderPart::readElements(Container *parent, const QString &header, ButtonGroup *radioGroup)
{
    // Needs a PanelReaders over this same context: its constructor sets context.readers once all
    // parts exist.
    m_context.readers->dispatcher.readElements(parent, header, radioGroup);
}

bool PanelReaderPart::readNextChildElement()
{
    return m_context.readers->dispatcher.readNextChildElement();
}

void PanelReaderPart::skipUnreadChild(const QString &owner, const QString &link)
{
    m_context.readers->dispatcher.skipUnreadChild(owner, link);
}

bool PanelReaderPart::checkStartCondition(const QXmlStreamAttributes &attributes)
{
    return m_context.readers->dispatcher.checkStartCondition(attributes);
}

bool PanelReaderPart::readHeaderElement()
{
    return m_context.readers->header.readHeaderElement();
}

void PanelReaderPart::readParameterMapElement()
{
    m_context.readers->parameterMap.readParameterMapElement();
}

void PanelReaderPart::readPinMappingElement()
{
    m_context.readers->pinMapping.readPinMappingElement();
}

void PanelReaderPart::readRootContainer()
{
    m_context.readers->containers.readRootContainer();
}

void PanelReaderPart::warnIdleSelectLists(const QXmlStreamAttributes &attributes, const QString &name,
                                          Container *parent)
{
    m_context.readers->containers.warnIdleSelectLists(attributes, name, parent);
}

void PanelReaderPart::readBranch(const QString &header, Container *parent, ButtonGroup *radioGroup)
{
    m_context.readers->buttons.readBranch(header, parent, radioGroup);
}
