/*
 * Checks that SvdStreamReader turns an SVD device description into the ModuleTableHost model of
 * modules, registers and fields, and feeds list elements through its ListHooks. The helpers build
 * the input. fixture loads a file from SVD_FIXTURE_DIR, device wraps peripheral XML in a minimal
 * device document, and readInto runs a reader over a QBuffer and hands back its error text and
 * line. ModelHost adds counts over the model, Lists records every hook call, and BoundElement
 * stands in for a GUI element bound to register bits before or after a read. Where possible the
 * model is cross-checked against Symscan::SVDReader reading the same bytes. init installs a
 * reporter that collects register-model messages into m_reports, and cleanup removes it, so each
 * test function starts with no reports.
 */
#include "activeelement.h"
#include "consolelinks.h"
#include "moduletablehost.h"
#include "registermodel.h"
#include "svdreader.h"
#include "svdstreamreader.h"

#include <QBuffer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

// A value element that takes every range and remembers its properties.
class BoundElement : public QLabel, public ActiveElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement)
public:
    // The object name is the register path it is bound to; constructsInTheModel reads it back
    // through elementObject()->objectName() to tell which element sits at a mask.
    explicit BoundElement(const QString &name) { setObjectName(name); }
    QObject *elementObject() const override { return const_cast<BoundElement *>(this); }
    // The value members do nothing, because these tests look only at where the element is placed
    // and which items it receives.
    void setValue(const QString &, ElementKeyword) override {}
    void loadValue(const QString &) override {}
    QString value(ElementKeyword, int) override { return QString(); }
    QString storedValueText() override { return QString(); }
    void initialize() override {}
    void enable(bool) override {}
    // Properties go through Qt's dynamic properties, so the "svd" property the tests set with
    // setProperty is what elementProperty returns.
    void setElementProperty(const char *name, const QVariant &value) override { setProperty(name, value); }
    QVariant elementProperty(const char *name) override { return property(name); }
    // Returns true for every range, so no bind in these tests is refused on the element's side.
    bool acceptsBitRange(int, int) override { return true; }
    void addItem(const QString &text, const QString &, int key) override
    {
        // Each item is recorded as text=key, for example "RC=0"; constructsInTheModel joins them
        // with spaces and compares the result with its items column.
        items << QStringLiteral("%1=%2").arg(text).arg(key);
    }
    QStringList items; // what the read handed to the element, "name=value"
signals:
    void updateMathLabels() override;
};

class ModelHost : public ModuleTableHost
{
public:
    // Sums the registers of every module; fixtureFiles and agreesWithSymscan compare this total
    // with the expected or Symscan count.
    int registerCount() const
    {
        int n = 0;
        for (const ModuleRecord *m : modules)
            n += m->registers.size();
        return n;
    }
    // Sums the fields of every register in every module, the third total the count checks compare.
    int fieldCount() const
    {
        int n = 0;
        for (const ModuleRecord *m : modules)
            for (const RegisterRecord *r : m->registers)
                n += r->fields.size();
        return n;
    }
};

// The list elements as the reader sees them: items per define.
struct Lists {
    // The defines the hooks treat as existing list elements; elementExists and addItem both
    // consult it, so a define left out here gets no items.
    QSet<QString> existing;
    QList<std::tuple<QString, QString, int>> items; // define, text, key
    // Appended in call order, so toolTips.value(0) is the text given for the first peripheral.
    QStringList toolTips;
    QString deviceName;

    // The lambdas capture this, so a Lists must outlive any reader built with its hooks; readInto
    // keeps the reader inside its own scope.
    SvdStreamReader::ListHooks hooks()
    {
        SvdStreamReader::ListHooks h;
        h.elementExists = [this](const QString &define) { return existing.contains(define); };
        // Returns false for a define not in existing, the refusal path; accepted items are kept in
        // arrival order.
        h.addItem = [this](const QString &define, const QString &text, const QString &, int key) {
            if (!existing.contains(define))
                return false;
            items.append({define, text, key});
            return true;
        };
        h.setLastPeripheralToolTip = [this](const QString &text) { toolTips.append(text); };
        h.setDeviceName = [this](const QString &name) { deviceName = name; };
        return h;
    }
    // Keys handed to one define, in arrival order; two peripherals read once give {0, 1}.
    QList<int> keys(const QString &define) const
    {
        QList<int> result;
        for (const auto &item : items)
            if (std::get<0>(item) == define)
                result.append(std::get<2>(item));
        return result;
    }
};

// Returns an empty array when the file cannot be opened; the "empty" row of brokenFiles shows the
// reader rejects empty input, so a missing fixture fails the read rather than passing silently.
static QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(SVD_FIXTURE_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The reader is given the panel path "/panels/a.xml", and gets the Lists hooks only when lists is
// given, otherwise default ListHooks. error and line are filled only when non-null, and are taken
// after read() whether or not it succeeded.
static bool readInto(ModelHost &host, const QByteArray &data, Lists *lists = nullptr,
                     QString *error = nullptr, qint64 *line = nullptr)
{
    SvdStreamReader reader(&host, QStringLiteral("/panels/a.xml"), lists ? lists->hooks() : SvdStreamReader::ListHooks());
    QBuffer buffer;
    buffer.setData(data);
    // Text mode translates line ends to '\n' on reading.
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    const bool ok = reader.read(&buffer);
    if (error)
        *error = reader.errorString();
    if (line)
        *line = reader.lineNumber();
    return ok;
}

// A device around peripherals.
static QByteArray device(const QByteArray &peripherals, const QByteArray &deviceExtra = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<device>\n<name>DEV</name>\n" + deviceExtra + "<peripherals>\n"
           + peripherals + "</peripherals>\n</device>\n";
}

class TestSvdStreamReader : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after each test function, so m_reports holds only the
    // messages of the current function.
    void init() { setRegisterModelReporter([this](const QString &m) { m_reports.append(m); }); }
    void cleanup()
    {
        setRegisterModelReporter(nullptr);
        m_reports.clear();
    }

    void fixtureFiles_data();
    void fixtureFiles();
    void agreesWithSymscan_data();
    void agreesWithSymscan();
    void numberAndBitForms();
    void inheritanceArraysAndClusters();
    void elementsBeforeName();
    void bindingBeforeAndAfterRead();
    void listElements();
    void brokenFiles_data();
    void brokenFiles();
    void refusedStructures_data();
    void refusedStructures();
    void errorLocationLinksPanelFile();
    void constructsInTheModel_data();
    void constructsInTheModel();
    void byteOrderMarks_data();
    void byteOrderMarks();

private:
    // Register-model messages collected by the reporter during one test function.
    QStringList m_reports;
};

