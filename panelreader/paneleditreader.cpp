// PanelEditReader: line edits and edit boxes.
#include "paneleditreader.h"

#include "container.h"
#include "lineedit.h"
#include "panelxmlreader_p.h"
#include "textedit.h"

#include <QRegExpValidator>
#include <QXmlStreamReader>

using namespace PanelXml;

// Builds a line edit from the current start element: checkDuplicateDefine yields the define the
// edit is created under, and requireDefine reports a missing define as a Lineedit's only after the
// edit exists.
void PanelEditReader::readEdit(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    LineEdit *edit = parent->createLineEdit(define, readLabel(attributes), -1);
    requireDefine(define, QStringLiteral("Lineedit"));
    if (has(attributes, "numeric")) {
        // Any text that toInt reads as nonzero makes the edit numeric, while "0" or text that is
        // no number, which toInt gives as 0, leaves it not numeric. The raw text is kept as the
        // element's property.
        edit->setNumeric(text(attributes, "numeric").toInt() != 0);
        edit->setElementProperty("numeric", text(attributes, "numeric"));
    }
    // "visible" is the common step's: only "false" hides the edit.
    if (has(attributes, "validator")) {
        const QString expression = text(attributes, "validator");
        const QRegExp rule(expression);
        // An expression that does not compile would let nothing through.
        if (!rule.isValid())
            panelMistake(tr("Validator \"%1\" is no valid regular expression (%2):")
                             .arg(expression.toHtmlEscaped(), rule.errorString().toHtmlEscaped()),
                         define);
        // The validator is given the edit as its Qt parent, so it is deleted together with the
        // edit.
        edit->setValidator(new QRegExpValidator(rule, edit));
        edit->setElementProperty("validator", expression);
    }
    readDefineAttributes(attributes, edit, header, define);
    readCommonAttributes(attributes, edit);
    readActions(edit, 0);
    connectValueElement(edit, ChangedByUser | ToMathLabels);
}

void PanelEditReader::readEditBox(const QString &header, Container *parent)
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString define = checkDuplicateDefine(attributes);
    TextEdit *edit = parent->createTextEdit(define, readLabel(attributes), -1);
    requireDefine(define, QStringLiteral("Editbox"));
    readDefineAttributes(attributes, edit, header, define);
    readCommonAttributes(attributes, edit);
    readActions(edit, 0);
    // Unlike a line edit, an edit box reads no numeric or validator attribute, and its changes are
    // connected without ToMathLabels.
    connectValueElement(edit, ChangedByUser);
}
