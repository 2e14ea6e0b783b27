/* A shared base derived from ActiveElement; the text and numeric bases build on it. */
class ValueElement : public ActiveElement
{
};