// A negative peripherals count skips the count checks, for files too large to count by hand; an
// empty field name skips the field checks.
void TestSvdStreamReader::fixtureFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("peripherals");
    QTest::addColumn<int>("registers");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("reg");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("reset");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("msb");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<bool>("readOnly");

    // Counts: three timers of 11 registers (RELOAD[%s] gives four) and 20 fields.
    QTest::newRow("ARM cr") << "ARM_Example.svd" << 3 << 33 << 60 << "TIMER0" << "CR" << 0x40010000u << 32
                            << 0u << "CNTSRC" << 11 << 8 << false;
    QTest::newRow("ARM sr") << "ARM_Example.svd" << 3 << 33 << 60 << "TIMER0" << "SR" << 0x40010004u << 16
                            << 0u << "RELOAD" << 15 << 14 << true;
    // RELOAD2 of TIMER1 checks an array register within a derived peripheral at its own address;
    // no field is checked for it.
    QTest::newRow("ARM derived array") << "ARM_Example.svd" << 3 << 33 << 60 << "TIMER1" << "RELOAD2"
                                       << 0x40010158u << 32 << 0u << QString() << 0 << 0 << false;
    QTest::newRow("nrf51 lsb/msb") << "nrf51.svd" << -1 << -1 << -1 << "POWER" << "INTENSET" << 0x40000304u
                                   << 32 << 0u << "POFWARN" << 2 << 2 << false;
    // Cluster register names are joined with an underscore, as CH0_MODE in
    // inheritanceArraysAndClusters shows; this register also has an all-ones reset value.
    QTest::newRow("nrf54 cluster") << "nrf54l15_application.svd" << -1 << -1 << -1 << "GLOBAL_FICR_NS"
                                   << "INFO_CONFIGID" << 0x00FFC300u << 32 << 0xFFFFFFFFu << "HWID" << 15
                                   << 0 << true; // read-only from its register
}

void TestSvdStreamReader::fixtureFiles()
{
    QFETCH(QString, file);
    ModelHost host;
    Lists lists;
    QVERIFY(readInto(host, fixture(file), &lists));
    QFETCH(int, peripherals);
    QFETCH(int, registers);
    QFETCH(int, fields);
    // Counts are compared only for rows that give them.
    if (peripherals >= 0) {
        QCOMPARE(host.modules.size(), peripherals);
        QCOMPARE(host.registerCount(), registers);
        QCOMPARE(host.fieldCount(), fields);
    }
    QFETCH(QString, module);
    QFETCH(QString, reg);
    RegisterRecord *r = host.reg(module, reg);
    QVERIFY2(r, qPrintable(module + "." + reg));
    QTEST(quint32(r->address), "address");
    QTEST(r->size(), "size");
    QTEST(quint32(r->resetValue), "reset");
    // Registers created by the read carry no header name, unlike a register bound first with
    // "regs.h" in bindingBeforeAndAfterRead.
    QVERIFY(r->headerName.isEmpty());
    QFETCH(QString, field);
    if (!field.isEmpty()) {
        FieldRecord *f = r->getField(field);
        QVERIFY(f);
        QTEST(f->msb(), "msb");
        QTEST(f->lsb(), "lsb");
        // The width must follow from the bits; CNTSRC at 11..8 gives 11 - 8 + 1 = 4.
        QCOMPARE(f->width(), f->msb() - f->lsb() + 1);
        QTEST(f->readOnly, "readOnly");
    }
    // The setDeviceName hook must have been called with a name during the read.
    QVERIFY(!lists.deviceName.isEmpty());
}

void TestSvdStreamReader::agreesWithSymscan_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("ARM") << "ARM_Example.svd";
    QTest::newRow("nrf51") << "nrf51.svd";
    QTest::newRow("nrf54") << "nrf54l15_application.svd";
}

// Every peripheral, register and field that Symscan's reader finds is in the
// model with the same address, size, reset value and bits.
void TestSvdStreamReader::agreesWithSymscan()
{
    QFETCH(QString, file);
    const QByteArray data = fixture(file);
    ModelHost host;
    QVERIFY(readInto(host, data));
    Symscan::SVDReader svd;
    // ReadData reports success with 0, so any other value fails the test before the comparison
    // starts.
    QCOMPARE(svd.ReadData(data), 0u);
    QSet<QString> peripheralNames;
    int registers = 0, fields = 0;
    for (const Symscan::Peripheral &p : svd.peripherals) {
        peripheralNames.insert(p.name);
        const ModuleRecord *module = host.modules.value(p.name);
        QVERIFY2(module, qPrintable(p.name));
        QCOMPARE(module->description, p.description);
        for (const Symscan::Register &sr : p.registers) {
            ++registers;
            // Symscan names go through svdModelRegisterName before lookup, and the result is
            // required to hold no '[' and no '.'.
            const QString name = svdModelRegisterName(sr.name);
            QVERIFY(!name.contains('[') && !name.contains('.'));
            const RegisterRecord *r = module->getRegister(name);
            QVERIFY2(r, qPrintable(p.name + "." + name));
            QCOMPARE(quint32(r->address), sr.address);
            QCOMPARE(r->size(), int(sr.size));
            QCOMPARE(quint32(r->resetValue), sr.resetValue);
            QCOMPARE(r->fields.size(), int(sr.fields.size()));
            for (const Symscan::Field &sf : sr.fields) {
                ++fields;
                const FieldRecord *f = r->getField(sf.name);
                QVERIFY2(f, qPrintable(p.name + "." + name + "." + sf.name));
                QCOMPARE(f->msb(), int(sf.msb));
                QCOMPARE(f->lsb(), int(sf.lsb));
                // Every block as read.
                int asRead = 0;
                // Counts the enumerated values as Symscan read them, every block included; the
                // model must keep the same number rather than a merged list.
                sf.forEachValueAsRead([&asRead](const Symscan::SvdEnumeratedValue &) { ++asRead; });
                QCOMPARE(f->enumeratedValues.size(), asRead);
            }
        }
    }
    // The totals are compared after the loop, so a model with any extra peripheral, register or
    // field fails even when everything Symscan found matched; the set removes repeated peripheral
    // names.
    QCOMPARE(host.modules.size(), peripheralNames.size());
    QCOMPARE(host.registerCount(), registers);
    QCOMPARE(host.fieldCount(), fields);
    // Guards against an empty read passing every comparison above.
    QVERIFY(registers > 0 && fields > 0);
}

