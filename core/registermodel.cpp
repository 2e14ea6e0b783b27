/*
 * Keeps a model of modules, registers and fields and hands out bit ranges of a 64-bit register to
 * GUI elements. bindRegisterPath parses a define such as "M.R.F[3:0]", finds or creates the
 * records through a RegisterModelHost, then has a RegisterRecord or FieldRecord test its used-bit
 * mask and record the grant in BitGrants. bindFieldElements later moves a field's elements onto
 * the register, offset by the field's lowest bit, and RegisterRecord::value sums what every grant
 * holds into one register value. Records replaced under an existing name are kept and deleted with
 * their owner, and every error goes through one installed reporter or, without one, qWarning.
 */
#include "registermodel.h"

#include "activeelement.h"
#include "consolelinks.h"
#include "elementcapabilities.h"
#include "numberliteral.h"

#include <QDir>
#include <QObject>
#include <QVector>
#include <QStringList>
#include <QtDebug>
#include <QVariant>
#include <QtAlgorithms>

#include <limits>

namespace {

// The top bit number a quint64 mask can hold; every range test below compares against it.
constexpr int HighestBit = 63;

QString objectNameOf(ActiveElement *element)
{
    const QObject *object = objectOf(element);
    return object ? object->objectName() : QString();
}

// msb and lsb both -1 mark a grant of the whole record rather than a bit range; it is tested apart
// from the range checks everywhere below.
bool isWholeRecord(int msb, int lsb)
{
    return msb == -1 && lsb == -1;
}

// Both ends are bit numbers the masks can hold (their order aside).
bool bitNumbersInRange(int msb, int lsb)
{
    return msb >= 0 && msb <= HighestBit && lsb >= 0 && lsb <= HighestBit;
}

// Keeps a 64-bit sum in int range, so an element's offset plus a field's lsb cannot wrap; a
// clamped result then fails isUsableBitRange and is reported as out of range.
int clampToInt(qint64 value)
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value,
                              std::numeric_limits<int>::max()));
}

// "R[3:0]" -> "R".
QString withoutBitSuffix(const QStringRef &part)
{
    // Without "[" indexOf gives -1 and left(-1) keeps the whole text, so "R" stays "R".
    return part.left(part.indexOf(QLatin1Char('['))).toString();
}

// A bit number in C notation ("0x" hexadecimal, leading 0 octal); -1 when unreadable.
int bitNumber(const QStringRef &text)
{
    // Most are one or two decimal digits, read here; leading zeros (octal),
    // prefixes and anything else are Qt's.
    const int size = text.size();
    // One character, or two not starting with "0" (which C reads as octal or a prefix): "12" gives
    // 1*10+2. A non-digit such as "-1" stops the loop early and falls through to Qt.
    if (size == 1 || (size == 2 && text.at(0) != QLatin1Char('0'))) {
        int number = 0;
        int i = 0;
        for (; i < size && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
            number = number * 10 + (text.at(i).unicode() - '0');
        if (i == size)
            return number;
    }
    bool ok = false;
    // Base 0 lets Qt choose by prefix: "0x1F" gives 31, "010" gives 8.
    const int number = text.toInt(&ok, 0);
    return ok ? number : -1;
}

// A function-local static, built on first use and shared by setRegisterModelReporter,
// registerModelReporter and reportRegisterModelError.
RegisterModelReporter &installedReporter()
{
    static RegisterModelReporter reporter;
    return reporter;
}

} // namespace

// Either the whole-record marker or two bit numbers in 0..63 with lsb at or below msb: (3,0)
// passes, (0,3) and (64,0) do not.
bool isUsableBitRange(int msb, int lsb)
{
    return isWholeRecord(msb, lsb) || (bitNumbersInRange(msb, lsb) && lsb <= msb);
}

// The field holds 2^width values: msb 3, lsb 1 gives width 3 and accepts 0..7. From width 32 on
// every quint32 fits, and the test also keeps the shift below 32 bits.
bool fieldHoldsEnumeratedValue(quint32 value, quint32 msb, quint32 lsb)
{
    if (msb < lsb)
        return false;
    const quint64 width = quint64(msb) - lsb + 1;
    return width >= 32 || value < (quint32(1) << width);
}

