// The formula label builder against small panels of our own.

#include "readerfixture.h"
#include "dataclass.h"
#include "errorreporter.h"
#include "mathlabel.h"
#include "quillpanel.h"
#include "panelconnections.h"
#include "panelxml.h"
#include "panelxmlreader.h"
#include "programversion.h"
#include "spinbox.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Checks how formula labels are built from small panels read through a shared ReaderFixture. Each
// test function passes its elements to read(), which wraps them in a vertical panel and reads them
// as panel.xml in a temporary directory. It then looks up the built MathLabel by object name under
// the fixture's root. Results are checked on the label, on the panel's registries and wiring, and
// on the console's XML lines. The fixture is created once in initTestCase, the reporter and prompt
// are reset before each function, and each read replaces the panel read before it.
class TestMathBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void formulasArePreparedAndRegistered_data();
    void formulasArePreparedAndRegistered();
    void formats_data();
    void formats();
    void attributesAndActions();
    void invisibleLabelsHaveNoWidget();
    void passiveLabelsReachNoDisplay();
    void inputChangeRefreshesTheLabel();

private:
    // Every panel goes to the same file name in the one temporary directory, so each read writes
    // over the previous one.
    QString path(const QString &name) const { return dir->filePath(name); }
    // Reads the elements (and header elements) as a panel into the fixture's
    // panel; true when the read succeeded.
    bool read(const QByteArray &elements, const QString &header = QString());
    MathLabel *find(const QString &name) const
    {
        // Null when no panel root exists yet. Otherwise it returns the first MathLabel descendant
        // whose object name is the define, so with duplicate defines only the first one found
        // comes back.
        return fx->root() ? fx->root()->findChild<MathLabel *>(name) : nullptr;
    }
    // The console's XML lines, one a line, without their file positions.
    QStringList xmlLines() const;
    bool connected(MathLabel *label, RefreshSlot slot) const
    {
        // True when the panel's wiring makes the label's signal object run the given refresh slot.
        return fx->panel.wiring().runsRefresh(signalsOf(label), slot);
    }

    std::unique_ptr<ReaderFixture> fx;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestMathBuilder::initTestCase()
{
    // Runs once: the program version is read before the fixture is made, and the temporary
    // directory must be usable or every later read would fail.
    readProgramVersion();
    fx = std::make_unique<ReaderFixture>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestMathBuilder::init()
{
    // QtTest calls init before every test function, so each one starts with the same error
    // reporter sinks and a prompt installed from an empty value.
    ErrorReporter::instance().setSinks(true, false, false);
    fx->env.installPrompt({});
}

void TestMathBuilder::cleanupTestCase()
{
    // The fixture is released here, before the temporary directory, which lives until the test
    // object itself is destroyed.
    fx.reset();
}

bool TestMathBuilder::read(const QByteArray &elements, const QString &header)
{
    // verticalPanelText wraps the elements, with any header elements, in panel text, which
    // readPanelFile reads into the fixture's panel as panel.xml.
    return fx->readPanelFile(path("panel.xml"), verticalPanelText(QString::fromUtf8(elements), header));
}

QStringList TestMathBuilder::xmlLines() const
{
    return fx->xmlLines();
}

void TestMathBuilder::formulasArePreparedAndRegistered_data()
{
    // Each row gives a formula for the label SUM and what it should become: the postfix token
    // order, the number literals, the distinct names it reads, and the keys under which SUM is
    // registered for re-evaluation.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("postfix");
    QTest::addColumn<QStringList>("literals");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("registeredUnder");

    // Precedence: B*2 binds first, so the postfix is A B 2 * + and 2 is the only literal.
    QTest::newRow("names and a literal") << "A + B*2" << QStringList{"A", "B", "2", "*", "+"} << QStringList{"2"}
                                         << QStringList{"A", "B"} << QStringList{"A", "B"};
    // Subtracting a negative literal is expected to become an addition of its magnitude, giving X
    // 3 + with the literal 3.
    QTest::newRow("minus a negative number") << "X - -3" << QStringList{"X", "3", "+"} << QStringList{"3"}
                                             << QStringList{"X"} << QStringList{"X"};
    // A name read twice appears twice in the postfix but only once among the variables.
    QTest::newRow("a name once") << "A*A" << QStringList{"A", "A", "*"} << QStringList() << QStringList{"A"}
                                 << QStringList{"A"};
    // With no names to read, the label is still registered once, under the key dummy_define.
    QTest::newRow("no names") << "3*4" << QStringList{"3", "4", "*"} << QStringList{"3", "4"} << QStringList()
                              << QStringList{"dummy_define"};
    // Outer and inner spaces are dropped. The dotted reference keeps its full text as a variable
    // but is registered under the part before the dot, MODE.
    QTest::newRow("references and white space")
        << " MODE.index  +  GAIN " << QStringList{"MODE.index", "GAIN", "+"} << QStringList()
        << QStringList{"MODE.index", "GAIN"} << QStringList{"MODE", "GAIN"};
    // SUM reads itself: it stays a variable but is not registered under its own define, so no key
    // is expected.
    QTest::newRow("its own name is no input") << "SUM+1" << QStringList{"SUM", "1", "+"} << QStringList{"1"}
                                              << QStringList{"SUM"} << QStringList();
}

void TestMathBuilder::formulasArePreparedAndRegistered()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, postfix);
    QFETCH(QStringList, literals);
    QFETCH(QStringList, names);
    QFETCH(QStringList, registeredUnder);

    // The names the formulas read are elements of the panel.
    QVERIFY(read(QStringLiteral("<math define=\"SUM\" formula=\"%1\"/><spinbox define=\"A\"/><spinbox define=\"B\"/>"
                                "<spinbox define=\"X\"/><combo define=\"MODE\"/><spinbox define=\"GAIN\"/>")
                     .arg(formula)
                     .toUtf8()));
    MathLabel *sum = find(QStringLiteral("SUM"));
    QVERIFY(sum);
    QCOMPARE(sum->postfixTokens(), postfix);
    QCOMPARE(sum->literals(), literals);
    QCOMPARE(sum->variables(), names);
    // The expression property keeps the formula exactly as written, spaces included.
    QCOMPARE(sum->elementProperty("expression").toString(), formula);
    QStringList keys;
    // SUM is the panel's only formula, so every registry key must map to a list holding just this
    // label.
    for (auto it = fx->panel.registries().mathLabelsByDefine.cbegin(); it != fx->panel.registries().mathLabelsByDefine.cend(); ++it) {
        QCOMPARE(it.value(), QList<FormulaElement *>{sum});
        keys.append(it.key());
    }
    // Sorting both lists makes the comparison independent of the registry's key order.
    keys.sort();
    registeredUnder.sort();
    QCOMPARE(keys, registeredUnder);
    // A formula that reads its own value never follows a change: the label
    // is in no header and nothing written reads it, so that is said, not counted.
    QCOMPARE(xmlLines(), names.contains(QStringLiteral("SUM"))
                             ? QStringList{"XML Warning: Formula of SUM reads its own value: SUM"}
                             : QStringList());
    // The self-reference warning does not count among the read's mistakes, so every row expects
    // zero.
    QCOMPARE(fx->mistakes, 0);
}

