/*
 * Looks up the register named by an SVD-bound element's object name, going through the module and
 * register names taken from that path, and returns the register's description, with the field's
 * description on a second line when the path names a field.
 */
#include "registertooltip.h"

#include "activeelement.h"
#include "quillpanel.h"
#include "registermodel.h"

QString registerToolTip(Panel &panel, ActiveElement *element)
{
    if (!element || element->elementProperty("svd").toString().isEmpty())
        return QString();
    const QString path = PanelNames::getObjectName(element);
    ModuleRecord *module = panel.getModule(PanelNames::getModuleName(path));
    RegisterRecord *reg = module ? module->getRegister(PanelNames::getRegisterName(path)) : nullptr;
    if (!reg)
        return QString();
    QString tip = reg->description;
    const QString fieldName = PanelNames::getFieldName(path);
    if (FieldRecord *field = fieldName.isEmpty() ? nullptr : reg->getField(fieldName))
        tip += QLatin1Char('\n') + field->description;
    return tip;
}
