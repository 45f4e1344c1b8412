#pragma once

// Calls run later on behalf of an object: a behaviour's first Start, Invoke
// and InvokeRepeating, coroutine resumption and delayed destruction. Every
// call belongs to an object by instance ID and is dropped, with its clean-up,
// once that object is gone. The player loop runs the manager several times a
// frame, each pass with a mask of the mode flags it may run. Global manager
// of slot 9, with no serialized fields.

#include <map>

#include "Runtime/BaseClasses/GameManager.h"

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

class DelayedCallManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DelayedCallManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(DelayedCallManager)
public:
    typedef void Callback(Object* object, void* userData);
    typedef void CleanupCallback(void* userData);
    typedef bool Compare(void* userData, void* compareData);

    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);
    // Drops every entry with its clean-up.
    ~DelayedCallManager() override;

    // A time of exactly 0 makes the call due at once.
    void CallDelayed(Callback* callback, InstanceID object, float time, void* userData, float repeatRate,
                     CleanupCallback* cleanup, int mode);
    virtual void Update(int mask);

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

// The manager of slot 9; before start-up has filled the slot (tests of one
// area, tools) a standalone one.
DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();

// Destroys the object with DestroyObjectImmediate at the first fixed-step or
// frame pass after the delay.
void DestroyObjectDelayed(Object* object, float delay);