void TestMathBuilder::formats_data()
{
    // Each row gives one math element, optional header elements, and the format string, format
    // kind and console lines expected after the read.
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("console");

    // Without a format attribute a plain define gets %4.2f, a fixed-point format.
    QTest::newRow("plain define") << QByteArray("<math define=\"M\" formula=\"1\"/>") << "" << QByteArray("%4.2f")
                                  << int(MathFormatFixed) << QStringList();
    // A define in register field form, such as REG.FIELD[3:0], defaults to %d instead.
    QTest::newRow("register field") << QByteArray("<math define=\"REG.FIELD[3:0]\" formula=\"1\"/>") << ""
                                    << QByteArray("%d") << int(MathFormatInteger) << QStringList();
    QTest::newRow("register field with %g")
        << QByteArray("<math define=\"REG.FIELD[3:0]\" formula=\"1\" format=\"%g\"/>") << "" << QByteArray("%g")
        << int(MathFormatGeneral)
        << QStringList{"XML Warning: Register combined with \"%g\" format: REG.FIELD[3:0]"};
    // The g in kg follows no percent sign, so the format stays integer and no register warning
    // appears.
    QTest::newRow("a g in the text is no %g")
        << QByteArray("<math define=\"REG.FIELD[3:0]\" formula=\"1\" format=\"%d kg\"/>") << ""
        << QByteArray("%d kg") << int(MathFormatInteger) << QStringList();
    // An svd element among the header elements turns LEVEL's default into %d.
    QTest::newRow("panel with SVD") << QByteArray("<math define=\"LEVEL\" formula=\"1\"/>")
                                    << "<svd file=\"panel.xml\"/>" << QByteArray("%d") << int(MathFormatInteger)
                                    << QStringList();
    // svd="0" on the element brings back the fixed default despite the svd header element.
    QTest::newRow("SVD switched off") << QByteArray("<math define=\"LEVEL\" formula=\"1\" svd=\"0\"/>")
                                      << "<svd file=\"panel.xml\"/>" << QByteArray("%4.2f") << int(MathFormatFixed)
                                      << QStringList();
    QTest::newRow("hex") << QByteArray("<math define=\"M\" formula=\"1\" format=\"%04x\"/>") << ""
                         << QByteArray("%04x") << int(MathFormatHex) << QStringList();
    QTest::newRow("text around a float") << QByteArray("<math define=\"M\" formula=\"1\" format=\"%.1f dB\"/>") << ""
                                         << QByteArray("%.1f dB") << int(MathFormatFixed) << QStringList();
    // The format shapes only the header line: in no header it changes nothing written.
    QTest::newRow("unusable format")
        << QByteArray("<math define=\"M\" formula=\"1\" format=\"%s\"/>") << "" << QByteArray("%4.2f")
        << int(MathFormatFixed) << QStringList{"XML Warning: Unknown format in M"};
    // Inside a header the same unusable format is an error instead of a warning. In both cases the
    // format falls back to %4.2f.
    QTest::newRow("unusable format in a header")
        << QByteArray("<math define=\"M\" header=\"m.h\" formula=\"1\" format=\"%s\"/>") << "" << QByteArray("%4.2f")
        << int(MathFormatFixed) << QStringList{"XML Error: Unknown format in M"};
    // %d%n is rejected as a whole, and the register field falls back to its own default, %d.
    QTest::newRow("unusable register format")
        << QByteArray("<math define=\"REG.FIELD[3:0]\" formula=\"1\" format=\"%d%n\"/>") << "" << QByteArray("%d")
        << int(MathFormatInteger) << QStringList{"XML Warning: Unknown format in REG.FIELD[3:0]"};
}

