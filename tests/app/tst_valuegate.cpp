// Every door a value comes through, and the header writer behind them, as a
// user meets them: one-element panels, the demo panel, -d items, batch
// scripts and hand-edited projects, each run as a child process of the real
// program. A mistake or a refused value fails a header run (exit 1, no file
// written, the place named); a batch run counts it; what can change no
// written value is a warning, and the run writes its headers.
#include "programrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A single data-driven test. Each row writes a panel into its own folder, sometimes with a script,
// an SVD file or an edited project. It then runs the program on that folder as a child process and
// checks the exit code, the header lines written and the text on standard error.
class TestValueGate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runs_data();
    void runs();

private:
    // Holds the shared config folder and one folder per row; it is removed together with the test
    // object.
    QTemporaryDir dir;
};

namespace {

// A small chip: peripheral P, register CTRL with a 3-bit field F at bit 0
// and a 1-bit field G at bit 3; register TOP with 4-bit fields T at bit 28
// and U at bit 24 whose second enumerated value (16, line 13 and 16) no 4
// bits hold, as a vendor's file may have it; register DUP written twice
// (lines 18 and 21), as a vendor's file may have it too.
const char *const chipSvd = R"(<?xml version="1.0" encoding="utf-8"?>
<device schemaVersion="1.3">
  <name>T</name><addressUnitBits>8</addressUnitBits><width>32</width><size>0x20</size>
  <resetValue>0</resetValue><resetMask>0xFFFFFFFF</resetMask>
  <peripherals><peripheral><name>P</name><baseAddress>0x40000000</baseAddress><registers>
    <register><name>CTRL</name><addressOffset>0x0</addressOffset><fields>
      <field><name>F</name><bitOffset>0</bitOffset><bitWidth>3</bitWidth></field>
      <field><name>G</name><bitOffset>3</bitOffset><bitWidth>1</bitWidth></field>
    </fields></register>
    <register><name>TOP</name><addressOffset>0x4</addressOffset><fields>
      <field><name>T</name><bitOffset>28</bitOffset><bitWidth>4</bitWidth><enumeratedValues>
        <enumeratedValue><name>ONE</name><value>1</value></enumeratedValue>
        <enumeratedValue><name>SIXTEEN</name><value>16</value></enumeratedValue></enumeratedValues></field>
      <field><name>U</name><bitOffset>24</bitOffset><bitWidth>4</bitWidth><enumeratedValues>
        <enumeratedValue><name>TWO</name><value>2</value></enumeratedValue>
        <enumeratedValue><name>SIXTEEN</name><value>16</value></enumeratedValue></enumeratedValues></field>
    </fields></register>
    <register><name>DUP</name><addressOffset>0x8</addressOffset><fields>
      <field><name>F</name><bitOffset>0</bitOffset><bitWidth>4</bitWidth></field>
    </fields></register>
    <register><name>DUP</name><addressOffset>0xC</addressOffset><fields>
      <field><name>F</name><bitOffset>0</bitOffset><bitWidth>4</bitWidth></field>
    </fields></register>
  </registers></peripheral></peripherals>
</device>
)";

// One line per column set up by the rows: what the panel is, how the run is
// made, and what it must give.
// Utf16: the panel in UTF-16 with a byte-order mark, lone surrogates of the
// row's text kept as they are; Bytes: "\\xNN" in the row's text is that byte.
enum class Panel { OneElement, OneElementWithSvd, Demo, OneElementWithVersion, Utf16, Bytes };

// The panel of a row: its elements on line 5, after the SVD file or the
// panel's version on line 3 when the row names one.
QByteArray panelText(const QString &elements, Panel panel)
{
    const QString third = panel == Panel::OneElementWithSvd      ? QStringLiteral("<svd file=\"t.svd\"/>\n")
                          : panel == Panel::OneElementWithVersion ? QStringLiteral("<version label=\"1.0.0\"/>\n")
                                                                  : QStringLiteral("<!-- no SVD file -->\n");
    // The declared encoding matches the bytes produced below: UTF-16 for Utf16, UTF-8 for every
    // other kind.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<zelmlcfg version=\"2.0.0\">\n")
                             .arg(panel == Panel::Utf16 ? QStringLiteral("UTF-16") : QStringLiteral("UTF-8"))
        + third + QStringLiteral("<verticalcontainer>\n") + elements + QStringLiteral("\n</verticalcontainer>\n</zelmlcfg>\n");
    if (panel == Panel::Utf16) {
        // Code unit by code unit, little-endian: no encoder mends a lone surrogate.
        QByteArray bytes("\xFF\xFE");
        // After the FF FE byte-order mark, each code unit is written as its low byte then its high
        // byte; U+D800, for example, becomes 00 D8.
        for (const QChar c : text)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return bytes;
    }
    QByteArray bytes = text.toUtf8();
    if (panel == Panel::Bytes) {
        // Each four-character escape is replaced by its single byte, and the search resumes just
        // past that byte. For example, the text ab\xE9cd becomes the bytes a, b, 0xE9, c, d.
        for (int at = bytes.indexOf("\\x"); at >= 0; at = bytes.indexOf("\\x", at + 1))
            bytes.replace(at, 4, QByteArray(1, char(bytes.mid(at + 2, 2).toInt(nullptr, 16))));
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Returns true only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The header files in the folder.
QStringList headersIn(const QString &folder)
{
    // Returns names only, not paths, of regular files matching *.h, sorted by name.
    return QDir(folder).entryList({QStringLiteral("*.h")}, QDir::Files, QDir::Name);
}

} // namespace

void TestValueGate::initTestCase()
{
    // Every row's run gets this config folder as its configuration folder, so all rows share it.
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("config"));
}

