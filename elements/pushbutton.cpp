/*
 * Implements the panel push button. On each clicked, pressed or released signal, it runs the
 * actions stored in its "data" property for that event, emitting their texts through its
 * ElementSignals, and then raises clicked_setDef for each default_setdef entry. It also loads its
 * icon from the panel's folder, applies a reader colour as a style sheet, and supplies the rows
 * the panel editor lists and edits. The button's kind and editor kind are registered at static
 * initialisation.
 */
#include "pushbutton.h"

#include "apppaths.h"
#include "container.h"
#include "elementeditorkinds.h"
#include "elementhost.h"
#include "elementkinds.h"
#include "elementsignals.h"
#include "errorreporter.h"
#include "expression.h"
#include "kindedits.h"
#include "programstate.h"
#include "text.h"
#include "valueelement.h"
#include "widgetcapabilities.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>

PushButton::PushButton(const QString &name, const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , m_signals(new ElementSignals(this, {}))
{
    // All three signals reach one slot, which tells them apart by the sender's signal name, so a
    // mouse click runs the pressed, released and clicked actions in turn.
    connect(this, &QPushButton::clicked, this, &PushButton::sendDataWhenClicked);
    connect(this, &QPushButton::pressed, this, &PushButton::sendDataWhenClicked);
    connect(this, &QPushButton::released, this, &PushButton::sendDataWhenClicked);
    // An empty name is built by numberedName from the caption, the PUSH fallback and the
    // process-wide button counter.
    setObjectName(name.isEmpty() ? numberedName(text, QStringLiteral("PUSH"), &ProgramState::instance().pushButtonCount) : name);
}

void PushButton::recordClicked(const QWidget *button, ElementHost *host)
{
    // Nothing is recorded without a recording host or when the button lacks focus.
    if (!host || !host->isRecording() || !button->hasFocus())
        return;
    const QString line = QStringLiteral("Clicked(%1)").arg(button->objectName());
    host->recordScriptLine(line, line);
}

bool PushButton::actionConditionHolds(const QString &condition) const
{
    if (condition.isEmpty())
        return true;
    // The formula is parsed anew on each call and evaluated by the panel when there is one,
    // otherwise by the free evaluator with a null context.
    const ParsedFormula formula = parseFormula(condition);
    bool ok = true;
    const double result = m_host
        ? m_host->evaluatePostfix(formula.postfix, formula.numbers, formula.names, &ok)
        : evaluatePostfix(formula.postfix, formula.numbers, formula.names, nullptr, &ok);
    // A NaN result holds too.
    return result != 0.0;
}

void PushButton::sendDataWhenClicked()
{
    // senderSignalIndex is -1 when the slot is called directly rather than through a signal, so
    // such calls do nothing.
    const int signalIndex = senderSignalIndex();
    if (!sender() || signalIndex < 0)
        return;
    // The method name without its arguments, e.g. clicked for clicked(bool).
    const QString event = QString::fromLatin1(sender()->metaObject()->method(signalIndex).name());
    // The button's own clicked, pressed and released signals name the event.
    if (event != QLatin1String("clicked") && event != QLatin1String("pressed")
        && event != QLatin1String("released"))
        return;
    if (event == QLatin1String("clicked"))
        recordClicked(this, m_host);

    // Any signal may open another panel, which takes this button with it.
    ElementGuard guard(this, host());
    // Actions are read from the property on every event, so an edit to it takes effect on the next
    // press.
    const QList<ElementAction> actions = readElementActions(property("data"), QStringLiteral("0"));
    for (const ElementAction &action : actions) {
        if (action.event != event)
            continue;
        const bool holds = actionConditionHolds(action.condition);
        // Evaluating the condition can run panel code, so the guard is checked before the button
        // is used again.
        if (!guard.alive())
            return;
        if (!holds)
            continue;
        if (action.kind == QLatin1String("sendUSB")) {
            // The delay is in milliseconds; a non-numeric or negative delay gives a deadline that
            // has already passed, so there is no wait.
            const QDeadlineTimer deadline(qMax<qint64>(0, action.delay.toLongLong()));
            // The text to send and the expected reply go out as two signals, e.g. pressed_sendUSB
            // and then pressed_recData.
            m_signals->emitText(event + QStringLiteral("_sendUSB"), action.data);
            if (!guard.alive())
                return;
            m_signals->emitText(event + QStringLiteral("_recData"), action.recData);
            if (!guard.alive())
                return;
            // Waits out the delay before the next action.
            waitProcessingEvents(deadline);
        } else if (action.kind == QLatin1String("setDef")) {
            m_signals->emitText(event + QStringLiteral("_setDef"), action.data);
        } else if (action.kind == QLatin1String("resetGUI") || action.kind == QLatin1String("loadFile")
                   || action.kind == QLatin1String("startProgram")
                   || action.kind == QLatin1String("runScript")) {
            // These kinds have a clicked signal only, whatever the event.
            m_signals->emitText(QStringLiteral("clicked_") + action.kind, action.data);
        }
        if (!guard.alive())
            return;
    }

    // These run after the event's actions, whatever the event, always as clicked_setDef.
    const QStringList setDefs = property("default_setdef").toStringList();
    for (const QString &entry : setDefs) {
        m_signals->raise(&ElementSignals::clicked_setDef, entry);
        if (!guard.alive())
            return;
    }
}

void PushButton::takeReaderColour(const QString &rgb, const std::function<QColor()> &colour)
{
    // Only the rgb text is used, the same for the normal and the checked state.
    Q_UNUSED(colour)
    paintReaderColour(this, QPalette::NoRole, QColor(),
                      QStringLiteral("QPushButton{background-color: rgb(%1);}"
                                     "QPushButton:checked{background-color: rgb(%1);}")
                          .arg(rgb));
}

void PushButton::clickNow()
{
    // A disabled button ignores the request; emitting clicked runs only the clicked actions, not
    // those of pressed or released.
    if (isEnabled())
        emit clicked();
}

void PushButton::loadIcon(const QString &file)
{
    QString path;
    // path is filled even when loading fails, so the report names the file that was looked for.
    const QIcon icon(loadPanelPicture(file, &path, m_host));
    if (icon.isNull()) {
        reportCannotOpenFile(path, QStringLiteral("Picture of <button> element couldn't be loaded."), panelReadPlaceLine());
        return;
    }
    setIcon(icon);
}

QPixmap loadPanelPicture(const QString &file, QString *path, const ElementHost *host)
{
    const QString dir = host ? host->panelDirectory() : QString();
    // The normalized name is joined to the panel's directory, or to the current one when there is
    // no host.
    const QFileInfo info(QDir(dir).filePath(AppPaths::normalizePanelPath(file)));
    *path = info.absoluteFilePath();
    // Only a regular file is a picture: a FIFO would hold the panel up.
    return info.isFile() ? QPixmap(*path) : QPixmap();
}

void listPushButtonRows(QWidget *element, QStringList *rows)
{
    auto *e = qobject_cast<PushButton *>(element);
    if (!e)
        return;
    // One row, Label, with the caption after the '!'.
    rows->append(QStringLiteral("Label!") + e->text());
}

bool editPushButtonRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *button = qobject_cast<PushButton *>(element);
    if (!button)
        return false;
    if (row == QLatin1String("Label")) {
        button->setText(value);
        writes->append({QStringLiteral("label"), value});
        return true;
    }
    if (row == QLatin1String("File")) {
        button->loadIcon(value);
        // A button with an icon is drawn flat.
        button->setFlat(true);
        // "Icon" is what the property table shows and the panel file keeps.
        button->setProperty("icon", value);
        button->setProperty("Icon", value);
        writes->append({QStringLiteral("icon"), value});
        return true;
    }
    // Any other row is not handled here, and false says so.
    return false;
}

