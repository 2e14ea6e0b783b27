// The launcher service after a panel load, against a local HTTP server that
// plays the launcher and records what it receives; and the help, which starts
// the launcher's program.

#include "localhttpserver.h"
#include "panelfixture.h"
#include "windowintegration.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// Feature id used when reporting to the launcher. knownToolReportsItsState serves it uppercased,
// so it must be matched without regard to case.
static const QString featureId = QStringLiteral("com.example.quillmate.feature");

// Each test gets a new panel fixture and a local server in the launcher's place. The server's
// replies depend on toolList and alreadyRegisteredAnswers, which a test sets before loading a
// panel.
class TestLauncher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void knownToolReportsItsState();
    void unknownToolRegistersAPort();
    void registerRetriesAreBounded();
    void payloadNamesThePanelUnlessTold_data();
    void payloadNamesThePanelUnlessTold();
    void textsAreJsonEscaped();
    void noFeatureIdNoRequest();
    void helpWithoutLauncherSaysSo();
    void helpStartsTheLauncherOnce();

private:
    // Loads a panel with the feature id set and waits for the state report.
    void loadAndWait(const QString &fileName = QStringLiteral("panel.xml"));
    QList<QByteArray> paths() const;

    std::unique_ptr<PanelFixture> fixture;
    std::unique_ptr<LocalHttpServer> launcher;
    // Body served for every GET request.
    QByteArray toolList = "[]";
    // How many PUTs are still to be answered with 409. It counts down to zero. A negative value
    // such as -1 becomes -2, -3 and so on and never reaches zero, so every PUT gets 409.
    int alreadyRegisteredAnswers = 0;
};

void TestLauncher::init()
{
    fixture = std::make_unique<PanelFixture>();
    alreadyRegisteredAnswers = 0;
    toolList = "[]";
    launcher = std::make_unique<LocalHttpServer>([this](const LocalHttpServer::Request &request) {
        LocalHttpServer::Response response;
        if (request.method == "GET")
            response.body = toolList;
        else if (request.method == "PUT" && alreadyRegisteredAnswers != 0) {
            --alreadyRegisteredAnswers;
            response.status = 409;
            response.body = "Port is already registered.";
        } else
            response.body = "ok";
        return response;
    });
    // Set before any panel load, so the program's requests reach this server.
    qputenv("QUILLMATE_LAUNCHER_URL", launcher->url());
    fixture->window->integration().setHarbikFeature(featureId);
}

void TestLauncher::cleanup()
{
    fixture.reset();
    launcher.reset();
    qunsetenv("QUILLMATE_LAUNCHER_URL");
    qunsetenv("QUILLMATE_LAUNCHER_PROGRAM");
}

void TestLauncher::loadAndWait(const QString &fileName)
{
    const QString path = writeTestFile(fixture->env->path(fileName),
                                       verticalPanelText(QStringLiteral("<checkbox define=\"A\"/>")));
    QVERIFY(fixture->window->panelOpen().open(path));
    // Waits up to 10 s until the last request recorded is a POST, the state report.
    QTRY_VERIFY_WITH_TIMEOUT(!launcher->requests().isEmpty() && launcher->requests().last().method == "POST", 10000);
}

QList<QByteArray> TestLauncher::paths() const
{
    QList<QByteArray> list;
    for (const auto &request : launcher->requests())
        list << request.method + " " + request.path;
    return list;
}

void TestLauncher::knownToolReportsItsState()
{
    // The list holds the id in upper case, yet it is still treated as known: no PUT is sent, only
    // the state POST.
    toolList = "[\"" + featureId.toUpper().toUtf8() + "\"]";
    loadAndWait();
    QCOMPARE(paths(), (QList<QByteArray>{"GET /harbik-service/register/allTools",
                                         "POST /harbik-service/state/" + featureId.toUtf8()}));
    const LocalHttpServer::Request &state = launcher->requests().last();
    QCOMPARE(state.body, QByteArray("{\"request\":\"setCurrentState\",\"currentState\":{\"state\":\"RUNNING\","
                                    "\"payload\":\"product: panel; description: tool started.\"}}"));
    QCOMPARE(state.headers.value("content-type"), QByteArray("text/plain"));
    QCOMPARE(state.headers.value("content-length"), QByteArray::number(state.body.size()));
}

void TestLauncher::unknownToolRegistersAPort()
{
    alreadyRegisteredAnswers = 2;
    loadAndWait();
    // One GET, three PUTs (two answered with 409, the third accepted) and the state POST make 5
    // requests.
    QCOMPARE(paths().size(), 5);
    QList<QByteArray> bodies;
    for (const auto &request : launcher->requests())
        if (request.method == "PUT")
            bodies << request.body;
    const QByteArray start = "{\"request\":\"registerToolPort\",\"requestingToolFeatureId\":\"" + featureId.toUtf8()
        + "\",\"port\":\"";
    // The port goes up by one with each retry, starting at 50000.
    QCOMPARE(bodies, (QList<QByteArray>{start + "50000\"}", start + "50001\"}", start + "50002\"}"}));
    QCOMPARE(launcher->requests().at(1).path, QByteArray("/harbik-service/register"));
}