void TestValueGate::runs_data()
{
    // Rows store the panel kind as an int, and runs casts it back to Panel.
    QTest::addColumn<int>("panel");           // Panel
    QTest::addColumn<QString>("elements");    // line 5 of a one-element panel
    QTest::addColumn<QString>("script");      // s.script, when the run is a batch run
    QTest::addColumn<QString>("project");     // the demo's DEMO_PLL_MULT in a project (-g of that project)
    QTest::addColumn<QStringList>("options"); // after the panel
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");   // header lines written ("a.h: #define ..."); none: nothing written
    QTest::addColumn<QStringList>("said");    // on standard error; $P the panel, $S the script, $D the row's folder

    // Short names for the panel kinds and for the two common option lists: g is the option list
    // the header-writing rows pass, and none passes no options.
    const int one = int(Panel::OneElement);
    const int svd = int(Panel::OneElementWithSvd);
    const int demo = int(Panel::Demo);
    const int versioned = int(Panel::OneElementWithVersion);
    const QStringList g{QStringLiteral("-g")};
    const QStringList none;

    // ---- A batch run opens what was read to its end.
    QTest::newRow("batch run on a panel with a mistake")
        << one << "<checkbox define=\"A\" header=\"a.h\"/><spinbox define=\"B\" header=\"a.h\" range=\"0;10\" default=\"20\"/>"
        << "SET(A,1)\nASSERT(A, value, 1)\nEXPORT()\nSAVE(x.qlmp)\nSIGN($P)\nEXIT(0)\n" << QString() << none << 4 << none
        << QStringList{"Default value 20 is out of allowed range: 0..10: B ($P line 5,",
                       "Cannot export the header files:\nThe panel has 1 mistake(s)", "Cannot save the project to",
                       "Cannot sign $P:\nThe panel has 1 mistake(s)", "Assert(A(1) ==  1) OK"};
    // M has no header, so this is only a warning: the run succeeds and writes a.h with A at its
    // default of 0.
    QTest::newRow("a math element outside every header: a warning")
        << one << "<checkbox define=\"A\" header=\"a.h\"/><math define=\"M\" formula=\"NOPE+1\"/>" << QString()
        << QString() << g << 0 << QStringList{"a.h: #define A (0x0) /*decimal 0*/"}
        << QStringList{"Formula of M names no element or variable: NOPE ($P line 5,"};
    // The setDef names the tab container by its label, Pages; the run succeeds and A is written as
    // 1.
    QTest::newRow("a tab container named by its label")
        << one
        << "<tabcontainer label=\"Pages\"><verticalcontainer label=\"p1\"><checkbox define=\"A\" header=\"a.h\" "
           "default=\"1\" setDef=\"Pages.index=1\"/></verticalcontainer><verticalcontainer label=\"p2\"/></tabcontainer>"
        << QString() << QString() << g << 0 << QStringList{"a.h: #define A (0x1) /*decimal 1*/"} << none;

    // ---- Bit fields hold their own bits.
    QTest::newRow("a combo item wider than its field")
        << one
        << "<combo define=\"P.R[1:0]\" header=\"a.h\" default=\"7\"><item label=\"a\" value=\"0\"/><item label=\"b\" "
           "value=\"7\"/></combo><checkbox define=\"P.R[2]\" header=\"a.h\" default=\"1\"/>"
        << QString() << QString() << g << 1 << none << QStringList{"P.R[1:0]", "($P line 5,"};
    // Q.R[0] is one bit and holds 0..1, so radio value 2 does not fit. In the row above, P.R[1:0]
    // holds 0..3 against item and default 7. In both rows the message names the define and its
    // place.
    QTest::newRow("a radio button wider than its field")
        << one
        << "<radio define=\"Q.R[0]\" header=\"a.h\"><radiobutton label=\"a\" value=\"0\"/><radiobutton label=\"b\" "
           "value=\"2\"/></radio><checkbox define=\"Q.R[1]\" header=\"a.h\" default=\"1\"/>"
        << QString() << QString() << g << 1 << none << QStringList{"Q.R[0]", "($P line 5,"};
    // S.R[3:0] holds 0..15 while the range reaches 0xFF, and the -d item sets 0x30, which is 48.
    QTest::newRow("a hexadecimal range wider than its field")
        << one << "<hexspinbox define=\"S.R[3:0]\" header=\"a.h\" range=\"0;0xFF\"/><checkbox define=\"S.R[4]\" header=\"a.h\"/>"
        << QString() << QString() << QStringList{"-g", "-dS.R[3:0]=0x30"} << 1 << none
        << QStringList{"S.R[3:0]", "($P line 5,"};

    // ---- Formula results that are no number.
    const QString b = QStringLiteral("<spinbox define=\"B\" header=\"a.h\" range=\"0;10\" default=\"%1\"/>");
    // Builds a spin box B with default bValue and a math element A with the given formula, plus a
    // format attribute when format is not empty. For example, formula("B/0", "%.2f", 1) gives B a
    // default of 1 and A the formula B/0 with format %.2f.
    const auto formula = [&b](const QString &text, const QString &format, int bValue) {
        return b.arg(bValue) + QStringLiteral("<math define=\"A\" header=\"a.h\" formula=\"%1\"%2/>")
                                   .arg(text, format.isEmpty() ? QString() : QStringLiteral(" format=\"%1\"").arg(format));
    };
    // With B at 1, B/0 gives infinity with or without a format. With B at 0, B/B is 0/0, and log
    // or sqrt of a negative number gives NaN.
    const QString infinity = QStringLiteral("its formula gives infinity");
    const QString noNumber = QStringLiteral("its formula gives no number (NaN)");
    QTest::newRow("B/0 with %.2f") << one << formula("B/0", "%.2f", 1) << QString() << QString() << g << 1 << none
                                   << QStringList{infinity, "($P line 5,"};
    QTest::newRow("B/0 with %d") << one << formula("B/0", "%d", 1) << QString() << QString() << g << 1 << none
                                 << QStringList{infinity, "($P line 5,"};
    QTest::newRow("B/B with B 0") << one << formula("B/B", QString(), 0) << QString() << QString() << g << 1 << none
                                  << QStringList{noNumber, "($P line 5,"};
    QTest::newRow("log(0-1)") << one << formula("log(0-1)", QString(), 1) << QString() << QString() << g << 1 << none
                              << QStringList{noNumber, "($P line 5,"};
    QTest::newRow("sqrt(0-B)") << one << formula("sqrt(0-B)", QString(), 1) << QString() << QString() << g << 1 << none
                               << QStringList{noNumber, "($P line 5,"};
    // These formulas do not parse, and the message quotes their text.
    QTest::newRow("2B") << one << formula("2B", QString(), 1) << QString() << QString() << g << 1 << none
                        << QStringList{"2B", "($P line 5,"};
    QTest::newRow("B~2") << one << formula("B~2", QString(), 1) << QString() << QString() << g << 1 << none
                         << QStringList{"B~2", "($P line 5,"};
    // This row expects exit 0 and a header line reading exactly "A (-1)", with no decimal comment
    // after it.
    QTest::newRow("B%0 gives -1") << one << formula("B%0", QString(), 1) << QString() << QString() << g << 0
                                  << QStringList{"a.h: #define A (-1)"} << none;
    // With no formula text, A is 0 and the run succeeds.
    QTest::newRow("an empty formula gives 0") << one << formula(QString(), QString(), 1) << QString() << QString() << g << 0
                                              << QStringList{"a.h: #define A (0x0) /*decimal 0*/"} << none;

    // ---- Names a header cannot hold.
    QTest::newRow("plain defines with bit ranges")
        << one << "<spinbox define=\"R[7:4]\" header=\"a.h\" range=\"0;15\" default=\"10\"/><spinbox define=\"R[3:0]\" "
                  "header=\"a.h\" range=\"0;15\" default=\"5\"/>"
        << QString() << QString() << g << 1 << none << QStringList{"R[7:4]", "($P line 5,"};
    // Like R[7:4] above, which has a bit range but no register, the empty index and the negative
    // index cannot form a macro name; each is quoted in the message.
    QTest::newRow("A[]") << one << "<spinbox define=\"A[]\" header=\"a.h\" range=\"0;15\" default=\"1\"/>" << QString()
                         << QString() << g << 1 << none << QStringList{"A[]", "($P line 5,"};
    QTest::newRow("A[-1]") << one << "<spinbox define=\"A[-1]\" header=\"a.h\" range=\"0;15\" default=\"1\"/>" << QString()
                           << QString() << g << 1 << none << QStringList{"A[-1]", "($P line 5,"};

    // ---- The header as it is written: its macro names after the module and
    // register join, the prefix, the guard and the version define, and the
    // values as C reads them.
    const QString spin = QStringLiteral("<spinbox define=\"%1\" header=\"%2\" range=\"0;10\" default=\"%3\"/>");
    QTest::newRow("a register and a plain define of one macro")
        << one << spin.arg("A.B", "a.h", "3") + "\n" + spin.arg("A_B", "a.h", "4") << QString() << QString() << g << 1 << none
        << QStringList{"the defines A.B and A_B make one macro, A_B (A.B at $P line 5, column", ") ($P line 6, column"};
    // The script sets the define prefix of a.h from PFX, whose default is CFG, so the clashing
    // macro is named CFG$A_B. A batch run reports it with exit 1.
    QTest::newRow("one macro of two defines under a define prefix")
        << one << "<edit define=\"PFX\" default=\"CFG\"/>" + spin.arg("A.B", "a.h", "3") + "\n" + spin.arg("A_B", "a.h", "4")
        << "SETDEFINEPREFIX(a.h, PFX)\nEXPORT()\nEXIT(0)\n" << QString() << none << 1 << none
        << QStringList{"the defines A.B and A_B make one macro, CFG$A_B (A.B at $P line 5, column", ") ($P line 6, column"};
    // The versioned panel writes adc.h with a version define and an include guard, both named
    // after the header; a define that takes either name is a mistake.
    QTest::newRow("the version define of adc.h")
        << versioned << spin.arg("ADC_XML_VERSION", "adc.h", "3") << QString() << QString() << g << 1 << none
        << QStringList{"the define ADC_XML_VERSION makes the macro ADC_XML_VERSION, the header's version define ($P line 5,"};
    // ADC.H joins to ADC_H, the include guard of adc.h.
    QTest::newRow("the include guard of adc.h")
        << versioned << spin.arg("ADC.H", "adc.h", "3") << QString() << QString() << g << 1 << none
        << QStringList{"the define ADC.H makes the macro ADC_H, the header's include guard ($P line 5,"};
    // "a.h" and "./a.h" name the same file, so that header is not written.
    QTest::newRow("two names of one header file")
        << one << "<checkbox define=\"A\" header=\"a.h\"/>\n<checkbox define=\"B\" header=\"./a.h\"/>" << QString()
        << QString() << g << 1 << none
        << QStringList{"Header file \"a.h\" is not written: it names the file of the header file \"./a.h\"", "($P line 5,"};
    QTest::newRow("int") << one << spin.arg("int", "a.h", "3") << QString() << QString() << g << 1 << none
                         << QStringList{"the macro name int is a keyword of C ($P line 5,"};
    // The join turns thread.local into thread_local, a keyword of C23.
    QTest::newRow("a C23 keyword the join makes")
        << one << "<checkbox define=\"thread.local\" header=\"a.h\"/>" << QString() << QString() << g << 1 << none
        << QStringList{"the macro name thread_local is a keyword of C ($P line 5,"};
    // defined is an operator of the C preprocessor.
    QTest::newRow("defined") << one << "<checkbox define=\"defined\" header=\"a.h\"/>" << QString() << QString() << g << 1
                             << none << QStringList{"the macro name defined is a name of the C preprocessor's own ($P line 5,"};
    // 3 times 1e30 as a double prints as 3000000000000000341128851226624, more than a 64-bit C
    // literal can hold.
    QTest::newRow("a formula beyond 64 bits")
        << one << formula("B*1e30", QString(), 3) << QString() << QString() << g << 1 << none
        << QStringList{"the value \"3000000000000000341128851226624\" of A is beyond what a 64-bit C literal holds ($P line 5,"};
    // With %d, the same product is reported as the formula's result rather than as a literal.
    QTest::newRow("a formula beyond 64 bits with %d")
        << one << formula("B*1e30", "%d", 3) << QString() << QString() << g << 1 << none
        << QStringList{"its formula gives 3.0000000000000003e+30, beyond what a 64-bit number holds ($P line 5,"};
    // Leading zeros are dropped from a negative numeric default: -0010 is written as -10.
    QTest::newRow("a negative value with leading zeros")
        << one << "<edit define=\"E\" header=\"a.h\" numeric=\"1\" default=\"-0010\"/>" << QString() << QString() << g << 0
        << QStringList{"a.h: #define E (-10)"} << none;

    // ---- Text that is no text: at its own line and column, a mistake.
    QTest::newRow("a lone surrogate in a UTF-16 panel")
        << int(Panel::Utf16) << "<edit define=\"A\" header=\"a.h\" default=\"ab" + QString(QChar(0xD800)) + "cd\"/>"
        << QString() << QString() << g << 1 << none
        << QStringList{"Code unit 0xD800 is half of a surrogate pair without its other half, no character.", "($P line 5, column"};
    // Each pair holds a byte escape for panelText and the text the message must contain: an
    // encoded surrogate, an overlong zero, a three-byte lead cut short by the c (0x63) that
    // follows it, and a byte UTF-8 never uses. The UTF-16 row above likewise keeps U+D800 between
    // ab and cd.
    const QList<QPair<QString, QString>> badBytes{
        {"\\xED\\xA0\\x80", "Bytes ED A0 80 encode the surrogate U+D800, which is no character."},
        {"\\xC0\\x80", "Bytes C0 80 are an overlong UTF-8 form of U+0000."},
        {"\\xE9", "Byte 0xE9 starts a UTF-8 sequence of 3 bytes, cut short by byte 0x63."},
        {"\\xFF", "Byte 0xFF is never part of UTF-8."}};
    for (const auto &bytes : badBytes) {
        // In all four rows the bad bytes follow ab at the same place in the attribute, so every
        // row expects column 41.
        QTest::newRow(qPrintable(QStringLiteral("bytes %1 that are no UTF-8").arg(bytes.first)))
            << int(Panel::Bytes) << "<edit define=\"A\" header=\"a.h\" default=\"ab" + bytes.first + "cd\"/>" << QString()
            << QString() << g << 1 << none
            << QStringList{"Encountered incorrectly encoded content. " + bytes.second, "($P line 5, column 41)"};
    }

    // ---- What changes no written value: a warning with its place.
    QTest::newRow("selectsetdef on a combo item")
        << one << "<combo define=\"C\" header=\"a.h\"><item label=\"a\" value=\"1\" selectsetdef=\"D=1\"/></combo>"
                  "<checkbox define=\"D\" header=\"a.h\"/>"
        << QString() << QString() << g << 0 << QStringList{"a.h: #define C (0x1) /*decimal 1*/", "a.h: #define D (0x0) /*decimal 0*/"}
        << QStringList{"XML Warning: Attribute \"selectsetdef\" of <item> is not read: C ($P line 5,"};
    // Like selectsetdef on a combo item above, this is only a warning: the run exits 0, D is
    // written, and the message names the element and its place.
    QTest::newRow("a log item without its data")
        << one << "<log define=\"L\" filename=\"x.log\"><logitem label=\"x\"/></log><checkbox define=\"D\" header=\"a.h\"/>"
        << QString() << QString() << g << 0 << QStringList{"a.h: #define D (0x0) /*decimal 0*/"}
        << QStringList{"XML Warning: <logitem> without \"data\" or \"label\" is not read, it logs nothing: L ($P line 5,"};
    // A plot has no items, so the item inside it is only warned about.
    QTest::newRow("an item inside a plot")
        << one << "<plot define=\"P\"><item label=\"q\"/></plot><checkbox define=\"D\" header=\"a.h\"/>" << QString()
        << QString() << g << 0 << QStringList{"a.h: #define D (0x0) /*decimal 0*/"}
        << QStringList{"XML Warning: <item> inside <plot> is not read, <plot> has no <item>: P ($P line 5,"};
    // An action of the combo box itself: only an item's run.
    QTest::newRow("an action of a combo box")
        << one << "<combo define=\"C\" header=\"a.h\"><item label=\"a\" value=\"1\"/><action event=\"selected\" "
                  "cmd=\"setDef\" data=\"D=1\"/></combo><checkbox define=\"D\" header=\"a.h\"/>"
        << QString() << QString() << g << 1 << none
        << QStringList{"XML Error: <action> inside <combo> is not read, it never runs: C ($P line 5,"};
    // An unknown element inside a log is an error and fails the run, unlike the warnings above.
    QTest::newRow("an element no kind has inside a log")
        << one << "<log define=\"L\" filename=\"x.log\"><bar/></log><checkbox define=\"D\" header=\"a.h\"/>" << QString()
        << QString() << g << 1 << none << QStringList{"XML Error: Unknown element, not read: <bar> ($P line 5,"};
    // The interval -5 is taken as 0 with a warning, and D keeps its default of 1.
    QTest::newRow("a timer's negative interval")
        << one << "<timer define=\"T\" interval=\"-5\"/><checkbox define=\"D\" header=\"a.h\" default=\"1\"/>" << QString()
        << QString() << g << 0 << QStringList{"a.h: #define D (0x1) /*decimal 1*/"}
        << QStringList{"XML Warning: \"interval\" of the timer is negative (\"-5\"; expected a decimal number of "
                       "milliseconds, 0 or more), it is taken as 0: T ($P line 5,"};

    // ---- Elements bound to the SVD file.
    QTest::newRow("a spin box wider than its SVD field")
        << svd << "<spinbox define=\"P.CTRL.F\" header=\"a.h\" range=\"0;15\"/>" << QString() << QString() << g << 1 << none
        << QStringList{"Trying to set MSB: 2 and LSB: 0 for P.CTRL.F which is of type: SpinBox ($P line 5,"};
    // CTRL.F spans bits 0..2 and holds 0..7. Both the spin box range 0..15 in the row above and
    // the item value 9 here reach past it.
    QTest::newRow("a combo item wider than its SVD field")
        << svd << "<combo define=\"P.CTRL.F\" header=\"a.h\"><item label=\"a\" value=\"0\"/><item label=\"b\" value=\"9\"/></combo>"
        << QString() << QString() << g << 1 << none
        << QStringList{"Item value 9 of \"b\" reaches beyond the 3-bit field of P.CTRL.F (0..7) ($P line 5,"};
    // CTRL has no field NOPE in the SVD file, so the define is bound to nothing.
    QTest::newRow("a field the SVD file does not have")
        << svd << "<spinbox define=\"P.CTRL.NOPE\" header=\"a.h\"/>" << QString() << QString() << g << 1 << none
        << QStringList{"Not found in svd file: P.CTRL.NOPE", "P.CTRL.NOPE is bound to no register or field of the SVD file ($P line 5,"};
    // Without an SVD file, a three-part define cannot name a field.
    QTest::newRow("a field without an SVD file")
        << one << "<spinbox define=\"P.R.F\" header=\"a.h\" range=\"0;3\"/>" << QString() << QString() << g << 1 << none
        << QStringList{"Defines not representing an svd value can't have fields: P.R.F", "($P line 5,"};
    // A vendor's SVD file: what no field holds is left out with a warning,
    // wherever the field ends; a register written twice is said once, in
    // the file's words with its line; the generator reports both.
    QTest::newRow("a combo on an SVD field ending at bit 31")
        << svd << "<combo define=\"P.TOP.T\" header=\"a.h\"/>" << QString() << QString() << g << 0
        << QStringList{"a.h: #define P_TOP (0x10000000) /*decimal 268435456*/"}
        << QStringList{"SVD warning: Enumerated value 16 of \"SIXTEEN\" reaches beyond the 4-bit field of P.TOP.T (0..15); "
                       "left out t.svd line 13"};
    // With SIXTEEN left out, T keeps only ONE, so the combo's index range is 0..0 and index 1 is
    // refused.
    QTest::newRow("the value no field holds asked for")
        << svd << "<combo define=\"P.TOP.T\" header=\"a.h\"/>" << QString() << QString()
        << QStringList{"-g", "-dP.TOP.T=1"} << 1 << none
        << QStringList{"Index for P.TOP.T.setItem (1) is out of allowed range: 0..0"};
    // U's first value, TWO, is 2 placed at bit 24: 2 << 24 is 0x2000000. For T in the row above,
    // ONE is 1 << 28, which is 0x10000000.
    QTest::newRow("a combo on an SVD field ending at bit 27")
        << svd << "<combo define=\"P.TOP.U\" header=\"a.h\"/>" << QString() << QString() << g << 0
        << QStringList{"a.h: #define P_TOP (0x2000000) /*decimal 33554432*/"}
        << QStringList{"SVD warning: Enumerated value 16 of \"SIXTEEN\" reaches beyond the 4-bit field of P.TOP.U (0..15); "
                       "left out t.svd line 16"};
    QTest::newRow("a register the SVD file writes twice")
        << svd << "<spinbox define=\"P.DUP.F\" header=\"a.h\" default=\"5\"/>" << QString() << QString() << g << 0
        << QStringList{"a.h: #define P_DUP (0x5) /*decimal 5*/"}
        << QStringList{"\nTried to assign a GUI element to already assigned bits: P.DUP.F\nMSB: 3 LSB: 0\n$D/t.svd line 22\n"};
    // The panel's own SVD file read again by the generator: what the panel
    // placed stays where it is (no second place, no "Out of size").
    QTest::newRow("the generator on that SVD file")
        << svd << "<checkbox define=\"P.CTRL.G\" header=\"a.h\"/>"
        << "SET(P.CTRL.G,1)\nGENERATEXMLFROMSVD(t.svd, 1)\nEXPORT()\nEXIT(0)\n" << QString() << none << 3
        << QStringList{"a.h: #define P_CTRL (0x8) /*decimal 8*/"}
        << QStringList{"SVD warning: Enumerated value 16 of \"SIXTEEN\" reaches beyond the 4-bit field of P.TOP.T (0..15); "
                       "left out of the generated panel: $D/t.svd line 13",
                       "SVD warning: Enumerated value 16 of \"SIXTEEN\" reaches beyond the 4-bit field of P.TOP.U (0..15); "
                       "left out of the generated panel: $D/t.svd line 16",
                       "SVD warning: Register name \"DUP\" in P is taken by the register at line 18; left out of the "
                       "generated panel: $D/t.svd line 21"};
    // F at 5 in bits 0..2 plus G at 1 in bit 3 gives 5 + 8 = 13, or 0xD. In the generator row
    // above, G alone gives 0x8.
    QTest::newRow("SVD fields in their bits")
        << svd << "<spinbox define=\"P.CTRL.F\" header=\"a.h\" default=\"5\"/><checkbox define=\"P.CTRL.G\" header=\"a.h\" default=\"1\"/>"
        << QString() << QString() << g << 0 << QStringList{"a.h: #define P_CTRL (0xD) /*decimal 13*/"} << none;

    // ---- Item values and edit defaults.
    QTest::newRow("an item value of 33 bits")
        << one << "<combo define=\"A\" header=\"a.h\"><item label=\"a\" value=\"0\"/><item label=\"b\" value=\"0x100000000\"/></combo>"
        << QString() << QString() << g << 1 << none << QStringList{"0x100000000", "($P line 5,"};
    // 0x100000000 above needs 33 bits, and 2.5 is not a whole number; each value is refused and
    // quoted in the message.
    QTest::newRow("an item value with a fraction")
        << one << "<combo define=\"A\" header=\"a.h\"><item label=\"a\" value=\"0\"/><item label=\"b\" value=\"2.5\"/></combo>"
        << QString() << QString() << g << 1 << none << QStringList{"2.5", "($P line 5,"};
    // 12z is not a number, but the edit is numeric.
    QTest::newRow("a numeric edit whose default is no number")
        << one << "<edit define=\"A\" header=\"a.h\" numeric=\"1\" default=\"12z\"/>" << QString() << QString() << g << 1 << none
        << QStringList{"12z", "($P line 5,"};
    // The validator [0-9]+ matches no letters, so "ab" is refused.
    QTest::newRow("a default the edit's validator refuses")
        << one << "<edit define=\"A\" header=\"a.h\" validator=\"[0-9]+\" default=\"ab\"/>" << QString() << QString() << g << 1
        << none << QStringList{"ab", "($P line 5,"};
    // "[0-9" is missing its closing bracket.
    QTest::newRow("a validator that is no regular expression")
        << one << "<edit define=\"A\" header=\"a.h\" validator=\"[0-9\" default=\"1\"/>" << QString() << QString() << g << 1
        << none << QStringList{"[0-9", "($P line 5,"};

    // ---- Script values on a hexadecimal spin box of the whole 32 bits and
    // a spin box of 0..100: refused values count and change nothing.
    const QString hex = QStringLiteral("<hexspinbox define=\"H\" header=\"a.h\" range=\"0x0;0xFFFFFFFF\" default=\"0x10\"/>"
                                       "<spinbox define=\"A\" header=\"a.h\" range=\"0;100\" default=\"5\"/>");
    // The values A and H keep when a script value is refused: A at its default 5, and H at 0x10,
    // which is 16.
    const QStringList unchanged{"a.h: #define A (0x5) /*decimal 5*/", "a.h: #define H (0x10) /*decimal 16*/"};
    // A decimal 4294967295 given through SETVALUE is accepted and written as 0xFFFFFFFF.
    QTest::newRow("SETVALUE(H,4294967295)")
        << one << hex << "SETVALUE(H,4294967295)\nEXPORT()\nEXIT(0)\n" << QString() << none << 0
        << QStringList{"a.h: #define H (0xFFFFFFFF) /*decimal 4294967295*/"} << none;
    // For each refused command, the ASSERTs confirm the unchanged values, the header is still
    // written with them, and the run exits 1.
    for (const char *line : {"SET(H,0xFFFFFFFF)", "SETVALUE(H,0xFFFFFFFF)", "SET(A,abc)", "SET(A,200)"}) {
        const QString command = QString::fromLatin1(line);
        // The value is the text after the first comma with the closing bracket removed: SET(A,200)
        // gives 200.
        const QString value = command.section(',', 1).chopped(1);
        QTest::newRow(line) << one << hex
                            << command + QStringLiteral("\nASSERT(A, value, 5)\nASSERT(H, value, 16)\nEXPORT()\nEXIT(0)\n")
                            << QString() << none << 1 << unchanged
                            << QStringList{QStringLiteral("invalid value \"%1\"").arg(value),
                                           QStringLiteral("Value refused: \"%1\" came from %2 ($S line 1)").arg(value, command)};
    }
    // SETDEF takes name=value, and abc is refused in the same way as with SET.
    QTest::newRow("SETDEF(A=abc)") << one << hex << "SETDEF(A=abc)\nASSERT(A, value, 5)\nEXPORT()\nEXIT(0)\n" << QString()
                                   << none << 1 << unchanged
                                   << QStringList{"Trying to set \"A\" to invalid value \"abc\"",
                                                  "Value refused: \"abc\" came from SETDEF(A=abc) ($S line 1)"};
    // In the demo panel, 0x10 is refused for DEMO_OSC_TRIM, and the message names the command and
    // its script line.
    QTest::newRow("SET(DEMO_OSC_TRIM,0x10)") << demo << QString() << "SET(DEMO_OSC_TRIM,0x10)\nASSERT(DEMO_OSC_TRIM, value, 32)\nEXIT(0)\n"
                                             << QString() << none << 1 << none
                                             << QStringList{"Value refused: \"0x10\" came from SET(DEMO_OSC_TRIM,0x10) ($S line 1)"};
    QTest::newRow("SET(DEMO_PLL_MULT,abc)") << demo << QString() << "SET(DEMO_PLL_MULT,abc)\nASSERT(DEMO_PLL_MULT, value, 4)\nEXIT(0)\n"
                                            << QString() << none << 1 << none
                                            << QStringList{"Value refused: \"abc\" came from SET(DEMO_PLL_MULT,abc) ($S line 1)"};
    // A row or column that is not a number is refused, and the message names the command and its
    // line.
    QTest::newRow("SETTABLEVALUE with a row that is no number")
        << demo << QString() << "SETTABLEVALUE(REG_SEQUENCE, abc, 6, marked)\nEXIT(0)\n" << QString() << none << 1 << none
        << QStringList{"came from SETTABLEVALUE(REG_SEQUENCE, abc, 6, marked) ($S line 1)"};
    QTest::newRow("SETTABLEVALUE with a column that is no number")
        << demo << QString() << "SETTABLEVALUE(REG_SEQUENCE, 1, abc, x)\nEXIT(0)\n" << QString() << none << 1 << none
        << QStringList{"came from SETTABLEVALUE(REG_SEQUENCE, 1, abc, x) ($S line 1)"};

    // ---- -d items.
    QTest::newRow("-d item its own action replaces")
        << demo << QString() << QString() << QString() << QStringList{"-g", "-dDEMO_SERIAL=0x10000"} << 1 << none
        << QStringList{"-d item DEMO_SERIAL=0x10000 was changed to 65535 by the panel (setDef of DEMO_SERIAL)"};
    // A -d item holding a second "=" is refused. In the row above, the panel's own setDef turns
    // 0x10000 into 65535, and that change also fails the run.
    QTest::newRow("-d item with a second =")
        << demo << QString() << QString() << QString() << QStringList{"-g", "-dDEMO_NOTES=a=b"} << 1 << none
        << QStringList{"-d item DEMO_NOTES=a=b: the value holds a second \"=\""};
    // 101 is above A's range of 0..100, and the message names the -d item as the value's source.
    QTest::newRow("-d value beyond the range")
        << one << hex << QString() << QString() << QStringList{"-g", "-dA=101"} << 1 << none
        << QStringList{"Can not set A to invalid value \"101\"", "Value refused: \"101\" came from the -d item A=101"};

    // ---- Project values the element cannot take.
    for (const char *value : {"17", "-4", "8.5", "4294967300"}) {
        // Each value is written by hand into DEMO_PLL_MULT of a saved project; for example,
        // 4294967300 is 4 above 2^32, and 8.5 is not a whole number.
        QTest::newRow(qPrintable(QStringLiteral("project value %1").arg(QLatin1String(value))))
            << demo << QString() << QString() << QString::fromLatin1(value) << g << 1 << none
            << QStringList{QStringLiteral("Trying to load \"DEMO_PLL_MULT\" with invalid value \"%1\"").arg(QLatin1String(value)),
                           QStringLiteral("came from DEMO_PLL_MULT in the project")};
    }
    // 16 is accepted and written into demo_clock.h as 0x10.
    QTest::newRow("project value in range") << demo << QString() << QString() << QStringLiteral("16") << g << 0
                                            << QStringList{"demo_clock.h: #define DEMO_PLL_MULT (0x10) /*decimal 16*/"} << none;

    // ---- Printed, and now a mistake.
    QTest::newRow("a register split over two headers")
        << one << "<checkbox define=\"P.R[0]\" header=\"a.h\"/><checkbox define=\"P.R[1]\" header=\"b.h\"/>" << QString()
        << QString() << g << 1 << none << QStringList{"register has two different headers (a.h, b.h)", "($P line 5,"};
    // Two bits of P.R split between a.h and b.h (the row above) are a mistake, and so is a start
    // condition with nothing after the "=".
    QTest::newRow("a malformed start condition")
        << one << "<checkbox define=\"A\" header=\"a.h\"/><checkbox define=\"B\" header=\"a.h\" startcond=\"NOPE=\"/>" << QString()
        << QString() << g << 1 << none << QStringList{"NOPE=", "($P line 5,"};
    // MODE is never set, so the condition is false; the run still succeeds and A is written.
    QTest::newRow("a start condition that is false")
        << one << "<checkbox define=\"A\" header=\"a.h\"/><checkbox define=\"B\" header=\"a.h\" startcond=\"MODE==1\"/>"
        << QString() << QString() << g << 0 << QStringList{"a.h: #define A (0x0) /*decimal 0*/"} << none;
    // With MODE set to 1 the condition holds, and the -d item sets B to 1.
    QTest::newRow("a start condition that holds")
        << one << "<checkbox define=\"A\" header=\"a.h\"/><checkbox define=\"B\" header=\"a.h\" startcond=\"MODE==1\"/>"
        << QString() << QString() << QStringList{"-g", "-dMODE=1", "-dB=1"} << 0
        << QStringList{"a.h: #define B (0x1) /*decimal 1*/"} << none;
    QTest::newRow("a misspelt action event")
        << one << "<checkbox define=\"A\" header=\"a.h\"><action event=\"chekced\" cmd=\"setDef\" data=\"B=1\"/></checkbox>"
                  "<checkbox define=\"B\" header=\"a.h\"/>"
        << QString() << QString() << g << 1 << none << QStringList{"Unknown event \"chekced\"", "($P line 5,"};
    // clicked is a known event name, but a check box never sends it; this warning still fails the
    // run.
    QTest::newRow("an event the check box never sends")
        << one << "<checkbox define=\"A\" header=\"a.h\"><action event=\"clicked\" cmd=\"setDef\" data=\"B=1\"/></checkbox>"
                  "<checkbox define=\"B\" header=\"a.h\"/>"
        << QString() << QString() << g << 1 << none
        << QStringList{"XML Warning: Can't use event \"clicked\" in UI element \"CheckBox\"", "($P line 5,"};
    // For a spin box, an unknown event is only a warning, and the run writes B.
    QTest::newRow("an event a spin box ignores: a warning")
        << one << "<spinbox define=\"A\" header=\"a.h\" range=\"0;10\"><action event=\"chnaged\" cmd=\"setDef\" data=\"B=1\"/>"
                  "</spinbox><checkbox define=\"B\" header=\"a.h\"/>"
        << QString() << QString() << g << 0 << QStringList{"a.h: #define B (0x0) /*decimal 0*/"}
        << QStringList{"XML Warning: Unknown event \"chnaged\"in action:", "($P line 5,"};
    // setDeff is not a known command, so the run fails.
    QTest::newRow("a misspelt action command")
        << one << "<checkbox define=\"A\" header=\"a.h\"><action event=\"checked\" cmd=\"setDeff\" data=\"B=1\"/></checkbox>"
                  "<checkbox define=\"B\" header=\"a.h\"/>"
        << QString() << QString() << g << 1 << none << QStringList{"Unknown command \"setDeff\"", "($P line 5,"};

    // ---- Silent before, now said.
    QTest::newRow("an item inside a spin box: a warning")
        << one << "<spinbox define=\"A\" header=\"a.h\" range=\"0;10\" default=\"2\"><item label=\"a\" value=\"1\"/></spinbox>"
        << QString() << QString() << g << 0 << QStringList{"a.h: #define A (0x2) /*decimal 2*/"} << QStringList{"($P line 5,"};
    // The spin box item row above expects only a place. Here, a numrows of abc is not a number and
    // fails the run.
    QTest::newRow("a table with numrows no number")
        << one << "<table define=\"T\" numrows=\"abc\"/><checkbox define=\"A\" header=\"a.h\"/>" << QString() << QString() << g
        << 1 << none << QStringList{"numrows", "($P line 5,"};
    // lable is not an attribute of a column.
    QTest::newRow("a misspelt table column attribute")
        << one << "<table define=\"T\"><column type=\"value\" lable=\"V\"/></table><checkbox define=\"A\" header=\"a.h\"/>"
        << QString() << QString() << g << 1 << none << QStringList{"lable", "($P line 5,"};
    // The math column's source, NOPE, names no element.
    QTest::newRow("a table math column naming nothing")
        << one << "<table define=\"T\"><column type=\"math.m\" source=\"NOPE\"/></table><checkbox define=\"A\" header=\"a.h\"/>"
        << QString() << QString() << g << 1 << none << QStringList{"NOPE", "($P line 5,"};
    // selectsetdef outside a tab page is only warned about, and A is written.
    QTest::newRow("selectsetdef off a tab page: a warning")
        << one << "<checkbox define=\"A\" header=\"a.h\" selectsetdef=\"A=1\"/>" << QString() << QString() << g << 0
        << QStringList{"a.h: #define A (0x0) /*decimal 0*/"} << QStringList{"selectsetdef", "($P line 5,"};
}

