// Mutated readelf output and SVD text for Symscan's parsers, run under
// AddressSanitizer and UndefinedBehaviorSanitizer. Seeds are readelf output
// captured from our own fixtures (one of them built by clang), a
// hand-written 32-bit listing, a C++ listing with type units and static
// members, and real SVD files. A fixed seed keeps every run the same; the
// counts keep it to a few seconds.

#include "elfreader.h"
#include "svdreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace Symscan;

namespace {

// Returns the whole file, or an empty array after a warning when it cannot be opened. A seed that
// comes back empty is still mutated: every offset is then 0, so its rounds start from inserted
// pieces alone.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The shared SVD fixtures may be missing beside a bare checkout.
        qWarning("missing seed %s", qPrintable(path));
        return QByteArray();
    }
    // Reads to the end in one call; the seeds are small text files, so there is no streaming.
    return file.readAll();
}

// Pieces that mean something to the parsers, spliced in at random.
const char *const readelfPieces[] = {
    " <1><2d>: Abbrev Number: 2 (DW_TAG_variable)\n",
    " <99999999999><fffffffffffffffff>: Abbrev Number: 7 (DW_TAG_member)\n",
    " <2><30>: Abbrev Number: 0\n",
    " <4294967295><1>: Abbrev Number: 1 (DW_TAG_array_type)\n",
    " <1><40>: Abbrev Number: 3 (DW_TAG_no_such_tag)\n",
    "    <2e>   DW_AT_name        : counter\n",
    "    <2e>   DW_AT_name        : (indirect string, offset: 0x",
    "    <2e>   DW_AT_name        : (indirect line string, offset: 0): )\n",
    "    <31>   DW_AT_type        : <0x2d>\n",
    "    <31>   DW_AT_type        : <0x",
    "    <35>   DW_AT_location    : 5 byte block: 3 10 0 0 20 \t(DW_OP_addr: ffffffffffffffffff)\n",
    "    <35>   DW_AT_data_member_location: -5\n",
    "    <35>   DW_AT_data_member_location: 2 byte block: 23 4 \t(DW_OP_plus_uconst: 99999999999999999999)\n",
    "    <38>   DW_AT_upper_bound : 18446744073709551615\n",
    "    <38>   DW_AT_upper_bound : -3\n",
    "    <38>   DW_AT_count       : 0xffffffffffffffff\n",
    "    <38>   DW_AT_lower_bound : 9223372036854775807\n",
    "    <3a>   DW_AT_byte_size   : 0x7fffffffffffffff\n",
    "    <3a>   DW_AT_specification: <0x2d>\n",
    "    <3b>   Unknown AT value: 2137: 1\n",
    "    <3c>   DW_AT_bit_size    : 3\n",
    // type units and their signatures, static members, split DWARF
    "    <31>   DW_AT_type        : signature: 0xa8217fa97c79baa1\n",
    "    <31>   DW_AT_type        : signature: 0xffffffffffffffffff\n",
    "    <31>   DW_AT_signature   : signature: 0x\n",
    "Contents of the .debug_types section:\n",
    "  Compilation Unit @ offset 0xfffffffffffffff0:\n   Signature:     0xa8217fa97c79baa1\n   Type Offset:   0x25\n",
    "  Compilation Unit @ offset 0:\n   Signature:     0x1\n   Type Offset:   0xffffffffffffffff\n",
    "   Signature:     0xa8217fa97c79baa1\n",
    "   Type Offset:   0x2d\n",
    " <0><17>: Abbrev Number: 1 (DW_TAG_type_unit)\n",
    " <1><40>: Abbrev Number: 9 (DW_TAG_namespace)\n",
    "    <af>   DW_AT_declaration : 1\n",
    "    <af>   DW_AT_external    : 1\n",
    "    <c7>   DW_AT_const_value : 7\n",
    " <0><14>: Abbrev Number: 1 (DW_TAG_skeleton_unit)\n",
    "    <29>   DW_AT_dwo_name    : (indirect string, offset: 0xc): main.dwo\n",
    "    <20>   DW_AT_GNU_dwo_name: (indirect string, offset: 0xc): \n",
    "    <24>   DW_AT_comp_dir    : (indirect string, offset: 0): fw\n",
    "Contents of the .debug_info section:\n",
    "Section Headers:\n",
    "  [ 1] .text             PROGBITS        08000000 010000 0012a4 00  AX  0   0  4\n",
    "  [ 2] .x                PROGBITS         0000000000001040  00001040\n",
    "       00000000000000ff  0000000000000000  AX       0     0     16\n",
    "Symbol table '.symtab' contains 99999999999999999999 entries:\n",
    "    12: 20000010 0xffffffffffffffffff OBJECT  GLOBAL DEFAULT [ 3 counter\n",
    "ELF Header:\n  Magic:   7f 45 4c 46\n  Number of section headers:         0 (99999999999)\n",
    "  Entry point address:               0777777777777777777777777\n",
    "\r\n",
    "\n\n\n",
};

