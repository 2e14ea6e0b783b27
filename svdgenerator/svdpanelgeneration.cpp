// Panels generated from SVD files.
#include "svdpanelgeneration.h"

#include "apppaths.h"
#include "errorreporter.h"
#include "inputfile.h"
#include "svdxmlgenerator.h"
#include "workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

static bool isProgramFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (const QString &programFolder : {AppPaths::programDir(), QCoreApplication::applicationDirPath()}) {
        if (!programFolder.isEmpty() && QFileInfo(programFolder).canonicalFilePath() == canonical)
            return true;
    }
    return false;
}

QString generatedPanelPath(const QString &svdFile)
{
    const QFileInfo svd(svdFile);
    const QString name = svd.baseName() + QStringLiteral("_Generated.xml");
    const QString current = QDir::currentPath();
    const QString folder = isProgramFolder(current) ? svd.absolutePath() : current;
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

bool generatePanelFromSvd(Panel *panel, const QString &svdFile, bool treeLayout, int *entriesLeftOut)
{
    if (entriesLeftOut)
        *entriesLeftOut = 0;
    if (svdFile.isEmpty())
        return false;
    // The panel goes into the working folder: with that folder gone (or
    // beyond a name) it goes nowhere else.
    const QString folderError = WorkingFolder::errorText();
    if (!folderError.isEmpty()) {
        const QString name = QFileInfo(svdFile).baseName() + QStringLiteral("_Generated.xml");
        const QString folder = WorkingFolder::knownPath();
        reportCannotOpenFile(folder.isEmpty() ? name : QDir(folder).filePath(name), folderError);
        return false;
    }
    SvdXmlGenerator generator(panel);
    generator.treeFormat = treeLayout;
    generator.outputFolder = QFileInfo(generatedPanelPath(svdFile)).path();
    QFile file(svdFile);
    QString openError;
    // Read as it is: a text read would drop every CR byte, half of a UTF-16
    // character; the SVD reader takes any line end itself.
    if (!openInputFile(file, QIODevice::ReadOnly, &openError)) {
        reportCannotOpenFile(svdFile, openError);
        return false;
    }
    const bool generated = generator.generate(&file);
    if (entriesLeftOut)
        *entriesLeftOut = int(generator.leftOutEntries().size());
    if (!generated) {
        // A refused or failed write of the panel was reported as such; only
        // a file that did not read is reported against the SVD file.
        if (!generator.outputFailed())
            logCannotReadFile(svdFile, generator.errorString().toHtmlEscaped() + QStringLiteral("<br>")
                                           + generator.formatErrorLocation());
        return false;
    }
    // The generator wrote the panel signed, in one write.
    logMessage(QStringLiteral("<b>XML generated: </b>%1<br>")
                   .arg(QDir::toNativeSeparators(generator.outputName()).toHtmlEscaped()));
    return true;
}
