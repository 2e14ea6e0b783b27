// The readelf text parser on stored text: a hand-written 32-bit firmware
// listing, output captured from our own fixture (DWARF 5, ELF64), and small
// snippets for the forms readelf prints only now and then.

#include "elfreader.h"

#include <QFile>
#include <QtTest>

using namespace Symscan;

namespace {

// Checks ELFReader::ReadText against stored readelf text, then queries the result through
// GetAddress, GetCompileUnit, root, getTagViaLink and the section and symbol lists. Small builders
// in the anonymous namespace print single readelf lines (entry, attribute, typeRef) and compose
// them into variables, arrays, aggregates, namespaces and base classes. withUnit places such
// entries after a 32-bit header and one unit holding three base types, so callers can refer to the
// offsets 0x20, 0x27 and 0x2e. Data-driven slots pass these texts through QFETCH columns. Several
// tests reuse one reader, relying on each ReadText dropping what an earlier call read.
QByteArray fixture(const char *name)
{
    // READELF_FIXTURE_DIR has to expand to a string literal, since it is joined to "/" by literal
    // concatenation inside QStringLiteral.
    QFile file(QStringLiteral(READELF_FIXTURE_DIR "/") + QLatin1String(name));
    // qFatal ends the whole test run, not just the current slot. A missing fixture therefore
    // cannot pass as an empty text, which ReadText would answer with NoElfFile (see
    // missingListings).
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return file.readAll();
}

// A 32-bit ELF header and a .debug_info listing whose unit holds the base
// types at 0x20 (unsigned int), 0x27 (short unsigned int) and 0x2e
// (unsigned char), followed by entries.
QByteArray withUnit(const QByteArray &entries)
{
    // The Class line ELF32 is what gives a pointer without DW_AT_byte_size 4 bytes in
    // debugInfoForms. Appended level-1 entries become further children of the compile unit t.c,
    // after the three base types, and the caller's text ends the listing.
    return QByteArray("ELF Header:\n"
                      "  Magic:   7f 45 4c 46 01 01 01 00 00 00 00 00 00 00 00 00 \n"
                      "  Class:                             ELF32\n"
                      "Contents of the .debug_info section:\n"
                      "\n"
                      "  Compilation Unit @ offset 0:\n"
                      "   Version:       4\n"
                      " <0><b>: Abbrev Number: 1 (DW_TAG_compile_unit)\n"
                      "    <c>   DW_AT_name        : t.c\n"
                      " <1><20>: Abbrev Number: 2 (DW_TAG_base_type)\n"
                      "    <21>   DW_AT_byte_size   : 4\n"
                      "    <23>   DW_AT_name        : unsigned int\n"
                      " <1><27>: Abbrev Number: 2 (DW_TAG_base_type)\n"
                      "    <28>   DW_AT_byte_size   : 2\n"
                      "    <2a>   DW_AT_name        : short unsigned int\n"
                      " <1><2e>: Abbrev Number: 2 (DW_TAG_base_type)\n"
                      "    <2f>   DW_AT_byte_size   : 1\n"
                      "    <31>   DW_AT_name        : unsigned char\n")
           + entries;
}

// An entry line and an attribute line as readelf prints them: attribute
// names are padded to 18 columns, so longer ones touch the colon.
QByteArray entry(int level, int offset, const char *tag)
{
    // The level is printed in decimal and the offset in hex without 0x. For example, entry(2,
    // 0x105, "DW_TAG_subrange_type") gives " <2><105>: Abbrev Number: 7 (DW_TAG_subrange_type)".
    // The abbreviation number is the same for every entry.
    return " <" + QByteArray::number(level) + "><" + QByteArray::number(offset, 16) + ">: Abbrev Number: 7 (" + tag
           + ")\n";
}

QByteArray attribute(const char *name, const QByteArray &value)
{
    // The attribute's own offset is always printed as <1>, so in these snippets only entry offsets
    // identify anything. leftJustified pads but does not cut, because its truncate argument
    // defaults to false. For example, "DW_AT_name" (10 characters) gets 8 spaces before the colon.
    return "    <1>   " + QByteArray(name).leftJustified(18, ' ') + ": " + value + "\n";
}

QByteArray typeRef(int offset)
{
    // A reference as readelf prints it: typeRef(0x100) gives "<0x100>". It serves DW_AT_type as
    // well as DW_AT_specification and DW_AT_abstract_origin values.
    return "<0x" + QByteArray::number(offset, 16) + ">";
}

// The location value readelf prints for a DW_OP_addr expression. Its parenthesised text carries
// the address 0x20000100, which the tests expect variable() to resolve to.
const QByteArray addressAt100 = "5 byte block: 3 0 1 0 20 \t(DW_OP_addr: 20000100)";

// A variable at 0x20000100 of the type at typeOffset.
QByteArray variable(const char *name, int typeOffset)
{
    // The entry is always at level 1 and offset 0xf0, and its address is always 0x20000100. Only
    // the name and the type reference vary.
    return entry(1, 0xf0, "DW_TAG_variable") + attribute("DW_AT_name", name)
           + attribute("DW_AT_type", typeRef(typeOffset)) + attribute("DW_AT_location", addressAt100);
}

// An array type at 0x100 with one subrange of the given bound attributes.
QByteArray arrayOf(int typeOffset, const QByteArray &bounds)
{
    // The array entry is at 0x100 and its one subrange child at 0x105. The subrange's own
    // DW_AT_type 0x20 is the index type, not the element type. Bounds are appended as attribute
    // lines of the subrange, so an empty bounds string leaves the subrange unbounded.
    return entry(1, 0x100, "DW_TAG_array_type") + attribute("DW_AT_type", typeRef(typeOffset))
           + entry(2, 0x105, "DW_TAG_subrange_type") + attribute("DW_AT_type", typeRef(0x20)) + bounds;
}

// A structure (or union) type at 0x100 with members given as name, type
// offset and extra attribute lines.
QByteArray aggregate(const char *tag, int byteSize, const QList<QByteArray> &members)
{
    // The aggregate entry is at level 1 and offset 0x100, with its byte size printed in decimal.
    QByteArray text = entry(1, 0x100, tag) + attribute("DW_AT_byte_size", QByteArray::number(byteSize));
    // Members get consecutive offsets 0x104, 0x105 and so on, at level 2. References point at them
    // by these numbers: in staticMembers, the second member, created, is at 0x105.
    int offset = 0x104;
    for (const QByteArray &member : members)
        text += entry(2, offset++, "DW_TAG_member") + member;
    return text;
}

// Prints only the name and type attribute lines, with no entry line. It therefore serves members
// as well as variables and typedefs whose entry line the caller writes. more carries any further
// attribute lines.
QByteArray member(const char *name, int typeOffset, const QByteArray &more = QByteArray())
{
    return attribute("DW_AT_name", name) + attribute("DW_AT_type", typeRef(typeOffset)) + more;
}

// A variable entry at any level and offset, at address 0x20000000 + place.
QByteArray variableAt(int level, int offset, const char *name, int typeOffset, int place)
{
    // The place is added before formatting and printed without 0x, as readelf prints DW_OP_addr
    // operands. For example, place 0x44 gives "20000044".
    const QByteArray address = QByteArray::number(0x20000000 + place, 16);
    // Only the parenthesised DW_OP_addr text follows the place; the block bytes are the same for
    // every place. The tests expect the address given in parentheses, e.g. hidden at 0x20000044.
    return entry(level, offset, "DW_TAG_variable") + attribute("DW_AT_name", name)
           + attribute("DW_AT_type", typeRef(typeOffset))
           + attribute("DW_AT_location", "5 byte block: 3 0 0 0 20 \t(DW_OP_addr: " + address + ")");
}

// A variable other units may name (clang's form of one in a namespace).
QByteArray externalAt(int level, int offset, const char *name, int typeOffset, int place)
{
    // The external flag comes after the location. The entry therefore differs from variableAt's
    // only by this last line.
    return variableAt(level, offset, name, typeOffset, place) + attribute("DW_AT_external", "1");
}

QByteArray namespaceAt(int level, int offset, const char *name = nullptr)
{
    // Without a name, the namespace gets no DW_AT_name line at all. This is how the tests print an
    // anonymous namespace.
    return entry(level, offset, "DW_TAG_namespace") + (name ? attribute("DW_AT_name", name) : QByteArray());
}

// gcc's form: a declaration inside the namespace, the definition at unit
// level completing it.
QByteArray completedAt(int level, int declarationOffset, const char *name, int typeOffset, int place)
{
    // The declaration is at declarationOffset and the given level. The definition is always at
    // level 1 and 0x100 further on: declaring at 0x110 defines at 0x210. The definition has no
    // name or type of its own and reaches both through DW_AT_specification.
    const QByteArray address = QByteArray::number(0x20000000 + place, 16);
    return entry(level, declarationOffset, "DW_TAG_variable") + member(name, typeOffset)
           + attribute("DW_AT_external", "1") + attribute("DW_AT_declaration", "1")
           + entry(1, declarationOffset + 0x100, "DW_TAG_variable")
           + attribute("DW_AT_specification", typeRef(declarationOffset))
           + attribute("DW_AT_location", "5 byte block: 3 0 0 0 20 \t(DW_OP_addr: " + address + ")");
}

QByteArray structAt(int offset, int byteSize)
{
    // A level-1 structure with only a byte size. memberAt and baseAt print level-2 entries, so the
    // lines they add attach to the structure printed just before them.
    return entry(1, offset, "DW_TAG_structure_type") + attribute("DW_AT_byte_size", QByteArray::number(byteSize));
}

QByteArray memberAt(int offset, const char *name, int typeOffset, int place)
{
    // place becomes the decimal DW_AT_data_member_location, the member's offset within its
    // structure.
    return entry(2, offset, "DW_TAG_member") + member(name, typeOffset)
           + attribute("DW_AT_data_member_location", QByteArray::number(place));
}

QByteArray baseAt(int offset, int typeOffset, const QByteArray &location, const QByteArray &more = QByteArray())
{
    // location is printed as given. It can be a plain number or a readelf expression block such as
    // DW_OP_plus_uconst. more adds lines such as DW_AT_virtuality.
    return entry(2, offset, "DW_TAG_inheritance") + attribute("DW_AT_type", typeRef(typeOffset))
           + attribute("DW_AT_data_member_location", location) + more;
}

} // namespace

// QtTest runs the private slots in declaration order and feeds each slot X the rows of X_data.
// Every slot builds its own ELFReader, so no state passes from one slot to the next.
class tst_ReadelfParse : public QObject
{
    Q_OBJECT

private slots:
    void readsTheHeader();
    void headerNumbers_data();
    void headerNumbers();
    void readsOneLineSectionRows();
    void readsTwoLineSectionRows();
    void skipsRowsWithoutBracket();
    void keepsTheRightSymbolRows();
    void symbolRowForms();
    void rangesStopWhereTheyShould();
    void resolvesFirmwareNames_data();
    void resolvesFirmwareNames();
    void resolvesCapturedDwarf5();
    void resolvesCapturedClang();
    void indexedDwarf5Values_data();
    void indexedDwarf5Values();
    void debugInfoForms_data();
    void debugInfoForms();
    void namespaceVariables_data();
    void namespaceVariables();
    void baseClassMembers_data();
    void baseClassMembers();
    void declaredClasses_data();
    void declaredClasses();
    void followsTypeSignatures_data();
    void followsTypeSignatures();
    void splitDwarfUnits();
    void deepNestingIsHandled();
    void truncatedOutput_data();
    void truncatedOutput();
    void missingListings();
    void overlongLinesAreDroppedWhole();
    void crlfLineEnds();
    void nameTables();
    void mergesUnitsOfTheSameName();
    void findsEntriesByOffset();
    void readAgainStartsAfresh();
    void nothingBeforeRead();
};