// Spliced into SVD text by mutate(). Several fragments nest dim counts: the cluster of 65536
// holding a cluster of 65536 describes 65536 × 65536 = 4294967296 register instances. svdText
// bounds what the reader keeps and accepts SvdDeviceTooLarge for such input.
const char *const svdPieces[] = {
    "<peripheral derivedFrom=\"TIMER0\"><name>TIMER0</name></peripheral>",
    "<register derivedFrom=\"CR\"><name>CR</name></register>",
    "<cluster><dim>65536</dim><dimIncrement>4</dimIncrement><name>C[%s]</name>"
    "<cluster><dim>65536</dim><name>D[%s]</name><register><name>R</name></register></cluster></cluster>",
    "<dim>4294967295</dim>",
    "<dimIndex>5-2</dimIndex>",
    "<dimIndex>,,,</dimIndex>",
    "<bitRange>[99999999999:0]</bitRange>",
    "<bitOffset>4294967295</bitOffset><bitWidth>4294967295</bitWidth>",
    "<value>#xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx1</value>",
    "<addressOffset>0xFFFFFFFF</addressOffset>",
    "<baseAddress>0x1FFFFFFFF</baseAddress>",
    "stray text",
    "<![CDATA[data]]>",
    "<!-- comment -->",
    // Arrays of peripherals and fields, derivations by an array's name,
    // further registers elements, number forms, enumerated value blocks.
    "<peripheral><dim>65536</dim><dimIncrement>4</dimIncrement><name>P[%s]</name><registers><register>"
    "<dim>65536</dim><name>R%s</name><fields><field><dim>65536</dim><name>F%s</name></field></fields>"
    "</register></registers></peripheral>",
    "<peripheral><dim>3</dim><dimIndex>A-Z</dimIndex><name>U%s</name></peripheral>",
    "<peripheral derivedFrom=\"U[%s]\"><name>V</name></peripheral>",
    "<field><dim>65536</dim><name>F</name><bitOffset>0</bitOffset></field>",
    "<field><dim>4</dim><dimIncrement>4294967295</dimIncrement><name>G[%s]</name><bitOffset>4294967295</bitOffset></field>",
    "<register derivedFrom=\"R%s\"><dim>2</dim><name>Q%s</name></register>",
    "<registers><register><name>CR</name></register></registers>",
    "<enumeratedValues derivedFrom=\"A\"><name>A</name></enumeratedValues>",
    "<enumeratedValues derivedFrom=\"TIMER0.CR.F.B\"><name>B</name><usage>write</usage></enumeratedValues>",
    "<enumeratedValues><name>B</name><usage>read</usage><enumeratedValue><name>W</name>"
    "<value>#xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx</value></enumeratedValue></enumeratedValues>",
    "<value>0b1x1x</value>", "<value>+0x1F</value>", "<value>++1</value>", "<isDefault>true</isDefault>",
    "<usage>read</usage>", "<dimIndex>Z-A</dimIndex>",
};

