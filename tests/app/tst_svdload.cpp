// The program's SVD load: a panel that names an SVD file gets its registers,
// its list elements filled, its bound elements placed; a broken SVD file is
// said on the console with its position and the panel still opens.

#include "combobox.h"
#include "panelfixture.h"
#include "registermodel.h"
#include "registertooltip.h"
#include "registerview.h"

#include <QStandardItemModel>
#include <QtTest>

class TestSvdLoad : public QObject
{
    Q_OBJECT
private slots:
    void panelWithSvdFile()
    {
        PanelFixture fixture;
        QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/ARM_Example.svd"), fixture.env->path("chip.svd"));
        QVERIFY(fixture.load(QStringLiteral(
                                 "<verticalcontainer>\n"
                                 "<combo define=\"$PERIPHERALS$\" svd=\"0\"></combo>\n"
                                 "<combo define=\"$REGISTERS$\" svd=\"0\"></combo>\n"
                                 "<spinbox define=\"TIMER1.CR.MODE\" header=\"t.h\" range=\"0;7\" default=\"0\"/>\n"
                                 "</verticalcontainer>"),
                             QStringLiteral("<svd file=\"chip.svd\"/>\n")));
        Panel *panel = fixture.window->panel();
        QCOMPARE(panel->header().svdDeviceName, QStringLiteral("ARM_Example"));
        for (const char *name : {"TIMER0", "TIMER1", "TIMER2"})
            QVERIFY(panel->registries().moduleTable.contains(name));
        RegisterRecord *cr = panel->registries().moduleTable.value("TIMER1")->getRegister("CR");
        QVERIFY(cr);
        QCOMPARE(cr->address, 0x40010100);
        QCOMPARE(cr->headerName, QStringLiteral("t.h"));
        // MODE sits at register bits 6..4.
        QCOMPARE(cr->elementsByMask().value(quint64(0x70)), fixture.element("TIMER1.CR.MODE"));
        auto *peripherals = fixture.widget<ComboBox>("$PERIPHERALS$");
        QVERIFY(peripherals);
        QCOMPARE(peripherals->count(), 3);
        auto *registers = fixture.widget<ComboBox>("$REGISTERS$");
        QVERIFY(registers);
        QCOMPARE(registers->count(), 33 - 1); // TIMER1.CR came from the panel
        for (const QString &line : fixture.consoleLines())
            QVERIFY2(!line.contains("Not found in svd file"), qPrintable(line));
    }

    void brokenSvdFile()
    {
        PanelFixture fixture;
        const QString svd = fixture.env->path("broken.svd");
        QFile file(svd);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<device>\n<peripherals>\n<peripheral>\n</peripherals>\n</device>\n");
        file.close();
        // The open fails, and the link points into the SVD file.
        QVERIFY(!fixture.load(QStringLiteral("<verticalcontainer>\n<label text=\"x\"/>\n</verticalcontainer>"),
                              QStringLiteral("<svd file=\"broken.svd\"/>\n")));
        const QString console = fixture.consoleLines().join('\n');
        QVERIFY2(console.contains("tag mismatch"), qPrintable(console));
        QVERIFY2(console.contains("line 4, column"), qPrintable(console));
        QVERIFY2(console.contains("broken.svd$-n4$-c"), qPrintable(console));
        QVERIFY2(!console.contains("panel.xml$-n4$-c"), qPrintable(console));
    }