void tst_ReadelfParse::readsTheHeader()
{
    ELFReader reader;
    // ReadText with one argument reads the whole listing. A result of 0 is what every successful
    // read returns in these tests.
    QCOMPARE(reader.ReadText(fixture("firmware32.txt")), 0u);
    QVERIFY(reader.isElf);
    QVERIFY(reader.isElf32);
    QVERIFY(reader.littleEndian);
    QCOMPARE(reader.osAbi, QByteArray("UNIX"));
    QCOMPARE(reader.type, QByteArray("EXEC"));
    QCOMPARE(reader.machine, QByteArray("ARM"));
    // The entry point is kept exactly as read, low bit included: 0x8000101 is odd.
    QCOMPARE(reader.entryPoint, quint64(0x8000101));
}

void tst_ReadelfParse::headerNumbers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qulonglong>("entryPoint");
    // One row per prefix. 0x1040 is hexadecimal 4160. 0100, with a leading zero, is octal 64.
    // 4096, without a prefix, is decimal, as in C number literals.
    QTest::newRow("hexadecimal") << QByteArray("  Entry point address:               0x1040") << 0x1040ull;
    QTest::newRow("octal") << QByteArray("  Entry point address:               0100") << 64ull;
    QTest::newRow("decimal") << QByteArray("  Entry point address:               4096") << 4096ull;
}

void tst_ReadelfParse::headerNumbers()
{
    QFETCH(QByteArray, line);
    QFETCH(qulonglong, entryPoint);
    ELFReader reader;
    // The text has no Class line and no section table. With RangeSections the reader still takes
    // the entry point from the header.
    QCOMPARE(reader.ReadText("ELF Header:\n  Magic:   7f 45 4c 46 02 01 01\n" + line + "\n", RangeSections), 0u);
    QCOMPARE(reader.entryPoint, quint64(entryPoint));
}

void tst_ReadelfParse::readsOneLineSectionRows()
{
    ELFReader reader;
    // RangeSections reads the header and the section table. rangesStopWhereTheyShould checks that
    // it stops there.
    QCOMPARE(reader.ReadText(fixture("firmware32.txt"), RangeSections), 0u);
    QCOMPARE(reader.numSections, 7u); // the null section is left out
    // The null section is dropped, so index 0 is the first real section, .text, and index 6 is the
    // last, .shstrtab.
    const ElfSection &text = reader.sections.at(0);
    QCOMPARE(text.name, QByteArray(".text"));
    QCOMPARE(text.type, QByteArray("PROGBITS"));
    QCOMPARE(text.address, quint64(0x08000000));
    QCOMPARE(text.fileOffset, quint64(0x10000));
    // The address, offset and size columns are hexadecimal without a 0x prefix: 0x12a4 is 4772
    // bytes.
    QCOMPARE(text.size, quint64(0x12a4));
    QCOMPARE(text.flags, QByteArray("AX"));
    const ElfSection &debug = reader.sections.at(3);
    QCOMPARE(debug.name, QByteArray(".debug_info"));
    QCOMPARE(debug.size, quint64(0x400));
    QCOMPARE(debug.flags, QByteArray()); // no flags: one word less
    QCOMPARE(reader.sections.at(6).name, QByteArray(".shstrtab"));
}

void tst_ReadelfParse::readsTwoLineSectionRows()
{
    ELFReader reader;
    // In this ELF64 listing each section row runs over two lines. The rows must still yield one
    // ElfSection each.
    QCOMPARE(reader.ReadText(fixture("symbols_dwarf5.txt"), RangeSections), 0u);
    QVERIFY(!reader.isElf32);
    QVERIFY(reader.numSections > 20);
    // numSections and sections.size() are kept equal, so either one can bound a loop over the
    // sections.
    QCOMPARE(size_t(reader.numSections), reader.sections.size());
    const auto text = std::find_if(reader.sections.begin(), reader.sections.end(),
                                   [](const ElfSection &s) { return s.name == ".text"; });
    QVERIFY(text != reader.sections.end());
    QCOMPARE(text->type, QByteArray("PROGBITS"));
    QVERIFY(text->address != 0 && text->size != 0);
    QCOMPARE(text->flags, QByteArray("AX"));
    // Truncated names keep readelf's mark; rows without flags have none.
    QVERIFY(std::any_of(reader.sections.begin(), reader.sections.end(),
                        [](const ElfSection &s) { return s.name.endsWith("[...]"); }));
    const auto info = std::find_if(reader.sections.begin(), reader.sections.end(),
                                   [](const ElfSection &s) { return s.name == ".debug_info"; });
    QVERIFY(info != reader.sections.end());
    // A row without flag letters leaves flags empty instead of moving the next column into it.
    QCOMPARE(info->flags, QByteArray());
}

void tst_ReadelfParse::skipsRowsWithoutBracket()
{
    ELFReader reader;
    // After the heading, only [ 1] .text and [ 4] .data are well formed. The garbage line has no
    // bracket. The indented line of numbers continues no row. .short has too few fields. .bad has
    // the address zzzz, which is not hex.
    const QByteArray text = "ELF Header:\n  Magic:   7f 45 4c 46 01 01 01 00\n  Class: ELF32\n"
                            "Section Headers:\n"
                            "  [Nr] Name              Type            Addr     Off    Size   ES Flg Lk Inf Al\n"
                            "  garbage line 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n"
                            "  [ 1] .text             PROGBITS        08000000 010000 0012a4 00  AX  0   0  4\n"
                            "   08000000 010000 0012a4 00  AX  0   0  4\n"
                            "  [ 2] .short            PROGBITS\n"
                            "  [ 3] .bad              PROGBITS        zzzz 010000 0012a4 00  AX  0   0  4\n"
                            "  [ 4] .data             PROGBITS        20000000 020000 000010 00  WA  0   0  4\n";
    QCOMPARE(reader.ReadText(text, RangeSections), 0u);
    // Two sections are kept, in listing order. A rejected row does not stop the reading of the
    // rows after it.
    QCOMPARE(reader.numSections, 2u);
    QCOMPARE(reader.sections.at(0).name, QByteArray(".text"));
    QCOMPARE(reader.sections.at(1).name, QByteArray(".data"));
}

void tst_ReadelfParse::keepsTheRightSymbolRows()
{
    ELFReader reader;
    // The kept symbols stay in listing order: the FILE symbol main.c, then counter, then main,
    // then a weak symbol.
    QCOMPARE(reader.ReadText(fixture("firmware32.txt"), RangeSymbols), 0u);
    // NOTYPE and the size-0 OBJECT "marker" are dropped.
    QCOMPARE(reader.symbols.size(), size_t(4));
    const ElfSymbol &file = reader.symbols.at(0);
    QCOMPARE(file.name, QByteArray("main.c"));
    // Type, binding and visibility are compared as ElfSymbol enum values converted to the field
    // types: quint16 for type and binding, qint16 for visibility.
    QCOMPARE(file.type, quint16(ElfSymbol::File));
    QCOMPARE(file.binding, quint16(ElfSymbol::Local));
    QCOMPARE(file.visibility, qint16(ElfSymbol::Default));
    const ElfSymbol &counter = reader.symbols.at(1);
    QCOMPARE(counter.name, QByteArray("counter"));
    QCOMPARE(counter.value, quint64(0x20000010));
    QCOMPARE(counter.size, quint64(4));
    QCOMPARE(counter.type, quint16(ElfSymbol::Object));
    QCOMPARE(counter.binding, quint16(ElfSymbol::Global));
    const ElfSymbol &main = reader.symbols.at(2);
    QCOMPARE(main.type, quint16(ElfSymbol::Func));
    QCOMPARE(main.visibility, qint16(ElfSymbol::Hidden));
    // main's size of 20 is decimal, as the Size column prints small sizes. symbolRowForms covers
    // the 0x form.
    QCOMPARE(main.size, quint64(20));
    QCOMPARE(reader.symbols.at(3).binding, quint16(ElfSymbol::Weak));
}

void tst_ReadelfParse::symbolRowForms()
{
    ELFReader reader;
    // The .dynsym row is well formed but not kept. Only the three .symtab rows count, so
    // dynamic_only is absent.
    const QByteArray text = "ELF Header:\n  Magic:   7f 45 4c 46 01 01 01 00\n"
                            "Symbol table '.dynsym' contains 1 entry:\n"
                            "   Num:    Value  Size Type    Bind   Vis      Ndx Name\n"
                            "     1: 20000000     4 OBJECT  GLOBAL DEFAULT    3 dynamic_only\n"
                            "\n"
                            "Symbol table '.symtab' contains 3 entries:\n"
                            "   Num:    Value  Size Type    Bind   Vis      Ndx Name\n"
                            "     1: 20000010 0x186a0 OBJECT  GLOBAL DEFAULT    3 huge\n"
                            "     2: 08000201    16 FUNC    GLOBAL DEFAULT [VARIANT_PCS]     1 vector_fn\n"
                            "     3: 20000020     8 OBJECT  LOCAL  PROTECTED    3 guarded\n"
                            "\n";
    QCOMPARE(reader.ReadText(text, RangeSymbols), 0u);
    QCOMPARE(reader.symbols.size(), size_t(3));
    QCOMPARE(reader.symbols.at(0).name, QByteArray("huge"));
    // The Size value 0x186a0 carries a prefix and is read as hexadecimal, 100000 bytes. The other
    // sizes have no prefix and are decimal.
    QCOMPARE(reader.symbols.at(0).size, quint64(100000));
    // The [VARIANT_PCS] word between visibility and section index does not shift the fields:
    // vector_fn is still taken as the name.
    QCOMPARE(reader.symbols.at(1).name, QByteArray("vector_fn"));
    // PROTECTED has no value of its own and maps to OtherVisibility.
    QCOMPARE(reader.symbols.at(2).visibility, qint16(ElfSymbol::OtherVisibility));
}

void tst_ReadelfParse::rangesStopWhereTheyShould()
{
    ELFReader reader;
    // address and size start uninitialised. Only the return code of the lookup below is checked,
    // not its outputs.
    unsigned long address, size;
    QCOMPARE(reader.ReadText(fixture("firmware32.txt"), RangeSections), 0u);
    QCOMPARE(reader.numSections, 7u);
    QVERIFY(reader.symbols.empty());
    // With sections only there is no entry tree. GetAddress therefore answers NoDwarfInfo instead
    // of a failed name lookup.
    QCOMPARE(reader.GetAddress("counter", address, size), unsigned(CLog::NoDwarfInfo));

    // Reading the same text with RangeSymbols replaces the earlier result. It reads the symbol
    // table but stops before .debug_info, so root() stays null.
    QCOMPARE(reader.ReadText(fixture("firmware32.txt"), RangeSymbols), 0u);
    QCOMPARE(reader.symbols.size(), size_t(4));
    QVERIFY(!reader.root());

    // Only RangeDebugInfo, or no range argument as in the other tests, builds the entry tree.
    QCOMPARE(reader.ReadText(fixture("firmware32.txt"), RangeDebugInfo), 0u);
    QVERIFY(reader.root());
}