// A C++ listing as g++ writes it with -fdebug-types-section (DWARF 4): a
// class kept in a type unit, its static members declared in the compile
// unit and defined there, a static constexpr member, and a skeleton unit of
// split DWARF after them.
const char typeUnitListing[] =
    "ELF Header:\n  Magic:   7f 45 4c 46 02 01 01 00\n  Class:                             ELF64\n"
    "Contents of the .debug_info section:\n\n"
    "  Compilation Unit @ offset 0:\n   Length:        0x130 (32-bit)\n   Version:       4\n"
    " <0><b>: Abbrev Number: 14 (DW_TAG_compile_unit)\n"
    "    <11>   DW_AT_name        : (indirect string, offset: 0x119): s.cpp\n"
    " <1><3b>: Abbrev Number: 6 (DW_TAG_base_type)\n"
    "    <3c>   DW_AT_byte_size   : 4\n"
    "    <3e>   DW_AT_name        : (indirect string, offset: 0x35): unsigned int\n"
    " <1><89>: Abbrev Number: 16 (DW_TAG_structure_type)\n"
    "    <8a>   DW_AT_name        : (indirect string, offset: 0xf2): Motor\n"
    "    <8e>   DW_AT_signature   : signature: 0xef2be7bbf095d82f\n"
    "    <96>   DW_AT_declaration : 1\n"
    " <2><9a>: Abbrev Number: 9 (DW_TAG_member)\n"
    "    <9b>   DW_AT_name        : (indirect string, offset: 0x28): created\n"
    "    <a2>   DW_AT_type        : <0x3b>\n"
    "    <a6>   DW_AT_external    : 1\n"
    "    <a6>   DW_AT_declaration : 1\n"
    " <2><a6>: Abbrev Number: 9 (DW_TAG_member)\n"
    "    <a7>   DW_AT_name        : (indirect string, offset: 0x13): instances\n"
    "    <ae>   DW_AT_type        : <0xc1>\n"
    "    <b2>   DW_AT_external    : 1\n"
    "    <b2>   DW_AT_declaration : 1\n"
    " <2><b2>: Abbrev Number: 10 (DW_TAG_member)\n"
    "    <b3>   DW_AT_name        : (indirect string, offset: 0x42): limit\n"
    "    <ba>   DW_AT_type        : <0x3b>\n"
    "    <be>   DW_AT_declaration : 1\n"
    "    <be>   DW_AT_const_value : 7\n"
    " <2><c0>: Abbrev Number: 0\n"
    " <1><c1>: Abbrev Number: 11 (DW_TAG_array_type)\n"
    "    <c2>   DW_AT_type        : <0x89>\n"
    " <2><ca>: Abbrev Number: 12 (DW_TAG_subrange_type)\n"
    "    <cf>   DW_AT_upper_bound : 1\n"
    " <1><d1>: Abbrev Number: 17 (DW_TAG_variable)\n"
    "    <d2>   DW_AT_name        : box\n"
    "    <d9>   DW_AT_type        : signature: 0xa8217fa97c79baa1\n"
    "    <e1>   DW_AT_location    : 9 byte block: 3 18 40 0 0 0 0 0 0 \t(DW_OP_addr: 4018)\n"
    " <1><eb>: Abbrev Number: 18 (DW_TAG_variable)\n"
    "    <ec>   DW_AT_specification: <0x9a>\n"
    "    <f6>   DW_AT_location    : 9 byte block: 3 20 40 0 0 0 0 0 0 \t(DW_OP_addr: 4020)\n"
    " <1><100>: Abbrev Number: 18 (DW_TAG_variable)\n"
    "    <101>   DW_AT_specification: <0xa6>\n"
    "    <10b>   DW_AT_location    : 9 byte block: 3 28 40 0 0 0 0 0 0 \t(DW_OP_addr: 4028)\n"
    " <1><133>: Abbrev Number: 0\n"
    "  Compilation Unit @ offset 0x134:\n   Version:       5\n   Unit Type:     DW_UT_skeleton (4)\n"
    " <0><148>: Abbrev Number: 1 (DW_TAG_skeleton_unit)\n"
    "    <15d>   DW_AT_dwo_name    : (indirect string, offset: 0xc): other.dwo\n"
    "    <161>   DW_AT_comp_dir    : (indirect string, offset: 0): fw\n"
    "\n"
    "Contents of the .debug_types section:\n\n"
    "  Compilation Unit @ offset 0:\n   Signature:     0xa8217fa97c79baa1\n   Type Offset:   0x25\n"
    " <0><17>: Abbrev Number: 1 (DW_TAG_type_unit)\n"
    " <1><25>: Abbrev Number: 2 (DW_TAG_structure_type)\n"
    "    <26>   DW_AT_name        : Box\n"
    "    <2a>   DW_AT_byte_size   : 8\n"
    " <2><32>: Abbrev Number: 3 (DW_TAG_member)\n"
    "    <33>   DW_AT_name        : tag\n"
    "    <3a>   DW_AT_type        : <0x4f>\n"
    "    <3e>   DW_AT_data_member_location: 0\n"
    " <2><3f>: Abbrev Number: 4 (DW_TAG_member)\n"
    "    <40>   DW_AT_name        : m\n"
    "    <45>   DW_AT_type        : signature: 0xef2be7bbf095d82f\n"
    "    <4d>   DW_AT_data_member_location: 4\n"
    " <1><4f>: Abbrev Number: 6 (DW_TAG_base_type)\n"
    "    <50>   DW_AT_byte_size   : 4\n"
    "  Compilation Unit @ offset 0x6f:\n   Signature:     0xef2be7bbf095d82f\n   Type Offset:   0x25\n"
    " <0><86>: Abbrev Number: 1 (DW_TAG_type_unit)\n"
    " <1><94>: Abbrev Number: 7 (DW_TAG_structure_type)\n"
    "    <95>   DW_AT_name        : (indirect string, offset: 0xf2): Motor\n"
    "    <99>   DW_AT_byte_size   : 4\n"
    " <2><a1>: Abbrev Number: 8 (DW_TAG_member)\n"
    "    <a2>   DW_AT_name        : (indirect string, offset: 0xd9): speed\n"
    "    <a9>   DW_AT_type        : <0xd5>\n"
    "    <ad>   DW_AT_data_member_location: 0\n"
    " <2><ae>: Abbrev Number: 9 (DW_TAG_member)\n"
    "    <af>   DW_AT_name        : (indirect string, offset: 0x28): created\n"
    "    <b6>   DW_AT_type        : <0xd5>\n"
    "    <ba>   DW_AT_external    : 1\n"
    "    <ba>   DW_AT_declaration : 1\n"
    " <2><ba>: Abbrev Number: 9 (DW_TAG_member)\n"
    "    <bb>   DW_AT_name        : (indirect string, offset: 0x13): instances\n"
    "    <c2>   DW_AT_type        : <0xe1>\n"
    "    <c6>   DW_AT_declaration : 1\n"
    " <2><c6>: Abbrev Number: 10 (DW_TAG_member)\n"
    "    <c7>   DW_AT_name        : (indirect string, offset: 0x42): limit\n"
    "    <ce>   DW_AT_type        : <0xd5>\n"
    "    <d2>   DW_AT_declaration : 1\n"
    "    <d2>   DW_AT_const_value : 7\n"
    " <1><d5>: Abbrev Number: 6 (DW_TAG_base_type)\n"
    "    <d6>   DW_AT_byte_size   : 4\n"
    " <1><e1>: Abbrev Number: 11 (DW_TAG_array_type)\n"
    "    <e2>   DW_AT_type        : <0x94>\n"
    " <2><ea>: Abbrev Number: 12 (DW_TAG_subrange_type)\n"
    "    <ef>   DW_AT_upper_bound : 1\n";

