// Measures ELFReader::Read on a generated firmware-like ELF file with
// thousands of globals: its time against readelf run alone with the same
// arguments, and its peak memory against the size of that text. Then the
// time GetAddress takes for a path into every global, and for names that are
// not there. The file is built with gcc, and with clang too when it is
// installed (DWARF 5 with indexed strings and addresses).
//
//   symscan_bench [--globals N] [--runs R]
//
// Goals: time ratio <= 1.3, memory ratio <= 2.

#include "elfreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Structures, arrays of structures, nested arrays, unions and scalars, in the
// mix a firmware image has; every global is used, so nothing is dropped.
QByteArray generateSource(int globals)
{
    QByteArray source = "#include <stdint.h>\n";
    // One struct type serves four globals, and at least one type is made when globals is below 4;
    // 10000 globals give 2500 types, cfg0_t to cfg2499_t.
    const int types = std::max(1, globals / 4);
    for (int t = 0; t < types; ++t) {
        // Array lengths cycle so that none is zero: limit has 2 to 14 entries (t % 13) and the
        // inner table dimension 1 to 7 (t % 7); for t = 0 that is limit[2] and table[2][1].
        source += QByteArray("typedef struct { uint8_t mode; uint32_t limit[") + QByteArray::number(2 + t % 13)
                  + "]; struct { uint16_t x, y; } pos[3]; int16_t table[2][" + QByteArray::number(1 + t % 7)
                  + "]; union { uint32_t word; uint8_t bytes[4]; } raw; volatile uint32_t status; } cfg"
                  + QByteArray::number(t) + "_t;\n";
    }
    for (int g = 0; g < globals; ++g) {
        const QByteArray n = QByteArray::number(g);
        // g % 4 picks the kind and g % types the struct type; with 10000 globals, g = 5 gives
        // "cfg5_t list5[2];", because 2 + 5 % 5 = 2.
        switch (g % 4) {
        case 0:
            source += "cfg" + QByteArray::number(g % types) + "_t settings" + n + ";\n";
            break;
        case 1:
            source += "cfg" + QByteArray::number(g % types) + "_t list" + n + "[" + QByteArray::number(2 + g % 5) + "];\n";
            break;
        case 2:
            source += "uint32_t samples" + n + "[" + QByteArray::number(8 + g % 200) + "];\n";
            break;
        default:
            source += "volatile int32_t counter" + n + ";\n";
            break;
        }
    }
    // A main function is needed for gcc or clang to link the -o output into an executable.
    source += "int main(void) { return 0; }\n";
    return source;
}

// The very arguments Read gives readelf.
QStringList readelfArguments(const QString &file)
{
    return Symscan::ELFReader::ReadelfArguments(file);
}

// LC_ALL=C runs readelf in the C locale whatever the caller's environment holds, so the text it
// prints and its byte count do not vary with the locale.
QProcessEnvironment cLocale()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}

// readelf alone: to /dev/null, or to a pipe that is read and thrown away.
// Returns the milliseconds taken and the bytes printed (pipe only).
double timeReadelf(const QString &program, const QString &file, bool toPipe, qint64 *printed)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(readelfArguments(file));
    process.setProcessEnvironment(cLocale());
    // Stdin and stderr go to the null device, so only stdout can reach the pipe and be counted.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!toPipe)
        process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QIODevice::ReadOnly);
    process.waitForStarted();
    qint64 total = 0;
    std::vector<char> buffer(1 << 20);
    // Bytes already buffered are drained before the NotRunning check, so output left after the
    // process ends is still counted; the one-second wait returns to recheck the state. When toPipe
    // is false, stdout is the null device, the loop is skipped and total stays 0.
    while (toPipe) {
        if (process.bytesAvailable() > 0) {
            total += process.read(buffer.data(), qint64(buffer.size()));
            continue;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(1000);
    }
    process.waitForFinished(-1);
    // The figure covers the whole process, from start through exit.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (printed)
        *printed = total;
    return ms;
}