void tst_ReadelfParse::resolvesFirmwareNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<uint>("code");
    QTest::addColumn<qulonglong>("address");
    QTest::addColumn<qulonglong>("size");
    QTest::newRow("scalar") << QByteArray("counter") << 0u << 0x20000010ull << 4ull;
    // buf's elements are 2 bytes each, starting at 0x20000100. buf[3] is 0x20000100 + 3 * 2 =
    // 0x20000106. buf[7], the last of 8, is 0x2000010e. buf[8] lies past the 16-byte array and
    // gives code 16.
    QTest::newRow("array element") << QByteArray("buf[3]") << 0u << 0x20000106ull << 2ull;
    QTest::newRow("whole array") << QByteArray("buf") << 0u << 0x20000100ull << 16ull;
    QTest::newRow("last element") << QByteArray("buf[7]") << 0u << 0x2000010eull << 2ull;
    QTest::newRow("past the last element") << QByteArray("buf[8]") << 16u << 0ull << 0ull;
    // mode's place comes from a DW_OP_plus_uconst expression in the member's location: 4 bytes
    // into cfg, which is at 0x20000200.
    QTest::newRow("member at DW_OP_plus_uconst") << QByteArray("cfg.mode") << 0u << 0x20000204ull << 4ull;
    QTest::newRow("first member") << QByteArray("cfg.flag") << 0u << 0x20000200ull << 1ull;
    // cfg is 8 bytes although flag takes 1 byte at 0 and mode 4 bytes at 4. The size is the
    // structure's byte size, padding included.
    QTest::newRow("structure with padding") << QByteArray("cfg") << 0u << 0x20000200ull << 8ull;
    QTest::newRow("unknown member") << QByteArray("cfg.nosuch") << 3u << 0ull << 0ull;
}

void tst_ReadelfParse::resolvesFirmwareNames()
{
    QFETCH(QByteArray, name);
    QFETCH(uint, code);
    QFETCH(qulonglong, address);
    QFETCH(qulonglong, size);
    ELFReader reader;
    QCOMPARE(reader.ReadText(fixture("firmware32.txt")), 0u);
    // The outputs start at 1, so the rows expecting 0 show that a failed lookup clears both.
    unsigned long gotAddress = 1, gotSize = 1;
    // GetAddress takes a C string and parses the dotted and indexed forms itself.
    QCOMPARE(reader.GetAddress(name.constData(), gotAddress, gotSize), code);
    QCOMPARE(qulonglong(gotAddress), address);
    QCOMPARE(qulonglong(gotSize), size);
}

// Indirect strings and line strings, plain member offsets, an extern
// declaration with its definition, as gcc writes them for DWARF 5.
void tst_ReadelfParse::resolvesCapturedDwarf5()
{
    ELFReader reader;
    QCOMPARE(reader.ReadText(fixture("symbols_dwarf5.txt")), 0u);
    QVERIFY(reader.GetCompileUnit("src/symbols_main.c"));
    QVERIFY(reader.GetCompileUnit("src/symbols_other.c"));
    unsigned long address = 0, size = 0;
    QCOMPARE(reader.GetAddress("counter", address, size), 0u); // via DW_AT_specification
    QCOMPARE(size, 4ul);
    unsigned long tab = 0;
    // cfg.tab[3].b combines a member, an index and a second member. Its address is checked against
    // cfg's rather than as an absolute value.
    QCOMPARE(reader.GetAddress("cfg.tab[3].b", tab, size), 0u);
    unsigned long cfg = 0;
    QCOMPARE(reader.GetAddress("cfg", cfg, size), 0u);
    // 8 + 48 + 4 gives 60 bytes past cfg.
    QCOMPARE(tab - cfg, 8ul + 3 * 16 + 4); // tab at 8, 16-byte elements, b at 4
    // In this fixture, naming a further member after flags gives GeneralError, not NotFound.
    QCOMPARE(reader.GetAddress("cfg.flags.ready", address, size), unsigned(CLog::GeneralError));
}

// Two units as clang writes them in DWARF 5: strings and addresses as
// indices into per-unit tables. readelf reads a unit's strings that come
// before its DW_AT_str_offsets_base from the start of the section (both
// units' names then read "n clang version 14.0.6") and prints DW_OP_addrx
// as the bare index; the tables come in the -wA and -wO listings.
static QByteArray clangUnits(bool tablesFirst)
{
    const QByteArray header = "ELF Header:\n"
                              "  Magic:   7f 45 4c 46 02 01 01 00 00 00 00 00 00 00 00 00 \n"
                              "  Class:                             ELF64\n";
    // Both units print the same name. indexedDwarf5Values expects each unit's name to come from
    // index 1 of that unit's own .debug_str_offsets table, giving a.c and sub dir/b.c.
    const QByteArray info =
        "Contents of the .debug_info section:\n"
        "\n"
        "  Compilation Unit @ offset 0:\n"
        "   Version:       5\n"
        " <0><c>: Abbrev Number: 1 (DW_TAG_compile_unit)\n"
        "    <d>   DW_AT_producer    : (indexed string: 0): /work\n"
        "    <10>   DW_AT_name        : (indexed string: 0x1): n clang version 14.0.6\n"
        "    <11>   DW_AT_str_offsets_base: 0x8\n"
        "    <19>   DW_AT_comp_dir    : (indexed string: 0x2): /work\n"
        "    <1a>   DW_AT_low_pc      : (index: 0x1): 0x1130\n"
        "    <1f>   DW_AT_addr_base   : 0x8\n"
        " <1><23>: Abbrev Number: 2 (DW_TAG_variable)\n"
        "    <24>   DW_AT_name        : (indexed string: 0x3): ticks\n"
        "    <25>   DW_AT_type        : <0x2e>\n"
        "    <2b>   DW_AT_location    :\t(DW_OP_addrx <0>)\n"
        " <1><2e>: Abbrev Number: 3 (DW_TAG_base_type)\n"
        "    <2f>   DW_AT_name        : (indexed string: 0x4): unsigned int\n"
        "    <30>   DW_AT_byte_size   : 4\n"
        " <1><31>: Abbrev Number: 2 (DW_TAG_variable)\n"
        "    <32>   DW_AT_name        : (indexed string: 0x5): per_thread\n"
        "    <33>   DW_AT_type        : <0x2e>\n"
        "    <37>   DW_AT_location    : 2 byte block: a2 1 \t(DW_OP_constx <0x1>; DW_OP_form_tls_address)\n"
        " <1><3a>: Abbrev Number: 0\n"
        "  Compilation Unit @ offset 0x4b:\n"
        "   Version:       5\n"
        " <0><57>: Abbrev Number: 1 (DW_TAG_compile_unit)\n"
        "    <58>   DW_AT_producer    : (indexed string: 0): /work\n"
        "    <5b>   DW_AT_name        : (indexed string: 0x1): n clang version 14.0.6\n"
        "    <5c>   DW_AT_str_offsets_base: 0x2c\n"
        "    <6a>   DW_AT_addr_base   : 0x20\n"
        " <1><6f>: Abbrev Number: 2 (DW_TAG_variable)\n"
        "    <70>   DW_AT_name        : (indexed string: 0x3): other\n"
        "    <71>   DW_AT_type        : <0x80>\n"
        "    <76>   DW_AT_location    :\t(DW_OP_addrx <0x11>)\n"
        " <1><78>: Abbrev Number: 2 (DW_TAG_variable)\n"
        "    <79>   DW_AT_name        : (indexed string: 0x4): constant_place\n"
        "    <7a>   DW_AT_type        : <0x80>\n"
        "    <7b>   DW_AT_location    :\t(DW_OP_constx <0x2>)\n"
        " <1><7c>: Abbrev Number: 2 (DW_TAG_variable)\n"
        "    <7d>   DW_AT_name        : (indexed string: 0x5): past_table\n"
        "    <7e>   DW_AT_type        : <0x80>\n"
        "    <7f>   DW_AT_location    :\t(DW_OP_addrx <0x12>)\n"
        " <1><80>: Abbrev Number: 3 (DW_TAG_base_type)\n"
        "    <81>   DW_AT_name        : (indexed string: 0x6): short\n"
        "    <82>   DW_AT_byte_size   : 2\n"
        " <1><83>: Abbrev Number: 0\n";
    // The first unit's address table has indices 0 and 1. ticks uses index 0, which holds 0x4018.
    QByteArray addresses = "Contents of the .debug_addr section:\n"
                           "\n"
                           "  For compilation unit at offset 0:\n"
                           "\tIndex\tAddress\n"
                           "\t0:\t0000000000004018\n"
                           "\t1:\t0000000000000000\n"
                           "  For compilation unit at offset 0x4b:\n"
                           "\tIndex\tAddress\n";
    // The second unit's table holds indices 0 to 17, each with 0x4100 + 4 * i. Index 0x11 = 17
    // gives 0x4144. Index 0x12, used by past_table, is one beyond the last row.
    for (int i = 0; i <= 17; ++i)
        addresses += "\t" + QByteArray::number(i) + ":\t" + QByteArray::number(0x4100 + 4 * i, 16).rightJustified(16, '0')
                     + "\n";
    addresses += "\n";
    // Two tables follow each other, separated only by their Length and Version lines. They come in
    // the order of the units, offset 0 first and 0x4b second.
    const QByteArray strings = "Contents of the .debug_str_offsets section:\n"
                               "\n"
                               "    Length: 0x20\n"
                               "    Version: 0x5\n"
                               "       Index   Offset [String]\n"
                               "           0 00000000  Debian clang version 14.0.6\n"
                               "           1 0000001c  a.c\n"
                               "           2 00000020  /work\n"
                               "    Length: 0x24\n"
                               "    Version: 0x5\n"
                               "       Index   Offset [String]\n"
                               "           0 00000000  Debian clang version 14.0.6\n"
                               "           1 00000026  sub dir/b.c\n"
                               "\n";
    // With tablesFirst, the address and string listings come before the entries that index into
    // them; otherwise they come after. indexedDwarf5Values expects the same results for both
    // orders.
    return tablesFirst ? header + addresses + strings + info : header + info + strings + addresses;
}