    // A vendor file's slips at open: an enumerated value its field cannot
    // hold is no item of the combo box bound to the field and in no list of
    // the model, said with the SVD file's line; a 32-bit field holds every
    // value, as an unsigned number. A register the file writes twice is one
    // register: a field it gives again keeps its first bits, and the file's
    // overlap is said in its own words with the later field's line.
    void vendorSlipsAtOpen()
    {
        PanelFixture fixture;
        QVERIFY(QFile::copy(QStringLiteral(SVD_FIXTURE_DIR "/constructs/repeats_and_wide_values.svd"),
                            fixture.env->path("slips.svd")));
        QVERIFY(fixture.load(QStringLiteral("<verticalcontainer>\n<header file=\"SYS_defines.h\">\n"
                                            "<combo define=\"SYS.MODE.LOW\"/>\n"
                                            "<combo define=\"SYS.MODE.SPEED\"/>\n"
                                            "<combo define=\"SYS.MODE.TOP\"/>\n"
                                            "<combo define=\"SYS.ID.PART\"/>\n"
                                            "<spinbox define=\"SYS.CTRL.F\"/>\n"
                                            "<checkbox define=\"SYS.CFG.EN\"/>\n"
                                            "</header>\n</verticalcontainer>"),
                             QStringLiteral("<svd file=\"slips.svd\"/>\n")));
        const auto itemsOf = [&fixture](const char *define) {
            QStringList items;
            auto *combo = fixture.widget<ComboBox>(QString::fromLatin1(define));
            for (int i = 0; combo && i < combo->count(); ++i)
                items << combo->itemText(i) + "=" + combo->itemData(i).toString();
            return items;
        };
        QCOMPARE(itemsOf("SYS.MODE.LOW"), QStringList{"OFF=0"});
        QCOMPARE(itemsOf("SYS.MODE.SPEED"), QStringList());
        QCOMPARE(itemsOf("SYS.MODE.TOP"), QStringList{"ONE=1"});
        QCOMPARE(itemsOf("SYS.ID.PART"), (QStringList{"Known=337984", "High=2147483648", "Unspecified=4294967295"}));

        Panel *panel = fixture.window->panel();
        RegisterRecord *mode = panel->registries().moduleTable.value("SYS")->getRegister("MODE");
        QStringList listed;
        for (const char *field : {"LOW", "SPEED", "TOP"}) {
            for (const EnumeratedValue &value : mode->getField(field)->enumeratedValues)
                listed << value.name;
        }
        for (const EnumeratedValue &value : qAsConst(mode->enumeratedValues))
            listed << value.name;
        listed.sort();
        QCOMPARE(listed, (QStringList{"OFF", "OFF", "ONE", "ONE"}));

        const QStringList console = fixture.consoleLines();
        const QString link = QStringLiteral("$xmlopen$%1$-n%2$-c1\">slips.svd</a> line %2</b><br>")
                                 .arg(fixture.env->path("slips.svd").replace(':', "$$$COLON$$$"));
        for (const auto &said : {std::make_pair(22, "Enumerated value 2 of &quot;HALF&quot; reaches beyond the 1-bit "
                                                    "field of SYS.MODE.LOW (0..1); left out"),
                                 std::make_pair(27, "Enumerated value 3 of &quot;FAST&quot; reaches beyond the 1-bit "
                                                    "field of SYS.MODE.SPEED (0..1); left out"),
                                 std::make_pair(33, "Enumerated value 16 of &quot;SIXTEEN&quot; reaches beyond the 4-bit "
                                                    "field of SYS.MODE.TOP (0..15); left out"),
                                 std::make_pair(77, "Field SYS.CFG.EN is given again, at bits 8..8; it keeps the place "
                                                    "the register's first entry gives it")}) {
            const QString line = QStringLiteral("<font color=\"red\"> <b>SVD warning: </b></font><b>%1 <a href=\"%2")
                                     .arg(QLatin1String(said.second), link.arg(said.first));
            QVERIFY2(console.contains(line), qPrintable(line + "\n" + console.join('\n')));
        }
        // The file's overlap: its words, no prefix of ours, its line beside
        // them in the box.
        QCOMPARE(fixture.errors(), QStringList{"Tried to assign a GUI element to already assigned bits: SYS.CTRL.F\n"
                                               "MSB: 3 LSB: 0\n"
                                               + QDir::toNativeSeparators(fixture.env->path("slips.svd"))
                                               + " line 62"});
        // Each element holds the bits of its field's first entry, once.
        const QHash<quint64, ActiveElement *> ctrl =
            panel->registries().moduleTable.value("SYS")->getRegister("CTRL")->elementsByMask();
        QCOMPARE(ctrl.keys(fixture.element("SYS.CTRL.F")), QList<quint64>{0xF});
        const QHash<quint64, ActiveElement *> cfg =
            panel->registries().moduleTable.value("SYS")->getRegister("CFG")->elementsByMask();
        QCOMPARE(cfg.keys(fixture.element("SYS.CFG.EN")), QList<quint64>{0x1});
    }

    // The register example: a peripheral chosen in the peripherals list lists
    // its registers, and the register chosen there is shown in the view with
    // its fields at their bits and its reset value.
    void registerExampleShowsChosenRegister()
    {
        PanelFixture fixture;
        for (const char *name : {"registers.xml", "demo.svd"})
            QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/") + name, fixture.env->path(name)));
        QVERIFY(fixture.window->panelOpen().open(fixture.env->path("registers.xml")));
        fixture.window->panelOpen().initLoadedConfiguration(true);
        QCOMPARE(fixture.errors(), QStringList());
        for (const QString &line : fixture.consoleLines())
            QVERIFY2(!line.contains("Error"), qPrintable(line));

        // The lock graph's tool tips of elements bound to registers.
        QCOMPARE(registerToolTip(*fixture.window->panel(), fixture.element("CLK.CTRL.OSCEN")),
                 QStringLiteral("Clock control\nOscillator enable"));
        QCOMPARE(registerToolTip(*fixture.window->panel(), fixture.element("TIM.CH0[15:0]")),
                 QStringLiteral("Channel period"));
        QCOMPARE(registerToolTip(*fixture.window->panel(), fixture.element("DEMO_REGISTER_SELECT")), QString());

        auto *peripherals = fixture.widget<ComboBox>("$PERIPHERALS$");
        auto *registers = fixture.widget<ComboBox>("DEMO_REGISTER_SELECT");
        auto *view = fixture.widget<RegisterView>("DEMO_REGISTER_VIEW");
        QVERIFY(peripherals && registers && view);
        QCOMPARE(peripherals->count(), 4);

        // As the user picks them.
        const auto choose = [](ComboBox *combo, int index) {
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        };
        choose(peripherals, peripherals->findText("TIM"));
        choose(peripherals, peripherals->findText("CLK"));
        QStringList listed;
        for (int i = 0; i < registers->count(); ++i)
            listed << registers->itemText(i);
        QCOMPARE(listed, (QStringList{"CTRL", "STATUS"}));

        choose(registers, 1);
        choose(registers, 0);
        QCOMPARE(view->value(KeywordRegisterName, 0), QStringLiteral("CLK.CTRL"));
        QCOMPARE(view->value(KeywordAddress, 0), QString::number(0x40000000u));
        QCOMPARE(view->value(KeywordValue, 0), QString::number(0x81));
        QStringList headers;
        for (int c = 0; c < view->tableModel()->columnCount(); ++c)
            headers << view->tableModel()->horizontalHeaderItem(c)->text().section('\n', 0, 0);
        QVERIFY2(headers.contains("SRC") && headers.contains("OSCEN") && headers.contains("DIV"),
                 qPrintable(headers.join(',')));
        QVERIFY(headers.indexOf("DIV") < headers.indexOf("SRC"));
        QVERIFY(headers.indexOf("SRC") < headers.indexOf("OSCEN"));
    }
};

QTEST_MAIN(TestSvdLoad)
#include "tst_svdload.moc"
