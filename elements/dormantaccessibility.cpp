#include "dormantaccessibility.h"

#include "activeelement.h"
#include "container.h"

#include <QAccessible>
#include <QLibraryInfo>
#include <QRect>
#include <QString>

namespace {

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

// Qt asks for each class up the object's hierarchy, its own first: an
// element or container is answered at the first question.
QAccessibleInterface *dormantInterface(const QString &className, QObject *object)
{
    Q_UNUSED(className)
    if (QAccessible::isActive() || !object || !object->isWidgetType())
        return nullptr;
    if (!activeElementOf(object) && !interfaceCast<Container>(object))
        return nullptr;
    // Qt keeps a stand-in under an id of its own until it is deleted: one
    // lives at a time. The one before served a notice that is over.
    static QAccessibleInterface *last = nullptr;
    if (last)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(last));
    last = new DormantInterface;
    return last;
}

} // namespace

void installDormantAccessibility()
{
    static const bool installed = [] {
        if (QLibraryInfo::isDebugBuild())
            return false;
        QAccessible::installFactory(dormantInterface);
        return true;
    }();
    Q_UNUSED(installed)
}
