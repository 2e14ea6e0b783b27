#pragma once

#include <QString>

class ActiveElement;
class Panel;

// The descriptions of the register (and field) an element bound to the SVD
// file stands for, as the lock graph shows them; empty when the register
// model does not have them.
QString registerToolTip(Panel &panel, ActiveElement *element);
