/*
 * Implements the value element of a set of radio buttons, plus the kind-table and panel-editor
 * hooks for radio buttons. Each button's id is its position when added, and its value sits in the
 * button's "userData" property. Labels are kept in two maps, with the button text as the fallback.
 * The toggle signal drives valueChanged, then runSendData and runChoiceWalk, and currentIndex then
 * records the new choice as the next walk's old index. The click signal drives valueChangedByUser,
 * which updates m_storedIndex. loadValue and resetToDefault block signals and set both indexes
 * directly. initialize must run after every button is added so the connections and confirmations
 * cover all of them.
 */
#include "buttongroup.h"

#include "container.h"
#include "definevalue.h"
#include "elementconditions.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "kindedits.h"
#include "numberliteral.h"

#include <QAbstractButton>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>
#include <climits>

ButtonGroup::ButtonGroup(const QString &name, QObject *parent)
    : QButtonGroup(parent)
    , ValueElement(this)
{
    setObjectName(name);
}

void ButtonGroup::addRadioButton(QAbstractButton *button, const QString &label, const QString &value)
{
    // The id is the button count before adding, so ids run 0, 1, 2…; the third button gets id 2
    // and, with no value given, userData "2".
    const int id = buttons().size();
    button->setProperty("userData", value.isEmpty() ? QString::number(id) : value);
    addButton(button, id);
    if (!label.isEmpty()) {
        // Only non-empty labels enter the maps; other buttons answer with their text.
        m_labelsByButton.insert(button, label);
        m_buttonsByLabel.insert(label, button);
    }
    // Each button's object name is the group name followed by its label.
    button->setObjectName(objectName() + label);
}

// The connections initialize makes again, whoever the receiver.
void ButtonGroup::disconnectUserSignals()
{
    // Passing nullptr for receiver and slot removes every connection on these two signals, not
    // only the group's own.
    QObject::disconnect(this, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), nullptr, nullptr);
    QObject::disconnect(this, QOverload<QAbstractButton *, bool>::of(&QButtonGroup::buttonToggled), nullptr,
                        nullptr);
}

QList<QWidget *> ButtonGroup::memberWidgets() const
{
    QList<QWidget *> members;
    // Walks ids 0 to count-1, so the list is in id order.
    for (int id = 0; id < buttons().size(); ++id)
        members.append(button(id));
    return members;
}

QWidget *ButtonGroup::currentMember() const
{
    return checkedButton();
}

bool ButtonGroup::countsAsEnabled() const
{
    // Its buttons are switched together: the first one answers for it.
    return button(0) && button(0)->isEnabled();
}

void ButtonGroup::initialize()
{
    // Connections on toggled see the unchecked state at start too.
    const QList<QAbstractButton *> all = buttons();
    for (QAbstractButton *button : all) {
        // These are emitted before the group's own connections exist, and valueChanged ignores
        // unchecked buttons anyway.
        if (button->isEnabled() && !button->isChecked())
            emit button->toggled(false);
    }
    // UniqueConnection keeps a repeated initialize from connecting twice.
    connect(this, &QButtonGroup::buttonClicked, this, &ButtonGroup::valueChangedByUser, Qt::UniqueConnection);
    connect(this, &QButtonGroup::buttonToggled, this, &ButtonGroup::valueChanged, Qt::UniqueConnection);
    finishInitialize(nullptr);
    for (QAbstractButton *button : all)
        installConfirmation(button);
}

// ---------------------------------------------------------------------------
// Buttons, values and labels

QString ButtonGroup::buttonValue(int index) const
{
    // An invalid index, such as checkedId() of -1 when nothing is checked, gives an empty string.
    QAbstractButton *target = isButtonIndex(index) ? button(index) : nullptr;
    return target ? parseNumberLiteral(target->property("userData").toString()) : QString();
}

QString ButtonGroup::labelOf(QAbstractButton *button) const
{
    // Uses the label map first, then the button text; a null button gives an empty string.
    return m_labelsByButton.value(button, button ? button->text() : QString());
}

QString ButtonGroup::buttonLabel(int index) const
{
    QAbstractButton *target = isButtonIndex(index) ? button(index) : nullptr;
    return target ? labelOf(target) : QString();
}

