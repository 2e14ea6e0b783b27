/*
 * Drives the prompt layer without a person. A NonInteractivePrompt answers each prompt from a list
 * of scripted answers, taken in order. Without an answer, a message box gets its default or cancel
 * button, and file, folder and item prompts get empty text. Each box is kept as "title: text" in
 * the transcript, and a log sink set through the static Prompt::setLogSink gets that line with a
 * line feed; errorBox does not reach the sink. openFileInstead, recorded through a prompt that
 * keeps what it is asked, first states its reason in a warning box and then asks for a file;
 * without a reason it only asks.
 */
#include "prompt.h"

#include <QtTest>

class TestPrompt : public QObject
{
    Q_OBJECT

private slots:
    void messageTakesDefaultOrCancel_data();
    void messageTakesDefaultOrCancel();
    void scriptedAnswersAreUsedInOrder();
    void textPromptsCancelWithoutAnswer();
    void promptsReachTheLogSink();
    void choiceInsteadSaysTheReasonFirst();
    void choiceInsteadWithoutADisplaySaysTheReasonOnce();
};

// Each row gives the buttons, an explicit default or NoButton, and the button expected with no
// scripted answer: the default if one is set, else No, else Cancel, else the lone Ok.
void TestPrompt::messageTakesDefaultOrCancel_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("expected");
    QTest::newRow("explicit default") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes)
                                      << int(QMessageBox::Yes);
    QTest::newRow("yes/no without default answers no")
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::NoButton) << int(QMessageBox::No);
    QTest::newRow("save/discard/cancel answers cancel")
        << int(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)
        << int(QMessageBox::NoButton) << int(QMessageBox::Cancel);
    QTest::newRow("ok only") << int(QMessageBox::Ok) << int(QMessageBox::NoButton) << int(QMessageBox::Ok);
}

void TestPrompt::messageTakesDefaultOrCancel()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, expected);
    NonInteractivePrompt prompt(QStringList{});
    PromptMessage m;
    m.title = "Title";
    m.text = "Text";
    m.buttons = QMessageBox::StandardButtons(buttons);
    m.defaultButton = QMessageBox::StandardButton(defaultButton);
    QCOMPARE(int(prompt.message(m).button), expected);
    QCOMPARE(prompt.transcript(), QStringList{"Title: Text"});
}

void TestPrompt::scriptedAnswersAreUsedInOrder()
{
    // One answer is used per prompt, whatever its kind, so the fourth answer goes to the file
    // dialog after three message boxes.
    NonInteractivePrompt prompt({"yes", "no+checked", "retry", "/tmp/file.txt"});
    PromptMessage m;
    m.buttons = QMessageBox::Yes | QMessageBox::No;
    m.defaultButton = QMessageBox::No;
    m.checkBoxText = "Remember my decision";
    PromptAnswer first = prompt.message(m);
    QCOMPARE(first.button, QMessageBox::Yes);
    // A bare button word leaves the check box unticked; the +checked suffix ticks it.
    QVERIFY(!first.checked);
    PromptAnswer second = prompt.message(m);
    QCOMPARE(second.button, QMessageBox::No);
    QVERIFY(second.checked);
    // An answer naming a button the box does not have falls back to the default.
    QCOMPARE(prompt.message(m).button, QMessageBox::No);
    QCOMPARE(prompt.openFileName(nullptr, "Open", "/", "*.xml"), QString("/tmp/file.txt"));
}

void TestPrompt::textPromptsCancelWithoutAnswer()
{
    NonInteractivePrompt prompt(QStringList{});
    QVERIFY(prompt.saveFileName(nullptr, "Save", "", "").isEmpty());
    QVERIFY(prompt.existingDirectory(nullptr, "Dir", "/").isEmpty());
    bool ok = true;
    // The item prompt reports its cancel through ok, which is set to false although it came in
    // true.
    QVERIFY(prompt.item(nullptr, "Port", "Choose", {"a", "b"}, 0, &ok).isEmpty());
    QVERIFY(!ok);
}