// width ones shifted up to lsb: msb 5, lsb 2 gives 0xF << 2 = 0x3C. Width 64 is built as all ones,
// since shifting by 64 is undefined. The whole record gets mask 0, so a grant mask of 0 stands for
// it.
quint64 bitRangeMask(int msb, int lsb)
{
    if (isWholeRecord(msb, lsb) || !isUsableBitRange(msb, lsb))
        return 0;
    const int width = msb - lsb + 1;
    const quint64 ones = width == 64 ? ~quint64(0) : (quint64(1) << width) - 1;
    return ones << lsb;
}

// ---------------------------------------------------------------------------
// BitGrants

BitGrants::Grant BitGrants::grantOf(quint64 mask, ActiveElement *element)
{
    // The element's two capabilities are looked up once here and stored with the grant, so value()
    // reads them from the grant.
    return Grant{mask, element, capabilityOf<DefineBitsElement>(element), capabilityOf<WrittenValueElement>(element)};
}

// One grant per mask: a grant with the same mask is replaced, otherwise one is added. m_first is
// filled first and an empty m_first means no grants at all; a null element is ignored.
void BitGrants::insert(quint64 mask, ActiveElement *element)
{
    if (!element)
        return;
    if (!m_first.element || m_first.mask == mask) {
        m_first = grantOf(mask, element);
        return;
    }
    for (Grant &grant : m_more) {
        if (grant.mask == mask) {
            grant = grantOf(mask, element);
            return;
        }
    }
    m_more.append(grantOf(mask, element));
}

// Adds without looking for the mask; the assignBits callers reach it only after finding the bits
// free.
void BitGrants::append(quint64 mask, ActiveElement *element)
{
    if (!element)
        return;
    if (!m_first.element)
        m_first = grantOf(mask, element);
    else
        m_more.append(grantOf(mask, element));
}

// A search of every grant for the element; false for null or an empty set.
bool BitGrants::holds(const ActiveElement *element) const
{
    if (!element || !m_first.element)
        return false;
    return m_first.element == element
        || std::any_of(m_more.cbegin(), m_more.cend(), [element](const Grant &grant) { return grant.element == element; });
}

// The element of the first grant with this mask, null when none; value(0) gives the whole-record
// element.
ActiveElement *BitGrants::value(quint64 mask) const
{
    if (!m_first.element)
        return nullptr;
    if (m_first.mask == mask)
        return m_first.element;
    for (const Grant &grant : m_more) {
        if (grant.mask == mask)
            return grant.element;
    }
    return nullptr;
}

QList<ActiveElement *> BitGrants::elements() const
{
    QList<ActiveElement *> list;
    list.reserve(size());
    forEach([&list](const Grant &grant) { list.append(grant.element); });
    return list;
}

QHash<quint64, ActiveElement *> BitGrants::byMask() const
{
    QHash<quint64, ActiveElement *> table;
    table.reserve(size());
    forEach([&table](const Grant &grant) { table.insert(grant.mask, grant.element); });
    return table;
}

// ---------------------------------------------------------------------------
// FieldRecord

FieldRecord::FieldRecord() = default;

// A whole-record request needs no bit used and marks all 64; a range must not overlap. With used
// 0x0F, [5:4] gives 0x30 and leaves 0x3F; [4:3] then gives 0x18, overlaps and is refused.
bool FieldRecord::assignBits(ActiveElement *element, int msb, int lsb)
{
    if (!element || !isUsableBitRange(msb, lsb))
        return false;
    if (msb > m_msbMark)
        m_msbMark = msb;

    quint64 grant = 0;
    if (isWholeRecord(msb, lsb)) {
        if (m_usedMask != 0)
            return false;
        m_usedMask = ~quint64(0);
    } else {
        grant = bitRangeMask(msb, lsb);
        if (m_usedMask & grant)
            return false;
        m_usedMask |= grant;
    }
    // The bits are written onto the element; bindFieldElements reads them back as the element's
    // place inside its field.
    element->setElementProperty("msb", msb);
    element->setElementProperty("lsb", lsb);
    // The mask was free: no grant holds it.
    m_grantedElements.append(grant, element);
    return true;
}

QList<ActiveElement *> FieldRecord::elements() const
{
    return m_grantedElements.elements();
}

void FieldRecord::addEnumeratedValue(const QString &name, const QString &valueDescription, int value)
{
    enumeratedValues.append(EnumeratedValue{name, valueDescription, value});
}

void FieldRecord::setBitRange(int msb, int lsb)
{
    m_msbPosition = msb;
    m_lsbPosition = lsb;
}

