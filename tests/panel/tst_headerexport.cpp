// The header export on a Panel with a test shell in place of the window:
// the file it writes, the changed-only export and the refusals.
#include "combobox.h"
#include "errorreporter.h"
#include "fakeelement.h"
#include "headerexport.h"
#include "mathlabel.h"
#include "quillpanel.h"
#include "testenvironment.h"
#include "testshell.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// Checks HeaderExport against a Panel whose window is a TestShell, with a fresh temporary
// directory, test environment and console sink made in init for every test. Each test binds
// FakeElements, or one ComboBox, to header names through the panel's defines, runs exportHeaders
// and then compares the written bytes, whether files exist, or the text that reached the console
// and the prompt transcript. The data-driven cases give defines as "define=value@header" strings
// or as expected lines. A refused case must leave every header unwritten and name its reason.
// cleanup resets the panel while the elements bound into it still live.
class TestHeaderExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesTheHeaderOfThePanel();
    void writesOnlyChangedHeadersUnlessAll();
    void definesInTheOrderOfWholeLines();
    void refusals_data();
    void refusals();
    void linesThatFailTheGate_data();
    void linesThatFailTheGate();
    void wholeNumbersAsCReadsThem();
    void fieldValuesAtFullWidth_data();
    void fieldValuesAtFullWidth();
    void bitsWithoutAHeaderJoinTheLaterHeader();

private:
    // Makes a FakeElement owned by elements and gives its value and its define value the same
    // text. It then registers the element under define and header, so the returned pointer is
    // valid until cleanup clears elements.
    FakeElement *bind(const QString &define, const QString &header, const QString &value);
    // Returns "<missing>" for a file that cannot be opened, so a failed compare shows that text
    // instead of an empty array.
    QByteArray file(const QString &name) const;
    // Builds a new HeaderExport on each call, writing into the temporary directory, and returns
    // whether the export succeeded.
    bool exportHeaders(bool all) { return HeaderExport(*panel, dir->path()).exportHeaders(all); }

    // Its prompt's transcript is read together with the console, because a refusal can be reported
    // through either one.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TestShell> shell;
    std::unique_ptr<Panel> panel;
    // Owns every bound FakeElement, because the panel holds only pointers to them.
    std::vector<std::unique_ptr<FakeElement>> elements;
    // Each HTML line that ErrorReporter sends to the console sink set in init.
    QStringList console;
};

void TestHeaderExport::init()
{
    // Everything is rebuilt per test, so no header, define or changed flag carries over from an
    // earlier test.
    env = std::make_unique<TestEnvironment>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    shell = std::make_unique<TestShell>();
    panel = std::make_unique<Panel>(shell.get());
    console.clear();
    // The sink captures this, so cleanup removes it before the test object can go away.
    ErrorReporter::instance().setConsoleSink([this](const QString &html) { console << html; });
    // The panel's own disclaimer, so no dialog asks for one.
    QFile disclaimer(dir->filePath("disclaimer.txt"));
    QVERIFY(disclaimer.open(QIODevice::WriteOnly));
    disclaimer.write("/* ours */\n");
    disclaimer.close();
    // xmlDir points at the directory where the disclaimer file was just written, and the
    // disclaimer is then given by file name only.
    panel->editHeader().xmlDir = dir->path();
    panel->setDisclaimerFile("disclaimer.txt");
    // Every header carries this version: the expected file shows it as "XML Version 2.0.1" and as
    // the macro value 20001.
    panel->editHeader().xmlVersion = "V2.0.1";
}

void TestHeaderExport::cleanup()
{
    // Drops the sink that captures this; the panel goes next, while the elements and the shell it
    // was built on still exist.
    ErrorReporter::instance().setConsoleSink(nullptr);
    panel.reset();
    elements.clear();
    shell.reset();
}

FakeElement *TestHeaderExport::bind(const QString &define, const QString &header, const QString &value)
{
    elements.push_back(std::make_unique<FakeElement>(define));
    FakeElement *element = elements.back().get();
    element->values = {{KeywordValue, value}, {KeywordDefineValue, value}};
    element->setElementProperty("header", header);
    panel->defines().assignRegisterField(define, header, element, false);
    return element;
}

QByteArray TestHeaderExport::file(const QString &name) const
{
    QFile header(dir->filePath(name));
    return header.open(QIODevice::ReadOnly) ? header.readAll() : QByteArray("<missing>");
}

