// The SVD reader on three real CMSIS-SVD files and on small descriptions of
// our own for the forms and faults they do not show.

#include "svdreader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <string>

using namespace Symscan;

// The real SVD files are part of the repository (tests/fixtures/svd): a
// missing one is a failure, never a reason to skip.
#define REQUIRE_SVD_FIXTURES()                                                             \
    do {                                                                                 \
        QVERIFY2(QDir(QStringLiteral(SVD_FIXTURE_DIR)).exists(),                         \
                 "the SVD fixtures (" SVD_FIXTURE_DIR ") are missing from the checkout"); \
    } while (false)

namespace {

// Joins SVD_FIXTURE_DIR, which must be a string literal for the concatenation, with the file name.
QString svdFile(const char *name)
{
    return QStringLiteral(SVD_FIXTURE_DIR "/") + QLatin1String(name);
}

// The first record of that name in a list; null when there is none (or no
// list).
template <typename Record>
const Record *byName(const std::vector<Record> *records, const QString &name)
{
    // A null list gives null, so findRegister(findPeripheral(...)) passes a missing peripheral on
    // as null instead of dereferencing it.
    if (!records)
        return nullptr;
    // Exact, case-sensitive QString comparison; of two records with one name, the first in list
    // order is returned.
    const auto found = std::find_if(records->begin(), records->end(),
                                    [&name](const Record &record) { return record.name == name; });
    // The result points into the vector, so it is valid only until that vector changes, for
    // example by another Read on the same reader.
    return found == records->end() ? nullptr : &*found;
}

const Peripheral *findPeripheral(const SVDReader &reader, const QString &name)
{
    return byName(&reader.peripherals, name);
}

const Register *findRegister(const Peripheral *peripheral, const QString &name)
{
    return byName(peripheral ? &peripheral->registers : nullptr, name);
}

const Field *findField(const Register *reg, const QString &name)
{
    return byName(reg ? &reg->fields : nullptr, name);
}

// A read of one construct fixture: the device as lines (peripherals,
// registers, fields, enumerated values) and what the pass said, each
// "line: message".
struct ConstructRead
{
    // ~0u when the fixture cannot be opened, which constructs() then rejects as not 0; otherwise
    // the code readSvdStream returned.
    unsigned int result = 0;
    // Lines in document order, indented by level: P at the margin, R one blank in, F two, V and B
    // three.
    QStringList device;
    QStringList warnings;
};

// Calls readSvdStream itself with a sink, to collect warnings that SVDReader::Read gives no access
// to, and flattens the result into the text form the construct rows compare against.
ConstructRead readConstruct(const QString &file)
{
    ConstructRead read;
    QFile in(QStringLiteral(SVD_FIXTURE_DIR "/constructs/") + file);
    if (!in.open(QIODevice::ReadOnly)) {
        read.result = ~0u;
        return read;
    }
    // The whole file is handed over as bytes, so QXmlStreamReader decides the encoding from the
    // XML itself.
    QXmlStreamReader xml(in.readAll());
    QString deviceName;
    std::vector<Peripheral> peripherals;
    // The sink's third argument is ignored; each warning keeps only its line and message, in the
    // order the reader reports them.
    read.result = readSvdStream(xml, deviceName, peripherals, [&read](const QString &message, qint64 line, qint64) {
        read.warnings << QStringLiteral("%1: %2").arg(line).arg(message);
    });
    for (const Peripheral &p : peripherals) {
        // arg(value, 0, 16) prints lower-case hexadecimal without prefix or padding: a base of
        // 0x4000020C shows as "@4000020c".
        read.device << QStringLiteral("P %1 @%2%3")
                           .arg(p.name)
                           .arg(p.baseAddress, 0, 16)
                           .arg(p.description.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(p.description));
        for (const Register &r : p.registers) {
            // Size prints in decimal and the reset value in hexadecimal: a reset value of 10
            // prints "reset a", one of 0x55 "reset 55".
            read.device << QStringLiteral(" R %1 @%2 size %3 reset %4")
                               .arg(r.name)
                               .arg(r.address, 0, 16)
                               .arg(r.size)
                               .arg(r.resetValue, 0, 16);
            for (const Field &f : r.fields) {
                // Bits print most significant first, so a one-bit field at bit 0 shows "[0:0]".
                read.device << QStringLiteral("  F %1 [%2:%3]%4")
                                   .arg(f.name)
                                   .arg(f.msb)
                                   .arg(f.lsb)
                                   .arg(f.description.isEmpty() ? QString()
                                                                : QStringLiteral(" '%1'").arg(f.description));
                // Enumerated values print in decimal, unlike the reset value: "V D=4".
                for (const SvdEnumeratedValue &v : f.enumeratedValues)
                    read.device << QStringLiteral("   V %1=%2").arg(v.name).arg(v.value);
                // The blocks as read, where the list is less.
                QStringList blocks;
                // Values of a block are joined by blanks and blocks by " | ", as in "B Disabled=0
                // Enabled=1 | Set=1", while the V lines above list the merged list.
                for (const std::vector<SvdEnumeratedValue> &block : f.enumeratedValueBlocks) {
                    QStringList values;
                    for (const SvdEnumeratedValue &v : block)
                        values << QStringLiteral("%1=%2").arg(v.name).arg(v.value);
                    blocks << values.join(' ');
                }
                // An empty enumeratedValueBlocks prints no B line.
                if (!blocks.isEmpty())
                    read.device << QStringLiteral("   B ") + blocks.join(QStringLiteral(" | "));
            }
        }
    }
    return read;
}

// A device around the given peripherals.
QByteArray device(const QByteArray &peripherals, const QByteArray &deviceProperties = QByteArray())
{
    // Begins with a utf-8 declaration on its own line, which bytesTheEncodingDoesNotAllow strips
    // or rewrites; deviceProperties go before peripherals so device-level size, access and reset
    // values can be given.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device schemaVersion=\"1.1\">\n  <name>TESTDEV</name>\n"
           + deviceProperties + "  <peripherals>\n" + peripherals + "  </peripherals>\n</device>\n";
}

} // namespace