bool FieldRecord::setWidth(int bits)
{
    // A field of `bits` bits ends at bit bits-1, so an element on bit `bits`
    // does not fit.
    if (bits <= m_msbMark)
        return false;
    m_fieldWidth = bits;
    return true;
}

// ---------------------------------------------------------------------------
// RegisterRecord

RegisterRecord::RegisterRecord(const QString &header)
    : headerName(header)
{
}

// Owns both the current fields and those replaced under a repeated name.
RegisterRecord::~RegisterRecord()
{
    qDeleteAll(fields);
    qDeleteAll(m_replacedFields);
}

// Leaves out untouched and returns false when the name is taken.
bool RegisterRecord::tryAddField(FieldRecord *&out, const QString &name)
{
    if (fields.contains(name))
        return false;
    out = addField(name);
    return true;
}

// A field replaced under the same name is kept in m_replacedFields, so a pointer handed out
// earlier stays valid until the register is destroyed.
FieldRecord *RegisterRecord::addField(const QString &name)
{
    if (FieldRecord *old = fields.value(name))
        m_replacedFields.append(old);
    auto *field = new FieldRecord;
    fields.insert(name, field);
    return field;
}

FieldRecord *RegisterRecord::getField(const QString &name) const
{
    return fields.value(name);
}

// Unlike FieldRecord::assignBits, this also asks the element whether it can hold the range before
// anything is marked.
bool RegisterRecord::assignBits(ActiveElement *element, int msb, int lsb)
{
    if (!element || !isUsableBitRange(msb, lsb))
        return false;
    if (msb > m_highestMsb)
        m_highestMsb = msb;

    // Everything is tested before anything is marked, so a refused request
    // leaves no bits behind that no element holds.
    const bool whole = isWholeRecord(msb, lsb);
    const quint64 grant = bitRangeMask(msb, lsb);
    // Whole record: no bit may be used yet; a range: none of its bits may be.
    if (whole ? m_usedMask != 0 : (m_usedMask & grant) != 0)
        return false;
    if (!element->acceptsBitRange(msb, lsb))
        return false;

    m_usedMask = whole ? ~quint64(0) : m_usedMask | grant;
    element->setElementProperty("msb", msb);
    element->setElementProperty("lsb", lsb);
    // The mask was free: no grant holds it.
    m_grantedElements.append(grant, element);
    return true;
}

// Places a field's elements in the register: an element's own bits are shifted by the field's lsb,
// so own [3:0] in a field at lsb 8 becomes [11:8]; a whole-field element takes msb and lsb as
// given. Refusals are sorted into out of range, taken by another element and not supported; the
// last two go to the taken and refused lists when those are given, else to the reporter. Always
// returns true.
bool RegisterRecord::bindFieldElements(FieldRecord *field, int msb, int lsb, QVector<RefusedField> *refused,
                                       QVector<RefusedField> *taken)
{
    if (!field)
        return true;
    const QList<ActiveElement *> elements = field->elements();
    for (ActiveElement *element : elements) {
        // Placed already, by an earlier read of the file: its bits stay.
        if (m_grantedElements.holds(element))
            continue;
        const int ownLsb = element->elementProperty("lsb").toInt();
        const int ownMsb = element->elementProperty("msb").toInt();
        int grantMsb = msb;
        int grantLsb = lsb;
        if (!isWholeRecord(ownMsb, ownLsb)) {
            // Clamped so a huge offset fails as out of range instead of wrapping into a usable
            // number.
            grantMsb = clampToInt(qint64(ownMsb) + lsb);
            grantLsb = clampToInt(qint64(ownLsb) + lsb);
        }
        // Whether the bits are free decides what a refusal means: another
        // element holds them, or the element cannot hold the field.
        const bool free = isUsableBitRange(grantMsb, grantLsb)
            && (isWholeRecord(grantMsb, grantLsb) ? m_usedMask == 0
                                                   : (m_usedMask & bitRangeMask(grantMsb, grantLsb)) == 0);
        if (assignBits(element, grantMsb, grantLsb))
            continue;
        const QString name = objectNameOf(element);
        if (!isUsableBitRange(grantMsb, grantLsb))
            reportRegisterModelError(RegisterMessages::bitNumberOutOfRange(name, grantMsb, grantLsb));
        else if (!free && taken)
            taken->append({element, grantMsb, grantLsb});
        else if (!free)
            reportRegisterModelError(RegisterMessages::bitsAlreadyAssigned(name, grantMsb, grantLsb));
        else if (refused)
            refused->append({element, grantMsb, grantLsb});
        else
            reportRegisterModelError(RegisterMessages::bitRangeNotSupported(element, grantMsb, grantLsb));
    }
    return true;
}