void TestSvdStreamReader::numberAndBitForms()
{
    ModelHost host;
    // Worked numbers: HEXSIZE sits at 0xF0000000 + 0x10 and its size 0x20 gives 32. BIN's decimal
    // offset 20 gives 0xF0000014, and "#1010" reads as binary 10. OFF with offset 1 and width 2
    // covers bits 2..1. SWAPPED and WO give msb and lsb in either order, and write-only does not
    // count as read-only.
    const QByteArray data = device(
        "<peripheral><name>P</name><baseAddress>0xF0000000</baseAddress><registers>\n"
        "<register><name>HEXSIZE</name><addressOffset>0x10</addressOffset><size>0x20</size>"
        "<resetValue>0x80000000</resetValue></register>\n"
        "<register><name>BIN</name><addressOffset>20</addressOffset><size>8</size><resetValue>#1010</resetValue>"
        "<fields>"
        "<field><name>OFF</name><bitOffset>1</bitOffset><bitWidth>2</bitWidth></field>"
        "<field><name>RANGE</name><bitRange>[6:4]</bitRange><access>read-only</access>"
        "<enumeratedValues><enumeratedValue><name>A</name><value>0x7</value></enumeratedValue>"
        "<enumeratedValue><name>B</name><value>#10</value></enumeratedValue></enumeratedValues></field>"
        "<field><name>SWAPPED</name><msb>7</msb><lsb>7</lsb></field>"
        "<field><name>WO</name><lsb>0</lsb><msb>0</msb><access>write-only</access></field>"
        "</fields></register>\n"
        "</registers></peripheral>\n");
    QVERIFY(readInto(host, data));
    RegisterRecord *hex = host.reg("P", "HEXSIZE");
    QVERIFY(hex);
    QCOMPARE(hex->size(), 32);
    QCOMPARE(quint32(hex->address), 0xF0000010u);
    QCOMPARE(quint32(hex->resetValue), 0x80000000u);
    RegisterRecord *bin = host.reg("P", "BIN");
    QCOMPARE(bin->resetValue, 10);
    QCOMPARE(quint32(bin->address), 0xF0000014u);
    const struct {
        const char *name;
        int msb, lsb;
        bool readOnly;
    } expected[] = {{"OFF", 2, 1, false}, {"RANGE", 6, 4, true}, {"SWAPPED", 7, 7, false}, {"WO", 0, 0, false}};
    for (const auto &e : expected) {
        FieldRecord *f = bin->getField(e.name);
        QVERIFY2(f, e.name);
        QCOMPARE(f->msb(), e.msb);
        QCOMPARE(f->lsb(), e.lsb);
        QCOMPARE(f->width(), e.msb - e.lsb + 1);
        QCOMPARE(f->readOnly, e.readOnly);
    }
    const FieldRecord *range = bin->getField("RANGE");
    QCOMPARE(range->enumeratedValues.size(), 2);
    QCOMPARE(range->enumeratedValues.at(0).value, 7);
    // "#10" is binary, so B's value is 2.
    QCOMPARE(range->enumeratedValues.at(1).value, 2);
    // The register's own map is looked up at 7 + 4, the value of A plus RANGE's lsb.
    QCOMPARE(bin->enumeratedValues.value(7 + 4).name, QStringLiteral("A"));
    // None of these number forms may raise a console warning.
    QVERIFY(host.console.isEmpty());
}

void TestSvdStreamReader::inheritanceArraysAndClusters()
{
    ModelHost host;
    // The device defaults are size 32 and reset 0, and BASE overrides them with 16 and 0xABCD.
    // INHERIT gives neither, so it must take the peripheral's values, not the device's.
    const QByteArray data = device(
        "<peripheral><name>BASE</name><baseAddress>0x1000</baseAddress><size>16</size>"
        "<resetValue>0xABCD</resetValue><registers>\n"
        "<register><name>INHERIT</name><addressOffset>0</addressOffset></register>\n"
        "<register><dim>3</dim><dimIncrement>4</dimIncrement><name>ARR[%s]</name><addressOffset>0x10</addressOffset></register>\n"
        "<register><dim>2</dim><dimIncrement>4</dimIncrement><dimIndex>A,B</dimIndex><name>X_%s</name><addressOffset>0x20</addressOffset></register>\n"
        "<cluster><dim>2</dim><dimIncrement>0x10</dimIncrement><name>CH[%s]</name><addressOffset>0x100</addressOffset>"
        "<register><name>MODE</name><addressOffset>4</addressOffset><size>8</size></register></cluster>\n"
        "<register derivedFrom=\"INHERIT\"><name>COPY</name><addressOffset>0x30</addressOffset></register>\n"
        "</registers></peripheral>\n"
        "<peripheral derivedFrom=\"BASE\"><name>DERIVED</name><baseAddress>0x2000</baseAddress></peripheral>\n",
        "<size>32</size><resetValue>0</resetValue>");
    QVERIFY(readInto(host, data));
    QCOMPARE(host.reg("BASE", "INHERIT")->size(), 16);
    QCOMPARE(host.reg("BASE", "INHERIT")->resetValue, 0xABCD);
    // ARR[%s] with dim 3, increment 4 and offset 0x10 gives ARR0, ARR1 and ARR2 at 0x1010, 0x1014
    // and 0x1018, with the brackets dropped from the names.
    for (int i = 0; i < 3; ++i) {
        RegisterRecord *r = host.reg("BASE", QStringLiteral("ARR%1").arg(i));
        QVERIFY(r);
        QCOMPARE(r->address, 0x1010 + 4 * i);
    }
    // dimIndex A,B names the copies X_A and X_B; X_B is 0x1000 + 0x20 + 4 = 0x1024.
    QVERIFY(host.reg("BASE", "X_A") && host.reg("BASE", "X_B"));
    QCOMPARE(host.reg("BASE", "X_B")->address, 0x1024);
    // CH[%s] starts at 0x100 with increment 0x10 and MODE sits 4 into it: 0x1000 + 0x100 + 4 =
    // 0x1104, then 0x1114 for CH1.
    QCOMPARE(host.reg("BASE", "CH0_MODE")->address, 0x1104);
    QCOMPARE(host.reg("BASE", "CH1_MODE")->address, 0x1114);
    QCOMPARE(host.reg("BASE", "CH1_MODE")->size(), 8);
    // COPY keeps its own offset, giving 0x1030, and takes its size of 16 from INHERIT.
    QCOMPARE(host.reg("BASE", "COPY")->address, 0x1030);
    QCOMPARE(host.reg("BASE", "COPY")->size(), 16);
    // DERIVED repeats BASE's registers from its own base, so CH1_MODE is at 0x2000 + 0x114.
    QCOMPARE(host.reg("DERIVED", "CH1_MODE")->address, 0x2114);
    QCOMPARE(host.modules.value("DERIVED")->registers.size(), host.modules.value("BASE")->registers.size());
}