// Builds the row's files and runs the program, then checks the exit code, standard error, the
// headers and the unchanged panel, in that order.
void TestValueGate::runs()
{
    QFETCH(int, panel);
    QFETCH(QString, elements);
    QFETCH(QString, script);
    QFETCH(QString, project);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, said);

    // The counter is static, so it keeps counting across rows and each row gets its own folder,
    // row1, row2 and so on, in the order the rows run.
    static int rowCount = 0;
    const QString folder = dir.filePath(QStringLiteral("row%1").arg(++rowCount));
    QVERIFY(QDir().mkpath(folder));
    QString panelFile;
    // Demo rows copy four example files into the row's folder and open demo.xml; every other row
    // gets p.xml from panelText.
    if (panel == int(Panel::Demo)) {
        for (const char *file : {"demo.xml", "demo_parameters.xml", "demo_catalog.xml", "pins_chip.xml"})
            QVERIFY(QFile::copy(QStringLiteral(QUILLMATE_EXAMPLES "/") + file, QDir(folder).filePath(file)));
        panelFile = QDir(folder).filePath(QStringLiteral("demo.xml"));
    } else {
        panelFile = QDir(folder).filePath(QStringLiteral("p.xml"));
        QVERIFY(writeFile(panelFile, panelText(elements, Panel(panel))));
        if (panel == int(Panel::OneElementWithSvd))
            QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("t.svd")), chipSvd));
    }
    // The path is set even for rows without a script, because $S in the expectations always stands
    // for it.
    const QString scriptFile = QDir(folder).filePath(QStringLiteral("s.script"));
    const QString config = dir.filePath(QStringLiteral("config"));

    // The file the run opens: the panel, or a project of it with one value
    // written in by hand.
    QString opened = panelFile;
    // A project row first saves the panel to saved.qlmp with -s. It then edits the text of the
    // DEMO_PLL_MULT record: everything between the next "<value>" and "</value>" becomes the row's
    // value, so the row with 17 ends up with <value>17</value>.
    if (!project.isEmpty()) {
        const QString saved = QDir(folder).filePath(QStringLiteral("saved.qlmp"));
        const ProgramRun save = runProgram(QStringLiteral(QUILLMATE_BINARY), {panelFile, "-q", "-s" + saved}, folder, config);
        QVERIFY2(save.finished && save.exitCode == 0, qPrintable(save.stdErr));
        QByteArray text = readFile(saved);
        const QByteArray record("<define>DEMO_PLL_MULT</define>");
        const int at = text.indexOf(record);
        QVERIFY(at >= 0);
        // Adding 7 skips the seven characters of "<value>".
        const int valueAt = text.indexOf("<value>", at) + 7;
        text.replace(valueAt, text.indexOf("</value>", valueAt) - valueAt, project.toUtf8());
        opened = QDir(folder).filePath(QStringLiteral("edited.qlmp"));
        QVERIFY(writeFile(opened, text));
        // Any headers the save run wrote are removed, so the header checks see only what the run
        // on the edited project writes.
        for (const QString &header : headersIn(folder))
            QVERIFY(QFile::remove(QDir(folder).filePath(header)));
    }
    // -q always follows the opened file, and the script and the row's options come after it.
    QStringList arguments{opened, QStringLiteral("-q")};
    if (!script.isEmpty()) {
        // $P in the script becomes the panel's path, which SIGN($P) needs.
        QVERIFY(writeFile(scriptFile, script.replace(QStringLiteral("$P"), panelFile).toUtf8()));
        arguments << QStringLiteral("-b") + scriptFile;
    }
    arguments += options;

    // The panel is read before the run and compared at the end, so the check fails if the run
    // changed the panel file. A failing row without a script must also leave no x.qlmp behind.
    const QByteArray panelBefore = readFile(panelFile);
    const ProgramRun run = runProgram(QStringLiteral(QUILLMATE_BINARY), arguments, folder, config);
    QVERIFY2(run.finished, "the run did not end by itself");
    // Standard error is shown when the exit code is wrong.
    QVERIFY2(run.exitCode == exitCode, qPrintable(QStringLiteral("exit code %1\n%2").arg(run.exitCode).arg(run.stdErr)));
    // Each expected text, once $P, $S and $D are replaced by paths, must appear somewhere on
    // standard error. The order is not checked, and other text may be there too.
    for (QString text : said) {
        text.replace(QStringLiteral("$P"), panelFile).replace(QStringLiteral("$S"), scriptFile).replace(QStringLiteral("$D"), folder);
        QVERIFY2(run.stdErr.contains(text), qPrintable(QStringLiteral("missing: %1\n%2").arg(text, run.stdErr)));
    }
    // The header lines that must be there, or no header at all.
    if (lines.isEmpty())
        QVERIFY2(headersIn(folder).isEmpty(), qPrintable(headersIn(folder).join(' ') + '\n' + run.stdErr));
    // The text before the first ": " is the header's file name, and the rest is the line it must
    // contain.
    for (const QString &line : lines) {
        const QString header = QString::fromUtf8(readFile(QDir(folder).filePath(line.section(QStringLiteral(": "), 0, 0))));
        // The required CRLF means nothing may follow the value on that line, so "a.h: #define A
        // (-1)" also proves that no decimal comment follows (-1).
        QVERIFY2(header.contains(line.section(QStringLiteral(": "), 1) + QStringLiteral("\r\n")),
                 qPrintable(QStringLiteral("missing: %1\n%2\n%3").arg(line, header, run.stdErr)));
    }
    // Nothing the run refused to write was written on the way.
    if (exitCode != 0 && script.isEmpty())
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("x.qlmp"))));
    QCOMPARE(readFile(panelFile), panelBefore);
}

QTEST_MAIN(TestValueGate)
#include "tst_valuegate.moc"
