#pragma once

#include "elementcapabilities.h"
#include "valueelement.h"

class QAbstractButton;

// The value side of the one-bit elements (check box, toggle button): the value
// is 1 or 0, the check state the other way round when the property "inverted"
// is set; project files write it as decimal 0 or 1.
class BitElement : public ValueElement, public LockableElement, public DefineBitsElement
{
public:
    BitElement(QAbstractButton *button, const char *typeName);

    QString value(ElementKeyword keyword, int flag) override;
    bool fieldBits(quint64 *value) override;
    QString storedValueText() override;
    void loadValue(const QString &text) override;
    void resetToDefault() override;
    // A default is 0 or 1.
    QString defaultProblem() override;
    void reapplyStoredValue() override;
    bool acceptsBitRange(int msb, int lsb) override;
    void applyLocks() override;

    // A lockon condition locks a one-bit element to 0 or 1 (its label too);
    // a lock chain through it follows every lock entry (one per check state).
    bool acceptsLockValue(const QString &value, bool labelLock) const override;
    bool followsEveryLockEntry() const override { return true; }

    // Sends (on) or releases (off) the element's lock texts.
    virtual void sendLocks(bool on) = 0;

    // The one gate of the one-bit elements: whether the element can hold
    // value, which is 0 or 1 and nothing else. Every door asks it, each
    // having read the value in its own form; a value it refuses is reported
    // and changes nothing.
    static bool holdsBit(qint64 value) { return value == 0 || value == 1; }
    // The bit a text gives by rule (a default or -d value as a number
    // literal by ApplyRule::Define; a script's set value, a setDef value the
    // panel hands on and a lock value as decimal by ApplyRule::User) when the
    // element holds it; false for any other text.
    static bool takesBitText(const QString &text, ApplyRule rule, bool *bit);
    // The same for a project value: decimal 0 or 1.
    static bool takesProjectBit(const QString &text, bool *bit);

protected:
    // setValue for the plain value (keyword 0) and the define value (3); the
    // program's change path runs, so the actions of the new state run.
    void setBitValue(const QString &text, ElementKeyword keyword);
    bool checkStateFor(bool v) { return v != isInverted(); }
    bool currentValue();

    // sendData: while the button is enabled its state's actions, lock and
    // setDef texts (runStateActions), then the formula refresh. False when
    // the element went away on the way.
    bool runSendData(bool checked);
    // The actions of the state, then the lock and setDef texts; false when
    // the element went away on the way.
    virtual bool runStateActions(const ElementGuard &guard, bool checked) = 0;
    // The end of valueChanged: the actions, then the modified mark and the
    // tool tip unless the element went away.
    void bitChanged(bool checked);
    // The end of valueChangedByUser: changedByUser, then the state kept as
    // the stored value unless the element went away.
    void keepUserState(bool checked);
    // applyText by the user's rule: a disabled button, or one in that state
    // already, is left alone (false); otherwise beforeChange runs and the
    // button takes the state (true), its signals not blocked.
    bool setCheckedAsUser(bool checked, const std::function<void()> &beforeChange);

    bool m_storedValue = false;

private:
    QAbstractButton *m_button;
    const char *m_typeName;
};
