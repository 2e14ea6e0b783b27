#include "hexspinbox.h"

#include "container.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"

#include <QValidator>

HexSpinBox::HexSpinBox(const QString &name, QWidget *parent)
    : SpinBox(name, parent)
{
    setShownPrefix(QStringLiteral("0x"));
}

QString HexSpinBox::textFromValue(qint64 value) const
{
    // QString::number writes a negative number in another base as its 64-bit
    // two's complement: the magnitude is written, then the sign.
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    const QString digits = QString::number(magnitude, 16).toUpper();
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

qint64 HexSpinBox::valueFromText(const QString &text) const
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x")))
        digits.remove(0, 2);
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok, 16);
    return ok ? number : 0;
}

QValidator::State HexSpinBox::validate(QString &text, int &pos) const
{
    // Checked by hand: a regular expression per spin box costs more to build
    // than the spin box itself.
    const auto isHexDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    const int maxLength = 2 + 8;
    bool fits = text.size() <= maxLength;
    for (int i = 0; fits && i < text.size(); ++i) {
        const QChar c = text.at(i);
        fits = i == 0 ? c == QLatin1Char('0') : i == 1 ? c == QLatin1Char('x') : isHexDigit(c);
    }
    if (!fits) {
        pos = text.size();
        return QValidator::Invalid;
    }
    return text.size() > 2 ? QValidator::Acceptable : QValidator::Intermediate;
}

QList<TestInputLine> HexSpinBox::testInputLines() const
{
    const QList<TestInputLine> line = SpinBox::testInputLines();
    return line + line;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind hexSpinBoxKind()
{
    ElementKind kind;
    kind.className = "HexSpinBox";
    kind.factorySlot = 18;
    kind.xmlNames = QStringList{"hexspinbox"};
    kind.events = changeActionEvents();
    kind.recorded = kind.styledColours = kind.styledTextColour = kind.editable = true;
    // A hex spin box is a spin box to its actions.
    kind.actionEventNames = QStringList{"changed"};
    kind.actionTypeName = "SpinBox";
    kind.takesDefine = true;
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createHexSpinBox(d, c, at);
    };
    return kind;
}

ElementEditorKind hexSpinBoxEditorKind()
{
    ElementEditorKind kind;
    kind.className = "HexSpinBox";
    kind.icon = "HexSpinbox";
    kind.actionEvents = QStringList{"changed"};
    kind.editRow = &editSpinBoxRow;
    kind.listRows = &listSpinBoxRows;
    kind.entry = editorEntry("HexSpinbox", 10, 14, "HexSpinBoxDefine", "HexSpinBox");
    return kind;
}

[[maybe_unused]] const bool hexSpinBoxRegistered =
    registerElementKind(hexSpinBoxKind()) && registerElementEditorKind(hexSpinBoxEditorKind());

} // namespace
