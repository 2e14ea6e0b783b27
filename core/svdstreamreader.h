#pragma once

#include "registermodel.h"
#include "svdreader.h"
#include "xmlfilereader.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;
class RegisterModelHost;

// Reads a CMSIS-SVD file into the register model: a module per peripheral, a
// register per register (arrays and clusters expanded, derived peripherals and
// registers copied), a field per field with its enumerated values. Fields that
// panel elements were bound to before the read are placed at their bits. The
// pass and its expansion rules are Symscan's (readSvdStream), run with the
// checks that report file positions (well-formed XML, the "device" root,
// numbers and names); this reader fills the model and the "$PERIPHERALS$" /
// "$REGISTERS$" lists.
class SvdStreamReader : public XmlFileReader
{
    Q_DECLARE_TR_FUNCTIONS(SvdStreamReader)
public:
    // What the read needs of the panel beyond the register model.
    struct ListHooks {
        // Whether an element is bound to the define.
        std::function<bool(const QString &define)> elementExists;
        // Adds an item (text, value, key) to the list element of the define.
        std::function<bool(const QString &define, const QString &text, const QString &value, int key)>
            addItem;
        // Sets the tool tip of the last item of the "$PERIPHERALS$" list.
        std::function<void(const QString &text)> setLastPeripheralToolTip;
        // Receives the device name.
        std::function<void(const QString &name)> setDeviceName;
    };

    // `panelFile` is the file that error locations link to.
    SvdStreamReader(RegisterModelHost *host, const QString &panelFile, ListHooks hooks = ListHooks());

    // Reads the whole file. False when the file is not well-formed XML, its
    // root is not "device", or its arrays, derivations or nesting are refused;
    // errorText() then says why and lineNumber()/columnNumber() say where.
    // Doubtful numbers, missing names, bases of derivedFrom that are not
    // found and the like are logged with their position in the SVD file and
    // the read goes on; read() names the file when the device is one.
    bool read(QIODevice *device);
    bool readData(const QByteArray &data);

    // HTML text naming the line and column of the error (errorLineNumber(),
    // errorColumnNumber()), linked to the panel file.
    QString errorLocation() const;

    bool peripheralsListExists() const { return m_peripheralsListExists; }
    // Whether the read warns of each enumerated value its field cannot hold
    // (on by default; such a value is left out either way). The panel
    // generator says them itself.
    void setWarnsOfWideValues(bool on) { m_warnsOfWideValues = on; }
    // Whether the read leaves the modules the model had before it as they
    // are (the SVD generator adds only what is new to the loaded panel's
    // model); off by default.
    void setKeepsExistingModules(bool on) { m_keepsExistingModules = on; }
    // The SVD file that readData() reads: the warnings link to it and name
    // it, the reports name its lines (read() takes the device's name).
    void setSvdFileName(const QString &file);
    // The device of the last read as the expansion rules gave it, in file
    // order (empty after a failed read).
    const std::vector<Symscan::Peripheral> &peripherals() const { return m_device.peripherals; }
    // Keys of the list items: peripherals count from 0 on every read, registers
    // go on counting for the whole run.
    static int registerCounter();

private:
    // A line of the SVD file as a report's place: the file (a link to the
    // line) and the line; empty when the file is not known.
    QString placeOf(qint64 line) const;
    // A warning at a place of the SVD file; a column of 0 names the line alone.
    void warnAt(const QString &message, qint64 line, qint64 column);
    // Bits of a field that an earlier field of the same register in the file
    // covers too: the overlap message, with the field's place on a line of
    // its own.
    void reportFileOverlap(const QString &peripheral, const QString &registerName, const Symscan::Field &field,
                           int msb, int lsb);
    // A field that an earlier entry of its register in the file gave already
    // (a register written twice): the overlap message for each element that
    // holds it when the later bits overlap what the file covers, else a
    // warning that the field stays where the first entry put it.
    void reportFieldGivenAgain(const QString &peripheral, const QString &registerName,
                               const Symscan::Field &svdField, FieldRecord *field, bool overlaps);
    // Reports each value of an element the field placed (all but those
    // refused) that the element's bits cannot hold.
    void reportValuesBeyondFields(FieldRecord *field, const QVector<RegisterRecord::RefusedField> &refused);

    RegisterModelHost *m_host;
    QString m_panelFile;
    QString m_svdFile; // the file read; the logged positions link to it (else to the panel file)
    QString m_placeFile; // the file the reports' places name, absolute
    ListHooks m_hooks;
    bool m_peripheralsListExists = false;
    bool m_warnsOfWideValues = true;
    bool m_keepsExistingModules = false;
    Symscan::SVDReader m_device;
};

// The register-model name of an expanded SVD register: "[%s]" arrays lose
// their brackets (RELOAD[0] gives RELOAD0) and cluster names are joined with
// "_" (CH[0].MODE gives CH0_MODE).
QString svdModelRegisterName(const QString &expandedName);

// The sentence for an enumerated value of a field that its field's bits
// cannot hold, naming the field as PERIPHERAL.REGISTER.FIELD (the register as
// the model names it).
QString svdValueBeyondFieldText(const Symscan::SvdEnumeratedValue &value, const QString &peripheral,
                                const QString &registerName, const Symscan::Field &field);
