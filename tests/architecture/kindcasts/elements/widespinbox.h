/* A Qt abstract spin box subclass that Counter builds on. */
class WideSpinBox : public QAbstractSpinBox
{
};
