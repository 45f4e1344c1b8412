#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/InstanceIDRegistry.h"
#include "Runtime/BaseClasses/ScriptingHost.h"

Object::Object(MemLabelId label)
    : m_InstanceID(0), m_PersistentWord(0), m_MemLabel(label), m_Flags(0), m_GCHandle(0), m_ClassListIndex(0),
      m_ListedClassID(kNotListed), m_PassMarks(0), m_ScriptingObject(nullptr)
{
}

UInt32 Object::BeginMarkPass()
{
    // Pass 0 is "never marked". After 2^28 - 1 passes the numbers come
    // round again; an object would have to sit out exactly that many passes
    // to meet its old marks.
    static UInt32 s_LastPass = 0;
    s_LastPass = (s_LastPass + 1) & 0x0FFFFFFFu;
    if (s_LastPass == 0)
        s_LastPass = 1;
    return s_LastPass;
}

Object::~Object()
{
    EraseOwnIDMapEntry(this);
    if (m_ScriptingObject != nullptr || m_GCHandle != 0)
        SetCachedScriptingObject(this, nullptr);
    m_InstanceID = 0;
}

void Object::SetHideFlags(int flags)
{
    m_Flags = (m_Flags & ~UInt32(kHideFlagsMask)) | (UInt32(flags) & kHideFlagsMask);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_PersistentWord |= 1u;
    else
        m_PersistentWord &= ~1u;
}

void* Object::AllocateObjectMemory(size_t size, size_t alignment, MemLabelId label)
{
    return MemAllocateAligned(size, alignment, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void Object::SetCachedScriptingObject(Object* object, MonoObject* wrapper)
{
    if (object == nullptr)
        return;
    ScriptingHost& host = GetScriptingHost();
    if (wrapper != nullptr)
    {
        // Mended: binding over an existing handle used to leave the old handle
        // allocated for ever, and an old wrapper kept a native pointer that
        // would dangle once the object is gone.
        if (object->m_GCHandle != 0)
            host.FreeHandle(object->m_GCHandle);
        if (object->m_ScriptingObject != nullptr && object->m_ScriptingObject != wrapper)
            host.ClearNativePointer(object->m_ScriptingObject);
        object->m_GCHandle = host.NewPinnedHandle(wrapper);
        object->m_ScriptingObject = wrapper;
        return;
    }
    if (object->m_ScriptingObject != nullptr)
        host.ClearNativePointer(object->m_ScriptingObject);
    // A weakened binding has a handle but no wrapper; its handle is released
    // as well so that destroying the object then does not leak it.
    if (object->m_GCHandle != 0)
        host.FreeHandle(object->m_GCHandle);
    object->m_GCHandle = 0;
    object->m_ScriptingObject = nullptr;
}

void WeakenScriptingObjectBinding(Object* object)
{
    if (object == nullptr || object->m_GCHandle == 0)
        return;
    ScriptingHost& host = GetScriptingHost();
    MonoObject* target = object->m_ScriptingObject;
    if (target == nullptr)
        target = host.GetHandleTarget(object->m_GCHandle);
    UInt32 weak = target != nullptr ? host.NewWeakHandle(target) : 0;
    Object::SetCachedScriptingObject(object, nullptr);
    object->m_GCHandle = weak;
}

bool RestoreScriptingObjectBinding(Object* object)
{
    if (object == nullptr || object->m_GCHandle == 0)
        return false;
    UInt32 handle = object->m_GCHandle;
    ScriptingHost& host = GetScriptingHost();
    MonoObject* target = host.GetHandleTarget(handle);
    host.FreeHandle(handle);
    object->m_GCHandle = 0;
    object->m_ScriptingObject = nullptr;
    if (target == nullptr)
        return false;
    Object::SetCachedScriptingObject(object, target);
    return true;
}

void Object::DestroyAndFree(Object* object)
{
    if (object == nullptr)
        return;
    MemLabelId label = object->m_MemLabel;
    object->~Object();
    MemFree(object, label);
}
