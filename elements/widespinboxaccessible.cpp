/*
 * Gives a WideSpinBox an accessibility interface of its own, with the SpinBox role and value and
 * text interfaces, answering from the box's value, range, step and shown text so that a box at
 * rest need not build its editor. Text queries go to the accessible text interface of the editor
 * only once the editor exists; requests that set the cursor or a selection make the editor first
 * and then hand the request on. The factory at the end hands this interface out for objects
 * reported as a WideSpinBox.
 */
#include "widespinboxaccessible.h"

#include "widespinbox.h"

#include <QAccessibleWidget>

namespace {

class WideSpinBoxAccessible : public QAccessibleWidget,
                              public QAccessibleValueInterface,
                              public QAccessibleTextInterface
{
public:
    explicit WideSpinBoxAccessible(WideSpinBox *box)
        : QAccessibleWidget(box, QAccessible::SpinBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // The value a reader hears is the whole shown text, prefix and suffix included, and the
        // typed text while the user types.
        if (t == QAccessible::Value)
            return box()->text();
        return QAccessibleWidget::text(t);
    }

    // Without this, a query for the value or text interface would get only what QAccessibleWidget
    // offers, and the methods below would never be reached.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface *>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    // ---- Value
    QVariant currentValue() const override { return box()->value(); }
    // A variant that does not convert gives 0, which setValue then bounds into the range: with a
    // range of 10 to 99, a request for 0 or for text that is no number leaves the value at 10.
    void setCurrentValue(const QVariant &value) override { box()->setValue(value.toLongLong()); }
    QVariant maximumValue() const override { return box()->maximum(); }
    QVariant minimumValue() const override { return box()->minimum(); }
    QVariant minimumStepSize() const override { return box()->singleStep(); }

    // ---- Text: the editor's once it is there, the box's own
    // text before.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // With no editor the selection is empty at offset 0, matching selectionCount's 0.
        if (QAccessibleTextInterface *edit = editorText(false))
            edit->selection(selectionIndex, startOffset, endOffset);
    }
    int selectionCount() const override
    {
        QAccessibleTextInterface *edit = editorText(false);
        return edit ? edit->selectionCount() : 0;
    }
    void addSelection(int startOffset, int endOffset) override
    {
        // Setting a selection or the cursor passes true: it is the user coming to the box, so the
        // editor is built and takes the request.
        if (QAccessibleTextInterface *edit = editorText(true))
            edit->addSelection(startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (QAccessibleTextInterface *edit = editorText(false))
            edit->removeSelection(selectionIndex);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (QAccessibleTextInterface *edit = editorText(true))
            edit->setSelection(selectionIndex, startOffset, endOffset);
    }
    int cursorPosition() const override
    {
        QAccessibleTextInterface *edit = editorText(false);
        return edit ? edit->cursorPosition() : 0;
    }
    void setCursorPosition(int position) override
    {
        if (QAccessibleTextInterface *edit = editorText(true))
            edit->setCursorPosition(position);
    }
    QString text(int startOffset, int endOffset) const override
    {
        if (QAccessibleTextInterface *edit = editorText(false))
            return edit->text(startOffset, endOffset);
        // At rest the text is sliced from the box's own; mid clips an end past the text, so with
        // "42 ms" shown, offsets 1 to 10 give "2 ms", while a negative start or an end before the
        // start gives an empty string.
        const QString shown = box()->text();
        if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
            return QString();
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override
    {
        QAccessibleTextInterface *edit = editorText(false);
        // The fallback count is the length of the box's text, so text(0, characterCount()) gives
        // the whole text with or without an editor.
        return edit ? edit->characterCount() : box()->text().size();
    }
    QRect characterRect(int offset) const override
    {
        QAccessibleTextInterface *edit = editorText(false);
        // Without a line edit there is no character geometry: an empty rectangle here and -1 (no
        // character) from offsetAtPoint.
        return edit ? edit->characterRect(offset) : QRect();
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        QAccessibleTextInterface *edit = editorText(false);
        return edit ? edit->offsetAtPoint(point) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // Scrolling does not make the editor: a box at rest has nothing scrolled.
        if (QAccessibleTextInterface *edit = editorText(false))
            edit->scrollToSubstring(startIndex, endIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        if (QAccessibleTextInterface *edit = editorText(false))
            return edit->attributes(offset, startOffset, endOffset);
        *startOffset = 0;
        *endOffset = box()->text().size();
        return QString();
    }

private:
    // The widget is the box given to the constructor, which the factory below only builds for a
    // WideSpinBox, so the cast holds.
    WideSpinBox *box() const { return static_cast<WideSpinBox *>(widget()); }

    // The text interface of the editor (Qt's spin box, which reads its line
    // edit); with make, the editor is made when the box has none yet. Null
    // without an editor.
    QAccessibleTextInterface *editorText(bool make) const
    {
        // Reading never builds an editor; only make does, through editor().
        if (!make && !box()->hasEditor())
            return nullptr;
        QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(box()->editor());
        return editor ? editor->textInterface() : nullptr;
    }
};

} // namespace

QAccessibleInterface *wideSpinBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("WideSpinBox") && object && object->isWidgetType())
        return new WideSpinBoxAccessible(static_cast<WideSpinBox *>(object));
    return nullptr;
}
