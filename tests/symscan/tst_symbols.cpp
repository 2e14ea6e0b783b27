// Symbol resolution against gdb. The fixture sources are compiled at test
// time (DWARF 4 and 5, objects and a linked executable, and for 32-bit ARM
// when a cross compiler and a gdb that reads ARM files are installed); for
// every name the address and size gdb prints for the same file is what
// ELFReader must answer. Names gdb cannot place must fail with the right
// code and never give an address. The C++ fixture, with static class
// members, is built plain, with its types in type units and as split DWARF.

#include "elfreader.h"
#include "gdbplaces.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

using namespace Symscan;

namespace {

// Every name lives in symbols_main.c unless it starts with "other_".
const char *const agreedNames[] = {
    "counter",
    "cfg",
    "cfg.mode",
    "cfg.limit",
    "cfg.tab",
    "cfg.tab[0]",
    "cfg.tab[3]",
    "cfg.tab[3].b",
    "cfg.tab[11].c[2]",
    "cfg.nested",
    "cfg.nested.level2.where.y",
    "cfg.nested.after",
    "cfg.raw",
    "cfg.raw.word",
    "cfg.raw.bytes[3]",
    "cfg.raw.pt.y",
    "cfg.flags",
    "cfg.aligned",
    "cfg.tail",
    "defaults",
    "defaults.tab[10].a",
    "grid",
    "grid[2]",
    "grid[2][4]",
    "grid[2][4][1]",
    "grid[0][0][0]",
    "samples",
    "samples[57]",
    "samples[99]",
    "path[10].y",
    "cursor",
    "hidden_state[3]",
    "anon_holder",
    "anon_holder.raw",
    "anon_holder.lo",
    "anon_holder.hi",
    "qualified_table",
    "qualified_table[1]",
    "qualified_table[1][2]",
    "big_table[999]",
    "either",
    "either.wide",
    "either.in.c[1]",
    "other_value",
    "other_inners[15].c[1]",
};

// The C++ fixture: every name lives in symbols_members.cpp unless it starts
// with "other_". Static members lie where their definitions put them.
const char *const agreedMemberNames[] = {
    "box",
    "box.m",
    "box.m.speed",
    "box.m.created",
    "box.m.instances",
    "box.m.instances[1]",
    "box.m.instances[1].speed",
    "box.m.history",
    "box.m.history[4]",
    "box.gear.teeth",
    "box.gear.turns",
    "boxes[2].m.created",
    "boxes[2].gear.teeth",
    "spare_motor.created",
    "other_box.m.created",
    "other_box.gear.turns",
};

enum class Language { C, Cxx };

std::vector<const char *> agreedNamesOf(Language language)
{
    if (language == Language::C)
        return std::vector<const char *>(std::begin(agreedNames), std::end(agreedNames));
    return std::vector<const char *>(std::begin(agreedMemberNames), std::end(agreedMemberNames));
}

// One ELF file built from the fixture, with what gdb says about it.
struct Build
{
    QString label;
    QString file;
    Language language = Language::C;
    bool linked = false;                    // absolute addresses compare
    bool hasOtherUnit = false;              // other_* names are in it
    bool optimised = false;                 // variables may be gone
    bool split = false;                     // split DWARF: entries in .dwo files
    QStringList dwoFiles;                   // that the skeleton units name
    std::map<QString, Place> gdb;           // by name
    std::unique_ptr<ELFReader> reader;
    unsigned int readResult = 0;
};

QString root(const QString &name)
{
    static const QRegularExpression first(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*"));
    return first.match(name).captured(0);
}

bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << program << arguments << "did not finish";
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(QLatin1Char(' ')) << "failed:"
                             << process.readAllStandardError();
        return false;
    }
    return true;
}


} // namespace

class tst_Symbols : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithGdb_data();
    void agreesWithGdb();
    void refusesWithTheRightCode_data();
    void refusesWithTheRightCode();
    void namesTheSplitDwarfFiles();
    void pointerFormAcceptsNullPointers();