// A size must reach past the highest bit ever asked for: msb 7 allows 8 bits, not 7. A register
// without fields must also have its whole-record element, if any, accept bits-1..0.
bool RegisterRecord::setSize(int bits)
{
    if (bits <= m_highestMsb)
        return false;
    if (fields.isEmpty()) {
        ActiveElement *whole = m_grantedElements.value(0);
        if (whole && !whole->acceptsBitRange(bits - 1, 0))
            return false;
    }
    m_sizeBits = bits;
    return true;
}

void RegisterRecord::addEnumeratedValue(const QString &name, const QString &valueDescription,
                                        int value, quint64 fieldMask, int fieldLsb)
{
    // Wrapping addition: the key only has to be stable, not to overflow.
    const int key = int(uint(value) + uint(fieldLsb));
    enumeratedValues.insert(key, EnumeratedValue{name, valueDescription, value});

    // The value at its field's place, in 64 bits: a field may end at bit 63.
    const quint64 bits = quint64(quint32(value));
    // The value shifted to its field must not lose bits past bit 63 and must stay inside the field
    // mask. Field mask 0x30 at lsb 4: value 2 gives 0x20 and is added, value 4 gives 0x40 and is
    // not.
    if (fieldMask == 0 || fieldLsb < 0 || fieldLsb > HighestBit || ((bits << fieldLsb) >> fieldLsb) != bits
        || ((bits << fieldLsb) & ~fieldMask) != 0)
        return;
    ActiveElement *element = m_grantedElements.value(fieldMask);
    // Only an element with a non-empty "svd" property gets the value as an item.
    if (element && !element->elementProperty("svd").toString().isEmpty())
        element->addItem(name, valueDescription, value);
}

// Grants with a bits capability add their field bits shifted to the mask's lowest bit, so [3:0]
// holding 5 and [7:4] holding 2 give 5 + (2 << 4) = 37. Other elements add their text, read as
// unsigned decimal, unshifted.
RegisterRecord::Value RegisterRecord::value() const
{
    Value result;
    quint64 sum = 0;
    const int count = m_grantedElements.size();
    for (int i = 0; i < count; ++i) {
        const BitGrants::Grant &grant = m_grantedElements.at(i);
        ActiveElement *element = grant.element;
        quint64 bits = 0;
        if (grant.bits && grant.bits->fieldBits(&bits)) {
            // Shifted to the lowest bit of the grant; the header writer has
            // checked that the value fits its field before it writes the sum.
            sum += grant.mask == 0 ? bits : bits << qCountTrailingZeroBits(grant.mask);
            continue;
        }
        // Read with KeywordDefineValue; a text with ".", a leading "-" or any other non-decimal
        // content ends the sum.
        const QString text = element->value(KeywordDefineValue, 1);
        // A negative text is a value of its own, never a bit pattern: an
        // element that means the bits of a shifted field gives them unsigned.
        if (!text.contains(QLatin1Char('.')) && !startsWithMinusSign(text)) {
            bool ok = false;
            const quint64 textBits = text.toULongLong(&ok, 10);
            if (ok) {
                sum += textBits;
                continue;
            }
        }
        // The first such text is returned as the register's value and later grants are not read;
        // notNumeric says whether it fails even as a double.
        bool isFloat = false;
        text.toDouble(&isFloat);
        result.whole = false;
        result.text = text;
        result.notNumeric = !isFloat;
        return result;
    }
    result.sum = sum;
    return result;
}

// The sum as decimal text when every grant was whole, else that first text.
QString RegisterRecord::valueText(bool *notNumeric) const
{
    const Value registerValue = value();
    if (notNumeric)
        *notNumeric = registerValue.notNumeric;
    return registerValue.whole ? QString::number(registerValue.sum) : registerValue.text;
}

// ---------------------------------------------------------------------------
// RegisterTable

namespace {
// Up to this many registers a lookup reads the list.
constexpr int ShortRegisterList = 8;
} // namespace

