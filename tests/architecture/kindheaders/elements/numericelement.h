#pragma once

#include "elementcapabilities.h"

// A shared base of the kinds: no kind of its own.
class NumericElement : public SwitchableElement
{
};
