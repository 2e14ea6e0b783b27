// The post-load set-up connects J-Link when the panel polls target memory and
// no probe is open yet, with the default settings; a missing library is
// reported once and the load goes on.
#include "jlink.h"
#include "jlinkconnection.h"
#include "jlinksim.h"
#include "panelfixture.h"
#include "windowscripthost.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// This panel has a single variable polled from target memory. The tests expect such a panel to
// make the load connect the probe, while the checkbox-only panel below makes no library calls.
const char polledPanel[] = "<verticalcontainer>"
                           "<var define=\"COUNTER\" address=\"0x20000000\" size=\"4\" interval=\"50\"/>"
                           "</verticalcontainer>";

} // namespace

class TargetConnectTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadConnectsOnceWithDefaults();
    void panelWithoutVariablesLeavesProbeAlone();
    void missingLibraryReportedAndLoadGoesOn();

private:
    QStringList calls() const;

    // The folder lives as long as the test object and holds the call log that init points the
    // library at.
    QTemporaryDir m_folder;
    QString m_callLog;
};

// init runs before every test function. It unloads any library left from the last test and deletes
// the old log. It then sets the log path and the library path through environment variables, which
// must happen before any load reads them.
void TargetConnectTest::init()
{
    JLink::unloadJLinkDll();
    m_callLog = m_folder.filePath(QStringLiteral("calls.log"));
    QFile::remove(m_callLog);
    qputenv("JLINKSIM_LOG", m_callLog.toLocal8Bit());
    qputenv("QUILLMATE_JLINK_LIBRARY", JLINKSIM_PATH);
}

void TargetConnectTest::cleanup()
{
    JLink::unloadJLinkDll();
}

// A missing or unreadable log reads as no calls, which the checkbox-only test relies on. Empty
// lines are dropped.
QStringList TargetConnectTest::calls() const
{
    QFile file(m_callLog);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Memory traffic (polls, start values) is not part of the connection.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString &line) {
                                   // Only lines starting with these two names are removed, so
                                   // every other call stays in the order it was logged.
                                   return line.startsWith(QLatin1String("JLINKARM_ReadMem"))
                                       || line.startsWith(QLatin1String("JLINKARM_WriteMem"));
                               }),
                lines.end());
    return lines;
}

void TargetConnectTest::loadConnectsOnceWithDefaults()
{
    // The library is loaded before the fixture so that jlinksim_reset can be resolved and called
    // before the panel's load makes its own calls. The check expects false back from this load
    // call.
    QVERIFY(!JLink::loadJLinkDll(true));
    reinterpret_cast<JLinkSimReset>(JLink::resolveJLinkFunction("jlinksim_reset"))();

    PanelFixture fixture;
    QVERIFY(fixture.load(QLatin1String(polledPanel)));
    // The expected order is: ask if open, open, apply the settings file and the device, select the
    // interface, set the speed, connect. The same Settings.jlink name is what the script host
    // reports afterwards.
    const QStringList connectSequence = {
        QStringLiteral("JLINKARM_IsOpen() = 0"),
        QStringLiteral("JLINKARM_OpenEx() = null"),
        QStringLiteral("JLINKARM_ExecCommand(\"ProjectFile = Settings.jlink\") = 0"),
        QStringLiteral("JLINKARM_ExecCommand(\"device = VRC4471\") = 0"),
        QStringLiteral("JLINKARM_TIF_Select(1) = 0"),
        QStringLiteral("JLINKARM_SetSpeed(4000)"),
        QStringLiteral("JLINKARM_Connect() = 0"),
    };
    // Only the first seven logged calls are compared, so calls after the connect don't fail the
    // test.
    QCOMPARE(calls().mid(0, connectSequence.size()), connectSequence);
    QCOMPARE(fixture.window->scriptHost().scriptJLinkSettings().settingsFile, QByteArray("Settings.jlink"));

    // The connection stays open across loads: the next load only asks.
    QFile::resize(m_callLog, 0);
    QVERIFY(fixture.load(QLatin1String(polledPanel)));
    // The second load makes exactly one call, which finds the probe open (1), so nothing
    // reconnects.
    QCOMPARE(calls(), QStringList{QStringLiteral("JLINKARM_IsOpen() = 1")});
    QVERIFY(fixture.errors().isEmpty());
}

void TargetConnectTest::panelWithoutVariablesLeavesProbeAlone()
{
    PanelFixture fixture;
    QVERIFY(fixture.load(QStringLiteral("<verticalcontainer><checkbox define=\"ON\"/></verticalcontainer>")));
    // A panel without variables leaves no line in the log and no library available.
    QVERIFY(calls().isEmpty());
    QVERIFY(!JLink::jlinkAvailable());
}

void TargetConnectTest::missingLibraryReportedAndLoadGoesOn()
{
    // The library path now names a file that is never created in the temporary folder.
    qputenv("QUILLMATE_JLINK_LIBRARY", m_folder.filePath(QStringLiteral("none.so")).toLocal8Bit());
    PanelFixture fixture;
    QVERIFY(fixture.load(QLatin1String(polledPanel)));
    // Two loads with the same missing library yield exactly one report. Its text names
    // libjlinkarm.so, not the path that was set.
    QVERIFY(fixture.load(QLatin1String(polledPanel)));
    const QStringList reports = fixture.errors().filter(QStringLiteral("not found !"));
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().contains(QLatin1String("Target DLL libjlinkarm.so not found !")),
             qPrintable(reports.first()));
    // The load went on after the report: COUNTER is still registered as a variable.
    QVERIFY(fixture.window->panel()->registries().variablesByName.contains(QStringLiteral("COUNTER")));
}

QTEST_MAIN(TargetConnectTest)
#include "tst_targetconnect.moc"
