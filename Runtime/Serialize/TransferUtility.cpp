/*
 * Moves objects through the transfer visitors: to bytes, from bytes, into a type tree, or across
 * their references to collect ids. CopySerializedObject joins the first three, comparing layouts
 * for script behaviours, then writing the source to a temporary buffer and reading that into the
 * destination.
 */
#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

bool WriteObjectToVector(Object& object, std::vector<UInt8>& out, UInt32 options)
{
    out.clear();
    MemoryCacheWriter writer(out);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, options);
    object.TransferWrite(transfer);
    // Taken before CompleteWriting, so that the writer's own position can be checked against the
    // final size of the vector.
    size_t position = transfer.GetCachedWriter().GetPosition();
    bool completed = transfer.CompleteWriting();
    if (!completed || position != out.size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

bool ReadObjectFromVector(Object& object, const std::vector<UInt8>& data, UInt32 options)
{
    MemoryCacheReader reader(data);
    BinaryTransferReader transfer;
    transfer.InitRead(reader, 0, data.size(), options);
    object.TransferRead(transfer);
    bool failed = transfer.HasFailed();
    size_t position = transfer.End();
    if (data.size() < position || failed)
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}

void GenerateTypeTree(Object& object, TypeTree& tree, UInt32 options)
{
    tree.Clear();
    const ObjectClassInfo* info = Object::ClassIDToClassInfo(object.GetClassID());
    TypeTreeTransfer transfer(tree, options, &object, info ? info->size : 0);
    object.TransferTypeTree(transfer);
}

void CopySerializedObject(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.IsScriptBehaviour())
    {
        // Scripts can share a class id and still differ in their fields. The same option is used
        // here as for the copy, so the trees describe the bytes that will be moved.
        TypeTree a, b;
        GenerateTypeTree(source, a, kSkipOwnerReferences);
        GenerateTypeTree(destination, b, kSkipOwnerReferences);
        if (!CompareTypeTrees(a, b))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    std::vector<UInt8> data;
    WriteObjectToVector(source, data, kSkipOwnerReferences);
    ReadObjectFromVector(destination, data, kSkipOwnerReferences);
    destination.OnAwake(4);
}

SInt32 IDCollectorFunctor::GenerateInstanceID(SInt32 instanceID, int metaFlags)
{
    // Weak references return before the lookup, so their targets are not loaded here.
    if (!(metaFlags & kStrongReferenceFlag))
        return instanceID;
    if (instanceID == 0)
        return 0;
    Object* object = LookUpObjectInIDMap(instanceID);
    if (object == nullptr)
        object = LoadPersistentObject(instanceID);
    if (object == nullptr)
        return instanceID;
    // Recorded before its references are visited: when two objects point at each other, the second
    // arrival at the first one stops here instead of recursing for ever.
    if (!m_IDs.insert(instanceID).second)
        return instanceID;
    PointerRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    object->TransferRemap(transfer);
    return instanceID;
}

void CollectReferencedInstanceIDs(Object& object, std::set<SInt32>& out)
{
    IDCollectorFunctor functor(out);
    // The strong flag gets the starting object past the first check, so its own id is collected
    // too.
    functor.GenerateInstanceID(object.GetInstanceID(), kStrongReferenceFlag);
}
