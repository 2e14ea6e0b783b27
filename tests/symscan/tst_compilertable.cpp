// Resolution against gdb across compilers: gcc and clang, DWARF 4 and 5,
// -O0 and -O2, a C and a C++ source of our own and a C++ program of three
// units, each linked into an executable. Every path must give the address and size gdb prints for the
// same file, or be refused with the code the row names. Rows of a compiler
// that is not installed are skipped; clang's are the ones that exercise
// indexed strings and addresses (DWARF 5) and variables defined inside
// namespaces.

#include "elfreader.h"
#include "gdbplaces.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

using namespace Symscan;

namespace {

// Cxx: one unit; CxxUnits: three units, the paths read in the first one's
// scope (gdb's too).
enum class Language { C, Cxx, CxxUnits };

// A path as Symscan takes it, the expression gdb needs for it (the path
// itself when null), and the code Symscan must give: Success means "as gdb".
struct Path
{
    const char *name;
    const char *gdbExpression;
    unsigned code;
    // The code of clang's builds, where it differs.
    int clangCode = -1;
};

const Path cPaths[] = {
    {"settings", nullptr, CLog::Success},
    {"settings.mode", nullptr, CLog::Success},
    {"settings.limit", nullptr, CLog::Success},
    {"settings.path[2].y", nullptr, CLog::Success},
    {"settings.nested.hi", nullptr, CLog::Success},
    {"settings.nested.where.x", nullptr, CLog::Success},
    {"settings.raw", nullptr, CLog::Success},
    {"settings.raw.bytes[3]", nullptr, CLog::Success},
    {"settings.ratio", nullptr, CLog::Success},
    {"ticks", nullptr, CLog::Success},
    {"grid", nullptr, CLog::Success},
    {"grid[2]", nullptr, CLog::Success},
    {"grid[2][4]", nullptr, CLog::Success},
    {"either.half[1]", nullptr, CLog::Success},
    {"either.p.y", nullptr, CLog::Success},
    {"configs[2].path[3].x", nullptr, CLog::Success},
    {"configs[1].raw.word", nullptr, CLog::Success},
    {"origin_point.y", nullptr, CLog::Success},
    {"buffer[63]", nullptr, CLog::Success},
    {"grid[3]", nullptr, CLog::GeneralError},
    {"settings.nosuch", nullptr, CLog::NotFound},
    {"nosuch", nullptr, CLog::NotFound},
};

const Path cxxPaths[] = {
    {"adcRing", "app::board::adcRing", CLog::Success},
    {"adcRing.buf[7]", "app::board::adcRing.buf[7]", CLog::Success},
    {"hiddenCount", "'(anonymous namespace)::hiddenCount'", CLog::Success},
    {"inlineLevel", "v2::inlineLevel", CLog::Success},
    {"motor", nullptr, CLog::Success},
    {"motor.id", nullptr, CLog::Success},   // a base's base
    {"motor.pos", nullptr, CLog::Success},  // the first base
    {"motor.hi", nullptr, CLog::Success},   // the second base
    {"motor.kp", nullptr, CLog::Success},
    {"motor.created", nullptr, CLog::Success},
    {"motor.rings[1].buf[3]", nullptr, CLog::Success},
    {"motors[1].lo", nullptr, CLog::Success},
    {"motors[1].id", nullptr, CLog::Success},
    {"holder.m.hi", nullptr, CLog::Success},
    {"holder.raw.bytes[2]", nullptr, CLog::Success},
    {"virt.q", nullptr, CLog::Success},
    // Two namespaces define it: neither is meant.
    {"shared", nullptr, CLog::NotFound},
    // Only the object knows where its virtual base lies.
    {"virt.id", nullptr, CLog::GeneralError},
    {"motor.maxSpeed", nullptr, CLog::NoStorage},
    {"motor.nosuch", nullptr, CLog::NotFound},
};

// A class the first unit only declares (its key function is in the third),
// reached through variables of that unit; a variable of an unnamed
// namespace in each unit and std::__ioinit in two: the first unit's counts.
const Path unitPaths[] = {
    {"engine", nullptr, CLog::Success},
    {"engine.pool_", nullptr, CLog::Success},
    {"engine.pool_.slots._M_elems[3]", nullptr, CLog::Success},
    {"engine.state_", nullptr, CLog::Success},
    {"wrap.inner.pool_.slots._M_elems[5]", nullptr, CLog::Success},
    {"wrap.inner.state_", nullptr, CLog::Success},
    {"wrap.after", nullptr, CLog::Success},
    {"priv_", "app::priv_", CLog::Success},
    {"priv_.ePool_._M_elems", "app::priv_.ePool_._M_elems", CLog::Success},
    {"priv_.e.pool_.slots", "app::priv_.e.pool_.slots", CLog::Success},
    {"Q_this_module_", "'(anonymous namespace)::Q_this_module_'", CLog::Success},
    // clang describes std::ios_base::Init in no unit: gdb has no size for
    // it either (its sizeof gives 0, an incomplete type).
    {"__ioinit", "std::__ioinit", CLog::Success, CLog::GeneralError},
    {"engine.nosuch", nullptr, CLog::NotFound},
};

const char *const unitSources[] = {"compilers_units_a.cpp", "compilers_units_b.cpp", "compilers_units_c.cpp"};

template <typename Visit>
void forEachPath(Language language, Visit visit)
{
    switch (language) {
    case Language::C:
        for (const Path &path : cPaths)
            visit(path);
        break;
    case Language::Cxx:
        for (const Path &path : cxxPaths)
            visit(path);
        break;
    case Language::CxxUnits:
        for (const Path &path : unitPaths)
            visit(path);
        break;
    }
}

struct Build
{
    QString compiler; // "gcc" or "clang"
    Language language = Language::C;
    QString file;
    std::map<QString, Place> gdb; // by gdb expression
    std::unique_ptr<ELFReader> reader;
    unsigned readResult = 0;
};

struct Tally
{
    int checked = 0;
    int equal = 0;
};

QString gdbExpression(const Path &path)
{
    return QString::fromLatin1(path.gdbExpression ? path.gdbExpression : path.name);
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(QLatin1Char(' ')) << "failed:"
                             << process.readAllStandardError();
        return false;
    }
    return true;
}


} // namespace