// Up to ShortRegisterList entries a linear search; above that, m_index maps each name to its
// position. Position 0 is m_first, position i > 0 is m_more[i - 1].
int RegisterTable::indexOf(const QString &name) const
{
    const int count = size();
    if (count > ShortRegisterList)
        return m_index.value(name, -1);
    for (int i = 0; i < count; ++i) {
        if (at(i).name == name)
            return i;
    }
    return -1;
}

RegisterRecord *RegisterTable::value(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : at(i).record;
}

// A known name keeps its position and only its record changes. A new name is appended: the ninth
// entry builds the whole index, later ones add only their own name.
void RegisterTable::insert(const QString &name, RegisterRecord *record)
{
    const int i = indexOf(name);
    if (i == 0) {
        m_first.record = record;
        return;
    }
    if (i > 0) {
        m_more[i - 1].record = record;
        return;
    }
    if (!m_hasFirst) {
        m_first = Entry{name, record};
        m_hasFirst = true;
        return;
    }
    m_more.append(Entry{name, record});
    const int count = size();
    if (count == ShortRegisterList + 1)
        rebuildIndex();
    else if (count > ShortRegisterList)
        m_index.insert(name, count - 1);
}

// Removing shifts every later position down by one, so the index is rebuilt (and emptied at eight
// entries or fewer). The returned iterator keeps position i, which now holds the entry after the
// removed one; removing entry 0 moves m_more's first entry up.
RegisterTable::iterator RegisterTable::erase(iterator position)
{
    const int i = position.m_index;
    if (i < 0 || i >= size())
        return end();
    if (i > 0) {
        m_more.remove(i - 1);
    } else if (m_more.isEmpty()) {
        m_first = Entry{QString(), nullptr};
        m_hasFirst = false;
    } else {
        m_first = m_more.takeFirst();
    }
    rebuildIndex();
    return iterator(this, i);
}

QStringList RegisterTable::keys() const
{
    QStringList names;
    const int count = size();
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(at(i).name);
    return names;
}

// The index exists only above the threshold; indexOf reads the list below it.
void RegisterTable::rebuildIndex()
{
    m_index.clear();
    const int count = size();
    if (count <= ShortRegisterList)
        return;
    m_index.reserve(count);
    for (int i = 0; i < count; ++i)
        m_index.insert(at(i).name, i);
}

// ---------------------------------------------------------------------------
// ModuleRecord

ModuleRecord::~ModuleRecord()
{
    // Owns current and replaced registers alike.
    qDeleteAll(registers);
    qDeleteAll(m_replacedRegisters);
}

bool ModuleRecord::tryAddRegister(RegisterRecord *&out, const QString &registerName,
                                  const QString &headerName)
{
    if (registers.contains(registerName))
        return false;
    out = addRegister(headerName, registerName);
    return true;
}

// Same pattern as addField: an old record under this name is kept for deletion in the destructor.
RegisterRecord *ModuleRecord::addRegister(const QString &headerName, const QString &registerName)
{
    if (RegisterRecord *old = registers.value(registerName))
        m_replacedRegisters.append(old);
    auto *reg = new RegisterRecord(headerName);
    registers.insert(registerName, reg);
    return reg;
}

RegisterRecord *ModuleRecord::getRegister(const QString &name) const
{
    return registers.value(name);
}

// ---------------------------------------------------------------------------
// Register paths and binding

RegisterPath parseRegisterPath(const QString &define)
{
    // Read in place: this runs for every bound element of a panel.
    RegisterPath path;
    // "UART.CR[3:0]" gives module "UART" and register "CR"; a field is read only when there are
    // exactly two dots, as in "UART.CR.EN[5]".
    const int firstDot = define.indexOf(QLatin1Char('.'));
    path.module = firstDot < 0 ? define : define.left(firstDot);
    if (firstDot >= 0) {
        const int secondDot = define.indexOf(QLatin1Char('.'), firstDot + 1);
        path.reg = withoutBitSuffix(
            define.midRef(firstDot + 1, secondDot < 0 ? -1 : secondDot - firstDot - 1));
        if (secondDot >= 0 && define.indexOf(QLatin1Char('.'), secondDot + 1) < 0)
            path.field = withoutBitSuffix(define.midRef(secondDot + 1));
    }

    // The parts between "[", ":" and "]", empty ones left out: the second
    // and third are the bit numbers when there are two or three.
    int parts = 0;
    QStringRef second;
    QStringRef third;
    int start = 0;
    // The loop runs one past the end so the last part is closed there. "A.B[3:0]" splits into
    // "A.B", "3", "0": three parts, msb 3, lsb 0; "A.B[5]" gives two parts and msb = lsb = 5;
    // other counts leave msb and lsb as RegisterPath sets them.
    for (int i = 0; i <= define.size(); ++i) {
        if (i < define.size()) {
            const QChar c = define.at(i);
            if (c != QLatin1Char('[') && c != QLatin1Char(':') && c != QLatin1Char(']'))
                continue;
        }
        if (i > start) {
            if (parts == 1)
                second = define.midRef(start, i - start);
            else if (parts == 2)
                third = define.midRef(start, i - start);
            ++parts;
        }
        start = i + 1;
    }
    if (parts == 2) {
        path.msb = path.lsb = bitNumber(second);
    } else if (parts == 3) {
        path.msb = bitNumber(second);
        path.lsb = bitNumber(third);
    }
    return path;
}

