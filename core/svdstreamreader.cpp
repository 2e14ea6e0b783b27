#include "svdstreamreader.h"

#include "consolelinks.h"
#include "elementcapabilities.h"
#include "errorreporter.h"
#include "programstate.h"
#include "registermodel.h"
#include "svdreader.h"
#include "xmlfilekind.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

void SvdStreamReader::reportValuesBeyondFields(FieldRecord *field, const QVector<RegisterRecord::RefusedField> &refused)
{
    // The panel's own items, buttons and ranges of an element the field now
    // places: what its bits cannot hold is a mistake, as for a field the
    // panel names with its bits.
    const QList<ActiveElement *> elements = field->elements();
    for (ActiveElement *element : elements) {
        const bool wasRefused = std::any_of(refused.cbegin(), refused.cend(), [element](const RegisterRecord::RefusedField &r) {
            return r.element == element;
        });
        if (wasRefused)
            continue;
        const QString name = objectOf(element) ? objectOf(element)->objectName() : QString();
        const QStringList sentences = valuesBeyondBits(element, name, element->elementProperty("msb").toInt(),
                                                       element->elementProperty("lsb").toInt());
        for (const QString &message : sentences) {
            if (m_host)
                m_host->reportElementMistake(element, message);
            else
                reportRegisterModelError(message);
        }
    }
}

QString svdModelRegisterName(const QString &expandedName)
{
    QString name = expandedName;
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))
        name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (name.contains(QLatin1Char('.')))
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name;
}

SvdStreamReader::SvdStreamReader(RegisterModelHost *host, const QString &panelFile, ListHooks hooks)
    : m_host(host), m_panelFile(panelFile), m_hooks(std::move(hooks))
{
}

int SvdStreamReader::registerCounter()
{
    return ProgramState::instance().svdRegisterCount;
}

QString SvdStreamReader::errorLocation() const
{
    const QString line = QString::number(errorLineNumber());
    const QString column = QString::number(errorColumnNumber());
    return QStringLiteral("<b><a href=\"%1\">file</a> line %2, column %3</b><b><br>")
        .arg(filePositionLink(m_panelFile, line, column), line, column);
}

void SvdStreamReader::setSvdFileName(const QString &file)
{
    m_svdFile = file;
    m_placeFile = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
}

QString SvdStreamReader::placeOf(qint64 line) const
{
    if (m_placeFile.isEmpty())
        return QString();
    return QStringLiteral("<b><a href=\"%1\">%2</a> line %3</b>")
        .arg(filePositionLink(m_placeFile, QString::number(line), QStringLiteral("1")),
             QDir::toNativeSeparators(m_placeFile).toHtmlEscaped(), QString::number(line));
}

void SvdStreamReader::reportFileOverlap(const QString &peripheral, const QString &registerName,
                                        const Symscan::Field &field, int msb, int lsb)
{
    reportSvdBitsAlreadyAssigned(peripheral, registerName, field.name, msb, lsb, placeOf(field.line));
}

void SvdStreamReader::warnAt(const QString &message, qint64 line, qint64 column)
{
    if (!m_host)
        return;
    // The position is one in the SVD file: the link opens that file when it
    // is known, and the line names it.
    const QString file = m_svdFile.isEmpty() ? m_panelFile : m_svdFile;
    const QString linkText =
        m_svdFile.isEmpty() ? QStringLiteral("file") : QFileInfo(m_svdFile).fileName().toHtmlEscaped();
    if (column <= 0) {
        m_host->logMessage(
            QStringLiteral("<font color=\"red\"> <b>SVD warning: </b></font><b>%1 <a href=\"%2\">%4</a> line %3</b><br>")
                .arg(message.toHtmlEscaped(), filePositionLink(file, QString::number(line), QStringLiteral("1")),
                     QString::number(line), linkText));
        return;
    }
    m_host->logMessage(
        QStringLiteral("<font color=\"red\"> <b>SVD warning: </b></font><b>%1 <a href=\"%2\">%5</a> line %3, column %4</b><br>")
            .arg(message.toHtmlEscaped(),
                 filePositionLink(file, QString::number(line), QString::number(column)),
                 QString::number(line), QString::number(column), linkText));
}