class tst_CompilerTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithGdb_data();
    void agreesWithGdb();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    QString m_gdb;
    std::map<QString, std::unique_ptr<Build>> m_builds; // by row label
    std::map<QString, Tally> m_tally;                    // by compiler
};

static const char *const compilers[] = {"gcc", "clang"};
static const int versions[] = {4, 5};
static const char *const levels[] = {"-O0", "-O2"};

static const Language languages[] = {Language::C, Language::Cxx, Language::CxxUnits};

static QString labelOf(const QString &compiler, Language language, int version, const QString &level)
{
    return QStringLiteral("%1 %2 DWARF %3 %4")
        .arg(compiler, QLatin1String(language == Language::C         ? "C"
                                     : language == Language::Cxx ? "C++"
                                                                 : "C++ units"))
        .arg(version)
        .arg(level);
}

void tst_CompilerTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (m_gdb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        QSKIP("gdb and readelf are needed");
    for (const char *compiler : compilers) {
        const QString c = QStandardPaths::findExecutable(QLatin1String(compiler));
        const QString cxx = QStandardPaths::findExecutable(QLatin1String(qstrcmp(compiler, "gcc") == 0 ? "g++" : "clang++"));
        if (c.isEmpty() || cxx.isEmpty()) {
            qInfo("%s is not installed: its rows are skipped", compiler);
            continue;
        }
        for (Language language : languages) {
            QStringList paths;
            forEachPath(language, [&paths](const Path &path) { paths << gdbExpression(path); });
            QStringList sources;
            if (language == Language::CxxUnits) {
                for (const char *unit : unitSources)
                    sources << QStringLiteral(SYMBOL_FIXTURE_DIR "/") + QLatin1String(unit);
            } else {
                sources << QStringLiteral(SYMBOL_FIXTURE_DIR "/compilers_table")
                               + QLatin1String(language == Language::C ? ".c" : ".cpp");
            }
            const QString scope = language == Language::CxxUnits ? QLatin1String(unitSources[0]) : QString();
            for (int version : versions) {
                for (const char *level : levels) {
                    const QString label = labelOf(QLatin1String(compiler), language, version, QLatin1String(level));
                    auto build = std::make_unique<Build>();
                    build->compiler = QLatin1String(compiler);
                    build->language = language;
                    build->file = m_dir.filePath(QString(label).replace(QLatin1Char(' '), QLatin1Char('_'))
                                                     .replace(QLatin1Char('+'), QLatin1Char('x')));
                    QVERIFY(run(language == Language::C ? c : cxx,
                                QStringList{QStringLiteral("-g"), QStringLiteral("-gdwarf-%1").arg(version),
                                            QLatin1String(level)}
                                    + sources + QStringList{QStringLiteral("-o"), build->file}));
                    build->gdb = askGdb(m_gdb, build->file, paths, scope);
                    build->reader = std::make_unique<ELFReader>();
                    build->readResult = build->reader->Read(QFile::encodeName(build->file).constData());
                    m_builds[label] = std::move(build);
                }
            }
        }
    }
}

