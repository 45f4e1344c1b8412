#pragma once

// Bit-packed arrays of quantised values, the storage of compressed meshes
// and of compressed rotation curves. Values are packed one after another,
// least significant bit first: bit j of the stream is bit (j mod 8) of byte
// j / 8, and value k starts at bit k * m_BitSize.
//
// Three stored forms share the type name "PackedBitVector": floats
// quantised over [m_Start, m_Start + m_Range], plain unsigned integers, and
// unit quaternions in 32 bits each (QuatBitVector).

#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializeTraits.h"

class PackedBitVector
{
public:
    UInt32 m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    UInt8 m_BitSize = 0;
    std::vector<UInt8> m_Data;

    // Quantises numChunks chunks of itemCountInChunk floats, the chunks
    // chunkStride bytes apart, to bitSize bits each (at most 32) over the
    // range of all of them. With `widen` the bit size grows by
    // ceil(log2(range)) (shrinks for a range below 1; a range of 0 keeps it),
    // kept within 0..32.
    void PackFloats(const float* data, int itemCountInChunk, int chunkStride, int numChunks, int bitSize,
                    bool widen = false);
    // Writes the items from `start` on, itemCountInChunk floats per chunk;
    // numChunks -1 takes every item from start. Items the data does not hold
    // read as m_Start.
    void UnpackFloats(float* data, int itemCountInChunk, int chunkStride, int start = 0, int numChunks = -1) const;

    // Packs the values in as many bits as the largest needs.
    void PackInts(const UInt32* data, int count);
    // Writes m_NumItems values; bits the data does not hold read as 0.
    void UnpackInts(UInt32* data) const;

    // Whether the stored sizes agree: a bit size of at most 32 and data that
    // holds m_NumItems values of that size. Damaged files break it.
    bool HoldsItems() const;

    // The float form: count, range, start, data, bit size.
    DECLARE_SERIALIZE_NO_PPTR(PackedBitVector)

    // The integer form: count, data, bit size; no range or start.
    template<class TransferFunction>
    void TransferIntegerForm(TransferFunction& transfer);
};

// A PackedBitVector field in its integer form, for a holder's transfer:
// transfer.Transfer(PackedIntegers(m_Times), "m_Times") would need an
// lvalue, so holders keep one of these on the stack.
struct PackedIntegers
{
    explicit PackedIntegers(PackedBitVector& vector) : vector(vector) {}
    PackedBitVector& vector;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        vector.TransferIntegerForm(transfer);
    }
};

// Unit quaternions, 32 bits each: a 3-bit header (the index of the component
// of largest magnitude, and its sign), then the other three components in
// index order, the one after the largest (cyclically) in 9 bits and the
// other two in 10. The largest is rebuilt from the unit length.
class QuatBitVector
{
public:
    UInt32 m_NumItems = 0;
    std::vector<UInt8> m_Data;

    void Pack(const Quaternionf* data, int count);
    // Writes m_NumItems quaternions; quaternions the data does not hold read
    // as (0, 0, 0, 1) after the rebuild.
    void Unpack(Quaternionf* data) const;

    bool HoldsItems() const;

    DECLARE_SERIALIZE_NO_PPTR(PackedBitVector)
};

template<class TransferFunction>
void PackedBitVector::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NumItems);
    TRANSFER(m_Range);
    TRANSFER(m_Start);
    TRANSFER(m_Data);
    TRANSFER(m_BitSize);
    transfer.Align();
}

template<class TransferFunction>
void PackedBitVector::TransferIntegerForm(TransferFunction& transfer)
{
    TRANSFER(m_NumItems);
    TRANSFER(m_Data);
    TRANSFER(m_BitSize);
    transfer.Align();
}

template<class TransferFunction>
void QuatBitVector::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NumItems);
    TRANSFER(m_Data);
}
