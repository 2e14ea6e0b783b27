// The reader's checks of what a panel names and writes, on small panels of
// our own: which findings are mistakes (a run that writes refuses the panel)
// and which are warnings, each said once.

#include "readerfixture.h"
#include "activeelement.h"
#include "panelxml.h"
#include "programversion.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The reader's checks, one fixture shared by all of them; each row of findings adds elements to a
// fixed panel and states the XML lines and the mistake count it must give, while textThatIsNoText
// reads one panel twice, in two encodings.
class TestReaderChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // The console's XML lines of a panel and the mistakes it counts.
    void findings_data();
    void findings();
    // Bytes that are no text, at their place: in a UTF-8 panel the read stops
    // there; half a surrogate pair in a UTF-16 panel is a mistake.
    void textThatIsNoText();

private:
    // Made in initTestCase, released in cleanupTestCase, and set back to its defaults for every
    // row only by init().
    std::unique_ptr<ReaderFixture> fx;
    // panel.xml and inc.xml are written side by side in it, because the rows' include elements
    // name inc.xml without a directory; QTemporaryDir removes the directory when the test object
    // goes.
    std::unique_ptr<QTemporaryDir> dir;
};

// Runs once, before any row: the program version is read before the fixture is made, and one
// temporary directory serves every row.
void TestReaderChecks::initTestCase()
{
    readProgramVersion();
    fx = std::make_unique<ReaderFixture>();
    dir = std::make_unique<QTemporaryDir>();
    // A directory that could not be made stops the whole run here, before any row tries to write
    // into it.
    QVERIFY(dir->isValid());
}

// Runs before each row and before textThatIsNoText, so the reporter's sinks and the read options
// are the same for every row, whatever a row before set.
void TestReaderChecks::init()
{
    ErrorReporter::instance().setSinks(true, false, false);
    fx->options = PanelReadOptions();
}

void TestReaderChecks::cleanupTestCase()
{
    // The fixture is dropped here at the end of the run; the directory is left to the test
    // object's destructor.
    fx.reset();
}

