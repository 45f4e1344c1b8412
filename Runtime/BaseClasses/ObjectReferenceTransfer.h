#pragma once

// Transfer of the object model's own references (a component's owner, a
// game object's component list) for each visitor. Stored as (m_FileID,
// m_PathID), file-relative under kFileRelativeReferences, else the raw
// instance ID and 0.

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

inline void TransferReferenceID(BinaryTransferWriter& transfer, SInt32& instanceID)
{
    SInt32 fileID = instanceID;
    SInt32 pathID = 0;
    if (transfer.IsOptionSet(kFileRelativeReferences))
        InstanceIDToFileAndPathID(instanceID, fileID, pathID);
    transfer.TransferBasicData(fileID);
    transfer.TransferBasicData(pathID);
}

inline void TransferReferenceID(BinaryTransferReader& transfer, SInt32& instanceID)
{
    SInt32 fileID = 0;
    SInt32 pathID = 0;
    transfer.TransferBasicData(fileID);
    transfer.TransferBasicData(pathID);
    if (transfer.HasFailed())
        instanceID = 0;
    else if (transfer.IsOptionSet(kFileRelativeReferences))
        instanceID = FileAndPathIDToInstanceID(fileID, pathID);
    else
        instanceID = fileID;
}

inline void TransferReferenceID(PointerRemapTransfer& transfer, SInt32& instanceID)
{
    transfer.TransferReference(instanceID);
}

inline void TransferReferenceID(TypeTreeTransfer& transfer, SInt32& instanceID)
{
    transfer.TransferReference(instanceID);
}

// Whether the transfer leaves new IDs in the field: readers, and remappers
// that write back.
inline bool StoresReferences(BinaryTransferWriter&) { return false; }
inline bool StoresReferences(BinaryTransferReader&) { return true; }
inline bool StoresReferences(PointerRemapTransfer& transfer) { return transfer.IsWriteBack(); }
inline bool StoresReferences(TypeTreeTransfer&) { return false; }

// A reference field by instance ID, typed "PPtr<T>" in type trees.
template<class T>
struct ObjectReferenceField
{
    SInt32 instanceID = 0;

    static const char* GetTypeString() { return PPtr<T>::GetTypeString().c_str(); }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferReferenceID(transfer, instanceID);
    }
};