// Names asked of every parsed tree: valid ones of the seeds, broken forms.
const char *const probeNames[] = {
    "counter", "buf[3]", "cfg.mode", "cfg", "cfg.tab[3].b", "cfg.tab[11].c[2]", "grid[2][4][1]",
    "anon_holder.hi", "qualified_table[1][2]", "cfg.flags.ready", "samples[100]", "path[10].y",
    "cfg.", "cfg..mode", "[3]", "cfg[", "cfg[99999999999999999999999]", "cfg[0x]", "a->b", "",
    "box.m.created", "box.m.instances[1].speed", "box.m.limit",
};

// Every random choice goes through one QRandomGenerator built from a fixed seed. The same seed
// therefore replays the same sequence of seeds, pieces and mutations, so a sanitizer report
// reproduces on the next run.
class Fuzzer
{
public:
    explicit Fuzzer(quint32 seed) : m_random(seed) {}

    // Uniform in [0, n). For n of zero or less it returns 0 without asking the generator for an
    // empty range, so below(text.size()) on empty text gives 0.
    int below(int n) { return n <= 0 ? 0 : int(m_random.bounded(quint32(n))); }

    // N is deduced from the array reference, so piece() and mutate() take any of the piece tables
    // without a separate count.
    template <std::size_t N>
    QByteArray piece(const char *const (&pieces)[N])
    {
        return QByteArray(pieces[below(int(N))]);
    }

    // Length is uniform in [0, maxLength], since below(maxLength + 1) includes the maximum:
    // randomBytes(8) gives 0 to 8 bytes. Each byte is any of 256 values, so NUL and non-ASCII
    // bytes occur.
    QByteArray randomBytes(int maxLength)
    {
        QByteArray bytes;
        const int length = below(maxLength + 1);
        for (int i = 0; i < length; ++i)
            bytes.append(char(below(256)));
        return bytes;
    }

