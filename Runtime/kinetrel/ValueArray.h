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

namespace kinetrel
{

// A value array shaped by the constant (per kind as many values as the
// constant names of it), every value zero; null when the allocator fails.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
// Null is ignored.
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);

// The position of the first entry with that ID, or -1 (also for null).
int FindValueIndex(const ValueArrayConstant* constant, UInt32 id);

// Per kind, the first min(source count, destination count) values.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination);

// Values copied by ID: entry sourceIndices[i] (or i) of the source constant
// to the first destination entry of the same ID and kind. writtenMask, one
// float per destination entry, is cleared and then set to 1 where a value
// was copied; it may be null.
void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source, const SInt32* sourceIndices,
                    UInt32 count, const ValueArrayConstant* destinationConstant, ValueArray* destination,
                    float* writtenMask);

// Float blends over the constant's float entries; valueWeights (one float
// per entry) and mask (one bool per entry) may be null.
void ValueArrayAdd(const ValueArrayConstant* constant, ValueArray* destination, const ValueArray* source, float weight,
                   const float* valueWeights, const bool* mask);
void ValueArrayLerp(const ValueArrayConstant* constant, ValueArray* destination, const ValueArray* source,
                    float weight, const float* valueWeights, const bool* mask);

// The weighted sum of count sources into the destination's floats; a value
// a source lacks counts as its default (0 without defaults) with that
// source's weight.
// weightSums gets the total weight per destination entry.
void ValueArrayBlend(const ValueArrayConstant* const* sourceConstants, const ValueArray* const* sources,
                     const float* weights, UInt32 count, const ValueArrayConstant* destinationConstant,
                     const ValueArray* defaults, ValueArray* destination, float* weightSums);

// Whether every entry's kind and position lie inside the arrays the
// constant shapes (what CreateValueArray makes for it). Loaders check this
// once so the runtime may index without tests.
bool IsValueArrayConstantValid(const ValueArrayConstant* constant);
// Whether the values have room for every entry of the constant.
bool ValueArrayFits(const ValueArrayConstant* constant, const ValueArray* values);

} // namespace kinetrel
