/*
 * Shared helpers and base behaviour for value elements. Free functions read action lists out of an
 * element's "data" property, convert between field values and shifted define values, normalise
 * integer literals and word messages about bad item defaults. ElementGuard brackets element code
 * on the host and reports whether the element, and the panel it sits in, still exist. ValueElement
 * keeps an element's properties and tool tip and runs its actions and lock texts, checking a guard
 * after every emission because a receiver may delete the element or replace the panel.
 */
#include "valueelement.h"

#include "elementconditions.h"
#include "elementhost.h"
#include "errorreporter.h"
#include "eventfilters.h"
#include "numberliteral.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <cstring>

// Reads a flat list in groups: an "event_kind" text, then condition and data, and for sendUSB also
// recData and delay. For example, ["changed_setDef", cond, "X=1"] gives one action with event
// "changed" and kind "setDef".
QList<ElementAction> readElementActions(const QVariant &data, const QString &key)
{
    const QVariantList list = data.toMap().value(key).toList();
    QList<ElementAction> actions;
    for (int i = 0; i < list.size();) {
        const QStringList parts = list.at(i).toString().split(QLatin1Char('_'));
        ElementAction action;
        action.event = parts.value(0);
        action.kind = parts.value(1);
        // The kind decides the group size, so a wrong kind text shifts every later group.
        const int size = action.kind == QLatin1String("sendUSB") ? 5 : 3;
        // A trailing group shorter than its size is dropped along with anything after it.
        if (i + size > list.size())
            break;
        action.condition = list.at(i + 1).toString();
        action.data = list.at(i + 2).toString();
        if (size == 5) {
            action.recData = list.at(i + 3).toString();
            action.delay = list.at(i + 4).toString();
        }
        actions.append(action);
        i += size;
    }
    return actions;
}

// Keeps the event loop running in slices of at most 2 ms until the deadline passes; an expired
// deadline returns at once.
void waitProcessingEvents(const QDeadlineTimer &deadline)
{
    while (!deadline.hasExpired()) {
        QEventLoop slice;
        QTimer::singleShot(int(qBound<qint64>(0, deadline.remainingTime(), 2)), &slice, &QEventLoop::quit);
        slice.exec();
    }
}

// A negative lsb means no shift. Shifts of 64 or more give 0, since shifting by the full width is
// undefined in C++. For example, value 3 with lsb 4 gives 48.
quint64 defineValueOf(quint64 value, int lsb)
{
    if (lsb < 0)
        return value;
    return lsb >= 64 ? 0 : value << lsb;
}

// The inverse of defineValueOf, with the same rules for negative and oversized lsb.
quint64 fieldValueOf(quint64 defineValue, int lsb)
{
    if (lsb < 0)
        return defineValue;
    return lsb >= 64 ? 0 : defineValue >> lsb;
}

// Gives a literal as decimal text, or an empty string if it is not a literal or overflows. For
// hex, the parentheses and every 'u' are removed and the first two characters are skipped as the
// prefix. A leading minus is parsed signed, and anything else unsigned, so values above the signed
// maximum survive.
QString integerLiteralText(const QString &text)
{
    bool ok = false;
    if (isHexLiteral(text)) {
        QString digits = text;
        digits.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char('u'));
        const quint64 value = digits.mid(2).toULongLong(&ok, 16);
        return ok ? QString::number(value) : QString();
    }
    if (!isDecimalLiteral(text))
        return QString();
    if (text.startsWith(QLatin1Char('-'))) {
        const qint64 value = text.toLongLong(&ok, 10);
        return ok ? QString::number(value) : QString();
    }
    const quint64 value = text.toULongLong(&ok, 10);
    return ok ? QString::number(value) : QString();
}

// Gives -1 for a non-literal or out-of-range text. With count 3, "0x2" gives 2 and "3" gives -1.
int indexFromLiteral(const QString &text, int count)
{
    bool ok = false;
    const qint64 number = integerLiteralText(text).toLongLong(&ok, 10);
    return ok && number >= 0 && number < count ? int(number) : -1;
}

