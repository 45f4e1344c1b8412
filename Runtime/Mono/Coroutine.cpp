/*
 * Steps the enumerators of scripts and decides from each yielded value when the next step comes.
 * Run calls MoveNext, ProcessCurrent reads Current, and HandleYieldedObject turns the value into a
 * queued resume, a link to another coroutine, or a callback on an operation or download; these
 * lead back through ContinueCoroutine into Run. Such a wait takes a use of the record when it is
 * set up, and Release ends the record when the last use goes. Records given up by managed handles
 * pass through a locked list that ProcessPendingCoroutineReleases drains.
 */
#include "Runtime/Mono/Coroutine.h"

#include <mutex>
#include <vector>

#include "Platform/WebRequest/WWW.h"
#include "Runtime/ExportGenerated/AssetBindingsSupport.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Not atomic: the count is right only while records are created and deleted on one thread.
int gLiveCoroutines = 0;

std::mutex& PendingReleaseLock()
{
    static std::mutex lock;
    return lock;
}

// To be touched only with PendingReleaseLock held.
std::vector<Coroutine*>& PendingReleases()
{
    static std::vector<Coroutine*> pending;
    return pending;
}

InstanceID OwnerID(const Coroutine* coroutine)
{
    return coroutine->m_Owner != nullptr ? coroutine->m_Owner->GetInstanceID() : 0;
}

// A null klass counts as no match, so the caller goes on to its next test. Instances of subclasses
// match too.
bool IsInstanceOf(ScriptingObjectPtr value, ScriptingClassPtr klass)
{
    return klass != nullptr && mono_object_isinst(value, klass) != nullptr;
}

// The first instance field of a yield instruction or handle object.
template<class T>
T FirstField(ScriptingObjectPtr value)
{
    MonoClass* klass = mono_object_get_class(value);
    void* iterator = nullptr;
    for (MonoClassField* field = mono_class_get_fields(klass, &iterator); field != nullptr;
         field = mono_class_get_fields(klass, &iterator))
    {
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
            continue;
        // Mono copies the field's own bytes into result, so T must have the field's size: float
        // for a delay, intptr_t for a native pointer.
        T result;
        mono_field_get_value(value, field, &result);
        return result;
    }
    return T();
}
} // namespace

// The use count starts at zero, so a starter takes a use of its own before the first Run.
// Otherwise the step's use would be the only one and the record would end right after that step.
Coroutine::Coroutine()
    : m_Enumerator(nullptr), m_EnumeratorHandle(0), m_StartMethod(nullptr), m_MoveNextMethod(nullptr),
      m_CurrentGetter(nullptr), m_Owner(nullptr), m_UseCount(0), m_HeldByWrapper(0), m_Finished(false),
      m_Waiter(nullptr), m_AwaitedCoroutine(nullptr), m_Node(this), m_Running(false), m_AwaitedOperation(nullptr)
{
    ++gLiveCoroutines;
}

Coroutine::~Coroutine()
{
    m_Node.RemoveFromList();
    --gLiveCoroutines;
}

// The record may be deleted on return, so a caller that needs it afterwards must hold a use.
void Coroutine::Run(Coroutine* coroutine)
{
    // Mended: a coroutine whose step finishes a coroutine it waits on could be
    // resumed from inside its own step and was then stepped recursively and
    // freed twice. A record inside its step is never entered again.
    if (coroutine->m_Running || coroutine->m_Finished)
        return;
    coroutine->m_UseCount += 1;
    coroutine->m_Running = true;

    ScriptingInvocation invocation(coroutine->m_MoveNextMethod);
    invocation.object = coroutine->m_Enumerator;
    invocation.logContextInstanceID = OwnerID(coroutine);
    ScriptingExceptionPtr exception = nullptr;
    bool more = invocation.InvokeBoolean(&exception);

    // Cleared before Current is read: a yield of a finished coroutine steps this record again from
    // within ProcessCurrent, and a set flag would drop that step.
    coroutine->m_Running = false;
    // Read before Release, which may delete the record. A count of 1 means the step's use was the
    // last one, the other holders having let go during MoveNext, and the record must not be
    // touched again. With a starter's use it is 2 and the record lives on.
    int count = coroutine->m_UseCount;
    Release(coroutine);
    if (count == 1 || exception != nullptr)
        return;

    if (!more)
    {
        // Both links are cleared before the waiter runs, so its step can wait on something new.
        // The link's use is dropped only after that step. A waiter with count 1 that yields null
        // goes to 2 in Run, back to 1, to 3 while the resume is queued, then to 2, and the Release
        // here leaves 1 for the queued resume.
        Coroutine* waiter = coroutine->m_Waiter;
        if (waiter != nullptr)
        {
            waiter->m_AwaitedCoroutine = nullptr;
            coroutine->m_Waiter = nullptr;
            if (waiter->m_Owner != nullptr)
                Run(waiter);
            Release(waiter);
        }
        return;
    }
    if (coroutine->m_Owner != nullptr)
    {
        // The step's own use is gone; hold one while Current is read.
        coroutine->m_UseCount += 1;
        ProcessCurrent(coroutine);
        Release(coroutine);
    }
}

