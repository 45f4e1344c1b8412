#pragma once

// Named values of the animation runtime. A ValueArrayConstant describes a
// set of values (its ValueConstant entries: ID, kind and position); a
// ValueArray holds the values themselves, one array per kind.

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/kinetrel/math/float4.h"
#include "Runtime/kinetrel/memory/BlobTransfer.h"

namespace kinetrel
{

// The kinds of values, as stored in ValueConstant::m_Type.
enum ValueType
{
    kVectorType = 0,
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kLastType = 6,
};

struct ValueConstant
{
    // The name hash of the value.
    UInt32 m_ID = 0;
    UInt32 m_TypeID = 0;
    UInt32 m_Type = kLastType;
    // Position in the ValueArray's array of that kind.
    UInt32 m_Index = 0;

    DECLARE_SERIALIZE_NO_PPTR(ValueConstant)
};

} // namespace kinetrel

// Stored ValueConstant entries are four UInt32 each; a count is bounded by
// that.
template<>
inline size_t SerializeTraits<kinetrel::ValueConstant>::MinStreamSize()
{
    return 16;
}

namespace kinetrel
{

struct ValueArrayConstant
{
    UInt32 m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    DECLARE_SERIALIZE_NO_PPTR(ValueArrayConstant)
};

struct ValueArray
{
    UInt32 m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    UInt32 m_IntCount = 0;
    OffsetPtr<SInt32> m_IntValues;
    UInt32 m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    UInt32 m_VectorCount = 0;
    OffsetPtr<float4> m_VectorValues;

    DECLARE_SERIALIZE_NO_PPTR(ValueArray)
};

template<class TransferFunction>
void ValueConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    TRANSFER(m_TypeID);
    TRANSFER(m_Type);
    TRANSFER(m_Index);
}

template<class TransferFunction>
void ValueArrayConstant::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_ValueArray", m_Count, m_ValueArray);
}

template<class TransferFunction>
void ValueArray::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_BoolValues", m_BoolCount, m_BoolValues);
    transfer.Align();
    memory::TransferBlobArray(transfer, "m_IntValues", m_IntCount, m_IntValues);
    memory::TransferBlobArray(transfer, "m_FloatValues", m_FloatCount, m_FloatValues);
    memory::TransferBlobArray(transfer, "m_VectorValues", m_VectorCount, m_VectorValues);
}

} // namespace kinetrel
