/*
 * Unit tests for the register model: bit masks, how register and field records grant bit ranges to
 * elements, register sizes and field widths, how a register's value text is built, which header
 * names stay in the output folder, enumerated values, the order of the register table, reading of
 * define paths, and binding a define through a host. FakeElement implements ActiveElement, answers
 * bit-range questions through a replaceable predicate and records every range it is asked about.
 * FakeHost adds a sorted list of module names to ModuleTableHost. Before each test, init installs
 * a reporter that collects model messages into messages. After each test, cleanup removes the
 * reporter and destroys every element that newElement made.
 */
#include "activeelement.h"
#include "moduletablehost.h"
#include "registermodel.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// A value-bearing element reduced to what the register model touches: its
// properties, its answer about bit ranges, its register value and its items.
class FakeElement : public QObject, public ActiveElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement)

public:
    // Hands out the element itself as its QObject; the const_cast is needed because the interface
    // method is const while the returned pointer is not.
    QObject *elementObject() const override { return const_cast<FakeElement *>(this); }
    explicit FakeElement(const QString &name) { setObjectName(name); }

    // The keyword is ignored, and toULongLong yields 0 for text it cannot read, so the field value
    // is simply the parsed number.
    void setValue(const QString &text, ElementKeyword) override { fieldValue = text.toULongLong(); }
    void loadValue(const QString &) override {}
    // For any keyword but 3 it returns the raw field value. For keyword 3 it returns registerText
    // if set, otherwise the field value shifted left by the "lsb" property; a missing or negative
    // lsb counts as 0. Example: a field value of 5 with lsb 4 gives "80".
    QString value(ElementKeyword keyword, int) override
    {
        if (keyword != 3)
            return QString::number(fieldValue);
        // isNull rather than isEmpty, so an empty but non-null text is still returned as given;
        // the "empty text is no number" row in valueText_data relies on this.
        if (!registerText.isNull())
            return registerText;
        return QString::number(fieldValue << qMax(property("lsb").toInt(), 0));
    }
    QString storedValueText() override { return QString::number(fieldValue); }
    void initialize() override {}
    void enable(bool) override {}
    void setElementProperty(const char *name, const QVariant &value) override
    {
        setProperty(name, value);
    }
    QVariant elementProperty(const char *name) override { return property(name); }
    // Every question is recorded in askedRanges before accepts decides, so tests can check whether
    // the model asked, and with which msb and lsb.
    bool acceptsBitRange(int msb, int lsb) override
    {
        askedRanges.append({msb, lsb});
        return accepts(msb, lsb);
    }

    quint64 fieldValue = 0;
    QString registerText; // when not null, the register value text as it is
    // The default predicate accepts any range, including the whole-record pair -1, -1.
    std::function<bool(int, int)> accepts = [](int, int) { return true; };
    // Each pair is msb then lsb, appended in the order the questions came.
    QList<QPair<int, int>> askedRanges;

signals:
    void updateMathLabels() override;
};

// The window side of a binding: the module table, the registries, the console.
class FakeHost : public ModuleTableHost
{
public:
    // Sorted so that the comparison with the expected module list does not depend on the order in
    // which keys() returns them.
    QStringList moduleNames() const
    {
        QStringList names = modules.keys();
        names.sort();
        return names;
    }
};

static const quint64 AllBits = ~quint64(0);

// "msb:lsb" or "whole".
static QPair<int, int> bitsOf(const QString &request)
{
    // "whole" becomes the pair -1, -1, which the model treats as a request for the whole record.
    if (request == QLatin1String("whole"))
        return {-1, -1};
    // Any other request must contain a colon, since ends.at(1) needs a second part; "5:-1" yields
    // msb 5 and lsb -1.
    const QStringList ends = request.split(QLatin1Char(':'));
    return {ends.at(0).toInt(), ends.at(1).toInt()};
}

// Keys are sorted so they can be compared with the ascending mask lists in the test data.
static QList<quint64> sortedKeys(const QHash<quint64, ActiveElement *> &table)
{
    QList<quint64> keys = table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

class TestRegisterModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bitRangeMask_data();
    void bitRangeMask();
    void registerGrants_data();
    void registerGrants();
    void fieldGrants_data();
    void fieldGrants();
    void registerGrantAsksTheElementBeforeMarking();
    void setSize_data();
    void setSize();
    void setSizeAsksTheWholeRegisterElement();
    void setWidth_data();
    void setWidth();
    void fieldStartsUnplaced();
    void bindFieldElementsPlacesFieldGrantsInTheRegister();
    void valueText_data();
    void valueText();
    void headerNamesStayInTheFolder_data();
    void headerNamesStayInTheFolder();
    void valueComposesPerRegister();
    void enumeratedValues_data();
    void enumeratedValues();
    void svdFieldElementReceivesEnumeratedValues();
    // An enumerated value reaches an element only when its field's bits hold
    // it, computed in 64 bits: fields ending at bit 31 or 63, 32-bit values.
    void enumeratedValuesOnlyWithinTheirField_data();
    void enumeratedValuesOnlyWithinTheirField();
    void tablesAddAndReplace();
    void registerTableKeepsOrderAndFindsByName_data();
    void registerTableKeepsOrderAndFindsByName();
    void grantsKeepTheirOrderAndMasks();
    void parseRegisterPath_data();
    void parseRegisterPath();
    void parseRegisterPathAgreesWithSplitReading();
    void bindRegisterPath_data();
    void bindRegisterPath();
    void emptyDefineOnlyAsksTheElement();
    void registerWithTwoHeaders();
    void svdMessageTexts();

private:
    FakeElement *newElement(const QString &name);

    // The elements live until cleanup, so records holding raw element pointers stay valid for the
    // whole test function.
    std::vector<std::unique_ptr<FakeElement>> elements;
    // Filled by the reporter installed in init, and cleared before each test.
    QStringList messages;
};

void TestRegisterModel::init()
{
    messages.clear();
    // Installed before every test, so each test sees only the messages it caused.
    setRegisterModelReporter([this](const QString &message) { messages.append(message); });
}

void TestRegisterModel::cleanup()
{
    // The reporter captures this, so it is removed before the next test's init replaces it; the
    // elements go afterwards.
    setRegisterModelReporter(nullptr);
    elements.clear();
}

FakeElement *TestRegisterModel::newElement(const QString &name)
{
    // The test keeps ownership; the model is only given the raw pointer.
    elements.push_back(std::make_unique<FakeElement>(name));
    return elements.back().get();
}

void TestRegisterModel::bitRangeMask_data()
{
    QTest::addColumn<int>("msb");
    QTest::addColumn<int>("lsb");
    QTest::addColumn<quint64>("mask");

    // Bits 5 and 4 give 0x30, that is 0b110000.
    QTest::newRow("two bits") << 5 << 4 << quint64(0x30);
    QTest::newRow("bit 63") << 63 << 63 << (quint64(1) << 63);
    QTest::newRow("all 64 bits") << 63 << 0 << AllBits;
    // The whole-record pair has no mask of its own, so grants of the whole record sit under key 0,
    // as the masks columns below expect.
    QTest::newRow("whole record pair") << -1 << -1 << quint64(0);
    QTest::newRow("lsb above msb") << 4 << 5 << quint64(0);
    // A bit number above 63 cannot be held in 64 bits, so the result is 0 rather than a shifted
    // value.
    QTest::newRow("bit 64") << 64 << 60 << quint64(0);
    QTest::newRow("negative lsb") << 5 << -1 << quint64(0);
}