void SvdStreamReader::reportFieldGivenAgain(const QString &peripheral, const QString &registerName,
                                            const Symscan::Field &svdField, FieldRecord *field, bool overlaps)
{
    // Only what holds the field's bits makes this the panel's concern.
    const QList<ActiveElement *> elements = field->elements();
    if (elements.isEmpty())
        return;
    const qint64 laterMsb = qMin<quint32>(svdField.msb, 0x7FFFFFFF);
    const qint64 laterLsb = qMin<quint32>(svdField.lsb, 0x7FFFFFFF);
    if (!overlaps) {
        warnAt(tr("Field %1.%2.%3 is given again, at bits %4..%5; it keeps the place the register's first entry "
                  "gives it")
                   .arg(peripheral, registerName, svdField.name)
                   .arg(laterMsb)
                   .arg(laterLsb),
               svdField.line, 0);
        return;
    }
    // Each element's bits as the later entry would place them: its own bits
    // within the field (placed, the element says its register's), moved to
    // the later lsb.
    const auto clamped = [](qint64 bit) { return int(qBound<qint64>(-1, bit, 0x7FFFFFFF)); };
    for (ActiveElement *element : elements) {
        qint64 ownMsb = element->elementProperty("msb").toInt();
        qint64 ownLsb = element->elementProperty("lsb").toInt();
        if (ownMsb == -1 && ownLsb == -1) {
            ownMsb = laterMsb - laterLsb;
            ownLsb = 0;
        } else if (field->lsb() >= 0) {
            ownMsb -= field->lsb();
            ownLsb -= field->lsb();
        }
        reportFileOverlap(peripheral, registerName, svdField, clamped(ownMsb + laterLsb), clamped(ownLsb + laterLsb));
    }
}

QString svdValueBeyondFieldText(const Symscan::SvdEnumeratedValue &value, const QString &peripheral,
                                const QString &registerName, const Symscan::Field &field)
{
    const quint64 width = quint64(field.msb) - field.lsb + 1;
    const QString range = width < 63 ? QStringLiteral(" (0..%1)").arg((quint64(1) << width) - 1) : QString();
    return SvdStreamReader::tr("Enumerated value %1 of \"%2\" reaches beyond the %3-bit field of %4.%5.%6%7")
        .arg(QString::number(value.value), value.name, QString::number(width), peripheral, registerName, field.name,
             range);
}

bool SvdStreamReader::read(QIODevice *device)
{
    if (!device) {
        raiseError(tr("No device"));
        return false;
    }
    if (const auto *file = qobject_cast<QFileDevice *>(device))
        setSvdFileName(file->fileName());
    return readData(device->readAll());
}

