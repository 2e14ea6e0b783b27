#pragma once

#include "activeelement.h"

#include <QList>
#include <QMetaMethod>

#include <functional>

class QColor;
class QWidget;
class QwtPlotCurve;

// The rule by which a text sets an element (applyText).
enum class ApplyRule {
    // A define value (-d, a project's define lines, Python): read in any
    // integer notation, checked against the element's range; a value the
    // element cannot hold is refused and changes nothing. The element's
    // widget is set with its signals blocked, then its change path runs once.
    Define,
    // As a user would (the script's Set and set... commands): decimal text,
    // an element that is disabled is left alone, and the change runs through
    // the element's own user path (the recorder line, the actions).
    User,
};

// What became of a text applied to an element.
struct ApplyResult {
    enum Outcome {
        Applied,         // taken (or left alone as the rule says: a disabled element)
        NotSettable,     // the kind is not set by this rule
        InvalidValue,    // the text is no value the element can hold
        IndexOutOfRange, // an item or button index the element does not have
    };
    Outcome outcome = Applied;
    // IndexOutOfRange: the index asked for, the last one there is, and the
    // script member that names such an index ("setItem", "setRBItem").
    int index = 0;
    int last = -1;
    const char *member = "";

    bool ok() const { return outcome == Applied; }
    static ApplyResult applied() { return {}; }
    static ApplyResult refused(Outcome outcome)
    {
        ApplyResult result;
        result.outcome = outcome;
        return result;
    }
    static ApplyResult outOfRange(int index, int last, const char *member)
    {
        ApplyResult result;
        result.outcome = IndexOutOfRange;
        result.index = index;
        result.last = last;
        result.member = member;
        return result;
    }
};

// A new minimum or maximum an element with a range is about to take
// (RangedElement::prepareRangeLimit): its value and range before the change,
// the bound as the element takes it, and the step that sets it.
struct RangeLimit {
    double value = 0;
    double minimum = 0;
    double maximum = 0;
    double bound = 0;
    std::function<void()> apply;
};

// One line the script's GENERATETESTINPUT writes for an element: a Set of a
// number drawn from [low, high), or a Clicked line (commented out at random).
struct TestInputLine {
    enum Form { Set, Click };
    Form form = Set;
    double low = 0;
    double high = 0;
};

// What only some element kinds do. A kind that has a capability derives from
// its interface and names it in Q_INTERFACES; callers ask for it with
// capabilityOf<Interface>(element) and pass over the kinds without it.

// Set from a text by a rule (a define value, the script's Set).
class SettableElement
{
public:
    virtual ~SettableElement();
    // beforeChange, when set, runs once right before the element changes (a
    // script shows the element first); it does not run for a text that is
    // refused or changes nothing.
    virtual ApplyResult applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange) = 0;
    // The panel reader's "readonly": the element stops taking the mouse and
    // the focus, an edit turns read-only. Kinds that only show or only click
    // keep the default: nothing changes.
    virtual void makeReadOnly() {}
    // The script's set command of its own that sets the element as a user
    // would ("setChecked", "setValue", ...), beside Set, which sets every
    // settable element; empty when Set is the only one.
    virtual QString userSetCommand() const { return QString(); }
};

// A value inside a minimum and a maximum (the spin boxes, the slider, the knob).
class RangedElement
{
public:
    virtual ~RangedElement();
    // A new minimum (minimum true) or maximum: fills limit with the value and
    // range now, the bound as the kind takes it (bound, or wholeBound for the
    // integer kinds) and the step that sets it.
    virtual bool prepareRangeLimit(bool minimum, double bound, qint64 wholeBound, RangeLimit *limit) = 0;
    // The "Range: low..high" section of the element's tool tip.
    virtual QString rangeToolTip() const = 0;
    // The kind name of an element whose values have no labels ("spinbox",
    // ...): a lockon condition on its label is refused with a line of its
    // own. Empty for the ranged kinds that do not report it.
    virtual QString unlabelledKindName() const = 0;
};