void TestRegisterModel::bitRangeMask()
{
    QFETCH(int, msb);
    QFETCH(int, lsb);
    QFETCH(quint64, mask);
    // Called with the scope operator because the test slot has the same name as the free function.
    QCOMPARE(::bitRangeMask(msb, lsb), mask);
}

// Shared by the register and the field table: both hand out bits the same way.
void TestRegisterModel::registerGrants_data()
{
    // Each request gets its own element in turn. granted is the expected result of each request,
    // usedBits the final mask of taken bits, and masks the sorted keys of elementsByMask.
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QList<bool>>("granted");
    QTest::addColumn<quint64>("usedBits");
    QTest::addColumn<QList<quint64>>("masks");

    // 3:0 takes 0x0F and 7:4 takes 0xF0; bit 4 then lies inside the second grant, so it is refused
    // and usedBits stays 0xFF.
    QTest::newRow("two nibbles, then a bit inside one")
        << QStringList{"3:0", "7:4", "4:4"} << QList<bool>{true, true, false} << quint64(0xFF)
        << QList<quint64>{0x0F, 0xF0};
    // The whole record marks all 64 bits under key 0, so both a range and a second whole request
    // are refused afterwards.
    QTest::newRow("whole, then a range and a second whole")
        << QStringList{"whole", "0:0", "whole"} << QList<bool>{true, false, false} << AllBits
        << QList<quint64>{0};
    // The whole record is refused once any bit is held, and usedBits keeps only bit 2.
    QTest::newRow("a bit, then the whole")
        << QStringList{"2:2", "whole"} << QList<bool>{true, false} << quint64(0x4)
        << QList<quint64>{0x4};
    // 5:5 takes 0x20. 7:3 has mask 0xF8, which overlaps it, so it is refused without marking bits
    // 3, 4, 6 or 7; 4:3 (0x18) is then still free, giving 0x38 in total.
    QTest::newRow("refused range leaves no stray marks")
        << QStringList{"5:5", "7:3", "4:3"} << QList<bool>{true, false, true} << quint64(0x38)
        << QList<quint64>{0x18, 0x20};
    // 63:63 takes the top bit, and 63:60 overlaps it. 62:0 takes the remaining 0x7FFFFFFFFFFFFFFF,
    // so usedBits ends as AllBits.
    QTest::newRow("bit 63 is usable")
        << QStringList{"63:63", "63:60", "62:0"} << QList<bool>{true, false, true} << AllBits
        << QList<quint64>{0x7FFFFFFFFFFFFFFFull, quint64(1) << 63};
    // 63:0 is a range, not the whole record: it is kept under the full mask, not under key 0.
    QTest::newRow("all 64 bits as a range")
        << QStringList{"63:0", "0:0", "whole"} << QList<bool>{true, false, false} << AllBits
        << QList<quint64>{AllBits};
    // Bit numbers the 64-bit masks cannot hold are refused, not shifted.
    QTest::newRow("bit 64 and above are refused")
        << QStringList{"64:64", "70:60", "63:63"} << QList<bool>{false, false, true}
        << (quint64(1) << 63) << QList<quint64>{quint64(1) << 63};
    // -1 is only valid as part of the whole pair -1, -1; with one negative end the request is
    // refused, and 5:5 still gets 0x20.
    QTest::newRow("a negative end is refused")
        << QStringList{"5:-1", "-1:5", "5:5"} << QList<bool>{false, false, true}
        << quint64(0x20) << QList<quint64>{0x20};
    // Otherwise it would sit under the whole-record key while holding nothing.
    QTest::newRow("lsb above msb is refused")
        << QStringList{"3:5", "whole"} << QList<bool>{false, true} << AllBits
        << QList<quint64>{0};
}

void TestRegisterModel::registerGrants()
{
    QFETCH(QStringList, requests);
    QFETCH(QList<bool>, granted);
    QFETCH(quint64, usedBits);
    QFETCH(QList<quint64>, masks);

    // The header name plays no part in granting.
    RegisterRecord reg(QStringLiteral("regs.h"));
    for (int i = 0; i < requests.size(); ++i) {
        const auto bits = bitsOf(requests.at(i));
        FakeElement *element = newElement(requests.at(i));
        // The element is named after its request, so a failing comparison shows which request it
        // was.
        QCOMPARE(reg.assignBits(element, bits.first, bits.second), granted.at(i));
        if (granted.at(i)) {
            // A grant writes the requested ends onto the element as msb and lsb properties, -1 for
            // the whole record.
            QCOMPARE(elementPropertyOf(element, "msb"), QVariant(bits.first));
            QCOMPARE(elementPropertyOf(element, "lsb"), QVariant(bits.second));
            // The grant is found under the mask of its range, which is 0 for the whole record.
            QCOMPARE(reg.elementsByMask().value(::bitRangeMask(bits.first, bits.second)),
                     element);
        } else {
            // A refused element gets no msb property at all.
            QVERIFY(!elementPropertyOf(element, "msb").isValid());
        }
    }
    QCOMPARE(reg.usedBits(), usedBits);
    QCOMPARE(sortedKeys(reg.elementsByMask()), masks);
}

void TestRegisterModel::fieldGrants_data()
{
    // A field hands out bits the same way as a register, so the same rows apply.
    registerGrants_data();
}

void TestRegisterModel::fieldGrants()
{
    QFETCH(QStringList, requests);
    QFETCH(QList<bool>, granted);
    QFETCH(quint64, usedBits);
    QFETCH(QList<quint64>, masks);

    FieldRecord field;
    for (int i = 0; i < requests.size(); ++i) {
        const auto bits = bitsOf(requests.at(i));
        FakeElement *element = newElement(requests.at(i));
        // Unlike registerGrants, the element found under each mask is not checked here; only the
        // final keys are.
        QCOMPARE(field.assignBits(element, bits.first, bits.second), granted.at(i));
        if (granted.at(i)) {
            QCOMPARE(elementPropertyOf(element, "msb"), QVariant(bits.first));
            QCOMPARE(elementPropertyOf(element, "lsb"), QVariant(bits.second));
        }
    }
    QCOMPARE(field.usedBits(), usedBits);
    QCOMPARE(sortedKeys(field.elementsByMask()), masks);
}

void TestRegisterModel::registerGrantAsksTheElementBeforeMarking()
{
    RegisterRecord reg{QString()};
    FakeElement *narrow = newElement(QStringLiteral("narrow"));
    // This element takes only single non-negative bits, so 9:8 is refused by the element, not
    // because of an overlap.
    narrow->accepts = [](int msb, int lsb) { return msb == lsb && msb >= 0; };

    QVERIFY(!reg.assignBits(narrow, 9, 8));
    // The register asks the element exactly once, with the requested ends.
    QCOMPARE(narrow->askedRanges, (QList<QPair<int, int>>{{9, 8}}));
    QCOMPARE(reg.usedBits(), quint64(0));
    // Nothing is marked for a refused element: no used bits, no mask entry and no lsb property.
    QVERIFY(reg.elementsByMask().isEmpty());
    QVERIFY(!elementPropertyOf(narrow, "lsb").isValid());
    QCOMPARE(reg.highBitMark(), 9); // the refusal still raises the mark

    // The bits stay free for the next element.
    QVERIFY(reg.assignBits(newElement(QStringLiteral("wide")), 9, 8));
    // Bits 9 and 8 give 0x300.
    QCOMPARE(reg.usedBits(), quint64(0x300));

    // At field level the binder asked already: the field does not ask again.
    FieldRecord field;
    FakeElement *refusesAll = newElement(QStringLiteral("refusesAll"));
    refusesAll->accepts = [](int, int) { return false; };
    // The field grants even though this element would refuse, and askedRanges stays empty.
    QVERIFY(field.assignBits(refusesAll, 1, 0));
    QVERIFY(refusesAll->askedRanges.isEmpty());
}