private:
    bool compile(const QString &compiler, const QStringList &flags, const QString &source, const QString &output);
    Build *addBuild(const QString &label, const QString &file, const QString &gdb, Language language, bool linked,
                    bool optimised);
    void addBuilds(const QString &compiler, const QString &gdb, const QString &family, Language language,
                   const QStringList &flags, const QStringList &linkFlags, bool withLto);
    Build *build(const QString &label);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<Build>> m_builds;
};

bool tst_Symbols::compile(const QString &compiler, const QStringList &flags, const QString &source,
                          const QString &output)
{
    return run(compiler, flags + QStringList{QStringLiteral("-c"), QStringLiteral(SYMBOL_FIXTURE_DIR "/") + source,
                                            QStringLiteral("-o"), output});
}

// Each name and the variable it starts with (for the objects).
static QStringList namesForGdb(Language language)
{
    QStringList names;
    for (const char *name : agreedNamesOf(language))
        names << QString::fromLatin1(name) << root(QString::fromLatin1(name));
    names.removeDuplicates();
    return names;
}

Build *tst_Symbols::addBuild(const QString &label, const QString &file, const QString &gdb, Language language,
                             bool linked, bool optimised)
{
    auto added = std::make_unique<Build>();
    added->label = label;
    added->file = file;
    added->language = language;
    added->linked = linked;
    added->hasOtherUnit = linked;
    added->optimised = optimised;
    added->gdb = askGdb(gdb, file, namesForGdb(language));
    added->reader = std::make_unique<ELFReader>();
    added->readResult = added->reader->Read(QFile::encodeName(file).constData());
    m_builds.push_back(std::move(added));
    return m_builds.back().get();
}

// Objects of both units and the executable linked from them, for DWARF 4
// and 5; with link-time optimisation too where asked. Split DWARF leaves a
// .dwo file beside each object.
void tst_Symbols::addBuilds(const QString &compiler, const QString &gdb, const QString &family, Language language,
                            const QStringList &flags, const QStringList &linkFlags, bool withLto)
{
    const bool cxx = language == Language::Cxx;
    const QString mainSource = QLatin1String(cxx ? "symbols_members.cpp" : "symbols_main.c");
    const QString otherSource = QLatin1String(cxx ? "symbols_members_other.cpp" : "symbols_other.c");
    const bool split = flags.contains(QStringLiteral("-gsplit-dwarf"));
    for (int version : {4, 5}) {
        const QStringList versionFlags = flags + QStringList{QStringLiteral("-g"), QStringLiteral("-gdwarf-%1").arg(version)};
        QString stemName = QStringLiteral("%1-dwarf%2").arg(family).arg(version);
        stemName.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString stem = m_dir.filePath(stemName);
        const QString mainObject = stem + QStringLiteral("-main.o");
        const QString otherObject = stem + QStringLiteral("-other.o");
        const QString executable = stem + QStringLiteral(".elf");
        QVERIFY(compile(compiler, versionFlags, mainSource, mainObject));
        QVERIFY(compile(compiler, versionFlags, otherSource, otherObject));
        QVERIFY(run(compiler, versionFlags + linkFlags + QStringList{mainObject, otherObject, QStringLiteral("-o"), executable}));
        Build *linked = addBuild(QStringLiteral("%1 DWARF %2 executable").arg(family).arg(version), executable, gdb,
                                 language, true, false);
        Build *object = addBuild(QStringLiteral("%1 DWARF %2 object").arg(family).arg(version), mainObject, gdb,
                                 language, false, false);
        const QStringList names = namesForGdb(language);
        const bool typeUnits = flags.contains(QStringLiteral("-fdebug-types-section"));
        if (typeUnits && object->gdb.size() < std::size_t(names.size() / 2)) {
            // gdb gives the variables of a relocatable object whose type units
            // are in .debug_info (DWARF 5) no type; the object built without
            // type units has the same layout and answers for it.
            QStringList plainFlags = versionFlags;
            plainFlags.removeAll(QStringLiteral("-fdebug-types-section"));
            const QString plainObject = stem + QStringLiteral("-main-plain.o");
            QVERIFY(compile(compiler, plainFlags, mainSource, plainObject));
            object->gdb = askGdb(gdb, plainObject, names);
        }
        if (split) {
            const QString mainDwo = stem + QStringLiteral("-main.dwo");
            const QString otherDwo = stem + QStringLiteral("-other.dwo");
            QVERIFY2(QFile::exists(mainDwo) && QFile::exists(otherDwo), "the compiler wrote no .dwo files");
            linked->split = object->split = true;
            linked->dwoFiles = QStringList{mainDwo, otherDwo};
            object->dwoFiles = QStringList{mainDwo};
        }

        if (!withLto)
            continue;
        const QString optimised = stem + QStringLiteral("-lto.elf");
        QVERIFY(run(compiler, versionFlags + linkFlags
                                  + QStringList{QStringLiteral("-O1"), QStringLiteral("-flto"),
                                                QStringLiteral(SYMBOL_FIXTURE_DIR "/symbols_main.c"),
                                                QStringLiteral(SYMBOL_FIXTURE_DIR "/symbols_other.c"),
                                                QStringLiteral("-o"), optimised}));
        addBuild(QStringLiteral("%1 DWARF %2 link-time optimised").arg(family).arg(version), optimised, gdb, language,
                 true, true);
    }
}

