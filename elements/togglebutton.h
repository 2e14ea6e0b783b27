#pragma once

#include "bitelement.h"
#include "elementcapabilities.h"

#include <QPushButton>

// A checkable push button bound to a one-bit define. It works like a check
// box (value 1 or 0, "inverted", lock texts while checked, checked and
// unchecked actions) without "lockinverted"; it records "Clicked(NAME)" lines,
// runs the action kinds resetGUI and runScript too, and can show an icon
// ("image") and a background colour ("color").
class ToggleButton : public QPushButton,
                     public BitElement, public SettableElement, public TestInputElement,
                     public ColouredElement, public OwnColourElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement AttributedElement SettableElement TestInputElement LockableElement DefineBitsElement ColouredElement
                     OwnColourElement)

public:
    ToggleButton(const QString &name, const QString &text, QWidget *parent = nullptr);

    void setValue(const QString &text, ElementKeyword keyword) override;
    ApplyResult applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange) override;
    QString userSetCommand() const override { return QStringLiteral("setChecked"); }
    void initialize() override;
    void disconnectUserSignals() override;
    // The reader's colour is a style sheet, checked or not.
    void takeReaderColour(const QString &rgb, const std::function<QColor()> &colour) override;
    // GENERATETESTINPUT: a click.
    QList<TestInputLine> testInputLines() const override;
    // Clicked: clicks the button unless it is disabled.
    bool clickAsUser() override;

    // Sends (on, while checked) or releases (off) the lock texts; used by
    // applyLocks and by the tree branch switch.
    Q_INVOKABLE void sendLocks(bool on) override;
    // Raises sendLock with lock on the element's behalf, as a waiting lock
    // is sent; the program sends its locks through sendLocks, tests call this.
    Q_INVOKABLE void emitSendLock(const QString &lock);

    // setDef's "color" is the colour of the button's state (setValue), not its background.
    bool ownsColorKeyword() const override { return true; }
    QList<QObject *> colouredObjects() const override { return {elementObject()}; }

public slots:
    void sendData(bool checked);
    void valueChanged(bool checked);
    void valueChangedByUser(bool checked);
    void enable(bool on) override;

private:
    bool runStateActions(const ElementGuard &guard, bool checked) override;
    void setIconFile(const QString &file);
    void setColor(const QString &text);
};
