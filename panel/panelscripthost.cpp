/*
 * Forwards script commands to the panel: setDef, lock and unlock texts, tab selection, the panel
 * reset and define prefixes, and lists the push buttons by name so a script can look one up.
 */
#include "panelscripthost.h"

#include "quillpanel.h"
#include "container.h"

#include <QWidget>

#include <algorithm>

int PanelScriptHost::scriptSetDef(const QString &text)
{
    // Returns the number of assignments that were refused and reported; the list stops at a
    // malformed item.
    return m_panel.setDefs().applySetDef(text);
}

void PanelScriptHost::scriptLock(const QString &text)
{
    m_panel.on_sendLock(text);
}

void PanelScriptHost::scriptUnlock(const QString &text)
{
    m_panel.on_sendUnlock(text);
}

QList<QPair<QString, QObject *>> PanelScriptHost::scriptPushButtons() const
{
    // Pairs each registered name with its button, sorted by name below.
    const QHash<QString, QWidget *> &byName = m_panel.registries().pushButtonsByName;
    QList<QPair<QString, QObject *>> buttons;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        buttons.append({it.key(), it.value()});
    // The registry is a hash: a fixed order makes the first match repeatable.
    std::sort(buttons.begin(), buttons.end(),
              [](const QPair<QString, QObject *> &a, const QPair<QString, QObject *> &b) { return a.first < b.first; });
    return buttons;
}

void PanelScriptHost::scriptSelectTab(const QString &name, int index)
{
    // An unknown tab widget name does nothing; the page index is passed on as given.
    if (Container *tabs = m_panel.registries().tabWidgetsByName.value(name))
        tabs->setCurrentPageIndex(index);
}

void PanelScriptHost::scriptResetGui()
{
    // Runs the full reset, which returns every element to its default and reapplies the locks.
    m_panel.resetGUI();
}

void PanelScriptHost::scriptSetDefinePrefix(const QString &key, const QString &text)
{
    m_panel.editHeader().definePrefixes.insert(key, text);
}