// Descriptions, access and enumerated values may come before the name.
void TestSvdStreamReader::elementsBeforeName()
{
    ModelHost host;
    const QByteArray data = device(
        "<peripheral><description>pd</description><baseAddress>0x100</baseAddress><name>P</name><registers>"
        "<register><description>rd</description><size>8</size><addressOffset>1</addressOffset><name>R</name><fields>"
        "<field><access>read-only</access><enumeratedValues><enumeratedValue><value>1</value><name>ON</name>"
        "</enumeratedValue></enumeratedValues><description>fd</description><bitRange>[3:2]</bitRange><name>F</name></field>"
        "</fields></register></registers></peripheral>\n");
    QVERIFY(readInto(host, data));
    QCOMPARE(host.modules.value("P")->description, QStringLiteral("pd"));
    RegisterRecord *r = host.reg("P", "R");
    QCOMPARE(r->description, QStringLiteral("rd"));
    // The address is base 0x100 plus offset 1, even though the name comes last.
    QCOMPARE(r->address, 0x101);
    QCOMPARE(r->size(), 8);
    FieldRecord *f = r->getField("F");
    QCOMPARE(f->description, QStringLiteral("fd"));
    QVERIFY(f->readOnly);
    // bitRange [3:2], read before the name, still sets lsb 2.
    QCOMPARE(f->lsb(), 2);
    QCOMPARE(f->enumeratedValues.size(), 1);
    QCOMPARE(f->enumeratedValues.at(0).name, QStringLiteral("ON"));
}

void TestSvdStreamReader::bindingBeforeAndAfterRead()
{
    ModelHost host;
    // The paths bind part of field F, the whole field G, register bit 5, and part of field H; the
    // last is bound only after the read.
    BoundElement field("P.R.F[1:0]"), whole("P.R.G"), clash("P.R[5]"), after("P.R.H[0]");
    field.setProperty("svd", "a.svd");
    QVERIFY(bindRegisterPath(host, "P.R.F[1:0]", "regs.h", &field, true));
    QVERIFY(bindRegisterPath(host, "P.R.G", QString(), &whole, true));
    QVERIFY(bindRegisterPath(host, "P.R[5]", QString(), &clash, false));
    Lists lists;
    // Only the register list exists, so peripheral items have nowhere to go and only registers are
    // offered.
    lists.existing << "$REGISTERS$";
    const QByteArray data = device(
        "<peripheral><name>P</name><baseAddress>0</baseAddress><registers>"
        "<register><name>R</name><addressOffset>8</addressOffset><size>32</size><fields>"
        "<field><name>F</name><lsb>8</lsb><msb>11</msb><enumeratedValues><enumeratedValue><name>E</name>"
        "<value>2</value></enumeratedValue></enumeratedValues></field>"
        "<field><name>G</name><bitOffset>4</bitOffset><bitWidth>2</bitWidth></field>"
        "<field><name>H</name><bitRange>[17:16]</bitRange></field>"
        "</fields></register>"
        "<register><name>NEW</name><addressOffset>12</addressOffset></register>"
        "</registers></peripheral>");
    QVERIFY(readInto(host, data, &lists));
    RegisterRecord *r = host.reg("P", "R");
    // Bound before: the header stays, no list item, the field's element sits at its bits.
    QCOMPARE(r->headerName, QStringLiteral("regs.h"));
    QCOMPARE(r->address, 8);
    // F sits at bits 11..8, so its slice [1:0] is register bits 9..8, mask 0x3 << 8 = 0x300.
    QCOMPARE(r->elementsByMask().value(quint64(0x3) << 8), &field);
    QCOMPARE(r->getField("F")->enumeratedValues.size(), 1);
    // G's bits 5..4 collide with the element on register bit 5.
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.at(0), QStringLiteral("Tried to assign a GUI element to already assigned bits: P.R.G\nMSB: 5 LSB: 4"));
    QCOMPARE(lists.items.size(), 1);
    // The one accepted item is the register NEW, which no element was bound to before the read.
    QCOMPARE(std::get<1>(lists.items.at(0)), QStringLiteral("NEW"));
    // Bound after: the field grant works on the field's own bits.
    QVERIFY(bindRegisterPath(host, "P.R.H[0]", QString(), &after, true));
    // H[0] is bit 0 of H, which sits at register bits 17..16; usedBits counts from the field's own
    // lsb, so it reports 1, not 1 << 16.
    QCOMPARE(r->getField("H")->usedBits(), quint64(1));
}

void TestSvdStreamReader::listElements()
{
    // A carries a description and two registers; B has neither, so only one tooltip text is
    // checked.
    const QByteArray data = device("<peripheral><name>A</name><description>first</description><registers>"
                                   "<register><name>R1</name></register><register><name>R2</name></register>"
                                   "</registers></peripheral><peripheral><name>B</name></peripheral>");
    Lists lists;
    lists.existing << "$PERIPHERALS$" << "$REGISTERS$";
    {
        ModelHost host;
        QVERIFY(readInto(host, data, &lists));
    }
    // Peripheral keys start again at 0 in every read.
    QCOMPARE(lists.keys("$PERIPHERALS$"), (QList<int>{0, 1}));
    const QList<int> firstRegisters = lists.keys("$REGISTERS$");
    QCOMPARE(firstRegisters.size(), 2);
    QCOMPARE(lists.toolTips.value(0), QStringLiteral("first"));
    QCOMPARE(lists.deviceName, QStringLiteral("DEV"));
    // Cleared so keys() below sees only the second read.
    lists.items.clear();
    {
        ModelHost host;
        QVERIFY(readInto(host, data, &lists));
    }
    QCOMPARE(lists.keys("$PERIPHERALS$"), (QList<int>{0, 1}));
    // Register keys go on from the first read: if it ended at key k, the second read gives k + 1
    // and k + 2.
    QCOMPARE(lists.keys("$REGISTERS$"), (QList<int>{firstRegisters.last() + 1, firstRegisters.last() + 2}));

    // A list element that refuses an item gets the red console line.
    Lists refusing;
    refusing.existing << "$PERIPHERALS$";
    auto hooks = refusing.hooks();
    // Replaced after hooks() so elementExists still accepts $PERIPHERALS$ but every item is
    // refused.
    hooks.addItem = [](const QString &, const QString &, const QString &, int) { return false; };
    ModelHost host;
    SvdStreamReader reader(&host, "/p.xml", hooks);
    // readData takes the bytes directly; refused items do not fail the read.
    QVERIFY(reader.readData(data));
    // Two console lines are expected, the first naming peripheral A.
    QCOMPARE(host.console.size(), 2);
    QVERIFY(host.console.at(0).contains("Couldn't set EnumeratedValue A in $PERIPHERALS$"));
}