Build *tst_Symbols::build(const QString &label)
{
    for (const auto &candidate : m_builds) {
        if (candidate->label == label)
            return candidate.get();
    }
    return nullptr;
}

void tst_Symbols::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gcc.isEmpty() || gdb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        QSKIP("gcc, gdb and readelf are needed");
    addBuilds(gcc, gdb, QStringLiteral("gcc"), Language::C, {}, {}, true);

    // C++ static members, also with the types in type units (.debug_types
    // in DWARF 4, type units in .debug_info in DWARF 5) and as split DWARF.
    const QString gxx = QStandardPaths::findExecutable(QStringLiteral("g++"));
    if (!gxx.isEmpty()) {
        addBuilds(gxx, gdb, QStringLiteral("g++"), Language::Cxx, {}, {}, false);
        addBuilds(gxx, gdb, QStringLiteral("g++ -fdebug-types-section"), Language::Cxx,
                  {QStringLiteral("-fdebug-types-section")}, {}, false);
        addBuilds(gxx, gdb, QStringLiteral("g++ -gsplit-dwarf"), Language::Cxx, {QStringLiteral("-gsplit-dwarf")}, {},
                  false);
    } else {
        qInfo("g++ not installed: C++ builds skipped");
    }

    // 32-bit ARM, as real firmware is, when the tools are there.
    const QString armGcc = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"));
    QString armGdb = QStandardPaths::findExecutable(QStringLiteral("gdb-multiarch"));
    if (armGdb.isEmpty())
        armGdb = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gdb"));
    if (!armGcc.isEmpty() && !armGdb.isEmpty()) {
        addBuilds(armGcc, armGdb, QStringLiteral("arm-none-eabi"), Language::C,
                  {QStringLiteral("-mcpu=cortex-m4"), QStringLiteral("-mthumb"), QStringLiteral("-ffreestanding")},
                  {QStringLiteral("-nostdlib"), QStringLiteral("-Wl,--entry=main"),
                   QStringLiteral("-Wl,-Ttext=0x08000000"), QStringLiteral("-Wl,-Tdata=0x20000000")},
                  false);
    } else {
        qInfo("arm-none-eabi-gcc with gdb-multiarch or arm-none-eabi-gdb not installed: ARM builds skipped");
    }
}

void tst_Symbols::agreesWithGdb_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    for (const auto &candidate : m_builds) {
        if (candidate->split)
            continue;
        for (const char *name : agreedNamesOf(candidate->language)) {
            if (!candidate->hasOtherUnit && QByteArray(name).startsWith("other_"))
                continue;
            QTest::addRow("%s: %s", qPrintable(candidate->label), name) << candidate->label << QString::fromLatin1(name);
        }
    }
}

