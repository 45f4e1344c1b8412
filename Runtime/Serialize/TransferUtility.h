#pragma once

// Small services built on the transfer visitors: an object to bytes and
// back, copying every serialized field between two objects of one class,
// an object's type tree, and the objects reachable through strong
// references.

#include <set>
#include <vector>

#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TypeTree.h"

class Object;

// False (and a report) when the writer failed or wrote a different size.
bool WriteObjectToVector(Object& object, std::vector<UInt8>& out, UInt32 options = 0);
// False (and a report) when the data was too short or corrupt.
bool ReadObjectFromVector(Object& object, const std::vector<UInt8>& data, UInt32 options = 0);
void CopySerializedObject(Object& source, Object& destination);
void GenerateTypeTree(Object& object, TypeTree& tree, UInt32 options = 0);
void CollectReferencedInstanceIDs(Object& object, std::set<SInt32>& out);

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<SInt32>& ids) : m_IDs(ids) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override;

private:
    std::set<SInt32>& m_IDs;
};