void TestRegisterModel::setSize_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");

    // The rows expect a size to be accepted only when it is at least 1 and above the highest bit
    // number seen; with bit 8 held, 8 bits cover only 0..7.
    QTest::newRow("bit 8 held, 8 bits") << QStringList{"8:8"} << 8 << false;
    QTest::newRow("bit 8 held, 9 bits") << QStringList{"8:8"} << 9 << true;
    QTest::newRow("bit 7 held, 8 bits") << QStringList{"7:7"} << 8 << true;
    // 9:2 overlaps bits 2 and 3 of 3:0 and is refused, yet it raises the mark to 9, so 9 bits are
    // too few.
    QTest::newRow("refused request raises the mark")
        << QStringList{"3:0", "9:2"} << 9 << false;
    QTest::newRow("one bit above the refused request")
        << QStringList{"3:0", "9:2"} << 10 << true;
    // A whole-register grant names no bit number, so it sets no mark and 32 bits are accepted.
    QTest::newRow("whole register leaves the mark") << QStringList{"whole"} << 32 << true;
    // With no bits held a size of 0 is still refused.
    QTest::newRow("no bits held, 0 bits") << QStringList{} << 0 << false;
    QTest::newRow("no bits held, 1 bit") << QStringList{} << 1 << true;
}

void TestRegisterModel::setSize()
{
    QFETCH(QStringList, requests);
    QFETCH(int, size);
    QFETCH(bool, accepted);

    RegisterRecord reg{QString()};
    for (const QString &request : requests) {
        const auto bits = bitsOf(request);
        // The grant results are ignored here; only their effect on the mark matters.
        reg.assignBits(newElement(request), bits.first, bits.second);
    }
    QCOMPARE(reg.setSize(size), accepted);
    // A refused size leaves the size at its starting value of 0.
    QCOMPARE(reg.size(), accepted ? size : 0);
}

void TestRegisterModel::setSizeAsksTheWholeRegisterElement()
{
    // Accepts the whole pair, or any range of at most 16 bits: 15:0 gives msb - lsb = 15 and
    // passes, while 31:0 gives 31 and fails.
    auto upTo16Bits = [](int msb, int lsb) { return (msb == -1 && lsb == -1) || msb - lsb < 16; };

    RegisterRecord reg{QString()};
    FakeElement *whole = newElement(QStringLiteral("whole"));
    whole->accepts = upTo16Bits;
    QVERIFY(reg.assignBits(whole, -1, -1));
    // Sizing a register whose whole is held by one element asks that element about msb size-1 and
    // lsb 0; its refusal fails setSize.
    QVERIFY(!reg.setSize(32));
    QCOMPARE(whole->askedRanges.last(), qMakePair(31, 0));
    QCOMPARE(reg.size(), 0);
    // The element is asked about 15:0, which it accepts.
    QVERIFY(reg.setSize(16));
    QCOMPARE(reg.size(), 16);

    // A register with fields is sized by its fields: the element is not asked.
    RegisterRecord withField{QString()};
    FakeElement *other = newElement(QStringLiteral("other"));
    other->accepts = upTo16Bits;
    QVERIFY(withField.assignBits(other, -1, -1));
    // Adding a field is enough for setSize to skip the element.
    withField.addField(QStringLiteral("F"));
    // The count before setSize, so the check below sees whether setSize asked again.
    const int asked = other->askedRanges.size();
    QVERIFY(withField.setSize(32));
    QCOMPARE(other->askedRanges.size(), asked);
}

void TestRegisterModel::setWidth_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("accepted");

    // As with register sizes, a width must be above the highest bit number seen; nothing held
    // allows a width of 1.
    QTest::newRow("nothing held, 1 bit") << QStringList{} << 1 << true;
    // A 3-bit field has bits 0..2: an element on bit 3 does not fit.
    QTest::newRow("bit 3 held, 3 bits") << QStringList{"3:3"} << 3 << false;
    QTest::newRow("bits 3..0 held, 4 bits") << QStringList{"3:0"} << 4 << true;
    // 5:1 overlaps 1:0 and is refused, but raises the mark to 5, so a width of 5 (bits 0..4) is
    // refused.
    QTest::newRow("refused request raises the mark")
        << QStringList{"1:0", "5:1"} << 5 << false;
    // A whole-field grant names no bit, so a 1-bit field still holds it.
    QTest::newRow("whole field, 1 bit") << QStringList{"whole"} << 1 << true;
}

void TestRegisterModel::setWidth()
{
    QFETCH(QStringList, requests);
    QFETCH(int, width);
    QFETCH(bool, accepted);

    FieldRecord field;
    for (const QString &request : requests) {
        const auto bits = bitsOf(request);
        field.assignBits(newElement(request), bits.first, bits.second);
    }
    QCOMPARE(field.setWidth(width), accepted);
    QCOMPARE(field.width(), accepted ? width : 0);
}

void TestRegisterModel::fieldStartsUnplaced()
{
    FieldRecord field;
    // A new field has no place in its register: both ends are -1.
    QCOMPARE(field.msb(), -1);
    QCOMPARE(field.lsb(), -1);

    QVERIFY(field.assignBits(newElement(QStringLiteral("e")), 3, 2));
    // A grant raises msb to the grant's high bit, while lsb stays -1 until the field is placed.
    QCOMPARE(field.msb(), 3);
    QCOMPARE(field.lsb(), -1);

    // setBitRange places the field, setting both ends.
    field.setBitRange(11, 8);
    QCOMPARE(field.msb(), 11);
    QCOMPARE(field.lsb(), 8);
}

void TestRegisterModel::bindFieldElementsPlacesFieldGrantsInTheRegister()
{
    RegisterRecord reg{QString()};
    FakeElement *a = newElement(QStringLiteral("A"));
    FakeElement *b = newElement(QStringLiteral("B"));
    FakeElement *c = newElement(QStringLiteral("C"));
    FakeElement *d = newElement(QStringLiteral("D"));
    FakeElement *e = newElement(QStringLiteral("E"));

    // Element A asks for the whole of field WHOLE, so it takes whatever range the field is bound
    // to.
    FieldRecord *whole = reg.addField(QStringLiteral("WHOLE"));
    QVERIFY(whole->assignBits(a, -1, -1));
    FieldRecord *split = reg.addField(QStringLiteral("SPLIT"));
    // Within SPLIT, B and C use bits counted from the field's bit 0.
    QVERIFY(split->assignBits(b, 1, 0));
    QVERIFY(split->assignBits(c, 3, 2));
    FieldRecord *overlapping = reg.addField(QStringLiteral("OVERLAPPING"));
    QVERIFY(overlapping->assignBits(d, -1, -1));
    FieldRecord *high = reg.addField(QStringLiteral("HIGH"));
    QVERIFY(high->assignBits(e, 10, 10));

    // Binding WHOLE at 7:4 gives A the mask 0xF0.
    QVERIFY(reg.bindFieldElements(whole, 7, 4));
    // SPLIT starts at bit 8: B's 1:0 becomes 9:8 (0x300) and C's 3:2 becomes 11:10 (0xC00).
    QVERIFY(reg.bindFieldElements(split, 11, 8));
    // D's bit 5 is already A's, so D is refused and reported, yet the binding still returns true.
    QVERIFY(reg.bindFieldElements(overlapping, 5, 5));
    QVERIFY(reg.bindFieldElements(high, 63, 60)); // E lands on bit 70

    // Bits 4..11 are marked: A's 0xF0 plus 0x300 and 0xC00 gives 0xFF0; D and E add nothing.
    QCOMPARE(reg.usedBits(), quint64(0xFF0));
    const auto byMask = reg.elementsByMask();
    QCOMPARE(sortedKeys(byMask), (QList<quint64>{0xF0, 0x300, 0xC00}));
    QCOMPARE(byMask.value(0xF0), a);
    QCOMPARE(byMask.value(0x300), b);
    QCOMPARE(byMask.value(0xC00), c);
    // The elements now carry their register bits, which their register value uses.
    QCOMPARE(elementPropertyOf(a, "msb").toInt(), 7);
    QCOMPARE(elementPropertyOf(a, "lsb").toInt(), 4);
    QCOMPARE(elementPropertyOf(c, "msb").toInt(), 11);
    QCOMPARE(elementPropertyOf(c, "lsb").toInt(), 10);
    // One message per refused element, in the order the fields were bound.
    QCOMPARE(messages,
             (QStringList{
                 "Tried to assign a GUI element to already assigned bits: D\nMSB: 5 LSB: 5",
                 "Bit range error in E: msb(70) lsb(70) outside 0..63"}));
}