// Locked to a value by another element's lockon condition.
class LockableElement
{
public:
    virtual ~LockableElement();
    // Whether a lockon condition may lock the element to value (labelLock:
    // to the label value).
    virtual bool acceptsLockValue(const QString &value, bool labelLock) const = 0;
    // The lock graph's label for the lock entry key, at position among the
    // element's entries: the button, item or check state the entry belongs
    // to; "???" for kinds whose states have no names.
    virtual QString lockEntryLabel(const QString &key, int position) const;
    // Whether a lock chain through the element follows every one of its lock
    // entries (check boxes and toggle buttons) rather than the entry of the
    // value it is locked to.
    virtual bool followsEveryLockEntry() const { return false; }
};

// A list of items that an SVD description fills.
class ItemListElement
{
public:
    virtual ~ItemListElement();
    // A non-empty text becomes the tool tip of the item added last.
    virtual void setLastItemToolTip(const QString &text) = 0;
    // The index of the item whose value is text (the same number in another
    // notation counts); -1 when none is.
    virtual int itemIndexOfValue(const QString &text) const = 0;
};

// A value that is text whatever it spells (the edits): Python reads it as a
// string, setDef's literal checks pass it, the script's text commands read it.
class TextValueElement
{
public:
    virtual ~TextValueElement();
    // The value as text (value() of KeywordValue).
    virtual QString textValue() = 0;
};

// Rows of values that the script's table commands load, save and edit.
class TableElement
{
public:
    virtual ~TableElement();
    // Runs one of the table's own commands ("LOADTABLE", "SETTABLEVALUE",
    // ...) with its arguments; false with *message saying why it failed.
    virtual bool runScriptCommand(const QString &command, const QStringList &arguments, QString *message) = 0;
    // The rows there are now.
    virtual int tableRowCount() const = 0;
    // The last column type a command may name (the columns are addressed by
    // type, whatever place they have).
    virtual int lastColumnType() const = 0;
    // The text of one cell, with the table's size and whether the cell's
    // column holds numbers; false when the table has no rows to read.
    virtual bool readCell(int row, int column, int *rows, int *columns, QString *text,
                          bool *numericColumn) const = 0;
};

// Tells of every change of its value, the user's or a program's, by a Qt
// signal of its own beside the element's signals: the panel marks the
// project changed by it.
class ValueSignalElement
{
public:
    virtual ~ValueSignalElement();
    // The signal of the element's Qt object.
    virtual QMetaMethod valueChangedSignal() const = 0;
};

// Shows the value of a register that another element names (a register
// view): the script's SetRegisterViewValue.
class RegisterShowingElement
{
public:
    virtual ~RegisterShowingElement();
    // Shows value as the register that source (an element's keyword
    // reference, "TABLE.registername") names.
    virtual void showRegisterValue(const QString &value, const QString &source) = 0;
};

// A define value that a register's sum reads as a number.
class DefineBitsElement
{
public:
    virtual ~DefineBitsElement();
    // The element's value in the bits it holds, before they are shifted to
    // their place ("lsb"), at the full width the element holds it: the
    // register's sum shifts it into place, and the header writer checks it
    // against the width of its field before that. Where the element holds a
    // whole define, a kind that writes negative values as unsigned 32-bit
    // numbers gives that pattern. False when the value is no such number
    // (negative on a bit field, a fraction, no number at all): the sum then
    // reads the element's define value text. The define value (value() of
    // KeywordDefineValue) spells this number shifted to "lsb".
    virtual bool fieldBits(quint64 *value) = 0;
};

// The values of element that its bits of a register, msb..lsb as the
// register model granted them, cannot hold, each a sentence naming the
// field of define ("Item value 7 of \"b\" reaches beyond the 2-bit field of
// P.R[1:0] (0..3)"); empty when all fit, when the element holds no bits of
// its own and for a kind without such values.
QStringList valuesBeyondBits(const ActiveElement *element, const QString &define, int msb, int lsb);