bool SvdStreamReader::readData(const QByteArray &data)
{
    setFileData(data);
    int peripheralCounter = 0;
    m_peripheralsListExists = m_hooks.elementExists
                              && m_hooks.elementExists(QStringLiteral("$PERIPHERALS$"));

    // One pass: the XML, the root, the nesting, the numbers and names are
    // checked while the registers are collected.
    Symscan::SVDReader &svd = m_device;
    svd.deviceName.clear();
    svd.peripherals.clear();
    const unsigned int result = Symscan::readSvdStream(
        *this, svd.deviceName, svd.peripherals,
        [this](const QString &message, qint64 line, qint64 column) { warnAt(message, line, column); });
    if (result == Symscan::CLog::NoSvdFile)
        return false;
    if (result == Symscan::SvdDeviceTooLarge) {
        raiseError(tr("The device would expand to more than %1 registers and fields in all, or more than %2 "
                      "enumerated values")
                       .arg(Symscan::svdMaxDeviceEntries)
                       .arg(Symscan::svdMaxEnumeratedValues));
        return false;
    }
    if (result != Symscan::CLog::Success) {
        raiseError(tr("The SVD file's arrays or clusters are too large or nest too deeply"));
        return false;
    }
    if (m_hooks.setDeviceName)
        m_hooks.setDeviceName(svd.deviceName);
    if (!m_host)
        return true;

    const QString peripheralsList = QStringLiteral("$PERIPHERALS$");
    // The bits the file's fields cover, by register of the model, and the
    // fields this read gave their bits.
    QHash<RegisterRecord *, quint64> coveredByFile;
    QSet<const FieldRecord *> fieldsOfRead;
    // The modules this read added (the others the model had before it).
    QSet<const ModuleRecord *> modulesOfRead;
    // Most fields share their access text; it is compared once per text.
    QString lastAccess;
    bool lastReadOnly = false;
    const QString registersList = QStringLiteral("$REGISTERS$");
    for (const Symscan::Peripheral &peripheral : svd.peripherals) {
        if (peripheral.name.isEmpty())
            continue;
        ModuleRecord *module = m_host->getModule(peripheral.name);
        const bool hadModule = module && !modulesOfRead.contains(module);
        if (!module && m_host->addModule(module, peripheral.name))
            modulesOfRead.insert(module);
        if (m_peripheralsListExists) {
            if (!m_hooks.addItem
                || !m_hooks.addItem(peripheralsList, peripheral.name, peripheral.name, peripheralCounter++)) {
                m_host->logMessage(
                    QStringLiteral("<font color=\"red\"> <b>XML-ERROR: Couldn't set EnumeratedValue %1 in "
                                   "$PERIPHERALS$ <a href=\"%2\">file</a> line %3, column %4</b></font><b>: %4<br>")
                        .arg(peripheral.name.toHtmlEscaped(),
                             filePositionLink(m_panelFile, QString::number(lineNumber()),
                                              QString::number(columnNumber())),
                             QString::number(lineNumber()), QString::number(columnNumber())));
            }
        }
        if (!module || (hadModule && m_keepsExistingModules))
            continue;
        module->description = peripheral.description;
        if (m_peripheralsListExists && m_hooks.setLastPeripheralToolTip)
            m_hooks.setLastPeripheralToolTip(peripheral.description);

        for (const Symscan::Register &svdRegister : peripheral.registers) {
            if (svdRegister.name.isEmpty())
                continue;
            const QString registerName = svdModelRegisterName(svdRegister.name);
            RegisterRecord *reg = module->getRegister(registerName);
            if (!reg) {
                if (m_hooks.addItem)
                    m_hooks.addItem(registersList, registerName, registerName, ProgramState::instance().svdRegisterCount);
                ++ProgramState::instance().svdRegisterCount;
                reg = module->addRegister(QString(), registerName);
            }
            reg->address = int(svdRegister.address);   // the unsigned address's bits
            reg->description = svdRegister.description;
            // A register without a size anywhere up its tree keeps the one it has.
            if (svdRegister.size != 0 && !reg->setSize(int(qMin<quint32>(svdRegister.size, 64))))
                reportSvdSizeError(peripheral.name, registerName, QString(), int(svdRegister.size),
                                   placeOf(svdRegister.line));
            reg->resetValue = int(svdRegister.resetValue);

            // The bits the file's fields of this register cover so far, over
            // every entry the file gives it (a register written twice, as
            // alternate views of one name, is one register of the model).
            quint64 &fieldsOfFile = coveredByFile[reg];
            for (const Symscan::Field &svdField : svdRegister.fields) {
                if (svdField.name.isEmpty())
                    continue;
                FieldRecord *field = reg->getField(svdField.name);
                if (!field)
                    field = reg->addField(svdField.name);
                const int msb = int(qMin<quint32>(svdField.msb, 0x7FFFFFFF));
                const int lsb = int(qMin<quint32>(svdField.lsb, 0x7FFFFFFF));
                // A field an earlier entry of its register gave keeps what
                // that entry gave it: its bits, its texts and its values.
                if (fieldsOfRead.contains(field)) {
                    reportFieldGivenAgain(peripheral.name, registerName, svdField, field,
                                          (fieldsOfFile & bitRangeMask(msb, lsb)) != 0);
                    continue;
                }
                fieldsOfRead.insert(field);
                field->description = svdField.description;
                if (svdField.access != lastAccess) {
                    lastAccess = svdField.access;
                    lastReadOnly = lastAccess.compare(QLatin1String("read-only"), Qt::CaseInsensitive) == 0;
                }
                field->readOnly = lastReadOnly;
                if (msb >= lsb) {
                    const int width = msb - lsb + 1;
                    // A panel element on bits beyond the field, or one that
                    // cannot hold the field's values, is the panel's mistake.
                    if (!field->setWidth(width)) {
                        const QList<ActiveElement *> elements = field->elements();
                        if (m_host && !elements.isEmpty())
                            m_host->reportElementMistake(
                                elements.first(),
                                RegisterMessages::svdSizeError(peripheral.name, registerName, svdField.name, width));
                        else
                            reportSvdSizeError(peripheral.name, registerName, svdField.name, width,
                                               placeOf(svdField.line));
                    }
                    QVector<RegisterRecord::RefusedField> refused;
                    QVector<RegisterRecord::RefusedField> taken;
                    reg->bindFieldElements(field, msb, lsb, &refused, &taken);
                    // Bits an earlier field of the same register in the file
                    // covers too (a register's read and write views): the
                    // file's own overlap, said in its words with the field's
                    // place. Any other holder is the panel's.
                    const bool fileOverlap = (fieldsOfFile & bitRangeMask(msb, lsb)) != 0;
                    for (const RegisterRecord::RefusedField &element : qAsConst(taken)) {
                        if (fileOverlap)
                            reportFileOverlap(peripheral.name, registerName, svdField, element.msb, element.lsb);
                        else if (const QObject *object = objectOf(element.element))
                            reportRegisterModelError(RegisterMessages::bitsAlreadyAssigned(
                                object->objectName(), element.msb, element.lsb));
                    }
                    for (const RegisterRecord::RefusedField &element : qAsConst(refused)) {
                        const QString message =
                            RegisterMessages::bitRangeNotSupported(element.element, element.msb, element.lsb);
                        if (m_host)
                            m_host->reportElementMistake(element.element, message);
                        else
                            reportRegisterModelError(message);
                    }
                    reportValuesBeyondFields(field, refused);
                    field->setBitRange(msb, lsb);
                    fieldsOfFile |= bitRangeMask(msb, lsb);
                }
                // A value its field cannot hold is taken nowhere: no element
                // could hold it, and the user cannot mend a vendor's file. It
                // is said where the panel binds the field.
                const bool placed = svdField.msb >= svdField.lsb;
                const auto fits = [&svdField, placed](const Symscan::SvdEnumeratedValue &value) {
                    return !placed || fieldHoldsEnumeratedValue(value.value, svdField.msb, svdField.lsb);
                };
                if (placed && m_warnsOfWideValues) {
                    std::optional<bool> bound; // looked up at the first such value
                    for (const Symscan::SvdEnumeratedValue &value : svdField.enumeratedValues) {
                        if (fits(value))
                            continue;
                        if (!bound)
                            bound = !field->elements().isEmpty();
                        if (!*bound)
                            break;
                        warnAt(svdValueBeyondFieldText(value, peripheral.name, registerName, svdField)
                                   + tr("; left out"),
                               value.line > 0 ? value.line : svdField.line, 0);
                    }
                }
                // The field keeps every block as read; the register and the
                // elements bound to the field get its list, each value once.
                svdField.forEachValueAsRead([field, &fits](const Symscan::SvdEnumeratedValue &value) {
                    if (fits(value))
                        field->addEnumeratedValue(value.name, value.description, int(value.value));
                });
                const quint64 mask = bitRangeMask(msb, lsb);
                for (const Symscan::SvdEnumeratedValue &value : svdField.enumeratedValues) {
                    if (fits(value))
                        reg->addEnumeratedValue(value.name, value.description, int(value.value), mask, lsb);
                }
            }
        }
    }
    return !hasError();
}
