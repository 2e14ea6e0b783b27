// Shared bases of the kinds: no kind of their own.
class NumericElement : public ValueElement, public RangedElement
{
};