void TestRegisterModel::valueText_data()
{
    // Each text becomes the register value text of an element on its own bit, in order. expected
    // is the register's value text, and notNumeric the flag valueText should report.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("notNumeric");

    QTest::newRow("no elements") << QStringList{} << "0" << false;
    // Whole numbers are added: 16 + 3 gives "19".
    QTest::newRow("whole numbers add up") << QStringList{"16", "3"} << "19" << false;
    // A text that is no number replaces the sum and sets the flag.
    QTest::newRow("a word stops the sum") << QStringList{"16", "abc"} << "abc" << true;
    QTest::newRow("empty text is no number") << QStringList{""} << "" << true;
    // A float define keeps its text and is not flagged.
    QTest::newRow("float") << QStringList{"1.5"} << "1.5" << false;
    // The float's text is returned instead of a sum, and the flag stays clear.
    QTest::newRow("float beside a whole number") << QStringList{"2", "1.5"} << "1.5" << false;
    QTest::newRow("float without a point") << QStringList{"1e3"} << "1e3" << false;
    // Values with bit 31 set stay unsigned.
    QTest::newRow("bit 31 set") << QStringList{"2147483648", "1"} << "2147483649" << false;
    QTest::newRow("bit 63 set")
        << QStringList{"9223372036854775808", "1"} << "9223372036854775809" << false;
    QTest::newRow("zero") << QStringList{"0"} << "0" << false;
    // A negative text is a number of its own, never turned into a bit pattern.
    QTest::newRow("negative") << QStringList{"-3"} << "-3" << false;
    QTest::newRow("minus one") << QStringList{"-1"} << "-1" << false;
    QTest::newRow("negative beyond 32 bits") << QStringList{"-5000000000"} << "-5000000000" << false;
    QTest::newRow("negative beside a whole number")
        << QStringList{"1", "-2147483648"} << "-2147483648" << false;
    // The text is kept as "-0", not rewritten as "0".
    QTest::newRow("minus zero") << QStringList{"-0"} << "-0" << false;
}

void TestRegisterModel::valueText()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);
    QFETCH(bool, notNumeric);

    RegisterRecord reg{QString()};
    for (int i = 0; i < texts.size(); ++i) {
        FakeElement *element = newElement(QString::number(i));
        element->registerText = texts.at(i);
        QVERIFY(reg.assignBits(element, i, i));
    }
    // The flag starts opposite to the expected result, so the test sees that valueText writes it
    // either way.
    bool flag = !notNumeric;
    QCOMPARE(reg.valueText(&flag), expected);
    QCOMPARE(flag, notNumeric);
    // A null flag pointer is accepted and gives the same text.
    QCOMPARE(reg.valueText(nullptr), expected);
    // The header writes the sum's digits itself: the sum is given exactly
    // when the text is its decimal form.
    const RegisterRecord::Value value = reg.value();
    QCOMPARE(value.notNumeric, notNumeric);
    // When the value is whole, only the number is compared, through its decimal text.
    if (value.whole)
        QCOMPARE(QString::number(value.sum), expected);
    else
        QCOMPARE(value.text, expected);
    // whole must be set exactly when the expected text is non-empty and all digits: "19" is whole,
    // while "-3", "1.5" and "" are not.
    const bool decimal = !expected.isEmpty() && std::all_of(expected.cbegin(), expected.cend(), [](QChar c) {
        return c.isDigit();
    });
    QCOMPARE(value.whole, decimal);
}

void TestRegisterModel::headerNamesStayInTheFolder_data()
{
    // inside is whether headerNameStaysInFolder should accept the name.
    QTest::addColumn<QString>("headerName");
    QTest::addColumn<bool>("inside");

    QTest::newRow("plain") << "cfg.h" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("sub-folder") << "inc/cfg.h" << true;
    // "inc/.." comes back to the folder, so "cfg.h" stays inside.
    QTest::newRow("climbs and comes back") << "inc/../cfg.h" << true;
    // Dots that begin a name are not a parent folder.
    QTest::newRow("dots in the name") << "..cfg.h" << true;
    QTest::newRow("absolute") << "/tmp/cfg.h" << false;
    QTest::newRow("absolute with backslash") << "\\server\\cfg.h" << false;
    QTest::newRow("drive letter") << "C:\\out\\cfg.h" << false;
    // A letter followed by a colon is treated as a drive even without a separator.
    QTest::newRow("lower-case drive letter") << "c:cfg.h" << false;
    // Only a letter before the colon makes a drive.
    QTest::newRow("digit and colon is no drive") << "1:cfg.h" << true;
    QTest::newRow("colon later in the name") << "cfg:1.h" << true;
    QTest::newRow("climbs out") << "../cfg.h" << false;
    QTest::newRow("climbs out with backslash") << "..\\cfg.h" << false;
    // One level down, two levels up ends outside the folder.
    QTest::newRow("climbs out further down") << "inc/../../cfg.h" << false;
    QTest::newRow("parent folder itself") << ".." << false;
}

void TestRegisterModel::headerNamesStayInTheFolder()
{
    QFETCH(QString, headerName);
    QFETCH(bool, inside);
    QCOMPARE(headerNameStaysInFolder(headerName), inside);
}

void TestRegisterModel::valueComposesPerRegister()
{
    FakeHost host;
    // Element names are the defines they are bound by: two fields of register R in module M, and
    // one of register S.
    FakeElement *mode = newElement(QStringLiteral("M.R[6:4]"));
    FakeElement *enable = newElement(QStringLiteral("M.R[0]"));
    FakeElement *other = newElement(QStringLiteral("M.S[1:0]"));
    mode->fieldValue = 5;
    enable->fieldValue = 1;
    other->fieldValue = 3;
    // Binding through the host creates module M and its registers, and grants each element its
    // bits.
    for (FakeElement *element : {mode, enable, other})
        QVERIFY(::bindRegisterPath(host, element->objectName(), QStringLiteral("m.h"), element,
                                 false));

    RegisterRecord *r = host.reg(QStringLiteral("M"), QStringLiteral("R"));
    QVERIFY(r);
    // Bits 6..4 give 0x70 and bit 0 gives 0x01.
    QCOMPARE(r->usedBits(), quint64(0x71));
    QCOMPARE(sortedKeys(r->elementsByMask()), (QList<quint64>{0x01, 0x70}));
    bool flag = true;
    // Each element reports its field value shifted by its lsb: 5 << 4 = 80, plus 1 << 0 = 1, gives
    // "81"; the flag is cleared because the sum is numeric.
    QCOMPARE(r->valueText(&flag), QStringLiteral("81"));
    QVERIFY(!flag);
    // Register S holds only 3 << 0; the flag is passed again but not checked.
    QCOMPARE(host.reg(QStringLiteral("M"), QStringLiteral("S"))->valueText(&flag),
             QStringLiteral("3"));
}

