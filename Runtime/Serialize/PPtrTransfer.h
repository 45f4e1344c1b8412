#pragma once

// How a persistent reference (PPtr) is transferred: through the visitor's
// TransferReference, as (m_FileID, m_PathID) in streams and as a
// "PPtr<Class>" node with those two SInt32 children in type trees.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeTraits.h"

template<class T>
struct SerializeTraits<PPtr<T>>
{
    typedef PPtr<T> value_type;
    static const char* GetTypeString() { return PPtr<T>::GetTypeString().c_str(); }
    static bool MightContainPPtr() { return true; }
    static size_t MinStreamSize() { return 8; }
    static const bool kIsBasicType = false;
    static const bool kAlignAfterArray = false;

    template<class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        InstanceID id = data.GetInstanceID();
        transfer.TransferReference(id);
        data.SetInstanceID(id);
    }
};
