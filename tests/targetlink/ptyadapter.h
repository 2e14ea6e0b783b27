#pragma once

#include "ptypeer.h"

#include <QByteArray>

#include <atomic>

// The Tyk adapter played on a pseudo-terminal: answers every two-byte request with a 64-byte reply whose
// first byte counts the requests, unless it is told to stay silent.
class PtyAdapter
{
public:
    PtyAdapter()
    {
        peer.play([this](PtyPeer &p) {
            while (!m_stop.load()) {
                const QByteArray request = p.readExactly(2, 20);
                if (request.size() < 2 || m_silent.load())
                    continue;
                QByteArray reply(64, char(0x55));
                reply[0] = char(++m_answered);
                p.write(reply);
            }
        });
    }
    ~PtyAdapter()
    {
        m_stop.store(true);
        peer.join();
    }
    void setSilent(bool silent) { m_silent.store(silent); }
    int answered() const { return m_answered.load(); }

    PtyPeer peer;

private:
    std::atomic_bool m_stop{false};
    std::atomic_bool m_silent{false};
    std::atomic_int m_answered{0};
};