// readelf -h -wi -wA -wO of our C++ table fixture compiled by clang 14 with
// -g -c: DWARF 5 with indexed strings and addresses, variables defined
// inside namespaces, members of base classes. Places are compared within
// their variable: the object's sections are not laid out yet.
void tst_ReadelfParse::resolvesCapturedClang()
{
    ELFReader reader;
    QCOMPARE(reader.ReadText(fixture("compilers_table_clang.txt")), 0u);
    QVERIFY(reader.GetCompileUnit("compilers_table.cpp"));
    struct Case
    {
        const char *name;
        const char *variable;
        unsigned code;
        unsigned long offset;
        unsigned long size;
    };
    // Offsets count from each variable's own address. For adcRing.buf[7] at 11 with 1-byte
    // elements, buf starts 11 - 7 = 4 bytes into adcRing. motors[1].id lies 16 bytes into motors.
    const Case cases[] = {
        {"adcRing.buf[7]", "adcRing", 0, 11, 1},
        {"hiddenCount", "hiddenCount", 0, 0, 4},
        {"inlineLevel", "inlineLevel", 0, 0, 2},
        {"motors[1].id", "motors", 0, 16, 4},
        {"motor.hi", "motor", 0, 10, 2},
        {"holder.raw.bytes[2]", "holder", 0, 18, 1},
        {"shared", nullptr, CLog::NotFound, 0, 0},
        {"virt.id", nullptr, CLog::GeneralError, 0, 0},
        {"motor.maxSpeed", nullptr, CLog::NoStorage, 0, 0},
    };
    for (const Case &row : cases) {
        // The outputs start at 1. Failing rows expect size 0, so size is cleared even when the
        // lookup fails, while address is not compared for them.
        unsigned long address = 1, size = 1, base = 0, baseSize = 0;
        QCOMPARE(reader.GetAddress(row.name, address, size), row.code);
        QCOMPARE(size, row.size);
        if (row.code != 0)
            continue;
        QCOMPARE(reader.GetAddress(row.variable, base, baseSize), 0u);
        QCOMPARE(address - base, row.offset);
    }
}

void tst_ReadelfParse::indexedDwarf5Values_data()
{
    QTest::addColumn<bool>("tablesFirst");
    QTest::newRow("tables after the entries") << false;
    QTest::newRow("tables before the entries") << true;
}

void tst_ReadelfParse::indexedDwarf5Values()
{
    QFETCH(bool, tablesFirst);
    ELFReader reader;
    QCOMPARE(reader.ReadText(clangUnits(tablesFirst)), 0u);
    // Each unit keeps its own name, so they are not merged as one.
    QVERIFY(reader.GetCompileUnit("a.c"));
    QVERIFY(reader.GetCompileUnit("sub dir/b.c"));
    QVERIFY(reader.GetCompileUnit("a.c") != reader.GetCompileUnit("sub dir/b.c"));
    // The printed name "n clang version 14.0.6" matches no unit. The table's name replaced it
    // instead of being kept beside it.
    QVERIFY(!reader.GetCompileUnit("n clang version 14.0.6"));
    // comp_dir resolves through index 2 of the first unit's table to /work. GetAttributeValue is
    // static and takes the unit node.
    QCOMPARE(QByteArray(ELFReader::GetAttributeValue(reader.GetCompileUnit("a.c"), AT_comp_dir)), QByteArray("/work"));

    struct Case
    {
        const char *name;
        unsigned code;
        unsigned long address;
        unsigned long size;
    };
    const Case cases[] = {
        {"ticks", 0, 0x4018, 4},                     // index 0 of the first unit's table
        {"other", 0, 0x4100 + 4 * 0x11, 2},           // a hexadecimal index into the second unit's
        {"constant_place", 0, 0x4100 + 4 * 2, 2},     // DW_OP_constx alone is an address too
        {"per_thread", CLog::NotFound, 0, 0},         // thread-local: no static address
        {"past_table", CLog::NotFound, 0, 0},         // index past the table
    };
    for (const Case &row : cases) {
        unsigned long address = 1, size = 1;
        QCOMPARE(reader.GetAddress(row.name, address, size), row.code);
        QCOMPARE(address, row.address);
        QCOMPARE(size, row.size);
    }
}

void tst_ReadelfParse::debugInfoForms_data()
{
    // code is GetAddress's return value. address and size are what it writes back, both 0 on
    // failure in every row.
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<uint>("code");
    QTest::addColumn<qulonglong>("address");
    QTest::addColumn<qulonglong>("size");

    // array bounds
    const QByteArray counted = arrayOf(0x20, attribute("DW_AT_count", "12")) + variable("arr", 0x100);
    QTest::newRow("DW_AT_count sizes the array") << counted << QByteArray("arr") << 0u << 0x20000100ull << 48ull;
    QTest::newRow("DW_AT_count last index") << counted << QByteArray("arr[11]") << 0u << 0x2000012cull << 4ull;
    QTest::newRow("DW_AT_count past the end") << counted << QByteArray("arr[12]") << 16u << 0ull << 0ull;
    // The text 15 is read as decimal, so the array has 16 elements and 64 bytes, not the 22
    // elements a hex reading would give. arr[15] is 0x20000100 + 15 * 4 = 0x2000013c.
    const QByteArray decimal = arrayOf(0x20, attribute("DW_AT_upper_bound", "15")) + variable("arr", 0x100);
    QTest::newRow("upper bound is decimal") << decimal << QByteArray("arr") << 0u << 0x20000100ull << 64ull;
    QTest::newRow("upper bound is inclusive") << decimal << QByteArray("arr[15]") << 0u << 0x2000013cull << 4ull;
    // Lower bound 1 and upper bound 4 give 4 elements and 16 bytes. Index 1 is the first element,
    // at the array's own address. Index 0 is below the range and is refused.
    const QByteArray lower = arrayOf(0x20, attribute("DW_AT_lower_bound", "1") + attribute("DW_AT_upper_bound", "4"))
                             + variable("arr", 0x100);
    QTest::newRow("lower bound: first index") << lower << QByteArray("arr[1]") << 0u << 0x20000100ull << 4ull;
    QTest::newRow("lower bound: below it") << lower << QByteArray("arr[0]") << 16u << 0ull << 0ull;
    QTest::newRow("lower bound: size") << lower << QByteArray("arr") << 0u << 0x20000100ull << 16ull;
    // With no bound the array has no size, so the whole array is refused. Any index is still
    // accepted: arr[7] is 0x20000100 + 7 * 4 = 0x2000011c.
    const QByteArray unbounded = arrayOf(0x20, QByteArray()) + variable("arr", 0x100);
    QTest::newRow("no bound: element") << unbounded << QByteArray("arr[7]") << 0u << 0x2000011cull << 4ull;
    QTest::newRow("no bound: no size") << unbounded << QByteArray("arr") << 16u << 0ull << 0ull;
    // Without a subrange child, even arr[0] is refused with code 16.
    const QByteArray noSubrange = entry(1, 0x100, "DW_TAG_array_type") + attribute("DW_AT_type", typeRef(0x20))
                                  + variable("arr", 0x100);
    QTest::newRow("array without subrange") << noSubrange << QByteArray("arr[0]") << 16u << 0ull << 0ull;

    // attributes and tags outside the tables
    const QByteArray unknownAttributes = entry(1, 0xf0, "DW_TAG_variable") + attribute("DW_AT_name", "aligned_var")
                                         + attribute("DW_AT_alignment", "16")
                                         + "    <f6>   Unknown AT value: 2137: 1\n"
                                         + attribute("DW_AT_GNU_locviews", "0x10")
                                         + attribute("DW_AT_type", typeRef(0x27))
                                         + attribute("DW_AT_location", addressAt100);
    QTest::newRow("unknown attributes keep the entry")
        << unknownAttributes << QByteArray("aligned_var") << 0u << 0x20000100ull << 2ull;
    // The structure at 0x100 has one member, lo, at 0x104. A DW_TAG_call_site at level 1 then
    // holds member-tagged entries at levels 2 and 3. The variable p follows at level 1.
    const QByteArray unknownTag = aggregate("DW_TAG_structure_type", 4,
                                            {member("lo", 0x27, attribute("DW_AT_data_member_location", "0"))})
                                  + entry(1, 0x108, "DW_TAG_call_site") + attribute("DW_AT_call_return_pc", "0x1234")
                                  + entry(2, 0x10a, "DW_TAG_member")
                                  + member("hi", 0x27, attribute("DW_AT_data_member_location", "2"))
                                  + entry(3, 0x10e, "DW_TAG_member") + attribute("DW_AT_name", "deeper")
                                  + variable("p", 0x100);
    QTest::newRow("unknown tag: later entries still read") << unknownTag << QByteArray("p.lo") << 0u << 0x20000100ull << 2ull;
    // hi sits under the call site, not under the structure. p.hi is therefore refused with code 3,
    // while p.lo, resolved from entries read after the unknown tag, is found.
    QTest::newRow("unknown tag: its children are not linked elsewhere")
        << unknownTag << QByteArray("p.hi") << 3u << 0ull << 0ull;
    // The level-3 entry follows the unit's level-1 base types with no level-2 parent, so it and
    // its attributes are dropped. after, at level 1, is read normally.
    const QByteArray levelJump = entry(3, 0x100, "DW_TAG_variable") + member("orphan", 0x20)
                                 + attribute("DW_AT_location", addressAt100) + variable("after", 0x20);
    QTest::newRow("entry without a parent level is dropped") << levelJump << QByteArray("orphan") << 3u << 0ull << 0ull;
    QTest::newRow("entries after a dropped one are read") << levelJump << QByteArray("after") << 0u << 0x20000100ull << 4ull;

    // extern declarations
    const QByteArray declaration = entry(1, 0x100, "DW_TAG_variable") + member("ticks", 0x20)
                                   + attribute("DW_AT_external", "1") + attribute("DW_AT_declaration", "1");
    const QByteArray definition = entry(1, 0x10a, "DW_TAG_variable") + attribute("DW_AT_specification", typeRef(0x100))
                                  + attribute("DW_AT_location", "5 byte block: 3 40 0 0 20 \t(DW_OP_addr: 20000040)");
    QTest::newRow("definition through DW_AT_specification")
        << declaration + definition << QByteArray("ticks") << 0u << 0x20000040ull << 4ull;
    // Without a definition the declaration has no address, so the lookup gives code 3.
    QTest::newRow("declaration alone") << declaration << QByteArray("ticks") << 3u << 0ull << 0ull;
    // The abstract entry has a name and a type but no location. The concrete entry links back
    // through DW_AT_abstract_origin and supplies the location, and type 0x27 gives 2 bytes.
    const QByteArray abstract = entry(1, 0x100, "DW_TAG_variable") + member("shared", 0x27);
    const QByteArray concrete = entry(1, 0x10a, "DW_TAG_variable") + attribute("DW_AT_abstract_origin", typeRef(0x100))
                                + attribute("DW_AT_location", "5 byte block: 3 40 0 0 20 \t(DW_OP_addr: 20000040)");
    QTest::newRow("instance of an abstract entry (link-time optimisation)")
        << abstract + concrete << QByteArray("shared") << 0u << 0x20000040ull << 2ull;

    // types
    QTest::newRow("unresolved type reference") << variable("lost", 0x999) << QByteArray("lost") << 16u << 0ull << 0ull;
    const QByteArray noType = entry(1, 0xf0, "DW_TAG_variable") + attribute("DW_AT_name", "untyped")
                              + attribute("DW_AT_location", addressAt100);
    QTest::newRow("variable without type") << noType << QByteArray("untyped") << 16u << 0ull << 0ull;
    // The structure itself resolves, but its member's type 0x777 does not, so holder.gone gives
    // code 16.
    const QByteArray brokenMember = aggregate("DW_TAG_structure_type", 4, {member("gone", 0x777)}) + variable("holder", 0x100);
    QTest::newRow("member of unresolved type") << brokenMember << QByteArray("holder.gone") << 16u << 0ull << 0ull;
    // Neither union member has DW_AT_data_member_location, so both sit at the union's address.
    // word takes 4 bytes from unsigned int.
    const QByteArray unionType = aggregate("DW_TAG_union_type", 4, {member("byte", 0x2e), member("word", 0x20)})
                                 + variable("u", 0x100);
    QTest::newRow("union takes its byte size") << unionType << QByteArray("u") << 0u << 0x20000100ull << 4ull;
    QTest::newRow("union member without offset") << unionType << QByteArray("u.word") << 0u << 0x20000100ull << 4ull;
    // reg's type is a chain: typedef at 0x100, const at 0x108, volatile at 0x110, atomic at 0x118,
    // and finally short unsigned int at 0x27. Its size is the 2 bytes at the end of the chain.
    const QByteArray qualified = entry(1, 0x100, "DW_TAG_typedef") + member("reg_t", 0x108)
                                 + entry(1, 0x108, "DW_TAG_const_type") + attribute("DW_AT_type", typeRef(0x110))
                                 + entry(1, 0x110, "DW_TAG_volatile_type") + attribute("DW_AT_type", typeRef(0x118))
                                 + entry(1, 0x118, "DW_TAG_atomic_type") + attribute("DW_AT_type", typeRef(0x27))
                                 + variable("reg", 0x100);
    QTest::newRow("typedef, const, volatile and atomic followed")
        << qualified << QByteArray("reg") << 0u << 0x20000100ull << 2ull;
    // A pointer without a byte size takes the file's address size, 4 in this ELF32 unit. Indexing
    // it is refused, because the memory it points to is not followed.
    const QByteArray pointer = entry(1, 0x100, "DW_TAG_pointer_type") + attribute("DW_AT_type", typeRef(0x20))
                               + variable("ptr", 0x100);
    QTest::newRow("pointer without byte size, 32-bit file") << pointer << QByteArray("ptr") << 0u << 0x20000100ull << 4ull;
    QTest::newRow("pointer not followed") << pointer << QByteArray("ptr[0]") << 16u << 0ull << 0ull;

    // bitfields in both DWARF forms
    const QByteArray bits = aggregate("DW_TAG_structure_type", 4,
                                      {member("old", 0x20,
                                              attribute("DW_AT_byte_size", "4") + attribute("DW_AT_bit_size", "1")
                                                  + attribute("DW_AT_bit_offset", "31")
                                                  + attribute("DW_AT_data_member_location", "0")),
                                       member("new", 0x20,
                                              attribute("DW_AT_bit_size", "3") + attribute("DW_AT_data_bit_offset", "1"))})
                            + variable("flags", 0x100);
    QTest::newRow("DWARF 4 bitfield") << bits << QByteArray("flags.old") << 16u << 0ull << 0ull;
    QTest::newRow("DWARF 5 bitfield") << bits << QByteArray("flags.new") << 16u << 0ull << 0ull;
    QTest::newRow("structure of bitfields") << bits << QByteArray("flags") << 0u << 0x20000100ull << 4ull;

    // a location that is no static address
    const QByteArray threadLocal = entry(1, 0xf0, "DW_TAG_variable") + member("per_thread", 0x20)
                                   + attribute("DW_AT_location", "10 byte block: e 0 0 0 0 0 0 0 0 e0 \t"
                                                                 "(DW_OP_const8u: 0 0; DW_OP_GNU_push_tls_address)");
    QTest::newRow("thread-local variable") << threadLocal << QByteArray("per_thread") << 3u << 0ull << 0ull;

    // static members: storage of their own, where a definition puts it
    const QByteArray staticDeclaration = attribute("DW_AT_external", "1") + attribute("DW_AT_declaration", "1");
    // aggregate() gives speed 0x104, created 0x105 and unset 0x106. counted is a level-2 variable
    // at 0x107 inside the structure. The definitions at 0x120 and 0x130 point at 0x105 and 0x107
    // through DW_AT_specification. unset has no definition, and motor is the instance at
    // 0x20000100.
    const QByteArray staticMembers =
        aggregate("DW_TAG_structure_type", 4,
                  {member("speed", 0x20, attribute("DW_AT_data_member_location", "0")),
                   member("created", 0x20, staticDeclaration), member("unset", 0x20, staticDeclaration)})
        + entry(2, 0x107, "DW_TAG_variable") + member("counted", 0x27, staticDeclaration)
        + entry(1, 0x120, "DW_TAG_variable") + attribute("DW_AT_specification", typeRef(0x105))
        + attribute("DW_AT_location", "5 byte block: 3 40 0 0 20 \t(DW_OP_addr: 20000040)")
        + entry(1, 0x130, "DW_TAG_variable") + attribute("DW_AT_specification", typeRef(0x107))
        + attribute("DW_AT_location", "5 byte block: 3 44 0 0 20 \t(DW_OP_addr: 20000044)") + variable("motor", 0x100);
    QTest::newRow("static member: at its definition")
        << staticMembers << QByteArray("motor.created") << 0u << 0x20000040ull << 4ull;
    // counted has type 0x27, so it gives 2 bytes at 0x20000044. That is its definition's address,
    // not an offset into motor.
    QTest::newRow("static member as a DWARF 5 variable")
        << staticMembers << QByteArray("motor.counted") << 0u << 0x20000044ull << 2ull;
    QTest::newRow("static member defined nowhere") << staticMembers << QByteArray("motor.unset") << unsigned(CLog::NoStorage) << 0ull << 0ull;
    // A static member's name alone is no variable of the unit, so the lookup gives code 3.
    QTest::newRow("static member's name alone") << staticMembers << QByteArray("created") << 3u << 0ull << 0ull;
    QTest::newRow("member beside static ones")
        << staticMembers << QByteArray("motor.speed") << 0u << 0x20000100ull << 4ull;
}