class tst_SvdReader : public QObject
{
    Q_OBJECT

private slots:
    void readsTheArmExample();
    void readsClustersOfNrf51();
    void readsNestedClustersAndDerivedPeripheralsOfNrf54();
    void refusesWhatIsNoDescription_data();
    void refusesWhatIsNoDescription();
    void textWhereElementsBelongIsRefused();
    void baseAddressCountsWhereverItStands();
    void registerWithoutOffsetKeepsNoAddress();
    void numberForms_data();
    void numberForms();
    void bitPositionForms_data();
    void bitPositionForms();
    void accessAndPropertiesAreInherited();
    void derivedPeripheralMayComeBeforeItsBase();
    void derivedRegisterCopiesItsBase();
    void dimIndexNamesTheElements();
    void placeholderOutsideArraysStays();
    void namesCompareWithoutRegardToCase();
    void failedReadLeavesNothing();
    void bytesTheEncodingDoesNotAllow();
    void constructs_data();
    void constructs();
};

// TIMER0 and its derived TIMER2 share one register list, each at its own base address.
void tst_SvdReader::readsTheArmExample()
{
    REQUIRE_SVD_FIXTURES();
    SVDReader reader;
    QCOMPARE(reader.Read(svdFile("ARM_Example.svd")), 0u);
    QCOMPARE(reader.deviceName, QStringLiteral("ARM_Example"));
    QCOMPARE(reader.peripherals.size(), size_t(3));

    const Peripheral *timer0 = findPeripheral(reader, QStringLiteral("TIMER0"));
    QVERIFY(timer0);
    QCOMPARE(timer0->baseAddress, 0x40010000u);
    QVERIFY(timer0->description.startsWith(QLatin1String("32 Timer / Counter")));
    QCOMPARE(timer0->registers.size(), size_t(11)); // RELOAD[%s] is four registers

    const Register *cr = findRegister(timer0, QStringLiteral("CR"));
    QVERIFY(cr);
    QCOMPARE(cr->address, 0x40010000u);
    QCOMPARE(cr->size, 32u);
    QCOMPARE(cr->resetMask, 0x1337F7Fu);
    QCOMPARE(cr->fields.size(), size_t(12));
    const Field *mode = findField(cr, QStringLiteral("MODE"));
    QVERIFY(mode);
    QCOMPARE(mode->msb, 6u);
    QCOMPARE(mode->lsb, 4u);
    // accessRestricted is false for read-write MODE and true for write-only RST;
    // accessAndPropertiesAreInherited shows read-only is restricted too.
    QVERIFY(!mode->accessRestricted);
    QCOMPARE(mode->enumeratedValues.size(), size_t(5));
    QCOMPARE(mode->enumeratedValues.at(4).name, QStringLiteral("Reload_MATCH"));
    QCOMPARE(mode->enumeratedValues.at(4).value, 4u);
    QVERIFY(findField(cr, QStringLiteral("RST"))->accessRestricted); // write-only

    const Register *sr = findRegister(timer0, QStringLiteral("SR"));
    QVERIFY(sr);
    QCOMPARE(sr->address, 0x40010004u);
    QCOMPARE(sr->size, 16u); // decimal, not 0x16
    QCOMPARE(findRegister(timer0, QStringLiteral("RELOAD[3]"))->address, 0x4001005Cu);

    // Derived timers: the same registers at their own base address.
    const Peripheral *timer2 = findPeripheral(reader, QStringLiteral("TIMER2"));
    QVERIFY(timer2);
    // TIMER2 lies 0x200 above TIMER0, so every copied address moves by 0x200: RELOAD[3] goes from
    // 0x4001005C to 0x4001025C.
    QCOMPARE(timer2->baseAddress, 0x40010200u);
    QCOMPARE(timer2->registers.size(), timer0->registers.size());
    QCOMPARE(findRegister(timer2, QStringLiteral("CR"))->address, 0x40010200u);
    QCOMPARE(findRegister(timer2, QStringLiteral("RELOAD[3]"))->address, 0x4001025Cu);
    QCOMPARE(findRegister(timer2, QStringLiteral("CR"))->fields.size(), size_t(12));
}

// Registers inside cluster arrays are named by element and register joined with a dot.
void tst_SvdReader::readsClustersOfNrf51()
{
    REQUIRE_SVD_FIXTURES();
    SVDReader reader;
    QCOMPARE(reader.Read(svdFile("nrf51.svd")), 0u);
    QCOMPARE(reader.deviceName, QStringLiteral("nrf51"));
    QCOMPARE(reader.peripherals.size(), size_t(31));
    const Peripheral *ppi = findPeripheral(reader, QStringLiteral("PPI"));
    QVERIFY(ppi);
    QCOMPARE(ppi->baseAddress, 0x4001F000u);
    const Register *disable = findRegister(ppi, QStringLiteral("TASKS_CHG[3].DIS"));
    QVERIFY(disable);
    // Base plus index times the cluster stride plus the register's offset: 0x4001F000 + 3*8 + 4 =
    // 0x4001F01C.
    QCOMPARE(disable->address, 0x4001F000u + 3 * 8 + 4);
    const Register *tep = findRegister(ppi, QStringLiteral("CH[15].TEP"));
    QVERIFY(tep);
    // Cluster CH starts at 0x510, element 15 adds 15*8 = 0x78 and TEP adds 4, giving 0x4001F58C.
    QCOMPARE(tep->address, 0x4001F000u + 0x510 + 15 * 8 + 4);
    QCOMPARE(tep->size, 32u); // from the device
    const Peripheral *timer1 = findPeripheral(reader, QStringLiteral("TIMER1"));
    QVERIFY(timer1);
    QCOMPARE(timer1->baseAddress, 0x40009000u);
    QVERIFY(!timer1->registers.empty());
}

