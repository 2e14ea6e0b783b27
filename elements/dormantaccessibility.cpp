#include "dormantaccessibility.h"

#include "activeelement.h"
#include "container.h"

#include <QAccessible>
#include <QLibraryInfo>
#include <QPointer>
#include <QRect>
#include <QString>

namespace {

// The element the living stand-in answers for; Qt keeps the stand-in under
// that element until it is deleted, and deletes it itself with the element.
QPointer<QObject> &dormantElement()
{
    static QPointer<QObject> element;
    return element;
}

bool &forgetting()
{
    static bool busy = false;
    return busy;
}

// Deletes the stand-in that still lives, if any: Qt would otherwise answer
// with it for its element once assistive technology comes. Found through its
// element: a stand-in Qt deleted with its element is never touched.
void forgetDormantInterface()
{
    QObject *element = dormantElement().data();
    dormantElement().clear();
    if (!element)
        return;
    forgetting() = true;
    QAccessibleInterface *cached = QAccessible::queryAccessibleInterface(element);
    forgetting() = false;
    if (cached && !cached->isValid() && !cached->object())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

// The stand-in: no object, never valid, so that Qt's change notice finds no
// interface to announce.
class DormantInterface : public QAccessibleInterface
{
public:
    bool isValid() const override { return false; }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invalid = true;
        return state;
    }
};

class DormantObserver : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            forgetDormantInterface();
    }
};

// Qt asks for each class up the object's hierarchy, its own first: an
// element or container is answered at the first question.
QAccessibleInterface *dormantInterface(const QString &className, QObject *object)
{
    Q_UNUSED(className)
    if (forgetting() || QAccessible::isActive() || !object || !object->isWidgetType())
        return nullptr;
    if (!activeElementOf(object) && !interfaceCast<Container>(object))
        return nullptr;
    // Qt keeps a stand-in under an id of its own until it is deleted: one
    // lives at a time. The one before served a notice that is over.
    forgetDormantInterface();
    dormantElement() = object;
    return new DormantInterface;
}

} // namespace

void installDormantAccessibility()
{
    static const bool installed = [] {
        if (QLibraryInfo::isDebugBuild())
            return false;
        QAccessible::installFactory(dormantInterface);
        // A screen reader that comes later gets the element's own interface.
        QAccessible::installActivationObserver(new DormantObserver);
        return true;
    }();
    Q_UNUSED(installed)
}