void TestMathBuilder::formats()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, header);
    QFETCH(QByteArray, format);
    QFETCH(int, kind);
    QFETCH(QStringList, console);

    QVERIFY(read(element, header));
    // Takes the first MathLabel under the root, since each row's panel holds just one.
    auto *math = fx->root()->findChild<MathLabel *>();
    QVERIFY(math);
    QCOMPARE(math->format(), format);
    QCOMPARE(int(math->formatKind()), kind);
    QCOMPARE(xmlLines(), console);
}

void TestMathBuilder::attributesAndActions()
{
    // Two math elements share the define RPM inside a header. The first is checked in detail; the
    // second only brings the duplicate error.
    QVERIFY(read("<header file=\"m.h\"><spinbox define=\"SPEED\"/>"
                 "<math define=\"RPM\" label=\"Rotation\" formula=\"SPEED*60\" unit=\" rpm\" default=\"5\">"
                 "<action event=\"changed\" cmd=\"setDef\" data=\"X=1\" cond=\"RPM&gt;100\"/>"
                 "<action event=\"changed\" cmd=\"sendUSB\" data=\"01\" recdata=\"r\" delay=\"10\"/>"
                 "<action event=\"clicked\" cmd=\"setDef\" data=\"Y=1\"/>"
                 "</math>"
                 "<math define=\"RPM\" formula=\"1\"/><checkbox define=\"X\"/><checkbox define=\"Y\"/></header>"));
    const QList<MathLabel *> labels = fx->root()->findChildren<MathLabel *>(QStringLiteral("RPM"));
    // Both RPM labels are found, so the duplicate still gets a widget of its own.
    QCOMPARE(labels.size(), 2);
    MathLabel *rpm = labels.first();
    // The unit attribute is kept under suffix and default under my_default.
    QCOMPARE(rpm->elementProperty("suffix").toString(), QStringLiteral(" rpm"));
    QCOMPARE(rpm->elementProperty("my_default").toString(), QStringLiteral("5"));
    QCOMPARE(rpm->header(), QStringLiteral("m.h"));
    QCOMPARE(rpm->host(), static_cast<ElementHost *>(&fx->panel));
    // Actions are stored flat in read order: event_cmd, the condition (empty when absent), then
    // data, with recdata and delay added for sendUSB. The entity in cond arrives as RPM>100, and
    // the clicked action is kept despite its warning.
    QCOMPARE(rpm->elementProperty("data").toMap().value("0").toStringList(),
             QStringList({"changed_setDef", "RPM>100", "X=1", "changed_sendUSB", "", "01", "r", "10",
                          "clicked_setDef", "", "Y=1"}));
    // QObject::disconnect returns true only when the connection existed, so these lines check the
    // wiring the changed actions made: setDef, sendUSB and its recData.
    QVERIFY(QObject::disconnect(signalsOf(rpm), &ElementSignals::changed_setDef, &fx->panel, &Panel::setDef));
    QVERIFY(QObject::disconnect(signalsOf(rpm), &ElementSignals::changed_sendUSB, &fx->panel, &Panel::sendUSB));
    QVERIFY(QObject::disconnect(signalsOf(rpm), &ElementSignals::changed_recData, &fx->panel, &Panel::recData));
    QCOMPARE(xmlLines(), QStringList({"XML Warning: Can't use event \"clicked\" in UI element \"Math\" RPM",
                                      "XML Error: Duplicate define RPM"}));
}

