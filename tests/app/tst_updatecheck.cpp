// The update check: when it is due, which archive is the program's own, the
// newest version a listing offers, and the whole check against a local HTTP
// server playing the update site.

#include "apppaths.h"
#include "commandline.h"
#include "localhttpserver.h"
#include "mainwindow.h"
#include "programversion.h"
#include "testenvironment.h"
#include "updatecheck.h"

#include <QDateTime>
#include <QSettings>
#include <QTcpServer>
#include <QtTest>

#include <memory>

// Keeps every message it is asked, with its text format.
class CapturingPrompt final : public Prompt
{
public:
    // Every message the prompt is asked to show is kept here, in order, for the tests to inspect.
    QList<PromptMessage> messages;
    // The same answer is returned for every message. It stays default-constructed unless a test
    // sets its fields.
    PromptAnswer answer;
    // A non-interactive prompt never waits for a user.
    bool isInteractive() const override { return false; }
    PromptAnswer message(const PromptMessage &message) override
    {
        messages << message;
        return answer;
    }
    void errorBox(const QString &) override {}
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    // The item choice reports a cancel through ok, when ok is given, and returns an empty string.
    QString item(QWidget *, const QString &, const QString &, const QStringList &, int, bool *ok) override
    {
        if (ok)
            *ok = false;
        return {};
    }
};

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    // init runs before every test function. It builds the environment first, reads the program
    // version before the window is built, and installs the capturing prompt. The raw pointer is
    // kept before the unique_ptr is moved into Prompt::install.
    void init();
    void cleanup();

    void dueAfterThePeriod_data();
    void dueAfterThePeriod();
    void featureIdFromTheProgramPath_data();
    void featureIdFromTheProgramPath();
    void newestVersionOfAListing_data();
    void newestVersionOfAListing();

    void checkAgainstTheSite_data();
    void checkAgainstTheSite();
    void secondSiteWhenTheFirstFails();
    void freshInstallationWaitsAPeriod();
    void periodZeroNeverAsks();
    void neverRemindMeSwitchesTheCheckOff();
    void slowSitesAreGivenUpWithinOneTimeOut();
    void failedCheckWaitsAPeriod_data();
    void failedCheckWaitsAPeriod();

private:
    void seedLastUpdate(qint64 secondsAgo, int period = 2);
    QDateTime lastUpdate() const;

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> window;
    CapturingPrompt *prompt = nullptr;
};

void TestUpdateCheck::init()
{
    env = std::make_unique<TestEnvironment>();
    readProgramVersion();
    window = std::make_unique<MainWindow>(CommandLineOptions());
    auto capturing = std::make_unique<CapturingPrompt>();
    prompt = capturing.get();
    Prompt::install(std::move(capturing));
}

// The window is destroyed before the environment, the reverse of creation. The site list is unset
// so no test inherits another test's servers.
void TestUpdateCheck::cleanup()
{
    window.reset();
    env.reset();
    qunsetenv("QUILLMATE_UPDATE_SITES");
}

// The period and the last check time are written to the main store, with the time in UTC
// secondsAgo before now. The default period of 2 means 70 days, per the isDue rows.
void TestUpdateCheck::seedLastUpdate(qint64 secondsAgo, int period)
{
    auto store = AppPaths::openMainStore();
    store->setValue(QStringLiteral("UpdatePeriod"), period);
    store->setValue(QStringLiteral("LastUpdate"), QDateTime::currentDateTimeUtc().addSecs(-secondsAgo));
}

// lastUpdate reads back the stored time, so a test can tell whether a check attempt rewrote it.
QDateTime TestUpdateCheck::lastUpdate() const
{
    return AppPaths::openMainStore()->value(QStringLiteral("LastUpdate")).toDateTime();
}

// One day in seconds, the unit for every age the tests seed.
static const qint64 day = 86400;

// Period 1 is 10 days, 2 is 70 days, and 3 is 300 days. Period 0 is never due, any other value
// counts as 70 days, and a last check in the future is always due.
void TestUpdateCheck::dueAfterThePeriod_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<bool>("due");
    QTest::newRow("never") << 0 << 1000 * day << false;
    QTest::newRow("10 days, 9 ago") << 1 << 9 * day << false;
    QTest::newRow("10 days, 11 ago") << 1 << 11 * day << true;
    QTest::newRow("70 days, 69 ago") << 2 << 69 * day << false;
    QTest::newRow("70 days, 71 ago") << 2 << 71 * day << true;
    QTest::newRow("other value counts as 70 days") << 7 << 71 * day << true;
    QTest::newRow("300 days, 299 ago") << 3 << 299 * day << false;
    QTest::newRow("300 days, 301 ago") << 3 << 301 * day << true;
    QTest::newRow("last check in the future") << 1 << -day << true;
}