// A define value that is not always fit for a header (a formula result that
// is infinite or no number).
class WrittenValueElement
{
public:
    virtual ~WrittenValueElement();
    // Why the element's define value cannot be written into a header now:
    // one sentence; empty when it can.
    virtual QString writtenValueProblem() const = 0;
};

// Values that a register field of fewer bits than the element's own could
// not hold: a kind that may sit on bits of a register and takes values of
// its own (a range, item values, button values) says which reach beyond.
class FieldValuesElement
{
public:
    virtual ~FieldValuesElement();
    // The element's values that a field of width bits (0..2^width-1) cannot
    // hold, negative ones included, each named for a message ("Range maximum
    // 255", "Item value 7 of \"b\""); empty when all fit.
    virtual QStringList valuesBeyondField(int width) const = 0;
};

// What the script's GENERATETESTINPUT and Clicked do with the element.
class TestInputElement
{
public:
    virtual ~TestInputElement();
    // The lines GENERATETESTINPUT writes for the element, in order.
    virtual QList<TestInputLine> testInputLines() const = 0;
    // A click as the user makes it (none while disabled); false for the
    // kinds that are not clicked.
    virtual bool clickAsUser() { return false; }
};

// A text that the script's OpenFileDialog fills with the chosen file.
class FileChoosingElement
{
public:
    virtual ~FileChoosingElement();
    // The chosen file becomes the element's text as typed.
    virtual bool takeChosenFile(const QString &file) = 0;
};

// Painted by setDef's colour keywords in a way of its own.
class ColouredElement
{
public:
    virtual ~ColouredElement();
    // Whether setDef's "color" is a keyword of the element's own (a toggle
    // button's colour) rather than its background colour.
    virtual bool ownsColorKeyword() const = 0;
    // The objects the colour keywords paint (the buttons of a radio group).
    virtual QList<QObject *> colouredObjects() const = 0;
};

// References to defines beyond the actions, conditions and locks that the
// panel rewrites (a table's commands).
class DefineSourcesElement
{
public:
    virtual ~DefineSourcesElement();
    // The defines the element's own references name.
    virtual QStringList defineSources() const = 0;
    // A define was renamed: the references follow. True when one changed.
    virtual bool renameDefineSources(const QString &oldName, const QString &newName) = 0;
};

// Attributes kept by the element itself rather than as properties of its Qt
// object, and a tool tip built when it is asked for.
class AttributedElement
{
public:
    virtual ~AttributedElement();
    // The names of the attributes the element keeps.
    virtual QList<QByteArray> elementPropertyNames() const = 0;
    // Builds the tool tip now if updateToolTip left that to the moment it is
    // asked for.
    virtual void ensureToolTip() = 0;
    // Why the element's default ("my_default") is no value it can hold: a
    // text that does not parse, a number outside its range or beyond what
    // the element holds, a value or index that names no item. One sentence
    // saying what was expected; empty when the default holds (or there is
    // none). The panel reader asks it once the element is built.
    virtual QString defaultProblem() = 0;
};

// Runs by a clock of its own (a panel's timer). While the program holds the
// adapter for something else (a firmware update) the clock stops; afterwards
// it starts afresh.
class ClockedElement
{
public:
    virtual ~ClockedElement();
    // Stops the clock; the count and the interval stay.
    virtual void stopClock() = 0;
    // Starts afresh: the count from 0, the default interval, the clock
    // running when the element's run flag says so.
    virtual void restartClock() = 0;
};

#define ClockedElement_iid "org.orvanta.Quillmate.ClockedElement"
Q_DECLARE_INTERFACE(ClockedElement, ClockedElement_iid)

