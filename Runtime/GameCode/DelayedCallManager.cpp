/*
 * Keeps delayed calls in a multimap ordered by due time and runs those that have fallen due, once
 * per pass and mode mask. CallDelayed queues an entry, Update walks from the front until it meets
 * a time still ahead, and the cancel methods drop entries and run their clean-up. Callbacks and
 * clean-ups may queue or cancel calls while a pass is under way, so the pass keeps its position in
 * m_Next, which Remove moves on whenever that entry is erased. Objects are held by instance ID and
 * looked up just before the call.
 */
#include "Runtime/GameCode/DelayedCallManager.h"

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(DelayedCallManager, kDelayedCallManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Next(m_Queue.end()), m_PassCounter(0)
{
}

template<class TransferFunction>
void DelayedCallManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

void DelayedCallManager::CallDelayed(Callback* callback, InstanceID object, float time, void* userData,
                                     float repeatRate, CleanupCallback* cleanup, int mode)
{
    TimeManager& timeManager = GetTimeManager();
    Entry entry;
    // A zero delay is put one second in the past: queued at 10.0 it gets 9.0 and runs ahead of a
    // call due at 9.5.
    double due = (time == 0.0f ? -1.0 : double(time)) + timeManager.GetCurTime();
    // A delay that is not a number (a script's Invoke, Destroy or yielded wait)
    // has no place in the ordered queue: at its front it stopped every pass, so
    // no invoke or coroutine behind it ever ran again. It never falls due.
    if (std::isnan(due))
        due = std::numeric_limits<double>::infinity();
    // -1 means no frame condition. Queued in frame 100 with the flag, the call can run from frame
    // 101 on, even if its time is up sooner.
    entry.dueFrame = (mode & kDelayedCallNotBeforeNextFrame) ? timeManager.GetFrameCount() + 1 : -1;
    entry.repeatRate = repeatRate;
    entry.repeat = repeatRate != 0.0f;
    entry.userData = userData;
    entry.callback = callback;
    entry.cleanup = cleanup;
    entry.object = object;
    entry.mode = mode;
    // Update skips entries carrying the current pass number, so a call queued by a callback waits
    // for a later pass instead of possibly keeping this one going.
    entry.passStamp = m_PassCounter;
    // Equal due times go behind the entries already queued.
    m_Queue.insert(std::make_pair(due, entry));
}

// Entries must leave the queue through here; erasing the one m_Next points to directly would leave
// a running pass with an invalid iterator.
void DelayedCallManager::Remove(Queue::iterator entry)
{
    if (m_Next == entry)
        ++m_Next;
    m_Queue.erase(entry);
}

void DelayedCallManager::Update(int mask)
{
    TimeManager& timeManager = GetTimeManager();
    double now = timeManager.GetCurTime();
    int frame = timeManager.GetFrameCount();
    ++m_PassCounter;

    Queue::iterator i = m_Queue.begin();
    while (i != m_Queue.end() && i->first <= now)
    {
        m_Next = i;
        ++m_Next;
        // A copy, since Remove destroys the queued entry before the callback runs.
        Entry entry = i->second;
        if ((entry.mode & mask) == 0 || entry.passStamp == m_PassCounter ||
            (entry.dueFrame != -1 && entry.dueFrame > frame))
        {
            i = m_Next;
            continue;
        }
        Object* object = entry.object != 0 ? LookUpObjectInIDMap(entry.object) : nullptr;
        if (object != nullptr && entry.repeat)
        {
            Entry again = entry;
            if (entry.mode & kDelayedCallNotBeforeNextFrame)
                again.dueFrame = frame + 1;
            // Counted from the due time, not from now, so lateness does not add up: due at 2.0
            // with rate 0.5 and run at 2.1, the next call is due at 2.5.
            double due = i->first + double(entry.repeatRate);
            Remove(i);
            // Queued again before the callback, so the callback can cancel its own repetition. The
            // new entry still uses the user data, hence no clean-up here.
            m_Queue.insert(std::make_pair(due, again));
            entry.callback(object, entry.userData);
        }
        else if (object != nullptr)
        {
            Remove(i);
            entry.callback(object, entry.userData);
            if (entry.cleanup != nullptr && entry.userData != nullptr)
                entry.cleanup(entry.userData);
        }
        else
        {
            // The object is gone: the callback is dropped, but its user data still has to be
            // released.
            Remove(i);
            if (entry.cleanup != nullptr && entry.userData != nullptr)
                entry.cleanup(entry.userData);
        }
        // Not simply the successor of `i`: the callback may have removed that entry, and m_Next
        // has then moved on.
        i = m_Next;
    }
    m_Next = m_Queue.end();
}

// Removes every match, not just the first; a null compare accepts any user data.
void DelayedCallManager::CancelCallDelayed(InstanceID object, Callback* callback, Compare* compare,
                                           void* compareData)
{
    for (Queue::iterator i = m_Queue.begin(); i != m_Queue.end();)
    {
        Queue::iterator current = i++;
        Entry& entry = current->second;
        if (entry.object != object || entry.callback != callback)
            continue;
        if (compare != nullptr && !compare(entry.userData, compareData))
            continue;
        // Read out before Remove, which destroys the entry they are in.
        void* userData = entry.userData;
        CleanupCallback* cleanup = entry.cleanup;
        Remove(current);
        // The clean-up may cancel further entries; restart from the front.
        if (cleanup != nullptr && userData != nullptr)
        {
            cleanup(userData);
            i = m_Queue.begin();
        }
    }
}

void DelayedCallManager::CancelCallDelayed2(InstanceID object, Callback* callbackA, Callback* callbackB)
{
    CancelCallDelayed(object, callbackA, nullptr, nullptr);
    CancelCallDelayed(object, callbackB, nullptr, nullptr);
}

void DelayedCallManager::CancelAllCallDelayed(InstanceID object)
{
    for (Queue::iterator i = m_Queue.begin(); i != m_Queue.end();)
    {
        Queue::iterator current = i++;
        if (current->second.object != object)
            continue;
        void* userData = current->second.userData;
        CleanupCallback* cleanup = current->second.cleanup;
        Remove(current);
        if (cleanup != nullptr && userData != nullptr)
        {
            cleanup(userData);
            i = m_Queue.begin();
        }
    }
}

bool DelayedCallManager::HasDelayedCall(InstanceID object, Callback* callback, Compare* compare, void* compareData)
{
    for (Queue::iterator i = m_Queue.begin(); i != m_Queue.end(); ++i)
    {
        Entry& entry = i->second;
        if (entry.object == object && entry.callback == callback &&
            (compare == nullptr || compare(entry.userData, compareData)))
            return true;
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    Queue queue;
    // Swapped out first, so clean-ups that queue or cancel calls work on the emptied member and
    // not on the queue being walked. m_Next would otherwise point into the local queue.
    queue.swap(m_Queue);
    m_Next = m_Queue.end();
    for (Queue::iterator i = queue.begin(); i != queue.end(); ++i)
        if (i->second.cleanup != nullptr && i->second.userData != nullptr)
            i->second.cleanup(i->second.userData);
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetContextManager(ManagerContext::kDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    // The slot is checked on every call, so its manager is used as soon as there is one.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        return *manager;
    static DelayedCallManager* standalone = new DelayedCallManager(kMemBaseObject, kCreateOnMainThread);
    return *standalone;
}

namespace
{
void DestroyDelayedCallback(Object* object, void*)
{
    DestroyObjectImmediate(object, false);
}
} // namespace

void DestroyObjectDelayed(Object* object, float delay)
{
    if (object == nullptr)
        return;
    // Queued by ID, so nothing happens if the object is destroyed earlier by other means. Both
    // pass flags are set, and whichever pass comes first after the delay runs it.
    GetDelayedCallManager().CallDelayed(DestroyDelayedCallback, object->GetInstanceID(), delay, nullptr, 0.0f,
                                        nullptr, kDelayedCallFixedStep | kDelayedCallFramePass);
}