void Coroutine::ProcessCurrent(Coroutine* coroutine)
{
    ScriptingInvocation invocation(coroutine->m_CurrentGetter);
    invocation.object = coroutine->m_Enumerator;
    invocation.logContextInstanceID = OwnerID(coroutine);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr value = invocation.Invoke(&exception);
    if (exception != nullptr)
        return;
    if (value == nullptr)
    {
        QueueResume(coroutine, 0.0f, kDelayedCallNextFrame);
        return;
    }
    HandleYieldedObject(coroutine, value);
}

// The use taken here belongs to the queued call and is given back through CleanupCoroutine. The
// owner is passed by instance ID, not by pointer.
void Coroutine::QueueResume(Coroutine* coroutine, float delay, int mode)
{
    coroutine->m_UseCount += 1;
    GetDelayedCallManager().CallDelayed(ContinueCoroutine, OwnerID(coroutine), delay, coroutine, 0.0f,
                                        CleanupCoroutine, mode);
}

// Tests the known yield types in turn. A value of no known type, or an operation handle without a
// native operation, falls through to the one-frame wait at the end.
void Coroutine::HandleYieldedObject(Coroutine* coroutine, ScriptingObjectPtr value)
{
    CommonScriptingClasses& classes = GetScriptingManager().GetCommonClasses();
    if (IsInstanceOf(value, classes.waitForSeconds))
    {
        QueueResume(coroutine, FirstField<float>(value), kDelayedCallNextFrame);
        return;
    }
    if (IsInstanceOf(value, classes.waitForFixedUpdate))
    {
        QueueResume(coroutine, 0.0f, kDelayedCallFixedStep);
        return;
    }
    if (IsInstanceOf(value, classes.waitForEndOfFrame))
    {
        QueueResume(coroutine, 0.0f, kDelayedCallEndOfFrame);
        return;
    }
    if (IsInstanceOf(value, classes.coroutine))
    {
        // A managed handle keeps an ended record allocated, so m_Finished can still be read after
        // the other coroutine is done.
        Coroutine* other = reinterpret_cast<Coroutine*>(FirstField<intptr_t>(value));
        if (other == nullptr || other == coroutine)
        {
            QueueResume(coroutine, 0.0f, kDelayedCallNextFrame);
            return;
        }
        if (other->m_Finished)
        {
            // Nothing to wait for: the next step runs at once, in the same frame. The use Run
            // holds while reading Current keeps the record alive through this nested step.
            ContinueCoroutine(coroutine->m_Owner, coroutine);
            return;
        }
        if (other->m_Waiter != nullptr)
        {
            TAVRO_REPORT("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                         "wait for another coroutine!",
                         kLog, OwnerID(coroutine));
            return;
        }
        // The links go both ways: m_Waiter lets the other record resume this one, and
        // m_AwaitedCoroutine lets Release clear that pointer if this record ends first. The added
        // use belongs to the link and is dropped when the other record finishes or ends.
        coroutine->m_UseCount += 1;
        other->m_Waiter = coroutine;
        coroutine->m_AwaitedCoroutine = other;
        return;
    }
    if (IsInstanceOf(value, classes.asyncOperation))
    {
        if (AsyncOperation* operation = AsyncOperationFromScripting(value))
        {
            WaitForOperation(coroutine, operation);
            return;
        }
    }
    if (IsInstanceOf(value, classes.www))
    {
        // The download resumes the coroutine in the update pass of the first
        // later frame that finds it done. One without a native download
        // (disposed) has nothing to wait for: the coroutine ends with its
        // last use.
        WWW* download = static_cast<WWW*>(GetNativePointerField(value));
        if (download == nullptr)
            return;
        coroutine->m_UseCount += 1;
        WWW::CallWhenDone(download, ContinueCoroutine, coroutine->m_Owner, coroutine, CleanupCoroutine);
        return;
    }
    QueueResume(coroutine, 0.0f, kDelayedCallNextFrame);
}

