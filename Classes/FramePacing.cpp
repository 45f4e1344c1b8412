/*
 * Paces frames in two ways. DisplayLink is polled and hands out ticks on a grid of sixtieths of a
 * second, while PacingThread runs a loop that asks for a frame, waits for it and sleeps out the
 * rest of the period. The frame itself is drawn by whichever thread calls ServeFrame, not by the
 * pacing thread. The two sides meet through the flags in State, guarded by its mutex and signalled
 * by one condition variable.
 */
#include "Classes/FramePacing.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>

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
    // Truncation favours the faster rate: 25 gives 60 / 25 = 2.4, so 2 refreshes and 30 frames a
    // second.
    int interval = (int)(60.0 / perSecond);
    return interval < 1 ? 1 : interval;
}

double PacingSleepSeconds(int rate, double elapsed)
{
    double remaining = 1.0 / ClampTargetFrameRate(rate) - elapsed;
    // A frame over its period by more than 1 ms still yields 1 ms: at rate 30 with 0.040 elapsed,
    // -0.0067 becomes 0.001.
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

void DisplayLink::SetPaused(bool paused)
{
    // Resumed, the link fires at once rather than catching up on the ticks
    // it skipped.
    if (m_Paused && !paused)
        m_Next = -1.0;
    m_Paused = paused;
}

// Returns 0 when a tick is due, and consumes it; otherwise the seconds left to wait. A negative
// m_Next means nothing is scheduled, so the next unpaused call fires at once.
double DisplayLink::TakeTick(double now)
{
    const double period = m_Interval / 60.0;
    if (m_Paused)
        return period;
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

struct PacingThread::State
{
    std::mutex mutex;
    std::condition_variable changed;
    pthread_t thread;
    bool running = false;
    bool quit = false;
    bool requested = false;
    bool done = false;
};

PacingThread::PacingThread(RateFunction* rate, ClockFunction* clock, SleepFunction* sleep)
    : m_Rate(rate), m_Clock(clock), m_Sleep(sleep), m_State(new State())
{
}

PacingThread::~PacingThread()
{
    Stop();
    delete m_State;
}

void PacingThread::Start()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    if (m_State->running)
        return;
    m_State->quit = false;
    m_State->requested = false;
    m_State->done = false;
    // The new thread cannot post its first request until this lock is released, by which time
    // running is set.
    m_State->running = pthread_create(&m_State->thread, nullptr, &PacingThread::Main, this) == 0;
}

void PacingThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        if (!m_State->running)
            return;
        m_State->quit = true;
    }
    // The mutex is free here because Run needs it to see quit; joining while holding it would
    // deadlock.
    m_State->changed.notify_all();
    pthread_join(m_State->thread, nullptr);
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->running = false;
    m_State->requested = false;
}

bool PacingThread::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->running;
}

void* PacingThread::Main(void* self)
{
    static_cast<PacingThread*>(self)->Run();
    return nullptr;
}

void PacingThread::Run()
{
    for (;;)
    {
        int rate = ClampTargetFrameRate(m_Rate());
        // Taken before the request, so waiting and drawing count against the period: at rate 30,
        // 0.010 spent leaves about 0.023 to sleep.
        double start = m_Clock();
        {
            std::unique_lock<std::mutex> lock(m_State->mutex);
            if (m_State->quit)
                return;
            m_State->requested = true;
            m_State->done = false;
            m_State->changed.notify_all();
            m_State->changed.wait(lock, [this] { return m_State->done || m_State->quit; });
            if (m_State->quit)
                return;
        }
        double remaining = PacingSleepSeconds(rate, m_Clock() - start);
        if (remaining > 0.0)
            m_Sleep(remaining);
    }
}

bool PacingThread::ServeFrame(void (*frame)(void* data), void* data, double timeout)
{
    {
        std::unique_lock<std::mutex> lock(m_State->mutex);
        if (!m_State->changed.wait_for(lock, std::chrono::duration<double>(timeout),
                                       [this] { return m_State->requested || !m_State->running; }) ||
            !m_State->requested)
            return false;
        // Cleared before drawing, so one request gives one frame; done is set only once the frame
        // has returned.
        m_State->requested = false;
    }
    frame(data);
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        m_State->done = true;
    }
    m_State->changed.notify_all();
    return true;
}
