#pragma once

// Persistent references. Included at the end of BaseObject.h.

#include <cstdint>
#include <string>

// Resolves an ID to an object of class T or null. Main thread only: the
// registry first, then the persistent manager for file objects. An object of
// another class than the reference names gives null rather than a pointer of
// the wrong type.
template<class T>
T* ResolveObjectReference(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    // Not in memory: an object its file records as another class is not
    // read at all (it would come in alone, awake, for nothing).
    if (object == nullptr)
        return static_cast<T*>(LoadPersistentObjectOfClass(id, T::GetClassIDStatic()));
    if (!object->IsDerivedFrom(T::GetClassIDStatic()))
        return nullptr;
    return static_cast<T*>(object);
}

// A persistent reference: only the target's instance ID is held.
template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(InstanceID id) : m_InstanceID(id) {}
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }

    T* operator->() const { return ResolveObjectReference<T>(m_InstanceID); }
    T& operator*() const { return *ResolveObjectReference<T>(m_InstanceID); }
    operator T*() const { return ResolveObjectReference<T>(m_InstanceID); }

    // Live or loadable; does not load.
    bool IsValid() const { return m_InstanceID != 0 && IsObjectAvailable(m_InstanceID); }
    bool IsNull() const { return m_InstanceID == 0; }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }
    bool operator<(const PPtr& other) const { return m_InstanceID < other.m_InstanceID; }

    // "PPtr<" + class name + ">", as type trees name the reference.
    static const std::string& GetTypeString()
    {
        static const std::string name = std::string("PPtr<") + T::GetClassStringStatic() + ">";
        return name;
    }

private:
    InstanceID m_InstanceID;
};

// One pointer-sized word: the target's pointer, or its instance ID with bit 0
// set (IDs are even). Words 0 and 1 are null. The tagged form, as readers
// store it, is resolved on first use and replaced by the pointer.
template<class T>
class TaggedObjectPtr
{
public:
    TaggedObjectPtr() : m_Word(0) {}
    TaggedObjectPtr(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}

    TaggedObjectPtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<uintptr_t>(object);
        return *this;
    }

    void SetTaggedInstanceID(InstanceID id) { m_Word = uintptr_t(UInt32(id)) | 1u; }

    bool IsTagged() const { return (m_Word & 1u) != 0; }
    bool IsNull() const { return m_Word <= 1u; }
    uintptr_t GetWord() const { return m_Word; }

    // The ID without resolving.
    InstanceID GetInstanceID() const
    {
        if (m_Word & 1u)
            return InstanceID(UInt32(m_Word & ~uintptr_t(1)));
        return m_Word ? reinterpret_cast<T*>(m_Word)->GetInstanceID() : 0;
    }

    T* Get()
    {
        if (m_Word & 1u)
            return Resolve();
        return reinterpret_cast<T*>(m_Word);
    }
    T* operator->() { return Get(); }
    operator T*() { return Get(); }
    // The target of a reference known to be resolved (not tagged).
    T* GetResolved() const { return reinterpret_cast<T*>(m_Word); }

private:
    // Resolving may read the target alone, and its check may change the
    // list this reference lies in: the result is written back only where
    // the same reference still stands, never over an entry moved into its
    // place.
    T* Resolve()
    {
        const uintptr_t word = m_Word;
        T* object = ResolveObjectReference<T>(InstanceID(UInt32(word & ~uintptr_t(1))));
        if (m_Word == word)
            m_Word = reinterpret_cast<uintptr_t>(object);
        return object;
    }

    uintptr_t m_Word;
};