// Every row's elements follow A, the check box in a.h that findings puts first, so a setDef,
// condition or formula that names A names a defined value, and the only finding is the one the row
// is about.
void TestReaderChecks::findings_data()
{
    QTest::addColumn<QString>("elements");   // inside the root container, beside A (a check box in a.h)
    QTest::addColumn<QByteArray>("included"); // inc.xml beside the panel, when not empty
    QTest::addColumn<QStringList>("lines");  // the XML lines, without their places
    // Each row with an "XML Error: " line counts 1; rows with only warnings count 0, except
    // "action of no command", whose one warning counts 1.
    QTest::addColumn<int>("mistakes");

    // NOPE is defined in no row, so M's formula always names something unknown; the rows below
    // differ in whether something written reads M.
    const QString namesNothing = QStringLiteral("Formula of M names no element or variable: NOPE");
    // The same finding is a warning or an error depending only on whether a written value depends
    // on it, so most rows of a group differ only in this prefix and the count.
    const QString warning = QStringLiteral("XML Warning: ");
    const QString error = QStringLiteral("XML Error: ");
    // M in no header, read by nothing; the rows that add to it decide whether its unknown name
    // matters.
    const QString label = QStringLiteral("<math define=\"M\" formula=\"NOPE+1\"/>");

    // A formula label in no header matters when a written value reads it,
    // directly or through other labels, or when it has actions of its own.
    QTest::newRow("label nothing written reads") << label << QByteArray() << QStringList{warning + namesNothing} << 0;
    // Only the header attribute differs from the row before: now M itself is written, so the same
    // line becomes an error.
    QTest::newRow("label in a header")
        << "<math define=\"M\" header=\"a.h\" formula=\"NOPE+1\"/>" << QByteArray() << QStringList{error + namesNothing}
        << 1;
    // B's setDef copies M into A, a define in a.h, so M's value reaches a header through A.
    QTest::newRow("label a setDef copies") << label + "<checkbox define=\"B\" header=\"a.h\" setDef=\"A=M\"/>"
                                           << QByteArray() << QStringList{error + namesNothing} << 1;
    // The condition reads M, with > escaped as &gt; in the attribute; the action's data never
    // names M, yet reading it in the condition is enough for an error.
    QTest::newRow("label an action condition reads")
        << label + "<checkbox define=\"B\" header=\"a.h\"><action event=\"checked\" cmd=\"setDef\" data=\"A=1\" "
                   "cond=\"M&gt;1\"/></checkbox>"
        << QByteArray() << QStringList{error + namesNothing} << 1;
    // A spin box in a.h whose default is M: its written default depends on M.
    QTest::newRow("label a default names") << label + "<spinbox define=\"B\" header=\"a.h\" range=\"0;10\" default=\"M\"/>"
                                           << QByteArray() << QStringList{error + namesNothing} << 1;
    // M.value inside the script's data counts as reading M.
    QTest::newRow("label a script action names")
        << label + "<checkbox define=\"B\" header=\"a.h\"><action event=\"checked\" cmd=\"runScript\" "
                   "data=\"SETDEF(A=M.value)\"/></checkbox>"
        << QByteArray() << QStringList{error + namesNothing} << 1;
    // The table is in no header, yet the column that shows M makes the finding an error.
    QTest::newRow("label a table column shows")
        << label + "<table define=\"T\"><column type=\"math.m\" label=\"M\" source=\"M\"/></table>" << QByteArray()
        << QStringList{error + namesNothing} << 1;
    // Two steps: W in a.h reads N.value and N reads M, so M is reached through N, a label in no
    // header.
    QTest::newRow("label read through a label in a header")
        << label + "<math define=\"N\" formula=\"M*2\"/><math define=\"W\" header=\"a.h\" formula=\"N.value+1\"/>"
        << QByteArray() << QStringList{error + namesNothing} << 1;
    // Nothing reads M, but the action of its own on "changed" is enough for an error.
    QTest::newRow("label with an action of its own")
        << "<math define=\"M\" formula=\"NOPE+1\"><action event=\"changed\" cmd=\"setDef\" data=\"A=1\"/></math>"
        << QByteArray() << QStringList{error + namesNothing} << 1;
    // An LED in no header only shows M; a display alone leaves it a warning.
    QTest::newRow("label only a display shows") << label + "<led define=\"L\" data=\"M\"/>" << QByteArray()
                                                << QStringList{warning + namesNothing} << 0;
    // setDef names M2, which is defined; M is not reached, because M2 is matched as a whole name
    // and not by its first letter.
    QTest::newRow("a longer name is another name")
        << label + "<checkbox define=\"B\" header=\"a.h\" setDef=\"A=M2\"/><math define=\"M2\" formula=\"1\"/>"
        << QByteArray() << QStringList{warning + namesNothing} << 0;
    // Neither M nor N is in a header, so the circle from M to N and back is only a warning.
    QTest::newRow("circle nothing written reads")
        << "<math define=\"M\" formula=\"N+1\"/><math define=\"N\" formula=\"M+1\"/>" << QByteArray()
        << QStringList{warning + "Circular formula M --> N --> M, its labels have no value: M"} << 0;
    // N in a.h closes the same circle: the line is the same as the row before, now an error.
    QTest::newRow("circle through a label in a header")
        << "<math define=\"M\" formula=\"N+1\"/><math define=\"N\" header=\"a.h\" formula=\"M+1\"/>" << QByteArray()
        << QStringList{error + "Circular formula M --> N --> M, its labels have no value: M"} << 1;
    // "(1+" ends where its second operand belongs; the line carries the parser's reason in
    // brackets, and as nothing written reads M it is a warning.
    QTest::newRow("formula that does not parse, nothing written reads it")
        << "<math define=\"M\" formula=\"(1+\"/>" << QByteArray()
        << QStringList{warning + "Formula \"(1+\" does not parse (the formula ends where an operand belongs): M"} << 0;
    // %s takes no number, so no number fits the format; with M in no header this is a warning.
    QTest::newRow("format no number fits, in no header")
        << "<math define=\"M\" formula=\"1\" format=\"%s\"/>" << QByteArray() << QStringList{warning + "Unknown format in M"}
        << 0;
    // Only the header line is written in the label's format.
    QTest::newRow("format no number fits, in a header")
        << "<math define=\"M\" header=\"a.h\" formula=\"1\" format=\"%s\"/>" << QByteArray()
        << QStringList{error + "Unknown format in M"} << 1;
    // "2B" starts with a digit yet is an element's name: the formula 2B+1 reads it as that name,
    // so there is no line at all.
    QTest::newRow("number-like name of an element")
        << "<spinbox define=\"2B\" range=\"0;10\"/><math define=\"M\" header=\"a.h\" formula=\"2B+1\"/>" << QByteArray()
        << QStringList() << 0;
    // "~" is no operator with a rule, and the line says the formula gives 0; B is in a.h, so an
    // error.
    QTest::newRow("condition with an operator without a rule")
        << "<checkbox define=\"B\" header=\"a.h\"><action event=\"checked\" cmd=\"setDef\" data=\"A=1\" "
           "cond=\"A~1\"/></checkbox>"
        << QByteArray()
        << QStringList{error + "Condition \"A~1\" of B does not parse (\"~\" is no operator with a value, the formula "
                               "gives 0): B"}
        << 1;

    // Defines of elements in a header.
    QTest::newRow("register paths with bit ranges")
        << "<checkbox define=\"M.R[0x1F]\" header=\"a.h\"/><spinbox define=\"M.R[7:4]\" header=\"a.h\" range=\"0;15\"/>"
        << QByteArray() << QStringList() << 0;
    // The bit range sits on the module part; only the last part may have one, so no C macro name
    // is made.
    QTest::newRow("bit range of the module")
        << "<spinbox define=\"M[3:0].R\" header=\"a.h\" range=\"0;15\"/>" << QByteArray()
        << QStringList{error + "No C macro name can be made of the define (module \"M[3:0]\" has a bit range, only the "
                               "last part may; expected a C name, or MODULE.REGISTER[.FIELD] with an optional bit "
                               "range): M[3:0].R"}
        << 1;
    // "[3:0" lacks its closing bracket, so it is neither [bit] nor [msb:lsb].
    QTest::newRow("bit range without its end")
        << "<spinbox define=\"M.R[3:0\" header=\"a.h\" range=\"0;15\"/>" << QByteArray()
        << QStringList{error + "No C macro name can be made of the define (bit range \"[3:0\" is no [bit] or "
                               "[msb:lsb]; expected a C name, or MODULE.REGISTER[.FIELD] with an optional bit "
                               "range): M.R[3:0"}
        << 1;
    // R is in no header, so no macro name is needed and the same kind of range gives no line.
    QTest::newRow("bit range of a plain define in no header")
        << "<spinbox define=\"R[7:4]\" range=\"0;15\"/>" << QByteArray() << QStringList() << 0;
    // Said once, at the element that names the second header.
    QTest::newRow("register split over two headers")
        << "<checkbox define=\"P.R[0]\" header=\"a.h\"/><checkbox define=\"P.R[1]\" header=\"b.h\"/>"
           "<checkbox define=\"P.R[2]\" header=\"a.h\"/>"
        << QByteArray() << QStringList{error + "register has two different headers (a.h, b.h) P.R[1]"} << 1;

    // Start conditions: one no -d list decides is a mistake, one that does
    // not hold leaves its element out without a word.
    QTest::newRow("start condition that does not hold")
        << "<checkbox define=\"B\" header=\"a.h\" startcond=\"CHIP==1\"/>" << QByteArray() << QStringList() << 0;
    // CHIP alone has neither == nor !=, so the element is left out, and that counts as a mistake.
    QTest::newRow("start condition without an operator")
        << "<checkbox define=\"B\" header=\"a.h\" startcond=\"CHIP\"/>" << QByteArray()
        << QStringList{error + "Start condition \"CHIP\" is no NAME==value or NAME!=value, the element is not read: B"}
        << 1;
    // Two == in one condition; the include has no define, so the line names it <include>. This row
    // writes no inc.xml, as the line says it is not read.
    QTest::newRow("start condition of an include with two operators")
        << "<include startcond=\"CHIP==1==2\">inc.xml</include>" << QByteArray()
        << QStringList{error + "Start condition \"CHIP==1==2\" is no NAME==value or NAME!=value, the element is not "
                               "read: <include>"}
        << 1;

    // Children an element does not read.
    QTest::newRow("item of a spin box")
        << "<spinbox define=\"S\" range=\"0;10\"><item label=\"a\" value=\"1\"/></spinbox>" << QByteArray()
        << QStringList{warning + "<item> inside <spinbox> is not read, <spinbox> has no <item>: S"} << 0;
    // Unlike the spin box's item in the row before, the table's action is an error, since it never
    // runs.
    QTest::newRow("action of a table")
        << "<table define=\"T\"><column type=\"value\" label=\"V\"/><action event=\"changed\" cmd=\"setDef\" "
           "data=\"A=1\"/></table>"
        << QByteArray() << QStringList{error + "<action> inside <table> is not read, it never runs: T"} << 1;

    // Tables.
    QTest::newRow("table rows beyond 16 bits")
        << "<table define=\"T\" numrows=\"70000\"><column type=\"value\" label=\"V\"/></table>" << QByteArray()
        << QStringList{error + "\"numrows\" of the table is not a whole number (\"70000\"; expected a decimal number "
                               "of rows, 0 to 65535): T"}
        << 1;
    // Only setDef gives a line; the column's empty columnwidth gives none.
    QTest::newRow("table with what a table does not read")
        << "<table define=\"T\" setDef=\"A=1\"><column type=\"value\" label=\"V\" columnwidth=\"\"/></table>"
        << QByteArray() << QStringList{error + "Attribute \"setDef\" of <table> is not read: T"} << 1;
    // width is no attribute of a column; the row before shows that columnwidth is read.
    QTest::newRow("column with what a column does not read")
        << "<table define=\"T\"><column type=\"value\" label=\"V\" width=\"20\"/></table>" << QByteArray()
        << QStringList{error + "Attribute \"width\" of <column> is not read: T"} << 1;
    // Its description no page of a tab container shows changes nothing.
    QTest::newRow("description of a table")
        << "<table define=\"T\" desc=\"Steps\"><column type=\"value\" label=\"V\"/></table>" << QByteArray()
        << QStringList{warning + "Attribute \"desc\" of <table> is not read: T"} << 0;
    // Compare the column showing M above: without a source a math column shows nothing, which is
    // an error.
    QTest::newRow("table math column without a source")
        << "<table define=\"T\"><column type=\"math\" label=\"X\"/></table>" << QByteArray()
        << QStringList{error + "Math column \"X\" of T has no source, it shows nothing: T"} << 1;

    // Select lists, which only a page of a tab container has.
    QTest::newRow("select lists of tab pages")
        << "<tabcontainer label=\"Pages\"><verticalcontainer label=\"One\" selectsetdef=\"A=1\"/>"
           "<treecontainer label=\"Two\" unselectsetdef=\"A=0\"/></tabcontainer>"
        << QByteArray() << QStringList() << 0;
    // Inner is a page of Outer, yet as a tab container its selectsetdef gets the warning; the
    // vertical and tree containers of the row before give no line.
    QTest::newRow("select list of a tab container as a page")
        << "<tabcontainer label=\"Outer\"><tabcontainer label=\"Inner\" selectsetdef=\"A=1\"/></tabcontainer>"
        << QByteArray()
        << QStringList{warning + "selectsetdef of <tabcontainer> does nothing: only a page of a tab container sets it "
                                 "when selected: <tabcontainer>"}
        << 0;
    // One line for each of the group's two lists, selectsetdef first, each ending with the group's
    // define G.
    QTest::newRow("select lists of a group outside a tab container")
        << "<groupcontainer define=\"G\" selectsetdef=\"A=1\" unselectsetdef=\"A=0\"/>" << QByteArray()
        << QStringList{warning + "selectsetdef of <groupcontainer> does nothing: only a page of a tab container sets "
                                 "it when selected: G",
                       warning + "unselectsetdef of <groupcontainer> does nothing: only a page of a tab container "
                                 "sets it when selected: G"}
        << 0;
    // The radio button has no define, so its line names <radiobutton>; it is still only a warning,
    // though R is in a.h.
    QTest::newRow("select list of a radio button")
        << "<radio define=\"R\" header=\"a.h\"><radiobutton label=\"x\" value=\"0\" selectsetdef=\"A=1\"/></radio>"
        << QByteArray()
        << QStringList{warning + "selectsetdef of <radiobutton> does nothing: only a page of a tab container sets it "
                                 "when selected: <radiobutton>"}
        << 0;
    // A tab container without a define is named by its label.
    QTest::newRow("setDef of a tab container by its label")
        << "<tabcontainer label=\"Pages\"><verticalcontainer label=\"One\"/></tabcontainer>"
           "<checkbox define=\"B\" header=\"a.h\" setDef=\"Pages.index=1;Pages.visible=1\"/>"
        << QByteArray() << QStringList() << 0;

    // Fragments do not take the header of the group around their include.
    const QByteArray fragment("<verticalcontainer><checkbox define=\"F$n$\"/><checkbox define=\"G$n$\" "
                              "header=\"a.h\"/><checkbox define=\"H$n$\"/></verticalcontainer>");
    // The fragment has three defines; G1 has its own header, while F1 and H1 do not take a.h, so
    // the count is 2 and the first named is F1 ($n$ takes "1" from n).
    QTest::newRow("fragment in a header group")
        << "<header file=\"a.h\"><include n=\"1\">inc.xml</include></header>" << fragment
        << QStringList{warning + "inc.xml is included as a fragment (with placeholders): its elements do not take the "
                                 "header file \"a.h\" of the group, 2 define(s) of it go into no header, the first: F1"}
        << 0;
    // The same fragment outside a header group leaves no define out of a header it was meant for,
    // so no line.
    QTest::newRow("fragment outside a header group")
        << "<include n=\"1\">inc.xml</include>" << fragment << QStringList() << 0;

    // Attributes of the schema an element, item, curve or action does not
    // read: each said once, as a warning (nothing written changes).
    const QString combo = QStringLiteral("<combo define=\"C\" header=\"a.h\">%1</combo>");
    // Inside a combo, an item's line names the combo C; the radio button rows name <radiobutton>
    // instead.
    QTest::newRow("select list of a combo item")
        << combo.arg("<item label=\"a\" value=\"0\" selectsetdef=\"A=1\"/>") << QByteArray()
        << QStringList{warning + "Attribute \"selectsetdef\" of <item> is not read: C"} << 0;
    // An item's default is not read; only the combo's value is.
    QTest::newRow("default of a combo item") << combo.arg("<item label=\"a\" value=\"0\" default=\"1\"/>")
                                             << QByteArray()
                                             << QStringList{warning + "Attribute \"default\" of <item> is not read: C"}
                                             << 0;
    // The item has both override and hide; only hide gives a line.
    QTest::newRow("hide beside override") << combo.arg("<item label=\"a\" override=\"1\" hide=\"2\"/>")
                                          << QByteArray()
                                          << QStringList{warning + "Attribute \"hide\" of <item> is not read: C"} << 0;
    // The hidden item's line names them all.
    QTest::newRow("lists of a hidden item")
        << combo.arg("<item hide=\"0\" setdef=\"A=1\" lockon=\"A=1\"/><item label=\"b\" value=\"1\"/>")
        << QByteArray()
        << QStringList{warning + "setdef, lockon and actions of a hidden combobox item are not used: C"} << 0;
    // Like the radio button's select list above, the line names <radiobutton> and not R.
    QTest::newRow("default of a radio button")
        << "<radio define=\"R\" header=\"a.h\"><radiobutton label=\"x\" value=\"0\" default=\"1\"/></radio>"
        << QByteArray() << QStringList{warning + "Attribute \"default\" of <radiobutton> is not read: <radiobutton>"}
        << 0;
    // X is defined so that setDef names something; only setDefInv, which a combo does not read,
    // gives a line, while the check box K further down reads it without one.
    QTest::newRow("setDefInv of a combo box")
        << "<spinbox define=\"X\" range=\"0;9\"/><combo define=\"C\" setDef=\"X=1\" setDefInv=\"X=0\"><item "
           "label=\"a\" value=\"0\"/></combo>"
        << QByteArray() << QStringList{warning + "Attribute \"setDefInv\" of <combo> is not read: C"} << 0;
    // A slider does not read lockon; the check box K below does.
    QTest::newRow("locks of a slider") << "<slider define=\"S\" range=\"0;9\" lockon=\"A=1\"/>" << QByteArray()
                                       << QStringList{warning + "Attribute \"lockon\" of <slider> is not read: S"} << 0;
    // Two curves, said once for P: the first has a width without a colour and gives the line, the
    // second has both and gives none.
    QTest::newRow("width of a curve without a colour")
        << "<plot define=\"P\"><curve data=\"A\" width=\"2\"/><curve data=\"A\" width=\"3\" color=\"1;2;3\"/></plot>"
        << QByteArray() << QStringList{warning + "Attribute \"width\" of <curve> is not read: P"} << 0;
    // delay is not read on a setDef action; B is in a.h, yet this stays a warning.
    QTest::newRow("delay of a setDef action")
        << "<checkbox define=\"B\" header=\"a.h\"><action event=\"checked\" cmd=\"setDef\" data=\"A=1\" "
           "delay=\"5\"/></checkbox>"
        << QByteArray() << QStringList{warning + "Attribute \"delay\" of <action> is not read: B"} << 0;
    // An action dropped as a whole is said once.
    QTest::newRow("action of no command")
        << "<spinbox define=\"S\" range=\"0;9\"><action event=\"changed\" cmd=\"jump\" data=\"A=1\"/></spinbox>"
        << QByteArray() << QStringList{warning + "Unknown command \"jump\"in action: S"} << 1;
    // On a header group only label gives a line; its file and its check box give none.
    QTest::newRow("label of a header group")
        << "<header file=\"a.h\" label=\"Clock\"><checkbox define=\"B\"/></header>" << QByteArray()
        << QStringList{warning + "Attribute \"label\" of <header> is not read: <header>"} << 0;
    // A version element reads its label, not a file.
    QTest::newRow("file of a version element") << "<version label=\"1.0.0\" file=\"v.txt\"/>" << QByteArray()
                                               << QStringList{warning + "Attribute \"file\" of <version> is not read: "
                                                                        "<version>"}
                                               << 0;
    // A group container outside a tab container does not read desc; the page "One" in the row
    // below reads it.
    QTest::newRow("description off a tab page") << "<groupcontainer label=\"G\" desc=\"Clock\"/>" << QByteArray()
                                                << QStringList{warning + "Attribute \"desc\" of <groupcontainer> is "
                                                                         "not read: <groupcontainer>"}
                                                << 0;
    // What an element of another kind reads.
    QTest::newRow("attributes each kind reads")
        << "<tabcontainer label=\"Pages\" resize=\"1\"><verticalcontainer label=\"One\" desc=\"First\" "
           "selectsetdef=\"A=1\"/></tabcontainer><slider define=\"S\" range=\"0;9\" step=\"1\" orientation=\"1\"/>"
           "<checkbox define=\"K\" lockinverted=\"1\" lockon=\"A=1\" setDef=\"A=1\" setDefInv=\"A=0\"/>"
           "<plot define=\"P\" oszi=\"1\" grid=\"3\"><curve data=\"A\" label=\"a\" color=\"1;2;3\" width=\"2\"/></plot>"
           "<timer define=\"T\" interval=\"10\" run=\"0\" singleShot=\"1\" visible=\"false\"/>"
        << QByteArray() << QStringList() << 0;
    // The names the placeholders of a fragment take.
    QTest::newRow("placeholders of an include")
        << "<include n=\"1\" label=\"x\">inc.xml</include>"
        << QByteArray("<checkbox define=\"F$n$\" label=\"$label$\"/>") << QStringList() << 0;

    // A timer's interval changes nothing written; one that is no number is
    // a mistake all the same.
    QTest::newRow("negative interval of a timer")
        << "<timer define=\"T\" interval=\"-5\"/>" << QByteArray()
        << QStringList{warning + "\"interval\" of the timer is negative (\"-5\"; expected a decimal number of "
                                 "milliseconds, 0 or more), it is taken as 0: T"}
        << 0;
    // Interval 0 is in range, so no line; compare -5 above, which is taken as 0 with a warning.
    QTest::newRow("interval 0 of a timer") << "<timer define=\"T\" interval=\"0\"/>" << QByteArray() << QStringList()
                                           << 0;
    // The unit "ms" makes the value no whole number: an error, though the interval writes nothing.
    QTest::newRow("interval of a timer that is no number")
        << "<timer define=\"T\" interval=\"5ms\"/>" << QByteArray()
        << QStringList{error + "\"interval\" of the timer is not a whole number (\"5ms\"; expected a decimal number "
                               "of milliseconds): T"}
        << 1;

    // What writes nothing.
    QTest::newRow("LED without data") << "<led define=\"L\"/>" << QByteArray()
                                      << QStringList{warning + "LED without data doesn't make sense:"} << 0;
    // Without a define the spin box gets only a warning, no mistake.
    QTest::newRow("value element without a define") << "<spinbox range=\"0;10\"/>" << QByteArray()
                                                    << QStringList{warning + "Spinbox without define is not allowed:"}
                                                    << 0;
    // What leaves a define out of its header.
    QTest::newRow("header group without a file")
        << "<header file=\"\"><checkbox define=\"B\"/></header>" << QByteArray()
        << QStringList{error + "Header group without a file name, its defines are not written"} << 1;
}

