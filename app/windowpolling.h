#pragma once

#include "jlinkconnection.h"
#include "pollingthreads.h"

#include <atomic>

struct PanelRegistries;
class TykValueExchange;

// The window's polling of the target: the J-Link connection's settings, the
// memory polling thread (SeggerThread) and the exchange thread
// (SerialComThread) with the run flags they watch. Owned by the window,
// which stops the threads before a panel goes and starts them after a read.
class WindowPolling final
{
public:
    WindowPolling() = default;
    // The threads are stopped and deleted.
    ~WindowPolling();
    Q_DISABLE_COPY_MOVE(WindowPolling)

    // Deletes the previous threads, then starts one thread per list of the
    // panel that has an entry with a period. The exchange thread looks the
    // adapter link up through link and hands its requests and replies to
    // values, on the GUI thread.
    void start(const PanelRegistries &registries, SerialComThread::LinkLookup link, TykValueExchange &values);
    // Stops both threads (their flags cleared); they stay until deleted.
    void stop();
    // Deletes the (stopped) threads.
    void deleteThreads();
    // Takes over threads made elsewhere on this object's run flags.
    void adopt(SeggerThread *segger, SerialComThread *serial);

    SeggerThread *seggerThread() const { return m_seggerThread; }
    SerialComThread *serialComThread() const { return m_serialComThread; }
    // Whether either thread exists (running or stopped, not yet deleted).
    bool hasThreads() const { return m_seggerThread || m_serialComThread; }
    // The flags the threads run on: set while a thread is to run, cleared by stop().
    std::atomic_bool &seggerRunFlag() { return m_seggerPolling; }
    std::atomic_bool &serialRunFlag() { return m_serialPolling; }

    // Target variables are polled through J-Link: connects with the default
    // settings when no probe is open yet. A failed connection reports itself.
    void connectJLink();
    // The probe and target the J-Link connection uses (the scripts set them).
    const JLinkSettings &jlinkSettings() const { return m_jlinkSettings; }
    void setJLinkSettings(const JLinkSettings &settings) { m_jlinkSettings = settings; }

private:
    SeggerThread *m_seggerThread = nullptr;
    SerialComThread *m_serialComThread = nullptr;
    std::atomic_bool m_seggerPolling{false};
    std::atomic_bool m_serialPolling{false};
    JLinkSettings m_jlinkSettings;
};