    // Byte and line changes: cut, splice, duplicate, swap, flip digits.
    template <std::size_t N>
    QByteArray mutate(QByteArray text, const char *const (&pieces)[N])
    {
        // One to eight changes are applied in sequence, each to the text the previous one left.
        const int steps = 1 + below(8);
        for (int s = 0; s < steps; ++s) {
            // A position in [0, size], so inserts can land after the last byte. A truncate there
            // keeps everything, and a remove there removes nothing.
            const int at = below(text.size() + 1);
            // Nine equally likely cases; the default, value 8, inserts a newline.
            switch (below(9)) {
            case 0:
                text.insert(at, piece(pieces));
                break;
            case 1:
                // Removes 1 to 200 bytes starting at the position.
                text.remove(at, 1 + below(200));
                break;
            case 2:
                text.insert(at, randomBytes(8));
                break;
            case 3: { // duplicate a run of lines somewhere else
                // The run starts at any byte, not at a line start, and is up to 1999 bytes long.
                // mid() stops at the end, so near the end the copy is shorter; lines may be split
                // at both ends.
                const QByteArray run = text.mid(below(text.size()), below(2000));
                text.insert(below(text.size() + 1), run);
                break;
            }
            case 4: { // replace a digit run with an extreme number
                const char *const numbers[] = {"0", "4294967295", "18446744073709551615", "99999999999999999999999",
                                               "-1", "ffffffffffffffffff"};
                // Scans forward from the position to the first ASCII digit, then to the end of
                // that digit run, and replaces the whole run. In "offset 0x25", starting on the
                // '0', the run is just "0" because 'x' stops it, giving for example "offset
                // 4294967295x25". With no digit after the position, the text is left unchanged.
                int digit = at;
                while (digit < text.size() && !(text.at(digit) >= '0' && text.at(digit) <= '9'))
                    ++digit;
                int end = digit;
                while (end < text.size() && text.at(end) >= '0' && text.at(end) <= '9')
                    ++end;
                if (digit < text.size())
                    text.replace(digit, end - digit, numbers[below(int(std::size(numbers)))]);
                break;
            }
            case 5:
                // Cuts the text at the position, which may fall mid-line or mid-number.
                text.truncate(at);
                break;
            case 6:
                // The guard is needed because the position may equal size(). Exactly one bit of
                // one byte is flipped.
                if (at < text.size())
                    text[at] = char(text.at(at) ^ (1 << below(8)));
                break;
            case 7:
                // One time in three the run is (1 << 20) + 10 = 1048586 copies of one lowercase
                // letter; otherwise it is 0 to 2999 copies.
                text.insert(at, QByteArray(below(3) == 0 ? (1 << 20) + 10 : below(3000), char('a' + below(26))));
                break;
            default:
                text.insert(at, '\n');
                break;
            }
        }
        return text;
    }

private:
    // Sole source of randomness for the Fuzzer; it is seeded once in the constructor and never
    // reseeded.
    QRandomGenerator m_random;
};

// Touches everything a reader built, so the sanitizers see every record.
void exercise(const ELFReader &reader, Fuzzer &fuzzer)
{
    // Shared by all probes. The check below therefore relies on the reader itself writing zeros on
    // every refusal, not on a fresh reset before each call.
    unsigned long address = 0, size = 0;
    for (const char *name : probeNames) {
        // Rule kept by GetAddress on any input: either it succeeds (0), or it leaves address and
        // size both 0.
        const unsigned int result = reader.GetAddress(name, address, size);
        QVERIFY(result == 0 || (address == 0 && size == 0));
        // Only these codes may come back, however broken the tree or the name.
        QVERIFY(result <= CLog::GeneralError || result == CLog::NoStorage || result == CLog::SplitDwarfInfo);
    }
    // The note must stay under 100000 bytes even though pieces can insert runs of over a megabyte.
    QVERIFY(reader.DebugInfoNote().size() < 100000);
    // Up to 40 random bytes used as a name. constData() ends the C string at the first NUL byte,
    // so the name may be empty or shorter than the bytes. Only the sanitizers judge this call.
    const QByteArray random = fuzzer.randomBytes(40);
    reader.GetAddress(random.constData(), address, size);
    // visited counts children over all units and stops the walk at 100000, so a sibling chain that
    // loops back cannot keep the test running.
    int visited = 0;
    for (ElfTag *unit = reader.root(); unit && visited < 100000; unit = unit->nextSibling) {
        for (ElfTag *child = unit->firstChild; child && visited < 100000; child = child->nextSibling, ++visited) {
            // Computes the size of each top-level entry under a unit; the value is ignored, only
            // the sanitizers look at the computation.
            reader.ComputeSize(child);
            // Each attribute of each visited entry must carry a non-null value.
            for (const ElfAttribute *attribute = child->attributes; attribute; attribute = attribute->next)
                QVERIFY(attribute->value);
        }
    }
    // Follows a random offset below 0x2000 from the root, which may name no entry; the result is
    // ignored.
    reader.getTagViaLink(reader.root(), (unsigned long)fuzzer.below(0x2000));
    // Each unit in the reader's list must be found again by its own name.
    for (CompileUnitEntry *entry = reader.units(); entry; entry = entry->next)
        QCOMPARE(reader.GetCompileUnit(entry->name) != nullptr, true);
    for (const ElfSection &section : reader.sections)
        QVERIFY(section.name.size() >= 0);
}

} // namespace

