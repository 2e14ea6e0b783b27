/*
 * Shows a picture in a label: an animated GIF through a QMovie, any other file as a still pixmap,
 * or an SVG drawing whose $name$ placeholders are filled from panel values. Picture loading
 * refuses files that are not plain files or whose reported size is over maxPicturePixels; it
 * reports the problem and clears the label. For SVG, loadSvg keeps the text as a template and
 * collectSvgVariables records its placeholders. updateSvgValues then builds the filled text from
 * that template and hands the renderer a copy with outside references emptied. renderSvg draws the
 * result, capped at maxDrawingPixels, and saveSvg writes the filled text. Placeholders are only
 * filled after collectSvgVariables has recorded them.
 */
#include "image.h"

#include "activeelement.h"
#include "apppaths.h"
#include "container.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "expression.h"
#include "kindedits.h"
#include "programstate.h"
#include "textfilewriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include <cmath>

// A file name that means the SVG text comes from the panel itself. The constructor loads nothing
// for it, and imageForm writes such an image as svgembed.
const QString Image::embeddedSvgMark = QStringLiteral("$SVG$");

static const char *const pictureFailure = "Picture of <image> element couldn't be loaded.";

// Whether a picture of that size may be shown.
static bool acceptablePictureSize(const QSize &size)
{
    // The product is taken in 64 bits: 50000 x 50000 is 2.5e9 pixels, which is more than an int
    // holds.
    return qint64(size.width()) * size.height() <= Image::maxPicturePixels;
}

static void reportTooLarge(const QString &path, const QSize &size)
{
    reportCannotOpenFile(path, QStringLiteral("Picture of <image> element couldn't be loaded: it has %1 x %2 "
                                              "pixels, more than %3.")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(Image::maxPicturePixels),
                         panelReadPlaceLine());
}

Image::Image(const QString &name, const QString &file, QWidget *parent)
    : QLabel(parent)
{
    // The object name is the given name, else the file (unless it is the marker), else IMAGE_
    // followed by a program-wide counter.
    if (!name.isEmpty())
        setObjectName(name);
    else if (!file.isEmpty() && file != embeddedSvgMark)
        setObjectName(file);
    else
        setObjectName(QStringLiteral("IMAGE_%1").arg(ProgramState::instance().imageCount++));

    if (file == embeddedSvgMark)
        return;
    // Only normalised here, not joined with the panel directory as loadPicture does.
    const QString path = AppPaths::normalizePanelPath(file);
    // A case-insensitive suffix test: "a.GIF" plays as a movie.
    if (path.endsWith(QLatin1String("gif"), Qt::CaseInsensitive))
        showMovie(path);
    else
        showStill(path);
}

Image::~Image() = default;

ElementHost *Image::host() const
{
    // An explicitly set host wins; otherwise the host of the nearest Container above the image is
    // used.
    if (m_host)
        return m_host;
    for (QObject *above = parent(); above; above = above->parent()) {
        if (auto *container = qobject_cast<Container *>(above))
            return container->host();
    }
    return nullptr;
}

QString Image::resolvedPath(const QString &file) const
{
    const ElementHost *panel = host();
    const QString dir = panel ? panel->panelDirectory() : QString();
    // A relative file is joined with the panel's directory, and QDir::filePath leaves an absolute
    // one as it is; without a host, an empty directory string is passed to QDir.
    return QDir(dir).filePath(AppPaths::normalizePanelPath(file));
}

// ---------------------------------------------------------------------------
// Pictures

void Image::dropMovie()
{
    if (m_movie) {
        // The movie is stopped before it is deleted. The label is then given a null movie so it
        // keeps no pointer to the deleted one.
        m_movie->stop();
        delete m_movie;
    }
    setMovie(nullptr);
}

bool Image::showMovie(const QString &path)
{
    dropMovie();
    // Only plain files: a device or a pipe under a picture's name would never end.
    QImageReader probe(path);
    // Checked before a QMovie is made; the size limit applies only when the reader reports a valid
    // size.
    const bool readable = QFileInfo(path).isFile() && probe.canRead();
    if (readable && probe.size().isValid() && !acceptablePictureSize(probe.size())) {
        reportTooLarge(path, probe.size());
        clear();
        return false;
    }
    auto *movie = new QMovie(path, QByteArray(), this);
    // Either check failing gives the same report and an empty label, and the movie made here is
    // deleted.
    if (!readable || !movie->isValid()) {
        delete movie;
        reportCannotOpenFile(path, QLatin1String(pictureFailure), panelReadPlaceLine());
        clear();
        return false;
    }
    m_movie = movie;
    setMovie(movie);
    movie->start();
    return true;
}

bool Image::showStill(const QString &path)
{
    dropMovie();
    QImage picture;
    QImageReader reader(path);
    // For a missing or unreadable file the picture stays null, which leads to the common failure
    // report below.
    if (QFileInfo(path).isFile() && reader.canRead()) {
        if (reader.size().isValid() && !acceptablePictureSize(reader.size())) {
            reportTooLarge(path, reader.size());
            clear();
            return false;
        }
        picture = reader.read();
    }
    if (picture.isNull()) {
        reportCannotOpenFile(path, QLatin1String(pictureFailure), panelReadPlaceLine());
        clear();
        return false;
    }
    setPixmap(QPixmap::fromImage(picture));
    return true;
}