void tst_SvdReader::readsNestedClustersAndDerivedPeripheralsOfNrf54()
{
    REQUIRE_SVD_FIXTURES();
    SVDReader reader;
    QCOMPARE(reader.Read(svdFile("nrf54l15_application.svd")), 0u);
    QCOMPARE(reader.peripherals.size(), size_t(181));
    const Peripheral *uicr = findPeripheral(reader, QStringLiteral("GLOBAL_UICR_S"));
    QVERIFY(uicr);
    const Register *revoke = findRegister(uicr, QStringLiteral("USER.ROT.PUBKEY[3].REVOKE[2]"));
    QVERIFY(revoke);
    // Each nesting level adds its own offset plus index times its stride: 0x200 for USER, 3*0x2C =
    // 0x84 for PUBKEY[3], 0x20 for REVOKE, 2*4 for element 2, giving 0x00FFD2AC.
    QCOMPARE(revoke->address, 0x00FFD000u + 0x200 + 3 * 0x2C + 0x20 + 2 * 4);
    QCOMPARE(revoke->size, 32u); // written 0x20
    // A plain register array: 0x500 + 319*4 = 0x9FC, so 0x00FFD9FC.
    QCOMPARE(findRegister(uicr, QStringLiteral("OTP[319]"))->address, 0x00FFD000u + 0x500 + 319 * 4);

    const Peripheral *timer = findPeripheral(reader, QStringLiteral("GLOBAL_TIMER00_S"));
    QVERIFY(timer);
    QCOMPARE(timer->baseAddress, 0x50055000u);
    const Register *capture = findRegister(timer, QStringLiteral("TASKS_CAPTURE[7]"));
    QVERIFY(capture);
    // Element 7 of TASKS_CAPTURE in a derived peripheral: 0x40 + 7*4 = 0x5C, so 0x5005505C.
    QCOMPARE(capture->address, 0x50055000u + 0x40 + 7 * 4);
}

// Inputs that describe no device: nothing, unbalanced tags, a root other than device, plain text,
// and nesting far deeper than any real file.
void tst_SvdReader::refusesWhatIsNoDescription_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not well-formed") << QByteArray("<device><name>X</name>");
    QTest::newRow("another root") << QByteArray("<module><name>X</name></module>");
    QTest::newRow("plain text") << QByteArray("peripherals, registers, fields");
    // 100000 opening cluster tags followed by as many closing ones: well-formed, yet expected to
    // be refused like the others.
    QTest::newRow("nested deeper than any description")
        << "<device><peripherals>" + QByteArray("<cluster>").repeated(100000) + QByteArray("</cluster>").repeated(100000)
               + "</peripherals></device>";
}

void tst_SvdReader::refusesWhatIsNoDescription()
{
    QFETCH(QByteArray, data);
    SVDReader reader;
    // Every row gives NoSvdFile and leaves peripherals empty, whatever was read before the
    // failure.
    QCOMPARE(reader.ReadData(data), unsigned(CLog::NoSvdFile));
    QVERIFY(reader.peripherals.empty());
}

void tst_SvdReader::textWhereElementsBelongIsRefused()
{
    SVDReader reader;
    // Text between elements is refused with 17, not skipped; a file that does not exist gives
    // NoSvdFile, the same code as data that describes no device.
    QCOMPARE(reader.ReadData(device("    stray text\n    <peripheral><name>A</name></peripheral>\n")), 17u);
    QCOMPARE(reader.Read(QStringLiteral("/nonexistent/file.svd")), unsigned(CLog::NoSvdFile));
}

// The address is base plus offset wherever the base stands: a base given after the registers still
// counts, 0x40002000 + 0x10 = 0x40002010.
void tst_SvdReader::baseAddressCountsWhereverItStands()
{
    const QByteArray registers = "      <registers>\n"
                                 "        <register><name>CTRL</name><addressOffset>0x10</addressOffset></register>\n"
                                 "      </registers>\n";
    SVDReader reader;
    QCOMPARE(reader.ReadData(device("    <peripheral><name>BEFORE</name><baseAddress>0x40001000</baseAddress>\n"
                                    + registers + "    </peripheral>\n"
                                    "    <peripheral><name>AFTER</name>\n" + registers
                                    + "      <baseAddress>0x40002000</baseAddress>\n    </peripheral>\n")),
             0u);
    QCOMPARE(findRegister(findPeripheral(reader, QStringLiteral("BEFORE")), QStringLiteral("CTRL"))->address, 0x40001010u);
    QCOMPARE(findRegister(findPeripheral(reader, QStringLiteral("AFTER")), QStringLiteral("CTRL"))->address, 0x40002010u);
}

// A register without addressOffset is still kept, its address all ones rather than the bare base
// address.
void tst_SvdReader::registerWithoutOffsetKeepsNoAddress()
{
    SVDReader reader;
    QCOMPARE(reader.ReadData(device("    <peripheral><name>P</name><baseAddress>0x40001000</baseAddress>\n"
                                    "      <registers><register><name>LOST</name></register></registers>\n"
                                    "    </peripheral>\n")),
             0u);
    QCOMPARE(findRegister(findPeripheral(reader, QStringLiteral("P")), QStringLiteral("LOST"))->address, 0xFFFFFFFFu);
}

// Forms a number may take: 0x or 0X for hexadecimal, # for binary with x bits read as 0 (#1x1x is
// 1010, ten), surrounding blanks trimmed, and the full unsigned 32-bit range.
void tst_SvdReader::numberForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("value");
    QTest::newRow("decimal") << QByteArray("32") << 32u;
    QTest::newRow("hexadecimal") << QByteArray("0x20") << 32u;
    QTest::newRow("upper-case prefix") << QByteArray("0X1F") << 31u;
    QTest::newRow("binary") << QByteArray("#1010") << 10u;
    QTest::newRow("binary with don't-care bits") << QByteArray("#1x1x") << 10u;
    QTest::newRow("blanks around") << QByteArray("  16  ") << 16u;
    QTest::newRow("full 32 bits") << QByteArray("0xFFFFFFFE") << 0xFFFFFFFEu;
}

