/*
 * Routes every message box and file dialog through one replaceable Prompt object. GuiPrompt shows
 * Qt's dialogs, while NonInteractivePrompt writes each prompt to stderr, keeps a transcript and
 * answers from a queue of scripted answers. instance() builds the service on first use, choosing
 * the form from the environment; install() replaces it and destroys the previous object, so a
 * reference taken earlier from instance() no longer holds. Each GUI call that waits for the user
 * holds a UserWait, which feeds process-wide atomic counters.
 */
#include "prompt.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>

#include <atomic>
#include <cstdio>

// A function-local static, so the pointer exists on first call whatever order other files' statics
// are built in.
static std::unique_ptr<Prompt> &currentPrompt()
{
    static std::unique_ptr<Prompt> prompt;
    return prompt;
}

// Empty until setLogSink is called; note() tests it before calling.
static std::function<void(const QString &)> &logSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// Base form on top of openFileName: one file, or an empty list on cancel; acceptLabel is ignored
// here.
QStringList Prompt::openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                  const QString &filter, const QString &)
{
    const QString file = openFileName(parent, caption, dir, filter);
    return file.isEmpty() ? QStringList() : QStringList{file};
}

QString Prompt::openFileInstead(QWidget *parent, const QString &caption, const QString &reason, const QString &dir,
                                const QString &filter)
{
    // A reason said already (a read that failed reported its mistakes) gets
    // no box of its own: the dialog's caption is enough.
    if (!reason.isEmpty()) {
        PromptMessage box;
        box.parent = parent;
        box.icon = QMessageBox::Warning;
        box.title = caption;
        // The caption again in the text: without a window manager a box shows no title.
        box.text = caption + QLatin1Char('\n') + reason;
        box.textFormat = Qt::PlainText;
        message(box);
    }
    // The file dialog follows whether or not a box was shown, so the reason is read first.
    return openFileName(parent, caption, dir, filter);
}

// Atomic so waits on any thread add up without a lock: waits of 1200 ms and 300 ms leave a total
// of 1500 and a count of 2.
static std::atomic<qint64> &userWaitTotal()
{
    static std::atomic<qint64> total{0};
    return total;
}

static std::atomic<int> &userWaits()
{
    static std::atomic<int> count{0};
    return count;
}

qint64 Prompt::userWaitMs()
{
    return userWaitTotal().load();
}

int Prompt::userWaitCount()
{
    return userWaits().load();
}

// The count rises as soon as a wait starts, but its time is added only when it ends, so userWaitMs
// never includes a wait still running.
Prompt::UserWait::UserWait()
{
    ++userWaits();
    m_clock.start();
}

Prompt::UserWait::~UserWait()
{
    userWaitTotal() += m_clock.elapsed();
}

// The first call fixes the form for the rest of the run unless install() replaces it.
Prompt &Prompt::instance()
{
    if (!currentPrompt()) {
        if (nonInteractiveRequested())
            currentPrompt() = std::make_unique<NonInteractivePrompt>();
        else
            currentPrompt() = std::make_unique<GuiPrompt>();
    }
    return *currentPrompt();
}

void Prompt::install(std::unique_ptr<Prompt> prompt)
{
    currentPrompt() = std::move(prompt);
}

bool Prompt::nonInteractiveRequested()
{
    // qEnvironmentVariableIntValue gives 0 for an unset or non-numeric value, so "1" or "2"
    // request the mode but "yes" does not.
    return qEnvironmentVariableIntValue("QUILLMATE_NONINTERACTIVE") != 0;
}

bool Prompt::displayAvailable()
{
    // Fails both for a console-only application and for no application at all: qobject_cast of a
    // null instance is null.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")
        && platform != QLatin1String("minimalegl");
}

void Prompt::setLogSink(std::function<void(const QString &)> sink)
{
    logSink() = std::move(sink);
}

// ---------------------------------------------------------------------------
// GuiPrompt

