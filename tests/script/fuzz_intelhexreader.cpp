// A bounded random-input pass over the Intel HEX reader under
// AddressSanitizer and UndefinedBehaviorSanitizer, seeded with objcopy's
// output of our own gcc-compiled ELF files: mutated files, random text, huge
// addresses, overlapping records and a file of a million lines all end with
// a result and never yield more data than the text can hold.
#include "elfhexfixture.h"
#include "hexrecords.h"
#include "intelhexreader.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Lower case with LF line ends: the reader takes both forms.
QByteArray record(quint8 type, quint16 offset, const QByteArray &data)
{
    // Only letter case and line ends change, so the count, offset and checksum bytes keep their
    // values and the record stays valid.
    return HexRecords::record(type, offset, data).toLower().replace("\r\n", "\n");
}

IntelHexResult readText(const QByteArray &text, QVector<IntelHexBlock> *blocks)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return readIntelHex(buffer, blocks);
}

// Sums the data bytes of all blocks, or gives -1 for a block whose length field disagrees with the
// bytes it holds, so one ">= 0" check in the callers covers both rules.
qint64 dataBytes(const QVector<IntelHexBlock> &blocks)
{
    qint64 total = 0;
    for (const IntelHexBlock &block : blocks) {
        if (qint64(block.length) != block.data.size())
            return -1;
        total += block.length;
    }
    return total;
}

QByteArray mutate(QRandomGenerator &random, QByteArray text)
{
    // Characters records use, non-hex letters of both cases, blanks, line ends, a NUL and 0xff;
    // "sizeof pool - 1" drops the literal's closing NUL so a random index lands only on these
    // characters.
    static const char pool[] = ":0123456789ABCDEFabcdefgG \r\n\t\x00\xff";
    // One to seven edits; the loop stops early if deletions leave the text empty.
    const int edits = int(random.bounded(1, 8));
    for (int e = 0; e < edits && !text.isEmpty(); ++e) {
        const int at = int(random.bounded(text.size()));
        // Four edits: overwrite one character, delete 1 to 11 characters, insert a run of 1 to 39
        // copies of one character, or copy a slice of up to 59 characters from elsewhere in the
        // text to here, which can duplicate or split records.
        switch (random.bounded(4)) {
        case 0: text[at] = pool[random.bounded(int(sizeof pool) - 1)]; break;
        case 1: text.remove(at, int(random.bounded(1, 12))); break;
        case 2: text.insert(at, QByteArray(int(random.bounded(1, 40)), pool[random.bounded(int(sizeof pool) - 1)])); break;
        default: text.insert(at, text.mid(int(random.bounded(text.size())), int(random.bounded(1, 60)))); break;
        }
    }
    return text;
}

} // namespace

class FuzzIntelHexReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mutatedObjcopyOutput();
    void randomRecordsWithHugeAddresses();
    void millionLines();

private:
    QTemporaryDir m_dir;
    QList<QByteArray> m_seeds;
};

void FuzzIntelHexReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QList<QStringList> layouts = {
        {}, {"-Wl,-Ttext=0x18000", "-Wl,--section-start=.rodata=0x1fff0", "-Wl,-Tdata=0x30000"}};
    int n = 0;
    for (const QStringList &layout : layouts) {
        const QString hex = ElfHexFixture::buildHex(m_dir.path(), QStringLiteral("seed%1").arg(n++), layout);
        QVERIFY2(!hex.isEmpty(), "gcc or objcopy failed");
        QFile file(hex);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_seeds << file.readAll();
    }
}