// Executables: the same address and size as gdb. Objects are not placed
// yet (gdb and readelf lay their sections out differently), so there the
// place within the variable and the size must agree. Link-time optimisation
// hides some variables from gdb: what gdb cannot place must fail without an
// address or lie where the symbol table puts the variable.
void tst_Symbols::agreesWithGdb()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    Build *file = build(label);
    QVERIFY(file);
    QCOMPARE(file->readResult, 0u);
    unsigned long address = 1, size = 1;
    const unsigned int result = file->reader->GetAddress(name.toLatin1().constData(), address, size);
    if (file->optimised && !file->gdb.count(name)) {
        // gdb gave up on it ("optimized out"); an answer must then agree
        // with the symbol table.
        if (result != 0) {
            QCOMPARE(address, 0ul);
            return;
        }
        const QByteArray variable = root(name).toLatin1();
        const auto symbol = std::find_if(file->reader->symbols.begin(), file->reader->symbols.end(),
                                         [&variable](const ElfSymbol &s) { return s.name == variable; });
        QVERIFY2(symbol != file->reader->symbols.end(), "resolved a name that has no symbol");
        QVERIFY(address >= symbol->value && address + size <= symbol->value + symbol->size);
        return;
    }
    QVERIFY2(file->gdb.count(name), "gdb printed no address and size");
    const Place expected = file->gdb.at(name);
    QCOMPARE(result, 0u);
    QCOMPARE(quint64(size), expected.size);
    if (file->linked) {
        QVERIFY(address != 0);
        QCOMPARE(QString::number(address, 16), QString::number(expected.address, 16));
    } else {
        QVERIFY2(file->gdb.count(root(name)), "gdb did not place the variable");
        unsigned long base = 0, baseSize = 0;
        QCOMPARE(file->reader->GetAddress(root(name).toLatin1().constData(), base, baseSize), 0u);
        QCOMPARE(quint64(address - base), expected.address - file->gdb.at(root(name)).address);
    }
}

void tst_Symbols::refusesWithTheRightCode_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<unsigned int>("code");

    struct Case
    {
        const char *tag;
        QByteArray name;
        unsigned int code;
    };
    const QByteArray longName = "counter" + QByteArray(300, 'x');
    const QByteArray longPath = "cfg.tab[3].b" + QByteArray(".b").repeated(200);
    const std::vector<Case> cases = {
        // indices past the bound, in every dimension
        {"index at the bound", "samples[100]", CLog::GeneralError},
        {"index past the bound of an array of structures", "cfg.tab[12].a", CLog::GeneralError},
        {"first dimension past its bound", "grid[3]", CLog::GeneralError},
        {"second dimension past its bound", "grid[0][5]", CLog::GeneralError},
        {"third dimension past its bound", "grid[0][0][2]", CLog::GeneralError},
        {"one index too many", "grid[0][0][0][0]", CLog::GeneralError},
        {"negative index", "samples[-1]", CLog::GeneralError},
        {"index not a number", "samples[abc]", CLog::GeneralError},
        {"index not closed", "samples[3", CLog::GeneralError},
        // bitfields have no byte address
        {"bitfield", "cfg.flags.ready", CLog::GeneralError},
        {"bitfield after the first", "cfg.flags.level", CLog::GeneralError},
        // members and indices of things that have none
        {"member of a scalar", "cfg.mode.x", CLog::GeneralError},
        {"member of a pointer", "cursor.x", CLog::GeneralError},
        {"index of a pointer", "cursor[1]", CLog::GeneralError},
        {"index of a scalar", "counter[0]", CLog::GeneralError},
        {"index of a structure", "cfg[0]", CLog::GeneralError},
        {"member of an array", "path.x", CLog::GeneralError},
        {"long member path", longPath, CLog::GeneralError},
        // names that are not there
        {"unknown variable", "nosuch", CLog::NotFound},
        {"unknown member", "cfg.nosuch", CLog::NotFound},
        {"unknown member of an element", "cfg.tab[1].nosuch", CLog::NotFound},
        {"a function", "other_use", CLog::NotFound},
        {"long name", longName, CLog::NotFound},
        {"long name sharing a prefix", QByteArray(600, 'c'), CLog::NotFound},
        {"empty name", "", CLog::NotFound},
        {"empty member", "cfg.", CLog::NotFound},
        {"stray character", "cfg#mode", CLog::NotFound},
        // pointers are not followed
        {"arrow", "cfg->mode", CLog::NotStatic},
    };
    // Static members have no place in the object; gdb cannot place a
    // static constexpr member or a static member's name alone either.
    const std::vector<Case> memberCases = {
        {"static constexpr member", "box.m.limit", CLog::NoStorage},
        {"static constexpr member of an element", "boxes[1].m.limit", CLog::NoStorage},
        {"static member's name alone", "created", CLog::NotFound},
        {"member of a static scalar member", "box.m.created.x", CLog::GeneralError},
        {"index of a static scalar member", "box.m.created[0]", CLog::GeneralError},
        {"static array member past its bound", "box.m.instances[2]", CLog::GeneralError},
        {"unknown member of a static member's element", "box.m.instances[0].nosuch", CLog::NotFound},
        {"unknown member", "box.m.nosuch", CLog::NotFound},
    };
    // Split DWARF: the names are in the .dwo files, which are not read.
    const std::vector<Case> splitCases = {
        {"variable", "box", CLog::SplitDwarfInfo},
        {"static member", "box.m.created", CLog::SplitDwarfInfo},
        {"empty name", "", CLog::NotFound},
        {"arrow", "box->m", CLog::NotStatic},
    };
    for (const auto &candidate : m_builds) {
        if (candidate->optimised || (!candidate->linked && candidate->language == Language::C))
            continue;
        const std::vector<Case> &rows = candidate->split                           ? splitCases
                                        : candidate->language == Language::Cxx ? memberCases
                                                                                : cases;
        for (const auto &row : rows) {
            QTest::addRow("%s: %s", qPrintable(candidate->label), row.tag)
                << candidate->label << row.name << row.code;
        }
    }
}