// A path into every global of generateSource, as a panel binds them.
std::vector<QByteArray> namesToResolve(int globals)
{
    std::vector<QByteArray> names;
    for (int g = 0; g < globals; ++g) {
        const QByteArray n = QByteArray::number(g);
        switch (g % 4) {
        case 0:
            // Every index stays inside the generated bounds: pos has 3 entries, list has at least
            // 2 (2 + g % 5), bytes has 4, and samples has at least 8 (8 + g % 200).
            names.push_back("settings" + n + ".pos[2].y");
            break;
        case 1:
            names.push_back("list" + n + "[1].raw.bytes[3]");
            break;
        case 2:
            names.push_back("samples" + n + "[7]");
            break;
        default:
            names.push_back("counter" + n);
            break;
        }
    }
    return names;
}

// Milliseconds for one GetAddress of every name; false when one that should
// resolve did not.
bool timeResolution(const Symscan::ELFReader &reader, const std::vector<QByteArray> &names, bool expectFound,
                    double &ms)
{
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    for (const QByteArray &name : names) {
        unsigned long address = 0, size = 0;
        const bool found = reader.GetAddress(name.constData(), address, size) == 0;
        // A mismatch keeps ok false, but the loop goes on, so the time always covers every name.
        ok = ok && found == expectFound;
    }
    ms = double(timer.nsecsElapsed()) / 1e6;
    return ok;
}