void Image::loadPicture(const QString &file)
{
    const QString path = resolvedPath(file);
    if (path.endsWith(QLatin1String("gif"), Qt::CaseInsensitive))
        showMovie(path);
    else
        showStill(path);
    // Repainted at once, not scheduled.
    repaint();
}

// ---------------------------------------------------------------------------
// Embedded SVG

// An href that stays inside the drawing: a fragment or inline data.
static bool isInternalReference(const QString &value)
{
    const QString target = value.trimmed();
    // Fragments ("#id") and inline data ("data:", in any case) are kept; every other href is
    // emptied.
    return target.startsWith(QLatin1Char('#')) || target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

QByteArray Image::selfContained(const QByteArray &svg)
{
    // Every href attribute (xlink:href, href, an xml-stylesheet's href).
    static const QRegularExpression reference(
        QStringLiteral("(\\b(?:[A-Za-z_][\\w.-]*:)?href\\s*=\\s*)(\"([^\"]*)\"|'([^']*)')"));
    const QString text = QString::fromUtf8(svg);
    QString result;
    QStringList dropped;
    int copied = 0;
    QRegularExpressionMatchIterator matches = reference.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Group 3 is null when the value was single-quoted.
        const QString value = match.capturedRef(3).isNull() ? match.captured(4) : match.captured(3);
        if (isInternalReference(value))
            continue;
        // Copies up to the quoted value and writes "" in its place, so href="pic.png" becomes
        // href="" and the attribute stays.
        result += text.midRef(copied, match.capturedStart(2) - copied);
        result += QStringLiteral("\"\"");
        copied = match.capturedEnd(2);
        // The set outlives this call, and selfContained runs at every value update, so each
        // outside reference is reported once per image.
        if (!m_reportedReferences.contains(value)) {
            m_reportedReferences.insert(value);
            dropped.append(value);
        }
    }
    // When nothing was replaced, the original bytes are returned without going through a UTF-8
    // round trip.
    if (copied == 0)
        return svg;
    result += text.midRef(copied);
    if (!dropped.isEmpty()) {
        reportError(QStringLiteral("The SVG drawing of %1 refers to %2 outside the panel file; "
                                   "such references are not loaded.")
                        .arg(objectName(), dropped.join(QStringLiteral(", "))));
    }
    return result.toUtf8();
}

void Image::setSvgSize(const QSize &size)
{
    m_svgSize = size;
}

void Image::loadSvg()
{
    // The template keeps the placeholders; m_svgBytes is later replaced by the filled text.
    m_svgTemplate = m_svgBytes;
    m_renderer.load(selfContained(m_svgBytes));
    // The drawing's own size becomes the shown size until setSvgSize changes it.
    m_svgSize = m_renderer.defaultSize();
}

// The placeholders of the text: what stands between a "$" and the next
// one, the scan going on after the closing "$"; with the positions of each
// pair when starts is given.
static QStringList placeholdersOf(const QByteArray &text, QList<QPair<int, int>> *pairs = nullptr)
{
    QStringList names;
    // A '$' closing one placeholder never opens the next: "$a$b$c$" yields a and c, and a last '$'
    // without a partner is ignored.
    int open = text.indexOf('$');
    while (open >= 0) {
        const int close = text.indexOf('$', open + 1);
        if (close < 0)
            break;
        names.append(QString::fromUtf8(text.mid(open + 1, close - open - 1)));
        if (pairs)
            pairs->append({open, close});
        open = text.indexOf('$', close + 1);
    }
    return names;
}

QStringList Image::collectSvgVariables()
{
    QStringList defines;
    for (const QString &placeholder : placeholdersOf(m_svgTemplate)) {
        // m_svgVariables keeps placeholders with their keyword suffix and only grows; the returned
        // list holds each name without its suffix, once.
        if (!m_svgVariables.contains(placeholder))
            m_svgVariables.append(placeholder);
        QString define = placeholder;
        stripKeywordSuffix(define, keywordSuffixIndexOf(placeholder));
        if (!defines.contains(define))
            defines.append(define);
    }
    return defines;
}

void Image::redrawValues()
{
    updateSvgValues();
    renderSvg();
}

void Image::saveValuesDrawing(const QString &file)
{
    updateSvgValues();
    saveSvg(file);
}

void Image::renderSvg()
{
    QSize size = m_svgSize;
    // An invalid drawing or an empty size shows an empty pixmap.
    if (!m_renderer.isValid() || size.isEmpty()) {
        setPixmap(QPixmap());
        return;
    }
    if (qint64(size.width()) * size.height() > Image::maxDrawingPixels) {
        // Scaled down to the largest pixmap allowed, same aspect.
        const double factor = std::sqrt(double(Image::maxDrawingPixels) / (double(size.width()) * size.height()));
        // Each side stays at least one pixel.
        size = QSize(qMax(1, int(size.width() * factor)), qMax(1, int(size.height() * factor)));
    }
    QPixmap picture(size);
    // Starts transparent, so the parts the drawing leaves empty show what is behind the label.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    m_renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    setPixmap(picture);
}