GuiPrompt::~GuiPrompt()
{
    // The error box is made without a parent, so this object owns it.
    delete m_errorBox;
}

PromptAnswer GuiPrompt::message(const PromptMessage &message)
{
    QMessageBox box(message.icon, message.title, message.text, message.buttons, message.parent);
    box.setTextFormat(message.textFormat);
    // A text for a button the box lacks is skipped, because button() finds none.
    for (auto text = message.buttonTexts.cbegin(); text != message.buttonTexts.cend(); ++text) {
        if (QAbstractButton *button = box.button(text.key()))
            button->setText(text.value());
    }
    if (message.windowFlags)
        box.setWindowFlags(message.windowFlags);
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    QCheckBox *check = nullptr;
    if (!message.checkBoxText.isEmpty()) {
        // Parented to the box so it dies with it; its state is read below while the box still
        // exists.
        check = new QCheckBox(message.checkBoxText, &box);
        box.setCheckBox(check);
    }
    PromptAnswer answer;
    // Started after the box is built, so only the time exec waits is counted.
    const UserWait wait;
    answer.button = static_cast<QMessageBox::StandardButton>(box.exec());
    answer.checked = check && check->isChecked();
    return answer;
}

void GuiPrompt::errorBox(const QString &text)
{
    // Made once and reused, so repeated errors replace one box's text instead of stacking boxes.
    if (!m_errorBox) {
        m_errorBox = new QMessageBox;
        m_errorBox->setWindowFlags(m_errorBox->windowFlags() | Qt::WindowStaysOnTopHint);
    }
    m_errorBox->setText(text);
    const UserWait wait;
    m_errorBox->exec();
}

QString GuiPrompt::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    const UserWait wait;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString GuiPrompt::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    const UserWait wait;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QStringList GuiPrompt::openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter, const QString &acceptLabel)
{
    // A dialog object rather than the static helper, so the accept button's label can be set.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    const UserWait wait;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString GuiPrompt::existingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    const UserWait wait;
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString GuiPrompt::item(QWidget *parent, const QString &title, const QString &label,
                        const QStringList &items, int current, bool *ok)
{
    const UserWait wait;
    return QInputDialog::getItem(parent, title, label, items, current, false, ok);
}

// ---------------------------------------------------------------------------
// NonInteractivePrompt

NonInteractivePrompt::NonInteractivePrompt()
    : NonInteractivePrompt(qEnvironmentVariable("QUILLMATE_PROMPT_ANSWERS")
                               .split(QLatin1Char(';'), Qt::SkipEmptyParts))
{
}

NonInteractivePrompt::NonInteractivePrompt(const QStringList &answers)
    : m_answers(answers)
{
}

void NonInteractivePrompt::note(const QString &title, const QString &text, bool toLog)
{
    // "Save" with text "x" gives "Save: x"; when either part is empty, the other stands alone.
    const QString line = title.isEmpty() ? text : text.isEmpty() ? title : title + QStringLiteral(": ") + text;
    m_transcript.append(line);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    // Flushed so the prompt shows at once, in order with other output.
    std::fflush(stderr);
    // Log lines always end in exactly one added newline, and only when the text lacks one.
    if (toLog && logSink())
        logSink()(line.endsWith(QLatin1Char('\n')) ? line : line + QLatin1Char('\n'));
}

bool NonInteractivePrompt::takeAnswer(QString *answer)
{
    if (m_answers.isEmpty())
        return false;
    *answer = m_answers.takeFirst().trimmed();
    return true;
}

static QMessageBox::StandardButton buttonByName(const QString &name)
{
    // Matched without regard to case; an unknown name gives NoButton.
    static const struct { const char *name; QMessageBox::StandardButton button; } table[] = {
        {"ok", QMessageBox::Ok},       {"yes", QMessageBox::Yes},
        {"no", QMessageBox::No},       {"cancel", QMessageBox::Cancel},
        {"save", QMessageBox::Save},   {"discard", QMessageBox::Discard},
        {"abort", QMessageBox::Abort}, {"retry", QMessageBox::Retry},
        {"ignore", QMessageBox::Ignore}, {"close", QMessageBox::Close},
    };
    for (const auto &entry : table) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.button;
    }
    return QMessageBox::NoButton;
}