// A row of entries, name, code, address and size: the entries in one unit
// resolve the name so.
static void resolvesRow()
{
    // QFETCH works in this helper because it runs inside the slot and reads the current row. It
    // needs the five columns that both debugInfoForms_data and declaredClasses_data declare.
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, name);
    QFETCH(uint, code);
    QFETCH(qulonglong, address);
    QFETCH(qulonglong, size);
    ELFReader reader;
    // Each row's entries are placed in withUnit, so they can refer to the base types at 0x20, 0x27
    // and 0x2e.
    QCOMPARE(reader.ReadText(withUnit(entries)), 0u);
    unsigned long gotAddress = 1, gotSize = 1;
    QCOMPARE(reader.GetAddress(name.constData(), gotAddress, gotSize), code);
    QCOMPARE(qulonglong(gotAddress), address);
    QCOMPARE(qulonglong(gotSize), size);
}

void tst_ReadelfParse::debugInfoForms()
{
    resolvesRow();
}

void tst_ReadelfParse::namespaceVariables_data()
{
    // This table has no size column. namespaceVariables expects 4 bytes on success, the size of
    // the unsigned int at 0x20 that every variable here uses, and 0 on failure.
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<uint>("code");
    QTest::addColumn<qulonglong>("address");

    // adcRing is external at level 3 inside app and board, at 0x20000040. The namespace name board
    // is not a variable and gives code 3.
    const QByteArray nested = namespaceAt(1, 0x100, "app") + namespaceAt(2, 0x102, "board")
                              + externalAt(3, 0x104, "adcRing", 0x20, 0x40);
    QTest::newRow("defined in nested namespaces") << nested << QByteArray("adcRing") << 0u << 0x20000040ull;
    QTest::newRow("namespace name is no variable") << nested << QByteArray("board") << 3u << 0ull;
    // The anonymous namespace has no name line. hidden, at level 2 inside it, is at 0x20000044.
    const QByteArray anonymous = namespaceAt(1, 0x100) + variableAt(2, 0x102, "hidden", 0x20, 0x44);
    QTest::newRow("defined in an anonymous namespace") << anonymous << QByteArray("hidden") << 0u << 0x20000044ull;
    // gcc's form: the declaration is at 0x110 inside app, and the definition is at 0x210 at level
    // 1, with address 0x20000048.
    const QByteArray declared = namespaceAt(1, 0x100, "app") + completedAt(2, 0x110, "adcRing", 0x20, 0x48);
    QTest::newRow("declared in a namespace, defined at unit level")
        << declared << QByteArray("adcRing") << 0u << 0x20000048ull;

    // The same name in two namespaces: neither, in either compiler's form.
    const QByteArray twiceInside = namespaceAt(1, 0x100, "a") + externalAt(2, 0x102, "level", 0x20, 0x50)
                                   + namespaceAt(1, 0x108, "b") + externalAt(2, 0x10a, "level", 0x20, 0x54);
    QTest::newRow("two namespaces define it") << twiceInside << QByteArray("level") << 3u << 0ull;
    const QByteArray twiceCompleted = namespaceAt(1, 0x100, "a") + completedAt(2, 0x110, "level", 0x20, 0x50)
                                      + namespaceAt(1, 0x120, "b") + completedAt(2, 0x130, "level", 0x20, 0x54);
    QTest::newRow("two namespaces declare it, defined at unit level")
        << twiceCompleted << QByteArray("level") << 3u << 0ull;
    // One definition seen twice (units of the same name merged) is one.
    const QByteArray sameTwice = namespaceAt(1, 0x100, "a") + externalAt(2, 0x102, "level", 0x20, 0x50)
                                 + namespaceAt(1, 0x108, "a") + externalAt(2, 0x10a, "level", 0x20, 0x50);
    QTest::newRow("one definition listed twice") << sameTwice << QByteArray("level") << 0u << 0x20000050ull;
    // A variable outside every namespace is what the plain name means.
    const QByteArray globalAfter = twiceInside + variableAt(1, 0x110, "level", 0x20, 0x58);
    QTest::newRow("global after namespaces") << globalAfter << QByteArray("level") << 0u << 0x20000058ull;
    const QByteArray globalBefore = variableAt(1, 0xf0, "level", 0x20, 0x58) + twiceCompleted;
    QTest::newRow("global before namespaces") << globalBefore << QByteArray("level") << 0u << 0x20000058ull;
    // A variable no other unit can name is each unit's own: the first counts.
    const QByteArray twoUnnamed = namespaceAt(1, 0x100) + variableAt(2, 0x102, "tag", 0x20, 0x60)
                                  + namespaceAt(1, 0x108) + variableAt(2, 0x10a, "tag", 0x20, 0x64);
    QTest::newRow("unnamed namespaces of two units") << twoUnnamed << QByteArray("tag") << 0u << 0x20000060ull;
    // Neither init is external either, so the first one, 0x20000068, is taken even inside a named
    // namespace, although the second is at 0x20000069.
    const QByteArray twoStatic = namespaceAt(1, 0x100, "std") + variableAt(2, 0x102, "init", 0x20, 0x68)
                                 + namespaceAt(1, 0x108, "std") + variableAt(2, 0x10a, "init", 0x20, 0x69);
    QTest::newRow("a static of a named namespace in two units")
        << twoStatic << QByteArray("init") << 0u << 0x20000068ull;
    // tag is external in namespace detail inside two unnamed namespaces, at 0x2000006c and
    // 0x20000070. The test expects the first address, not an ambiguity.
    const QByteArray namedInUnnamed = namespaceAt(1, 0x100) + namespaceAt(2, 0x102, "detail")
                                      + externalAt(3, 0x104, "tag", 0x20, 0x6c) + namespaceAt(1, 0x108)
                                      + namespaceAt(2, 0x10a, "detail") + externalAt(3, 0x10c, "tag", 0x20, 0x70);
    QTest::newRow("a named namespace inside unnamed ones") << namedInUnnamed << QByteArray("tag") << 0u << 0x2000006cull;
}

