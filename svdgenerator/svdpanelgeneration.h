#pragma once

#include <QString>

class Panel;

// Where a panel generated from svdFile is written ("<name>_Generated.xml",
// an absolute path): in the current folder, unless that is the program's own
// folder (a start without a panel leaves it there), which is no place for
// the user's files: then beside the SVD file.
QString generatedPanelPath(const QString &svdFile);

// Generates a panel from an SVD file in the Tree or the Group layout and
// writes it signed to generatedPanelPath(svdFile), saying on the console
// where; the registers and fields also go into panel's register model. True
// when the panel was generated and signed. Entries of the file the panel
// cannot hold (names that give no C name, names given twice, enumerated
// values beyond their fields) are reported and left out (counted in
// entriesLeftOut when given); the panel is written and signed without them.
// A file that cannot be read is reported.
bool generatePanelFromSvd(Panel *panel, const QString &svdFile, bool treeLayout, int *entriesLeftOut = nullptr);