// The first texts of a list, for a message.
static QString listed(const QStringList &texts)
{
    // At most eight texts are shown, followed by "..." when there are more.
    const int shown = 8;
    QStringList first = texts.mid(0, shown);
    if (texts.size() > shown)
        first.append(QStringLiteral("..."));
    return first.join(QStringLiteral(", "));
}

QString itemDefaultProblem(const QString &written, ElementKeyword keyword, const QStringList &values,
                           const QStringList &labels)
{
    if (values.isEmpty())
        return QStringLiteral("Default \"%1\" names no item: the element has none").arg(written);
    switch (keyword) {
    case KeywordValue:
        return QStringLiteral("Default value \"%1\" names no item (expected one of the item values %2)")
            .arg(written, listed(values));
    case KeywordLabel:
        return QStringLiteral("Default label \"%1\" names no item (expected one of the item labels %2)")
            .arg(written, listed(labels));
    case KeywordIndex:
        // The highest valid index is one less than the number of values.
        return QStringLiteral("Default index \"%1\" names no item (expected an index in 0..%2)")
            .arg(written)
            .arg(values.size() - 1);
    default:
        return QStringLiteral("Default \"%1=%2\" is written in a keyword the element does not take "
                              "(expected value=, label= or index=)")
            .arg(elementKeywords.value(keyword), written);
    }
}

// Accepts INT_MIN..UINT_MAX and keeps the low 32 bits, so -1 becomes 0xFFFFFFFF. On failure, *bits
// is left untouched.
bool itemFieldBits(const QString &valueText, quint64 *bits)
{
    bool ok = false;
    const qint64 value = valueText.toLongLong(&ok, 10);
    if (!ok || value < qint64(INT_MIN) || value > qint64(UINT_MAX))
        return false;
    *bits = quint32(value);
    return true;
}

// A value that fails to parse leaves bits at 0, so the result is "0". For example, "2" with lsb 3
// gives "16".
QString defineValueText(const QString &valueText, int lsb)
{
    quint64 bits = 0;
    itemFieldBits(valueText, &bits);
    return QString::number(defineValueOf(bits, lsb));
}

// ---------------------------------------------------------------------------

ElementGuard::ElementGuard(QObject *element, const ElementHost *host)
    : m_element(element)
    , m_host(host)
{
    // Each guard opens one level of element code on the host, and its destructor closes it.
    if (m_host)
        m_host->beginElementCode();
    QWidget *panel = host ? host->panelWidget() : nullptr;
    // Records the panel only when the element is one of its descendants; alive() relies on this.
    for (QObject *object = element; object && panel; object = object->parent()) {
        if (object == panel) {
            m_panel = panel;
            m_inPanel = true;
            break;
        }
    }
}

// A copy opens its own level so the ends stay balanced.
ElementGuard::ElementGuard(const ElementGuard &other)
    : m_element(other.m_element)
    , m_host(other.m_host)
    , m_panel(other.m_panel)
    , m_inPanel(other.m_inPanel)
{
    if (m_host)
        m_host->beginElementCode();
}

ElementGuard &ElementGuard::operator=(const ElementGuard &other)
{
    if (this == &other)
        return *this;
    // Opens the new host's level before closing the old one, so a shared host's count never drops
    // to zero in between.
    if (other.m_host)
        other.m_host->beginElementCode();
    if (m_host)
        m_host->endElementCode();
    m_element = other.m_element;
    m_host = other.m_host;
    m_panel = other.m_panel;
    m_inPanel = other.m_inPanel;
    return *this;
}

ElementGuard::~ElementGuard()
{
    if (m_host)
        m_host->endElementCode();
}

bool ElementGuard::alive() const
{
    // A null element means it is gone. Elements outside the panel need nothing more.
    if (!m_element)
        return false;
    if (!m_inPanel)
        return true;
    // Replacing the panel hides the old central widget and deletes it later.
    return m_panel && m_host && m_host->panelWidget() == m_panel;
}

// ---------------------------------------------------------------------------

// The notifications every value element raises: one list shared by all.
static const QStringList &valueNotifications()
{
    static const QStringList notifications{QStringLiteral("changedByUser"), QStringLiteral("updateMathLabels")};
    return notifications;
}