double median(std::vector<double> values)
{
    // The vector is a sorted copy; for an even count the upper middle is taken, so with 4 values
    // it is index 2. The run loops in measure push one value per run, and main keeps runs at 1 or
    // more.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

qint64 statusField(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The first token after the key is taken as kilobytes; "VmRSS:   12345 kB" gives 12345 * 1024
    // bytes. The result is -1 when the file cannot be opened or no line starts with key.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Child mode: the growth of the resident set from before Read to its peak.
int measureMemory(const QString &file)
{
    const qint64 before = statusField("VmRSS:");
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing "5" to clear_refs resets VmHWM to the current resident set, so the peak
    // read after Read belongs to Read; peakReset reports whether that write succeeded.
    const bool peakReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    Symscan::ELFReader reader;
    const unsigned int result = reader.Read(QFile::encodeName(file).constData());
    // The peak is read before GetAddress, so only Read's allocations fall between before and peak.
    const qint64 peak = statusField("VmHWM:");
    unsigned long address = 0, size = 0;
    const unsigned int probe = reader.GetAddress("list1[1].pos[2].y", address, size);
    // measure parses this line by splitting it on spaces and looking for "growth=".
    std::printf("result=%u probe=%u peak_reset=%d growth=%lld\n", result, probe, peakReset ? 1 : 0,
                (long long)(peak - before));
    return result == 0 && probe == 0 ? 0 : 1;
}

// Read, GetAddress and peak memory on one ELF file built from
// generateSource; 0 when every name resolved as it should.
int measure(const QString &label, const QString &elf, int globals, int runs)
{
    Symscan::ELFReader reader;
    const QString readelf = reader.ReadelfProgram();
    if (readelf.isEmpty()) {
        std::fprintf(stderr, "no readelf\n");
        return 2;
    }
    qint64 textSize = 0;
    // This untimed first run loads the file into the page cache and records the size of readelf's
    // text as the memory yardstick.
    timeReadelf(readelf, elf, true, &textSize); // warm the page cache

    std::vector<double> alone, piped, reads;
    // Within each run, readelf to the null device, readelf to a pipe and Read take turns; the same
    // reader reads the file every time.
    for (int r = 0; r < runs; ++r) {
        alone.push_back(timeReadelf(readelf, elf, false, nullptr));
        piped.push_back(timeReadelf(readelf, elf, true, nullptr));
        QElapsedTimer timer;
        timer.start();
        const unsigned int result = reader.Read(QFile::encodeName(elf).constData());
        reads.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (result != 0) {
            std::fprintf(stderr, "Read failed: %s\n", Symscan::CLog::ErrorCodeToString(result));
            return 1;
        }
    }

    const std::vector<QByteArray> names = namesToResolve(globals);
    std::vector<QByteArray> missing;
    // One missing name per 100 globals, with at least one; 10000 globals give nosuch0.member to
    // nosuch99.member, and no generated global starts with "nosuch".
    for (int m = 0; m < std::max(1, globals / 100); ++m)
        missing.push_back("nosuch" + QByteArray::number(m) + ".member");
    std::vector<double> resolved, misses;
    for (int r = 0; r < runs; ++r) {
        double ms = 0;
        if (!timeResolution(reader, names, true, ms)) {
            std::fprintf(stderr, "a generated name did not resolve\n");
            return 1;
        }
        resolved.push_back(ms);
        if (!timeResolution(reader, missing, false, ms)) {
            std::fprintf(stderr, "a missing name resolved\n");
            return 1;
        }
        misses.push_back(ms);
    }

    QProcess child;
    // The same executable in --measure-memory mode does a single Read in a fresh process, so its
    // growth leaves out this process's earlier Reads and allocations.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure-memory"), elf});
    child.waitForFinished(-1);
    const QByteArray report = child.readAllStandardOutput().trimmed();
    qint64 growth = -1;
    for (const QByteArray &item : report.split(' ')) {
        if (item.startsWith("growth="))
            growth = item.mid(7).toLongLong();
    }

    // The goal of 1.3 is set against readelf writing to the null device; the ratio against the
    // pipe is printed only for reference.
    const double timeRatio = median(reads) / median(alone);
    // Peak growth divided by readelf's text size; for example, 40 MB of growth on 25 MB of text
    // gives 1.6, within the goal of 2.
    const double memoryRatio = double(growth) / double(textSize);
    std::printf("%s: globals: %d, ELF file: %lld bytes, readelf text: %lld bytes, runs: %d\n", qPrintable(label), globals,
                (long long)QFileInfo(elf).size(), (long long)textSize, runs);
    std::printf("readelf alone (median): %.1f ms to /dev/null, %.1f ms to a pipe\n", median(alone), median(piped));
    std::printf("ELFReader::Read (median): %.1f ms\n", median(reads));
    std::printf("time ratio: %.2f (goal <= 1.3; %.2f against the pipe)\n", timeRatio, median(reads) / median(piped));
    std::printf("peak memory of Read: %lld bytes (%s)\n", (long long)growth, report.constData());
    std::printf("memory ratio: %.2f (goal <= 2)\n", memoryRatio);
    std::printf("GetAddress (median): %.1f ms for %zu paths (%.2f us each), %.1f ms for %zu missing names "
                "(%.2f us each)\n",
                median(resolved), names.size(), median(resolved) * 1000 / double(names.size()), median(misses),
                missing.size(), median(misses) * 1000 / double(missing.size()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode applies only when there are exactly two arguments, the flag and the file.
    if (args.size() == 3 && args.at(1) == QLatin1String("--measure-memory"))
        return measureMemory(args.at(2));

    int globals = 10000;
    int runs = 5;
    // Options are read in pairs, so a trailing option with no value is ignored; a value that is
    // not a number converts to 0 and is raised to 1.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--globals"))
            globals = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
    }

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("firmware.c"));
    const QString elf = dir.filePath(QStringLiteral("firmware.elf"));
    QFile sourceFile(source);
    if (!sourceFile.open(QIODevice::WriteOnly) || sourceFile.write(generateSource(globals)) < 0)
        return 2;
    sourceFile.close();
    int failed = 0;
    // QProcess::execute returns the exit code; -g makes the compiler emit the debug information
    // that Read parses.
    if (QProcess::execute(QStringLiteral("gcc"), {QStringLiteral("-g"), QStringLiteral("-o"), elf, source}) != 0) {
        std::fprintf(stderr, "gcc failed\n");
        return 2;
    }
    // measure returns 0, 1 or 2, so OR-ing the gcc and clang results can give 3.
    failed |= measure(QStringLiteral("gcc -g"), elf, globals, runs);
    const QString clangElf = dir.filePath(QStringLiteral("firmware-clang.elf"));
    // A missing clang only skips its build; a clang that is present but fails to compile ends the
    // run with 2.
    if (QStandardPaths::findExecutable(QStringLiteral("clang")).isEmpty()) {
        std::printf("\nclang is not installed: its build is not measured\n");
    } else if (QProcess::execute(QStringLiteral("clang"), {QStringLiteral("-g"), QStringLiteral("-o"), clangElf, source})
               != 0) {
        std::fprintf(stderr, "clang failed\n");
        return 2;
    } else {
        std::printf("\n");
        failed |= measure(QStringLiteral("clang -g"), clangElf, globals, runs);
    }
    return failed;
}