// Each slot is an independent run with its own Fuzzer seed and its own reader. QtTest runs private
// slots in the order they are declared.
class fuzz_Symscan : public QObject
{
    Q_OBJECT

private slots:
    void readelfText();
    void readelfLevelsAndReferences();
    void clangReadelfText();
    void svdText();
};

void fuzz_Symscan::readelfText()
{
    // Mutated in turn by round % 3. A missing fixture gives an empty seed, as readFile describes.
    const QByteArray seeds[] = {
        readFile(QStringLiteral(READELF_FIXTURE_DIR "/symbols_dwarf5.txt")),
        readFile(QStringLiteral(READELF_FIXTURE_DIR "/firmware32.txt")),
        QByteArray(typeUnitListing),
    };
    // The C++ seed resolves as it should before it is mutated.
    ELFReader reader; // reused: every read replaces the last one's tree
    // Checks the unmutated C++ listing first, so a fault in plain resolution is not mistaken for a
    // fuzz finding.
    QCOMPARE(reader.ReadText(seeds[2]), 0u);
    unsigned long address = 0, size = 0;
    // Expected 0x402c is 0x4028, the address the DW_AT_specification entry for instances (<0xa6>)
    // gives, plus one 4-byte Motor for index 1 and speed's offset 0. box's own 0x4018 plays no
    // part, because instances is a static member.
    QCOMPARE(reader.GetAddress("box.m.instances[1].speed", address, size), 0u);
    QCOMPARE(address, 0x402cul);
    // limit has a DW_AT_const_value and no defining variable, so it has no address to report.
    QCOMPARE(reader.GetAddress("box.m.limit", address, size), unsigned(CLog::NoStorage));
    // The name matches the skeleton unit's other.dwo, whose entries are not in this listing; the
    // lookup must say so instead of NotFound.
    QCOMPARE(reader.GetAddress("other", address, size), unsigned(CLog::SplitDwarfInfo));

    // Fixed seed: every run mutates the same way.
    Fuzzer fuzzer(0x5eed0001);
    QElapsedTimer timer;
    timer.start();
    // 3000 rounds; each of the three seeds gets 1000.
    for (int round = 0; round < 3000; ++round) {
        const QByteArray text = fuzzer.mutate(seeds[round % 3], readelfPieces);
        // InfoRange is built from 0, 1 or 2 at random, so each value is read against every kind of
        // mutation.
        const unsigned int result = reader.ReadText(text, InfoRange(fuzzer.below(3)));
        // However damaged the text, reading may only succeed or report no ELF file.
        QVERIFY(result == CLog::Success || result == CLog::NoElfFile);
        // Each ReadText replaces the last tree, so exercise sees only this round's records.
        exercise(reader, fuzzer);
    }
    qInfo("%lld ms", timer.elapsed());
}

// clang's DWARF 5 listing with its address and string offset tables, so
// that mutated tables, indices and bases reach the reader too.
void fuzz_Symscan::clangReadelfText()
{
    // Only the untouched seed is mutated each round, so damage never accumulates across rounds.
    const QByteArray seed = readFile(QStringLiteral(READELF_FIXTURE_DIR "/compilers_table_clang.txt"));
    ELFReader reader;
    // The unmutated listing must read and resolve a path through clang's indexed tables before
    // fuzzing starts.
    QCOMPARE(reader.ReadText(seed), 0u);
    unsigned long address = 0, size = 0;
    QCOMPARE(reader.GetAddress("motors[1].id", address, size), 0u);
    // Each piece names a construct of the address and string offset tables, so mutations hit
    // indices and bases directly.
    const char *const pieces[] = {"(DW_OP_addrx <0x7>)", "(indexed string: 0x2): ", "DW_AT_str_offsets_base: 0x2c",
                                  "  For compilation unit at offset 0x0:\n", "\t3:\t00000000000000ff\n",
                                  "    Length: 0xffffffff\n", "           9 0000001c  b.c\n",
                                  "Contents of the .debug_addr section:\n",
                                  "Contents of the .debug_str_offsets section:\n"};
    Fuzzer fuzzer(0x5eed0003);
    for (int round = 0; round < 1500; ++round) {
        const QByteArray text = fuzzer.mutate(seed, pieces);
        // Same accepted codes and same post-read checks as readelfText.
        const unsigned int result = reader.ReadText(text, InfoRange(fuzzer.below(3)));
        QVERIFY(result == CLog::Success || result == CLog::NoElfFile);
        exercise(reader, fuzzer);
    }
}

