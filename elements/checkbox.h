#pragma once

#include "bitelement.h"
#include "elementcapabilities.h"

#include <QCheckBox>

// A check box bound to a define. Its value is 1 or 0: the check state, the
// other way round when the property "inverted" is set. Checked (unchecked with
// "lockinverted") it sends its lock texts; unchecked it releases them.
class CheckBox : public QCheckBox, public BitElement, public SettableElement, public TestInputElement,
                 public OwnColourElement
{
    Q_OBJECT
    Q_INTERFACES(ActiveElement AttributedElement SettableElement TestInputElement LockableElement DefineBitsElement
                     OwnColourElement)

public:
    CheckBox(const QString &name, const QString &text, QWidget *parent = nullptr);

    void setValue(const QString &text, ElementKeyword keyword) override;
    ApplyResult applyText(const QString &text, ApplyRule rule, const std::function<void()> &beforeChange) override;
    QString userSetCommand() const override { return QStringLiteral("setChecked"); }
    void initialize() override;
    void disconnectUserSignals() override;
    // The reader's colour is the text's.
    void takeReaderColour(const QString &rgb, const std::function<QColor()> &colour) override;
    // GENERATETESTINPUT: 0 or 1.
    QList<TestInputLine> testInputLines() const override;
    void makeReadOnly() override { ignoreUserInput(this); }

    // Sends (on) or releases (off) the lock texts; used by applyLocks and by
    // the tree branch switch.
    Q_INVOKABLE void sendLocks(bool on) override;
    // Raises sendLock with lock on the element's behalf, as a waiting lock
    // is sent; the program sends its locks through sendLocks, tests call this.
    Q_INVOKABLE void emitSendLock(const QString &lock);

    // The lock graph names a check box's entries by their check state: "on", then "off".
    QString lockEntryLabel(const QString &key, int position) const override;

public slots:
    void sendData(bool checked);
    void enable(bool on) override;
    void valueChanged(int state);
    void valueChangedByUser(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool runStateActions(const ElementGuard &guard, bool checked) override;
};
