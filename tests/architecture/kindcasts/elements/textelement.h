/* A shared base that joins the value and settable element bases. */
class TextElement : public ValueElement, public SettableElement
{
};
