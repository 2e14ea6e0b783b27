// PanelSetDef: setDef, the action by which one part of a panel sets others.
// Its text is a list of assignments "target=value" separated by ";"; each
// target is a target variable, an element define, an element define with a
// keyword, or a display widget with a keyword. setDef notes every value that
// a new minimum or maximum moved; the notes of one chain of actions are
// printed together 100 ms after the first, with links to the elements
// involved.
#include "panelsetdef.h"
#include "quillpanel.h"

#include "consolelinks.h"
#include "container.h"
#include "dataclass.h"
#include "elementcapabilities.h"
#include "elementkinds.h"
#include "errorreporter.h"
#include "numberliteral.h"
#include "panelchecks.h"
#include "panelcolours.h"
#include "panelshell.h"
#include "valuechangewatch.h"
#include "valueelement.h"
#include "valuesource.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// The keywords each table of a target "name.key" (beside the elements')
// takes; any other keyword does nothing there. setDef and its check read them.
using KeywordSet = QVector<ElementKeyword>;
static const KeywordSet imageKeywords{KeywordSave, KeywordImage, KeywordUpdate, KeywordVisible, KeywordX, KeywordY};
static const KeywordSet ledKeywords{KeywordVisible, KeywordX, KeywordY};
static const KeywordSet dialKeywords{KeywordVisible}; // dials and thermometers
static const KeywordSet containerKeywords{KeywordColor, KeywordVisible, KeywordEnabled, KeywordX, KeywordY};
static const KeywordSet pushButtonKeywords{KeywordImage, KeywordColor, KeywordVisible, KeywordEnabled};
// A plot's keys are texts of their own, compared as they are.
static const QStringList plotKeys{QStringLiteral("visible"), QStringLiteral("reset"), QStringLiteral("minY"),
                                  QStringLiteral("maxY"),    QStringLiteral("minX"),  QStringLiteral("maxX"),
                                  QStringLiteral("curveMask")};

// Whether the rest of the assignment list is carried out.
enum class ItemOutcome { Next, Stop };

// A whole number for an unsigned 32-bit variable: a negative number in the
// signed 32-bit range is written as its two's complement, as a C program
// would store it; anything else outside 32 bits does not convert.
static bool unsignedFromDouble(double value, uint *result)
{
    if (!std::isfinite(value))
        return false;
    const double whole = std::trunc(value);
    if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<quint32>::max()))
        return false;
    *result = uint(qint64(whole));
    return true;
}

// The name of a target before its last "."; empty when there is no "." after
// the first character.
static QString namePart(const QString &target)
{
    const int dot = target.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? target.left(dot) : QString();
}

// ---------------------------------------------------------------------------
// Widget keywords shared by several tables

// "visible", "enabled", "x" and "y" on a widget; any other keyword does nothing.
static void applyWidgetKeyword(QWidget *widget, ElementKeyword keyword, const QString &value)
{
    switch (keyword) {
    case KeywordVisible:
        widget->setVisible(value.toInt() != 0);
        break;
    case KeywordEnabled:
        widget->setEnabled(value.toInt() != 0);
        break;
    case KeywordX:
        widget->move(truncatedTo<int>(value.toDouble()), widget->y());
        break;
    case KeywordY:
        widget->move(widget->x(), truncatedTo<int>(value.toDouble()));
        break;
    default:
        break;
    }
}

// The same, for those of the keywords that the widget's table handles.
static void applyWidgetKeyword(QWidget *widget, ElementKeyword keyword, const QString &value, const KeywordSet &handled)
{
    if (widget && handled.contains(keyword))
        applyWidgetKeyword(widget, keyword, value);
}

// ---------------------------------------------------------------------------
// Range change