// One text feeds size, resetValue and an enumerated value, so all three places must parse it
// alike.
void tst_SvdReader::numberForms()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, value);
    SVDReader reader;
    QCOMPARE(reader.ReadData(device("    <peripheral><name>P</name><baseAddress>0</baseAddress><registers>\n"
                                    "      <register><name>R</name><addressOffset>0</addressOffset>\n"
                                    "        <size>" + text + "</size><resetValue>" + text + "</resetValue>\n"
                                    "        <fields><field><name>F</name><bitRange>[7:0]</bitRange>\n"
                                    "          <enumeratedValues><enumeratedValue><name>V</name><value>" + text
                                    + "</value></enumeratedValue></enumeratedValues>\n"
                                    "        </field></fields></register>\n"
                                    "    </registers></peripheral>\n")),
             0u);
    const Register *reg = findRegister(findPeripheral(reader, QStringLiteral("P")), QStringLiteral("R"));
    QVERIFY(reg);
    QCOMPARE(reg->size, value);
    QCOMPARE(reg->resetValue, value);
    QCOMPARE(reg->fields.at(0).enumeratedValues.at(0).value, value);
}

// Each way of placing a field: bitOffset 4 with bitWidth 8 ends at 4 + 8 - 1 = 11, and bitOffset
// alone is one bit wide.
void tst_SvdReader::bitPositionForms_data()
{
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<uint>("msb");
    QTest::addColumn<uint>("lsb");
    QTest::newRow("lsb and msb") << QByteArray("<lsb>4</lsb><msb>11</msb>") << 11u << 4u;
    QTest::newRow("bitOffset and bitWidth") << QByteArray("<bitOffset>4</bitOffset><bitWidth>8</bitWidth>") << 11u << 4u;
    QTest::newRow("bitOffset alone is one bit") << QByteArray("<bitOffset>31</bitOffset>") << 31u << 31u;
    QTest::newRow("bitRange") << QByteArray("<bitRange>[11:4]</bitRange>") << 11u << 4u;
}

// No baseAddress or addressOffset here; the read must still succeed, as only the bits are checked.
void tst_SvdReader::bitPositionForms()
{
    QFETCH(QByteArray, position);
    QFETCH(uint, msb);
    QFETCH(uint, lsb);
    SVDReader reader;
    QCOMPARE(reader.ReadData(device("    <peripheral><name>P</name><registers><register><name>R</name>\n"
                                    "      <fields><field><name>F</name>" + position + "</field></fields>\n"
                                    "    </register></registers></peripheral>\n")),
             0u);
    const Field &field = reader.peripherals.at(0).registers.at(0).fields.at(0);
    QCOMPARE(field.msb, msb);
    QCOMPARE(field.lsb, lsb);
}

// Values travel down: device size 16 and resetMask 0xFFFF, and the peripheral's resetValue 0x55
// and read-only access, reach register R and its fields.
void tst_SvdReader::accessAndPropertiesAreInherited()
{
    SVDReader reader;
    QCOMPARE(reader.ReadData(device("    <peripheral><name>P</name><resetValue>0x55</resetValue><access>read-only</access>\n"
                                    "      <registers>\n"
                                    "        <register><name>R</name><addressOffset>0</addressOffset>\n"
                                    "          <fields><field><name>INHERITED</name><lsb>0</lsb><msb>0</msb></field>\n"
                                    "            <field><name>OWN</name><lsb>1</lsb><msb>1</msb><access>READ-WRITE</access></field>\n"
                                    "          </fields></register>\n"
                                    "        <register><name>RW</name><addressOffset>4</addressOffset><access>read-write</access>\n"
                                    "          <fields><field><name>F</name><lsb>0</lsb><msb>0</msb></field></fields></register>\n"
                                    "      </registers></peripheral>\n",
                                    "  <size>16</size><resetMask>0xFFFF</resetMask>\n")),
             0u);
    const Peripheral *peripheral = findPeripheral(reader, QStringLiteral("P"));
    const Register *reg = findRegister(peripheral, QStringLiteral("R"));
    QCOMPARE(reg->size, 16u);
    QCOMPARE(reg->resetMask, 0xFFFFu);
    QCOMPARE(reg->resetValue, 0x55u);
    // INHERITED gives no access and takes the peripheral's read-only; OWN's READ-WRITE, in upper
    // case, overrides it.
    QVERIFY(findField(reg, QStringLiteral("INHERITED"))->accessRestricted);
    QVERIFY(!findField(reg, QStringLiteral("OWN"))->accessRestricted);
    // A register's read-write overrides the peripheral's read-only for its fields as well.
    QVERIFY(!findField(findRegister(peripheral, QStringLiteral("RW")), QStringLiteral("F"))->accessRestricted);
}