void FuzzIntelHexReader::mutatedObjcopyOutput()
{
    // A fixed seed makes every round repeatable, so a failing input can be built again.
    QRandomGenerator random(0x1e7e);
    // Each seed must read cleanly first, so a failure in the rounds below comes from a mutation
    // and not from the gcc or objcopy output.
    for (const QByteArray &seed : qAsConst(m_seeds)) {
        QVector<IntelHexBlock> blocks;
        QCOMPARE(readText(seed, &blocks).status, int(IntelHexRead));
    }
    for (int round = 0; round < 20000; ++round) {
        // The rounds take the seeds in turn.
        const QByteArray text = mutate(random, m_seeds.at(round % m_seeds.size()));
        QVector<IntelHexBlock> blocks;
        const IntelHexResult result = readText(text, &blocks);
        // Reading from a memory buffer, only these three outcomes are accepted.
        QVERIFY(result.status == IntelHexRead || result.status == IntelHexNoColon
                || result.status == IntelHexBadRecord);
        // Every refusal must name its line, counted from 1.
        QVERIFY(result.status == IntelHexRead || result.lineNumber > 0);
        const qint64 bytes = dataBytes(blocks);
        // Each data byte needs two hex digits, so a text of N characters can yield at most N/2
        // bytes; a 100-character text allows no more than 50.
        QVERIFY(bytes >= 0 && bytes <= text.size() / 2);
    }
}

void FuzzIntelHexReader::randomRecordsWithHugeAddresses()
{
    QRandomGenerator random(0xadd);
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        const int records = int(random.bounded(1, 40));
        for (int r = 0; r < records; ++r) {
            // Types 0 to 6: data, end, both address kinds, both start kinds and one type past
            // them.
            const quint8 type = quint8(random.bounded(7));
            // Address types 2 and 4 get 0 to 2 bytes, so many have the wrong size; the others get
            // 0 to 255, the most a one-byte count can hold.
            QByteArray data(int(random.bounded(type == 4 || type == 2 ? 3 : 256)), Qt::Uninitialized);
            for (char &byte : data)
                byte = char(random.bounded(256));
            // Every line starts with ':' and has a correct checksum, which is why IntelHexNoColon
            // is not among the accepted outcomes below.
            text += record(type, quint16(random.bounded(0x10000)), data);
        }
        QVector<IntelHexBlock> blocks;
        const IntelHexResult result = readText(text, &blocks);
        QVERIFY(result.status == IntelHexRead || result.status == IntelHexBadRecord);
        for (const IntelHexBlock &block : qAsConst(blocks))
            QVERIFY(quint64(block.startAddress) + block.length <= 0x100000000ull);
        QVERIFY(dataBytes(blocks) >= 0);
    }
}

void FuzzIntelHexReader::millionLines()
{
    // A million 16-byte records one after the other: one block, read to its end.
    QByteArray text;
    // 44 characters per data record: the colon, 8 header digits, 32 data digits, 2 checksum digits
    // and LF.
    text.reserve(1000000 * 44);
    quint32 address = 0;
    const QByteArray data(16, '\x5a');
    for (int line = 0; line < 1000000; ++line) {
        // At each 64 KiB boundary the upper 16 bits go out in a type 4 record; at 0x30000 the text
        // "3" is padded to "0003" and decoded to bytes 00 03.
        if ((address & 0xffff) == 0)
            text += record(4, 0, QByteArray::fromHex(QByteArray::number(address >> 16, 16).rightJustified(4, '0')));
        text += record(0, quint16(address & 0xffff), data);
        address += 16;
    }
    QVector<IntelHexBlock> blocks;
    const IntelHexResult result = readText(text, &blocks);
    QCOMPARE(result.status, int(IntelHexRead));
    // The address records between them must not split the block.
    QCOMPARE(blocks.size(), 1);
    // 1,000,000 records of 16 bytes each.
    QCOMPARE(qint64(blocks.first().length), qint64(16000000));

    // A file claiming more than the reader holds is refused with its line.
    QByteArray big;
    const QByteArray full(255, '\x01');
    int lines = 0;
    // 70,000 records of 255 bytes, 17,850,000 bytes in all; with no address record the offset
    // wraps every 64 KiB.
    for (quint32 at = 0; lines < 70000; at += 255, ++lines)
        big += record(0, quint16(at & 0xffff), full);
    blocks.clear();
    const IntelHexResult refused = readText(big, &blocks);
    QCOMPARE(refused.status, int(IntelHexBadRecord));
    QVERIFY(refused.lineNumber > 0);
    // Blocks kept before the refusal must still fit the limit.
    QVERIFY(dataBytes(blocks) <= IntelHexMaxDataBytes);
}

QTEST_GUILESS_MAIN(FuzzIntelHexReader)
#include "fuzz_intelhexreader.moc"
