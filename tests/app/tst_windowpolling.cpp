// The window's own start of the periodic exchange thread after a load, with
// a pseudo-terminal playing the adapter: only a panel with periods starts it,
// a stop silences it, and the next panel without periods leaves none.
#include "dataclass.h"
#include "panelfixture.h"
#include "panelregistries.h"
#include "pollingthreads.h"
#include "ptyadapter.h"
#include "windowpolling.h"

#include <QtTest>

namespace {

QString inRoot(const char *elements)
{
    return QStringLiteral("<verticalcontainer>%1</verticalcontainer>").arg(QLatin1String(elements));
}

} // namespace

class TstWindowPolling : public QObject
{
    Q_OBJECT
private slots:
    void windowStartsThreadOnlyForPeriods();
};

void TstWindowPolling::windowStartsThreadOnlyForPeriods()
{
    PanelFixture fx;
    QVERIFY(fx.load(inRoot("<communication data=\"1\" recdata=\"1:A\"/>")));
    QCOMPARE(fx.window->panel()->registries().comPollList.size(), 1);
    QVERIFY(!fx.window->polling().serialComThread());

    PtyAdapter adapter;
    // An action that sends makes the window open its link at the load.
    const QString header = QStringLiteral("<ioconfig port=\"%1\"/><iocheck mode=\"2\"/>").arg(adapter.peer.slaveName());
    QVERIFY(fx.load(inRoot("<button label=\"go\"><action event=\"clicked\" cmd=\"sendUSB\" data=\"1\"/></button>"
                           "<var define=\"A\"/>"
                           "<communication data=\"1\" recdata=\"1:A\"/>"
                           "<communication data=\"0x01;0x02\" recdata=\"?;1:A\" interval=\"10\" timeout=\"100\"/>"),
                    header));
    SerialComThread *thread = fx.window->polling().serialComThread();
    QVERIFY(thread);
    QVERIFY(thread->isRunning());
    DataClass *a = fx.window->panel()->registries().variablesByName.value(QStringLiteral("A"), nullptr);
    QVERIFY(a);
    QTRY_COMPARE_WITH_TIMEOUT(a->value(), quint32(0x55), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(adapter.answered() >= 3, 5000);

    fx.window->panelOpen().stopPollingThreads();
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const int answered = adapter.answered();
    emit thread->changed_sendUSB(QStringLiteral("0x01;0x02"));
    QTest::qWait(100);
    QCOMPARE(adapter.answered(), answered);

    QVERIFY(fx.load(inRoot("<communication/>")));
    QVERIFY(!fx.window->polling().serialComThread());
}

QTEST_MAIN(TstWindowPolling)
#include "tst_windowpolling.moc"
