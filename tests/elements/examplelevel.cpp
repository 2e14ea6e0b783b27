/*
 * Implements a spin-box element kind that holds a whole number between lowest and highest, is
 * bound to a define, and registers itself. The constructor fixes the range. initialize connects
 * valueChanged to valueChangedByUser, which passes the number to the IntegerElement base, and
 * disconnectUserSignals removes those connections again. Text from outside arrives through
 * setValue or applyText, and both end in base-class helpers. Registration marks the kind as
 * recorded, editable and define-taking, with one "changed" action event, and gives the editor a
 * single Step row.
 */
#include "examplelevel.h"

#include "container.h"
#include "definevalue.h"
#include "elementeditorkinds.h"
#include "elementkinds.h"

#include <QXmlStreamAttributes>

ExampleLevel::ExampleLevel(const QString &name, QWidget *parent)
    : QSpinBox(parent)
    , IntegerElement(this)
{
    setRange(lowest, highest);
    setObjectName(name);
    // Without keyboard tracking, valueChanged fires only when typed digits are committed, not on
    // every keystroke.
    setKeyboardTracking(false);
}

void ExampleLevel::disconnectUserSignals()
{
    // This disconnects every receiver of valueChanged, not only valueChangedByUser.
    QObject::disconnect(this, QOverload<int>::of(&QSpinBox::valueChanged), nullptr, nullptr);
}

void ExampleLevel::initialize()
{
    // UniqueConnection stops a repeated initialize from connecting the slot twice, which would
    // report each change twice.
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &ExampleLevel::valueChangedByUser,
            Qt::UniqueConnection);
    finishInitialize(this);
}

void ExampleLevel::valueChangedByUser(int value)
{
    integerChangedByUser(value);
}

QString ExampleLevel::value(ElementKeyword keyword, int flag)
{
    Q_UNUSED(flag)
    return integerValue(keyword, QStringLiteral("ExampleLevel"));
}

void ExampleLevel::setValue(const QString &text, ElementKeyword keyword)
{
    // resolveReference is applied first, so the integer setter only ever receives its result.
    setIntegerValue(resolveReference(text), keyword);
}

ApplyResult ExampleLevel::applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange)
{
    qint64 number = 0;
    // Text that takesIntegerText refuses under the rule returns InvalidValue here, before
    // beforeChange runs or the widget changes.
    if (!takesIntegerText(text, rule, &number))
        return ApplyResult::refused(ApplyResult::InvalidValue);
    // The parsed 64-bit number is narrowed to int, and valueChangedByUser is handed over as the
    // change path.
    return applyNumber<ExampleLevel, int>(this, int(number), rule, beforeChange, &ExampleLevel::valueChangedByUser,
                                          false);
}

// Only wholeBound is used. It is clamped to lowest..highest, so 150 becomes 100 and -5 becomes 0.
// The limit holds the current value, minimum, maximum and the clamped bound, plus a closure that
// sets the minimum when lower is true and the maximum otherwise. The method always returns true.
bool ExampleLevel::prepareRangeLimit(bool lower, double bound, qint64 wholeBound, RangeLimit *limit)
{
    Q_UNUSED(bound)
    const int taken = int(qBound<qint64>(lowest, wholeBound, highest));
    *limit = {double(QSpinBox::value()), double(minimum()), double(maximum()), double(taken),
              [this, lower, taken] { lower ? setMinimum(taken) : setMaximum(taken); }};
    return true;
}

namespace {

QWidget *createLevel(Container *parent, const QString &define, const QString &caption, int pos)
{
    // The caption is dropped because a level shows only its number; the define becomes the object
    // name.
    Q_UNUSED(caption)
    auto *level = new ExampleLevel(define);
    parent->addWidget(level, pos);
    return level;
}

// "step": the level's step, 1 when it is not given.
void readLevelAttributes(QWidget *element, const QXmlStreamAttributes &attributes)
{
    auto *level = qobject_cast<ExampleLevel *>(element);
    const QStringRef step = attributes.value(QLatin1String("step"));
    // A missing or empty "step" leaves the current step in place; non-numeric text converts to 0.
    if (level && !step.isEmpty())
        level->setSingleStep(step.toInt());
}

void listLevelRows(QWidget *element, QStringList *rows)
{
    if (auto *level = qobject_cast<ExampleLevel *>(element))
        *rows << QStringLiteral("Step!%1").arg(level->singleStep());
}

bool editLevelRow(QWidget *element, const QString &row, const QString &value, AttributeWrites *writes)
{
    auto *level = qobject_cast<ExampleLevel *>(element);
    if (!level || row != QLatin1String("Step"))
        return false;
    level->setSingleStep(value.toInt());
    // The attribute is read back from the widget, so it records the step the spin box actually
    // accepted rather than the raw text.
    writes->append({QStringLiteral("step"), QString::number(level->singleStep())});
    return true;
}

} // namespace

bool registerExampleLevel()
{
    // What the reader, the writer, the project file and the define setter know of it.
    ElementKind level;
    level.className = "ExampleLevel";
    level.xmlNames = QStringList{QStringLiteral("level")};
    level.events = changeActionEvents();
    level.recorded = level.editable = true;
    level.actionEventNames = QStringList{QStringLiteral("changed")};
    level.actionTypeName = "ExampleLevel";
    level.takesDefine = true;
    level.create = &createLevel;
    level.readAttributes = &readLevelAttributes;
    level.readAttributeNames = QStringList{QStringLiteral("step")};
    // What the panel editor shows of it: no type code of the program's, a
    // place of its own in the Add menu.
    ElementEditorKind shown;
    shown.className = level.className;
    shown.icon = "Spinbox";
    shown.actionEvents = QStringList{QStringLiteral("changed")};
    shown.listRows = &listLevelRows;
    shown.editRow = &editLevelRow;
    shown.entry = editorEntry("Level", -1, 41, "LevelDefine", "Level");
    // As with the reader's row, a refused first registration skips the editor's row.
    return registerElementKind(level) && registerElementEditorKind(shown);
}