// The expected bytes show the rules: the disclaimer comes first, lines end in CRLF, the guard is
// the file name in capitals with "." turned into "_", and the version macro is named after the
// header's stem. Dots in defines become "_", and M_A is written before M_B although it was bound
// later. 10 is written as (0xA) with its decimal value, -3 as (-3), and abc bare.
void TestHeaderExport::writesTheHeaderOfThePanel()
{
    QVERIFY(!HeaderExport::hasHeaders(*panel));
    bind("M.B", "cfg_board.h", "10");
    bind("M.A", "cfg_board.h", "-3");
    bind("N", "cfg_board.h", "abc");
    QVERIFY(HeaderExport::hasHeaders(*panel));
    QVERIFY(exportHeaders(true));
    QCOMPARE(file("cfg_board.h"),
             QByteArray("/* ours */\r\n"
                        "#ifndef CFG_BOARD_H\r\n#define CFG_BOARD_H\r\n\r\n"
                        "/* XML Version 2.0.1 */\r\n#define CFG_XML_VERSION (20001)\r\n\r\n"
                        "#define M_A (-3)\r\n\r\n"
                        "#define M_B (0xA) /*decimal 10*/\r\n\r\n"
                        "#define N abc\r\n\r\n"
                        "#endif /* CFG_BOARD_H */\r\n"));
}

void TestHeaderExport::definesInTheOrderOfWholeLines()
{
    // Names that are prefixes of others, a "_" and a blank after the same
    // name, texts with characters beyond Latin-1 and beyond the basic plane,
    // and values that are no numbers: the lines come in the order QString
    // gives them.
    const QStringList defines{"AB", "A", "A_B", "AB_C", "Ae", "A1", "A_", "a", "B.R"};
    // Chosen so that each value falls into one of the three line forms built below.
    const QStringList values{"1",
                             "x y",
                             "2",
                             "-1",
                             QString::fromUtf8("\xC3\xA9"),
                             QString::fromUtf8("\xF0\x9F\x98\x80"),
                             QString::fromUtf8("\xEF\xBD\x81"),
                             "1.5",
                             "7"};
    QStringList lines;
    for (int i = 0; i < defines.size(); ++i) {
        bind(defines.at(i), "order.h", values.at(i));
        QString name = defines.at(i);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        bool whole = false;
        const qulonglong number = values.at(i).toULongLong(&whole);
        bool numeric = false;
        values.at(i).toDouble(&numeric);
        if (!numeric)
            lines << QStringLiteral("#define %1 %2\n\n").arg(name, values.at(i));
        else if (!whole)
            lines << QStringLiteral("#define %1 (%2)\n\n").arg(name, values.at(i));
        else
            lines << QStringLiteral("#define %1 (0x%2) /*decimal %3*/\n\n")
                         .arg(name, QString::number(number, 16).toUpper(), values.at(i));
    }
    QVERIFY(exportHeaders(true));
    // Sorting whole lines compares the names together with what follows them. "#define A " sorts
    // before "#define A1" because a blank is below '1', "AB" sorts before "A_" because 'B' is
    // below '_', and "a" sorts after every capital.
    std::sort(lines.begin(), lines.end());
    // CRs are removed so the file compares against the "\n\n" lines built above.
    const QString text = QString::fromUtf8(file("order.h")).remove(QLatin1Char('\r'));
    const QLatin1String version("#define ORDER_XML_VERSION (20001)\n\n");
    // If the version line is missing, indexOf gives -1 and start is version.size() - 1, so the
    // check below fails.
    const int start = text.indexOf(version) + version.size();
    QVERIFY(start >= version.size());
    // Only the text between the version block and "#endif" is compared, which is the define lines
    // alone.
    QCOMPARE(text.mid(start, text.indexOf(QLatin1String("#endif")) - start), lines.join(QString()));
}

void TestHeaderExport::writesOnlyChangedHeadersUnlessAll()
{
    bind("A", "a.h", "1");
    bind("B", "b.h", "2");
    // Both files exist afterwards, as the two successful removes show, so the first changed-only
    // export wrote both.
    QVERIFY(exportHeaders(false));
    QVERIFY(QFile::remove(dir->filePath("a.h")));
    QVERIFY(QFile::remove(dir->filePath("b.h")));
    // Only b.h is marked changed, so the next changed-only export must write b.h and leave the
    // removed a.h absent, until the export of all headers writes it again.
    panel->editHeader().changedHeaders.insert("b.h", true);
    QVERIFY(exportHeaders(false));
    QVERIFY(!QFileInfo::exists(dir->filePath("a.h")));
    QVERIFY(QFileInfo::exists(dir->filePath("b.h")));
    QVERIFY(exportHeaders(true));
    QVERIFY(QFileInfo::exists(dir->filePath("a.h")));
}

