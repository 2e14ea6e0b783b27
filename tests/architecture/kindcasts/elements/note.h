/* A text edit kind with the shared text element base. */
class Note : public QTextEdit, public TextElement
{
};