// For each row, inc.xml is written first when the row has one, then panel.xml is written with A
// first and read. The lines are compared as a whole list, so an extra or repeated line fails the
// row, which is what checks that each finding is said once.
void TestReaderChecks::findings()
{
    QFETCH(QString, elements);
    QFETCH(QByteArray, included);
    QFETCH(QStringList, lines);
    QFETCH(int, mistakes);
    // An empty array writes no file; such rows name no include, or one that is not read.
    if (!included.isEmpty())
        QVERIFY(!writeTestFile(dir->filePath(QStringLiteral("inc.xml")), included).isEmpty());
    // readPanelFile returns true even for rows that count mistakes; refusing the panel is left to
    // a run that writes, so the count alone tells the rows apart.
    QVERIFY(fx->readPanelFile(dir->filePath(QStringLiteral("panel.xml")),
                              verticalPanelText(QStringLiteral("<checkbox define=\"A\" header=\"a.h\"/>") + elements)));
    // xmlLines() drops the places, so the rows compare the text alone.
    QCOMPARE(fx->xmlLines(), lines);
    QCOMPARE(fx->mistakes, mistakes);
}

// The same panel is read twice, as UTF-8 and as UTF-16, with X in E's default replaced by
// something that encodes no character; both reports must give the same place for X.
void TestReaderChecks::textThatIsNoText()
{
    const QString path = dir->filePath(QStringLiteral("text.xml"));
    // A, E and B each stand on a line of their own, A before the bad text and B after it, so which
    // of them the panel holds after the read shows where the read stopped.
    const QByteArray text = verticalPanelText(QStringLiteral(
        "<checkbox define=\"A\" header=\"a.h\"/>\n<edit define=\"E\" default=\"abXcd\"/>\n<checkbox define=\"B\"/>"));
    // The place of X: its line, and the characters before it on that line.
    const int at = text.indexOf("abX") + 2;
    // Lines count from 1: the newlines before X, plus one.
    const int line = text.left(at).count('\n') + 1;
    // The characters before X on its line; on the first line lastIndexOf gives -1, so the line
    // starts at 0. With X at offset 120 on a line starting at 100, the column is 20.
    const int column = at - (text.lastIndexOf('\n', at) + 1);
    const QString place = QStringLiteral("(file line %1, column %2)").arg(line).arg(column);

    // ED A0 80 replace the one byte X, so everything before X keeps its offset and the computed
    // place still holds.
    QByteArray utf8 = text;
    utf8.replace(at, 1, "\xED\xA0\x80");
    // A stream that stops there stops the read (the caller refuses the panel).
    fx->readPanelFile(path, utf8);
    // The whole console is this one line, so the read reports nothing else; its result is not
    // checked here, the stop being the point.
    QCOMPARE(fx->consoleText(), QStringLiteral("XML Error: XML not well-formed: Encountered incorrectly encoded "
                                               "content. Bytes ED A0 80 encode the surrogate U+D800, which is no "
                                               "character. ")
                                    + place + QLatin1Char('\n'));
    // What stands before the bytes is read, nothing after them.
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("A")));
    // B stands after the bad bytes and is absent: the read ends at them.
    QVERIFY(!fx->panel.getActiveElement(QStringLiteral("B")));

    // Built from the unchanged text, with the encoding declaration changed so that it agrees with
    // the UTF-16 bytes written below.
    QString wide = QString::fromUtf8(text);
    wide.replace(QLatin1String("encoding=\"UTF-8\""), QLatin1String("encoding=\"UTF-16\""));
    // A lone high surrogate, one QChar, goes where X was.
    wide[wide.indexOf(QLatin1String("abX")) + 2] = QChar(0xD800);
    // FF FE marks little-endian UTF-16, which matches the loop below writing each code unit's low
    // byte first.
    QByteArray utf16("\xFF\xFE");
    // Each code unit becomes its low byte, then its high byte; 0xD800 gives 00 D8.
    for (const QChar c : qAsConst(wide))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    // Unlike the UTF-8 read, this one succeeds: the half pair counts as one mistake and the read
    // goes on.
    QVERIFY(fx->readPanelFile(path, utf16));
    QCOMPARE(fx->mistakes, 1);
    QCOMPARE(fx->xmlLines(), QStringList{"XML Error: Code unit 0xD800 is half of a surrogate pair without its other "
                                         "half, no character. It is read as \"?\":"});
    // xmlLines() has no place, so the place is looked for in the console text, which is printed if
    // the check fails.
    QVERIFY2(fx->consoleText().contains(place), qPrintable(fx->consoleText()));
    // The read goes on past it.
    QVERIFY(fx->panel.getActiveElement(QStringLiteral("B")));
    // E's default, kept as my_default, holds "?" where the half pair stood, as the error line
    // says.
    QCOMPARE(fx->panel.getActiveElement(QStringLiteral("E"))->elementProperty("my_default").toString(),
             QStringLiteral("ab?cd"));
}

// QTEST_MAIN makes an application object before the tests run.
QTEST_MAIN(TestReaderChecks)
#include "tst_readerchecks.moc"