// A new minimum or maximum for an element with a range (spin boxes, slider,
// knob). A value the new range moves is noted for the report 100 ms later.
static void changeRange(Panel &panel, QObject *source, ActiveElement *element, bool minimum,
                        const QString &value)
{
    panel.setDefs().startCheckTimer();
    const double full = value.toDouble();
    const qint64 whole = truncatedTo<qint64>(full);

    // Integer kinds take the bound made whole, the others as it is.
    RangeLimit range;
    RangedElement *ranged = capabilityOf<RangedElement>(element);
    if (!ranged || !ranged->prepareRangeLimit(minimum, full, whole, &range))
        return;

    if (minimum ? whole > range.value : range.value > whole) {
        RangeChangeNote note;
        note.sender = source;
        note.element = objectOf(element);
        note.minimumChanged = minimum;
        note.oldValue = range.value;
        note.oldMinimum = range.minimum;
        note.oldMaximum = range.maximum;
        note.newValue = whole;
        note.newMinimum = minimum ? range.bound : range.minimum;
        note.newMaximum = minimum ? range.maximum : range.bound;
        panel.setDefs().addRangeChangeNote(note);
    }
    // The element moves a value outside the new range itself.
    range.apply();
}

// ---------------------------------------------------------------------------
// The tables of a target "name.key"

// The objects setDef's colour keywords paint: the element's own object, or
// what its kind names (the buttons of a radio group).
// Whether "color" is a keyword of the element's own (a toggle button's colour).
static bool ownsColorKeyword(const ActiveElement *element)
{
    const ColouredElement *coloured = capabilityOf<ColouredElement>(element);
    return coloured && coloured->ownsColorKeyword();
}

static QList<QObject *> colouredObjectsOf(const ActiveElement *element)
{
    const ColouredElement *coloured = capabilityOf<ColouredElement>(element);
    return coloured ? coloured->colouredObjects() : QList<QObject *>{objectOf(element)};
}

// An element under name: colours, visibility, place, range, or the element's
// own keyword.
static void setElementKeyword(Panel &panel, QObject *source, ActiveElement *element, ElementKeyword keyword,
                              const QString &value)
{
    QObject *object = objectOf(element);
    auto *widget = qobject_cast<QWidget *>(object);
    switch (keyword) {
    case KeywordColor:
        if (ownsColorKeyword(element)) {
            element->setValue(value, KeywordColor);
            break;
        }
        for (QObject *painted : colouredObjectsOf(element)) {
            if (auto *paintedWidget = qobject_cast<QWidget *>(painted))
                PanelColours::setBGColor(paintedWidget, value.toInt());
        }
        break;
    case KeywordTextColor:
        for (QObject *painted : colouredObjectsOf(element)) {
            if (auto *paintedWidget = qobject_cast<QWidget *>(painted))
                PanelColours::setTextColor(paintedWidget, value.toInt());
        }
        break;
    case KeywordVisible:
    case KeywordEnabled:
    case KeywordX:
    case KeywordY:
        if (widget)
            applyWidgetKeyword(widget, keyword, value);
        break;
    case KeywordMin:
    case KeywordMax:
        changeRange(panel, source, element, keyword == KeywordMin, value);
        break;
    default:
        element->setValue(value, keyword);
        break;
    }
}

// A container's "visible": a tab page leaves its tab widget and comes back at
// its old place with its old title; any other container hides and shows.
static void setContainerVisible(Panel &panel, const QString &name, QWidget *widget, const QString &value)
{
    // A page's parent is the page stack inside the container of the pages.
    QWidget *parent = widget->parentWidget();
    QWidget *holder = parent ? parent->parentWidget() : nullptr;
    Container *tabs = interfaceCast<Container>(holder);
    if (!tabs || !tabs->showsPages()) {
        widget->setVisible(value.toInt() != 0);
        return;
    }
    if (value.toInt() == 0) {
        const int index = tabs->pageIndexOf(widget);
        // A page hidden already keeps the place it was hidden from.
        if (index < 0)
            return;
        panel.setDefs().hideTab(name, HiddenTab{holder, widget, index, tabs->pageTitle(index)});
        tabs->removePage(index);
        return;
    }
    const HiddenTab hidden = panel.setDefs().takeHiddenTab(name);
    Container *holding = interfaceCast<Container>(hidden.holder.data());
    if (holding && hidden.page)
        holding->insertPage(hidden.index, hidden.page, hidden.label);
}

