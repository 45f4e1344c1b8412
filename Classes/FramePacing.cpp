#include "Classes/FramePacing.h"

#include <chrono>

int ClampTargetFrameRate(int rawRate)
{
    if (rawRate <= 0)
        return 30;
    if (rawRate > 60)
        return 60;
    return rawRate;
}

int DisplayLinkFrameInterval(int rate)
{
    double perSecond = rate < 1 ? 60.0 : (double)rate;
    int interval = (int)(60.0 / perSecond);
    return interval < 1 ? 1 : interval;
}

double PacingSleepSeconds(int rate, double elapsed)
{
    double remaining = 1.0 / ClampTargetFrameRate(rate) - elapsed;
    if (remaining < -0.001)
        remaining = 0.001;
    return remaining > 0.0 ? remaining : 0.0;
}

DisplayLink::DisplayLink(int frameInterval) : m_Interval(frameInterval < 1 ? 1 : frameInterval)
{
}

void DisplayLink::SetFrameInterval(int frameInterval)
{
    int interval = frameInterval < 1 ? 1 : frameInterval;
    // A new rate holds from the pending tick on, not one tick later.
    if (m_Next >= 0.0)
        m_Next += (interval - m_Interval) / 60.0;
    m_Interval = interval;
}

double DisplayLink::TakeTick(double now)
{
    const double period = m_Interval / 60.0;
    if (m_Next < 0.0)
        m_Next = now;
    if (now + 1e-9 < m_Next)
        return m_Next - now;
    // After a long stall the next tick is one period from now rather than a
    // burst of catch-up frames.
    m_Next = now - m_Next > period ? now + period : m_Next + period;
    return 0.0;
}

double ShellMonotonicSeconds()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}
