/*
 * ToggleButton is a checkable push button whose state is one bit of a define. A click goes to
 * valueChangedByUser, which records it and keeps the user's state, and toggled goes to
 * valueChanged and so to bitChanged. runStateActions picks the checked or unchecked actions from
 * the button's current state, then sends or releases its locks, and when checked it also emits the
 * default setDef texts. initialize emits toggled before reconnecting its own slot, so only outside
 * receivers react. applyText takes a define value at once, or sets the state as the user would for
 * a script.
 */
#include "togglebutton.h"

#include "container.h"
#include "definevalue.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "kindedits.h"
#include "pushbutton.h"
#include "widgetcapabilities.h"

#include <QColor>
#include <QIcon>

ToggleButton::ToggleButton(const QString &name, const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , BitElement(this, "ToggleButton")
{
    setObjectName(name);
    setCheckable(true);
    // runScript carries the actions of both states.
}

// The connections initialize makes again, whoever the receiver.
void ToggleButton::disconnectUserSignals()
{
    // Every connection of these three signals goes, whatever its receiver.
    QObject::disconnect(this, &QPushButton::clicked, nullptr, nullptr);
    QObject::disconnect(this, &QPushButton::pressed, nullptr, nullptr);
    QObject::disconnect(this, &QPushButton::released, nullptr, nullptr);
}

void ToggleButton::takeReaderColour(const QString &rgb, const std::function<QColor()> &colour)
{
    // The same rgb fills the normal and checked rules, so the reader colour shows in both states.
    Q_UNUSED(colour)
    paintReaderColour(this, QPalette::NoRole, QColor(),
                      QStringLiteral("QPushButton{background-color: rgb(%1);}"
                                     "QPushButton:checked{background-color: rgb(%1);}")
                          .arg(rgb));
}

void ToggleButton::initialize()
{
    // For the connections made elsewhere (a tree branch switched by this
    // button); the button's own actions do not run here, also when a panel
    // reset initialises it again.
    disconnect(this, &QPushButton::toggled, this, &ToggleButton::valueChanged);
    // Because valueChanged is disconnected at this point, these emits reach only other receivers.
    // During a reset the current state goes out, outside one only an enabled unchecked button
    // announces false, and a checked button emits nothing.
    if (host() && host()->resetInProgress())
        emit toggled(isChecked());
    else if (isEnabled() && !isChecked())
        emit toggled(false);
    // UniqueConnection keeps repeated initialize calls from stacking connections.
    connect(this, &QPushButton::clicked, this, &ToggleButton::valueChangedByUser, Qt::UniqueConnection);
    connect(this, &QPushButton::toggled, this, &ToggleButton::valueChanged, Qt::UniqueConnection);
    finishInitialize(this);
}

// ---------------------------------------------------------------------------
// Change paths

void ToggleButton::valueChanged(bool checked)
{
    bitChanged(checked);
}

void ToggleButton::valueChangedByUser(bool checked)
{
    PushButton::recordClicked(this, host());
    keepUserState(checked);
}

void ToggleButton::sendData(bool checked)
{
    runSendData(checked);
}

bool ToggleButton::runStateActions(const ElementGuard &guard, bool checked)
{
    // The button's state as it is now decides, not the state reported.
    Q_UNUSED(checked)
    const bool on = isChecked();
    ActionRules rules;
    rules.kinds = QStringList{QStringLiteral("sendUSB"), QStringLiteral("setDef"), QStringLiteral("resetGUI"),
                              QStringLiteral("runScript")};
    // When checked, only the "checked" event applies; when unchecked, every other event applies,
    // for example "unchecked".
    rules.eventApplies = [on](const QString &event) { return (event == QLatin1String("checked")) == on; };
    // runScript's actions are looked up under the "checked" event.
    rules.signalEvents.insert(QStringLiteral("runScript"), QStringLiteral("checked"));
    // False means the button went away during an action, so nothing more runs.
    if (!runActions(guard, rules))
        return false;
    // Checked it locks and sends its setDef texts; unchecked it releases.
    if (!sendLockTexts(guard, QStringLiteral("0"), on))
        return false;
    // Unchecked ends here with true; checked emits each "default_setdef" text as checked_setDef.
    return !on || emitEach(guard, QStringLiteral("checked_setDef"), textListProperty("default_setdef"));
}

void ToggleButton::sendLocks(bool on)
{
    ElementGuard guard(this, host());
    signalState().raise(&ElementSignals::changedByUser);
    // Stops if the button is gone, or if it is asked to lock while unchecked; releasing always
    // goes ahead.
    if (!guard.alive() || (on && !isChecked()))
        return;
    sendLockTexts(guard, QStringLiteral("0"), on);
}

void ToggleButton::emitSendLock(const QString &lock)
{
    signalState().raise(&ElementSignals::sendLock, lock);
}

void ToggleButton::enable(bool on)
{
    enableUnlessLocked(this, on);
}

// ---------------------------------------------------------------------------
// Values

void ToggleButton::setValue(const QString &text, ElementKeyword keyword)
{
    switch (keyword) {
    case KeywordLabel:
        setText(text);
        return;
    case KeywordImage:
        setIconFile(text);
        return;
    case KeywordColor:
        setColor(text);
        return;
    default:
        // Every other keyword is handled as the button's bit value.
        setBitValue(text, keyword);
    }
}

void ToggleButton::setIconFile(const QString &file)
{
    QString path;
    // loadPanelPicture fills path, which the error report names.
    const QPixmap picture = loadPanelPicture(file, &path, host());
    QIcon icon(picture);
    // A failed load is reported, and the null icon is still set, which clears any previous icon.
    if (icon.isNull())
        reportCannotOpenFile(path, QStringLiteral("Icon of <button> element couldn't be loaded."), panelReadPlaceLine());
    else if (elementProperty("nograyout").toUInt() == 1)
        icon.addPixmap(picture, QIcon::Disabled, QIcon::Off);
    setIcon(icon);
}

void ToggleButton::setColor(const QString &text)
{
    bool ok = false;
    // Decimal text only; for example, "16711680" gives the channels "255,0,0". Text that does not
    // parse is reported and changes nothing.
    const QRgb rgb = text.toUInt(&ok, 10);
    if (!ok) {
        reportInvalidSetValue(this, text);
        return;
    }
    const QColor color(rgb);
    const QString channels = QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
    // Checked and unchecked look the same.
    setStyleSheet(QStringLiteral("QPushButton{background-color: rgb(%1);}"
                                 "QPushButton:checked{background-color: rgb(%1);}")
                      .arg(channels));
}

ApplyResult ToggleButton::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    if (rule == ApplyRule::Define) {
        bool bit = false;
        // Refused before beforeChange runs, so nothing is touched.
        if (!takesBitText(text, rule, &bit))
            return ApplyResult::refused(ApplyResult::InvalidValue);
        if (beforeChange)
            beforeChange();
        // At once, as a check box takes its define value: what runs next (the
        // next -d item, an export) sees the new state, the actions it ran and
        // the locks it sent. The value is kept as a click keeps it.
        ElementGuard guard(this, host());
        signalState().raise(&ElementSignals::changedByUser);
        // A button that went away still counts as applied.
        if (!guard.alive())
            return ApplyResult::applied();
        // Stored before the state changes, so the change path sees the new value.
        m_storedValue = bit;
        const bool checked = checkStateFor(bit);
        // A new state goes out through toggled, which runs the change path
        // and switches the tree branch the button may head; the same state
        // runs the change path alone.
        if (isChecked() != checked)
            setChecked(checked);
        else
            valueChanged(checked);
        return ApplyResult::applied();
    }
    bool bit = false;
    if (!takesBitText(text, rule, &bit))
        return ApplyResult::refused(ApplyResult::InvalidValue);
    // At once, so the next script line sees the new state and what it set off.
    setCheckedAsUser(bit, beforeChange);
    return ApplyResult::applied();
}