void tst_CompilerTable::agreesWithGdb_data()
{
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("gdbExpression");
    QTest::addColumn<unsigned>("code");
    for (const char *compiler : compilers) {
        for (Language language : languages) {
            for (int version : versions) {
                for (const char *level : levels) {
                    const QString label = labelOf(QLatin1String(compiler), language, version, QLatin1String(level));
                    forEachPath(language, [&](const Path &path) {
                        QTest::addRow("%s: %s", qPrintable(label), path.name)
                            << QString::fromLatin1(compiler) << label << QString::fromLatin1(path.name)
                            << gdbExpression(path)
                            << (qstrcmp(compiler, "clang") == 0 && path.clangCode >= 0 ? unsigned(path.clangCode)
                                                                                      : path.code);
                    });
                }
            }
        }
    }
}

void tst_CompilerTable::agreesWithGdb()
{
    QFETCH(QString, compiler);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, gdbExpression);
    QFETCH(unsigned, code);
    const auto found = m_builds.find(label);
    if (found == m_builds.end())
        QSKIP("the compiler is not installed");
    const Build &build = *found->second;
    Tally &tally = m_tally[compiler];
    ++tally.checked;
    QCOMPARE(build.readResult, 0u);

    unsigned long address = 1, size = 1;
    const unsigned result = build.reader->GetAddress(name.toLatin1().constData(), address, size);
    if (code != CLog::Success) {
        QCOMPARE(result, code);
        QCOMPARE(address, 0ul);
        QCOMPARE(size, 0ul);
        ++tally.equal;
        return;
    }
    QVERIFY2(build.gdb.count(gdbExpression), "gdb printed no address and size");
    const Place expected = build.gdb.at(gdbExpression);
    QCOMPARE(result, 0u);
    QCOMPARE(QString::number(address, 16), QString::number(expected.address, 16));
    QCOMPARE(quint64(size), expected.size);
    ++tally.equal;
}

// The counts per compiler, for whoever reads the log.
void tst_CompilerTable::cleanupTestCase()
{
    for (const auto &entry : m_tally) {
        qInfo("%s: %d paths checked, %d equal to gdb or refused with the expected code", qPrintable(entry.first),
              entry.second.checked, entry.second.equal);
    }
}

QTEST_GUILESS_MAIN(tst_CompilerTable)
#include "tst_compilertable.moc"
