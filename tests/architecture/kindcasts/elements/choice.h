/* A button group kind that also takes the value element base. */
class Choice : public QButtonGroup,
               public ValueElement
{
};
