#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class FormulaElement;
class QWidget;
class QwtPlotCurve;
class QXmlStreamWriter;

// The panel XML attributes an editor change writes, in order: attribute and
// text (an empty text removes the attribute).
using AttributeWrites = QList<QPair<QString, QString>>;

// The panel editor's property rows that only some kinds have, each kind's in
// its own file. Each applies the row to the element's widget, keeps what the
// writer reads, adds the attributes to record to writes and returns true;
// false when the kind has no such row. The editor's part of each kind
// (ElementEditorKind::editRow) names the one of each kind. Some rows every
// labelled or ranged kind has, each applied its own way: "Label" (the shown text; "label" recorded where
// the file keeps it), "Range" ("low..high"), "File" (an image or icon file).
bool editCheckBoxRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editTextRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editPushButtonRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editImageRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editGroupBoxRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editSpinBoxRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editDoubleSpinBoxRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editKnobRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editSliderRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editLineEditRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editTextEditRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editMathLabelRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editTimerLabelRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editLedRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editToggleButtonRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editGridRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editPlotRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editRadioButtonRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editDialRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);
bool editThermoRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes);

// The panel editor's property rows of an element of the kind, after its
// define: "name!value" texts in the order the editor shows them. The
// editor's part of each kind (ElementEditorKind::listRows) names the one of
// each kind.
void listCheckBoxRows(QWidget *element, QStringList *rows);
void listToggleButtonRows(QWidget *element, QStringList *rows);
void listPushButtonRows(QWidget *element, QStringList *rows);
void listTextRows(QWidget *element, QStringList *rows);
void listLineEditRows(QWidget *element, QStringList *rows);
void listTextEditRows(QWidget *element, QStringList *rows);
void listComboBoxRows(QWidget *element, QStringList *rows);
void listMathLabelRows(QWidget *element, QStringList *rows);
void listSpinBoxRows(QWidget *element, QStringList *rows);
void listDoubleSpinBoxRows(QWidget *element, QStringList *rows);
void listKnobRows(QWidget *element, QStringList *rows);
void listGridRows(QWidget *element, QStringList *rows);
void listImageRows(QWidget *element, QStringList *rows);
void listTimerLabelRows(QWidget *element, QStringList *rows);
void listLedRows(QWidget *element, QStringList *rows);
void listPlotRows(QWidget *element, QStringList *rows);
void listTableRows(QWidget *element, QStringList *rows);
void listRadioButtonRows(QWidget *element, QStringList *rows);
void listDialRows(QWidget *element, QStringList *rows);
void listThermoRows(QWidget *element, QStringList *rows);

// The panel writer's child elements of the kinds that have some, each kind's
// in its own file; the kind table (ElementKind::writeContent) names them.
void writeComboBoxItems(QWidget *element, QXmlStreamWriter &xml); // <item>s with their actions
void writePlotCurves(QWidget *element, QXmlStreamWriter &xml);    // <curve>s
void writeTableColumns(QWidget *element, QXmlStreamWriter &xml);  // the declared <column>s
void writeLogItems(QWidget *element, QXmlStreamWriter &xml);      // <logitem>s with their actions

// The two bounds of a "Range" row ("low..high"); false when it has no "..".
bool splitRangeRow(const QString &value, QString *low, QString *high);

// The combo box items the editor's item dialog wrote: each item's text and
// value replace the combo's items. False when the element is no combo box.
bool replaceComboItems(QWidget *element, const QList<QPair<QString, QString>> &items);

// A colour row's "r;g;b"; invalid when a part is missing.
QColor rowColour(const QString &value);
// Gives the element's palette that colour in that role in every colour group.
void setBrushEverywhere(QWidget *element, QPalette::ColorRole role, const QColor &color);

// The keyword of a register table column type ("regname", "address", ...);
// empty for a number that is none.
QString columnTypeName(int type);
// The editor's column dialog of a table: each declared column as its texts
// (label, type keyword, tool tip, width, format, default, source), and a
// row of such texts applied to the declared column at index (a width that
// is no number keeps the column's); false for no such column.
QList<QStringList> declaredColumnRows(QWidget *element);
bool editDeclaredColumnRow(QWidget *element, int index, const QStringList &cells);

// The editor's curve dialog of a plot: each curve's label, colour
// ("r;g;b") and data source; a new curve labelled "label" that reads source
// (added() is told of it before it is given its samples), as the dialog's
// row (number, label, colour, source), empty for no plot; and the dialog's
// rows (number, label, colour, source) applied, sourceChanged() told of
// each curve whose source changed.
QList<QStringList> plotCurveRows(QWidget *element);
QStringList addPlotCurve(QWidget *element, const QString &source, const std::function<void(QwtPlotCurve *)> &added);
void editPlotCurves(QWidget *element, const QList<QStringList> &rows,
                    const std::function<void(QwtPlotCurve *, const QString &)> &sourceChanged);

// Gives a formula element the formula as written (setLabelFormula in
// mathlabel.h): the element, to be registered with the panel under the
// names it reads now, or null when the element shows no formula.
FormulaElement *setLabelFormula(QWidget *element, const QString &formula);

// The value of a row the editor opens a dialog for.
QString editorDetailsText();
// "name!value" of a row that shows the element's attribute of that name.
QString attributeRow(QWidget *element, const char *row, const char *attribute);
