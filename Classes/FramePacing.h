#pragma once
// Frame pacing of the shell: the clamped target rate, the display link's
// interval in 60 Hz refreshes and the pacing thread's sleep.

// 0 or less gives 30, above 60 gives 60.
int ClampTargetFrameRate(int rawRate);
// Integer part of 60 / rate, at least 1; a rate below 1 counts as 60.
int DisplayLinkFrameInterval(int rate);
// What the pacing thread sleeps after a frame that took `elapsed` seconds:
// a frame that overran by more than a millisecond still yields 1 ms.
double PacingSleepSeconds(int rate, double elapsed);

// A display link on the monotonic clock: fires every interval / 60 s.
class DisplayLink
{
public:
    explicit DisplayLink(int frameInterval);
    void SetFrameInterval(int frameInterval);
    int GetFrameInterval() const { return m_Interval; }
    // A paused link never fires.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    // Seconds until the next tick from `now`; marks the tick as taken when
    // it is due (returns 0 then).
    double TakeTick(double now);

private:
    int m_Interval;
    bool m_Paused = false;
    double m_Next = -1.0;
};

double ShellMonotonicSeconds();

// The pacing thread used where there is no display link: each turn it asks
// the main thread for a frame, waits until the frame is done and sleeps for
// the rest of the frame time at the target rate read that turn. The clock,
// the sleep and the rate are functions so the pacing can be driven in tests.
class PacingThread
{
public:
    typedef int RateFunction();
    typedef double ClockFunction();
    typedef void SleepFunction(double seconds);

    PacingThread(RateFunction* rate, ClockFunction* clock, SleepFunction* sleep);
    ~PacingThread();
    PacingThread(const PacingThread&) = delete;
    PacingThread& operator=(const PacingThread&) = delete;

    void Start();
    // Ends the thread after its current turn; a frame it asked for and the
    // main thread never served is given up.
    void Stop();
    bool IsRunning() const;

    // Main thread: waits up to `timeout` seconds for the thread's request,
    // runs `frame` and reports it done. False when no frame was asked for.
    bool ServeFrame(void (*frame)(void* data), void* data, double timeout);

private:
    struct State;
    static void* Main(void* self);
    void Run();

    RateFunction* m_Rate;
    ClockFunction* m_Clock;
    SleepFunction* m_Sleep;
    State* m_State;
};
