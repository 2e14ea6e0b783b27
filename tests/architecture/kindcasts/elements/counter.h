/* A kind built on the wide spin box, with the numeric element base. */
class Counter : public WideSpinBox, public NumericElement
{
};
