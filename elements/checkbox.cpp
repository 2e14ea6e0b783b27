#include "checkbox.h"

#include "checkboxframe.h"
#include "container.h"
#include "definevalue.h"
#include "dormantaccessibility.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "kindedits.h"
#include "widgetcapabilities.h"

#include <QColor>
#include <QStyleOptionButton>

CheckBox::CheckBox(const QString &name, const QString &text, QWidget *parent)
    : QCheckBox(parent)
    , BitElement(this, "CheckBox")
{
    // The text is set once the box is an element, so that its change
    // notice to assistive technology is that of an element.
    installDormantAccessibility();
    setObjectName(name);
    setText(text);
    setTristate(false);
}

// The connections initialize makes again, whoever the receiver.
void CheckBox::disconnectUserSignals()
{
    QObject::disconnect(this, &QCheckBox::clicked, nullptr, nullptr);
    QObject::disconnect(this, &QCheckBox::stateChanged, nullptr, nullptr);
}

void CheckBox::takeReaderColour(const QString &rgb, const std::function<QColor()> &colour)
{
    Q_UNUSED(rgb)
    paintReaderColour(this, QPalette::WindowText, colour());
}

void CheckBox::initialize()
{
    // Connections on toggled see the unchecked state at start too.
    if (isEnabled() && !isChecked())
        emit toggled(false);
    connect(this, &QCheckBox::clicked, this, &CheckBox::valueChangedByUser, Qt::UniqueConnection);
    connect(this, &QCheckBox::stateChanged, this, &CheckBox::valueChanged, Qt::UniqueConnection);
    finishInitialize(this);
}

// ---------------------------------------------------------------------------
// Change paths

void CheckBox::valueChanged(int state)
{
    bitChanged(state != Qt::Unchecked);
}

void CheckBox::valueChangedByUser(bool checked)
{
    // The line carries the value, so replaying it restores the same check state.
    recordSet(this, QString::number(int(checked != isInverted())));
    keepUserState(checked);
}

void CheckBox::sendData(bool checked)
{
    runSendData(checked);
}

bool CheckBox::runStateActions(const ElementGuard &guard, bool checked)
{
    static const QStringList stateKinds{QStringLiteral("sendUSB"), QStringLiteral("setDef")};
    ActionRules rules;
    rules.kinds = stateKinds;
    rules.eventApplies = [checked](const QString &event) { return (event == QLatin1String("checked")) == checked; };
    if (!runActions(guard, rules))
        return false;

    // The lock part runs on every call, also when no action applied.
    const bool locking = isChecked() != flagProperty("lockinverted");
    const QStringList setDefs = textListProperty(locking ? "default_setdef" : "default_setdefinv");
    return sendLockTexts(guard, QStringLiteral("0"), locking)
        && emitEach(guard, QStringLiteral("checked_setDef"), setDefs);
}

void CheckBox::sendLocks(bool on)
{
    ElementGuard guard(this, host());
    signalState().raise(&ElementSignals::changedByUser);
    if (!guard.alive())
        return;
    const QStringList locks = lockTexts(QStringLiteral("0"));
    if (locks.isEmpty())
        return;
    // Nothing to lock in the non-locking state.
    if (on && isChecked() == flagProperty("lockinverted"))
        return;
    emitEach(guard, on ? QStringLiteral("sendLock") : QStringLiteral("sendUnlock"), locks);
}

void CheckBox::emitSendLock(const QString &lock)
{
    signalState().raise(&ElementSignals::sendLock, lock);
}

void CheckBox::enable(bool on)
{
    enableUnlessLocked(this, on);
}

// ---------------------------------------------------------------------------
// Values

void CheckBox::setValue(const QString &text, ElementKeyword keyword)
{
    setBitValue(text, keyword);
}

ApplyResult CheckBox::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    if (rule == ApplyRule::Define) {
        // 0 or 1 only: any other value is refused rather than taken as unchecked.
        bool bit = false;
        if (!takesBitText(text, rule, &bit))
            return ApplyResult::refused(ApplyResult::InvalidValue);
        if (beforeChange)
            beforeChange();
        // The value is the bit; an inverted box shows it the other way round.
        const bool checked = checkStateFor(bit);
        setSignalsBlocked(this, [&] { setChecked(checked); });
        valueChangedByUser(checked);
        valueChanged(checked ? 1 : 0);
        return ApplyResult::applied();
    }
    // 0 or 1 as a decimal number, as the macro recorder writes it.
    bool checked = false;
    if (!takesBitText(text, rule, &checked))
        return ApplyResult::refused(ApplyResult::InvalidValue);
    // As a click: the state change runs the actions, then the user's slot
    // records the line and keeps the state.
    if (setCheckedAsUser(checked, beforeChange))
        valueChangedByUser(checked);
    return ApplyResult::applied();
}

void listCheckBoxRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<CheckBox *>(element);
    if (!e)
        return;
    rows->append(QStringLiteral("Label!") + e->text());
}

void CheckBox::paintEvent(QPaintEvent *event)
{
    QCheckBox::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    drawVisibleCheckBoxFrame(this, option);
}

bool editCheckBoxRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *box = qobject_cast<CheckBox *>(element);
    if (!box || row != QLatin1String("Label"))
        return false;
    box->setText(value);
    writes->append({QStringLiteral("label"), value});
    return true;
}

QString CheckBox::lockEntryLabel(const QString &key, int position) const
{
    Q_UNUSED(key)
    return position == 0 ? QStringLiteral("on") : QStringLiteral("off");
}

QList<TestInputLine> CheckBox::testInputLines() const
{
    return {{TestInputLine::Set, 0, 2}};
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind checkBoxKind()
{
    ElementKind kind;
    kind.className = "CheckBox";
    kind.factorySlot = 11;
    kind.xmlNames = QStringList{"checkbox"};
    kind.events = checkActionEvents();
    kind.sendsLocks = kind.recorded = kind.styledColours = kind.styledTextColour = kind.editable = true;
    kind.switchLocks = [](QObject *element, bool on, QAbstractButton *) {
        if (auto *box = qobject_cast<CheckBox *>(element))
            box->sendLocks(on);
    };
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createCheckBox(d, c, at);
    };
    kind.takesDefine = true;
    kind.setDefEvent = "checked_setDef";
    kind.setDefInvEvent = "unchecked_setDef";
    kind.actionEventNames = QStringList{"checked", "unchecked"};
    kind.actionTypeName = "CheckBox";
    return kind;
}

ElementEditorKind checkBoxEditorKind()
{
    ElementEditorKind kind;
    kind.className = "CheckBox";
    kind.icon = "Checkbox";
    kind.actionEvents = QStringList{"checked", "unchecked"};
    kind.editRow = &editCheckBoxRow;
    kind.listRows = &listCheckBoxRows;
    kind.entry = editorEntry("Checkbox", 8, 12, "CheckBoxDefine", "CheckBox");
    kind.entry.labelled = true;
    return kind;
}

[[maybe_unused]] const bool checkBoxRegistered =
    registerElementKind(checkBoxKind()) && registerElementEditorKind(checkBoxEditorKind());

} // namespace
