/*
 * Supplies a shared table of broken panel lines for Qt data-driven tests, each paired with the
 * message expected to name it, and builds the panel text around one such line. addPanelMistakeRows
 * declares two string columns and appends rows, so it must run inside a test's _data slot where
 * QTest holds a current data table. panelWithMistake then wraps the fetched element after a fixed
 * spin box T_A. Many rows rely on that spin box: a reference to T_A resolves, a second T_A
 * duplicates it, and its 0;10 range bounds the values a target may take.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QtTest>

// One mistake at a time in a one-element panel: the rows shared by the header
// runs (child processes) and the window. Each row gives the fifth line of the
// panel and the message that names it, followed by "(<panel> line 5".
inline void addPanelMistakeRows()
{
    // Rows stream their values in the order the columns are added here: element first, then
    // message.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("message");

    // "spinbx" matches no element kind, so the whole element is dropped and the message names the
    // tag rather than a define.
    QTest::newRow("element name no kind has")
        << "<spinbx define=\"T_B\" header=\"t.h\" range=\"0;10\"/>" << "Unknown element, not read: <spinbx>";
    // The formula stops right after "(2+", so input runs out where an operand should follow.
    QTest::newRow("formula that does not parse")
        << "<math define=\"T_M\" header=\"t.h\" formula=\"T_A*(2+\"/>"
        << "Formula \"T_A*(2+\" does not parse (the formula ends where an operand belongs): T_M";
    // The other ranges here separate their bounds with ';'. With "0..10" the message blames the
    // minimum, the bound checked first.
    QTest::newRow("range written with ..")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"0..10\"/>" << "min range in spinbox is not a valid number T_B";
    // Here the minimum 0x00 reads fine and only 0xZZ fails, so the message names the maximum.
    QTest::newRow("hexadecimal bound that does not parse")
        << "<hexspinbox define=\"T_B\" header=\"t.h\" range=\"0x00;0xZZ\"/>"
        << "max range in hexspinbox is not a valid number T_B";
    // T_A is already defined by the spin box that panelWithMistake puts before this line, so this
    // is its second definition. The expected text keeps two blanks before the name.
    QTest::newRow("duplicate define")
        << "<spinbox define=\"T_A\" header=\"t.h\" range=\"0;10\"/>" << "Duplicate define  T_A";
    // The message quotes only the target name T_NOPE, not the "=1" that follows it.
    QTest::newRow("lock target naming nothing")
        << "<checkbox define=\"T_B\" header=\"t.h\" lockon=\"T_NOPE=1\"/>" << "lockon of T_B names no element: T_NOPE";
    // Same check as for lockon, reported under the setDef attribute name.
    QTest::newRow("setDef target naming nothing")
        << "<checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_NOPE=1\"/>" << "setDef of T_B names no element: T_NOPE";

    // Values that do not parse or do not fit the element.
    QTest::newRow("default no number")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"0;10\" default=\"abc\"/>"
        << "Default value \"abc\" is not a number (expected an integer in 0..10): T_B";
    // The expected range is printed in decimal: 0x0;0xFF reads as 0..255.
    QTest::newRow("hexadecimal default that does not parse")
        << "<hexspinbox define=\"T_B\" header=\"t.h\" range=\"0x0;0xFF\" default=\"0xZZ\"/>"
        << "Default value \"0xZZ\" is not a number (expected an integer in 0..255): T_B";
    // 20 parses but lies above the maximum 10, so the value appears without quotes.
    QTest::newRow("default outside the range")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"0;10\" default=\"20\"/>"
        << "Default value 20 is out of allowed range: 0..10: T_B";
    // The 23 digits exceed any 64-bit integer, so overflow gets its own wording, apart from a
    // plain out-of-range value.
    QTest::newRow("default beyond what the element holds")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"0;10\" default=\"99999999999999999999999\"/>"
        << "Default value 99999999999999999999999 is beyond what the element can hold (expected an integer in 0..10): T_B";
    // 0xFFFFFFFFFFFFFFFF is 2^64-1, far above the 4294967295 ceiling in the message. The complaint
    // is about the range bound even though the default 0x5 would fit.
    QTest::newRow("hexadecimal range beyond 32 bits")
        << "<hexspinbox define=\"T_B\" header=\"t.h\" range=\"0x0;0xFFFFFFFFFFFFFFFF\" default=\"0x5\"/>"
        << "max range in hexspinbox is beyond what it holds (-2147483648..4294967295) T_B";
    // A decimal spin box reports the same -2147483648..4294967295 span as the hexadecimal one.
    QTest::newRow("decimal range beyond 64 bits")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"0;99999999999999999999999\"/>"
        << "max range in spinbox is beyond what it holds (-2147483648..4294967295) T_B";
    // Only 0 or 1 is a valid check box default; "maybe" is neither.
    QTest::newRow("check box default no bit")
        << "<checkbox define=\"T_B\" header=\"t.h\" default=\"maybe\"/>"
        << "Default value \"maybe\" is not 0 or 1: T_B";
    // The expected list "0, 1" comes from the item values in document order, and 7 is not among
    // them.
    QTest::newRow("combo box default beyond its items")
        << "<combo define=\"T_B\" header=\"t.h\" default=\"7\"><item label=\"a\" value=\"0\"/>"
           "<item label=\"b\" value=\"1\"/></combo>"
        << "Default value \"7\" names no item (expected one of the item values 0, 1): T_B";
    // Item values accept decimal, 0x and 0b literals; "zero" is none of these.
    QTest::newRow("item value no number")
        << "<combo define=\"T_B\" header=\"t.h\"><item label=\"a\" value=\"zero\"/><item label=\"b\" value=\"1\"/></combo>"
        << "Value \"zero\" of item \"a\" is not a number (expected a decimal, 0x or 0b literal): T_B";
    // Radio button values follow the same literal rule as combo items, with "radio button" in the
    // wording.
    QTest::newRow("radio button value no number")
        << "<radio define=\"T_B\" header=\"t.h\"><radiobutton label=\"a\" value=\"fast\"/></radio>"
        << "Value \"fast\" of radio button \"a\" is not a number (expected a decimal, 0x or 0b literal): T_B";
    // 0x100000000 is 2^32, one past 0xFFFFFFFF, the top of the allowed span.
    QTest::newRow("item value beyond 32 bits")
        << "<combo define=\"T_B\" header=\"t.h\"><item label=\"a\" value=\"0\"/><item label=\"b\" value=\"0x100000000\"/></combo>"
        << "Value \"0x100000000\" of item \"b\" reaches beyond 32 bits (expected -2147483648..0xFFFFFFFF): T_B";
    // 2.5 is a number but not an integer, so it gets its own message rather than "not a number".
    QTest::newRow("item value with a fraction")
        << "<combo define=\"T_B\" header=\"t.h\"><item label=\"a\" value=\"0\"/><item label=\"b\" value=\"2.5\"/></combo>"
        << "Value \"2.5\" of item \"b\" is not a whole number (expected an integer of at most 32 bits): T_B";
    // Same 2^32 overflow as the combo row, reported for a radio button.
    QTest::newRow("radio button value beyond 32 bits")
        << "<radio define=\"T_B\" header=\"t.h\"><radiobutton label=\"a\" value=\"0x100000000\"/></radio>"
        << "Value \"0x100000000\" of radio button \"a\" reaches beyond 32 bits (expected -2147483648..0xFFFFFFFF): T_B";
    // With numeric="1" the default must be a number literal; "12z" has a trailing letter.
    QTest::newRow("numeric edit default no number")
        << "<edit define=\"T_B\" header=\"t.h\" numeric=\"1\" default=\"12z\"/>"
        << "Default value \"12z\" is not a number (expected a number literal): T_B";
    // "ab" holds no digit, so the pattern [0-9]+ cannot match it.
    QTest::newRow("edit default its validator refuses")
        << "<edit define=\"T_B\" header=\"t.h\" validator=\"[0-9]+\" default=\"ab\"/>"
        << "Default value \"ab\" is refused by the edit's validator or input mask: T_B";
    // "[0-9" leaves its bracket open, so the pattern ends while a class is still being read.
    QTest::newRow("edit validator no regular expression")
        << "<edit define=\"T_B\" header=\"t.h\" validator=\"[0-9\" default=\"1\"/>"
        << "Validator \"[0-9\" is no valid regular expression (unexpected end): T_B";
    // Values of an element on bits of a register that the field cannot hold.
    QTest::newRow("item value beyond its bit field")
        << "<combo define=\"P.R[1:0]\" header=\"t.h\" default=\"7\"><item label=\"a\" value=\"0\"/>"
           "<item label=\"b\" value=\"7\"/></combo><checkbox define=\"P.R[2]\" header=\"t.h\" default=\"1\"/>"
        << "Item value 7 of \"b\" reaches beyond the 2-bit field of P.R[1:0] (0..3): P.R[1:0]";
    // Q.R[0] is a single bit, so it holds 0..1, while the value 2 needs two bits.
    QTest::newRow("radio button value beyond its bit")
        << "<radio define=\"Q.R[0]\" header=\"t.h\"><radiobutton label=\"x\" value=\"0\"/>"
           "<radiobutton label=\"y\" value=\"2\"/></radio>"
        << "Button value 2 of \"y\" reaches beyond the 1-bit field of Q.R[0] (0..1): Q.R[0]";
    // [3:0] spans 4 bits, 0..15. The maximum 0xFF appears in the message as decimal 255.
    QTest::newRow("hexadecimal range beyond its bit field")
        << "<hexspinbox define=\"S.R[3:0]\" header=\"t.h\" range=\"0;0xFF\"/><checkbox define=\"S.R[4]\" header=\"t.h\"/>"
        << "Range maximum 255 reaches beyond the 4-bit field of S.R[3:0] (0..15): S.R[3:0]";
    // "half" is no number, checked against the 0;1 range of the double spin box.
    QTest::newRow("double spin box default no number")
        << "<doublespinbox define=\"T_B\" header=\"t.h\" range=\"0;1\" default=\"half\"/>"
        << "Default value \"half\" is not a number (expected a number in 0..1): T_B";
    // The timer has no header attribute, and its interval must be whole decimal milliseconds.
    QTest::newRow("timer interval no number")
        << "<timer define=\"T_T\" interval=\"often\"/>"
        << "\"interval\" of the timer is not a whole number (\"often\"; expected a decimal number of milliseconds): T_T";

    // Formulas and conditions.
    QTest::newRow("formula naming nothing")
        << "<math define=\"T_M\" header=\"t.h\" formula=\"T_NOPE+1\"/>"
        << "Formula of T_M names no element or variable: T_NOPE";
    // Each formula reads the other, so the expected message traces the loop from T_M through T_N
    // back to T_M.
    QTest::newRow("formulas naming each other")
        << "<math define=\"T_M\" header=\"t.h\" formula=\"T_N+1\"/><math define=\"T_N\" header=\"t.h\" formula=\"T_M+1\"/>"
        << "Circular formula T_M --> T_N --> T_M, its labels have no value: T_M";
    // A formula that reads itself gets its own message, apart from the longer cycle above.
    QTest::newRow("formula reading itself")
        << "<math define=\"T_M\" header=\"t.h\" formula=\"T_M+T_A\"/>" << "Formula of T_M reads its own value: T_M";
    // T_A and 2 stand next to each other with no operator between them.
    QTest::newRow("operands with only a blank between them")
        << "<math define=\"T_M\" header=\"t.h\" formula=\"T_A 2\"/>"
        << "Formula \"T_A 2\" does not parse (two operands with only a blank between them): T_M";
    // "&gt;" is the XML escape for '>', so the formula read is "T_A>", and the message shows that
    // decoded form.
    QTest::newRow("formula ending in an operator")
        << "<math define=\"T_M\" header=\"t.h\" formula=\"T_A&gt;\"/>"
        << "Formula \"T_A>\" does not parse (the formula ends where an operand belongs): T_M";
    // Conditions go through the same parse as formulas; the message names the condition and the
    // element that owns it.
    QTest::newRow("action condition that does not parse")
        << "<checkbox define=\"T_B\" header=\"t.h\"><action event=\"checked\" cmd=\"setDef\" data=\"T_A=1\""
           " cond=\"T_A&gt;\"/></checkbox>"
        << "Condition \"T_A>\" of T_B does not parse (the formula ends where an operand belongs): T_B";
    // "2B" starts with a digit, so it is taken as a number literal, and that read fails.
    QTest::newRow("number operand that is no number")
        << "<math define=\"T_M\" header=\"t.h\" formula=\"2B\"/>"
        << "Formula \"2B\" does not parse (\"2B\" is no number): T_M";
    // '~' is no operator with a value here, and the expected text adds that the formula gives 0.
    QTest::newRow("operator without a rule")
        << "<math define=\"T_M\" header=\"t.h\" formula=\"T_A~2\"/>"
        << "Formula \"T_A~2\" does not parse (\"~\" is no operator with a value, the formula gives 0): T_M";
    // G is no hexadecimal digit, so "0x1G" fails as a number inside the condition.
    QTest::newRow("condition with a number that is no number")
        << "<checkbox define=\"T_B\" header=\"t.h\"><action event=\"checked\" cmd=\"setDef\" data=\"T_A=1\""
           " cond=\"T_A==0x1G\"/></checkbox>"
        << "Condition \"T_A==0x1G\" of T_B does not parse (\"0x1G\" is no number): T_B";
    // A formula label in no header matters as soon as a written value reads it.
    QTest::newRow("formula naming nothing, read by a setDef")
        << "<math define=\"T_M\" formula=\"T_NOPE+1\"/><checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_A=T_M\"/>"
        << "Formula of T_M names no element or variable: T_NOPE";
    // The fault sits two formulas away from a header. T_W in t.h reads T_M, which reads T_N, and
    // the message still names T_N and T_NOPE.
    QTest::newRow("formula naming nothing, read by a formula in a header")
        << "<math define=\"T_N\" formula=\"T_NOPE*2\"/><math define=\"T_M\" formula=\"T_N+1\"/>"
           "<math define=\"T_W\" header=\"t.h\" formula=\"T_M\"/>"
        << "Formula of T_N names no element or variable: T_NOPE";
    // T_M has no header, yet the table's math.m column shows it through source="T_M", so its parse
    // error is expected.
    QTest::newRow("formula that does not parse, shown by a table")
        << "<math define=\"T_M\" formula=\"T_A*(\"/><table define=\"T_T\"><column type=\"math.m\" label=\"M\" "
           "source=\"T_M\"/></table>"
        << "Formula \"T_A*(\" does not parse (the formula ends where an operand belongs): T_M";
    // The condition reads T_NOPE, which is no element or variable.
    QTest::newRow("action condition naming nothing")
        << "<checkbox define=\"T_B\" header=\"t.h\"><action event=\"checked\" cmd=\"setDef\" data=\"T_A=1\""
           " cond=\"T_NOPE==1\"/></checkbox>"
        << "Condition \"T_NOPE==1\" of T_B names no element or variable: T_NOPE";

    // Locks and setDef lists.
    QTest::newRow("lockon without =")
        << "<checkbox define=\"T_B\" header=\"t.h\" lockon=\"T_A\"/>" << "lockon of T_B is no condition TARGET=value: T_A";
    // "banana" fits none of the values 0..10 that T_A's spin box allows. The message ends with the
    // whole lock item.
    QTest::newRow("lockon to a value the target cannot hold")
        << "<checkbox define=\"T_B\" header=\"t.h\" lockon=\"T_A=banana\"/>"
        << "lockon of T_B locks to \"banana\" (a value T_A cannot hold, expected 0..10): T_A=banana";
    // A setDef given as an action command is worded "setDef action", unlike the attribute form.
    QTest::newRow("action setDef naming nothing")
        << "<checkbox define=\"T_B\" header=\"t.h\"><action event=\"checked\" cmd=\"setDef\" data=\"T_NOPE=1\"/></checkbox>"
        << "setDef action of T_B names no element: T_NOPE";
    // "eleven" is no value in T_A's range 0..10; setDefInv goes through the same check as setDef.
    QTest::newRow("setDefInv value the target cannot hold")
        << "<checkbox define=\"T_B\" header=\"t.h\" setDefInv=\"T_A=eleven\"/>"
        << "setDefInv of T_B sets \"eleven\", a value T_A cannot hold (expected 0..10): T_A";
    // The empty item between ";;" is reported together with its effect: the items after it are
    // never set.
    QTest::newRow("setDef with an empty item in the middle")
        << "<checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_A=1;;T_A=2\"/>"
        << "setDef of T_B has an empty item, the items after it are never set: T_A=1;;T_A=2";
    // T_A exists but ".colour" is no keyword of it, so the whole "T_A.colour" is named.
    QTest::newRow("setDef keyword no element has")
        << "<checkbox define=\"T_B\" header=\"t.h\" setDef=\"T_A.colour=1\"/>" << "setDef of T_B names no element: T_A.colour";

    // Names.
    QTest::newRow("misspelled attribute")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"0;10\" defualt=\"5\"/>"
        << "Unknown attribute \"defualt\" in <spinbox>, not read (did you mean \"default\"?): T_B";
    // The suggestion picks the known attribute nearest to the misspelling, here "range" for
    // "rnage".
    QTest::newRow("misspelled range")
        << "<spinbox define=\"T_B\" header=\"t.h\" rnage=\"0;100\" default=\"5\"/>"
        << "Unknown attribute \"rnage\" in <spinbox>, not read (did you mean \"range\"?): T_B";
    // Without a readable define, the message ends in nothing after its colon.
    QTest::newRow("misspelled define")
        << "<spinbox defin=\"T_B\" header=\"t.h\" range=\"0;10\"/>"
        << "Unknown attribute \"defin\" in <spinbox>, not read (did you mean \"define\"?): "; // no define to link
    // An unknown item attribute gets no "did you mean" hint in the expected text.
    QTest::newRow("misspelled attribute of an item")
        << "<combo define=\"T_B\" header=\"t.h\"><item text=\"a\" value=\"0\"/></combo>"
        << "Unknown attribute \"text\" in <item>, not read: "; // an item has no define to link
    // A check box holds one bit, so [3:0], four bits wide, is refused, and the message names the
    // type CheckBox.
    QTest::newRow("bit range the element cannot hold")
        << "<checkbox define=\"M.R[3:0]\" header=\"t.h\"/>"
        << "Trying to set MSB: 3 and LSB: 0 for M.R[3:0] which is of type: CheckBox: M.R[3:0]";
    // A bit range needs MODULE.REGISTER before it, and "R" gives no module. The hint repeats the
    // given [7:4].
    QTest::newRow("bit range of a plain define")
        << "<spinbox define=\"R[7:4]\" header=\"t.h\" range=\"0;15\"/>"
        << "No C macro name can be made of the define (a bit range belongs to a register, write "
           "MODULE.REGISTER[7:4]; expected a C name, or MODULE.REGISTER[.FIELD] with an optional bit range): R[7:4]";
    // With empty brackets the hint falls back to the generic [msb:lsb].
    QTest::newRow("empty bit range of a plain define")
        << "<checkbox define=\"A[]\" header=\"t.h\"/>"
        << "No C macro name can be made of the define (a bit range belongs to a register, write "
           "MODULE.REGISTER[msb:lsb]; expected a C name, or MODULE.REGISTER[.FIELD] with an optional bit range): A[]";
    // Module and register are present here, so the empty brackets are rejected for their own form.
    QTest::newRow("register path with an empty bit range")
        << "<spinbox define=\"P.R[]\" header=\"t.h\" range=\"0;15\"/>"
        << "No C macro name can be made of the define (bit range \"[]\" is no [bit] or [msb:lsb]; expected a C name, or "
           "MODULE.REGISTER[.FIELD] with an optional bit range): P.R[]";
    // A negative bit index is neither [bit] nor [msb:lsb].
    QTest::newRow("register path with a negative bit")
        << "<checkbox define=\"P.R[-1]\" header=\"t.h\"/>"
        << "No C macro name can be made of the define (bit range \"[-1]\" is no [bit] or [msb:lsb]; expected a C name, "
           "or MODULE.REGISTER[.FIELD] with an optional bit range): P.R[-1]";
    // Bits of the one register P.R go to t.h and u.h; the error is reported on the later bit,
    // P.R[1].
    QTest::newRow("register split over two headers")
        << "<checkbox define=\"P.R[0]\" header=\"t.h\"/><checkbox define=\"P.R[1]\" header=\"u.h\"/>"
        << "register has two different headers (t.h, u.h) P.R[1]";
    // "9 B-C" starts with a digit and holds a blank and a hyphen, none of which a C identifier
    // allows.
    QTest::newRow("define that makes no C name")
        << "<spinbox define=\"9 B-C\" header=\"t.h\" range=\"0;10\" default=\"3\"/>"
        << "No C macro name can be made of the define (\"9 B-C\" is no C name; expected a C name, or "
           "MODULE.REGISTER[.FIELD] with an optional bit range): 9 B-C";

    // Start conditions: one that no -d list can decide leaves its element out.
    QTest::newRow("start condition with one =")
        << "<checkbox define=\"T_B\" header=\"t.h\" startcond=\"T_X=1\"/>"
        << "Start condition \"T_X=1\" is no NAME==value or NAME!=value, the element is not read: T_B";
    // A start condition needs a name before == or !=. The include has no define, so the message
    // names its tag.
    QTest::newRow("start condition without a name")
        << "<include startcond=\"==1\">inc.xml</include>"
        << "Start condition \"==1\" is no NAME==value or NAME!=value, the element is not read: <include>";

    // Actions that never run, or run on another event: what they set does
    // not follow the element.
    QTest::newRow("misspelled event")
        << "<checkbox define=\"T_B\" header=\"t.h\"><action event=\"chekced\" cmd=\"setDef\" data=\"T_A=2\"/></checkbox>"
        << "Unknown event \"chekced\"in action:  T_B";
    // "setDeff" is no known command; the expected text keeps its missing blank before "in".
    QTest::newRow("misspelled command")
        << "<checkbox define=\"T_B\" header=\"t.h\"><action event=\"checked\" cmd=\"setDeff\" data=\"T_A=2\"/></checkbox>"
        << "Unknown command \"setDeff\"in action:  T_B";
    // "clicked" is a known event, but a CheckBox never sends it.
    QTest::newRow("event the element never sends")
        << "<checkbox define=\"T_B\" header=\"t.h\"><action event=\"clicked\" cmd=\"setDef\" data=\"T_A=2\"/></checkbox>"
        << "Can't use event \"clicked\" in UI element \"CheckBox\" T_B";
    // The misspelled action tag is dropped like any unknown element, so the tag is named rather
    // than the spin box.
    QTest::newRow("misspelled action element")
        << "<spinbox define=\"T_B\" header=\"t.h\" range=\"0;10\"><acton event=\"changed\" cmd=\"setDef\" "
           "data=\"T_A=2\"/></spinbox>"
        << "Unknown element, not read: <acton>";

    // Tables: their rows and columns are written into projects.
    QTest::newRow("table rows no number")
        << "<table define=\"T_T\" numrows=\"abc\"><column type=\"value\" label=\"V\"/></table>"
        << "\"numrows\" of the table is not a whole number (\"abc\"; expected a decimal number of rows, 0 to 65535): T_T";
    // The message lists the accepted column types; math.<name> columns also take a source.
    QTest::newRow("table column type no table has")
        << "<table define=\"T_T\"><column type=\"valeu\" label=\"V\"/></table>"
        << "Column type \"valeu\" of column \"V\" is none a table has (expected regname, address, func, value, delay, "
           "answer, comment, delete or math.<name>): T_T";
    // "width" is not read by a column, while "columnwidth" is, as the next row shows.
    QTest::newRow("table column attribute a column does not read")
        << "<table define=\"T_T\"><column type=\"value\" label=\"V\" width=\"50\"/></table>"
        << "Attribute \"width\" of <column> is not read: T_T";
    // Column widths must be whole pixel counts 0..32767, and 0 makes the cells read only.
    QTest::newRow("table column width no number")
        << "<table define=\"T_T\"><column type=\"value\" label=\"V\" columnwidth=\"wide\"/></table>"
        << "\"columnwidth\" of column \"V\" is not a whole number (\"wide\"; expected pixels, 0 to 32767, where 0 makes "
           "its cells read only): T_T";
    // Unlike the table row above, this math source names nothing at all, so the column shows
    // nothing.
    QTest::newRow("table math column naming nothing")
        << "<table define=\"T_T\"><column type=\"math.m\" label=\"M\" source=\"T_NOPE\"/></table>"
        << "Math column \"M\" of T_T names no element, it shows nothing: T_NOPE";

    // Headers the define does not go into.
    QTest::newRow("empty header name")
        << "<checkbox define=\"T_B\" header=\"\"/>" << "Empty header file name, the define is not written: T_B";
    // "../" points outside the working directory; the message names the header path rather than
    // the define.
    QTest::newRow("header outside the working directory")
        << "<checkbox define=\"T_B\" header=\"../t.h\"/>"
        << "Header file outside the working directory, not written: ../t.h";
    // A file name of only a blank counts as none. The message has no define to end with, only a
    // trailing blank.
    QTest::newRow("header group without a file name")
        << "<header file=\" \"><checkbox define=\"T_B\"/></header>"
        << "Header group without a file name, its defines are not written ";
}

// The panel of a row: T_A, a spin box with the default 1, then the row's line.
inline QByteArray panelWithMistake(const QString &element)
{
    // The element goes in unescaped as the fifth line, after the declaration, the root, the
    // container and T_A. Entities such as &gt; in a row are therefore decoded by the XML reader,
    // not here.
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zelmlcfg version=\"2.0.0\">\n<verticalcontainer>\n"
            "<spinbox define=\"T_A\" header=\"t.h\" range=\"0;10\" default=\"1\"/>\n"
            + element + "\n</verticalcontainer>\n</zelmlcfg>\n")
        .toUtf8();
}
