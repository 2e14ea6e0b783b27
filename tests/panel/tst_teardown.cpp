// A panel read and never shown (a failed open, a header run) goes with the
// polish requests its widgets left behind; the widgets that stay are polished
// when they are shown all the same.
#include "panelteardown.h"
#include "shellfixture.h"

#include <QPointer>
#include <QtTest>

class TestTeardown : public QObject
{
    Q_OBJECT

private slots:
    void panelNeverShownGoesWithItsRequests();
};

void TestTeardown::panelNeverShownGoesWithItsRequests()
{
    ShellFixture f;
    QString body = QStringLiteral("<verticalcontainer>");
    for (int i = 0; i < 50; ++i)
        body += QStringLiteral("<groupcontainer label=\"G%1\"><verticalcontainer><checkbox define=\"C%1\"/>"
                               "</verticalcontainer></groupcontainer>")
                    .arg(i);
    body += QStringLiteral("</verticalcontainer>");
    QVERIFY(f.load(body));
    QPointer<QWidget> panelWidget = f.panelWidget();
    QPointer<QWidget> checkBox = qobject_cast<QWidget *>(objectOf(f.element(QStringLiteral("C49"))));
    QVERIFY(panelWidget);
    QVERIFY(checkBox);

    // A widget of the window with a polish request of its own still waiting.
    QWidget stays;
    auto *child = new QWidget(&stays);
    QCoreApplication::postEvent(&stays, new QEvent(QEvent::PolishRequest));
    QVERIFY(!child->testAttribute(Qt::WA_WState_Polished));

    // As a failed open drops its panel: the registries first, then the widgets.
    f.panel->clear();
    deletePanelWidget(panelWidget);
    QVERIFY(!panelWidget);
    QVERIFY(!checkBox);

    stays.show();
    QVERIFY(stays.testAttribute(Qt::WA_WState_Polished));
    QVERIFY(child->testAttribute(Qt::WA_WState_Polished));
    QCoreApplication::sendPostedEvents();
}

QTEST_MAIN(TestTeardown)
#include "tst_teardown.moc"