void TestMathBuilder::invisibleLabelsHaveNoWidget()
{
    // visible="false" hides the label, while visible="0" leaves it shown in this test.
    QVERIFY(read("<groupcontainer label=\"G\"><math define=\"HIDDEN\" formula=\"A+1\" visible=\"false\"/>"
                 "<math define=\"SHOWN\" formula=\"A+2\" visible=\"0\"/></groupcontainer>"));
    // The hidden label is not under the panel root at all. It sits in invisibleElements with no
    // parent, yet stays reachable as an active element and is registered under A ahead of SHOWN.
    QVERIFY(!find(QStringLiteral("HIDDEN")));
    MathLabel *shown = find(QStringLiteral("SHOWN"));
    QVERIFY(shown);
    QVERIFY(!shown->isHidden());
    QCOMPARE(fx->panel.registries().invisibleElements.size(), 1);
    QPointer<MathLabel> hidden = qobject_cast<MathLabel *>(fx->panel.registries().invisibleElements.first());
    QVERIFY(hidden);
    QVERIFY(!hidden->parent());
    QCOMPARE(hidden->objectName(), QStringLiteral("HIDDEN"));
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("HIDDEN")), static_cast<ActiveElement *>(hidden.data()));
    QCOMPARE(fx->panel.registries().mathLabelsByDefine.value("A"), QList<FormulaElement *>({hidden.data(), shown}));

    // It is refreshed like any other and goes with the panel it came with.
    auto *a = new DataClass(QStringLiteral("A"));
    // A data class for A is registered and connected by hand. Setting 4 then re-evaluates both
    // labels: A+1 gives 5 and A+2 gives 6.
    fx->panel.registries().setDataClass(QStringLiteral("A"), a);
    QObject::connect(a, &DataClass::updateMathLabels, &fx->panel, &Panel::on_updateMathLabel);
    a->setValue(4);
    QCOMPARE(hidden->text(), QStringLiteral("5"));
    QCOMPARE(shown->text(), QStringLiteral("6"));
    // Reading another panel is expected to schedule the hidden label for deletion along with the
    // old panel. Deferred deletes are delivered twice, and the QPointer turns null once the label
    // is destroyed.
    QVERIFY(read("<math define=\"OTHER\" formula=\"1\"/>"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!hidden);
}

