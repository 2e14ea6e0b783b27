#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

// The event loop until nothing is left to do: polish, layout, the first
// paint. Bounded, as a timer may keep it busy.
inline void runUntilIdle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// As between two user actions, the event loop has run: the events the last
// step posted are delivered and the objects it let go of are deleted.
inline void settleEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