// ---------------------------------------------------------------------------
// The kind: its row of the kind table and the part the panel editor shows.

namespace {

ElementKind pushButtonKind()
{
    ElementKind kind;
    kind.className = "PushButton";
    kind.factorySlot = 2;
    kind.xmlNames = QStringList{"button"};
    // The signals an action can raise: clicked carries every kind, while pressed and released
    // carry only setDef, sendUSB and recData, as sendDataWhenClicked emits them.
    kind.events = QStringList{"clicked_loadFile",     "clicked_sendUSB",   "clicked_recData",  "clicked_setDef",
                              "clicked_startProgram", "clicked_runScript", "clicked_resetGUI", "pressed_setDef",
                              "pressed_sendUSB",      "pressed_recData",   "released_setDef",  "released_sendUSB",
                              "released_recData"};
    kind.styledTextColour = kind.editable = true;
    kind.markPadding = "3px 8px";
    kind.actionEventNames = QStringList{"clicked", "pressed", "released"};
    kind.actionTypeName = "Button";
    // Passes the strings and the index unchanged to the container's createPushButton.
    kind.create = [](Container *p, const QString &d, const QString &c, int at) -> QWidget * {
        return p->createPushButton(d, c, at);
    };
    kind.takesDefine = true;
    return kind;
}

ElementEditorKind pushButtonEditorKind()
{
    ElementEditorKind kind;
    kind.className = "PushButton";
    kind.icon = "Button";
    kind.buttonColour = true;
    kind.title = &titleFromText;
    kind.titleFollowsLabel = true;
    // The editor offers clicked actions only, though the button also runs pressed and released
    // actions found in its data.
    kind.actionEvents = QStringList{"clicked"};
    kind.editRow = &editPushButtonRow;
    kind.listRows = &listPushButtonRows;
    kind.entry = editorEntry("Button", 18, 24, "ButtonDefine", "Button");
    kind.entry.labelled = true;
    return kind;
}

// Runs at static initialisation; the editor kind is registered only if the element kind was.
[[maybe_unused]] const bool pushButtonRegistered =
    registerElementKind(pushButtonKind()) && registerElementEditorKind(pushButtonEditorKind());

} // namespace