// COPY names its base before BASE appears and still gets BASE's description and registers at its
// own base, 0x2000 + 8 = 0x2008; LOOP derives through COPY to 0x3008; BASE keeps 0x1008; ALONE,
// whose base does not exist, stays empty without failing the read.
void tst_SvdReader::derivedPeripheralMayComeBeforeItsBase()
{
    SVDReader reader;
    QCOMPARE(reader.ReadData(device("    <peripheral derivedFrom=\"BASE\"><name>COPY</name><baseAddress>0x2000</baseAddress></peripheral>\n"
                                    "    <peripheral><name>BASE</name><description>Original</description>\n"
                                    "      <baseAddress>0x1000</baseAddress>\n"
                                    "      <registers><register><name>R</name><addressOffset>0x8</addressOffset></register></registers>\n"
                                    "    </peripheral>\n"
                                    "    <peripheral derivedFrom=\"COPY\"><name>LOOP</name><baseAddress>0x3000</baseAddress></peripheral>\n"
                                    "    <peripheral derivedFrom=\"NOWHERE\"><name>ALONE</name></peripheral>\n")),
             0u);
    const Peripheral *copy = findPeripheral(reader, QStringLiteral("COPY"));
    QVERIFY(copy);
    QCOMPARE(copy->description, QStringLiteral("Original"));
    QCOMPARE(findRegister(copy, QStringLiteral("R"))->address, 0x2008u);
    QCOMPARE(findRegister(findPeripheral(reader, QStringLiteral("BASE")), QStringLiteral("R"))->address, 0x1008u);
    QCOMPARE(findRegister(findPeripheral(reader, QStringLiteral("LOOP")), QStringLiteral("R"))->address, 0x3008u);
    QVERIFY(findPeripheral(reader, QStringLiteral("ALONE"))->registers.empty());
}

// A derived register takes size and fields from its base but keeps its own offset: 0x100 + 4 =
// 0x104, with A's four-bit field.
void tst_SvdReader::derivedRegisterCopiesItsBase()
{
    SVDReader reader;
    QCOMPARE(reader.ReadData(device("    <peripheral><name>P</name><baseAddress>0x100</baseAddress><registers>\n"
                                    "      <register><name>A</name><addressOffset>0</addressOffset><size>8</size>\n"
                                    "        <fields><field><name>F</name><bitRange>[3:0]</bitRange></field></fields></register>\n"
                                    "      <register derivedFrom=\"A\"><name>B</name><addressOffset>4</addressOffset></register>\n"
                                    "    </registers></peripheral>\n")),
             0u);
    const Register *b = findRegister(findPeripheral(reader, QStringLiteral("P")), QStringLiteral("B"));
    QVERIFY(b);
    QCOMPARE(b->address, 0x104u);
    QCOMPARE(b->size, 8u);
    QCOMPARE(b->fields.size(), size_t(1));
    QCOMPARE(b->fields.at(0).msb, 3u);
}

// dimIndex names the elements: A,B gives CH_A and CH_B, and 3-4 gives REG3 and REG4, four
// registers in all.
void tst_SvdReader::dimIndexNamesTheElements()
{
    SVDReader reader;
    QCOMPARE(reader.ReadData(device("    <peripheral><name>P</name><baseAddress>0x100</baseAddress><registers>\n"
                                    "      <register><dim>2</dim><dimIncrement>4</dimIncrement><dimIndex>A,B</dimIndex>\n"
                                    "        <name>CH_%s</name><description>Channel %s</description><addressOffset>0x10</addressOffset></register>\n"
                                    "      <register><dim>2</dim><dimIncrement>0x8</dimIncrement><dimIndex>3-4</dimIndex>\n"
                                    "        <name>REG%s</name><addressOffset>0x20</addressOffset></register>\n"
                                    "    </registers></peripheral>\n")),
             0u);
    const Peripheral *p = findPeripheral(reader, QStringLiteral("P"));
    // CH_B is element 1: 0x100 + 0x10 + 1*4 = 0x114, and the %s in its description becomes B.
    QCOMPARE(findRegister(p, QStringLiteral("CH_B"))->address, 0x114u);
    QCOMPARE(findRegister(p, QStringLiteral("CH_B"))->description, QStringLiteral("Channel B"));
    // REG4 is element 1 of its array, not element 4, so 0x100 + 0x20 + 1*8 = 0x128.
    QCOMPARE(findRegister(p, QStringLiteral("REG4"))->address, 0x128u);
    QCOMPARE(p->registers.size(), size_t(4));
}

// %s in a register that is no array (and stands in no array of clusters)
// stays as the file wrote it, in the register's text and its fields' alike.
void tst_SvdReader::placeholderOutsideArraysStays()
{
    SVDReader reader;
    QCOMPARE(reader.ReadData(device("    <peripheral><name>TIMG0</name><baseAddress>0x100</baseAddress><registers>\n"
                                    "      <register><name>T0CONFIG</name><description>Timer %s configuration register</description>\n"
                                    "        <addressOffset>0x0</addressOffset><fields>\n"
                                    "          <field><name>EN</name><description>When set, Timer %s is enabled.</description>\n"
                                    "            <bitOffset>31</bitOffset><bitWidth>1</bitWidth></field>\n"
                                    "        </fields></register>\n"
                                    "      <register><dim>2</dim><dimIncrement>4</dimIncrement>\n"
                                    "        <name>T%sLOAD</name><description>Timer %s load</description><addressOffset>0x10</addressOffset>\n"
                                    "        <fields><field><name>V</name><description>Value of %s</description>\n"
                                    "            <bitOffset>0</bitOffset><bitWidth>8</bitWidth></field></fields></register>\n"
                                    "    </registers></peripheral>\n")),
             0u);
    // T%sLOAD has no dimIndex, so its elements are named 0 and 1, and T1LOAD is the second.
    const Peripheral *p = findPeripheral(reader, QStringLiteral("TIMG0"));
    const Register *config = findRegister(p, QStringLiteral("T0CONFIG"));
    QVERIFY(config);
    QCOMPARE(config->description, QStringLiteral("Timer %s configuration register"));
    QCOMPARE(config->fields.at(0).description, QStringLiteral("When set, Timer %s is enabled."));
    // An array's element puts its index in both.
    const Register *load = findRegister(p, QStringLiteral("T1LOAD"));
    QVERIFY(load);
    QCOMPARE(load->description, QStringLiteral("Timer 1 load"));
    QCOMPARE(load->fields.at(0).description, QStringLiteral("Value of 1"));
}