void TestHeaderExport::refusals_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("waiting lock") << "lock";
    QTest::newRow("formula label out of range") << "overflow";
    QTest::newRow("value with a line break") << "value";
    QTest::newRow("header outside the working directory") << "outside";
    QTest::newRow("header name of blanks") << "blank";
}

// Nothing refused is written, the old file stays, and the console or the
// error report says why.
void TestHeaderExport::refusals()
{
    QFETCH(QString, cause);
    // "../out.h" lies above the temporary directory and " " is a name of blanks. Every other cause
    // uses the ordinary h.h.
    const QString header = cause == "outside" ? "../out.h" : cause == "blank" ? " " : "h.h";
    FakeElement *element = bind("A", header, "1");
    // Serves only as the label named in the overflow warning.
    MathLabel label("LABEL");
    if (cause == "lock")
        panel->locks().addWaitingLock("A", "B");
    else if (cause == "overflow")
        panel->locks().consoleOverflowWarning(&label, 10, "LEVEL", true);
    else if (cause == "value")
        element->values[KeywordDefineValue] = "1\n#define X 2";

    QVERIFY(!exportHeaders(true));
    QVERIFY(!QFileInfo::exists(dir->filePath("h.h")));
    // A reason can arrive through the console or the prompt, so both are searched as one text.
    const QString said = console.join(QString()) + env->prompt()->transcript().join(QLatin1Char('\n'));
    if (cause == "lock" || cause == "overflow")
        QVERIFY2(said.contains("Could not export headerfiles"), qPrintable(said));
    else if (cause == "value")
        QVERIFY2(said.contains("holds a line break or a comment delimiter"), qPrintable(said));
    else if (cause == "blank")
        QVERIFY2(said.contains("Header file \" \" is not written: the name is empty"), qPrintable(said));
    else
        QVERIFY2(said.contains("lies outside the working directory"), qPrintable(said));
    // For "outside" this looks at the parent of the temporary directory, so nothing may have been
    // written there either.
    QVERIFY(!QFileInfo::exists(dir->filePath(header)));
}