bool headerNameStaysInFolder(const QString &headerName)
{
    // Backslashes become slashes so one test covers both separators.
    const QString name = QString(headerName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool driveLetter = name.size() >= 2 && name.at(1) == QLatin1Char(':')
        && ((name.at(0) >= QLatin1Char('A') && name.at(0) <= QLatin1Char('Z'))
            || (name.at(0) >= QLatin1Char('a') && name.at(0) <= QLatin1Char('z')));
    if (name.startsWith(QLatin1Char('/')) || driveLetter)
        return false;
    // cleanPath collapses ".." steps first: "inc/../../x.h" becomes "../x.h" and is refused,
    // "inc/../x.h" becomes "x.h" and is kept.
    const QString clean = QDir::cleanPath(name);
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../"));
}

RegisterModelHost::~RegisterModelHost() = default;

// The element is not used here; the message goes to the reporter alone.
void RegisterModelHost::reportElementMistake(ActiveElement *element, const QString &message)
{
    Q_UNUSED(element)
    reportRegisterModelError(message);
}

// created tells the caller the module is new, so it can add the register without looking it up;
// null when addModule refuses the name.
ModuleRecord *RegisterModelHost::findOrAddModule(const QString &name, bool *created)
{
    *created = false;
    if (ModuleRecord *module = getModule(name))
        return module;
    ModuleRecord *module = nullptr;
    if (!addModule(module, name))
        return nullptr;
    *created = true;
    return module;
}

bool bindRegisterPath(RegisterModelHost &host, const QString &define, const QString &headerName,
                      ActiveElement *element, bool isSvdDefine)
{
    // An empty define registers nothing and only asks whether the element can take the whole
    // record.
    if (define.isEmpty())
        return element && element->acceptsBitRange(-1, -1);

    // The define is registered with the host before the null test, so it is recorded even without
    // an element.
    host.registerElement(define, element);
    if (!element)
        return false;

    const RegisterPath path = parseRegisterPath(define);
    const int msb = path.msb;
    const int lsb = path.lsb;
    // No element is ever asked about a bit number the masks cannot hold.
    if (!isWholeRecord(msb, lsb) && !bitNumbersInRange(msb, lsb)) {
        reportRegisterModelError(RegisterMessages::bitNumberOutOfRange(define, msb, lsb));
        return false;
    }
    // Range, support and order are all checked before any record is made, so such a refusal
    // creates no module, register or field.
    if (!element->acceptsBitRange(msb, lsb)) {
        reportRegisterModelError(RegisterMessages::bitRangeNotSupported(element, msb, lsb));
        return false;
    }
    if (msb < lsb) {
        reportRegisterModelError(RegisterMessages::bitOrderError(define, msb, lsb));
        return false;
    }

    const bool hasField = !path.field.isEmpty();
    bool created = false;
    ModuleRecord *module = host.findOrAddModule(path.module, &created);
    RegisterRecord *reg = nullptr;
    FieldRecord *field = nullptr;
    if (!module) {
        return false;
    } else if (created) {
        reg = module->addRegister(headerName, path.reg);
        if (hasField)
            field = reg->addField(path.field);
    } else if (module->tryAddRegister(reg, path.reg, headerName)) {
        if (hasField)
            field = reg->addField(path.field);
    } else {
        reg = module->getRegister(path.reg);
        // Two different non-empty headers: the message is logged, the first header stays and the
        // new one is listed in otherHeaders once.
        if (!reg->headerName.isEmpty() && !headerName.isEmpty() && reg->headerName != headerName) {
            host.logMessage(
                RegisterMessages::registerHeadersDiffer(reg->headerName, headerName, define));
            if (!reg->otherHeaders.contains(headerName))
                reg->otherHeaders.append(headerName);
        } else if (reg->headerName.isEmpty()) {
            // Bits bound without a header go with the header a later element
            // names, as they would had that element come first.
            reg->headerName = headerName;
        }
        if (hasField && !reg->tryAddField(field, path.field))
            field = reg->getField(path.field);
    }

    bool granted = false;
    // A define without a field takes bits of the register itself; one with a field takes bits of
    // that field, only when it is an svd define.
    if (!hasField) {
        granted = reg->assignBits(element, msb, lsb);
    } else if (!isSvdDefine) {
        reportRegisterModelError(RegisterMessages::fieldsOnNonSvdDefine(define));
        return false;
    } else {
        granted = field->assignBits(element, msb, lsb);
    }
    if (!granted)
        reportRegisterModelError(RegisterMessages::bitsAlreadyAssigned(define, msb, lsb));
    return granted;
}

// ---------------------------------------------------------------------------
// Reporting

void setRegisterModelReporter(RegisterModelReporter reporter)
{
    // Replaces the shared reporter; every later reportRegisterModelError call uses it.
    installedReporter() = std::move(reporter);
}

RegisterModelReporter registerModelReporter()
{
    return installedReporter();
}

// Without an installed reporter the message goes to qWarning, unquoted.
void reportRegisterModelError(const QString &message)
{
    const RegisterModelReporter &reporter = installedReporter();
    if (reporter)
        reporter(message);
    else
        qWarning().noquote() << message;
}

namespace RegisterMessages {

QString bitsAlreadyAssigned(const QString &define, int msb, int lsb)
{
    // The messages below are plain text for the reporter, except registerHeadersDiffer, which is
    // HTML for logMessage.
    return QStringLiteral("Tried to assign a GUI element to already assigned bits: %1\nMSB: %2 LSB: %3")
        .arg(define, QString::number(msb), QString::number(lsb));
}

QString svdBitsAlreadyAssigned(const QString &peripheral, const QString &reg,
                               const QString &field, int msb, int lsb)
{
    return QStringLiteral("Tried to assign a GUI element to already assigned bits: %1.%2.%3\nMSB: %4 LSB: %5")
        .arg(peripheral, reg, field, QString::number(msb), QString::number(lsb));
}

QString bitOrderError(const QString &name, int msb, int lsb)
{
    return QStringLiteral("Bit order error in %1: msb(%2) < lsb(%3)")
        .arg(name, QString::number(msb), QString::number(lsb));
}

QString bitNumberOutOfRange(const QString &name, int msb, int lsb)
{
    return QStringLiteral("Bit range error in %1: msb(%2) lsb(%3) outside 0..63")
        .arg(name, QString::number(msb), QString::number(lsb));
}

QString bitRangeNotSupported(ActiveElement *element, int msb, int lsb)
{
    const QObject *object = objectOf(element);
    const QString className =
        object ? QString::fromLatin1(object->metaObject()->className()) : QString();
    return QStringLiteral("Trying to set MSB: %3 and LSB: %4 for %1 which is of type: %2\n")
        .arg(objectNameOf(element), className, QString::number(msb), QString::number(lsb));
}

QString fieldsOnNonSvdDefine(const QString &define)
{
    return QStringLiteral("Defines not representing an svd value can't have fields: %1").arg(define);
}

QString svdSizeError(const QString &peripheral, const QString &reg, const QString &field, int size)
{
    return QStringLiteral("Out of size error while reading svd file: %1.%2.%3 Size=%4")
        .arg(peripheral, reg, field, QString::number(size));
}

QString registerHeadersDiffer(const QString &storedHeader, const QString &newHeader,
                              const QString &define)
{
    // The define is shown as the text of a link whose target linkTarget builds from it.
    const QString link = linkTarget(define);
    return QStringLiteral("<font color=\"red\"> <b>XML Error: </b></font><b>register has two "
                          "different headers (%1, %2) <a href=\"%3\">%4</a><br>")
        .arg(storedHeader, newHeader, link, define);
}

} // namespace RegisterMessages
