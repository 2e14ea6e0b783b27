#pragma once

#include <QtGlobal>

#include <ctime>

// Times a step on two clocks at once: the wall clock and the processor time
// of the main thread (where the panel, the form and the event loop run).
// elapsedMs gives the wall clock, or with BENCH_CPU the processor time;
// wallMs and cpuMs give each clock whatever BENCH_CPU says.
class BenchTimer
{
public:
    void start()
    {
        m_wallStart = monotonicNs();
        m_cpuStart = threadCpuNs();
    }
    void restart() { start(); }
    qint64 nsecsElapsed() const { return useCpu() ? cpuNsecsElapsed() : wallNsecsElapsed(); }
    double elapsedMs() const { return double(nsecsElapsed()) / 1e6; }
    qint64 wallNsecsElapsed() const { return monotonicNs() - m_wallStart; }
    qint64 cpuNsecsElapsed() const { return threadCpuNs() - m_cpuStart; }
    double wallMs() const { return double(wallNsecsElapsed()) / 1e6; }
    double cpuMs() const { return double(cpuNsecsElapsed()) / 1e6; }

private:
    static bool useCpu()
    {
        static const bool cpu = qEnvironmentVariableIsSet("BENCH_CPU");
        return cpu;
    }
    static qint64 threadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    static qint64 monotonicNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    qint64 m_wallStart = 0;
    qint64 m_cpuStart = 0;
};