void TestHeaderExport::linesThatFailTheGate_data()
{
    QTest::addColumn<QStringList>("defines"); // define=value, each bound in the header named after "@"
    QTest::addColumn<QString>("refusal");     // empty: every header is written

    QTest::newRow("a plain define with a bit range") << QStringList{"R[7:4]=160@g.h"} << "the define name \"R[7:4]\" is no C identifier";
    QTest::newRow("a name starting with a digit") << QStringList{"9A=1@g.h"} << "the define name \"9A\" is no C identifier";
    QTest::newRow("infinity") << QStringList{"A=inf@g.h"} << "the value \"inf\" of A is no finite number";
    QTest::newRow("no number") << QStringList{"A=nan@g.h"} << "the value \"nan\" of A is no finite number";
    // 16 is 0x10, which sets bit 4 and so lies outside the mask 0xC of bits 3..2.
    QTest::newRow("a field value beyond its bits") << QStringList{"P.R[3:2]=16@g.h"}
                                                   << "the value of P.R[3:2] (0x10) reaches beyond its bits of P_R (mask 0xC)";
    QTest::newRow("a negative value on a field") << QStringList{"P.R[3:2]=-4@g.h"}
                                                 << "the value \"-4\" of P.R[3:2] is no whole number of its bits P_R";
    QTest::newRow("a register in two headers") << QStringList{"P.R[0]=1@g.h", "P.R[1]=2@other.h"}
                                               << "the register P_R is asked for by the header files g.h and other.h";
    // All of these pass: a full 32-bit field of ones, a negative number, a fraction, the lowest
    // 64-bit value but one, the highest unsigned 64-bit value, and an exponent.
    QTest::newRow("a whole 32-bit register and its neighbours")
        << QStringList{"P.R[31:0]=4294967295@g.h", "N=-3@g.h", "F=1.5@g.h", "L=-9223372036854775807@g.h",
                       "U=18446744073709551615@g.h", "E=1e+300@g.h"}
        << QString();

    // Every macro name once in a header, as the lines write them.
    QTest::newRow("a register and a plain define of one macro") << QStringList{"A.B=3@g.h", "A_B=4@g.h"}
                                                                << "the defines A.B and A_B make one macro, A_B";
    QTest::newRow("two registers of one macro") << QStringList{"A.B_C=1@g.h", "A_B.C=2@g.h"}
                                                << "the defines A.B_C and A_B.C make one macro, A_B_C";
    QTest::newRow("the version define") << QStringList{"G_XML_VERSION=1@g.h"}
                                        << "the define G_XML_VERSION makes the macro G_XML_VERSION, the header's version define";
    QTest::newRow("the include guard") << QStringList{"G.H[0]=1@g.h"}
                                       << "the define G.H makes the macro G_H, the header's include guard";
    // One macro name may appear in different headers, and then nothing is refused.
    QTest::newRow("one macro in two headers") << QStringList{"A.B=3@g.h", "A_B=4@other.h"} << QString();
    // "./g.h" and "g.h" name one file, so the export refuses the pair.
    QTest::newRow("two names of one header file") << QStringList{"A=1@./g.h", "B=2@g.h"}
                                                  << "it names the file of the header file \"./g.h\"";
    // Each keyword gets its own row, named after the keyword.
    for (const char *name : {"int", "while", "bool", "true", "nullptr", "typeof_unqual", "_Noreturn"}) {
        QTest::newRow(name) << QStringList{QStringLiteral("%1=1@g.h").arg(QLatin1String(name))}
                            << QStringLiteral("the macro name %1 is a keyword of C").arg(QLatin1String(name));
    }
    QTest::newRow("a keyword the join makes") << QStringList{"static.assert=1@g.h"}
                                              << "the macro name static_assert is a keyword of C";
    QTest::newRow("defined") << QStringList{"defined=1@g.h"}
                             << "the macro name defined is a name of the C preprocessor's own";
    QTest::newRow("__VA_ARGS__") << QStringList{"__VA_ARGS__=1@g.h"}
                                 << "the macro name __VA_ARGS__ is a name of the C preprocessor's own";
    QTest::newRow("__LINE__") << QStringList{"__LINE__=1@g.h"}
                              << "the macro name __LINE__ is a macro every C compiler defines itself";
    // These differ from a keyword or a reserved name only in case or in trailing characters, and
    // they pass.
    QTest::newRow("a name like a keyword") << QStringList{"Int=1@g.h", "INT=1@g.h", "int_=1@g.h", "__LINE=1@g.h"}
                                           << QString();

    // Whole numbers C reads as 64-bit literals, and none beyond.
    QTest::newRow("beyond 64 bits") << QStringList{"A=18446744073709551616@g.h"}
                                    << "the value \"18446744073709551616\" of A is beyond what a 64-bit C literal holds";
    // In C this is the minus applied to 9223372036854775808, which no signed 64-bit type holds.
    // The earlier -9223372036854775807 is accepted.
    QTest::newRow("negative beyond 63 bits") << QStringList{"A=-9223372036854775808@g.h"}
                                             << "the value \"-9223372036854775808\" of A is beyond what a 64-bit C "
                                                "literal holds";
    // 12 is 0xC, which exactly fills the mask of bits 3..2, and 2 is 0x2, the mask of bit 1, so
    // both fields hold.
    QTest::newRow("a field in its bits") << QStringList{"P.R[3:2]=12@g.h", "P.R[1]=2@g.h"} << QString();
}

// A line that fails is refused before anything is written: no header at
// all, with the reason named; the lines that hold are written as they stand.
void TestHeaderExport::linesThatFailTheGate()
{
    QFETCH(QStringList, defines);
    QFETCH(QString, refusal);
    // ok.h is valid by itself; its absence after a refusal shows that one failing line stops every
    // header.
    bind("OK", "ok.h", "1");
    for (const QString &define : defines) {
        const QString header = define.section('@', 1);
        const QString assignment = define.section('@', 0, 0);
        bind(assignment.section('=', 0, 0), header, assignment.section('=', 1));
    }
    // The result and the existence of both files must all agree with whether a refusal is
    // expected.
    QCOMPARE(exportHeaders(true), refusal.isEmpty());
    QCOMPARE(QFileInfo::exists(dir->filePath("ok.h")), refusal.isEmpty());
    QCOMPARE(QFileInfo::exists(dir->filePath("g.h")), refusal.isEmpty());
    const QString said = console.join(QString()) + env->prompt()->transcript().join(QLatin1Char('\n'));
    if (!refusal.isEmpty())
        QVERIFY2(said.contains("Header file \"g.h\" is not written: " + refusal), qPrintable(said));
    else
        QVERIFY2(!said.contains("is not written"), qPrintable(said));
}

