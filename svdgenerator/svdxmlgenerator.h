#pragma once

#include "svdreader.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

class Panel;
class QFile;

// Generates a ready-to-load panel from a CMSIS-SVD file: a tab "Peripherals"
// with one container per peripheral (a tree with a branch per register, or a
// grid with a group per register) and one row per field: a combo box for a
// field with enumerated values, a check box for a one-bit field, a spin box
// otherwise, each bound to PERIPHERAL.REGISTER.FIELD (PERIPHERAL.REGISTER for
// a register without fields). Arrays, clusters and derived peripherals are
// expanded as the SVD reader does. The file's peripherals, registers and
// fields also go into the loaded panel's register model, and their names into
// its "$PERIPHERALS$" and "$REGISTERS$" lists.
//
// Every define the panel exports must compile, and so must the name of each
// header. The peripheral's name starts every macro and names its header: it
// must be a C name (letters, digits and "_", not starting with a digit). A
// register (as the register model names it) or field follows it in a macro
// (PERIPHERAL_0INT_RAW): letters, digits and "_" will do. A name that fails
// is left out of the panel, with everything in it, and reported with the SVD
// file's line. A register whose every field is left out is left out too; so
// is a peripheral with nothing left to show.
//
// Every define is bound once: a peripheral named as an earlier one (a
// derived peripheral without a name of its own, an array element named as
// a plain peripheral) and a register named as an earlier one of its
// peripheral (a register the file writes twice, an array element or a
// cluster's register named as a plain register) are left out and reported;
// the first stays. Each peripheral has a header of its own, so macros
// differ as those names do; a register whose macro is its header's guard or
// version define, or a keyword of C, is left out too. The enumerated values a
// field cannot hold are reported (the panel's combo box, which takes its items
// from the SVD file at open, leaves them out).
class SvdXmlGenerator
{
    Q_DECLARE_TR_FUNCTIONS(SvdXmlGenerator)
public:
    explicit SvdXmlGenerator(Panel *panel);

    // Tree layout (true, the default) or Group layout.
    bool treeFormat = true;
    // The folder the panel is written to; empty: the current directory.
    QString outputFolder;

    // Writes "<SVD base name>_Generated.xml" into outputFolder. True
    // when the SVD file was read without an error and the panel was written,
    // signed, in one write (a temporary file renamed over the name). An SVD file that does not read writes nothing: an existing file of that
    // name stays as it was. A refused or failed write is reported.
    bool generate(QFile *svdFile);

    // An entry of the SVD file that the generated panel leaves out, so that
    // the panel passes its own header run: a name that gives no C name, a
    // peripheral or register whose name an earlier one has (it would bind
    // the same defines again), a register whose macro its header defines
    // itself, an enumerated value its field cannot hold (the combo box
    // bound to the field leaves it out of its items at open).
    struct LeftOutEntry
    {
        QString kind;     // "Peripheral", "Register", "Field" or "Enumerated value"
        QString owner;    // "PERIPHERAL", "PERIPHERAL.REGISTER" or "PERIPHERAL.REGISTER.FIELD"; empty for a peripheral
        QString name;     // as the file (or its expansion) gives it; a register as the model names it when taken
        qint64 line = 0;  // where it stands in the SVD file
        QString sentence; // what is wrong with it, as the console says it (rich text)
    };
    // The entries the last generation left out, in file order (each was
    // logged).
    const std::vector<LeftOutEntry> &leftOutEntries() const { return m_leftOut; }

    // The output file's absolute path.
    QString outputName() const { return m_outputName; }
    // Why the read or the write failed; empty otherwise.
    QString errorString() const { return m_error; }
    // The position of the read error as an HTML link into the SVD file.
    QString formatErrorLocation() const;
    // Whether the output was refused or could not be written.
    bool outputFailed() const { return m_outputFailed; }

    // The generated text for peripherals read already (for the tests and the
    // benchmark): the head, the containers and the tail. The entries left
    // out are added to leftOut when given.
    QString panelText(const QString &svdPathText, const std::vector<Symscan::Peripheral> &peripherals,
                      std::vector<LeftOutEntry> *leftOut = nullptr) const;

private:
    void fillPanelLists(const QString &svdFile, const std::vector<Symscan::Peripheral> &peripherals);
    void logLeftOut() const;

    Panel *m_panel;
    QString m_outputName;
    QString m_svdFile;
    QString m_error;
    bool m_outputFailed = false;
    qint64 m_errorLine = 0;
    qint64 m_errorColumn = 0;
    int m_svdLines = 0;
    std::vector<LeftOutEntry> m_leftOut;
};