static void setContainerKeyword(Panel &panel, const QString &name, Container *container, ElementKeyword keyword,
                                const QString &value)
{
    auto *widget = dynamic_cast<QWidget *>(container);
    if (widget) {
        if (keyword == KeywordColor) {
            widget->setAutoFillBackground(true);
            QPalette palette = widget->palette();
            palette.setBrush(QPalette::Window, QBrush(QColor(QRgb(value.toInt()))));
            widget->setPalette(palette);
        } else if (keyword == KeywordVisible) {
            setContainerVisible(panel, name, widget, value);
        } else {
            applyWidgetKeyword(widget, keyword, value, containerKeywords);
        }
    }
    if (keyword == KeywordIndex) {
        // A tab container is known by its label, and by its define as a container.
        Container *tabs = panel.registries().tabWidgetsByName.value(name, nullptr);
        if (!tabs)
            tabs = container;
        if (tabs)
            tabs->setCurrentPageIndex(value.toInt());
    }
}

static void setImageKeyword(QWidget *widget, ElementKeyword keyword, const QString &value)
{
    ValueDrawingDisplay *image = interfaceCast<ValueDrawingDisplay>(widget);
    if (!image)
        return;
    if (keyword == KeywordSave) {
        image->saveValuesDrawing(value);
    } else if (keyword == KeywordImage) {
        image->showPicture(value);
    } else if (keyword == KeywordUpdate) {
        image->redrawValues();
    } else {
        applyWidgetKeyword(widget, keyword, value, imageKeywords);
    }
}

static void setPushButtonKeyword(QWidget *button, ElementKeyword keyword, const QString &value)
{
    if (keyword == KeywordImage) {
        if (IconWidget *icon = interfaceCast<IconWidget>(button))
            icon->loadIcon(value);
    } else if (keyword == KeywordColor) {
        const qulonglong c = value.toULong();
        const QString rgb = QStringLiteral("%1,%2,%3").arg((c >> 16) & 255).arg((c >> 8) & 255).arg(c & 255);
        button->setStyleSheet(QStringLiteral("QPushButton{background-color: rgb(%1);}"
                                             "QPushButton:checked{background-color: rgb(%1);}")
                                  .arg(rgb));
    } else {
        applyWidgetKeyword(button, keyword, value, pushButtonKeywords);
    }
}

// The plot keys: the text after the last "." compared as it is.
static void setPlotKey(Panel &panel, QWidget *widget, const QString &key, QString value)
{
    NamedPlotDisplay *plot = interfaceCast<NamedPlotDisplay>(widget);
    if (!plot)
        return;
    if (ActiveElement *element = panel.getActiveElement(value))
        value = element->value(KeywordValue, 1);
    else
        value = parseNumberLiteral(value);
    plot->applyPlotKey(key, value);
}

// ---------------------------------------------------------------------------
// One assignment

// A container by its define, else a tab container by its label: name
// references to a tab container go by the label, and one without a define
// is known by nothing else.
static Container *namedContainer(const PanelRegistries &registries, const QString &name)
{
    if (Container *container = registries.containersByName.value(name, nullptr))
        return container;
    return registries.tabWidgetsByName.value(name, nullptr);
}

// The target's element: under the whole target, else under its name part.
static ActiveElement *targetElement(const Panel &panel, const QString &target)
{
    if (ActiveElement *element = panel.getActiveElement(target))
        return element;
    const QString name = namePart(target);
    return name.isEmpty() ? nullptr : panel.getActiveElement(name);
}

// The number a target variable takes from a value text; false when the
// value does not convert.
static bool variableNumber(const DataClass *variable, const QString &value, float *real, uint *number)
{
    bool ok = false;
    if (variable->isFloat) {
        *real = value.toFloat(&ok);
        return ok;
    }
    *number = value.toUInt(&ok, 10);
    if (!ok && value.startsWith(QLatin1String("0x"))) {
        *number = uint(value.toInt(&ok, 16));
    } else if (!ok) {
        const double whole = value.toDouble(&ok);
        ok = ok && unsignedFromDouble(whole, number);
    }
    return ok;
}

// Sets a target variable; false when the value does not convert.
static bool setVariable(DataClass *variable, const QString &value)
{
    float real = 0;
    uint number = 0;
    if (!variableNumber(variable, value, &real, &number))
        return false;
    if (variable->isFloat)
        variable->setFloatValue(real);
    else
        variable->setValue(number);
    return true;
}

// Whether setDef gives the element the value as written (its kind's row).
static bool takesValueAsWritten(ActiveElement *element)
{
    const ElementKind *kind = element ? elementKindOf(objectOf(element)) : nullptr;
    return kind && kind->setDefValueAsWritten;
}