// Upper-case element names read the same; the second half reads a file through the wide-string
// overload of Read, so the fixtures must be present.
void tst_SvdReader::namesCompareWithoutRegardToCase()
{
    REQUIRE_SVD_FIXTURES();
    SVDReader reader;
    const QByteArray data = "<DEVICE><NAME>UPPER</NAME><PERIPHERALS><PERIPHERAL><NAME>P</NAME>"
                            "<BASEADDRESS>0x10</BASEADDRESS><REGISTERS><REGISTER><NAME>R</NAME>"
                            "<ADDRESSOFFSET>4</ADDRESSOFFSET></REGISTER></REGISTERS></PERIPHERAL></PERIPHERALS></DEVICE>";
    QCOMPARE(reader.ReadData(data), 0u);
    QCOMPARE(reader.deviceName, QStringLiteral("UPPER"));
    QCOMPARE(findRegister(findPeripheral(reader, QStringLiteral("P")), QStringLiteral("R"))->address, 0x14u);
    const std::wstring path = svdFile("ARM_Example.svd").toStdWString();
    // The same reader reads again, and deviceName follows the new file.
    QCOMPARE(reader.Read(path.c_str()), 0u);
    QCOMPARE(reader.deviceName, QStringLiteral("ARM_Example"));
}

// A failed read on a reader that holds a device clears both peripherals and deviceName, so no
// earlier device survives a failure.
void tst_SvdReader::failedReadLeavesNothing()
{
    REQUIRE_SVD_FIXTURES();
    SVDReader reader;
    QCOMPARE(reader.Read(svdFile("ARM_Example.svd")), 0u);
    QVERIFY(!reader.peripherals.empty());
    QCOMPARE(reader.ReadData("<device><peripherals>text</peripherals></device>"), 17u);
    QVERIFY(reader.peripherals.empty());
    QVERIFY(reader.deviceName.isEmpty());
}

// A Latin-1 sign in a file declared UTF-8 (or not declared at all) still
// reads, the sign replaced; with the encoding declared it reads as it is.
void tst_SvdReader::bytesTheEncodingDoesNotAllow()
{
    const QByteArray peripheral = "    <peripheral><name>T</name><description>5 \xB5s tick</description>\n"
                                  "      <registers><register><name>R</name><addressOffset>4</addressOffset>"
                                  "</register></registers></peripheral>\n";
    // Each case pairs the bytes to read with the description expected from them.
    const struct {
        QByteArray data;
        QString description;
    } cases[] = {
        {device(peripheral), QStringLiteral("5 \uFFFDs tick")},
        {device(peripheral).mid(int(qstrlen("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"))),
         QStringLiteral("5 \uFFFDs tick")},
        {device(peripheral).replace("utf-8", "ISO-8859-1"), QStringLiteral("5 \u00B5s tick")},
    };
    for (const auto &entry : cases) {
        SVDReader reader;
        QCOMPARE(reader.ReadData(entry.data), 0u);
        const Peripheral *timer = findPeripheral(reader, QStringLiteral("T"));
        QVERIFY(timer);
        QCOMPARE(timer->description, entry.description);
        QVERIFY(findRegister(timer, QStringLiteral("R")));
    }
    // Broken XML stays broken with the bytes replaced.
    SVDReader reader;
    QCOMPARE(reader.ReadData(device(peripheral).replace("</device>", "</dev\xB5" "ce>")), unsigned(CLog::NoSvdFile));
}

