// Measures one define rename in the panel editor on generated panels of N
// elements: the first rename in a new editor and the best of the renames
// after it (back and forth), in milliseconds, and how the best grows from
// the smallest N to the largest.
//
//   rename_bench [N ...]      (default: 2000 32000)
//   rename_bench --panel FILE DEFINE
//
// --panel renames DEFINE in the panel FILE instead (a panel generated from
// an SVD file, with that file beside it).
//
// With the default sizes the ratio t(32000)/t(2000) is checked against its
// bound of 2 and printed with "holds" or "MISSED"; the program exits 4 when
// it is missed.
//
// BENCH_REPEATS=n renames n times after the first (default 9);
// BENCH_CPU=1 times with the main thread's processor time.
#include "renamemeasure.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    if (!isolateProgram(dir.path()))
        return 1;

    const int repeats =
        qEnvironmentVariableIntValue("BENCH_REPEATS") > 0 ? qEnvironmentVariableIntValue("BENCH_REPEATS") : 9;
    if (argc == 4 && QByteArray(argv[1]) == "--panel") {
        const QString define = QString::fromLocal8Bit(argv[3]);
        const RenameMeasure::Times times =
            RenameMeasure::measureRenameIn(QString::fromLocal8Bit(argv[2]), define, repeats);
        if (times.best < 0) {
            std::fprintf(stderr, "rename_bench: the rename of %s did not take\n", argv[3]);
            return 3;
        }
        std::printf("%s: first %.3f ms, rename %.3f ms\n", argv[3], times.first, times.best);
        return 0;
    }

    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        bool ok = false;
        const int n = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || n < 2) {
            std::fprintf(stderr, "rename_bench: not a panel size: %s\n", argv[i]);
            return 1;
        }
        sizes << n;
    }
    const bool defaults = sizes.isEmpty();
    if (defaults)
        sizes = {2000, 32000};

    // Warm up: the window opens its first panel and the editor its first rename.
    RenameMeasure::measureRename(50, 1);

    std::printf("%7s %12s %12s\n", "N", "first ms", "rename ms");
    QList<double> best;
    for (int n : qAsConst(sizes)) {
        const RenameMeasure::Times times = RenameMeasure::measureRename(n, repeats);
        if (times.best < 0) {
            std::fprintf(stderr, "rename_bench: the rename at N=%d did not take\n", n);
            return 3;
        }
        std::printf("%7d %12.3f %12.3f\n", n, times.first, times.best);
        std::fflush(stdout);
        best << times.best;
    }
    if (sizes.size() < 2)
        return 0;
    const double ratio = best.last() / best.first();
    const double bound = 2.0;
    const bool holds = ratio <= bound;
    std::printf("t(%d)/t(%d) %.3f <= %.2f: %s\n", sizes.last(), sizes.first(), ratio, bound,
                holds ? "holds" : "MISSED");
    return defaults && !holds ? 4 : 0;
}