void TestLauncher::registerRetriesAreBounded()
{
    alreadyRegisteredAnswers = -1; // for ever
    loadAndWait();
    int puts = 0;
    for (const auto &request : launcher->requests())
        puts += request.method == "PUT";
    // 101 PUTs in all: the first attempt plus 100 retries. The state POST is still sent after
    // that, since loadAndWait waited for it.
    QCOMPARE(puts, 101);
}

void TestLauncher::payloadNamesThePanelUnlessTold_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QByteArray>("payload");
    // The panel's base name becomes the product, except for index.xml or when state storage is
    // switched off in settings.ini.
    QTest::newRow("panel") << "board.xml" << false << QByteArray("product: board; description: tool started.");
    QTest::newRow("home panel") << "index.xml" << false << QByteArray("description: tool started.");
    QTest::newRow("storage disabled") << "board.xml" << true << QByteArray("description: tool started.");
}

void TestLauncher::payloadNamesThePanelUnlessTold()
{
    QFETCH(QString, file);
    QFETCH(bool, disabled);
    QFETCH(QByteArray, payload);
    // The bare id, not a JSON list, is served as the tool list.
    toolList = featureId.toUtf8();
    if (disabled) {
        fixture->env->writeSettingsIni(QStringLiteral("disableproductstatestorage=1\n"));
        QString unused;
        // Re-reads settings.ini so the new key takes effect in the window that already exists.
        fixture->window->settingsStore().readSettingsIni(unused);
    }
    loadAndWait(file);
    const QJsonObject body = QJsonDocument::fromJson(launcher->requests().last().body).object();
    QCOMPARE(body.value("currentState").toObject().value("payload").toString().toUtf8(), payload);
}

void TestLauncher::textsAreJsonEscaped()
{
    // A quote and a backslash in the id, and a quote in the file name, must stay valid JSON in
    // every non-GET body.
    fixture->window->integration().setHarbikFeature(QStringLiteral("odd\"id\\"));
    loadAndWait(QStringLiteral("a\"b.xml"));
    for (const auto &request : launcher->requests()) {
        if (request.method == "GET")
            continue;
        QJsonParseError error;
        QJsonDocument::fromJson(request.body, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, request.body.constData());
    }
    // Request 1 is the first PUT, after the GET at index 0.
    const QJsonObject put = QJsonDocument::fromJson(launcher->requests().at(1).body).object();
    QCOMPARE(put.value("requestingToolFeatureId").toString(), QStringLiteral("odd\"id\\"));
}

void TestLauncher::noFeatureIdNoRequest()
{
    fixture->window->integration().setHarbikFeature(QString());
    QVERIFY(fixture->load(QStringLiteral("<verticalcontainer><checkbox define=\"A\"/></verticalcontainer>")));
    // There is no request to wait for, so a fixed pause gives any stray request time to arrive.
    QTest::qWait(200);
    QCOMPARE(launcher->requests().size(), 0);
}

void TestLauncher::helpWithoutLauncherSaysSo()
{
    fixture->window->integration().showHelp();
    QCOMPARE(fixture->errors(), QStringList{"Quillmate Help: Help is available within Orvanta Harbik only."});
}

void TestLauncher::helpStartsTheLauncherOnce()
{
    // Three folders above the program folder.
    const QString app = fixture->env->path(QStringLiteral("harbik/plugins/tool/app"));
    QVERIFY(QDir().mkpath(app));
    // With the program folder at harbik/plugins/tool/app, the launcher script sits three folders
    // up, in harbik.
    qputenv("QUILLMATE_APPDIR", app.toUtf8());
    const QString name = QStringLiteral("launcher.sh");
    const QString program = fixture->env->path(QStringLiteral("harbik/") + name);
    const QString record = fixture->env->path(QStringLiteral("started.txt"));
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script appends each argument it receives to the record file, then stays alive for 2 s,
    // so it is still running when help is shown again.
    script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + record.toUtf8() + "'; done\nsleep 2\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QUILLMATE_LAUNCHER_PROGRAM", name.toUtf8());

    fixture->window->integration().showHelp();
    // The second call must not start another launcher, so the record holds one set of arguments
    // only.
    fixture->window->integration().showHelp();
    QTRY_VERIFY(QFile::exists(record));
    // An extra pause gives a second start, if any, time to write its lines.
    QTest::qWait(300);
    QFile started(record);
    QVERIFY(started.open(QIODevice::ReadOnly));
    QCOMPARE(started.readAll(), QByteArray("-harbik.service\ndoStartTool com.zel.hvk.help.feature.feature.jar\n"));
    // Restores the usual program folder for the tests that follow.
    qputenv("QUILLMATE_APPDIR", fixture->env->appDir().toUtf8());
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