// One now is used for both the seeded time and the check, so clock movement during the test can't
// shift a row across its boundary.
void TestUpdateCheck::dueAfterThePeriod()
{
    QFETCH(int, period);
    QFETCH(qint64, secondsAgo);
    QFETCH(bool, due);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QCOMPARE(UpdateCheck::isDue(period, now.addSecs(-secondsAgo), now), due);
}

// Only a folder named as name_version directly under a lower-case plugins folder gives its own id.
// For example, com.example.tool_1.0.0 gives com.example.tool.feature_. Every other path falls back
// to defaultFeatureId.
void TestUpdateCheck::featureIdFromTheProgramPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("id");
    QTest::newRow("outside the launcher") << "/opt/quillmate/quillmate" << UpdateCheck::defaultFeatureId;
    QTest::newRow("launcher plugin") << "/home/u/harbik/plugins/com.example.tool_1.0.0/bin/quillmate"
                                     << "com.example.tool.feature_";
    QTest::newRow("no version in the folder") << "/x/plugins/tool/quillmate" << UpdateCheck::defaultFeatureId;
    QTest::newRow("Plugins in another case") << "/x/Plugins/a_1/quillmate" << UpdateCheck::defaultFeatureId;
}

void TestUpdateCheck::featureIdFromTheProgramPath()
{
    QFETCH(QString, path);
    QFETCH(QString, id);
    QCOMPARE(UpdateCheck::featureId(path), id);
}

// Only names of the exact, case-sensitive id followed by a version and .jar count, and only when
// newer than the packed own version. The newest one's text comes back with any qualifier. An
// overlong version and 0.9.1 against 0.0.1 both give empty text.
void TestUpdateCheck::newestVersionOfAListing_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("newest");
    const QString f = QStringLiteral("com.x.feature_");
    QTest::newRow("newest of three") << f + "2.0.0.jar " + f + "2.1.0.jar " + f + "1.9.9.jar" << "2.0.0"
                                     << "2.1.0";
    QTest::newRow("only older and equal") << f + "1.0.0.jar " + f + "2.0.0.jar" << "2.0.0" << "";
    QTest::newRow("packed below 10000 ignored") << f + "0.9.1.jar" << "0.0.1" << "";
    QTest::newRow("qualifier kept in the text") << f + "2.6.1.v2026.jar" << "2.5.0" << "2.6.1.v2026";
    QTest::newRow("two parts") << f + "3.1.jar" << "2.5.0" << "3.1";
    QTest::newRow("other features skipped") << "com.y.feature_9.0.0.jar " + f + "2.5.1.jar" << "2.5.0"
                                            << "2.5.1";
    QTest::newRow("no .jar after the id") << f + "9.9.9" << "2.5.0" << "";
    QTest::newRow("feature id in other case") << "COM.X.FEATURE_9.0.0.jar" << "2.5.0" << "";
    QTest::newRow("overlong version text") << f + QString(100, '9') + ".jar" << "2.5.0" << "";
}

void TestUpdateCheck::newestVersionOfAListing()
{
    QFETCH(QString, listing);
    QFETCH(QString, own);
    QFETCH(QString, newest);
    QCOMPARE(UpdateCheck::newestVersion(listing, QStringLiteral("com.x.feature_"), UpdateCheck::packVersion(own)),
             newest);
}

// Only the status-200 rows whose listing has a newer version offer anything. A 404 listing a newer
// jar, an endless redirect, binary junk and a 10 MiB body all offer nothing.
void TestUpdateCheck::checkAgainstTheSite_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("offered");
    const QByteArray f = UpdateCheck::defaultFeatureId;
    QTest::newRow("newer") << 200 << "<a>" + f + "2.5.0.jar</a><a>" + f + "2.6.3.jar</a>" << "2.6.3";
    QTest::newRow("same") << 200 << f + "2.5.0.jar" << "";
    QTest::newRow("older") << 200 << f + "2.4.9.jar" << "";
    QTest::newRow("malformed") << 200 << QByteArray("\x00\xff<<<jar", 8) << "";
    QTest::newRow("not found") << 404 << f + "9.0.0.jar" << "";
    QTest::newRow("redirect") << 302 << QByteArray() << "";
    QTest::newRow("huge body") << 200 << QByteArray(10 * 1024 * 1024, 'x') << "";
}