// An operation takes one waiting coroutine. A second one is reported and resumes next frame,
// leaving the first one's callback in place.
void Coroutine::WaitForOperation(Coroutine* coroutine, AsyncOperation* operation)
{
    if (operation->IsDone())
    {
        QueueResume(coroutine, 0.0f, kDelayedCallNextFrame);
        return;
    }
    if (operation->HasCompletionCallback())
    {
        TAVRO_REPORT("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                     "operation can only be yielded once.",
                     kError, OwnerID(coroutine));
        QueueResume(coroutine, 0.0f, kDelayedCallNextFrame);
        return;
    }
    coroutine->m_UseCount += 1;
    operation->Retain();
    coroutine->m_AwaitedOperation = operation;
    operation->SetCompletionCallback(ContinueAfterOperation, coroutine->m_Owner, coroutine, CleanupCoroutine);
}

void Coroutine::ContinueAfterOperation(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // The link goes before the step runs: a step that yields another
    // operation would otherwise overwrite it and leak this reference. The
    // finished-list entry keeps the operation alive through its callback.
    DropAwaitedOperation(coroutine);
    ContinueCoroutine(object, coroutine);
}

void Coroutine::DropAwaitedOperation(Coroutine* coroutine)
{
    AsyncOperation* operation = coroutine->m_AwaitedOperation;
    if (operation == nullptr)
        return;
    // Cleared before the reference is dropped, so a second call finds null and releases nothing.
    coroutine->m_AwaitedOperation = nullptr;
    operation->Release();
}

// Steps the record only if object is still its owner; a null or different object is logged and the
// step is skipped.
void Coroutine::ContinueCoroutine(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (object == nullptr || static_cast<Object*>(coroutine->m_Owner) != object)
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    Run(coroutine);
}

void Coroutine::Release(Coroutine* coroutine)
{
    coroutine->m_UseCount -= 1;
    if (coroutine->m_UseCount > 0)
        return;
    if (coroutine->m_Finished)
        return;
    // Set before the teardown, so a nested Run or Release of this record returns early.
    coroutine->m_Finished = true;
    // The waiter is let go without being stepped; only a normal end in Run resumes it. If the link
    // held its last use, it ends too, and so on along a chain of waiters.
    if (Coroutine* waiter = coroutine->m_Waiter)
    {
        coroutine->m_Waiter = nullptr;
        waiter->m_AwaitedCoroutine = nullptr;
        Release(waiter);
    }
    if (Coroutine* awaited = coroutine->m_AwaitedCoroutine)
    {
        awaited->m_Waiter = nullptr;
        coroutine->m_AwaitedCoroutine = nullptr;
    }
    coroutine->m_Node.RemoveFromList();
    // A record that ends while it still waits must not be called back.
    if (AsyncOperation* operation = coroutine->m_AwaitedOperation)
    {
        operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
        DropAwaitedOperation(coroutine);
    }
    if (coroutine->m_EnumeratorHandle != 0)
        ScriptingGCHandleFree(coroutine->m_EnumeratorHandle);
    // Zeroed because a record still held by its managed handle outlives this point.
    coroutine->m_EnumeratorHandle = 0;
    coroutine->m_Enumerator = nullptr;
    if (coroutine->m_HeldByWrapper == 0)
        delete coroutine;
}

// Whichever side lets go last deletes the record: with uses left, only the mark is cleared and
// Release deletes later; with none left, the record has already ended and is deleted here.
void Coroutine::CleanupForWrapper(Coroutine* coroutine)
{
    if (coroutine == nullptr || coroutine->m_HeldByWrapper == 0)
        return;
    if (coroutine->m_UseCount != 0)
    {
        coroutine->m_HeldByWrapper = 0;
        return;
    }
    if (coroutine->m_Node.IsInList())
        ErrorString("coroutine->m_Node.is_attached()");
    delete coroutine;
}

bool Coroutine::HasStartMethodName(Coroutine* coroutine, const char* name)
{
    if (coroutine == nullptr || coroutine->m_StartMethod == nullptr || name == nullptr)
        return false;
    const char* own = GetMethodName(coroutine->m_StartMethod);
    return own != nullptr && strcmp(own, name) == 0;
}

void QueueCoroutineReleaseFromAnyThread(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    std::lock_guard<std::mutex> lock(PendingReleaseLock());
    PendingReleases().push_back(coroutine);
}

void ProcessPendingCoroutineReleases()
{
    std::vector<Coroutine*> pending;
    {
        std::lock_guard<std::mutex> lock(PendingReleaseLock());
        // Swapping keeps the lock short and runs the deletes outside it. A record queued meanwhile
        // waits for the next call.
        pending.swap(PendingReleases());
    }
    for (Coroutine* coroutine : pending)
        Coroutine::CleanupForWrapper(coroutine);
}

int GetLiveCoroutineCount()
{
    return gLiveCoroutines;
}
