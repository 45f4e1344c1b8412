#pragma once

// One running coroutine: the enumerator a script method returned, stepped by
// calling its MoveNext and looking at what Current yielded. Every holder of
// the record counts in its use count: the starter during the first step,
// each step while MoveNext runs, every pending resume and a waiter link.
// The record ends when the count reaches zero; it is deleted then, unless a
// managed TavroEngine.Coroutine handle still refers to it, in which case
// the handle's release deletes it.

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Utilities/LinkedList.h"

class AsyncOperation;
class MonoBehaviour;
class Object;

class Coroutine
{
public:
    Coroutine();
    ~Coroutine();
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    void SetMoveNext(ScriptingMethodPtr method) { m_MoveNextMethod = method; }
    void SetCurrentGetter(ScriptingMethodPtr method) { m_CurrentGetter = method; }

    // One step.
    static void Run(Coroutine* coroutine);
    // Drops one use; at zero ends the record.
    static void Release(Coroutine* coroutine);
    static void CleanupCoroutine(void* userData) { Release(static_cast<Coroutine*>(userData)); }
    // The resume target of the delayed-call queue.
    static void ContinueCoroutine(Object* object, void* userData);
    // The managed handle of the record was finalized (or released).
    static void CleanupForWrapper(Coroutine* coroutine);
    static bool HasStartMethodName(Coroutine* coroutine, const char* name);

    ScriptingObjectPtr m_Enumerator;
    ScriptingGCHandle m_EnumeratorHandle;
    ScriptingMethodPtr m_StartMethod;
    ScriptingMethodPtr m_MoveNextMethod;
    ScriptingMethodPtr m_CurrentGetter;
    MonoBehaviour* m_Owner;
    int m_UseCount;
    int m_HeldByWrapper;
    bool m_Finished;
    Coroutine* m_Waiter;
    Coroutine* m_AwaitedCoroutine;
    LinkedListElement<Coroutine> m_Node;
    // Set while a step runs, so a resume that arrives for a record that is
    // already inside its own step is dropped instead of re-entering it.
    bool m_Running;
    // The operation a waiting step yielded; the record holds one reference
    // of it until the operation calls back or the record ends.
    AsyncOperation* m_AwaitedOperation;

private:
    static void ProcessCurrent(Coroutine* coroutine);
    static void HandleYieldedObject(Coroutine* coroutine, ScriptingObjectPtr value);
    static void QueueResume(Coroutine* coroutine, float delay, int mode);
    static void WaitForOperation(Coroutine* coroutine, AsyncOperation* operation);
    static void ContinueAfterOperation(Object* object, void* userData);
    static void DropAwaitedOperation(Coroutine* coroutine);
};

// Deletes are requested by the managed handle's finalizer, which runs on
// the runtime's finalizer thread; they are queued and done on the main
// thread by this call (the player loop runs it once per frame).
void ProcessPendingCoroutineReleases();
void QueueCoroutineReleaseFromAnyThread(Coroutine* coroutine);
// Number of records alive, for leak tests.
int GetLiveCoroutineCount();
