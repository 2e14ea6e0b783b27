#pragma once

#include "kindedits.h"
#include "valueelement.h"

// What the text elements (line edit, text edit) share beside ValueElement:
// they hold a whole define, any value may be locked into them, the script's
// OpenFileDialog fills them, and the panel editor shows and sets their text
// and their read-only state.
class TextElement : public ValueElement, public SettableElement, public LockableElement,
                    public FileChoosingElement, public TextValueElement
{
public:
    QString textValue() override { return value(KeywordValue, int(ValueForm::Shown)); }
    QString userSetCommand() const override { return QStringLiteral("setText"); }
    // Only a whole define.
    bool acceptsBitRange(int msb, int lsb) override;
    // A lockon condition may lock a text element to any value.
    bool acceptsLockValue(const QString &value, bool labelLock) const override;
    void makeReadOnly() override { setTextReadOnly(true); }

    // The text as the panel editor shows and sets it: plain text, set
    // through the widget's own change path.
    virtual QString editorText() const = 0;
    virtual void setEditorText(const QString &text) = 0;
    virtual void setTextReadOnly(bool on) = 0;

protected:
    explicit TextElement(QObject *object)
        : ValueElement(object)
    {
    }
};

// The panel editor's rows of a text element: "Label" sets the text,
// "Readonly" the read-only state. False for any other row and for no element.
bool editTextElementRow(TextElement *edit, const QString &row, const QString &value, AttributeWrites *writes);
void listTextElementRows(const TextElement *edit, QStringList *rows);