void TestSvdStreamReader::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("message"); // error text, or a console warning

    // Rows with ok false expect a failed read at the given line, with the message compared exactly
    // when one is given. Rows with ok true expect the read to go on and one console line holding
    // the message and "line N,".
    QTest::newRow("not xml") << QByteArray("this is not xml") << false << qint64(1) << QString();
    QTest::newRow("empty") << QByteArray() << false << qint64(1) << QString();
    QTest::newRow("wrong root") << QByteArray("<?xml version=\"1.0\"?>\n<panel>\n</panel>") << false << qint64(2)
                                << "Warning";
    QTest::newRow("unclosed") << QByteArray("<device>\n<peripherals>\n<peripheral>\n</peripherals>\n</device>")
                              << false << qint64(4) << QString();
    QTest::newRow("child in name") << QByteArray("<device>\n<name>\n<b/>\n</name>\n</device>") << false << qint64(3)
                                   << QString();
    QTest::newRow("bad number") << device("<peripheral><name>P</name>\n<baseAddress>0xZZ</baseAddress>\n</peripheral>")
                                << true << qint64(6) << "Not a number in &lt;baseAddress&gt;: 0xZZ";
    // 0x100000000 needs 33 bits and is reported as not a number, like malformed text.
    QTest::newRow("too large address")
        << device("<peripheral><name>P</name>\n<baseAddress>0x100000000</baseAddress>\n</peripheral>") << true
        << qint64(6) << "Not a number in &lt;baseAddress&gt;";
    QTest::newRow("missing name") << device("<peripheral><name>P</name><registers>\n<register><addressOffset>0</addressOffset>"
                                            "</register>\n</registers></peripheral>")
                                  << true << qint64(6) << "&lt;register&gt; without a name";
}

void TestSvdStreamReader::brokenFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(qint64, line);
    QFETCH(QString, message);
    ModelHost host;
    QString error;
    qint64 errorLine = 0;
    QCOMPARE(readInto(host, data, nullptr, &error, &errorLine), ok);
    if (!ok) {
        // A failed read must leave no modules behind.
        QVERIFY(host.modules.isEmpty());
        QCOMPARE(errorLine, line);
        if (!message.isEmpty())
            QCOMPARE(error, message);
        return;
    }
    // Exactly one console line, so a single fault is not reported twice.
    QCOMPARE(host.console.size(), 1);
    QVERIFY2(host.console.at(0).contains(message), qPrintable(host.console.at(0)));
    QVERIFY2(host.console.at(0).contains(QStringLiteral("line %1,").arg(line)), qPrintable(host.console.at(0)));
}

void TestSvdStreamReader::refusedStructures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");

    // A and B derive from each other; the loop is reported and the read still succeeds.
    QTest::newRow("derivedFrom loop")
        << device("<peripheral derivedFrom=\"B\"><name>A</name></peripheral>\n"
                  "<peripheral derivedFrom=\"A\"><name>B</name></peripheral>")
        << true << "derived from itself";
    QTest::newRow("self derived") << device("<peripheral derivedFrom=\"A\"><name>A</name></peripheral>") << true
                                  << "derived from itself";
    // A dim of 4000000000 is refused with a message instead of being expanded, and the read goes
    // on.
    QTest::newRow("absurd dim")
        << device("<peripheral><name>P</name><registers><register><dim>4000000000</dim><dimIncrement>4</dimIncrement>"
                  "<name>R%s</name></register></registers></peripheral>")
        << true << "Array of 4000000000 elements refused";
    // 5000 nested <x> elements under the device make the read fail with a depth message.
    QByteArray deep = "<device><name>D</name>";
    for (int i = 0; i < 5000; ++i)
        deep += "<x>";
    QTest::newRow("deep nesting") << deep << false << "nest deeper";
    // 40 nested clusters make the read fail.
    QByteArray clusters = "<device><peripherals><peripheral><name>P</name><registers>";
    for (int i = 0; i < 40; ++i)
        clusters += "<cluster><name>C</name>";
    clusters += "<register><name>R</name></register>";
    for (int i = 0; i < 40; ++i)
        clusters += "</cluster>";
    clusters += "</registers></peripheral></peripherals></device>";
    QTest::newRow("clusters too deep") << clusters << false << "nest too deeply";
    // Arrays of peripherals and fields count as expanded, before anything is copied.
    QTest::newRow("peripheral array of register arrays")
        << device("<peripheral><dim>65536</dim><name>P%s</name><registers><register><dim>64</dim><name>R%s</name>"
                  "</register></registers></peripheral>")
        << false << "more than 1048576 registers and fields";
    // 4096 registers times 4096 fields is 16777216, above the same limit.
    QTest::newRow("field arrays in a register array")
        << device("<peripheral><name>P</name><registers><register><dim>4096</dim><name>R%s</name><fields>"
                  "<field><dim>4096</dim><name>F%s</name></field></fields></register></registers></peripheral>")
        << false << "more than 1048576 registers and fields";
    QByteArray values;
    for (int i = 0; i < 100; ++i)
        values += "<enumeratedValue><name>V" + QByteArray::number(i) + "</name><value>" + QByteArray::number(i)
                  + "</value></enumeratedValue>";
    // 65536 register copies of F's 100 values alone make 6553600, above 4194304, before G's
    // derived list is counted.
    QTest::newRow("enumerated values copied by a register array")
        << device("<peripheral><name>P</name><registers><register><dim>65536</dim><name>R%s</name><fields>"
                  "<field><name>F</name><enumeratedValues><name>E</name>" + values + "</enumeratedValues></field>"
                  "<field><name>G</name><enumeratedValues derivedFrom=\"E\"/></field></fields></register>"
                  "</registers></peripheral>")
        << false << "more than 4194304 enumerated values";
}

