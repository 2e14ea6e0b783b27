// Measures what the folder's size costs a save: the program runs as a child
// process with `demo.xml -q -sx.qlmp` (a project and six headers) in a folder
// holding the demo panel and its files, then in one that holds FILES other
// files besides (default 200000). Each is the best of five runs; the ratio
// big/empty is printed last. Finding the temporaries a killed run left
// behind must not list the folder, so the ratio stays near 1.
//
//   bench_bigfolder [FILES]
//
// The children run on the offscreen platform with their settings in a
// folder of the bench's own; everything is made in a temporary folder and
// removed at the end.

#include "childmeasure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The demo panel and the files it reads, copied into folder.
bool copyDemo(const QString &folder)
{
    const QDir examples(QStringLiteral(QUILLMATE_EXAMPLES));
    for (const QString &name : examples.entryList(QDir::Files)) {
        if (!QFile::copy(examples.filePath(name), QDir(folder).filePath(name)))
            return false;
    }
    return true;
}

// count empty files named as a build leaves them, made without Qt's file
// classes (only the folder's size matters).
bool fill(const QString &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral("obj%1.o").arg(i)));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

// The best of runs saves in folder, in milliseconds; -1 when one failed.
double bestSave(const QString &folder, const QString &config, int runs)
{
    double best = -1;
    for (int run = 0; run < runs; ++run) {
        const ChildMeasure measure =
            measureChild(QStringLiteral(QUILLMATE_PROGRAM), {QStringLiteral("demo.xml"), QStringLiteral("-q"),
                                                             QStringLiteral("-sx.qlmp")},
                         folder, QDir(config).filePath(QStringLiteral("run.log")),
                         {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_CONFIG_HOME", QFile::encodeName(config)}});
        if (!measure.ran || measure.exitCode != 0)
            return -1;
        best = best < 0 ? measure.wallMs : std::min(best, measure.wallMs);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    QTemporaryDir root;
    const QString empty = QDir(root.path()).filePath(QStringLiteral("empty"));
    const QString big = QDir(root.path()).filePath(QStringLiteral("big"));
    const QString config = QDir(root.path()).filePath(QStringLiteral("config"));
    if (!root.isValid() || !QDir().mkpath(empty) || !QDir().mkpath(big) || !QDir().mkpath(config)
        || !copyDemo(empty) || !copyDemo(big)) {
        std::fprintf(stderr, "cannot set up the folders\n");
        return 1;
    }
    std::printf("making %d files ...\n", files);
    std::fflush(stdout);
    if (!fill(big, files)) {
        std::fprintf(stderr, "cannot make the files\n");
        return 1;
    }
    const double emptyMs = bestSave(empty, config, 5);
    const double bigMs = bestSave(big, config, 5);
    if (emptyMs < 0 || bigMs < 0) {
        std::fprintf(stderr, "a save failed (see %s)\n", qPrintable(QDir(config).filePath(QStringLiteral("run.log"))));
        return 1;
    }
    std::printf("-s in the demo's folder:            %8.1f ms\n", emptyMs);
    std::printf("-s beside %7d other files:       %8.1f ms\n", files, bigMs);
    std::printf("ratio big/empty:                    %8.2f\n", bigMs / emptyMs);
    return 0;
}