ValueElement::ValueElement(QObject *object)
    : m_object(object)
    , m_signalState(object, valueNotifications())
{
}

ValueElement::~ValueElement() = default;

// lsb and inverted are cached as well as stored. An invalid lsb becomes -1, which means no shift.
void ValueElement::setElementProperty(const char *name, const QVariant &value)
{
    if (std::strcmp(name, "lsb") == 0)
        m_lsb = value.isValid() ? value.toInt() : -1;
    else if (std::strcmp(name, "inverted") == 0)
        m_inverted = value.toBool();
    // Known attribute names go to the attribute table and any other name becomes a Qt dynamic
    // property; elementProperty reads back the same way.
    const int key = m_attributes.keyOf(name, m_object);
    if (key >= 0)
        m_attributes.setValue(key, value);
    else
        m_object->setProperty(name, value);
}

QVariant ValueElement::elementProperty(const char *name)
{
    const int key = m_attributes.keyOf(name, m_object);
    return key >= 0 ? m_attributes.value(key) : m_object->property(name);
}

void ValueElement::updateMathLabels()
{
    m_signalState.raise(&ElementSignals::updateMathLabels);
}

bool ValueElement::countsAsEnabled() const
{
    const auto *widget = qobject_cast<const QWidget *>(m_object);
    return widget && widget->isEnabled();
}

void ValueElement::updateToolTip()
{
    // Only marks the tool tip stale; ensureToolTip rebuilds it once, when it is next needed.
    m_toolTipStale = true;
    installToolTipRequests();
}

void ValueElement::ensureToolTip()
{
    if (!m_toolTipStale)
        return;
    m_toolTipStale = false;
    if (auto *widget = qobject_cast<QWidget *>(m_object))
        widget->setToolTip(buildToolTip(this, host() ? host()->toolTipSections() : 0xffff));
}

QStringList ValueElement::lockTexts(const QString &key)
{
    // "locks" is a map from a key to the texts sent with that key's lock.
    return elementProperty("locks").toMap().value(key).toStringList();
}

void ValueElement::finishInitialize(QWidget *confirmTarget)
{
    if (host() && host()->feedsFormula(m_object->objectName()))
        updateMathLabels();
    updateToolTip();
    if (confirmTarget)
        installConfirmation(confirmTarget);
}

void ValueElement::installConfirmation(QWidget *widget)
{
    // The recorder is installed only when the element has a confirmation text.
    if (!elementProperty("confirmation").toString().isEmpty())
        widget->installEventFilter(new QInputEventRecorder(widget));
}

// Returns false as soon as the guard reports the element gone, so callers stop touching it.
bool ValueElement::runActions(const ElementGuard &guard, const ActionRules &rules, const QString &key)
{
    const QList<ElementAction> actions = readElementActions(elementProperty("data"), key);
    for (const ElementAction &action : actions) {
        if (!rules.kinds.contains(action.kind))
            continue;
        if (rules.eventApplies && !rules.eventApplies(action.event))
            continue;
        // A condition may report an error, and an error box runs its own event loop.
        const bool applies = evaluateCondition(action.condition, host());
        if (!guard.alive())
            return false;
        if (!applies)
            continue;
        // The signal name is a per-kind override from signalEvents, else signalEvent, else the
        // action's own event. For example, event "checked" with kind "setDef" gives
        // "checked_setDef".
        const QString event = rules.signalEvent.isEmpty() ? action.event : rules.signalEvent;
        if (action.kind != QLatin1String("sendUSB")) {
            m_signalState.emitText(rules.signalEvents.value(action.kind, event) + QLatin1Char('_') + action.kind,
                       action.data);
            if (!guard.alive())
                return false;
            continue;
        }
        // The deadline starts before the emissions, so the delay in ms includes their time. A
        // delay that is negative or not a number waits 0.
        const QDeadlineTimer deadline(qMax<qint64>(0, action.delay.toLongLong()));
        m_signalState.emitText(rules.signalEvents.value(action.kind, event) + QStringLiteral("_sendUSB"),
                   action.data);
        if (!guard.alive())
            return false;
        m_signalState.emitText(rules.signalEvents.value(QStringLiteral("recData"), event) + QStringLiteral("_recData"),
                   action.recData);
        if (!guard.alive())
            return false;
        // Lets the device exchange proceed before the next action runs.
        waitProcessingEvents(deadline);
        if (!guard.alive())
            return false;
    }
    return true;
}

