#pragma once

#include "registermodel.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class ActiveElement;
class Panel;

// The generated C header files of a panel, one per header name of its
// registers, each holding a #define line for every register of that header:
// the disclaimer, the include guard the file name gives, the panel version
// define and the define lines in sorted order. Every line is checked before
// anything is written (prepare), and nothing is written while defines
// conflict (locks waiting, formula labels out of range).
class HeaderExport
{
public:
    // What one header receives: whether it is written at all, its define
    // prefix, its define lines (each with the blank line after it) one after
    // another in one text, and where each line is.
    struct HeaderLines {
        struct Span {
            int at = 0;
            int size = 0;
        };
        bool exported = false;
        QString prefix;
        QString lines;
        QVector<Span> spans;
    };

    // The headers of the panel, written into the working directory.
    HeaderExport(Panel &panel, const QString &workingDir);

    // Whether a register of the panel names a header.
    static bool hasHeaders(const Panel &panel);
    // The macros the writer defines itself in the header of that name: its
    // include guard and its version define (written when the panel has a
    // version).
    static QString includeGuard(const QString &headerName);
    static QString versionMacro(const QString &headerName);
    // Every header (all) or only the changed ones; false when a header could
    // not be written or the export was refused.
    bool exportHeaders(bool all) { return prepare(all) && write(); }
    // The first half of an export: builds the lines of every header to be
    // written and checks each before anything is written. A line is
    // written only when its name is a C identifier, its value a finite
    // literal, every element's value stays in its own bits with no bit
    // held twice, and its register is asked for by one header. Each line
    // that fails is reported with the place of its element. False, with
    // nothing to write, when a line fails.
    bool prepare(bool all);
    // The second half: writes what prepare() built; false, with nothing
    // written, while defines conflict or when every header the panel names
    // is refused, and false when a header could not be written.
    bool write();
    // Writes one header file from its define lines, which it sorts; false
    // when it could not be written. The header's changed mark goes when it
    // was.
    bool writeHeaderFile(const QString &headerName, const QString &disclaimer, HeaderLines &defineLines);
    // The console's report that the headers cannot be exported while defines
    // conflict; nothing when none do.
    static void reportConflicts(const Panel &panel);

private:
    // What makes a macro name of a header: a register's line (its first
    // element, its module and register name, which live as long as the
    // export) or the writer itself (what it makes).
    struct MacroOwner {
        const ActiveElement *element = nullptr;
        const QString *module = nullptr;
        const QString *reg = nullptr;
        const char *writerMade = nullptr;
    };
    using MacroTable = QHash<QString, MacroOwner>;

    // Checks the line of one register (its macro name, the name and reg
    // parts it is made of, the value as the line writes them) and reports
    // what fails; false when something did.
    bool checkLine(const QString &header, const QString &macro, const QString &name, const QString &reg,
                   const RegisterRecord &record, const RegisterRecord::Value &value);
    // Whether each header to be written names a file of its own; reports
    // every one that names another's file.
    bool headersNameOwnFiles();
    // The macros the writer makes in every header: its include guard and,
    // with a panel version, the version define.
    void addWriterMacros(const QString &header, MacroTable *macros) const;
    // Enters the macro of a register's line (of module and reg) in the
    // header's table; false, reported with both places, when a line or the
    // writer made it already.
    bool claimMacro(const QString &header, const QString &macro, const QString &module, const QString &reg,
                    const RegisterRecord &record, MacroTable *macros);
    // Reports a line that is not written, at the element's place (none
    // when element is null).
    void refuseLine(const QString &header, const QString &why, const ActiveElement *element);

    Panel &m_panel;
    QString m_workingDir;
    // What prepare() built: the headers to write, in name order, and their lines.
    QStringList m_headers;
    QHash<QString, HeaderLines> m_texts;
};