// One small fixture per construct of real vendor files
// (tests/fixtures/svd/constructs): the device as expanded, with names,
// addresses, sizes, reset values, bits and enumerated values, and what the
// pass says, with the line it says it for. Peripheral arrays: "[%s]" loses
// its brackets, a letter range names the elements, a copy of an element is
// that element. Field arrays: bits move by dimIncrement. Number forms: an
// 'x' bit makes one item and a warning, an unreadable number is no item or
// keeps the inherited size and reset value. Enumerated values: isDefault is
// no item, the blocks of a field make one list (a value once, its first
// name kept: Disabled, Enabled of a read and a write block), derivedFrom
// resolves in the register, then the peripheral, then by dotted path.
void tst_SvdReader::constructs_data()
{
    // Columns: fixture file, device lines in readConstruct's format, and warnings as "line:
    // message" in the order reported.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QStringList>("warnings");

    // Elements of a peripheral array lie at a 0x100 stride, GPIOA to GPIOC at 0x400 from a letter
    // range; I2S_ALIAS takes I2S_PCM2's address and text; LONELY keeps no registers and gets a
    // warning.
    QTest::newRow("peripheral arrays") << "peripheral_arrays.svd" << QStringList{
        "P I2S_PCM0 @40001000 'Audio port 0'",
        " R ASRCCFG @40001008 size 32 reset 0",
        "  F EN [0:0]",
        "P I2S_PCM1 @40001100 'Audio port 1'",
        " R ASRCCFG @40001108 size 32 reset 0",
        "  F EN [0:0]",
        "P I2S_PCM2 @40001200 'Audio port 2'",
        " R ASRCCFG @40001208 size 32 reset 0",
        "  F EN [0:0]",
        "P GPIOA @50000000",
        " R OUT @50000004 size 16 reset 0",
        "P GPIOB @50000400",
        " R OUT @50000404 size 16 reset 0",
        "P GPIOC @50000800",
        " R OUT @50000804 size 16 reset 0",
        "P I2S_EXT @40002000 'Audio port 0'",
        " R ASRCCFG @40002008 size 32 reset 0",
        "  F EN [0:0]",
        "P I2S_ALIAS @40001200 'Audio port 2'",
        " R ASRCCFG @40001208 size 32 reset 0",
        "  F EN [0:0]",
        "P LONELY @60000000"
    } << QStringList{
        "49: Peripheral LONELY is derived from NO_SUCH, which is not found"
    };
    // Bits move by position in the index list, not by the index value: PRIO2, PRIO5 and PRIO7
    // start at 8, 12 and 16; each MODE element keeps the enumerated values.
    QTest::newRow("field arrays") << "field_arrays.svd" << QStringList{
        "P DMA @40020000",
        " R INTEN @40020010 size 32 reset 0",
        "  F CH0_TX_END [0:0]",
        "  F CH1_TX_END [1:1]",
        "  F CH2_TX_END [2:2]",
        "  F CH3_TX_END [3:3]",
        "  F PRIO2 [10:8] 'Priority of channel 2'",
        "  F PRIO5 [14:12] 'Priority of channel 5'",
        "  F PRIO7 [18:16] 'Priority of channel 7'",
        "  F MODE0 [25:24]",
        "   V OFF=0",
        "   V ON=1",
        "  F MODE1 [27:26]",
        "   V OFF=0",
        "   V ON=1"
    } << QStringList{
    };
    // Two array levels: the inner index moves the address by 1 and the outer by 0x80, so PMUX1_1
    // is 0x41008030 + 0x80 + 1 = 0x410080B1; PMUX_ALIAS copies size, reset and fields, while LOST
    // keeps size 32 and reset 0.
    QTest::newRow("derived from an array's template name") << "derived_template.svd" << QStringList{
        "P PORT @41008000",
        " R PMUX0_0 @41008030 size 8 reset 11",
        "  F PMUXE [3:0]",
        "  F PMUXO [7:4]",
        " R PMUX0_1 @41008031 size 8 reset 11",
        "  F PMUXE [3:0]",
        "  F PMUXO [7:4]",
        " R PMUX1_0 @410080b0 size 8 reset 11",
        "  F PMUXE [3:0]",
        "  F PMUXO [7:4]",
        " R PMUX1_1 @410080b1 size 8 reset 11",
        "  F PMUXE [3:0]",
        "  F PMUXO [7:4]",
        " R PMUX_ALIAS @41008100 size 8 reset 11",
        "  F PMUXE [3:0]",
        "  F PMUXO [7:4]",
        " R LOST @41008104 size 32 reset 0"
    } << QStringList{
        "34: Register LOST is derived from PINCFG%s, which is not found before it"
    };
    // Registers from several registers elements of one peripheral come out as one list in file
    // order.
    QTest::newRow("several registers blocks") << "register_blocks.svd" << QStringList{
        "P UART @40004000",
        " R CTRL @40004000 size 32 reset 0",
        "  F EN [0:0]",
        " R STATUS @40004004 size 16 reset 0",
        " R CTRL2 @40004008 size 32 reset 0",
        "  F EN [0:0]"
    } << QStringList{
    };
    QTest::newRow("number forms") << "number_forms.svd" << QStringList{
        "P CLK @40000000",
        " R CTRL @40000010 size 16 reset a",
        "  F SEL [2:0]",
        "   V A=1",
        "   V B=2",
        "   V C=3",
        "   V D=4",
        "   V E=5",
        " R UNREADABLE @40000014 size 32 reset 55",
        " R PLUS @40000018 size 8 reset 5"
    } << QStringList{
        "28: Not a number in <value>: 0xZZ",
        "27: Field SEL: enumerated values with bits that do not matter: D (#1x0) is the item 4, not 6",
        "37: Not a number in <size>: big",
        "38: Not a number in <resetValue>: 0x1G"
    };
    // EN's blocks merge into one list where value 1 keeps its first name, Enabled; the STATUS
    // fields copy lists from elsewhere; CLKSEL in another peripheral reaches SEL's list, its own
    // SEEN=0 dropped as 0 is already RC; MISSING keeps no values.
    QTest::newRow("enumerated values") << "enumerated_values.svd" << QStringList{
        "P CLK @40000000",
        " R CTRL @40000000 size 32 reset 0",
        "  F SEL [1:0]",
        "   V RC=0",
        "   V XTAL=1",
        "   V PLL=2",
        "  F EN [2:2]",
        "   V Disabled=0",
        "   V Enabled=1",
        "   B Disabled=0 Enabled=1 | Set=1",
        "  F MODE [5:4]",
        "   V IDLE=0",
        "   V BUSY=1",
        "  F MODE2 [7:6]",
        "   V IDLE=0",
        "   V BUSY=1",
        " R STATUS @40000004 size 32 reset 0",
        "  F LOCAL [1:0]",
        "   V LOCAL_ONLY=3",
        "  F NEAR [3:2]",
        "   V LOCAL_ONLY=3",
        "  F SEL_COPY [5:4]",
        "   V RC=0",
        "   V XTAL=1",
        "   V PLL=2",
        "  F MODE_COPY [7:6]",
        "   V IDLE=0",
        "   V BUSY=1",
        "  F MISSING [9:8]",
        "P TIMER @40001000",
        " R CFG @40001000 size 32 reset 0",
        "  F CLKSEL [1:0]",
        "   V RC=0",
        "   V XTAL=1",
        "   V PLL=2",
        "   B RC=0 XTAL=1 PLL=2 | SEEN=0"
    } << QStringList{
        "88: Field MISSING: the enumeratedValues it is derived from (NoSuchValues) are not found"
    };
    // %s in a description is the index of the array element it stands in: a
    // register's fields take the register's, a cluster's registers the
    // cluster's, a field array its own.
    QTest::newRow("array texts") << "array_texts.svd" << QStringList{
        "P AES @40010000",
        " R IV_0 @40010000 size 32 reset 0",
        "  F IV [31:0] 'stores the 0th 32-bit piece of the vector'",
        " R IV_1 @40010004 size 32 reset 0",
        "  F IV [31:0] 'stores the 1th 32-bit piece of the vector'",
        " R CHA.MODE @40010020 size 32 reset 0",
        "  F RUN [0:0] 'Channel A runs'",
        "  F IRQ0 [4:4] 'Interrupt 0'",
        "  F IRQ1 [5:5] 'Interrupt 1'",
        " R CHB.MODE @40010030 size 32 reset 0",
        "  F RUN [0:0] 'Channel B runs'",
        "  F IRQ0 [4:4] 'Interrupt 0'",
        "  F IRQ1 [5:5] 'Interrupt 1'",
        "P UART0 @40020000 'Serial port 0'",
        " R DATA @40020000 size 32 reset 0",
        "P UART1 @40020100 'Serial port 1'",
        " R DATA @40020100 size 32 reset 0"
    } << QStringList{
    };
    // A derived cluster is the base's registers at its own offset, its own
    // register in place of the base's of that name; the base found by its
    // template or expanded name, by a path, from another peripheral.
    QTest::newRow("derived clusters") << "derived_clusters.svd" << QStringList{
        "P DMA @40000000",
        " R CH[0].CTRL @40000000 size 32 reset 1",
        "  F EN [0:0]",
        " R CH[0].CFG @40000004 size 32 reset 0",
        " R CH[1].CTRL @40000020 size 32 reset 1",
        "  F EN [0:0]",
        " R CH[1].CFG @40000024 size 32 reset 0",
        " R CHX.CTRL @40000100 size 32 reset 1",
        "  F EN [0:0]",
        " R CHX.CFG @40000104 size 32 reset 0",
        " R CHY.CTRL @40000200 size 32 reset 1",
        "  F EN [0:0]",
        " R CHY.CFG @40000208 size 16 reset 0",
        " R CHY.EXTRA @4000020c size 32 reset 0",
        " R CHZ0.CTRL @40000300 size 32 reset 1",
        "  F EN [0:0]",
        " R CHZ0.CFG @40000304 size 32 reset 0",
        " R CHZ1.CTRL @40000320 size 32 reset 1",
        "  F EN [0:0]",
        " R CHZ1.CFG @40000324 size 32 reset 0",
        " R OUTER.IN.STAT @40000410 size 32 reset 0",
        " R COPY.STAT @40000500 size 32 reset 0",
        " R LOST.OWN @40000600 size 32 reset 0",
        " R LOOP.R @40000700 size 32 reset 0",
        "P DMA2 @40001000",
        " R ONLY.CTRL @40001040 size 32 reset 1",
        "  F EN [0:0]",
        " R ONLY.CFG @40001044 size 32 reset 0"
    } << QStringList{
        "74: Cluster LOST is derived from NOPE, which is not found",
        "89: Cluster LOOP.INNER is derived from LOOP, which holds it: not copied"
    };
    // A derived field takes what it does not give: bits, description, values
    // (of one element of a field array: that element's bits and text); a
    // block derived by REGISTER.FIELD.BLOCK within the cluster.
    QTest::newRow("derived fields") << "derived_fields.svd" << QStringList{
        "P TMR @40000000",
        " R CTRL @40000000 size 32 reset 0",
        "  F MODE0 [1:0] 'Mode of unit 0'",
        "   V OFF=0",
        "   V ON=1",
        "  F MODE1 [3:2] 'Mode of unit 1'",
        "   V OFF=0",
        "   V ON=1",
        "  F MODE_EXT [9:8] 'Mode of unit 0'",
        "   V OFF=0",
        "   V ON=1",
        "  F LOST [12:12]",
        " R SHADOW @40000004 size 32 reset 0",
        "  F MODE1 [3:2] 'Shadow of unit 1'",
        "   V OFF=0",
        "   V ON=1",
        " R ch.ctl @40000010 size 32 reset 0",
        "  F sms [0:0]",
        "   V AXI_MASTER_1=0",
        "   V AXI_MASTER_2=1",
        " R ch.ctl2 @40000014 size 32 reset 0",
        "  F dms [1:1]",
        "   V AXI_MASTER_1=0",
        "   V AXI_MASTER_2=1"
    } << QStringList{
        "37: Field LOST is derived from NOPE, which is not found"
    };
    // Repeated names within one register come out suffixed so all stay distinct; when no free name
    // is left, the further X at bits 1..1 is left out with a warning rather than replacing a
    // field.
    QTest::newRow("repeated field names") << "repeated_fields.svd" << QStringList{
        "P SYS @40008000",
        " R CFG @40008000 size 32 reset 0",
        "  F EN [0:0]",
        "  F RESERVED [8:8]",
        "  F RESERVED_9 [9:9]",
        "  F RESERVED_13 [15:13]",
        "  F MODE [2:1]",
        "  F MODE_4 [3:3]",
        "  F MODE_4_5 [5:4]",
        " R ODD @40008004 size 32 reset 0",
        "  F X [0:0]",
        "  F X_1 [1:1]",
        "  F X_1_1 [2:2]"
    } << QStringList{
        "33: Field X is given again at bits 1..1, and no name is free for it: left out"
    };
}

// Each row is checked twice: through readSvdStream with a sink, against lines and warnings, and
// through SVDReader::Read with no sink, against the number of peripherals.
void tst_SvdReader::constructs()
{
    QFETCH(QString, file);
    const ConstructRead read = readConstruct(file);
    // The result is compared first, so an unreadable fixture, ~0u, fails here and not in the line
    // comparison.
    QCOMPARE(read.result, 0u);
    QFETCH(QStringList, device);
    QFETCH(QStringList, warnings);
    QCOMPARE(read.device, device);
    QCOMPARE(read.warnings, warnings);
    // The program's reader, with no sink, reads the same device.
    SVDReader reader;
    QCOMPARE(reader.Read(QStringLiteral(SVD_FIXTURE_DIR "/constructs/") + file), 0u);
    // ^P matches only peripheral lines, since R, F, V and B lines begin with blanks.
    QCOMPARE(int(reader.peripherals.size()), device.filter(QRegularExpression(QStringLiteral("^P "))).size());
}

// No application object is created; these tests need no event loop.
QTEST_APPLESS_MAIN(tst_SvdReader)
#include "tst_svdreader.moc"