void TestRegisterModel::enumeratedValues_data()
{
    QTest::addColumn<QVariant>("svd");
    // fieldMask is the mask the values are added under. handed is whether the element at bits 5:4
    // (mask 0x30) should receive them as items.
    QTest::addColumn<quint64>("fieldMask");
    QTest::addColumn<bool>("handed");

    QTest::newRow("SVD element gets the values") << QVariant("P.R.MODE") << quint64(0x30) << true;
    QTest::newRow("element without an svd property") << QVariant() << quint64(0x30) << false;
    // An svd property that is present but empty counts the same as none.
    QTest::newRow("element with an empty svd property") << QVariant("") << quint64(0x30) << false;
    // The values are stored, but 0xC0 is not the element's mask, so no element receives them.
    QTest::newRow("no element under the mask") << QVariant("P.R.MODE") << quint64(0xC0) << false;
}

void TestRegisterModel::enumeratedValues()
{
    QFETCH(QVariant, svd);
    QFETCH(quint64, fieldMask);
    QFETCH(bool, handed);

    RegisterRecord reg{QString()};
    FakeElement *combo = newElement(QStringLiteral("combo"));
    setElementPropertyOf(combo, "svd", svd);
    QVERIFY(reg.assignBits(combo, 5, 4));

    // The arguments are name, description, value, the field's mask and the field's lsb.
    reg.addEnumeratedValue(QStringLiteral("OFF"), QStringLiteral("Turned off"), 0, fieldMask, 4);
    reg.addEnumeratedValue(QStringLiteral("ON"), QStringLiteral("Turned on"), 1, fieldMask, 4);

    // Stored under value + field lsb, whoever holds the bits.
    QCOMPARE(reg.enumeratedValues.size(), 2);
    // OFF, value 0, sits under 0 + 4 = 4, and ON, value 1, under 1 + 4 = 5.
    QCOMPARE(reg.enumeratedValues.value(4).name, QStringLiteral("OFF"));
    QCOMPARE(reg.enumeratedValues.value(5).description, QStringLiteral("Turned on"));
    QCOMPARE(reg.enumeratedValues.value(5).value, 1);

    if (!handed) {
        QVERIFY(combo->items().isEmpty());
        return;
    }
    // Each item carries the name as text, the description as value and the enumerated value as
    // key; ON's key is its own value 1, not 5.
    QCOMPARE(combo->items().size(), 2);
    QCOMPARE(combo->items().value(0).text, QStringLiteral("OFF"));
    QCOMPARE(combo->items().value(0).value, QStringLiteral("Turned off"));
    QCOMPARE(combo->items().value(1).text, QStringLiteral("ON"));
    QCOMPARE(combo->items().value(1).key, 1);
}

// The way an SVD file reaches an element bound to a field before the file was read.
void TestRegisterModel::svdFieldElementReceivesEnumeratedValues()
{
    FakeHost host;
    FakeElement *combo = newElement(QStringLiteral("P.CTRL.MODE"));
    setElementPropertyOf(combo, "svd", QStringLiteral("P.CTRL.MODE"));
    // The path names field MODE of register CTRL in module P, bound as an SVD value with no
    // header.
    QVERIFY(::bindRegisterPath(host, combo->objectName(), QString(), combo, true));

    RegisterRecord *reg = host.reg(QStringLiteral("P"), QStringLiteral("CTRL"));
    FieldRecord *field = reg->getField(QStringLiteral("MODE"));
    QVERIFY(field);
    // The field's grant stays within the field until it is placed in the register.
    QCOMPARE(reg->usedBits(), quint64(0)); // not in the register until the field is placed

    QVERIFY(field->setWidth(2));
    // Binding the 2-bit field at 5:4 moves its element's grant into the register as mask 0x30.
    QVERIFY(reg->bindFieldElements(field, 5, 4));
    field->setBitRange(5, 4);
    const QList<EnumeratedValue> values{{"SLOW", "Slow clock", 0}, {"FAST", "Fast clock", 2}};
    for (const EnumeratedValue &v : values) {
        // The field keeps its values in the order added; the register also hands them to the
        // element holding the field's mask.
        field->addEnumeratedValue(v.name, v.description, v.value);
        reg->addEnumeratedValue(v.name, v.description, v.value, ::bitRangeMask(5, 4), 4);
    }

    QCOMPARE(reg->usedBits(), quint64(0x30));
    QCOMPARE(field->enumeratedValues.size(), 2);
    QCOMPARE(field->enumeratedValues.at(1).name, QStringLiteral("FAST"));
    // Items are looked up by enumerated value, so 2 finds FAST.
    QCOMPARE(combo->items().value(2).text, QStringLiteral("FAST"));
    QCOMPARE(combo->items().value(0).value, QStringLiteral("Slow clock"));
    combo->fieldValue = 2;
    // The element now carries lsb 4 from the binding, so field value 2 gives 2 << 4 = 32.
    QCOMPARE(reg->valueText(nullptr), QStringLiteral("32"));
    QVERIFY(messages.isEmpty());
}

void TestRegisterModel::enumeratedValuesOnlyWithinTheirField_data()
{
    QTest::addColumn<int>("msb");
    QTest::addColumn<int>("lsb");
    // held is whether value fits in bits msb..lsb: a 4-bit field at 28 holds 15 but not 16.
    QTest::addColumn<quint32>("value");
    QTest::addColumn<bool>("held");

    QTest::newRow("1 bit, 1") << 0 << 0 << 1u << true;
    QTest::newRow("1 bit, 2") << 0 << 0 << 2u << false;
    QTest::newRow("1 bit, 3") << 5 << 5 << 3u << false;
    QTest::newRow("4 bits at 28, 15") << 31 << 28 << 15u << true;
    QTest::newRow("4 bits at 28, 16") << 31 << 28 << 16u << false;
    QTest::newRow("31 bits, 0x7FFFFFFF") << 30 << 0 << 0x7FFFFFFFu << true;
    QTest::newRow("31 bits, 0x80000000") << 30 << 0 << 0x80000000u << false;
    QTest::newRow("32 bits, 0xFFFFFFFF") << 31 << 0 << 0xFFFFFFFFu << true;
    // 32 bits starting at bit 32 reach bit 63, so the width must be computed in 64 bits to hold
    // 0xFFFFFFFF.
    QTest::newRow("32 bits at 32, 0xFFFFFFFF") << 63 << 32 << 0xFFFFFFFFu << true;
    QTest::newRow("40 bits at 8, 0xFFFFFFFF") << 47 << 8 << 0xFFFFFFFFu << true;
    QTest::newRow("bit 63, 1") << 63 << 63 << 1u << true;
    QTest::newRow("bit 63, 2") << 63 << 63 << 2u << false;
}