// A register whose first element names no header goes with the header a
// later element of it names, as when that element comes first.
// A whole number is written as C reads it: no leading zero makes it octal.
void TestHeaderExport::wholeNumbersAsCReadsThem()
{
    // "-0010" is expected as (-10), since C would read 010 as octal. "-0" is kept as it is.
    // "-007.5" keeps its zeros, because a literal with a fraction is decimal in C.
    bind("A", "g.h", "-0010");
    bind("B", "g.h", "-0");
    bind("C", "g.h", "-007.5");
    QVERIFY(exportHeaders(true));
    const QByteArray text = file("g.h");
    QVERIFY2(text.contains("#define A (-10)\r\n"), text.constData());
    QVERIFY2(text.contains("#define B (-0)\r\n"), text.constData());
    QVERIFY2(text.contains("#define C (-007.5)\r\n"), text.constData());
}

void TestHeaderExport::fieldValuesAtFullWidth_data()
{
    // Unlike the FakeElement values above, the combo's item value is the field's own value, before
    // it is shifted to the field's low bit.
    QTest::addColumn<QString>("define");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("written"); // the line, or the refusal after "is not written: "

    // 15 shifted to bit 28 is 0xF0000000, which is 4026531840.
    QTest::newRow("a field ending at bit 31") << "P.R[31:28]" << 15 << "#define P_R (0xF0000000) /*decimal 4026531840*/";
    QTest::newRow("beyond a field ending at bit 31")
        << "P.R[31:28]" << 16 << "the value 16 of P.R[31:28] reaches beyond its 4-bit field of P_R (0..15)";
    // 16 shifted to bit 27 would still fit in 32 bits (0x80000000), yet it is refused, because the
    // value is checked against the 4-bit field before the shift.
    QTest::newRow("beyond a field ending at bit 30")
        << "P.R[30:27]" << 16 << "the value 16 of P.R[30:27] reaches beyond its 4-bit field of P_R (0..15)";
    // 255 shifted to bit 32 is 0xFF00000000, which is 1095216660480, so a field past 32 bits keeps
    // its high bits.
    QTest::newRow("a field past bit 31") << "P.R[39:32]" << 255 << "#define P_R (0xFF00000000) /*decimal 1095216660480*/";
    QTest::newRow("a field ending at bit 63")
        << "P.R[63:60]" << 15 << "#define P_R (0xF000000000000000) /*decimal 17293822569102704640*/";
    // 16 shifted to bit 60 would run past bit 63; it is refused instead of being cut.
    QTest::newRow("beyond a field ending at bit 63")
        << "P.R[63:60]" << 16 << "the value 16 of P.R[63:60] reaches beyond its 4-bit field of P_R (0..15)";
}

// The value a combo holds is checked against its field before it is
// shifted into place: no high bit is cut off on the way, wherever the
// field ends.
void TestHeaderExport::fieldValuesAtFullWidth()
{
    QFETCH(QString, define);
    QFETCH(int, item);
    QFETCH(QString, written);
    // The combo has a single item holding item as its value, and index 0 selects it, so the export
    // reads that value.
    ComboBox combo(define);
    combo.appendItem(QStringLiteral("a"), QString::number(item));
    combo.setCurrentIndex(0);
    combo.setElementProperty("header", "g.h");
    panel->defines().assignRegisterField(define, "g.h", &combo, false);
    const bool refused = !written.startsWith("#define");
    QCOMPARE(exportHeaders(true), !refused);
    const QString said = console.join(QString()) + env->prompt()->transcript().join(QLatin1Char('\n'));
    if (refused)
        QVERIFY2(said.contains("Header file \"g.h\" is not written: " + written), qPrintable(said));
    else
        QVERIFY2(file("g.h").contains(written.toUtf8() + "\r\n"), file("g.h").constData());
    // The panel holds a pointer to the local combo, so it is reset here while combo still lives;
    // cleanup runs only after combo is gone.
    panel.reset();
}

void TestHeaderExport::bitsWithoutAHeaderJoinTheLaterHeader()
{
    // A bit with an empty header joins the register whose later bit names g.h: 1 | 2 gives 0x3.
    bind("P.R[0]", QString(), "1");
    bind("P.R[1]", "g.h", "2");
    QVERIFY(exportHeaders(true));
    QVERIFY(QString::fromUtf8(file("g.h")).contains("#define P_R (0x3) /*decimal 3*/\r\n"));
}

QTEST_MAIN(TestHeaderExport)
#include "tst_headerexport.moc"
