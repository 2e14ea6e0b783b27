#pragma once

#include "textelement.h"

#include <QTextEdit>

// A multi-line text bound to a whole define. Its stored value is the content
// as HTML; its value the plain text. Links in it open with the desktop's
// handler on a click. It reads no action list: changed_sendUSB and
// changed_setDef carry its own text where the panel connected them.
class TextEdit : public QTextEdit, public TextElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement AttributedElement SettableElement LockableElement FileChoosingElement TextValueElement)

public:
    explicit TextEdit(const QString &name, QWidget *parent = nullptr);

    void setValue(const QString &text, ElementKeyword keyword) override;
    ApplyResult applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange) override;
    void loadValue(const QString &text) override;
    QString value(ElementKeyword keyword, int flag) override;
    QString storedValueText() override;
    void initialize() override;
    // The stored value without its first font-family declaration: the font
    // is the viewer's business, not the project's.
    QString projectValueText() override;
    void disconnectUserSignals() override;
    void resetToDefault() override;
    void reapplyStoredValue() override;
    // OpenFileDialog: the file becomes the text, kept as the user's; the actions run.
    bool takeChosenFile(const QString &file) override;
    QString editorText() const override { return toPlainText(); }
    void setEditorText(const QString &text) override { setPlainText(text); }
    void setTextReadOnly(bool on) override { setReadOnly(on); }
    // The tool tip shows the content itself.
    void updateToolTip() override;

    // Small, so layouts grow the field from there.
    QSize sizeHint() const override;

public slots:
    void sendData(const QString &text);
    void enable(bool on) override;
    // The script engine's and the command line's change.
    void valueChanged(const QString &text);
    // Every change of the content, the program's too.
    void valueChangedByUser();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The plain text on one line, for a define and a script line.
    QString singleLineText() const;

    QString m_storedValue;
};