bool ValueElement::runChoiceWalk(const ElementGuard &guard, const QString &newKey, const QString &oldKey,
                                 const QStringList &kinds, const QHash<QString, QString> &unselectedEvents)
{
    ActionRules selected;
    selected.kinds = kinds;
    selected.eventApplies = [](const QString &event) { return event == QLatin1String("selected"); };
    ActionRules unselected;
    unselected.kinds = kinds;
    unselected.eventApplies = [](const QString &event) { return event == QLatin1String("unselected"); };
    unselected.signalEvents = unselectedEvents;
    // Order: the new key's selected actions, the old key's unselected ones, unlock old, lock new,
    // then each "default_setdef" text. && stops at the first step that finds the element gone.
    return runActions(guard, selected, newKey) && runActions(guard, unselected, oldKey)
        && sendLockTexts(guard, oldKey, false) && sendLockTexts(guard, newKey, true)
        && emitEach(guard, QStringLiteral("selected_setDef"), textListProperty("default_setdef"));
}

bool ValueElement::emitEach(const ElementGuard &guard, const QString &signalName, const QStringList &texts)
{
    for (const QString &text : texts) {
        m_signalState.emitText(signalName, text);
        if (!guard.alive())
            return false;
    }
    return true;
}

bool ValueElement::sendLockTexts(const ElementGuard &guard, const QString &key, bool lock)
{
    return emitEach(guard, lock ? QStringLiteral("sendLock") : QStringLiteral("sendUnlock"), lockTexts(key));
}

void ValueElement::recordSet(const QWidget *focusWidget, const QString &value, const QString &consoleValue)
{
    // Only edits made while the widget has focus are recorded, which leaves out programmatic
    // changes.
    if (!host() || !host()->isRecording() || !focusWidget || !focusWidget->hasFocus())
        return;
    const auto line = [this](const QString &text) {
        return QStringLiteral("Set(%1, %2)").arg(m_object->objectName(), text);
    };
    host()->recordScriptLine(line(value), line(consoleValue.isEmpty() ? value : consoleValue));
}

void ValueElement::userChoice(const QWidget *focusWidget, int index, int *storedIndex)
{
    recordSet(focusWidget, QString::number(index));
    ElementGuard guard(m_object, host());
    m_signalState.raise(&ElementSignals::changedByUser);
    // The index is stored only if the element survived the changedByUser receivers.
    if (guard.alive())
        *storedIndex = index;
}

QString ValueElement::unsupportedKeyword(ElementKeyword keyword)
{
    reportUnsupportedValueKind(m_object, keyword);
    return QString();
}

void ValueElement::markModified()
{
    if (host())
        host()->markModified(this);
}

QString ValueElement::resolveReference(const QString &text)
{
    // The text may carry a keyword suffix naming which value of the other element to read. If no
    // element has that name, the text is returned unchanged.
    const ElementKeyword keyword = keywordSuffixIndexOf(text);
    QString name = text;
    stripKeywordSuffix(name, keyword);
    ActiveElement *other = host() ? host()->getActiveElement(name) : nullptr;
    return other ? other->value(keyword, 1) : text;
}

QString ValueElement::writtenDefault(ElementKeyword *keyword)
{
    // The stored default may start with a keyword such as value=, which is stripped and reported
    // through *keyword.
    QString text = elementProperty("my_default").toString();
    *keyword = keywordIndexOf(text);
    stripKeyword(text, *keyword);
    return text;
}

void ValueElement::enableUnlessLocked(QWidget *widget, bool on)
{
    // While a lock is in force, the widget keeps its current enabled state.
    if (!lockInForce())
        widget->setEnabled(on);
}

void ValueElement::ignoreUserInput(QWidget *widget)
{
    // The widget still shows its value but takes no mouse or keyboard input.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
}