void tst_ReadelfParse::namespaceVariables()
{
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, name);
    QFETCH(uint, code);
    QFETCH(qulonglong, address);
    ELFReader reader;
    QCOMPARE(reader.ReadText(withUnit(entries)), 0u);
    unsigned long gotAddress = 1, gotSize = 1;
    QCOMPARE(reader.GetAddress(name.constData(), gotAddress, gotSize), code);
    QCOMPARE(qulonglong(gotAddress), address);
    QCOMPARE(qulonglong(gotSize), code == 0 ? 4ull : 0ull);
}

void tst_ReadelfParse::baseClassMembers_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<uint>("code");
    QTest::addColumn<qulonglong>("address");
    QTest::addColumn<qulonglong>("size");

    QTest::newRow("member of the only base") << QByteArray("mid.id") << 0u << 0x20000100ull << 4ull;
    QTest::newRow("own member after the base") << QByteArray("mid.count") << 0u << 0x20000104ull << 4ull;
    // motor is at 0x20000200. Mid is at 0 and Base at 0 within it, so id is at 0x200 past
    // 0x20000000. Base2 is at 8 and its b at 2, giving 0x2000020a.
    QTest::newRow("member of a base of a base") << QByteArray("motor.id") << 0u << 0x20000200ull << 4ull;
    QTest::newRow("member of the second base") << QByteArray("motor.b") << 0u << 0x2000020aull << 2ull;
    // legacy is at 0x20000300, and its Base2 is placed by DW_OP_plus_uconst 4. b is therefore at
    // 0x20000300 + 4 + 2 = 0x20000306.
    QTest::newRow("second base at a DW_OP_plus_uconst place") << QByteArray("legacy.b") << 0u << 0x20000306ull << 2ull;
    // Hider's own id at 4 is chosen over Base's id at 0, giving 0x20000404.
    QTest::newRow("own member hides the base's") << QByteArray("hider.id") << 0u << 0x20000404ull << 4ull;
    // motors is an array of three 16-byte Motors at 0x20000500. Element 1 is at 0x20000510, its
    // Base2 at 8 further and a at 0 within that, giving 0x20000518.
    QTest::newRow("member of an element's base") << QByteArray("motors[1].a") << 0u << 0x20000518ull << 2ull;
    QTest::newRow("unknown member") << QByteArray("motor.nosuch") << 3u << 0ull << 0ull;
    // VB's base is placed by an expression with derefs, which gives no fixed offset, so vb.id
    // gives code 16. q, at its own offset 8, still resolves.
    QTest::newRow("virtual base") << QByteArray("vb.id") << 16u << 0ull << 0ull;
    QTest::newRow("own member beside a virtual base") << QByteArray("vb.q") << 0u << 0x20000608ull << 4ull;
    // Twice has Base at 0 and Mid at 4, which holds another Base. id is therefore reachable twice,
    // and the name is refused with code 16.
    QTest::newRow("name in two bases") << QByteArray("twice.id") << 16u << 0ull << 0ull;
}

void tst_ReadelfParse::baseClassMembers()
{
    QFETCH(QByteArray, name);
    QFETCH(uint, code);
    QFETCH(qulonglong, address);
    QFETCH(qulonglong, size);
    // Base {id}; Base2 {a, b}; Mid : Base {count}; Motor : Mid, Base2 {kp};
    // Hider : Base {id}; VB : virtual Base {q}; Twice : Base, Mid.
    const QByteArray types =
        structAt(0x100, 4) + memberAt(0x102, "id", 0x20, 0)
        + structAt(0x110, 4) + memberAt(0x112, "a", 0x27, 0) + memberAt(0x114, "b", 0x27, 2)
        + structAt(0x120, 8) + baseAt(0x122, 0x100, "0") + memberAt(0x124, "count", 0x20, 4)
        + structAt(0x130, 16) + baseAt(0x132, 0x120, "0") + baseAt(0x134, 0x110, "8") + memberAt(0x136, "kp", 0x20, 12)
        + structAt(0x140, 8) + baseAt(0x142, 0x100, "0") + memberAt(0x144, "id", 0x20, 4)
        + structAt(0x150, 16)
        + baseAt(0x152, 0x100, "7 byte block: 12 6 10 18 1c 6 22 \t(DW_OP_dup; DW_OP_deref; DW_OP_constu: 24; "
                               "DW_OP_minus; DW_OP_deref; DW_OP_plus)",
                 attribute("DW_AT_virtuality", "1\t(virtual)"))
        + memberAt(0x154, "q", 0x20, 8)
        + structAt(0x160, 12) + baseAt(0x162, 0x100, "0") + baseAt(0x164, 0x120, "4")
        + structAt(0x170, 8) + baseAt(0x172, 0x100, "0") + baseAt(0x174, 0x110, "2 byte block: 23 4 \t(DW_OP_plus_uconst: 4)")
        + entry(1, 0x180, "DW_TAG_array_type") + attribute("DW_AT_type", typeRef(0x130))
        + entry(2, 0x182, "DW_TAG_subrange_type") + attribute("DW_AT_upper_bound", "2");
    // Each variable's place is a multiple of 0x100, so an expected address shows which variable
    // the row resolved.
    const QByteArray variables = variableAt(1, 0x200, "mid", 0x120, 0x100) + variableAt(1, 0x202, "motor", 0x130, 0x200)
                                 + variableAt(1, 0x204, "legacy", 0x170, 0x300)
                                 + variableAt(1, 0x206, "hider", 0x140, 0x400)
                                 + variableAt(1, 0x208, "motors", 0x180, 0x500) + variableAt(1, 0x20a, "vb", 0x150, 0x600)
                                 + variableAt(1, 0x20c, "twice", 0x160, 0x700);
    ELFReader reader;
    QCOMPARE(reader.ReadText(withUnit(types + variables)), 0u);
    unsigned long gotAddress = 1, gotSize = 1;
    QCOMPARE(reader.GetAddress(name.constData(), gotAddress, gotSize), code);
    QCOMPARE(qulonglong(gotAddress), address);
    QCOMPARE(qulonglong(gotSize), size);
}

void tst_ReadelfParse::declaredClasses_data()
{
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<uint>("code");
    QTest::addColumn<qulonglong>("address");
    QTest::addColumn<qulonglong>("size");

    // Engine, declared in namespace dev, and the variable engine of that
    // type at 0x20000800; definitions of 8 bytes with the member state at 4
    // (or, differently, at 0).
    const auto declared = [](const QByteArray &definitions) {
        // Engine is only declared at 0x102, inside dev, and engine's type points at that
        // declaration. Its size and members must therefore come from a definition placed after it.
        return namespaceAt(1, 0x100, "dev") + entry(2, 0x102, "DW_TAG_class_type") + attribute("DW_AT_name", "Engine")
               + attribute("DW_AT_declaration", "1") + definitions + variableAt(1, 0x800, "engine", 0x102, 0x800);
    };
    const auto definition = [](int offset, const char *space, int statePlace) {
        // A definition prints the namespace, the class and the member at offset, offset + 2 and
        // offset + 4. The member state has type 0x20, which gives it 4 bytes.
        return namespaceAt(1, offset, space) + entry(2, offset + 2, "DW_TAG_class_type")
               + attribute("DW_AT_name", "Engine") + attribute("DW_AT_byte_size", "8")
               + entry(3, offset + 4, "DW_TAG_member") + member("state", 0x20)
               + attribute("DW_AT_data_member_location", QByteArray::number(statePlace));
    };
    // With one definition in dev, engine.state is at 0x20000800 + 4 = 0x20000804.
    const QByteArray once = declared(definition(0x200, "dev", 4));
    QTest::newRow("defined in another unit") << once << QByteArray("engine.state") << 0u << 0x20000804ull << 4ull;
    QTest::newRow("the whole variable") << once << QByteArray("engine") << 0u << 0x20000800ull << 8ull;
    // Two definitions with the same layout do not conflict.
    const QByteArray alike = declared(definition(0x200, "dev", 4) + definition(0x300, "dev", 4));
    QTest::newRow("defined alike in two units") << alike << QByteArray("engine.state") << 0u << 0x20000804ull << 4ull;
    // Which class is meant is not known: refused as a class without members is.
    const QByteArray differently = declared(definition(0x200, "dev", 4) + definition(0x300, "dev", 0));
    QTest::newRow("defined differently in two units") << differently << QByteArray("engine.state") << 3u << 0ull << 0ull;
    QTest::newRow("the whole variable, defined differently")
        << differently << QByteArray("engine") << 16u << 0ull << 0ull;
    // A class of the same name in the namespace other does not complete dev's declaration, so the
    // member lookup gives code 3.
    const QByteArray elsewhere = declared(definition(0x200, "other", 4));
    QTest::newRow("defined only in another namespace") << elsewhere << QByteArray("engine.state") << 3u << 0ull << 0ull;
    QTest::newRow("never defined") << declared(QByteArray()) << QByteArray("engine") << 16u << 0ull << 0ull;
}

void tst_ReadelfParse::declaredClasses()
{
    resolvesRow();
}

void tst_ReadelfParse::followsTypeSignatures_data()
{
    QTest::addColumn<bool>("typesFirst");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<uint>("code");
    // offset is added to v's address, 0x20000100, for successful rows. Every row is repeated for
    // both listing orders.
    QTest::addColumn<qulonglong>("offset");
    QTest::addColumn<qulonglong>("size");
    for (const bool typesFirst : {false, true}) {
        const char *order = typesFirst ? "type units listed first" : "type units listed last";
        // v's type is the structure of the first type unit. y is at offset 2 with that unit's
        // 2-byte base type, and the whole structure is 4 bytes.
        QTest::addRow("%s: member", order) << typesFirst << QByteArray("v.y") << 0u << 2ull << 2ull;
        QTest::addRow("%s: whole variable", order) << typesFirst << QByteArray("v") << 0u << 0ull << 4ull;
        QTest::addRow("%s: unknown signature", order) << typesFirst << QByteArray("lost") << 16u << 0ull << 0ull;
        QTest::addRow("%s: unit without a type offset", order)
            << typesFirst << QByteArray("half") << 16u << 0ull << 0ull;
        QTest::addRow("%s: unknown member", order) << typesFirst << QByteArray("v.z") << 3u << 0ull << 0ull;
        // plain's type 0x2e must be the 1-byte unsigned char of .debug_info, not the type unit's
        // 2-byte base type at the same offset.
        QTest::addRow("%s: type in .debug_info", order) << typesFirst << QByteArray("plain") << 0u << 0ull << 1ull;
    }
}