// Coloured its own way rather than in its Base role (a container in its
// Window role): by the panel reader's "color" and setDef's background colour.
// The capabilities from here on are asked of any panel object, an element or
// not, with interfaceCast<Interface>(object).
class OwnColourElement
{
public:
    virtual ~OwnColourElement();
    // The panel reader's "color": rgb is the attribute as "r,g,b"; colour()
    // reads it as a colour (and warns, once for each call, when it is none).
    virtual void takeReaderColour(const QString &rgb, const std::function<QColor()> &colour) = 0;
    // Whether its background is its Button role (a knob's face), which
    // setDef's background colour then paints instead of its Base role.
    virtual bool backgroundInButtonRole() const { return false; }
};

// Curves drawn on the element (a plot): they go when the element goes.
class CurveHoldingElement
{
public:
    virtual ~CurveHoldingElement();
    virtual QList<QwtPlotCurve *> heldCurves() const = 0;
};

// An element that is no widget of its own and stands among its container's
// children as widgets that are its members (a radio group's buttons).
class MemberWidgetsElement
{
public:
    virtual ~MemberWidgetsElement();
    // The members by id, 0 first, as many as there are members; null where
    // no member has that id.
    virtual QList<QWidget *> memberWidgets() const = 0;
    // The member that shows the element's value now (a radio group's
    // checked button); null when none does.
    virtual QWidget *currentMember() const = 0;
};

// A button the script's Clicked clicks by its name.
class ClickableWidget
{
public:
    virtual ~ClickableWidget();
    // A click at once, as the user makes it and then looks at: the button's
    // actions have run when it returns. Nothing while the button is disabled.
    virtual void clickNow() = 0;
};

// On or off as a lamp (a LED): Python reads and sets it as a truth value.
class LampElement
{
public:
    virtual ~LampElement();
    virtual bool isLit() const = 0;
    // Switches the lamp as its define's value would.
    virtual void setLit(bool on) = 0;
};

// A display that follows a define or variable, its source (a gauge, a
// meter): the panel keeps it under the source's name and hands it each new
// value of that source. The panel reader registers an element with it once
// its attributes are read, the panel moves it with a renamed define.
class SourceDisplayElement
{
public:
    virtual ~SourceDisplayElement() = default;
    // The define or variable the display follows (its "data" attribute);
    // empty when it follows none.
    virtual QString displaySource() const = 0;
    // The source was renamed: the display follows it under name.
    virtual void setDisplaySource(const QString &name) = 0;
    // A new value of the source as a gauge takes it: a variable's unsigned
    // value, an element's value text as a whole unsigned 32-bit number.
    virtual void showSourceValue(double value) = 0;
};

#define SourceDisplayElement_iid "org.orvanta.Quillmate.SourceDisplayElement"
Q_DECLARE_INTERFACE(SourceDisplayElement, SourceDisplayElement_iid)