void Image::updateSvgValues()
{
    ElementHost *panel = host();
    // Each placeholder's text, the values XML-escaped so that no value can
    // change the drawing's structure.
    QHash<QString, QByteArray> values;
    for (const QString &placeholder : qAsConst(m_svgVariables)) {
        const ElementKeyword keyword = keywordSuffixIndexOf(placeholder);
        QString name = placeholder;
        stripKeywordSuffix(name, keyword);
        ActiveElement *element = panel ? panel->getActiveElement(name) : nullptr;
        QString value;
        // A label placeholder needs an element of that name, or it stays unfilled.
        if (keyword == KeywordLabel) {
            // Without such an element the placeholder stays.
            if (!element)
                continue;
            value = element->value(KeywordLabel, 1);
        } else if (element && holdsText(objectOf(element))) {
            value = element->value(keyword, 1);
        } else {
            double number = 0;
            if (panel) {
                bool ok = true;
                // The whole placeholder is evaluated by the panel; without a panel, the global
                // getValue is used.
                number = panel->evaluatePostfix({placeholder}, {}, {placeholder}, &ok);
            } else {
                number = ::getValue(placeholder, nullptr);
            }
            // Rounded through float and written with six significant digits: 3.14159265 becomes
            // "3.14159".
            value = QString::number(double(float(number)), 'g', 6);
        }
        // Escaping turns '<' into "&lt;", so a value cannot add elements or attributes to the
        // drawing.
        values.insert(placeholder, value.toHtmlEscaped().toUtf8());
    }

    // One pass over the template: what a value brings in is never taken for
    // another placeholder.
    QList<QPair<int, int>> pairs;
    const QStringList placeholders = placeholdersOf(m_svgTemplate, &pairs);
    QByteArray bytes;
    bytes.reserve(m_svgTemplate.size());
    int copied = 0;
    for (int i = 0; i < pairs.size(); ++i) {
        // A placeholder with no value is copied as written, dollars included.
        const auto found = values.constFind(placeholders.at(i));
        if (found == values.constEnd())
            continue;
        bytes += m_svgTemplate.mid(copied, pairs.at(i).first - copied);
        bytes += *found;
        // Copying resumes after the closing '$'.
        copied = pairs.at(i).second + 1;
    }
    bytes += m_svgTemplate.mid(copied);
    m_svgBytes = bytes;
    // Only the renderer's copy loses its outside references; the template is untouched, so the
    // next update starts from the placeholders again.
    m_renderer.load(selfContained(m_svgBytes));
}

bool Image::saveSvg(const QString &file)
{
    // Resolved against the panel directory and made absolute. The bytes written are the last
    // filled text, which is why saveValuesDrawing updates first.
    const QString path = QFileInfo(resolvedPath(file)).absoluteFilePath();
    TextFileWriter writer(path, WrittenKind::SvgPicture);
    writer.setDiskBytes(m_svgBytes);
    return writeReported(writer);
}

void listImageRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<Image *>(element);
    if (!e)
        return;
    // A single editor row, "File!" followed by the File property.
    rows->append(attributeRow(e, "File", "File"));
}

bool editImageRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *image = qobject_cast<Image *>(element);
    if (!image || row != QLatin1String("File"))
        return false;
    // The picture is loaded before the property is set and the "file" attribute is recorded.
    image->loadPicture(value);
    image->setProperty("File", value);
    writes->append({QStringLiteral("file"), value});
    return true;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

// An image whose SVG text the panel holds is written with it.
QString imageForm(const QObject *element)
{
    // The File property decides the form: the embedded-SVG marker gives svgembed, anything else
    // gives image.
    return element->property("File").toString() == Image::embeddedSvgMark ? QStringLiteral("svgembed")
                                                                          : QStringLiteral("image");
}

ElementKind imageKind()
{
    ElementKind kind;
    kind.className = "Image";
    kind.factorySlot = 19;
    // An image with its SVG text embedded in the panel is written as svgembed.
    kind.xmlNames = QStringList{"image", "svgembed"};
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        // A new image gets the file name "Filename", the same value the editor entry's file
        // attribute holds.
        return p->createImage(QStringLiteral("Filename"), d, c, at);
    };
    kind.takesDefine = true;
    kind.writtenForm = &imageForm;
    return kind;
}

ElementEditorKind imageEditorKind()
{
    ElementEditorKind kind;
    kind.className = "Image";
    kind.icon = "Image";
    kind.editRow = &editImageRow;
    kind.listRows = &listImageRows;
    kind.entry = editorEntry("Image", 16, 22, "", "Image");
    kind.entry.attributes = {{"file", "Filename"}};
    return kind;
}

// Runs during static initialisation; because of the &&, the editor part is registered only when
// the table accepts the kind.
[[maybe_unused]] const bool imageRegistered =
    registerElementKind(imageKind()) && registerElementEditorKind(imageEditorKind());

} // namespace