int ButtonGroup::indexOfUserData(const QString &value) const
{
    const QList<QAbstractButton *> all = buttons();
    for (QAbstractButton *candidate : all) {
        const QString userData = candidate->property("userData").toString();
        // The first match in buttons() order wins; a hex userData also matches its parsed form.
        if (userData == value || (isHexLiteral(userData) && parseNumberLiteral(userData) == value))
            return id(candidate);
    }
    return -1;
}

int ButtonGroup::indexOfLabel(const QString &label) const
{
    // A lookup only: an unknown label adds nothing to the table.
    if (QAbstractButton *labelled = m_buttonsByLabel.value(label))
        return id(labelled);
    const QList<QAbstractButton *> all = buttons();
    for (QAbstractButton *candidate : all) {
        if (candidate->text() == label)
            return id(candidate);
    }
    return -1;
}

int ButtonGroup::indexFromText(const QString &text, ElementKeyword keyword)
{
    // References are resolved before any keyword reads the text.
    const QString valueText = resolveReference(text);
    switch (keyword) {
    case KeywordValue:
        return indexOfUserData(parseNumberLiteral(valueText));
    case KeywordLabel:
        return indexOfLabel(valueText);
    case KeywordIndex:
        return indexFromLiteral(valueText, buttons().size());
    default:
        // Any other keyword yields -1, which every caller treats as no button.
        return -1;
    }
}

// ---------------------------------------------------------------------------
// Change paths

void ButtonGroup::valueChanged(QAbstractButton *button)
{
    // A switch toggles both the old and the new button; only the newly checked one drives the
    // change.
    if (!button || !button->isChecked())
        return;
    const int index = id(button);
    // If the element went away or a step failed, currentIndex keeps the old choice.
    if (!runSendData(index))
        return;
    // This becomes the old index that the next choice walk sends from.
    currentIndex = index;
    markModified();
    updateToolTip();
}

void ButtonGroup::valueChangedByUser(QAbstractButton *button)
{
    if (!button)
        return;
    // The button, not the group, has the focus.
    userChoice(button, id(button), &m_storedIndex);
}

void ButtonGroup::sendData(int index)
{
    runSendData(index);
}

bool ButtonGroup::runSendData(int index)
{
    ElementGuard guard(this, host());
    // The walk needs both a new and an old button; a first selection with no valid currentIndex
    // skips the actions.
    if (enabled && isButtonIndex(index) && isButtonIndex(currentIndex)) {
        // The group has no receive signal of its own for the old button's sends.
        if (!runChoiceWalk(guard, QString::number(index), QString::number(currentIndex),
                           {QStringLiteral("sendUSB"), QStringLiteral("setDef")},
                           {{QStringLiteral("recData"), QStringLiteral("selected")}}))
            return false;
    }
    signalState().raise(&ElementSignals::updateMathLabels);
    // False when a raised signal destroyed the element.
    return guard.alive();
}

void ButtonGroup::sendLocks(bool on, QAbstractButton *button)
{
    if (!button)
        return;
    ElementGuard guard(this, host());
    // changedByUser is raised first, and the locks are skipped if that destroyed the element.
    signalState().raise(&ElementSignals::changedByUser);
    if (!guard.alive())
        return;
    // An unchecked button has nothing to lock.
    if (on && !button->isChecked())
        return;
    // Lock texts are keyed by the button's id in decimal.
    sendLockTexts(guard, QString::number(id(button)), on);
}

void ButtonGroup::emitSendLock(const QString &lock)
{
    signalState().raise(&ElementSignals::sendLock, lock);
}

void ButtonGroup::applyLocks()
{
    if (enabled)
        sendLocks(true, checkedButton());
}

void ButtonGroup::enable(bool on)
{
    enabled = on;
    // While a lock is in force, the flag is recorded but the buttons keep their enabled state.
    if (lockInForce())
        return;
    const QList<QAbstractButton *> all = buttons();
    for (QAbstractButton *button : all)
        button->setEnabled(on);
}

void ButtonGroup::updateToolTip()
{
    // Without a host, the fixed section mask 0xffff is used.
    const QString tip = buildToolTip(this, host() ? host()->toolTipSections() : 0xffff);
    const QList<QAbstractButton *> all = buttons();
    for (QAbstractButton *button : all)
        button->setToolTip(tip);
}

// ---------------------------------------------------------------------------
// Values

