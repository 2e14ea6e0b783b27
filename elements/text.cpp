/*
 * Text is a plain label element. A label without a name takes a numbered object name built from
 * its text, or from "TEXT" when the text is empty, using the run-wide text counter. The panel
 * editor lists the text as the "Label" row, and editTextRow sets it back and records a "label"
 * attribute write. Both kinds register during static initialisation, and textForm chooses the
 * written XML name from the widget's frame shape.
 */
#include "text.h"

#include "container.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "kindedits.h"
#include "programstate.h"

QString numberedName(const QString &text, const QString &fallback, int *counter)
{
    // The post-increment uses the counter's current value and then advances it: text "Hi" with
    // counter 3 gives "Hi_3" and leaves 4, while empty text gives "TEXT_3".
    return QStringLiteral("%1_%2").arg(text.isEmpty() ? fallback : text).arg((*counter)++);
}

Text::Text(const QString &name, const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // A given name is used as is and consumes no count.
    setObjectName(name.isEmpty() ? numberedName(text, QStringLiteral("TEXT"), &ProgramState::instance().textCount) : name);
}

void listTextRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<Text *>(element);
    if (!e)
        return;
    // For example, text "Hi" lists as "Label!Hi".
    rows->append(QStringLiteral("Label!") + e->text());
}

bool editTextRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *text = qobject_cast<Text *>(element);
    // Returns false for any other element or row, and nothing is written.
    if (!text || row != QLatin1String("Label"))
        return false;
    text->setText(value);
    writes->append({QStringLiteral("label"), value});
    return true;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

// A text drawn as a line is written as one.
QString textForm(const QObject *element)
{
    auto *frame = qobject_cast<const QFrame *>(element);
    // Only a frame shaped as a horizontal line is written as "horizontalline"; anything else,
    // including an object that is not a QFrame, is written as "text".
    return frame && frame->frameShape() == QFrame::HLine ? QStringLiteral("horizontalline") : QStringLiteral("text");
}

ElementKind textKind()
{
    ElementKind kind;
    kind.className = "Text";
    kind.factorySlot = 21;
    // A horizontal line is a text drawn as a line; the writer tells the two apart.
    kind.xmlNames = QStringList{"text", "stretch", "horizontalline"};
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createText(d, c, at);
    };
    kind.writtenForm = &textForm;
    return kind;
}

ElementEditorKind textEditorKind()
{
    ElementEditorKind kind;
    kind.className = "Text";
    kind.icon = "Text";
    kind.title = &titleFromText;
    kind.titleFollowsLabel = true;
    kind.editRow = &editTextRow;
    kind.listRows = &listTextRows;
    kind.entry = editorEntry("Text", 15, 21, "TextDefine", "Text");
    kind.entry.labelled = true;
    return kind;
}

// The && means the editor kind is registered only when registerElementKind returned true.
[[maybe_unused]] const bool textRegistered =
    registerElementKind(textKind()) && registerElementEditorKind(textEditorKind());

} // namespace