// Loops, huge arrays and deep nesting end with a message, never a hang.
void TestSvdStreamReader::refusedStructures()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    ModelHost host;
    QString error;
    QCOMPARE(readInto(host, data, nullptr, &error), ok);
    // Successful reads report through console lines, failed ones through errorString.
    const QString said = ok ? host.console.join('\n') : error;
    QVERIFY2(said.contains(message), qPrintable(said));
}

void TestSvdStreamReader::errorLocationLinksPanelFile()
{
    ModelHost host;
    SvdStreamReader reader(&host, QStringLiteral("C:/panels/p.xml"));
    QVERIFY(!reader.readData("<device>\n  <name>x</oops>\n</device>"));
    // The expected location names the panel file given to the constructor, not the SVD data; it is
    // built with the reader's own column, so only the path form and the line are fixed here.
    QCOMPARE(reader.errorLocation(),
             QStringLiteral("<b><a href=\"$xmlopen$C$$$COLON$$$/panels/p.xml$-n2$-c%1\">file</a> line 2, column %1</b><b><br>")
                 .arg(reader.columnNumber()));
    QVERIFY(reader.columnNumber() > 0);
}

void TestSvdStreamReader::constructsInTheModel_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("bound");    // fields with an element before the read
    QTest::addColumn<QStringList>("fields");   // "MODULE.REG.FIELD [msb:lsb] values"
    // Masks are hexadecimal register bit masks: RESERVED at [8:8] gives 100, MODE at [2:1] gives
    // 6, bits 31..28 give f0000000 and a 32-bit field gives ffffffff.
    QTest::addColumn<QStringList>("placed");   // "MODULE.REG mask element" at register level
    QTest::addColumn<QStringList>("items");    // "element: items handed to it"
    // %1 in a warning stands for the fixture's link prefix, filled in by constructsInTheModel;
    // each warning need only be contained in its console line.
    QTest::addColumn<QStringList>("warnings"); // a text of each console line, in order

    // Each repeat is a field of its own: no "Out of size" for it, and the
    // element of the first sits at the first's bits only.
    QTest::newRow("repeated field names")
        << "repeated_fields.svd" << QStringList{"SYS.CFG.RESERVED", "SYS.CFG.MODE"}
        << QStringList{"SYS.CFG.RESERVED [8:8]", "SYS.CFG.RESERVED_9 [9:9]", "SYS.CFG.RESERVED_13 [15:13]",
                       "SYS.CFG.MODE [2:1]", "SYS.CFG.MODE_4 [3:3]", "SYS.CFG.MODE_4_5 [5:4]",
                       "SYS.ODD.X [0:0]", "SYS.ODD.X_1 [1:1]", "SYS.ODD.X_1_1 [2:2]"}
        << QStringList{"SYS.CFG 100 SYS.CFG.RESERVED", "SYS.CFG 6 SYS.CFG.MODE"}
        << QStringList{"SYS.CFG.RESERVED: ", "SYS.CFG.MODE: "}
        << QStringList{"Field X is given again at bits 1..1, and no name is free for it: left out "
                       "<a href=\"$xmlopen$%1$-n33$-c19\">repeated_fields.svd</a> line 33, column 19"};
    // The field in the model keeps every block as read; the combo box of a
    // field gets one item a value over its blocks, the first name kept (a
    // read and a write block: Disabled, Enabled), no isDefault item, and a
    // derived list; a field whose list is not found gets none.
    QTest::newRow("enumerated values")
        << "enumerated_values.svd" << QStringList{"CLK.CTRL.SEL", "CLK.CTRL.EN", "CLK.STATUS.MISSING"}
        << QStringList{"CLK.CTRL.SEL [1:0] RC=0 XTAL=1 PLL=2", "CLK.CTRL.EN [2:2] Disabled=0 Enabled=1 Set=1",
                       "CLK.CTRL.MODE [5:4] IDLE=0 BUSY=1", "CLK.CTRL.MODE2 [7:6] IDLE=0 BUSY=1",
                       "CLK.STATUS.NEAR [3:2] LOCAL_ONLY=3", "CLK.STATUS.SEL_COPY [5:4] RC=0 XTAL=1 PLL=2",
                       "CLK.STATUS.MISSING [9:8]", "TIMER.CFG.CLKSEL [1:0] RC=0 XTAL=1 PLL=2 SEEN=0"}
        << QStringList{"CLK.CTRL 3 CLK.CTRL.SEL", "CLK.CTRL 4 CLK.CTRL.EN", "CLK.STATUS 300 CLK.STATUS.MISSING"}
        << QStringList{"CLK.CTRL.SEL: RC=0 XTAL=1 PLL=2", "CLK.CTRL.EN: Disabled=0 Enabled=1", "CLK.STATUS.MISSING: "}
        << QStringList{"Field MISSING: the enumeratedValues it is derived from (NoSuchValues) are not found "
                       "<a href=\"$xmlopen$%1$-n88$-c60\">enumerated_values.svd</a> line 88, column 60"};
    // A derived field: its base's bits and items where it gives none, in a
    // register of its own; a block found by a path within the cluster; a base
    // not found is said with its line.
    QTest::newRow("derived fields")
        << "derived_fields.svd" << QStringList{"TMR.SHADOW.MODE1", "TMR.ch_ctl2.dms", "TMR.CTRL.LOST"}
        << QStringList{"TMR.CTRL.MODE_EXT [9:8] OFF=0 ON=1", "TMR.SHADOW.MODE1 [3:2] OFF=0 ON=1",
                       "TMR.ch_ctl2.dms [1:1] AXI_MASTER_1=0 AXI_MASTER_2=1"}
        << QStringList{"TMR.SHADOW c TMR.SHADOW.MODE1", "TMR.ch_ctl2 2 TMR.ch_ctl2.dms", "TMR.CTRL 1000 TMR.CTRL.LOST"}
        << QStringList{"TMR.SHADOW.MODE1: OFF=0 ON=1", "TMR.ch_ctl2.dms: AXI_MASTER_1=0 AXI_MASTER_2=1",
                       "TMR.CTRL.LOST: "}
        << QStringList{"Field LOST is derived from NOPE, which is not found "
                       "<a href=\"$xmlopen$%1$-n37$-c38\">derived_fields.svd</a> line 37, column 38"};
    // Values a field cannot hold are in no list and no element's items, and
    // are said where the panel binds the field (a 32-bit field holds every
    // value). A register written twice is one register: a field it gives
    // again keeps the first entry's bits (placed once), and an overlap of the
    // file's is said with the later field's line.
    QTest::newRow("repeats and wide values")
        << "repeats_and_wide_values.svd"
        << QStringList{"SYS.MODE.LOW", "SYS.MODE.SPEED", "SYS.MODE.TOP", "SYS.ID.PART", "SYS.CTRL.F", "SYS.CFG.EN"}
        << QStringList{"SYS.MODE.LOW [0:0] OFF=0", "SYS.MODE.SPEED [1:1]", "SYS.MODE.TOP [31:28] ONE=1",
                       "SYS.ID.PART [31:0] Known=337984 High=-2147483648 Unspecified=-1", "SYS.CTRL.F [3:0]",
                       "SYS.CTRL.G [7:4]", "SYS.CFG.EN [0:0]"}
        << QStringList{"SYS.MODE 1 SYS.MODE.LOW", "SYS.MODE 2 SYS.MODE.SPEED", "SYS.MODE f0000000 SYS.MODE.TOP",
                       "SYS.ID ffffffff SYS.ID.PART", "SYS.CTRL f SYS.CTRL.F", "SYS.CFG 1 SYS.CFG.EN"}
        << QStringList{"SYS.MODE.LOW: OFF=0", "SYS.MODE.SPEED: ", "SYS.MODE.TOP: ONE=1",
                       "SYS.ID.PART: Known=337984 High=-2147483648 Unspecified=-1", "SYS.CTRL.F: ", "SYS.CFG.EN: "}
        << QStringList{"Enumerated value 2 of &quot;HALF&quot; reaches beyond the 1-bit field of SYS.MODE.LOW (0..1); "
                       "left out <a href=\"$xmlopen$%1$-n22$-c1\">repeats_and_wide_values.svd</a> line 22<",
                       "Enumerated value 3 of &quot;FAST&quot; reaches beyond the 1-bit field of SYS.MODE.SPEED (0..1); "
                       "left out <a href=\"$xmlopen$%1$-n27$-c1\">repeats_and_wide_values.svd</a> line 27<",
                       "Enumerated value 16 of &quot;SIXTEEN&quot; reaches beyond the 4-bit field of SYS.MODE.TOP "
                       "(0..15); left out <a href=\"$xmlopen$%1$-n33$-c1\">repeats_and_wide_values.svd</a> line 33<",
                       "Field SYS.CFG.EN is given again, at bits 8..8; it keeps the place the register's first entry "
                       "gives it <a href=\"$xmlopen$%1$-n77$-c1\">repeats_and_wide_values.svd</a> line 77<"};
    // An unreadable value is said once, with its position; the 'x' value
    // is one item.
    QTest::newRow("number forms")
        << "number_forms.svd" << QStringList{"CLK.CTRL.SEL"}
        << QStringList{"CLK.CTRL.SEL [2:0] A=1 B=2 C=3 D=4 E=5"} << QStringList{"CLK.CTRL 7 CLK.CTRL.SEL"}
        << QStringList{"CLK.CTRL.SEL: A=1 B=2 C=3 D=4 E=5"}
        << QStringList{"Not a number in &lt;value&gt;: 0xZZ", "D (#1x0) is the item 4, not 6 <a href",
                       "Not a number in &lt;size&gt;: big", "Not a number in &lt;resetValue&gt;: 0x1G"};
}