void TestMathBuilder::passiveLabelsReachNoDisplay()
{
    QVERIFY(read("<math define=\"ACTIVE\" formula=\"A\"/><math define=\"QUIET\" formula=\"A\" passive=\"1\"/>"
                 "<math define=\"WORD\" formula=\"A\" passive=\"yes\"/>"));
    // The six refresh slots a changed value can trigger; each label is checked against every one.
    const char *refreshSlots[] = {"on_updateMathLabel", "on_updateLED", "on_updateSvgImage", "on_updateCurve",
                                  "on_updateSourceDisplays", "on_updateLog"};
    for (const char *slot : refreshSlots) {
        QVERIFY2(connected(find(QStringLiteral("ACTIVE")), refreshSlot(slot)), slot);
        // passive="1" cuts the label off from every refresh slot.
        QVERIFY2(!connected(find(QStringLiteral("QUIET")), refreshSlot(slot)), slot);
        // A passive text that is no number is no passive label.
        QVERIFY2(connected(find(QStringLiteral("WORD")), refreshSlot(slot)), slot);
    }
    // Still re-evaluated when its input changes.
    QCOMPARE(fx->panel.registries().mathLabelsByDefine.value("A").size(), 3);
    // A formula label does not report its changes as made by the user.
    QVERIFY(!fx->panel.wiring().reportsChangedByUser(find(QStringLiteral("ACTIVE"))));
}

void TestMathBuilder::inputChangeRefreshesTheLabel()
{
    // SPEED feeds RPM and VOLTS, which in turn feed HALF and MILLIVOLTS, so one set value must
    // reach labels two steps away.
    QVERIFY(read("<spinbox define=\"SPEED\" range=\"0;100\"/>"
                 "<math define=\"RPM\" formula=\"SPEED*60\" format=\"%d\"/>"
                 "<math define=\"HALF\" formula=\"RPM/2\" format=\"%.1f\"/>"
                 "<math define=\"VOLTS\" formula=\"SPEED/10\" unit=\" V\"/>"
                 "<math define=\"MILLIVOLTS\" formula=\"VOLTS*1000\" format=\"%d\"/>"));
    // Setting SPEED to 21 by define: RPM is 21*60 = 1260 with %d, HALF is 1260/2 = 630, and VOLTS
    // is 21/10 = 2.1 with its unit.
    QVERIFY(fx->panel.defines().setElementByDefine(QStringLiteral("SPEED"), QStringLiteral("21")));
    QCOMPARE(find(QStringLiteral("RPM"))->text(), QStringLiteral("1260"));
    // The expected text is 630, with no trailing .0 despite %.1f.
    QCOMPARE(find(QStringLiteral("HALF"))->text(), QStringLiteral("630"));
    QCOMPARE(find(QStringLiteral("VOLTS"))->text(), QStringLiteral("2.1 V"));
    // A formula reads another label's value, not its display with the unit.
    QCOMPARE(find(QStringLiteral("MILLIVOLTS"))->text(), QStringLiteral("2100"));
}

QTEST_MAIN(TestMathBuilder)
#include "tst_mathbuilder.moc"