void TestUpdateCheck::checkAgainstTheSite()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, offered);

    // The server answers every request with the row's status and body. A 302 points back at the
    // same path.
    LocalHttpServer site([&](const LocalHttpServer::Request &) {
        LocalHttpServer::Response response;
        response.status = status;
        response.body = body;
        if (status == 302)
            response.location = "/listing"; // to itself, for ever
        return response;
    });
    // The environment variable sends the check to the local server instead of the real update
    // sites.
    qputenv("QUILLMATE_UPDATE_SITES", site.url("/listing"));
    // With the default period of 70 days, a check 100 days ago makes this one due.
    seedLastUpdate(100 * day);
    const QDateTime before = lastUpdate();

    UpdateCheck::checkForUpdates();

    // Exactly one GET is expected, even for the redirect row, so the redirect is not followed.
    QCOMPARE(site.requests().size(), 1);
    QCOMPARE(site.requests().first().method, QByteArray("GET"));
    QCOMPARE(site.requests().first().headers.value("user-agent"), QByteArray("HTTPGET"));
    // Answered or not, the attempt is stored.
    QVERIFY(lastUpdate() != before);
    // When nothing newer is found, no message at all is shown.
    if (offered.isEmpty()) {
        QCOMPARE(prompt->messages.size(), 0);
        return;
    }
    QCOMPARE(prompt->messages.size(), 1);
    const PromptMessage &box = prompt->messages.first();
    QCOMPARE(box.title, QStringLiteral("A newer version of Quillmate is available."));
    QCOMPARE(box.text, QStringLiteral("A newer version of Quillmate (V%1) is available.\nPlease update with Orvanta Harbik.")
                           .arg(offered));
    QCOMPARE(box.textFormat, Qt::PlainText);
    QCOMPARE(box.checkBoxText, QStringLiteral("Never remind me (can be configured in \"Settings\" dialog)."));
    // The answer leaves the checkbox unset, so the period stays at its seeded 2.
    QCOMPARE(AppPaths::openMainStore()->value(QStringLiteral("UpdatePeriod")).toInt(), 2);
}

// Sites are separated by ";" and tried in order. After the first answers 500, the second is asked
// and its 3.0.0 is offered.
void TestUpdateCheck::secondSiteWhenTheFirstFails()
{
    LocalHttpServer broken([](const LocalHttpServer::Request &) {
        LocalHttpServer::Response response;
        response.status = 500;
        return response;
    });
    LocalHttpServer good([](const LocalHttpServer::Request &) {
        LocalHttpServer::Response response;
        response.body = QByteArray(UpdateCheck::defaultFeatureId) + "3.0.0.jar";
        return response;
    });
    qputenv("QUILLMATE_UPDATE_SITES", broken.url("/a") + ";" + good.url("/b"));
    seedLastUpdate(100 * day);
    UpdateCheck::checkForUpdates();
    QCOMPARE(broken.requests().size(), 1);
    QCOMPARE(good.requests().size(), 1);
    QCOMPARE(good.requests().first().path, QByteArray("/b"));
    QCOMPARE(prompt->messages.size(), 1);
    QVERIFY(prompt->messages.first().text.contains("(V3.0.0)"));
}

// With no stored time, the first start asks nothing and only stores the current time. That makes
// the second call not due either.
void TestUpdateCheck::freshInstallationWaitsAPeriod()
{
    LocalHttpServer site;
    qputenv("QUILLMATE_UPDATE_SITES", site.url("/listing"));
    AppPaths::openMainStore()->remove(QStringLiteral("LastUpdate"));
    UpdateCheck::checkForUpdates();
    QCOMPARE(site.requests().size(), 0);
    // Stored now: the next start is not due either.
    QVERIFY(qAbs(lastUpdate().secsTo(QDateTime::currentDateTimeUtc())) < 60);
    UpdateCheck::checkForUpdates();
    QCOMPARE(site.requests().size(), 0);
}

// Period 0 never asks, even with the last check 1000 days ago.
void TestUpdateCheck::periodZeroNeverAsks()
{
    LocalHttpServer site;
    qputenv("QUILLMATE_UPDATE_SITES", site.url("/listing"));
    seedLastUpdate(1000 * day, 0);
    UpdateCheck::checkForUpdates();
    QCOMPARE(site.requests().size(), 0);
}