QString ButtonGroup::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    switch (keyword) {
    case KeywordValue:
        return buttonValue(checkedId());
    case KeywordLabel:
        return checkedButton() ? labelOf(checkedButton()) : QString();
    case KeywordIndex:
        // Gives "-1" when no button is checked.
        return QString::number(checkedId());
    case KeywordDefineValue:
        return defineValueText(buttonValue(checkedId()), lsb());
    case KeywordTypeInfo:
        return QStringLiteral("ButtonGroup");
    default:
        return unsupportedKeyword(keyword);
    }
}

bool ButtonGroup::fieldBits(quint64 *value)
{
    return itemFieldBits(buttonValue(checkedId()), value);
}

void ButtonGroup::setValue(const QString &text, ElementKeyword keyword)
{
    const int index = indexFromText(text, keyword);
    // holdsIndex guards the button lookup; a text matching no button is reported and nothing
    // changes.
    QAbstractButton *target = holdsIndex(index) ? button(index) : nullptr;
    if (!target) {
        reportInvalidSetValue(this, text);
        return;
    }
    // Not blocked: the program's change path runs the actions.
    target->setChecked(true);
}

void ButtonGroup::loadValue(const QString &text)
{
    // A project value matches a userData first and then falls back to a decimal id. Example: "3"
    // picks the button whose value is "3", or else id 3.
    int index = indexOfUserData(text);
    if (index < 0) {
        bool ok = false;
        index = text.toInt(&ok, 10);
        if (!ok)
            index = -1;
    }
    QAbstractButton *target = holdsIndex(index) ? button(index) : nullptr;
    if (!target) {
        reportInvalidLoadValue(this, text);
        return;
    }
    {
        // Both are blocked so a load runs no actions; both indexes are then set directly, because
        // valueChanged does not run.
        const QSignalBlocker groupBlocker(this);
        const QSignalBlocker buttonBlocker(target);
        target->setChecked(true);
    }
    m_storedIndex = currentIndex = index;
}

void ButtonGroup::resetToDefault()
{
    QString text = elementProperty("my_default").toString();
    if (text.isEmpty()) {
        // An empty default selects the first button.
        m_storedIndex = 0;
    } else {
        // A keyword prefix on the default chooses value, label or index matching and is removed
        // before the lookup.
        const ElementKeyword keyword = keywordIndexOf(text);
        stripKeyword(text, keyword);
        const int index = indexFromText(text, keyword);
        if (!holdsIndex(index)) {
            // The panel reader names the default as a mistake; the group
            // keeps its button.
            reportInvalidSetValue(this, text);
            // Returns before touching either index, so the current choice stays.
            return;
        }
        m_storedIndex = index;
    }
    if (QAbstractButton *target = holdsIndex(m_storedIndex) ? button(m_storedIndex) : nullptr) {
        // The group reports a checked button whatever the button's own
        // blocking: a reset runs no actions, so both are blocked.
        const QSignalBlocker groupBlocker(this);
        const QSignalBlocker buttonBlocker(target);
        target->setChecked(true);
    }
    // Set even when no button exists for the index, which keeps both indexes equal.
    currentIndex = m_storedIndex;
}

QString ButtonGroup::defaultProblem()
{
    ElementKeyword keyword = KeywordValue;
    const QString text = writtenDefault(&keyword);
    if (text.isEmpty())
        return QString();
    if (holdsIndex(indexFromText(text, keyword)))
        return QString();
    // The message lists every button's value and label.
    QStringList values;
    QStringList labels;
    for (int i = 0; i < buttons().size(); ++i) {
        values.append(buttonValue(i));
        labels.append(buttonLabel(i));
    }
    return itemDefaultProblem(text, keyword, values, labels);
}

void ButtonGroup::reapplyStoredValue()
{
    QAbstractButton *target = isButtonIndex(m_storedIndex) ? button(m_storedIndex) : nullptr;
    if (!target)
        return;
    // Checking is unblocked so the change path runs; if the button was already checked no toggle
    // fires, but the locks are still sent below.
    ElementGuard guard(this, host());
    target->setChecked(true);
    if (guard.alive())
        sendLocks(target->isChecked(), target);
}

QString ButtonGroup::storedValueText()
{
    return buttonValue(m_storedIndex);
}

bool ButtonGroup::acceptsBitRange(int msb, int lsb)
{
    // A radio group holds a field of any width.
    Q_UNUSED(msb)
    Q_UNUSED(lsb)
    return true;
}