#define SettableElement_iid "org.orvanta.Quillmate.SettableElement"
Q_DECLARE_INTERFACE(SettableElement, SettableElement_iid)
#define RangedElement_iid "org.orvanta.Quillmate.RangedElement"
Q_DECLARE_INTERFACE(RangedElement, RangedElement_iid)
#define LockableElement_iid "org.orvanta.Quillmate.LockableElement"
Q_DECLARE_INTERFACE(LockableElement, LockableElement_iid)
#define ItemListElement_iid "org.orvanta.Quillmate.ItemListElement"
Q_DECLARE_INTERFACE(ItemListElement, ItemListElement_iid)
#define DefineBitsElement_iid "org.orvanta.Quillmate.DefineBitsElement"
Q_DECLARE_INTERFACE(DefineBitsElement, DefineBitsElement_iid)
#define WrittenValueElement_iid "org.orvanta.Quillmate.WrittenValueElement"
Q_DECLARE_INTERFACE(WrittenValueElement, WrittenValueElement_iid)
#define FieldValuesElement_iid "org.orvanta.Quillmate.FieldValuesElement"
Q_DECLARE_INTERFACE(FieldValuesElement, FieldValuesElement_iid)
#define TestInputElement_iid "org.orvanta.Quillmate.TestInputElement"
Q_DECLARE_INTERFACE(TestInputElement, TestInputElement_iid)
#define FileChoosingElement_iid "org.orvanta.Quillmate.FileChoosingElement"
Q_DECLARE_INTERFACE(FileChoosingElement, FileChoosingElement_iid)
#define ValueSignalElement_iid "org.orvanta.Quillmate.ValueSignalElement"
Q_DECLARE_INTERFACE(ValueSignalElement, ValueSignalElement_iid)
#define TextValueElement_iid "org.orvanta.Quillmate.TextValueElement"
Q_DECLARE_INTERFACE(TextValueElement, TextValueElement_iid)
#define TableElement_iid "org.orvanta.Quillmate.TableElement"
Q_DECLARE_INTERFACE(TableElement, TableElement_iid)
#define RegisterShowingElement_iid "org.orvanta.Quillmate.RegisterShowingElement"
Q_DECLARE_INTERFACE(RegisterShowingElement, RegisterShowingElement_iid)
#define ColouredElement_iid "org.orvanta.Quillmate.ColouredElement"
Q_DECLARE_INTERFACE(ColouredElement, ColouredElement_iid)
#define DefineSourcesElement_iid "org.orvanta.Quillmate.DefineSourcesElement"
Q_DECLARE_INTERFACE(DefineSourcesElement, DefineSourcesElement_iid)
#define AttributedElement_iid "org.orvanta.Quillmate.AttributedElement"
Q_DECLARE_INTERFACE(AttributedElement, AttributedElement_iid)

#define ClickableWidget_iid "org.orvanta.Quillmate.ClickableWidget"
Q_DECLARE_INTERFACE(ClickableWidget, ClickableWidget_iid)
#define LampElement_iid "org.orvanta.Quillmate.LampElement"
Q_DECLARE_INTERFACE(LampElement, LampElement_iid)
#define MemberWidgetsElement_iid "org.orvanta.Quillmate.MemberWidgetsElement"
Q_DECLARE_INTERFACE(MemberWidgetsElement, MemberWidgetsElement_iid)
#define OwnColourElement_iid "org.orvanta.Quillmate.OwnColourElement"
Q_DECLARE_INTERFACE(OwnColourElement, OwnColourElement_iid)
#define CurveHoldingElement_iid "org.orvanta.Quillmate.CurveHoldingElement"
Q_DECLARE_INTERFACE(CurveHoldingElement, CurveHoldingElement_iid)

// An element that shows the result of a formula over other elements'
// defines and target variables. The panel keeps it under every name its
// formula reads, evaluates the formula when one of them changes and hands
// the result back; the panel editor rewrites its formula.
class FormulaElement
{
public:
    virtual ~FormulaElement();
    // The element's widget: its name, its properties, its life.
    virtual QWidget *formulaWidget() = 0;
    // The formula as the panel evaluates it: its postfix tokens, the number
    // literals and the names (defines, variables) the tokens stand for.
    virtual QStringList formulaTokens() const = 0;
    virtual QStringList formulaLiterals() const = 0;
    virtual QStringList formulaNames() const = 0;
    // Shows the result; the element then runs its actions and announces its
    // new value, so that what reads it follows in turn.
    virtual void showFormulaResult(double value) = 0;
    // The formula gave no value: shows none.
    virtual void showNoFormulaResult() = 0;
};

#define FormulaElement_iid "org.orvanta.Quillmate.FormulaElement"
Q_DECLARE_INTERFACE(FormulaElement, FormulaElement_iid)

// ---- Displays the panel keeps by the define they follow or by name

class QPointF;

