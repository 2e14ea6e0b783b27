// The window's polling of the target: the J-Link connection and the polling
// threads.
#include "windowpolling.h"

#include "dataclass.h"
#include "pollentries.h"
#include "jlink.h"
#include "panelregistries.h"
#include "tykvalueexchange.h"

#include <algorithm>

WindowPolling::~WindowPolling()
{
    stop();
    deleteThreads();
}

void WindowPolling::start(const PanelRegistries &registries, SerialComThread::LinkLookup link,
                          TykValueExchange &values)
{
    // Threads of the previous panel were stopped before the read; they go now.
    deleteThreads();
    // Only entries with a period are polled; without one there is no thread.
    const QList<VarPollEntry *> &entries = registries.varPollList;
    const bool anyPolled = std::any_of(entries.cbegin(), entries.cend(), [](const VarPollEntry *entry) {
        return entry && entry->intervalMs != 0;
    });
    if (anyPolled) {
        // What the panel's set-up wrote to polled variables stays local: the
        // target keeps its own values, which the first reads bring in.
        for (VarPollEntry *entry : entries) {
            if (entry && entry->target)
                entry->target->discardPendingWrite();
        }
        m_seggerPolling = true;
        m_seggerThread = new SeggerThread(m_seggerPolling, entries);
        m_seggerThread->start(QThread::InheritPriority);
    }
    // Likewise only exchanges with a period are made.
    const QList<ComPollEntry *> &exchanges = registries.comPollList;
    const bool anyExchanged = std::any_of(exchanges.cbegin(), exchanges.cend(), [](const ComPollEntry *entry) {
        return entry && entry->intervalMs != 0;
    });
    if (anyExchanged) {
        m_serialPolling = true;
        // The thread reads the window's link on the GUI thread only; requests
        // and replies are carried out here, queued. What a stopped thread left
        // in the queue belongs to the panel before and is dropped.
        auto *thread = new SerialComThread(m_serialPolling, exchanges, std::move(link));
        const auto current = [this, thread] { return m_serialComThread == thread && m_serialPolling.load(); };
        QObject::connect(thread, &SerialComThread::changed_sendUSB, thread, [&values, current](const QString &list) {
            if (current())
                values.send(list);
        }, Qt::QueuedConnection);
        QObject::connect(thread, &SerialComThread::changed_recData, thread, [&values, current](const QString &list) {
            if (current())
                values.receive(list);
        }, Qt::QueuedConnection);
        m_serialComThread = thread;
        m_serialComThread->start(QThread::InheritPriority);
    }
}

void WindowPolling::stop()
{
    stopPollingThread(m_seggerThread, m_seggerPolling);
    stopPollingThread(m_serialComThread, m_serialPolling);
}

void WindowPolling::deleteThreads()
{
    delete m_seggerThread;
    m_seggerThread = nullptr;
    delete m_serialComThread;
    m_serialComThread = nullptr;
}

void WindowPolling::adopt(SeggerThread *segger, SerialComThread *serial)
{
    m_seggerThread = segger;
    m_serialComThread = serial;
}

void WindowPolling::connectJLink()
{
    if (JLink::JLINKARM_IsOpen())
        return;
    m_jlinkSettings = JLinkSettings();
    jlinkDefaultSettings(m_jlinkSettings);
    jlinkConnect(m_jlinkSettings);
}