// Entry lines with random levels and references among each other: cycles,
// self-reference, parents missing, children of dropped entries; type units
// whose signatures lead anywhere, static members with and without
// definitions, skeleton units.
void fuzz_Symscan::readelfLevelsAndReferences()
{
    // Drawn at random for each entry, including unit tags in nested positions and tags the
    // resolver has no use for.
    const char *const tags[] = {"DW_TAG_structure_type", "DW_TAG_union_type", "DW_TAG_member", "DW_TAG_array_type",
                                "DW_TAG_subrange_type", "DW_TAG_typedef", "DW_TAG_const_type", "DW_TAG_variable",
                                "DW_TAG_base_type", "DW_TAG_pointer_type", "DW_TAG_compile_unit", "DW_TAG_call_site",
                                "DW_TAG_atomic_type", "DW_TAG_lexical_block", "DW_TAG_namespace",
                                "DW_TAG_type_unit", "DW_TAG_skeleton_unit", "DW_TAG_class_type"};
    Fuzzer fuzzer(0x5eed0002);
    ELFReader reader;
    for (int round = 0; round < 1500; ++round) {
        // Each round starts again from a 32-bit header and a level-0 compile unit at offset 0, so
        // the entries after it always have some unit.
        QByteArray text = "ELF Header:\n  Magic:   7f 45 4c 46 01\n  Class: ELF32\nContents of the .debug_info section:\n"
                          " <0><0>: Abbrev Number: 1 (DW_TAG_compile_unit)\n    <1>   DW_AT_name        : t.c\n";
        // 1 to 60 entries per round.
        const int entries = 1 + fuzzer.below(60);
        int level = 1;
        for (int e = 1; e <= entries; ++e) {
            // below(4) - 1 is -1, 0, 1 or 2, floored at 0. A step of 2, such as from 1 to 3,
            // leaves a level without a parent, and 0 opens another unit.
            level = std::max(0, level + fuzzer.below(4) - 1);
            // Offsets 0x10, 0x20, … are distinct. A target below(entries + 2) * 16 is 0 (the
            // compile unit), an entry, or one step past the last: with 3 entries, 0x40 names
            // nothing.
            const int offset = e * 16;
            // One time in twelve a section heading and unit header come first; their offsets come
            // from the same 16-byte grid, so type offsets can name real entries.
            if (fuzzer.below(12) == 0) {
                // a listing or a unit header: offsets move, signatures name entries
                text += fuzzer.below(2) ? "Contents of the .debug_types section:\n"
                                        : "Contents of the .debug_info section:\n";
                // Signatures are 0 to 3 here and in attribute cases 6 and 8, so signature
                // references often find a unit and often find several.
                text += "  Compilation Unit @ offset 0x" + QByteArray::number(fuzzer.below(entries + 2) * 16, 16)
                        + ":\n   Signature:     0x" + QByteArray::number(fuzzer.below(4)) + "\n   Type Offset:   0x"
                        + QByteArray::number(fuzzer.below(entries + 2) * 16, 16) + "\n";
            }
            // Every entry claims Abbrev Number 2 whatever its tag; only the tag, level and offset
            // vary.
            text += " <" + QByteArray::number(level) + "><" + QByteArray::number(offset, 16) + ">: Abbrev Number: 2 ("
                    + tags[fuzzer.below(int(std::size(tags)))] + ")\n";
            const int attributes = fuzzer.below(5);
            for (int a = 0; a < attributes; ++a) {
                const QByteArray target = QByteArray::number(fuzzer.below(entries + 2) * 16, 16);
                switch (fuzzer.below(11)) {
                case 0:
                    text += "    <1>   DW_AT_type        : <0x" + target + ">\n";
                    break;
                case 1:
                    text += "    <1>   DW_AT_name        : " + QByteArray(fuzzer.below(2) ? "v" : "m") + "\n";
                    break;
                case 2:
                    text += "    <1>   DW_AT_location    : 5 byte block: 3 \t(DW_OP_addr: " + target + ")\n";
                    break;
                case 3:
                    // Bounds from -2 to 17, so negative and zero-sized arrays occur.
                    text += "    <1>   DW_AT_upper_bound : " + QByteArray::number(fuzzer.below(20) - 2) + "\n";
                    break;
                case 4:
                    text += "    <1>   DW_AT_byte_size   : " + QByteArray::number(fuzzer.below(9)) + "\n";
                    break;
                case 5:
                    text += "    <1>   DW_AT_data_member_location: " + QByteArray::number(fuzzer.below(9)) + "\n";
                    break;
                case 6:
                    text += "    <1>   DW_AT_type        : signature: 0x" + QByteArray::number(fuzzer.below(4)) + "\n";
                    break;
                case 7:
                    text += "    <1>   DW_AT_declaration : 1\n";
                    break;
                case 8:
                    text += "    <1>   DW_AT_signature   : signature: 0x" + QByteArray::number(fuzzer.below(4)) + "\n";
                    break;
                case 9:
                    text += "    <1>   DW_AT_dwo_name    : m.dwo\n";
                    break;
                default:
                    text += "    <1>   DW_AT_specification: <0x" + target + ">\n";
                    break;
                }
            }
        }
        // The generated lines are all well formed, so the read must succeed; only structure and
        // references are broken.
        QCOMPARE(reader.ReadText(text), 0u);
        exercise(reader, fuzzer);
        unsigned long address = 0, size = 0;
        // Paths built only from the names v and m, so lookups walk through whatever members,
        // arrays and links the random entries formed. The results are unchecked.
        const char *const names[] = {"v", "v.m", "v[1]", "v[0].m[1]", "v.m.m", "m", "v.v", "v.m.v[0].m"};
        for (const char *name : names)
            reader.GetAddress(name, address, size);
    }
}