// Carries out one item; a refused item is reported and counted in refused.
static ItemOutcome setDefItem(Panel &panel, QObject *source, const QString &item, int &refused)
{
    const auto refuse = [&panel, source, &item, &refused] {
        reportInvalidSetdefValue(item, panel.sourcePlace(source ? source->objectName() : QString()));
        ++refused;
    };
    const QStringList parts = item.split(QLatin1Char('='));
    if (parts.size() != 2) {
        refuse();
        return ItemOutcome::Stop;
    }
    const QString target = parts.at(0);
    QString value = parts.at(1);
    ActiveElement *element = targetElement(panel, target);

    // The value: another element's value, a variable's value, or a number literal.
    if (!takesValueAsWritten(element) && value != QLatin1String("$PERIPHERALS$")) {
        const QString valueName = namePart(value);
        if (ActiveElement *other = panel.getActiveElement(value)) {
            value = other->value(KeywordValue, 1);
        } else if (ActiveElement *other = valueName.isEmpty() ? nullptr : panel.getActiveElement(valueName)) {
            // A keyword of another element is copied into the target's value and
            // ends the list. A target that is no element cannot take it.
            if (!element) {
                refuse();
                return ItemOutcome::Stop;
            }
            element->setValue(other->value(keywordSuffixIndexOf(value), 1), KeywordValue);
            return ItemOutcome::Stop;
        } else if (DataClass *variable = panel.registries().variablesByName.value(value, nullptr)) {
            value = variable->isFloat ? QString::number(double(variable->floatValue()), 'g', 6)
                                      : QString::number(variable->value(), 10);
        } else {
            // A literal beyond 64 bits stays as written, for the target to
            // refuse, rather than becoming 0.
            const QString decimal = parseNumberLiteral(value);
            if (decimal != QLatin1String("0") || isZeroLiteral(value))
                value = decimal;
        }
    }

    if (DataClass *variable = panel.registries().variablesByName.value(target, nullptr)) {
        if (setVariable(variable, value))
            return ItemOutcome::Next;
        refuse();
        return ItemOutcome::Stop;
    }
    if (ActiveElement *whole = panel.getActiveElement(target)) {
        // The value also becomes the stored value, unless setting it took
        // the element away or the element refused it (said once).
        ElementGuard guard(objectOf(whole), &panel);
        const int refusedBefore = refusedValueCount();
        whole->setValue(value, KeywordValue);
        if (guard.alive() && refusedValueCount() == refusedBefore)
            whole->loadValue(value);
        return ItemOutcome::Next;
    }
    const QString name = namePart(target);
    if (name.isEmpty()) {
        refuse();
        return ItemOutcome::Next;
    }
    const QString key = target.mid(name.size() + 1);
    const ElementKeyword keyword = keywordSuffixIndexOf(target);

    if (ActiveElement *named = panel.getActiveElement(name)) {
        setElementKeyword(panel, source, named, keyword, value);
    } else if (QWidget *image = panel.registries().imagesByName.value(name, nullptr)) {
        setImageKeyword(image, keyword, value);
    } else if (QWidget *led = panel.registries().ledsByName.value(name, nullptr)) {
        applyWidgetKeyword(led, keyword, value, ledKeywords);
    } else if (QWidget *dial = panel.registries().dialsByName.value(name, nullptr)) {
        applyWidgetKeyword(dial, keyword, value, dialKeywords);
    } else if (QWidget *thermo = panel.registries().thermosByName.value(name, nullptr)) {
        applyWidgetKeyword(thermo, keyword, value, dialKeywords);
    } else if (Container *container = namedContainer(panel.registries(), name)) {
        setContainerKeyword(panel, name, container, keyword, value);
    } else if (QWidget *button = panel.registries().pushButtonsByName.value(name, nullptr)) {
        setPushButtonKeyword(button, keyword, value);
    } else if (QWidget *plot = panel.registries().plotsByName.value(name, nullptr)) {
        setPlotKey(panel, plot, key, value);
    } else {
        refuse();
    }
    return ItemOutcome::Next;
}