// Types in type units, as -fdebug-types-section writes them: each listing
// starts at offset 0, here with the same offsets as the entries of
// .debug_info, so that only a listing placed after the other finds the
// right entries. The second unit's signature is the first's again, which
// does not count.
void tst_ReadelfParse::followsTypeSignatures()
{
    QFETCH(bool, typesFirst);
    QFETCH(QByteArray, name);
    QFETCH(uint, code);
    QFETCH(qulonglong, offset);
    QFETCH(qulonglong, size);
    // The second unit repeats the first signature with Type Offset 0x1 and no entries. The third
    // unit, with signature 0x5555, has no Type Offset line, so half's type stays unresolved and
    // gives code 16.
    const QByteArray types = "Contents of the .debug_types section:\n\n"
                             "  Compilation Unit @ offset 0:\n"
                             "   Signature:     0xa8217fa97c79baa1\n"
                             "   Type Offset:   0x20\n"
                             + entry(0, 0xb, "DW_TAG_type_unit") + entry(1, 0x20, "DW_TAG_structure_type")
                             + attribute("DW_AT_byte_size", "4") + entry(2, 0x27, "DW_TAG_member")
                             + member("x", 0x2e, attribute("DW_AT_data_member_location", "0"))
                             + entry(2, 0x2a, "DW_TAG_member")
                             + member("y", 0x2e, attribute("DW_AT_data_member_location", "2"))
                             + entry(1, 0x2e, "DW_TAG_base_type") + attribute("DW_AT_byte_size", "2")
                             + "  Compilation Unit @ offset 0x40:\n"
                             "   Signature:     0xa8217fa97c79baa1\n"
                             "   Type Offset:   0x1\n"
                             + entry(0, 0x4b, "DW_TAG_type_unit") + "  Compilation Unit @ offset 0x60:\n"
                             "   Signature:     0x5555\n"
                             + entry(0, 0x6b, "DW_TAG_type_unit") + entry(1, 0x70, "DW_TAG_base_type")
                             + attribute("DW_AT_byte_size", "8");
    const auto typed = [](const char *variable, int offset, const char *signature) {
        // The type is printed in readelf's "signature:" form instead of as an offset reference.
        // Every variable built here is at 0x20000100.
        return entry(1, offset, "DW_TAG_variable") + attribute("DW_AT_name", variable)
               + attribute("DW_AT_type", QByteArray("signature: ") + signature)
               + attribute("DW_AT_location", addressAt100);
    };
    // plain refers to its type by offset, like the other entries, through member()'s type line.
    const QByteArray plain = entry(1, 0x104, "DW_TAG_variable") + member("plain", 0x2e)
                             + attribute("DW_AT_location", addressAt100);
    QByteArray info = withUnit(typed("v", 0xf0, "0xa8217fa97c79baa1") + typed("lost", 0xf8, "0x1234")
                               + typed("half", 0xfc, "0x5555") + plain);
    if (typesFirst) {
        // The types listing is inserted before .debug_info but after the ELF header, so the header
        // still starts the text.
        const int listing = info.indexOf("Contents of the .debug_info section:");
        info.insert(listing, types);
    } else {
        info += types;
    }
    ELFReader reader;
    QCOMPARE(reader.ReadText(info), 0u);
    unsigned long gotAddress = 1, gotSize = 1;
    QCOMPARE(reader.GetAddress(name.constData(), gotAddress, gotSize), code);
    // Successful rows expect v's base address plus offset; failing rows expect 0.
    QCOMPARE(qulonglong(gotAddress), code == 0 ? 0x20000100 + offset : 0);
    QCOMPARE(qulonglong(gotSize), size);
}

// Skeleton units of split DWARF, DWARF 5 and GNU form, beside a unit that
// keeps its entries: its variables resolve, other names are refused as
// lying in the .dwo files, and the note names the first three of them.
void tst_ReadelfParse::splitDwarfUnits()
{
    const auto skeleton = [](int offset, const char *tag, const char *dwoAttribute, const char *dwoName) {
        // Each skeleton is a level-0 entry with no Compilation Unit line before it. It carries a
        // dwo name from an indirect string and a comp_dir of fw/build.
        return entry(0, offset, tag) + attribute(dwoAttribute, QByteArray("(indirect string, offset: 0xc): ") + dwoName)
               + attribute("DW_AT_comp_dir", "(indirect string, offset: 0): fw/build");
    };
    // Three of the four skeletons use DW_TAG_skeleton_unit with DW_AT_dwo_name. The second one is
    // a compile unit with DW_AT_GNU_dwo_name.
    const QByteArray text = withUnit(variable("kept", 0x20))
                            + skeleton(0x200, "DW_TAG_skeleton_unit", "DW_AT_dwo_name", "main.dwo")
                            + skeleton(0x240, "DW_TAG_compile_unit", "DW_AT_GNU_dwo_name", "../out/other.dwo")
                            + skeleton(0x280, "DW_TAG_skeleton_unit", "DW_AT_dwo_name", "third.dwo")
                            + skeleton(0x2c0, "DW_TAG_skeleton_unit", "DW_AT_dwo_name", "fourth.dwo");
    ELFReader reader;
    QCOMPARE(reader.ReadText(text), 0u);
    unsigned long address = 1, size = 1;
    QCOMPARE(reader.GetAddress("kept", address, size), 0u);
    // A name the kept unit lacks gives SplitDwarfInfo, since the skeletons' entries are in .dwo
    // files, and the address is cleared.
    QCOMPARE(reader.GetAddress("elsewhere.member", address, size), unsigned(CLog::SplitDwarfInfo));
    QCOMPARE(address, 0ul);
    // The empty name gives NotFound, not SplitDwarfInfo.
    QCOMPARE(reader.GetAddress("", address, size), unsigned(CLog::NotFound));
    const QString note = reader.DebugInfoNote();
    // The dwo files are named with their comp_dir, in listing order. After three, only a count
    // remains, so fourth.dwo is not named.
    QVERIFY2(note.contains(QLatin1String(
                 "main.dwo in fw/build, ../out/other.dwo in fw/build, third.dwo in fw/build, and 1 more")),
             qPrintable(note));
    QVERIFY(!note.contains(QLatin1String("fourth")));

    // Reading again without skeletons clears the note, and an unknown name gives NotFound again.
    QCOMPARE(reader.ReadText(withUnit(variable("kept", 0x20))), 0u);
    QVERIFY(reader.DebugInfoNote().isEmpty());
    QCOMPARE(reader.GetAddress("elsewhere", address, size), unsigned(CLog::NotFound));
}

// Lexical blocks nested far deeper than any fixed stack, then a unit-level
// variable: the tree keeps every level and the variable is found.
void tst_ReadelfParse::deepNestingIsHandled()
{
    // The subprogram f is at level 1, with lexical blocks at levels 2 to 300 below it, at offsets
    // 0x102 to 0x22c. innermost sits at level 301 and offset 0x900.
    QByteArray entries = entry(1, 0x100, "DW_TAG_subprogram") + attribute("DW_AT_name", "f");
    const int depth = 300;
    for (int level = 2; level <= depth; ++level)
        entries += entry(level, 0x100 + level, "DW_TAG_lexical_block");
    entries += entry(depth + 1, 0x900, "DW_TAG_variable") + attribute("DW_AT_name", "innermost");
    // outer is back at level 1, so the reader has to climb up 300 levels to attach it to the unit.
    entries += variable("outer", 0x20);
    ELFReader reader;
    QCOMPARE(reader.ReadText(withUnit(entries)), 0u);
    unsigned long address = 0, size = 0;
    QCOMPARE(reader.GetAddress("outer", address, size), 0u);
    // getTagViaLink finds the entry by its offset from the root down to the deepest level.
    ElfTag *innermost = reader.getTagViaLink(reader.root(), 0x900);
    QVERIFY(innermost);
    QCOMPARE(innermost->level, quint32(depth + 1));
    QCOMPARE(QByteArray(ELFReader::GetAttributeValue(innermost, AT_name)), QByteArray("innermost"));
}

void tst_ReadelfParse::truncatedOutput_data()
{
    QTest::addColumn<int>("cut");
    const QByteArray text = fixture("firmware32.txt");
    QTest::newRow("inside the magic line") << 30;
    QTest::newRow("inside a section row") << text.indexOf(".data") + 3;
    QTest::newRow("inside a symbol row") << text.indexOf("GLOBAL DEFAULT    3 counter") + 10;
    QTest::newRow("inside an entry line") << text.indexOf("<1><8a>") + 4;
    // "DW_OP_addr: 20000200" is 20 characters long. +13 and +18 fall inside the number, +21 falls
    // just after the closing parenthesis, and +22 falls after the line end.
    QTest::newRow("inside an attribute line") << text.indexOf("DW_OP_addr: 20000200") + 13;
    QTest::newRow("inside the last location") << text.indexOf("DW_OP_addr: 20000200") + 18;
    QTest::newRow("before the last line end") << text.indexOf("DW_OP_addr: 20000200") + 21;
    QTest::newRow("after the last location") << text.indexOf("DW_OP_addr: 20000200") + 22;
}

// Text that ends anywhere gives what was complete, never more.
void tst_ReadelfParse::truncatedOutput()
{
    QFETCH(int, cut);
    // left(cut) keeps the first cut bytes of the fixture, so each row's cut falls where its name
    // says.
    const QByteArray text = fixture("firmware32.txt").left(cut);
    ELFReader reader;
    const unsigned int result = reader.ReadText(text);
    // Without the complete magic bytes, ReadText refuses the text as no ELF file. Any longer cut
    // reads successfully with whatever it kept.
    if (!text.contains("7f 45 4c 46")) {
        QCOMPARE(result, unsigned(CLog::NoElfFile));
        return;
    }
    QCOMPARE(result, 0u);
    unsigned long address = 0, size = 0;
    const unsigned int counter = reader.GetAddress("counter", address, size);
    // counter resolves only once its location text, including the closing parenthesis, is present.
    if (text.contains("DW_OP_addr: 20000010)"))
        QCOMPARE(counter, 0u);
    else
        QVERIFY(counter != 0);
    // A location cut inside its number is no address; neither is a last
    // line without its line end.
    const unsigned int cfg = reader.GetAddress("cfg", address, size);
    QCOMPARE(cfg == 0, text.contains("(DW_OP_addr: 20000200)\n"));
}