void TestRegisterModel::enumeratedValuesOnlyWithinTheirField()
{
    QFETCH(int, msb);
    QFETCH(int, lsb);
    QFETCH(quint32, value);
    QFETCH(bool, held);
    // The pure check first, then the same case through a register below.
    QCOMPARE(fieldHoldsEnumeratedValue(value, quint32(msb), quint32(lsb)), held);

    RegisterRecord reg{QString()};
    FakeElement *combo = newElement(QStringLiteral("combo"));
    setElementPropertyOf(combo, "svd", QStringLiteral("P.R.F"));
    QVERIFY(reg.assignBits(combo, msb, lsb));
    // The mask and lsb match the element's grant, so the element is handed the value exactly when
    // the field holds it.
    reg.addEnumeratedValue(QStringLiteral("V"), QString(), int(value), ::bitRangeMask(msb, lsb), lsb);
    QCOMPARE(combo->items().size(), held ? 1 : 0);
    if (held)
        QCOMPARE(quint32(combo->items().constBegin()->key), value);
}

void TestRegisterModel::tablesAddAndReplace()
{
    ModuleRecord module;
    RegisterRecord *out = nullptr;
    // tryAddRegister reports through out the record it added, and returns true for a new name.
    QVERIFY(module.tryAddRegister(out, QStringLiteral("CTRL"), QStringLiteral("a.h")));
    RegisterRecord *first = out;
    QCOMPARE(first->headerName, QStringLiteral("a.h"));
    // For a name already present it returns false, leaves out pointing at the existing record and
    // keeps that record's header "a.h".
    QVERIFY(!module.tryAddRegister(out, QStringLiteral("CTRL"), QStringLiteral("b.h")));
    QCOMPARE(out, first);
    QCOMPARE(module.getRegister(QStringLiteral("CTRL")), first);
    QCOMPARE(module.getRegister(QStringLiteral("STAT")), nullptr);

    // addRegister, unlike tryAddRegister, puts a new record under the existing name; its arguments
    // come header first, then name.
    RegisterRecord *second = module.addRegister(QStringLiteral("b.h"), QStringLiteral("CTRL"));
    QVERIFY(second != first);
    QCOMPARE(module.getRegister(QStringLiteral("CTRL")), second);
    QCOMPARE(second->headerName, QStringLiteral("b.h"));

    FieldRecord *field = nullptr;
    QVERIFY(second->tryAddField(field, QStringLiteral("EN")));
    FieldRecord *firstField = field;
    // Fields follow the same rules: tryAddField keeps the existing field, while addField replaces
    // it.
    QVERIFY(!second->tryAddField(field, QStringLiteral("EN")));
    QCOMPARE(field, firstField);
    QCOMPARE(second->getField(QStringLiteral("EN")), firstField);
    QCOMPARE(second->getField(QStringLiteral("MODE")), nullptr);
    FieldRecord *replaced = second->addField(QStringLiteral("EN"));
    QVERIFY(replaced != firstField);
    QCOMPARE(second->getField(QStringLiteral("EN")), replaced);
}

void TestRegisterModel::registerTableKeepsOrderAndFindsByName_data()
{
    // count is the number of registers added; the row names mark the sizes either side of where
    // the table starts indexing by name.
    QTest::addColumn<int>("count");
    // A short list is read as it is; a longer one gets an index by name.
    QTest::newRow("one") << 1;
    QTest::newRow("short list") << 8;
    QTest::newRow("first with an index") << 9;
    QTest::newRow("long list") << 40;
}

void TestRegisterModel::registerTableKeepsOrderAndFindsByName()
{
    QFETCH(int, count);
    ModuleRecord module;
    QStringList names;
    QList<RegisterRecord *> records;
    // Names out of alphabetical order: the table keeps the order of adding.
    for (int i = count - 1; i >= 0; --i) {
        names.append(QStringLiteral("R%1").arg(i));
        records.append(module.addRegister(QString(), names.last()));
    }
    QCOMPARE(module.registers.size(), count);
    QCOMPARE(module.registers.keys(), names);
    for (int i = 0; i < count; ++i)
        QCOMPARE(module.getRegister(names.at(i)), records.at(i));
    // A name never added is not found.
    QVERIFY(!module.registers.contains(QStringLiteral("R%1").arg(count)));

    // A register added again under its name keeps the place of the first.
    const int middle = count / 2;
    // Re-adding under an existing name replaces the record but keeps its position in keys().
    RegisterRecord *again = module.addRegister(QString(), names.at(middle));
    records[middle] = again;
    QCOMPARE(module.registers.keys(), names);
    QCOMPARE(module.getRegister(names.at(middle)), again);

    // Taking one out leaves every other one found under its name.
    auto it = module.registers.begin();
    for (int i = 0; i < middle; ++i)
        ++it;
    QCOMPARE(it.key(), names.at(middle));
    // erase returns the iterator to the next register, or end() when the erased one was last.
    it = module.registers.erase(it);
    QVERIFY(it == module.registers.end() || it.key() == names.at(middle + 1));
    QVERIFY(!module.registers.contains(names.at(middle)));
    names.removeAt(middle);
    records.removeAt(middle);
    QCOMPARE(module.registers.keys(), names);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(module.getRegister(names.at(i)), records.at(i));
    QList<RegisterRecord *> walked;
    // Iterating the table yields the records in the order they were added.
    for (RegisterRecord *reg : qAsConst(module.registers))
        walked.append(reg);
    QCOMPARE(walked, records);
    // The erased record is deleted here by the test.
    delete again;

    // The first one out: the next takes its place.
    if (names.isEmpty())
        return;
    RegisterRecord *first = records.takeFirst();
    names.removeFirst();
    // Erasing the first entry returns the new first entry.
    QVERIFY(module.registers.erase(module.registers.begin()) == module.registers.begin());
    delete first;
    QCOMPARE(module.registers.keys(), names);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(module.getRegister(names.at(i)), records.at(i));
}

void TestRegisterModel::grantsKeepTheirOrderAndMasks()
{
    RegisterRecord reg(QStringLiteral("a.h"));
    // A new register has no grants and no masks.
    QVERIFY(reg.grants().isEmpty());
    QVERIFY(reg.elementsByMask().isEmpty());
    FakeElement *high = newElement(QStringLiteral("HIGH"));
    FakeElement *low = newElement(QStringLiteral("LOW"));
    FakeElement *middle = newElement(QStringLiteral("MIDDLE"));
    QVERIFY(reg.assignBits(high, 31, 16));
    QCOMPARE(reg.grants().size(), 1);
    QVERIFY(reg.assignBits(low, 3, 0));
    QVERIFY(reg.assignBits(middle, 15, 4));
    // 4:4 lies inside MIDDLE's 15:4, so it is refused and not entered in the grants.
    QVERIFY(!reg.assignBits(newElement(QStringLiteral("TAKEN")), 4, 4));

    QList<ActiveElement *> inOrder{high, low, middle};
    // grants() keeps the order of granting, not the order of masks or bit numbers.
    QCOMPARE(reg.grants().elements(), inOrder);
    // 15:4 gives 0xFFF0.
    QCOMPARE(reg.grants().at(2).mask, quint64(0xFFF0));
    const QHash<quint64, ActiveElement *> byMask = reg.elementsByMask();
    QCOMPARE(byMask.size(), 3);
    QCOMPARE(byMask.value(0xFFFF0000), high);
    QCOMPARE(byMask.value(0xF), low);
    QCOMPARE(byMask.value(0xFFF0), middle);
    // grants() can also be looked up by mask, giving null for a mask no one holds.
    QCOMPARE(reg.grants().value(0xF), low);
    QCOMPARE(reg.grants().value(0x1), nullptr);

    // An element entered again under a mask it holds takes its place.
    BitGrants grants;
    grants.insert(0x1, low);
    grants.insert(0x2, high);
    // A second insert under mask 0x2 replaces high with middle in high's place.
    grants.insert(0x2, middle);
    QCOMPARE(grants.elements(), (QList<ActiveElement *>{low, middle}));
    // Mask 0x1 now names high, still first; high appears only once even though it was entered
    // under 0x2 before.
    grants.insert(0x1, high);
    QCOMPARE(grants.elements(), (QList<ActiveElement *>{high, middle}));
}