int PanelSetDef::applySetDef(const QString &items)
{
    if (logSetDefs())
        ::logMessage(QStringLiteral("setDef(%1)<br>").arg(items));
    // Only an element's signal names a sender for the range-change notes. An
    // item may open another panel, and the sender goes with the old one.
    QObject *sourceElement = m_panel.senderElement();
    const QPointer<QObject> source = qobject_cast<ActiveElement *>(sourceElement) ? sourceElement : nullptr;
    const QStringList list = items.split(QLatin1Char(';'));
    // For a watch: the element or button whose action this is.
    const QString sourceName = m_panel.changeWatch() && sourceElement ? sourceElement->objectName() : QString();
    int refused = 0;
    // A value the list offers that its target refuses is named with the
    // element whose setDef it is; a script's SETDEF is named by its line.
    std::optional<ValueSourceScope> door;
    if (sourceElement && !sourceElement->objectName().isEmpty()) {
        const QString name = sourceElement->objectName();
        door.emplace([this, name] { return m_panel.valueSourceOf(Panel::tr("the setDef of %1").arg(name), name); });
    }
    for (const QString &item : list) {
        QObject *target = m_panel.changeWatch()
            ? objectOf(targetElement(m_panel, item.section(QLatin1Char('='), 0, 0)))
            : nullptr;
        const NotedChange noted(m_panel.changeWatch(), target, "setDef of %1", sourceName);
        if (setDefItem(m_panel, source.data(), item, refused) == ItemOutcome::Stop)
            break;
    }
    return refused;
}

// ---------------------------------------------------------------------------
// What setDef keeps between its calls

// How long notes are collected before they are reported.
static constexpr int checkMilliseconds = 100;

void PanelSetDef::startCheckTimer()
{
    if (m_checkTimerId != 0)
        return;
    if (PanelShell *shell = m_panel.shell())
        shell->cancelHighlight();
    m_rangeChangeNotes.clear();
    m_checkTimerId = m_panel.startTimer(checkMilliseconds);
}

bool PanelSetDef::checkTimerFired(int timerId)
{
    if (timerId != m_checkTimerId)
        return false;
    m_checkTimerId = 0;
    reportRangeChanges();
    return true;
}

void PanelSetDef::clear()
{
    m_hiddenTabs.clear();
    if (m_checkTimerId != 0) {
        m_panel.killTimer(m_checkTimerId);
        m_checkTimerId = 0;
    }
    m_rangeChangeNotes.clear();
}

// Numbers as QString::arg writes them: whole numbers without a point.
static QString number(double value)
{
    return QStringLiteral("%1").arg(value);
}

void PanelSetDef::reportRangeChanges()
{
    for (const RangeChangeNote &note : qAsConst(m_rangeChangeNotes)) {
        if (!note.element)
            continue;
        const QString name = note.element->objectName();
        QString line = QStringLiteral("<font color=\"darkorange\"><a href = \"%1\">%2</a> was set from %3 to %4 "
                                      "because its range was changed from %5..%6 to %7..%8")
                           .arg(linkTarget(name), name, number(note.oldValue), number(note.newValue),
                                number(note.oldMinimum), number(note.oldMaximum), number(note.newMinimum),
                                number(note.newMaximum));
        if (note.sender) {
            const QString senderName = note.sender->objectName();
            line += QStringLiteral(" by <a href = \"%1\">%2</a>").arg(linkTarget(senderName), senderName);
        }
        ::logMessage(line + QStringLiteral("</font><br>"));
    }
}

// ---------------------------------------------------------------------------
// The check of one item, without carrying it out

// Whether a value element takes the literal as its value in setDef's way: a
// kind locked to values of its own asks whether it could be locked to this
// one; a text, and a kind whose value is no number of its own (a formula
// label, a table), takes anything here.
static bool elementTakesLiteral(const ActiveElement *element, const QString &literal)
{
    if (capabilityOf<TextValueElement>(element))
        return true;
    if (const LockableElement *lockable = capabilityOf<LockableElement>(element))
        return lockable->acceptsLockValue(literal, false);
    return true;
}

