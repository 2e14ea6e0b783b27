/* A double spin box kind that also takes the numeric element base. */
class Amount : public QDoubleSpinBox, public NumericElement
{
};