bool editToggleButtonRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *button = qobject_cast<ToggleButton *>(element);
    // The "Label" row sets the text and writes it as the "label" attribute.
    if (button && row == QLatin1String("Label")) {
        button->setText(value);
        writes->append({QStringLiteral("label"), value});
        return true;
    }
    if (button && row == QLatin1String("File")) {
        // A "File" row loads the icon, flattens the button and keeps the file under both property
        // spellings.
        button->setValue(value, KeywordImage);
        button->setFlat(true);
        button->setElementProperty("icon", value);
        button->setElementProperty("Icon", value);
        writes->append({QStringLiteral("icon"), value});
        return true;
    }
    if (!button || (row != QLatin1String("OnColor") && row != QLatin1String("OffColor")))
        return false;
    QString rgb = value;
    // For example, "255;0;0" becomes "255,0,0".
    rgb.replace(QLatin1Char(';'), QLatin1Char(','));
    // Each colour row replaces the whole style sheet, so setting one drops the other; OnColor
    // styles only the checked state, with an inset black border.
    button->setStyleSheet(row == QLatin1String("OnColor")
                              ? QStringLiteral("QPushButton:checked{background-color: rgb(%1);border-style: inset;"
                                               "border-width: 1px;border-color: black;}")
                                    .arg(rgb)
                              : QStringLiteral("QPushButton{background-color: rgb(%1);}").arg(rgb));
    // The property named after the row keeps the comma form.
    setElementPropertyOf(button, row.toLatin1().constData(), rgb);
    return true;
}

void listToggleButtonRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<ToggleButton *>(element);
    if (!e)
        return;
    rows->append(QStringLiteral("Label!") + e->text());
    rows->append(attributeRow(e, "OnColor", "OnColor"));
    rows->append(attributeRow(e, "OffColor", "OffColor"));
}

QList<TestInputLine> ToggleButton::testInputLines() const
{
    // The button's test input is a single click.
    return {{TestInputLine::Click, 0, 0}};
}

bool ToggleButton::clickAsUser()
{
    // A disabled button is not clicked, yet the call reports true.
    if (isEnabled())
        click();
    return true;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind toggleButtonKind()
{
    ElementKind kind;
    kind.className = "ToggleButton";
    kind.factorySlot = 12;
    kind.xmlNames = QStringList{"togglebutton"};
    kind.events = checkActionEvents() + QStringList{"checked_resetGUI", "unchecked_resetGUI", "checked_runScript"};
    kind.sendsLocks = kind.recorded = kind.styledColours = kind.styledTextColour = kind.editable = true;
    kind.markPadding = "3px 8px";
    // Elements that are not toggle buttons are ignored, and the button argument is unused.
    kind.switchLocks = [](QObject *element, bool on, QAbstractButton *) {
        if (auto *button = qobject_cast<ToggleButton *>(element))
            button->sendLocks(on);
    };
    kind.actionEventNames = QStringList{"checked", "unchecked"};
    kind.actionTypeName = "ToggleButton";
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createToggleButton(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind toggleButtonEditorKind()
{
    ElementEditorKind kind;
    kind.className = "ToggleButton";
    kind.icon = "ToggleButton";
    kind.buttonColour = true;
    kind.actionEvents = QStringList{"checked", "unchecked"};
    kind.editRow = &editToggleButtonRow;
    kind.listRows = &listToggleButtonRows;
    kind.entry = editorEntry("ToggleButton", 19, 25, "ToggleButtonDefine", "ToggleButton");
    kind.entry.labelled = true;
    return kind;
}

// The && means the editor kind is registered only when registerElementKind returned true.
[[maybe_unused]] const bool toggleButtonRegistered =
    registerElementKind(toggleButtonKind()) && registerElementEditorKind(toggleButtonEditorKind());

} // namespace