ApplyResult ButtonGroup::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    // A button's index: a define value in any integer notation, a script's
    // as a decimal number.
    qint64 number = 0;
    // The integer must fit an int before it is used as an index.
    if (!readIntegerByRule(text, rule, &number) || number < INT_MIN || number > INT_MAX)
        return ApplyResult::refused(ApplyResult::InvalidValue);
    const int index = int(number);
    const QList<QAbstractButton *> all = buttons();
    if (!holdsIndex(index))
        return ApplyResult::outOfRange(index, all.size() - 1, "setRBItem");
    QAbstractButton *target = button(index) ? button(index) : all.at(index);
    // The define rule ignores the enabled state and always reports applied.
    if (rule == ApplyRule::Define) {
        if (beforeChange)
            beforeChange();
        const QPointer<ButtonGroup> alive(this); // an action may close the panel
        target->setChecked(true);
        // A radio group's change slots take the button; the user's path keeps
        // the new value as the stored one, which the project file saves.
        if (alive)
            valueChangedByUser(target);
        return ApplyResult::applied();
    }
    // By the user's rule a disabled button is left alone, but the text still counts as applied.
    if (!target->isEnabled())
        return ApplyResult::applied();
    if (beforeChange)
        beforeChange();
    const bool wasChecked = target->isChecked();
    target->setChecked(true);
    // Re-checking a checked button emits no toggle, so the change path is called directly to run
    // the actions again.
    if (wasChecked)
        valueChanged(target);
    // setChecked emits no click, so the user path is called directly to store the choice.
    valueChangedByUser(target);
    return ApplyResult::applied();
}

QStringList ButtonGroup::valuesBeyondField(int width) const
{
    QStringList beyond;
    for (int i = 0; i < buttons().size(); ++i) {
        bool ok = false;
        const QString value = buttonValue(i);
        // Values that do not parse as decimal are skipped here.
        const qint64 number = value.toLongLong(&ok, 10);
        // A value that is no whole number is the reader's mistake already.
        if (ok && !fieldHolds(number, width))
            beyond.append(QStringLiteral("Button value %1 of \"%2\"").arg(value, buttonLabel(i)));
    }
    return beyond;
}

bool ButtonGroup::acceptsLockValue(const QString &value, bool labelLock) const
{
    // A label lock matches labels; any other lock matches button values.
    return (labelLock ? indexOfLabel(value) : indexOfUserData(value)) >= 0;
}

QString ButtonGroup::lockEntryLabel(const QString &key, int position) const
{
    // The key is a button id; a non-numeric key reads as 0 and gives the first button's label.
    Q_UNUSED(position)
    return buttonLabel(int(key.toUInt()));
}

QList<QObject *> ButtonGroup::colouredObjects() const
{
    QList<QObject *> objects;
    for (QAbstractButton *button : buttons())
        objects.append(button);
    return objects;
}

QList<TestInputLine> ButtonGroup::testInputLines() const
{
    return {{TestInputLine::Set, 0, double(buttons().size())}};
}

ButtonGroup *radioGroupOf(const QAbstractButton *button)
{
    // A button in a plain QButtonGroup, or in no group, gives nullptr.
    return button ? qobject_cast<ButtonGroup *>(button->group()) : nullptr;
}

// ---------------------------------------------------------------------------
// The kinds: their rows of the kind table and the parts the panel editor shows.
// A radio button is a Qt radio button as it is; its group is its value.

void listRadioButtonRows(QWidget *element, QStringList *rows)
{
    if (auto *radio = qobject_cast<QRadioButton *>(element))
        rows->append(QStringLiteral("Label!") + radio->text());
}

bool editRadioButtonRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *radio = qobject_cast<QRadioButton *>(element);
    if (!radio || row != QLatin1String("Label"))
        return false;
    radio->setText(value);
    writes->append({QStringLiteral("label"), value});
    return true;
}