static bool isNumberText(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

PanelChecks::Finding PanelChecks::setDefItem(const Panel &panel, const QString &item)
{
    Finding finding;
    const auto found = [&finding](Finding::Severity severity, const QString &text, const QString &link) {
        finding.severity = severity;
        finding.text = text;
        finding.link = link;
        return finding;
    };
    const QStringList parts = item.split(QLatin1Char('='));
    if (parts.size() != 2)
        return found(Finding::Mistake, QStringLiteral("has an item that is no assignment (target=value):"), item);
    const QString target = parts.at(0);
    const QString value = parts.at(1);
    ActiveElement *element = targetElement(panel, target);

    // A literal value is checked against the target; another element's or a
    // variable's value is known only when the item runs.
    bool literal = false;
    QString number = value;
    if (!takesValueAsWritten(element) && value != QLatin1String("$PERIPHERALS$")) {
        const QString valueName = namePart(value);
        if (panel.getActiveElement(value) || panel.registries().variablesByName.value(value, nullptr)) {
            // Known when the item runs.
        } else if (!valueName.isEmpty() && panel.getActiveElement(valueName)) {
            if (!element)
                return found(Finding::Mistake, QStringLiteral("copies a keyword into no element:"), target);
            return finding;
        } else {
            literal = true;
            number = parseNumberLiteral(value);
        }
    }
    const auto refused = [&](const ActiveElement *holder, const QString &name) {
        const RangedElement *ranged = capabilityOf<RangedElement>(holder);
        QString expected = ranged ? ranged->rangeToolTip() : QString();
        expected.remove(QStringLiteral("Range: "));
        return found(Finding::Mistake,
                     expected.isEmpty()
                         ? QStringLiteral("sets \"%1\", a value %2 cannot hold:").arg(value.toHtmlEscaped(), name.toHtmlEscaped())
                         : QStringLiteral("sets \"%1\", a value %2 cannot hold (expected %3):")
                               .arg(value.toHtmlEscaped(), name.toHtmlEscaped(), expected.toHtmlEscaped()),
                     target);
    };

    if (const DataClass *variable = panel.registries().variablesByName.value(target, nullptr)) {
        float real = 0;
        uint whole = 0;
        if (literal && !variableNumber(variable, number, &real, &whole))
            return refused(nullptr, target);
        return finding;
    }
    if (const ActiveElement *whole = panel.getActiveElement(target)) {
        if (literal && !elementTakesLiteral(whole, number))
            return refused(whole, target);
        return finding;
    }
    const QString name = namePart(target);
    if (name.isEmpty())
        return found(Finding::Mistake, QStringLiteral("names no element:"), target);
    const QString key = target.mid(name.size() + 1);
    const ElementKeyword keyword = keywordSuffixIndexOf(target);
    const auto doesNothing = [&] {
        return found(Finding::Warning, QStringLiteral("sets \"%1\", which %2 does not have, so it does nothing:")
                                           .arg(key.toHtmlEscaped(), name.toHtmlEscaped()),
                     target);
    };

    if (const ActiveElement *named = panel.getActiveElement(name)) {
        if (keyword == KeywordValue && key != elementKeywords.at(KeywordValue))
            return found(Finding::Mistake, QStringLiteral("names no element:"), target);
        if (keyword == KeywordValue && literal && !elementTakesLiteral(named, number))
            return refused(named, name);
        if ((keyword == KeywordMin || keyword == KeywordMax) && literal && !isNumberText(number))
            return refused(nullptr, target);
        return finding;
    }
    const PanelRegistries &registries = panel.registries();
    if (registries.imagesByName.value(name, nullptr)) {
        if (!imageKeywords.contains(keyword))
            return doesNothing();
    } else if (registries.ledsByName.value(name, nullptr)) {
        if (!ledKeywords.contains(keyword))
            return doesNothing();
    } else if (registries.dialsByName.value(name, nullptr) || registries.thermosByName.value(name, nullptr)) {
        if (!dialKeywords.contains(keyword))
            return doesNothing();
    } else if (Container *container = namedContainer(registries, name)) {
        const bool tabs = registries.tabWidgetsByName.value(name, nullptr) || container->showsPages();
        if (!containerKeywords.contains(keyword) && !(tabs && keyword == KeywordIndex))
            return doesNothing();
    } else if (registries.pushButtonsByName.value(name, nullptr)) {
        if (!pushButtonKeywords.contains(keyword))
            return doesNothing();
    } else if (registries.plotsByName.value(name, nullptr)) {
        if (!plotKeys.contains(key))
            return doesNothing();
    } else {
        return found(Finding::Mistake, QStringLiteral("names no element:"), target);
    }
    return finding;
}