void TestPrompt::promptsReachTheLogSink()
{
    QStringList logged;
    Prompt::setLogSink([&logged](const QString &text) { logged << text; });
    NonInteractivePrompt prompt(QStringList{});
    PromptMessage m;
    m.title = "Keil";
    m.text = "Integrate?";
    prompt.message(m);
    prompt.errorBox("reporter text"); // the reporter logs its own messages
    // The sink is cleared before comparing, so that later prompts never write into this local list
    // once it is gone.
    Prompt::setLogSink({});
    // Only the message box reached the sink, with a line feed added.
    QCOMPARE(logged, QStringList{"Keil: Integrate?\n"});
}

// A prompt that keeps what it was asked, in order, and answers file
// prompts with a fixed file: the base forms of the composed prompts.
class RecordingPrompt final : public Prompt
{
public:
    bool isInteractive() const override { return true; }
    PromptAnswer message(const PromptMessage &message) override
    {
        // The icon is kept as a number, so the expected line can name QMessageBox::Warning.
        asked << QStringLiteral("box %1 [%2]: %3").arg(message.title).arg(int(message.icon)).arg(message.text);
        return {};
    }
    void errorBox(const QString &text) override { asked << QStringLiteral("error: ") + text; }
    QString openFileName(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        asked << QStringLiteral("open: ") + caption;
        return QStringLiteral("chosen.xml");
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString item(QWidget *, const QString &, const QString &, const QStringList &, int, bool *) override { return {}; }

    QStringList asked;
};

void TestPrompt::choiceInsteadSaysTheReasonFirst()
{
    RecordingPrompt prompt;
    QCOMPARE(prompt.openFileInstead(nullptr, "Could not find a.xml!", "The panel file /p/a.xml does not exist.", "/p",
                                    "*.xml (*.xml)"),
             QString("chosen.xml"));
    // A warning box (its text names the caption too: without a window
    // manager a box has no title), then the dialog.
    QCOMPARE(prompt.asked,
             QStringList({QStringLiteral("box Could not find a.xml! [%1]: Could not find a.xml!\n"
                                         "The panel file /p/a.xml does not exist.")
                              .arg(int(QMessageBox::Warning)),
                          "open: Could not find a.xml!"}));
    // A reason said already gets no box: the dialog alone.
    prompt.asked.clear();
    prompt.openFileInstead(nullptr, "Could not read b.xml!", QString(), "/p", "*.xml (*.xml)");
    QCOMPARE(prompt.asked, QStringList{"open: Could not read b.xml!"});
}

void TestPrompt::choiceInsteadWithoutADisplaySaysTheReasonOnce()
{
    QStringList logged;
    Prompt::setLogSink([&logged](const QString &text) { logged << text; });
    // The first call gets the empty answer and so no file; the second gets other.xml.
    NonInteractivePrompt prompt({"", "other.xml"});
    QVERIFY(prompt.openFileInstead(nullptr, "Could not read a.xml!", "No panel.", "/dir", "*.xml (*.xml)").isEmpty());
    QCOMPARE(prompt.openFileInstead(nullptr, "Could not read b.xml!", "No panel.", "/dir", "*.xml (*.xml)"),
             QString("other.xml"));
    Prompt::setLogSink({});
    // The reason is said; the dialog's folder and filter are no line of the run.
    QCOMPARE(logged, QStringList({"Could not read a.xml!: No panel.\n", "Could not read b.xml!: No panel.\n"}));
    // The transcript holds two lines naming the first caption, while the log holds only its
    // reason.
    QCOMPARE(prompt.transcript().filter("Could not read a.xml!").size(), 2);
    // Without a reason of its own the caption alone is the line.
    Prompt::setLogSink([&logged](const QString &text) { logged << text; });
    prompt.openFileInstead(nullptr, "Could not read c.xml!", QString(), "/dir", "*.xml (*.xml)");
    Prompt::setLogSink({});
    QCOMPARE(logged.last(), QString("Could not read c.xml!\n"));
}

// No application object is created, so these prompts run without any window.
QTEST_APPLESS_MAIN(TestPrompt)
#include "tst_prompt.moc"