static QMessageBox::StandardButton fallbackButton(const PromptMessage &message)
{
    // The default button wins; otherwise the first present of Cancel, No, Ok, Close. Yes|No gives
    // No; Save|Discard without a default gives NoButton.
    if (message.defaultButton != QMessageBox::NoButton)
        return message.defaultButton;
    for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok,
                                          QMessageBox::Close}) {
        if (message.buttons & b)
            return b;
    }
    return QMessageBox::NoButton;
}

PromptAnswer NonInteractivePrompt::message(const PromptMessage &message)
{
    // Recorded before answering, so messages() and the transcript keep the order asked.
    m_messages.append(message);
    note(message.title, message.text, message.toLog);
    PromptAnswer answer;
    answer.button = fallbackButton(message);
    QString scripted;
    if (takeAnswer(&scripted)) {
        // "yes+checked" sets checked and leaves "yes". A name the box lacks keeps the fallback
        // button, but the check still applies.
        answer.checked = scripted.endsWith(QLatin1String("+checked"), Qt::CaseInsensitive);
        if (answer.checked)
            scripted.chop(int(qstrlen("+checked")));
        const QMessageBox::StandardButton chosen = buttonByName(scripted);
        if (chosen != QMessageBox::NoButton && (message.buttons & chosen))
            answer.button = chosen;
    }
    return answer;
}

void NonInteractivePrompt::errorBox(const QString &text)
{
    // The reporter writes its own log file line; this only keeps the text visible.
    note(QString(), text, false);
}

// Empty when no scripted answer is left, which callers read as cancel.
QString NonInteractivePrompt::textAnswer(const QString &title, const QString &text)
{
    note(title, text);
    QString scripted;
    if (takeAnswer(&scripted))
        return scripted;
    return QString();
}

QString NonInteractivePrompt::openFileName(QWidget *, const QString &caption, const QString &dir,
                                           const QString &filter)
{
    return textAnswer(caption, dir + QLatin1Char(' ') + filter);
}

QString NonInteractivePrompt::openFileInstead(QWidget *, const QString &caption, const QString &reason,
                                              const QString &dir, const QString &filter)
{
    note(caption, reason);
    // The transcript gets both lines, stderr and the log only note's line.
    m_transcript.append(caption + QStringLiteral(": ") + dir + QLatin1Char(' ') + filter);
    QString scripted;
    if (takeAnswer(&scripted))
        return scripted;
    return QString();
}

QString NonInteractivePrompt::saveFileName(QWidget *, const QString &caption, const QString &dir,
                                           const QString &filter)
{
    return textAnswer(caption, dir + QLatin1Char(' ') + filter);
}

QStringList NonInteractivePrompt::openFileNames(QWidget *, const QString &caption, const QString &dir,
                                                const QString &filter, const QString &)
{
    // "a.txt|b.txt" gives two files; an empty answer gives an empty list.
    return textAnswer(caption, dir + QLatin1Char(' ') + filter).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QString NonInteractivePrompt::existingDirectory(QWidget *, const QString &caption,
                                                const QString &dir)
{
    return textAnswer(caption, dir);
}

QString NonInteractivePrompt::item(QWidget *, const QString &title, const QString &label,
                                   const QStringList &items, int current, bool *ok)
{
    const QString chosen = textAnswer(title, label + QStringLiteral(" [") +
                                                 items.join(QStringLiteral(", ")) +
                                                 QLatin1Char(']'));
    // Any non-empty answer counts as accepted.
    const bool accepted = !chosen.isEmpty();
    if (ok)
        *ok = accepted;
    Q_UNUSED(current)
    return chosen;
}