// A lamp lit by bits of the define or target variable it watches: the panel
// hands it each new value.
class BitsLampDisplay
{
public:
    virtual ~BitsLampDisplay();
    // An element's value as its text (decimal; anything else counts as 0).
    virtual void showValueText(const QString &value) = 0;
    // A target variable's value.
    virtual void showValueBits(quint32 value) = 0;
};

// A picture, or a drawing that shows the values of defines in its text.
class ValueDrawingDisplay
{
public:
    virtual ~ValueDrawingDisplay();
    // Not redrawn when a value it shows changes (only when asked to).
    virtual bool isPassiveDrawing() const = 0;
    // Whether the drawing names any value at all.
    virtual bool namesValues() const = 0;
    // Reads the current values and draws them.
    virtual void redrawValues() = 0;
    // Shows the picture file instead.
    virtual void showPicture(const QString &file) = 0;
    // Reads the current values and writes the drawing with them to file.
    virtual void saveValuesDrawing(const QString &file) = 0;
};

// A widget without value that acts for the panel holding it (a push button).
class HostedWidget
{
public:
    virtual ~HostedWidget();
    virtual void setElementHost(ElementHost *host) = 0;
};

// A widget showing an icon loaded from a picture file (a push button).
class IconWidget
{
public:
    virtual ~IconWidget();
    virtual void loadIcon(const QString &file) = 0;
};

// A plot known by its name: setDef sets its keys, the catalog draws points.
class NamedPlotDisplay
{
public:
    virtual ~NamedPlotDisplay();
    // The setDef key ("visible", "reset", "minY", "maxY", "minX", "maxX",
    // "curveMask") with its value as decimal text; any other key does nothing.
    virtual void applyPlotKey(const QString &key, const QString &value) = 0;
    // The points as the first curve, one sample per x step from the first
    // point to the last, the axes fitted to them; no points change nothing.
    virtual void drawPoints(const QList<QPointF> &points) = 0;
};

// A log writing a column for each define it follows.
class ValueLogDisplay
{
public:
    virtual ~ValueLogDisplay();
    // The latest value of the column of data.
    virtual void logValue(const QString &data, const QString &value) = 0;
    // The column of oldData follows newData; false when there is no such
    // column or newData has one already.
    virtual bool renameLogItem(const QString &oldData, const QString &newData) = 0;
};

#define BitsLampDisplay_iid "org.orvanta.Quillmate.BitsLampDisplay"
Q_DECLARE_INTERFACE(BitsLampDisplay, BitsLampDisplay_iid)
#define ValueDrawingDisplay_iid "org.orvanta.Quillmate.ValueDrawingDisplay"
Q_DECLARE_INTERFACE(ValueDrawingDisplay, ValueDrawingDisplay_iid)
#define ValueLogDisplay_iid "org.orvanta.Quillmate.ValueLogDisplay"
Q_DECLARE_INTERFACE(ValueLogDisplay, ValueLogDisplay_iid)
#define HostedWidget_iid "org.orvanta.Quillmate.HostedWidget"
Q_DECLARE_INTERFACE(HostedWidget, HostedWidget_iid)
#define IconWidget_iid "org.orvanta.Quillmate.IconWidget"
Q_DECLARE_INTERFACE(IconWidget, IconWidget_iid)
#define NamedPlotDisplay_iid "org.orvanta.Quillmate.NamedPlotDisplay"
Q_DECLARE_INTERFACE(NamedPlotDisplay, NamedPlotDisplay_iid)

// The capability of an element's kind; null for no element and for a kind
// without it.
template <typename Capability>
Capability *capabilityOf(const ActiveElement *element)
{
    return element ? interfaceCast<Capability>(element->elementObject()) : nullptr;
}

// Sets element from text by the rule (SettableElement::applyText); a kind
// that is not set from text refuses with NotSettable.
ApplyResult applyElementText(ActiveElement *element, const QString &text, ApplyRule rule,
                             const std::function<void()> &beforeChange = {});
