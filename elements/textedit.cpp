/*
 * TextEdit is a multi-line element bound to a whole define, with two change paths. textChanged
 * drives valueChangedByUser, which records a set line, raises changedByUser and keeps the content
 * as HTML. The script's valueChanged raises changed_sendUSB and then changed_setDef, and marks the
 * project modified. Every raise is followed by a guard check because a handler may remove the
 * element. loadValue fills the widget with signals blocked, while applyText and takeChosenFile
 * make sure the user path runs once even when the plain text comes out unchanged.
 */
#include "textedit.h"

#include "container.h"
#include "definevalue.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "kindedits.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

TextEdit::TextEdit(const QString &name, QWidget *parent)
    : QTextEdit(parent)
    , TextElement(this)
{
    // Pasted text arrives as plain text.
    setAcceptRichText(false);
    // Adds mouse access to links on top of the existing flags, so anchorAt finds anchors and a
    // release can open them.
    setTextInteractionFlags(textInteractionFlags() | Qt::LinksAccessibleByMouse);
    // Combined with the small size hint, this lets layouts grow the field beyond 20 by 20.
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    setObjectName(name);
}

QSize TextEdit::sizeHint() const
{
    return QSize(20, 20);
}

void TextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const QString anchor = anchorAt(event->pos());
    if (!anchor.isEmpty()) {
        // A release on a link opens it and skips the base handler.
        QDesktopServices::openUrl(QUrl(anchor));
        return;
    }
    // Elsewhere the release ends a selection as usual.
    QTextEdit::mouseReleaseEvent(event);
}

// The connections initialize makes again, whoever the receiver.
void TextEdit::disconnectUserSignals()
{
    // A null receiver and slot drop every textChanged connection, including those made by other
    // objects.
    QObject::disconnect(this, &QTextEdit::textChanged, nullptr, nullptr);
}

void TextEdit::initialize()
{
    // UniqueConnection keeps a repeated initialize from connecting the slot twice.
    connect(this, &QTextEdit::textChanged, this, &TextEdit::valueChangedByUser, Qt::UniqueConnection);
    updateToolTip();
    installConfirmation(this);
}

void TextEdit::updateToolTip()
{
    setToolTip(toHtml());
}

// ---------------------------------------------------------------------------
// Change paths

void TextEdit::valueChangedByUser()
{
    // Recorded before the raise, because a handler of changedByUser may destroy this element.
    recordSet(this, singleLineText());
    ElementGuard guard(this, host());
    signalState().raise(&ElementSignals::changedByUser);
    // Once the element is gone, members must not be touched.
    if (!guard.alive())
        return;
    m_storedValue = toHtml();
    updateToolTip();
}

void TextEdit::valueChanged(const QString &text)
{
    ElementGuard guard(this, host());
    // sendData checks its own guard, and this one checks again after it returns before marking the
    // project modified.
    sendData(text);
    if (!guard.alive())
        return;
    markModified();
    updateToolTip();
}

void TextEdit::sendData(const QString &text)
{
    ElementGuard guard(this, host());
    signalState().raise(&ElementSignals::changed_sendUSB, text);
    // changed_setDef goes out only if the element survived changed_sendUSB.
    if (guard.alive())
        signalState().raise(&ElementSignals::changed_setDef, text);
}

void TextEdit::enable(bool on)
{
    enableUnlessLocked(this, on);
}

// ---------------------------------------------------------------------------
// Values

QString TextEdit::singleLineText() const
{
    // For example, "a\nb" becomes "a b".
    return toPlainText().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString TextEdit::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    switch (keyword) {
    case KeywordValue:
        return toPlainText();
    case KeywordDefineValue:
        // A define is one line of a C header.
        return singleLineText();
    case KeywordTypeInfo:
        return QStringLiteral("EditBox");
    default:
        return unsupportedKeyword(keyword);
    }
}