void tst_Symbols::refusesWithTheRightCode()
{
    QFETCH(QString, label);
    QFETCH(QByteArray, name);
    QFETCH(unsigned int, code);
    Build *file = build(label);
    QVERIFY(file);
    unsigned long address = 1, size = 1;
    QCOMPARE(file->reader->GetAddress(name.constData(), address, size), code);
    QCOMPARE(address, 0ul);
    QCOMPARE(size, 0ul);
}

// A split DWARF file reads, and its note names every .dwo file its skeleton
// units point to, where gdb finds the variables the reader refuses. Other
// files have nothing to note.
void tst_Symbols::namesTheSplitDwarfFiles()
{
    int splitBuilds = 0;
    for (const auto &candidate : m_builds) {
        QCOMPARE(candidate->readResult, 0u);
        const QString note = candidate->reader->DebugInfoNote();
        if (!candidate->split) {
            QVERIFY2(note.isEmpty(), qPrintable(candidate->label + QStringLiteral(": ") + note));
            continue;
        }
        ++splitBuilds;
        QVERIFY2(candidate->gdb.count(QStringLiteral("box.m.created")), "gdb did not read the .dwo files");
        for (const QString &dwo : candidate->dwoFiles)
            QVERIFY2(note.contains(dwo), qPrintable(candidate->label + QStringLiteral(": ") + note));
    }
    if (splitBuilds == 0)
        QSKIP("no split DWARF build");
}

void tst_Symbols::pointerFormAcceptsNullPointers()
{
    if (m_builds.empty())
        QSKIP("no build");
    const ELFReader &reader = *m_builds.front()->reader;
    unsigned long address = 0, size = 0;
    QCOMPARE(reader.GetAddress("cfg.tab[3].b", &address, &size), 0u);
    unsigned long onlyAddress = 0;
    QCOMPARE(reader.GetAddress("cfg.tab[3].b", &onlyAddress, nullptr), 0u);
    QCOMPARE(onlyAddress, address);
    QCOMPARE(reader.GetAddress("nosuch", nullptr, nullptr), unsigned(CLog::NotFound));
}

QTEST_GUILESS_MAIN(tst_Symbols)
#include "tst_symbols.moc"
