#pragma once

// What other libraries ask of an element, whatever its kind.
class SwitchableElement
{
public:
    virtual ~SwitchableElement();
    virtual void enable(bool on) = 0;
};