// OK with "Never remind me" ticked stores period 0, which periodZeroNeverAsks shows turns the
// check off.
void TestUpdateCheck::neverRemindMeSwitchesTheCheckOff()
{
    LocalHttpServer site([](const LocalHttpServer::Request &) {
        LocalHttpServer::Response response;
        response.body = QByteArray(UpdateCheck::defaultFeatureId) + "3.0.0.jar";
        return response;
    });
    qputenv("QUILLMATE_UPDATE_SITES", site.url("/listing"));
    seedLastUpdate(100 * day);
    prompt->answer.button = QMessageBox::Ok;
    prompt->answer.checked = true;
    UpdateCheck::checkForUpdates();
    QCOMPARE(prompt->messages.size(), 1);
    QCOMPARE(AppPaths::openMainStore()->value(QStringLiteral("UpdatePeriod")).toInt(), 0);
}

void TestUpdateCheck::slowSitesAreGivenUpWithinOneTimeOut()
{
    // Two sites that never answer: the check's one time-out is spent on the
    // first, the second is not asked, so the start waits no longer than that.
    const auto silent = [](const LocalHttpServer::Request &) {
        LocalHttpServer::Response response;
        response.silent = true;
        return response;
    };
    // Both servers get the same handler that never answers.
    LocalHttpServer first(silent);
    LocalHttpServer second(silent);
    qputenv("QUILLMATE_UPDATE_SITES", first.url("/listing") + ";" + second.url("/listing"));
    seedLastUpdate(100 * day);
    UpdateCheck::checkForUpdates();
    QCOMPARE(first.requests().size(), 1);
    QCOMPARE(second.requests().size(), 0);
    QCOMPARE(prompt->messages.size(), 0);
    // The attempt is stored: the next start does not wait again.
    QVERIFY(qAbs(lastUpdate().secsTo(QDateTime::currentDateTimeUtc())) < 60);
    // The stored time makes the immediate second call not due, so the first server's count stays
    // at 1.
    UpdateCheck::checkForUpdates();
    QCOMPARE(first.requests().size(), 1);
}

// The three failures are: nobody listening on the port, a 500, and an empty 200 listing. None
// offers a version.
void TestUpdateCheck::failedCheckWaitsAPeriod_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("closedPort");
    QTest::newRow("nothing listens") << 0 << true;
    QTest::newRow("server error") << 500 << false;
    QTest::newRow("empty listing") << 200 << false;
}

// A failed attempt still stores the time. With period 1 (10 days), a check 9 days ago asks nothing
// and one 11 days ago asks again, giving 2 requests. The closed-port row only checks up to the
// 9-day step.
void TestUpdateCheck::failedCheckWaitsAPeriod()
{
    QFETCH(int, status);
    QFETCH(bool, closedPort);
    LocalHttpServer site([status](const LocalHttpServer::Request &) {
        LocalHttpServer::Response response;
        response.status = status;
        return response;
    });
    QString url = QString::fromLatin1(site.url("/listing"));
    if (closedPort) {
        // A port that was free a moment ago and has nobody listening now.
        QTcpServer probe;
        // Listening on any free local port and closing again yields a port number with nobody on
        // it, so the request can't reach any server.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        url = QStringLiteral("http://127.0.0.1:%1/listing").arg(probe.serverPort());
        probe.close();
    }
    qputenv("QUILLMATE_UPDATE_SITES", url.toUtf8());
    seedLastUpdate(100 * day, 1);
    UpdateCheck::checkForUpdates();
    // The closed port never reaches the local server, so its count stays 0.
    QCOMPARE(site.requests().size(), closedPort ? 0 : 1);
    QCOMPARE(prompt->messages.size(), 0);
    QVERIFY(qAbs(lastUpdate().secsTo(QDateTime::currentDateTimeUtc())) < 60);
    // Within the period (10 days) nothing is asked again; after it, it is.
    seedLastUpdate(9 * day, 1);
    UpdateCheck::checkForUpdates();
    QCOMPARE(site.requests().size(), closedPort ? 0 : 1);
    if (!closedPort) {
        seedLastUpdate(11 * day, 1);
        UpdateCheck::checkForUpdates();
        QCOMPARE(site.requests().size(), 2);
    }
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