void TestRegisterModel::parseRegisterPath_data()
{
    QTest::addColumn<QString>("define");
    // The expected module, register and field names, and the bit ends, where -1 means none was
    // read.
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("msb");
    QTest::addColumn<int>("lsb");

    // A define without a dot is all module: no register, no field and no range.
    QTest::newRow("plain define") << "SPEED" << "SPEED" << "" << "" << -1 << -1;
    // The module name keeps its brackets, yet the range is still read.
    QTest::newRow("plain define keeps its range")
        << "A[3:0]" << "A[3:0]" << "" << "" << 3 << 0;
    QTest::newRow("register") << "M.R" << "M" << "R" << "" << -1 << -1;
    QTest::newRow("register range") << "M.R[7:4]" << "M" << "R" << "" << 7 << 4;
    QTest::newRow("single bit") << "M.R[5]" << "M" << "R" << "" << 5 << 5;
    QTest::newRow("field range") << "M.R.F[1:0]" << "M" << "R" << "F" << 1 << 0;
    // Split at brackets and colons this reads "M.R", "3", ".F": the lsb is unreadable.
    QTest::newRow("register bit before a field")
        << "M.R[3].F" << "M" << "R" << "F" << 3 << -1;
    QTest::newRow("four parts name no field") << "M.R.F.X" << "M" << "R" << "" << -1 << -1;
    // Bit numbers are read in C notation: 0x1f is 31 and 010 is 8.
    QTest::newRow("hexadecimal and octal") << "M.R[0x1f:010]" << "M" << "R" << "" << 31 << 8;
    QTest::newRow("unreadable lsb") << "M.R[5:x]" << "M" << "R" << "" << 5 << -1;
    // 08 is not valid octal, and since it is the only number both ends become -1.
    QTest::newRow("invalid octal") << "M.R[08]" << "M" << "R" << "" << -1 << -1;
    // Split at brackets and colons, "M.R[:5]" gives "M.R" and "5"; a single number sets both ends.
    QTest::newRow("empty parts are left out") << "M.R[:5]" << "M" << "R" << "" << 5 << 5;
    QTest::newRow("doubled brackets") << "M.R[[7]:[4]]" << "M" << "R" << "" << 7 << 4;
    QTest::newRow("two ranges are no range")
        << "M.R[3:0].F[1:0]" << "M" << "R" << "F" << -1 << -1;
}

void TestRegisterModel::parseRegisterPath()
{
    QFETCH(QString, define);
    const RegisterPath path = ::parseRegisterPath(define);
    // QTEST compares each member with the column of that name in the current row.
    QTEST(path.module, "module");
    QTEST(path.reg, "reg");
    QTEST(path.field, "field");
    QTEST(path.msb, "msb");
    QTEST(path.lsb, "lsb");
}

// The path read by splitting the define into lists, as it was read before it
// was read in place: the reference for random defines.
static RegisterPath splitReading(const QString &define)
{
    // Base 0 reads hexadecimal after 0x and octal after a leading 0; text that is not a number
    // gives -1.
    const auto bitNumber = [](const QString &text) {
        bool ok = false;
        const int number = text.toInt(&ok, 0);
        return ok ? number : -1;
    };
    // Cuts a part at its first bracket; with no bracket, left(-1) returns the whole part.
    const auto withoutSuffix = [](const QString &part) { return part.left(part.indexOf(QLatin1Char('['))); };
    RegisterPath path;
    // split always returns at least one part, so an empty define has an empty module and nothing
    // else.
    const QStringList dotted = define.split(QLatin1Char('.'));
    path.module = dotted.first();
    if (dotted.size() > 1)
        path.reg = withoutSuffix(dotted.at(1));
    // A field is read only with exactly three dotted parts, so "M.R.F.X" has none.
    if (dotted.size() == 3)
        path.field = withoutSuffix(dotted.at(2));
    // Empty parts are dropped, so doubled brackets and a leading colon add no numbers.
    const QStringList parts = define.split(QRegularExpression(QStringLiteral("[\\[:\\]]")), Qt::SkipEmptyParts);
    // Two parts mean one bit number for both ends, three parts an msb and an lsb; any other count
    // leaves both at -1.
    if (parts.size() == 2) {
        path.msb = path.lsb = bitNumber(parts.at(1));
    } else if (parts.size() == 3) {
        path.msb = bitNumber(parts.at(1));
        path.lsb = bitNumber(parts.at(2));
    }
    return path;
}

void TestRegisterModel::parseRegisterPathAgreesWithSplitReading()
{
    // The alphabet mixes names, dots, brackets, colons, digits, hex letters, a minus and a space,
    // so that short random strings hit the edge cases.
    const QString alphabet = QStringLiteral("MRF..[[]]::0x1f78- ");
    // A fixed seed makes every run test the same 20000 defines.
    QRandomGenerator random(3602);
    for (int i = 0; i < 20000; ++i) {
        QString define;
        // Defines are 0 to 13 characters long, so the empty define is included.
        const int length = random.bounded(14);
        for (int c = 0; c < length; ++c)
            define += alphabet.at(random.bounded(alphabet.size()));
        const RegisterPath path = ::parseRegisterPath(define);
        const RegisterPath reference = splitReading(define);
        // On a mismatch the failing define is printed.
        QVERIFY2(path.module == reference.module && path.reg == reference.reg && path.field == reference.field
                     && path.msb == reference.msb && path.lsb == reference.lsb,
                 qPrintable(define));
    }
}