void TextEdit::setValue(const QString &text, ElementKeyword keyword)
{
    // Only the value keyword can be set; any other is reported and leaves the text unchanged.
    if (keyword != KeywordValue) {
        reportInvalidSetValue(this, text);
        return;
    }
    setText(text);
}

void TextEdit::loadValue(const QString &text)
{
    {
        // With signals blocked, loading neither runs the user path nor records a line.
        const QSignalBlocker blocker(this);
        if (text.isEmpty())
            clear();
        else
            setHtml(text);
    }
    m_storedValue = text;
}

void TextEdit::resetToDefault()
{
    // The default comes from the element's "my_default" property and also becomes the stored
    // value.
    m_storedValue = elementProperty("my_default").toString();
    setText(m_storedValue);
}

void TextEdit::reapplyStoredValue()
{
    setText(m_storedValue);
}

QString TextEdit::projectValueText()
{
    QString value = storedValueText();
    // Only the first declaration is removed, from "font-family:" through its ';'. For example,
    // "font-family:'Sans'; font-size:9pt" leaves " font-size:9pt". Without a ';' the value comes
    // back unchanged.
    const int start = value.indexOf(QLatin1String("font-family:"));
    if (start < 0)
        return value;
    const int end = value.indexOf(QLatin1Char(';'), start);
    if (end >= 0)
        value.remove(start, end - start + 1);
    return value;
}

QString TextEdit::storedValueText()
{
    // The content as it stands, not the stored value.
    return toHtml();
}

ApplyResult TextEdit::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    // Signals stay blocked around setText, so textChanged does not fire, and each change path is
    // then run exactly once by hand.
    if (rule == ApplyRule::Define) {
        if (beforeChange)
            beforeChange();
        setSignalsBlocked(this, [&] { setText(text); });
        valueChangedByUser();
        valueChanged(text);
        return ApplyResult::applied();
    }
    // A disabled field reports applied without changing anything or calling beforeChange.
    if (!isEnabled())
        return ApplyResult::applied();
    if (beforeChange)
        beforeChange();
    // The text change runs the user's slot (the recorder line); the actions
    // run on valueChanged.
    const QString before = toPlainText();
    setText(text);
    // A real change already ran valueChangedByUser through textChanged; an unchanged plain text
    // runs it here, so the recorder line appears either way.
    if (toPlainText() == before)
        valueChangedByUser();
    valueChanged(text);
    return ApplyResult::applied();
}

bool editTextEditRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    // The cast gives null for any other widget, and editTextElementRow then returns false.
    return editTextElementRow(qobject_cast<TextEdit *>(element), row, value, writes);
}

void listTextEditRows(QWidget *element, QStringList *rows)
{
    listTextElementRows(qobject_cast<TextEdit *>(element), rows);
}

bool TextEdit::takeChosenFile(const QString &file)
{
    const QString before = toPlainText();
    // Follows the same rule as applyText: the user path runs once whether or not the text changed.
    setText(file);
    if (toPlainText() == before)
        valueChangedByUser();
    valueChanged(file);
    return true;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind textEditKind()
{
    ElementKind kind;
    kind.className = "TextEdit";
    kind.factorySlot = 22;
    kind.xmlNames = QStringList{"editbox"};
    kind.events = QStringList{"changed_sendUSB", "changed_setDef"};
    kind.recorded = kind.styledColours = true;
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createTextEdit(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind textEditEditorKind()
{
    ElementEditorKind kind;
    kind.className = "TextEdit";
    kind.icon = "TextEdit";
    kind.editRow = &editTextEditRow;
    kind.listRows = &listTextEditRows;
    kind.entry = editorEntry("TextEdit", 13, 19, "TextEditDefine", "TextEdit");
    return kind;
}

[[maybe_unused]] const bool textEditRegistered =
    registerElementKind(textEditKind()) && registerElementEditorKind(textEditEditorKind());

} // namespace
