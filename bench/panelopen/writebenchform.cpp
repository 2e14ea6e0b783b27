// Writes the Qt form of the generated benchmark panel of N elements, the one
// bench_panelopen hands to Qt's form loader, with the form class CLASS, for
// uic to compile at build time:
//
//   writebenchform N CLASS FILE
#include "benchpanels.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: writebenchform N CLASS FILE\n");
        return 1;
    }
    bool ok = false;
    const int n = QString::fromLocal8Bit(argv[1]).toInt(&ok);
    if (!ok || n < 1) {
        std::fprintf(stderr, "writebenchform: not a panel size: %s\n", argv[1]);
        return 1;
    }
    const QByteArray ui = BenchPanels::generate(n, QString::fromLocal8Bit(argv[2])).ui;
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ui) != ui.size()) {
        std::fprintf(stderr, "writebenchform: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
