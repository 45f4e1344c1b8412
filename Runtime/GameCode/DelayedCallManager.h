#pragma once

// Calls run later on behalf of an object: a behaviour's first Start, Invoke
// and InvokeRepeating, coroutine resumption and delayed destruction. Every
// call belongs to an object by instance ID and is dropped, with its clean-up,
// once that object is gone. The player loop runs the manager several times a
// frame, each pass with a mask of the mode flags it may run.

#include <map>

#include "Runtime/BaseClasses/InstanceID.h"

class Object;

enum DelayedCallMode
{
    kDelayedCallFixedStep = 1,
    kDelayedCallFramePass = 2,
    kDelayedCallStartOfFrame = 4,
    kDelayedCallNotBeforeNextFrame = 8,
    kDelayedCallLevelLoaded = 16,
    kDelayedCallEndOfFrame = 32,
    // Run at the next fixed, frame or start-of-frame pass.
    kDelayedCallRunAtNextPass = 7,
    kDelayedCallNextFrame = 10,
};

class DelayedCallManager
{
public:
    typedef void Callback(Object* object, void* userData);
    typedef void CleanupCallback(void* userData);
    typedef bool Compare(void* userData, void* compareData);

    DelayedCallManager();
    ~DelayedCallManager();
    DelayedCallManager(const DelayedCallManager&) = delete;
    DelayedCallManager& operator=(const DelayedCallManager&) = delete;

    // A time of exactly 0 makes the call due at once.
    void CallDelayed(Callback* callback, InstanceID object, float time, void* userData, float repeatRate,
                     CleanupCallback* cleanup, int mode);
    void Update(int mask);

    // Removal runs each removed entry's clean-up, never its callback.
    void CancelCallDelayed(InstanceID object, Callback* callback, Compare* compare, void* compareData);
    void CancelCallDelayed2(InstanceID object, Callback* callbackA, Callback* callbackB);
    void CancelAllCallDelayed(InstanceID object);
    bool HasDelayedCall(InstanceID object, Callback* callback, Compare* compare, void* compareData);
    void ClearAll();
    size_t GetPendingCount() const { return m_Queue.size(); }

private:
    struct Entry
    {
        int dueFrame;
        float repeatRate;
        bool repeat;
        void* userData;
        Callback* callback;
        CleanupCallback* cleanup;
        InstanceID object;
        int mode;
        unsigned passStamp;
    };
    // Due times are game seconds in double: in float, calls a few
    // milliseconds apart collapse into one key once the game has run for
    // hours, and a call due later fires at once.
    typedef std::multimap<double, Entry> Queue;

    void Remove(Queue::iterator entry);

    Queue m_Queue;
    Queue::iterator m_Next;
    unsigned m_PassCounter;
};

DelayedCallManager& GetDelayedCallManager();

// Destroys the object with DestroyObjectImmediate at the first fixed-step or
// frame pass after the delay.
void DestroyObjectDelayed(Object* object, float delay);