void TestSvdStreamReader::constructsInTheModel()
{
    QFETCH(QString, file);
    QFETCH(QStringList, bound);
    ModelHost host;
    // unique_ptr keeps each element at a fixed address through the read and the checks; the
    // vector's order is the bound column's order, which the items column follows.
    std::vector<std::unique_ptr<BoundElement>> elements;
    for (const QString &path : bound) {
        elements.push_back(std::make_unique<BoundElement>(path));
        // The element's "svd" property is set to the fixture name before the bind.
        elements.back()->setProperty("svd", file);
        QVERIFY(bindRegisterPath(host, path, QString(), elements.back().get(), true));
    }
    const QString path = QStringLiteral(SVD_FIXTURE_DIR "/constructs/") + file;
    QFile svd(path);
    QVERIFY(svd.open(QIODevice::ReadOnly | QIODevice::Text));
    SvdStreamReader reader(&host, QStringLiteral("/panels/a.xml"));
    QVERIFY(reader.read(&svd));
    // Neither the binds nor the read may raise a register-model report.
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));

    QFETCH(QStringList, fields);
    for (const QString &expected : fields) {
        // The expected text is split into the MODULE.REG.FIELD path and the rest; the model's
        // field is rebuilt in the same form, so value order must match too.
        const QStringList parts = expected.split(' ');
        const QStringList names = parts.at(0).split('.');
        RegisterRecord *reg = host.reg(names.at(0), names.at(1));
        QVERIFY2(reg, qPrintable(expected));
        FieldRecord *field = reg->getField(names.at(2));
        QVERIFY2(field, qPrintable(expected));
        QStringList got{parts.at(0), QStringLiteral("[%1:%2]").arg(field->msb()).arg(field->lsb())};
        for (const EnumeratedValue &value : field->enumeratedValues)
            got << QStringLiteral("%1=%2").arg(value.name).arg(value.value);
        QCOMPARE(got.join(' '), expected);
        QCOMPARE(field->width(), field->msb() - field->lsb() + 1);
    }
    QFETCH(QStringList, placed);
    for (const QString &expected : placed) {
        const QStringList parts = expected.split(' ');
        const QStringList names = parts.at(0).split('.');
        // The mask text is parsed as hexadecimal before lookup.
        const QHash<quint64, ActiveElement *> held = host.reg(names.at(0), names.at(1))->elementsByMask();
        const ActiveElement *element = held.value(parts.at(1).toULongLong(nullptr, 16));
        QVERIFY2(element, qPrintable(expected));
        QCOMPARE(element->elementObject()->objectName(), parts.at(2));
        // Placed once: no other mask holds it.
        QCOMPARE(held.keys(const_cast<ActiveElement *>(element)).size(), 1);
    }
    QFETCH(QStringList, items);
    // Compared index by index; items.value returns an empty string past the end, which fails the
    // comparison.
    for (std::size_t i = 0; i < elements.size(); ++i)
        QCOMPARE(elements[i]->objectName() + ": " + elements[i]->items.join(' '), items.value(int(i)));
    QFETCH(QStringList, warnings);
    // The console must have exactly as many lines as expected warnings.
    QCOMPARE(host.console.size(), warnings.size());
    // Takes filePositionLink's text for this path, cut at the first "$-n" and stripped of the
    // leading "$xmlopen$", so the expected warnings do not depend on where the fixtures sit.
    const QString link = filePositionLink(path, QString(), QString()).section(QStringLiteral("$-n"), 0, 0)
                             .mid(int(qstrlen("$xmlopen$")));
    for (int i = 0; i < warnings.size(); ++i) {
        const QString expected = warnings.at(i).contains(QLatin1String("%1")) ? warnings.at(i).arg(link)
                                                                            : warnings.at(i);
        QVERIFY2(host.console.at(i).contains(expected), qPrintable(host.console.at(i) + "\n" + expected));
    }
}