namespace {

QObject *radioGroupAndButtons(QWidget *element, QList<QObject *> *members)
{
    auto *radio = qobject_cast<QRadioButton *>(element);
    QButtonGroup *group = radio ? radio->group() : nullptr;
    if (!group)
        return nullptr;
    for (QAbstractButton *member : group->buttons())
        members->append(member);
    return group;
}

// A radio button added beside a button of a radio group joins that group.
QObject *joinableRadioGroup(QWidget *element)
{
    return radioGroupOf(qobject_cast<QRadioButton *>(element));
}

QWidget *addRadioToGroup(QObject *group, Container *container, const QString &text, int pos,
                         AttributeWrites *record)
{
    auto *radioGroup = qobject_cast<ButtonGroup *>(group);
    if (!radioGroup || !container)
        return nullptr;
    QRadioButton *button = container->createRadioButton(text, pos);
    if (!button)
        return nullptr;
    const QList<QAbstractButton *> members = radioGroup->buttons();
    QString value;
    // Starts at the member count and takes the first decimal value no member uses. Example: with
    // members "0" and "2", "2" is taken, so "3" is chosen.
    for (int number = int(members.size());; ++number) {
        value = QString::number(number);
        const bool used = std::any_of(members.cbegin(), members.cend(), [&value](const QAbstractButton *member) {
            return member->property("userData").toString() == value;
        });
        if (!used)
            break;
    }
    radioGroup->addRadioButton(button, text, value);
    record->append({QStringLiteral("label"), text});
    record->append({QStringLiteral("value"), value});
    return button;
}

// A new radio button needs its group: it starts one of its own.
QObject *startRadioGroup(QWidget *element, const QString &define, const QString &text, QObject *owner,
                         AttributeWrites *record)
{
    auto *button = qobject_cast<QRadioButton *>(element);
    if (!button)
        return nullptr;
    // The new group is named after the define, owned by owner, and its first button has value "0".
    auto *group = new ButtonGroup(define, owner);
    group->addRadioButton(button, text, QStringLiteral("0"));
    record->append({QStringLiteral("label"), text});
    record->append({QStringLiteral("value"), QStringLiteral("0")});
    return group;
}

// A radio button's actions are its group's, under the button's number.
QObject *radioActionHolder(QWidget *element, QString *key)
{
    auto *radio = qobject_cast<QRadioButton *>(element);
    if (!radio || !radio->group())
        return nullptr;
    *key = QString::number(radio->group()->id(radio));
    return radio->group();
}

ElementKind buttonGroupKind()
{
    ElementKind kind;
    kind.className = "ButtonGroup";
    kind.xmlNames = QStringList{"radio"};
    kind.events = QStringList{"selected_sendUSB", "selected_recData", "selected_setDef", "unselected_sendUSB",
                              "unselected_setDef"};
    kind.sendsLocks = kind.recorded = true;
    // Locks switch only when the element is a ButtonGroup and a button is given.
    kind.switchLocks = [](QObject *element, bool on, QAbstractButton *button) {
        if (auto *radioGroup = qobject_cast<ButtonGroup *>(element); radioGroup && button)
            radioGroup->sendLocks(on, button);
    };
    kind.actionEventNames = QStringList{"selected", "unselected"};
    kind.actionTypeName = "Radio";
    return kind;
}

ElementEditorKind buttonGroupEditorKind()
{
    ElementEditorKind kind;
    kind.className = "ButtonGroup";
    kind.icon = "Radio";
    return kind;
}

ElementKind radioButtonKind()
{
    ElementKind kind;
    kind.className = "QRadioButton";
    kind.factorySlot = 10;
    kind.xmlNames = QStringList{"radiobutton"};
    kind.styledColours = kind.styledTextColour = kind.editable = true;
    kind.create = [](Container *p, const QString &, const QString &c, int at) -> QWidget * {
        return p->createRadioButton(c, at);
    };
    return kind;
}

ElementEditorKind radioButtonEditorKind()
{
    ElementEditorKind kind;
    kind.className = "QRadioButton";
    kind.icon = "Radio";
    kind.actionEvents = QStringList{"selected", "unselected"};
    kind.listRows = &listRadioButtonRows;
    kind.editRow = &editRadioButtonRow;
    kind.actionHolder = &radioActionHolder;
    kind.groupOf = &radioGroupAndButtons;
    kind.joinableGroup = &joinableRadioGroup;
    kind.addToGroup = &addRadioToGroup;
    kind.startGroup = &startRadioGroup;
    kind.entry = editorEntry("Radio", 6, 10, "RadioButtonDefine", "RadioButton");
    kind.entry.joinsRadioGroup = true;
    return kind;
}

// Registration runs during static initialization of this file's globals.
[[maybe_unused]] const bool buttonGroupRegistered =
    registerElementKind(buttonGroupKind()) && registerElementEditorKind(buttonGroupEditorKind());

[[maybe_unused]] const bool radioButtonRegistered =
    registerElementKind(radioButtonKind()) && registerElementEditorKind(radioButtonEditorKind());

} // namespace