void TestRegisterModel::bindRegisterPath_data()
{
    // Each define is bound with its own element. isSvd and elementAccepts apply to all of them;
    // granted gives each bind's result; modules is the sorted module names afterwards, and
    // reported the messages sent to the reporter.
    QTest::addColumn<QStringList>("defines");
    QTest::addColumn<bool>("isSvd");
    QTest::addColumn<bool>("elementAccepts");
    QTest::addColumn<QList<bool>>("granted");
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QStringList>("reported");

    QTest::newRow("two nibbles, then a bit inside one")
        << QStringList{"M.R[3:0]", "M.R[7:4]", "M.R[4]"} << false << true
        << QList<bool>{true, true, false} << QStringList{"M"}
        << QStringList{"Tried to assign a GUI element to already assigned bits: M.R[4]\n"
                       "MSB: 4 LSB: 4"};
    QTest::newRow("whole register, then a bit")
        << QStringList{"M.R", "M.R[0]"} << false << true << QList<bool>{true, false}
        << QStringList{"M"}
        << QStringList{"Tried to assign a GUI element to already assigned bits: M.R[0]\n"
                       "MSB: 0 LSB: 0"};
    QTest::newRow("whole register twice")
        << QStringList{"M.R", "M.R"} << false << true << QList<bool>{true, false}
        << QStringList{"M"}
        << QStringList{"Tried to assign a GUI element to already assigned bits: M.R\n"
                       "MSB: -1 LSB: -1"};
    QTest::newRow("C notation bit numbers")
        << QStringList{"M.R[0x1f:010]", "M.R[8]", "M.R[7]"} << false << true
        << QList<bool>{true, false, true} << QStringList{"M"}
        << QStringList{"Tried to assign a GUI element to already assigned bits: M.R[8]\n"
                       "MSB: 8 LSB: 8"};
    // A plain define is its own module name, brackets included, so the same text twice shares a
    // module and conflicts.
    QTest::newRow("plain defines with ranges are modules of their own")
        << QStringList{"A[3:0]", "A[7:4]", "A[3:0]"} << false << true
        << QList<bool>{true, true, false} << QStringList{"A[3:0]", "A[7:4]"}
        << QStringList{"Tried to assign a GUI element to already assigned bits: A[3:0]\n"
                       "MSB: 3 LSB: 0"};
    // An msb below the lsb is refused before any module is made.
    QTest::newRow("bit order")
        << QStringList{"M.R[3:5]"} << false << true << QList<bool>{false} << QStringList{}
        << QStringList{"Bit order error in M.R[3:5]: msb(3) < lsb(5)"};
    // When the element refuses, the message names its class and ends with a newline.
    QTest::newRow("element refuses the range")
        << QStringList{"M.R[3:0]"} << false << false << QList<bool>{false} << QStringList{}
        << QStringList{"Trying to set MSB: 3 and LSB: 0 for M.R[3:0] which is of type: "
                       "FakeElement\n"};
    QTest::newRow("element refuses the whole register")
        << QStringList{"M.R"} << false << false << QList<bool>{false} << QStringList{}
        << QStringList{"Trying to set MSB: -1 and LSB: -1 for M.R which is of type: "
                       "FakeElement\n"};
    // An unreadable end is read as -1 and then reported as outside the valid range.
    QTest::newRow("unreadable lsb")
        << QStringList{"M.R[5:x]"} << false << true << QList<bool>{false} << QStringList{}
        << QStringList{"Bit range error in M.R[5:x]: msb(5) lsb(-1) outside 0..63"};
    QTest::newRow("unreadable msb")
        << QStringList{"M.R[x:3]"} << false << true << QList<bool>{false} << QStringList{}
        << QStringList{"Bit range error in M.R[x:3]: msb(-1) lsb(3) outside 0..63"};
    QTest::newRow("bit 64")
        << QStringList{"M.R[64]"} << false << true << QList<bool>{false} << QStringList{}
        << QStringList{"Bit range error in M.R[64]: msb(64) lsb(64) outside 0..63"};
    // The module is still made, but a field path is refused when the define is not an SVD value.
    QTest::newRow("field on a define that is not an SVD value")
        << QStringList{"M.R.F[1:0]"} << false << true << QList<bool>{false} << QStringList{"M"}
        << QStringList{"Defines not representing an svd value can't have fields: M.R.F[1:0]"};
    // F and G each count from their own bit 0, so both get 1:0; F[1] clashes inside F. M.R[1:0] is
    // still granted because unplaced field grants take no register bits.
    QTest::newRow("SVD field bits count from the field's bit 0")
        << QStringList{"M.R.F[1:0]", "M.R.G[1:0]", "M.R.F[1]", "M.R[1:0]"} << true << true
        << QList<bool>{true, true, false, true} << QStringList{"M"}
        << QStringList{"Tried to assign a GUI element to already assigned bits: M.R.F[1]\n"
                       "MSB: 1 LSB: 1"};
}

void TestRegisterModel::bindRegisterPath()
{
    QFETCH(QStringList, defines);
    QFETCH(bool, isSvd);
    QFETCH(bool, elementAccepts);
    QFETCH(QList<bool>, granted);
    QFETCH(QStringList, modules);
    QFETCH(QStringList, reported);

    FakeHost host;
    for (int i = 0; i < defines.size(); ++i) {
        FakeElement *element = newElement(defines.at(i));
        // All elements in a row share the same answer.
        element->accepts = [elementAccepts](int, int) { return elementAccepts; };
        QCOMPARE(::bindRegisterPath(host, defines.at(i), QStringLiteral("m.h"), element, isSvd),
                 granted.at(i));
        // The host records the element under its define whatever the bind returns.
        QCOMPARE(host.elementsByDefine.value(defines.at(i)), element);
    }
    // Every element is registered under its define, granted or not.
    QCOMPARE(host.registered, defines);
    QCOMPARE(host.moduleNames(), modules);
    QCOMPARE(messages, reported);
    // None of these cases writes to the console.
    QVERIFY(host.console.isEmpty());
}

void TestRegisterModel::emptyDefineOnlyAsksTheElement()
{
    FakeHost host;
    FakeElement *element = newElement(QStringLiteral("e"));
    // With an empty define only the element is asked, about the whole range, and the bind returns
    // its answer.
    QVERIFY(::bindRegisterPath(host, QString(), QString(), element, false));
    element->accepts = [](int, int) { return false; };
    QVERIFY(!::bindRegisterPath(host, QString(), QString(), element, false));

    QCOMPARE(element->askedRanges, (QList<QPair<int, int>>{{-1, -1}, {-1, -1}}));
    // Nothing is registered, no module is made and nothing is reported.
    QVERIFY(host.registered.isEmpty());
    QVERIFY(host.modules.isEmpty());
    QVERIFY(messages.isEmpty());
}

void TestRegisterModel::registerWithTwoHeaders()
{
    FakeHost host;
    QVERIFY(::bindRegisterPath(host, QStringLiteral("M.R[1:0]"), QStringLiteral("a.h"),
                               newElement(QStringLiteral("a")), false));
    // The second header differs from the register's, which is reported on the console; the bind
    // still succeeds.
    QVERIFY(::bindRegisterPath(host, QStringLiteral("M.R[3:2]"), QStringLiteral("b.h"),
                               newElement(QStringLiteral("b")), false));
    // An empty header on either side is no conflict.
    QVERIFY(::bindRegisterPath(host, QStringLiteral("M.R[4]"), QString(),
                               newElement(QStringLiteral("c")), false));

    // The console line names both headers and links to the define, with the colon in the link
    // target written in the escaped form shown.
    QCOMPARE(host.console,
             QStringList{"<font color=\"red\"> <b>XML Error: </b></font><b>register has two "
                         "different headers (a.h, b.h) <a href=\"M.R[3$$$COLON$$$2]\">"
                         "M.R[3:2]</a><br>"});
    RegisterRecord *reg = host.reg(QStringLiteral("M"), QStringLiteral("R"));
    // The register keeps the header of its first binding.
    QCOMPARE(reg->headerName, QStringLiteral("a.h"));
    // All three grants are in the register: bits 0..4 give 0x1F.
    QCOMPARE(reg->usedBits(), quint64(0x1F));
}

void TestRegisterModel::svdMessageTexts()
{
    QCOMPARE(RegisterMessages::svdBitsAlreadyAssigned(QStringLiteral("GPIOA"),
                                                      QStringLiteral("MODER"),
                                                      QStringLiteral("MODE0"), 1, 0),
             QStringLiteral("Tried to assign a GUI element to already assigned bits: "
                            "GPIOA.MODER.MODE0\nMSB: 1 LSB: 0"));
    // An empty field name leaves a trailing dot after the register name.
    QCOMPARE(RegisterMessages::svdSizeError(QStringLiteral("GPIOA"), QStringLiteral("MODER"),
                                            QString(), 0),
             QStringLiteral("Out of size error while reading svd file: GPIOA.MODER. Size=0"));
}

// A guiless main runs the tests under QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestRegisterModel)
#include "tst_registermodel.moc"
