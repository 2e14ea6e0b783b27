#include "scripthost.h"

#include "activeelement.h"
#include "errorreporter.h"
#include "table.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

ActiveElement *ScriptHost::elementByObjectName(const QString &name)
{
    const QList<ActiveElement *> elements = scriptElements();
    for (ActiveElement *element : elements) {
        const QObject *object = objectOf(element);
        if (object && object->objectName() == name)
            return element;
    }
    return nullptr;
}

bool isElementEnabled(QObject *element)
{
    if (!element)
        return false;
    // Value-bearing element kinds with a QWidget base answer for themselves.
    if (qobject_cast<QComboBox *>(element) || qobject_cast<QCheckBox *>(element)
        || qobject_cast<QPushButton *>(element) || qobject_cast<QAbstractSpinBox *>(element)
        || qobject_cast<QLineEdit *>(element)
        || qobject_cast<QTextEdit *>(element))
        return static_cast<QWidget *>(element)->isEnabled();
    // A radio group is no widget; its buttons are switched together, so the
    // first one (id 0) answers for it. A group without buttons is not enabled.
    if (auto *group = qobject_cast<QButtonGroup *>(element))
        return group->button(0) && group->button(0)->isEnabled();
    return false;
}

bool scriptTableCell(ActiveElement *table, const QString &define, int row, int column, QString *text,
                     bool *numericColumn, bool *inRange)
{
    int rows = 0;
    int columns = 0;
    if (!readTableCell(objectOf(table), row, column, &rows, &columns, text, numericColumn))
        return false;
    // Script numbers reach the table only inside its bounds.
    if (row < 0 || row >= rows) {
        reportReadIndexOutOfRange(define, QStringLiteral("AssertTableValue"), row, 0, rows - 1);
        *inRange = false;
        return true;
    }
    if (column < 0 || column >= columns) {
        reportReadIndexOutOfRange(define, QStringLiteral("AssertTableValue"), column, 0, columns - 1);
        *inRange = false;
        return true;
    }
    *inRange = true;
    return true;
}