// The device as read, one line per peripheral, register, field and
// enumerated value, with the file lines they start on.
static QStringList deviceLines(const std::vector<Symscan::Peripheral> &peripherals)
{
    QStringList lines;
    for (const Symscan::Peripheral &p : peripherals) {
        // Addresses and reset values are written in hexadecimal, and each level is indented one
        // more space, so a value under the wrong parent changes the lines.
        lines << QStringLiteral("P %1 @%2 line %3 '%4'").arg(p.name).arg(p.baseAddress, 0, 16).arg(p.line).arg(p.description);
        for (const Symscan::Register &r : p.registers) {
            lines << QStringLiteral(" R %1 @%2 size %3 reset %4 line %5 '%6'")
                         .arg(r.name)
                         .arg(r.address, 0, 16)
                         .arg(r.size)
                         .arg(r.resetValue, 0, 16)
                         .arg(r.line)
                         .arg(r.description);
            for (const Symscan::Field &f : r.fields) {
                // The two-argument arg fills %4 and %5 in one pass.
                lines << QStringLiteral("  F %1 [%2:%3] %4 '%5'").arg(f.name).arg(f.msb).arg(f.lsb).arg(f.access, f.description);
                f.forEachValueAsRead([&lines](const Symscan::SvdEnumeratedValue &v) {
                    lines << QStringLiteral("   V %1=%2 '%3'").arg(v.name).arg(v.value).arg(v.description);
                });
            }
        }
    }
    return lines;
}

void TestSvdStreamReader::byteOrderMarks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("declared"); // the declaration's encoding; empty: as the file has it (utf-8)
    QTest::addColumn<bool>("crLf");

    // The UTF-16 byte-order marks, little-endian then big-endian.
    const QByteArray le("\xFF\xFE");
    const QByteArray be("\xFE\xFF");
    // nrf54l15 has signs beyond ASCII in its descriptions.
    QTest::newRow("UTF-16 LE, declared utf-8") << "ARM_Example.svd" << QByteArray("UTF-16LE") << le << QString()
                                               << false;
    QTest::newRow("UTF-16 BE, declared utf-8, CR LF")
        << "nrf54l15_application.svd" << QByteArray("UTF-16BE") << be << QString() << true;
    QTest::newRow("UTF-16 LE, declared UTF-16, CR LF")
        << "nrf54l15_application.svd" << QByteArray("UTF-16LE") << le << QStringLiteral("UTF-16") << true;
    QTest::newRow("UTF-16 BE, declared UTF-16") << "nrf51.svd" << QByteArray("UTF-16BE") << be
                                                << QStringLiteral("UTF-16") << false;
    // A UTF-8 mark whose declaration claims UTF-16.
    QTest::newRow("UTF-8 with its mark, declared UTF-16")
        << "nrf54l15_application.svd" << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF")
        << QStringLiteral("UTF-16") << false;
}

// A vendor file saved in UTF-16 or with a UTF-8 byte-order mark, its
// declaration left as it was or naming the new encoding, reads as the UTF-8
// original does: the same device, the same lines, the same model, and the
// same through Symscan's reader.
void TestSvdStreamReader::byteOrderMarks()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);
    QFETCH(QString, declared);
    QFETCH(bool, crLf);
    const QByteArray original = fixture(file);
    // The replace below finds the declaration only if the fixture starts with this exact text.
    QVERIFY(original.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    QString text = QString::fromUtf8(original);
    if (!declared.isEmpty())
        text.replace(QStringLiteral("encoding=\"utf-8\""), QStringLiteral("encoding=\"%1\"").arg(declared));
    // Every line feed becomes CR LF, so the file's line ends differ from the original's.
    if (crLf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QTextCodec *encoding = QTextCodec::codecForName(codec);
    QVERIFY(encoding);
    // IgnoreHeader stops fromUnicode writing a byte-order mark of its own, so the file has only
    // the mark prepended here.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = mark + encoding->fromUnicode(text.constData(), text.size(), &state);

    // Both read from a file as the program opens it.
    QTemporaryDir dir;
    // Writes the bytes to a temporary file, fails on a short write, reopens the file read-only,
    // and returns the reader's result with its peripherals turned into device lines.
    const auto read = [&dir](const QByteArray &data, ModelHost &host, QStringList *device) {
        QFile svd(dir.filePath(QStringLiteral("chip.svd")));
        if (!svd.open(QIODevice::WriteOnly | QIODevice::Truncate) || svd.write(data) != data.size())
            return false;
        svd.close();
        if (!svd.open(QIODevice::ReadOnly))
            return false;
        SvdStreamReader reader(&host, QStringLiteral("/panels/a.xml"));
        const bool ok = reader.read(&svd);
        *device = deviceLines(reader.peripherals());
        return ok;
    };
    ModelHost originalHost;
    QStringList originalDevice;
    QVERIFY(read(original, originalHost, &originalDevice));
    ModelHost markedHost;
    QStringList markedDevice;
    QVERIFY(read(bytes, markedHost, &markedDevice));
    // More than 100 lines keeps the comparison from passing on a nearly empty read.
    QVERIFY(originalDevice.size() > 100);
    QCOMPARE(markedDevice, originalDevice);
    QCOMPARE(markedHost.modules.keys(), originalHost.modules.keys());
    QCOMPARE(markedHost.registerCount(), originalHost.registerCount());
    QCOMPARE(markedHost.fieldCount(), originalHost.fieldCount());
    // The re-encoding must add no console warnings.
    QCOMPARE(markedHost.console, originalHost.console);

    Symscan::SVDReader symscan;
    // Symscan reading the re-encoded bytes must give the same lines as SvdStreamReader on the
    // original.
    QCOMPARE(symscan.ReadData(bytes), 0u);
    QCOMPARE(deviceLines(symscan.peripherals), originalDevice);
}

// QTEST_MAIN supplies main, which runs every private slot test function, with init and cleanup
// around each.
QTEST_MAIN(TestSvdStreamReader)
#include "tst_svdstreamreader.moc"