void fuzz_Symscan::svdText()
{
    // Mutated in turn by round % 4. The inline device holds a cluster array of arrayed registers
    // and a derived peripheral, covering dim expansion and derivation even if the fixture files
    // are missing.
    const QByteArray seeds[] = {
        readFile(QStringLiteral(SVD_FIXTURE_DIR "/ARM_Example.svd")),
        QByteArray("<device><name>D</name><size>32</size><peripherals>"
                   "<peripheral><name>TIMER0</name><baseAddress>0x40000000</baseAddress><registers>"
                   "<register><name>CR</name><addressOffset>0</addressOffset><fields><field><name>F</name>"
                   "<bitRange>[3:0]</bitRange><enumeratedValues><enumeratedValue><name>V</name><value>1</value>"
                   "</enumeratedValue></enumeratedValues></field></fields></register>"
                   "<cluster><dim>2</dim><dimIncrement>8</dimIncrement><name>CH[%s]</name><addressOffset>0x10</addressOffset>"
                   "<register><dim>2</dim><dimIncrement>4</dimIncrement><name>R%s</name><addressOffset>0</addressOffset></register>"
                   "</cluster></registers></peripheral>"
                   "<peripheral derivedFrom=\"TIMER0\"><name>TIMER1</name><baseAddress>0x40001000</baseAddress></peripheral>"
                   "</peripherals></device>"),
        readFile(QStringLiteral(SVD_FIXTURE_DIR "/constructs/enumerated_values.svd")),
        readFile(QStringLiteral(SVD_FIXTURE_DIR "/constructs/peripheral_arrays.svd")),
    };
    Fuzzer fuzzer(0x5eed0003);
    SVDReader reader;
    QElapsedTimer timer;
    timer.start();
    // 700 rounds; each seed gets 175.
    for (int round = 0; round < 700; ++round) {
        const QByteArray text = fuzzer.mutate(seeds[round % 4], svdPieces);
        const unsigned int result = reader.ReadData(text);
        // Any other code from a mutated description fails the round.
        QVERIFY(result == CLog::Success || result == CLog::NoSvdFile || result == 17 || result == CLog::GeneralError
                || result == SvdDeviceTooLarge);
        // Totals registers over all peripherals while checking that no field keeps 1 << 20
        // enumerated values or more.
        std::size_t registers = 0;
        for (const Peripheral &peripheral : reader.peripherals) {
            registers += peripheral.registers.size();
            for (const Register &reg : peripheral.registers) {
                for (const Field &field : reg.fields)
                    QVERIFY(field.enumeratedValues.size() < (1u << 20));
            }
        }
        // At most 1048576 registers per peripheral plus one peripheral's worth: with 3
        // peripherals, 4 × 1048576 = 4194304.
        QVERIFY(registers <= (std::size_t(1) << 20) * (reader.peripherals.size() + 1));
    }
    qInfo("%lld ms", timer.elapsed());
}

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(fuzz_Symscan)
#include "fuzz_symscan.moc"
