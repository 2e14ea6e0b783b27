/*
 * Holds the rules shared by text elements (a whole define only, any lock value) and the
 * panel-editor rows, which work through each widget's virtual text and read-only setters.
 */
#include "textelement.h"

bool TextElement::acceptsBitRange(int msb, int lsb)
{
    // Only the pair -1, -1 passes; any bit range is refused.
    return msb == -1 && lsb == -1;
}

bool TextElement::acceptsLockValue(const QString &value, bool labelLock) const
{
    Q_UNUSED(value)
    Q_UNUSED(labelLock)
    return true;
}

bool editTextElementRow(TextElement *edit, const QString &row, const QString &value, AttributeWrites *writes)
{
    if (edit && row == QLatin1String("Label")) {
        edit->setEditorText(value);
        writes->append({QStringLiteral("label"), value});
        return true;
    }
    if (!edit || row != QLatin1String("Readonly"))
        return false;
    // Any nonzero integer makes the field read-only; non-numeric text reads as 0.
    edit->setTextReadOnly(value.toInt() != 0);
    return true;
}

void listTextElementRows(const TextElement *edit, QStringList *rows)
{
    if (edit)
        rows->append(QStringLiteral("Label!") + edit->editorText());
}