void tst_ReadelfParse::missingListings()
{
    ELFReader reader;
    unsigned long address = 0, size = 0;
    // Both empty text and readelf's own error message give NoElfFile.
    QCOMPARE(reader.ReadText(QByteArray()), unsigned(CLog::NoElfFile));
    QCOMPARE(reader.ReadText("readelf: Error: Not an ELF file - it has the wrong magic bytes at the start\n"),
             unsigned(CLog::NoElfFile));

    // No section table and no symbols: the entry tree alone.
    QCOMPARE(reader.ReadText(withUnit(variable("alone", 0x20))), 0u);
    QCOMPARE(reader.numSections, 0u);
    QCOMPARE(reader.GetAddress("alone", address, size), 0u);

    // Header and sections only: no tree.
    const QByteArray text = fixture("firmware32.txt");
    // Cutting just before the .debug_info listing keeps the parts printed before it. counter then
    // gives NoDwarfInfo, as if no entries had been read.
    QCOMPARE(reader.ReadText(text.left(text.indexOf("Contents of the .debug_info"))), 0u);
    QCOMPARE(reader.numSections, 7u);
    QCOMPARE(reader.GetAddress("counter", address, size), unsigned(CLog::NoDwarfInfo));
}

// A line longer than the reader takes is dropped, not cut: a name that was
// cut could match another variable.
void tst_ReadelfParse::overlongLinesAreDroppedWhole()
{
    // 2 << 20 adds 2097152 x characters, so the name line is far longer than the reader accepts.
    const QByteArray longName = "counter" + QByteArray(2 << 20, 'x');
    const QByteArray entries = entry(1, 0xf0, "DW_TAG_variable") + member(longName.constData(), 0x20)
                               + attribute("DW_AT_location", addressAt100) + variable("next", 0x27);
    ELFReader reader;
    QCOMPARE(reader.ReadText(withUnit(entries)), 0u);
    unsigned long address = 0, size = 0;
    // Neither the prefix counter nor the full long name is found. The line was neither shortened
    // nor kept.
    QCOMPARE(reader.GetAddress("counter", address, size), unsigned(CLog::NotFound));
    QCOMPARE(reader.GetAddress(longName.constData(), address, size), unsigned(CLog::NotFound));
    // next, the entry after the dropped line, still resolves, with 2 bytes from type 0x27.
    QCOMPARE(reader.GetAddress("next", address, size), 0u);
    QCOMPARE(size, 2ul);
}

void tst_ReadelfParse::crlfLineEnds()
{
    QByteArray text = fixture("firmware32.txt");
    // Every line end becomes CR LF. The flags must still read AX without the CR, and buf[3] must
    // still resolve to 0x20000106.
    text.replace("\n", "\r\n");
    ELFReader reader;
    QCOMPARE(reader.ReadText(text), 0u);
    QCOMPARE(reader.numSections, 7u);
    QCOMPARE(reader.sections.at(0).flags, QByteArray("AX"));
    unsigned long address = 0, size = 0;
    QCOMPARE(reader.GetAddress("buf[3]", address, size), 0u);
    QCOMPARE(address, 0x20000106ul);
}

void tst_ReadelfParse::nameTables()
{
    // The positions the resolver relies on.
    const std::pair<const char *, int> tags[] = {
        {"DW_TAG_array_type", 0},  {"DW_TAG_enumeration_type", 3}, {"DW_TAG_member", 8},
        {"DW_TAG_pointer_type", 9}, {"DW_TAG_compile_unit", 11},  {"DW_TAG_structure_type", 13},
        {"DW_TAG_typedef", 15},    {"DW_TAG_union_type", 16},      {"DW_TAG_subrange_type", 26},
        {"DW_TAG_base_type", 29},  {"DW_TAG_variable", 45},        {"DW_TAG_volatile_type", 46},
        {"DW_TAG_mutable_type", 55}, {"DW_TAG_GNU_call_site_parameter", 62}, {"DW_TAG_namespace", 50},
        {"DW_TAG_type_unit", 58},  {"DW_TAG_atomic_type", 64},     {"DW_TAG_skeleton_unit", 65},
    };
    // Each pair is checked in both directions: name to position, and position back to the same
    // name.
    for (const auto &[name, position] : tags) {
        QCOMPARE(int(ELFReader::TagStringToEnum(name)), position);
        QCOMPARE(QByteArray(ELFReader::TagEnumToString(eTags(position))), QByteArray(name));
    }
    const std::pair<const char *, int> attributes[] = {
        {"DW_AT_sibling", 0},      {"DW_AT_location", 1}, {"DW_AT_name", 2},
        {"DW_AT_byte_size", 5},    {"DW_AT_upper_bound", 32}, {"DW_AT_data_member_location", 40},
        {"DW_AT_external", 47},    {"DW_AT_type", 57},    {"DW_AT_linkage_name", 94},
        {"DW_AT_comp_dir", 20},    {"DW_AT_signature", 89}, {"DW_AT_dwo_name", 96},
        {"DW_AT_GNU_dwo_name", 97},
    };
    for (const auto &[name, position] : attributes) {
        QCOMPARE(int(ELFReader::AttribStringToEnum(name)), position);
        QCOMPARE(QByteArray(ELFReader::AttribEnumToString(eAttributes(position))), QByteArray(name));
    }
    // Whole names inside a line; one name that starts another is not it.
    QCOMPARE(int(ELFReader::TagStringToEnum(" <1><2d>: Abbrev Number: 2 (DW_TAG_variable)")), 45);
    // DW_TAG_variant_part shares a prefix with DW_TAG_variable but maps to 44.
    // DW_AT_namelist_item, below, starts with DW_AT_name but maps to 52, not 2.
    QCOMPARE(int(ELFReader::TagStringToEnum("DW_TAG_variant_part")), 44);
    QCOMPARE(int(ELFReader::TagStringToEnum("DW_TAG_GNU_call_site_parameter")), 62);
    QCOMPARE(int(ELFReader::AttribStringToEnum("    <2e>   DW_AT_namelist_item : 1")), 52);
    QCOMPARE(int(ELFReader::AttribStringToEnum("DW_AT_data_member_location: 4")), 40);
    // Outside the tables.
    QCOMPARE(int(ELFReader::TagStringToEnum("DW_TAG_call_site")), 63);
    QCOMPARE(int(ELFReader::TagStringToEnum("no tag here")), 63);
    QCOMPARE(int(ELFReader::AttribStringToEnum("DW_AT_alignment")), 95);
    QCOMPARE(int(ELFReader::AttribStringToEnum("")), 95);
    QCOMPARE(QByteArray(ELFReader::AttribEnumToString(AT_NotFound)), QByteArray());
}

void tst_ReadelfParse::mergesUnitsOfTheSameName()
{
    // The second unit's name, T.C, comes from an indirect line string and differs from t.c only in
    // case. The third unit is other.c.
    const QByteArray second = "  Compilation Unit @ offset 0x200:\n" + entry(0, 0x20b, "DW_TAG_compile_unit")
                              + attribute("DW_AT_name", "(indirect line string, offset: 0x8): T.C")
                              + entry(1, 0x220, "DW_TAG_variable") + member("later", 0x2e)
                              + attribute("DW_AT_location", "5 byte block: 3 0 3 0 20 \t(DW_OP_addr: 20000300)")
                              + "  Compilation Unit @ offset 0x300:\n" + entry(0, 0x30b, "DW_TAG_compile_unit")
                              + attribute("DW_AT_name", "other.c");
    ELFReader reader;
    QCOMPARE(reader.ReadText(withUnit(variable("first", 0x20) + second)), 0u);
    ElfTag *unit = reader.root();
    QVERIFY(unit);
    // The tree keeps two units, t.c and other.c. The entries of T.C are joined into t.c.
    QCOMPARE(QByteArray(ELFReader::GetAttributeValue(unit, AT_name)), QByteArray("t.c"));
    QVERIFY(unit->nextSibling);
    QCOMPARE(QByteArray(ELFReader::GetAttributeValue(unit->nextSibling, AT_name)), QByteArray("other.c"));
    QVERIFY(!unit->nextSibling->nextSibling);
    // GetCompileUnit ignores case: T.c finds t.c, and OTHER.C finds other.c.
    QCOMPARE(reader.GetCompileUnit("T.c"), unit);
    QVERIFY(reader.GetCompileUnit("OTHER.C"));
    QVERIFY(!reader.GetCompileUnit("missing.c"));

    // later, from the merged unit, becomes the last child of t.c, after the base types and first.
    ElfTag *last = unit->firstChild;
    while (last->nextSibling)
        last = last->nextSibling;
    QCOMPARE(QByteArray(ELFReader::GetAttributeValue(last, AT_name)), QByteArray("later"));
    unsigned long address = 0, size = 0;
    QCOMPARE(reader.GetAddress("later", address, size), 0u);
    QCOMPARE(address, 0x20000300ul);
}

void tst_ReadelfParse::findsEntriesByOffset()
{
    ELFReader reader;
    QCOMPARE(reader.ReadText(fixture("firmware32.txt")), 0u);
    // 0x46 is an array type entry in firmware32.txt. Its ComputeSize of 16 matches the size of buf
    // in resolvesFirmwareNames.
    ElfTag *array = reader.getTagViaLink(reader.root(), 0x46);
    QVERIFY(array);
    QCOMPARE(array->tag, quint32(TAG_array_type));
    QVERIFY(array->firstChild);
    QCOMPARE(array->firstChild->tag, quint32(TAG_subrange_type));
    QCOMPARE(reader.ComputeSize(array), 16u);
    QVERIFY(!reader.getTagViaLink(reader.root(), 0x47)); // an attribute's offset
    // A null start node gives null.
    QVERIFY(!reader.getTagViaLink(nullptr, 0x46));
    // An attribute the entry lacks reads as an empty string.
    QCOMPARE(QByteArray(ELFReader::GetAttributeValue(array, AT_name)), QByteArray());
}

void tst_ReadelfParse::readAgainStartsAfresh()
{
    ELFReader reader;
    unsigned long address = 0, size = 0;
    QCOMPARE(reader.ReadText(fixture("firmware32.txt")), 0u);
    QCOMPARE(reader.GetAddress("counter", address, size), 0u);
    // The second read has no symbol table, so symbols ends up empty and counter is gone.
    QCOMPARE(reader.ReadText(withUnit(variable("replacement", 0x20))), 0u);
    QCOMPARE(reader.GetAddress("counter", address, size), unsigned(CLog::NotFound));
    QCOMPARE(reader.GetAddress("replacement", address, size), 0u);
    QVERIFY(reader.symbols.empty());
    // A failed read also drops what was read before. replacement then gives NoDwarfInfo, and isElf
    // is false.
    QCOMPARE(reader.ReadText("not readelf output\n"), unsigned(CLog::NoElfFile));
    QCOMPARE(reader.GetAddress("replacement", address, size), unsigned(CLog::NoDwarfInfo));
    QVERIFY(!reader.isElf);
}

void tst_ReadelfParse::nothingBeforeRead()
{
    ELFReader reader;
    unsigned long address = 1, size = 1;
    // Before any read, GetAddress answers NoDwarfInfo and still clears both outputs from 1 to 0.
    QCOMPARE(reader.GetAddress("counter", address, size), unsigned(CLog::NoDwarfInfo));
    QCOMPARE(address, 0ul);
    QCOMPARE(size, 0ul);
    QVERIFY(!reader.root());
    QVERIFY(!reader.units());
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object. The moc output is
// included here because the class is declared in this .cpp file.
QTEST_APPLESS_MAIN(tst_ReadelfParse)
#include "tst_readelfparse.moc"
