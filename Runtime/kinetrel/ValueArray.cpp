/*
 * Stores values in one array per kind and finds, copies and blends them by way of a constant that
 * lists each value's ID, kind and position within its kind. Creation counts the entries of each
 * kind to size the arrays, and the two checks at the end use the same counts. Copying by ID
 * matches entries of two constants, while adding and lerping take one constant that describes both
 * arrays. The add, the lerp and the blend change floats alone. Positions are mostly used without a
 * range check, so constants and arrays should pass the two checks first.
 */
#include "Runtime/kinetrel/ValueArray.h"

#include <algorithm>
#include <cstring>

namespace kinetrel
{
namespace
{
struct KindCounts
{
    UInt32 bools = 0, ints = 0, floats = 0, vectors = 0;
};

// Entries of a kind outside the four are not counted, and a null constant counts as empty. Sizing
// and validation both rest on these counts, so they agree on what a valid position is.
KindCounts CountKinds(const ValueArrayConstant* constant)
{
    KindCounts counts;
    if (constant == nullptr)
        return counts;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (UInt32 i = 0; i < constant->m_Count; i++)
    {
        switch (entries[i].m_Type)
        {
            case kBoolType: counts.bools++; break;
            case kIntType: counts.ints++; break;
            case kFloatType: counts.floats++; break;
            case kVectorType: counts.vectors++; break;
            default: break;
        }
    }
    return counts;
}

template<class T>
void ZeroArray(OffsetPtr<T>& link, UInt32 count)
{
    if (T* elements = link.Get())
        for (UInt32 i = 0; i < count; i++)
            elements[i] = T();
}
} // namespace

// Returns null just when the ValueArray itself can't be allocated, at which point there is nothing
// to release. If one of its arrays fails, the object is still returned with that kind empty, so a
// caller that needs all values has to ask ValueArrayFits.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    KindCounts counts = CountKinds(constant);
    ValueArray* values = memory::Construct<ValueArray>(allocator);
    if (values == nullptr)
        return nullptr;
    values->m_BoolCount = counts.bools;
    values->m_BoolValues = memory::AllocateArray<bool>(allocator, counts.bools, 1);
    values->m_IntCount = counts.ints;
    values->m_IntValues = memory::AllocateArray<SInt32>(allocator, counts.ints, 4);
    values->m_FloatCount = counts.floats;
    values->m_FloatValues = memory::AllocateArray<float>(allocator, counts.floats, 4);
    values->m_VectorCount = counts.vectors;
    values->m_VectorValues = memory::AllocateArray<float4>(allocator, counts.vectors, 16);
    // The storage comes without initial values, so it is filled here: false for bools, 0 for
    // numbers.
    ZeroArray(values->m_BoolValues, values->m_BoolValues.IsNull() ? 0 : counts.bools);
    ZeroArray(values->m_IntValues, values->m_IntValues.IsNull() ? 0 : counts.ints);
    ZeroArray(values->m_FloatValues, values->m_FloatValues.IsNull() ? 0 : counts.floats);
    ZeroArray(values->m_VectorValues, values->m_VectorValues.IsNull() ? 0 : counts.vectors);
    // A failed array is an empty one, never a count without storage.
    if (values->m_BoolValues.IsNull())
        values->m_BoolCount = 0;
    if (values->m_IntValues.IsNull())
        values->m_IntCount = 0;
    if (values->m_FloatValues.IsNull())
        values->m_FloatCount = 0;
    if (values->m_VectorValues.IsNull())
        values->m_VectorCount = 0;
    return values;
}

// Needs the allocator that CreateValueArray was given. The arrays go first, because their links
// are read from the object released last.
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    if (!values->m_BoolValues.IsNull())
        allocator.Deallocate(values->m_BoolValues.Get());
    if (!values->m_IntValues.IsNull())
        allocator.Deallocate(values->m_IntValues.Get());
    if (!values->m_FloatValues.IsNull())
        allocator.Deallocate(values->m_FloatValues.Get());
    if (!values->m_VectorValues.IsNull())
        allocator.Deallocate(values->m_VectorValues.Get());
    allocator.Deallocate(values);
}

// A linear search that ignores the kind: of several entries with the same ID the first is found.
// The result is an entry number, not a position in a value array; that is the entry's m_Index.
int FindValueIndex(const ValueArrayConstant* constant, UInt32 id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (UInt32 i = 0; i < constant->m_Count; i++)
        if (entries[i].m_ID == id)
            return (int)i;
    return -1;
}

// Copies by position and looks at no IDs, so it suits arrays of the same layout. If the sizes
// differ, the shorter one sets the limit and the rest of the destination keeps its values.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination)
{
    auto copy = [](auto* to, const auto* from, UInt32 n) {
        for (UInt32 i = 0; i < n; i++)
            to[i] = from[i];
    };
    copy(destination->m_BoolValues.Get(), source->m_BoolValues.Get(),
         std::min(source->m_BoolCount, destination->m_BoolCount));
    copy(destination->m_IntValues.Get(), source->m_IntValues.Get(),
         std::min(source->m_IntCount, destination->m_IntCount));
    copy(destination->m_FloatValues.Get(), source->m_FloatValues.Get(),
         std::min(source->m_FloatCount, destination->m_FloatCount));
    copy(destination->m_VectorValues.Get(), source->m_VectorValues.Get(),
         std::min(source->m_VectorCount, destination->m_VectorCount));
}

// Copies the values whose ID and kind exist on both sides. Without sourceIndices the first count
// entries of the source are taken. If two source entries match the same destination entry, the
// later one wins.
void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source, const SInt32* sourceIndices,
                    UInt32 count, const ValueArrayConstant* destinationConstant, ValueArray* destination,
                    float* writtenMask)
{
    // Cleared before the null check below, so the mask is right even when nothing can be copied.
    if (writtenMask != nullptr && destinationConstant != nullptr)
        for (UInt32 i = 0; i < destinationConstant->m_Count; i++)
            writtenMask[i] = 0.0f;
    if (destinationConstant == nullptr || sourceConstant == nullptr)
        return;
    const ValueConstant* from = sourceConstant->m_ValueArray.Get();
    const ValueConstant* to = destinationConstant->m_ValueArray.Get();
    for (UInt32 i = 0; i < count; i++)
    {
        // A negative index turns into a large unsigned number, -1 into 4294967295, and is skipped
        // by the range check like one past the end.
        UInt32 s = sourceIndices != nullptr ? (UInt32)sourceIndices[i] : i;
        if (s >= sourceConstant->m_Count)
            continue;
        int d = FindValueIndex(destinationConstant, from[s].m_ID);
        if (d < 0 || to[d].m_Type != from[s].m_Type)
            continue;
        // Entry numbers s and d lead to positions within the kind, which may differ on the two
        // sides even for equal IDs.
        UInt32 si = from[s].m_Index, di = to[d].m_Index;
        switch (from[s].m_Type)
        {
            case kVectorType: destination->m_VectorValues[di] = source->m_VectorValues[si]; break;
            case kFloatType: destination->m_FloatValues[di] = source->m_FloatValues[si]; break;
            case kIntType: destination->m_IntValues[di] = source->m_IntValues[si]; break;
            case kBoolType: destination->m_BoolValues[di] = source->m_BoolValues[si]; break;
            // Goes on with the next entry of the outer loop, so a value of an unknown kind is not
            // marked as written.
            default: continue;
        }
        if (writtenMask != nullptr)
            writtenMask[d] = 1.0f;
    }
}

// The constant describes both arrays, since one position is used for source and destination.
// Weights and mask are indexed by entry, so they need a slot for non-floats too.
void ValueArrayAdd(const ValueArrayConstant* constant, ValueArray* destination, const ValueArray* source, float weight,
                   const float* valueWeights, const bool* mask)
{
    const ValueConstant* entries = constant->m_ValueArray.Get();
    float* to = destination->m_FloatValues.Get();
    const float* from = source->m_FloatValues.Get();
    for (UInt32 i = 0; i < constant->m_Count; i++)
    {
        if ((mask != nullptr && !mask[i]) || entries[i].m_Type != kFloatType)
            continue;
        float w = valueWeights != nullptr ? valueWeights[i] : 1.0f;
        UInt32 index = entries[i].m_Index;
        // With 2 in the destination, 6 in the source and both weights 0.5 the result is 2 + 0.5 *
        // 6 * 0.5 = 3.5.
        to[index] += weight * from[index] * w;
    }
}

void ValueArrayLerp(const ValueArrayConstant* constant, ValueArray* destination, const ValueArray* source,
                    float weight, const float* valueWeights, const bool* mask)
{
    const ValueConstant* entries = constant->m_ValueArray.Get();
    float* to = destination->m_FloatValues.Get();
    const float* from = source->m_FloatValues.Get();
    for (UInt32 i = 0; i < constant->m_Count; i++)
    {
        if ((mask != nullptr && !mask[i]) || entries[i].m_Type != kFloatType)
            continue;
        // The weights multiply to the source's share and are not clamped. Two weights of 0.5 give
        // h = 0.25, so 8 moves towards 4 as 0.25 * 4 + 0.75 * 8 = 7.
        float h = weight * (valueWeights != nullptr ? valueWeights[i] : 1.0f);
        UInt32 index = entries[i].m_Index;
        to[index] = h * from[index] + (1.0f - h) * to[index];
    }
}

// Sets each float of the destination to the weighted sum over the sources, matched by ID. The
// result is not divided by the weights: they should add up to 1, or the caller can use weightSums,
// which needs one slot per destination entry and stays 0 for non-floats.
void ValueArrayBlend(const ValueArrayConstant* const* sourceConstants, const ValueArray* const* sources,
                     const float* weights, UInt32 count, const ValueArrayConstant* destinationConstant,
                     const ValueArray* defaults, ValueArray* destination, float* weightSums)
{
    const ValueConstant* entries = destinationConstant->m_ValueArray.Get();
    float* to = destination->m_FloatValues.Get();
    // Without defaults a value a source lacks counts as 0.
    const float* fallback = defaults != nullptr ? defaults->m_FloatValues.Get() : nullptr;
    const UInt32 fallbackCount = defaults != nullptr ? defaults->m_FloatCount : 0;
    for (UInt32 i = 0; i < destinationConstant->m_Count; i++)
    {
        weightSums[i] = 0.0f;
        if (entries[i].m_Type != kFloatType)
            continue;
        UInt32 index = entries[i].m_Index;
        float sum = 0.0f;
        for (UInt32 k = 0; k < count; k++)
        {
            // Defaults are read at the destination's position, so they have to be laid out like
            // the destination.
            float value = index < fallbackCount ? fallback[index] : 0.0f;
            // Only a float of the same ID counts: a value of another kind
            // under that ID is missing from this source, not a float slot.
            if (sources[k] != nullptr && sourceConstants[k] != nullptr)
            {
                const ValueArrayConstant& from = *sourceConstants[k];
                // FindValueIndex would stop at the first entry with the ID. With {1, int}, {1,
                // float} it returns the int, while this search goes on to the float.
                for (UInt32 e = 0; e < from.m_Count; e++)
                {
                    const ValueConstant& entry = from.m_ValueArray[(size_t)e];
                    if (entry.m_ID != entries[i].m_ID || entry.m_Type != kFloatType)
                        continue;
                    // A position past the source's floats, as when their allocation failed, leaves
                    // the default in place.
                    if (entry.m_Index < sources[k]->m_FloatCount)
                        value = sources[k]->m_FloatValues[entry.m_Index];
                    break;
                }
            }
            // Added even if the source is null or lacks the value, because the default then takes
            // that share.
            weightSums[i] += weights[k];
            sum += value * weights[k];
        }
        to[index] = sum;
    }
}

// Tells whether each position fits an array sized by CreateValueArray from the same constant. Two
// entries may share a position; that passes. A null constant is valid, as it describes no values.
bool IsValueArrayConstantValid(const ValueArrayConstant* constant)
{
    if (constant == nullptr)
        return true;
    if (constant->m_Count != 0 && constant->m_ValueArray.IsNull())
        return false;
    KindCounts counts = CountKinds(constant);
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (UInt32 i = 0; i < constant->m_Count; i++)
    {
        UInt32 limit = 0;
        switch (entries[i].m_Type)
        {
            case kBoolType: limit = counts.bools; break;
            case kIntType: limit = counts.ints; break;
            case kFloatType: limit = counts.floats; break;
            case kVectorType: limit = counts.vectors; break;
            default: continue;
        }
        // The limit is the number of entries of that kind: with two floats 0 and 1 pass and 2
        // fails.
        if (entries[i].m_Index >= limit)
            return false;
    }
    return true;
}

// Larger arrays fit as well. An array whose allocation failed has a count of 0, so it is turned
// down here if the constant has entries of that kind.
bool ValueArrayFits(const ValueArrayConstant* constant, const ValueArray* values)
{
    if (constant == nullptr)
        return true;
    if (values == nullptr)
        return constant->m_Count == 0;
    KindCounts counts = CountKinds(constant);
    return values->m_BoolCount >= counts.bools && values->m_IntCount >= counts.ints &&
           values->m_FloatCount >= counts.floats && values->m_VectorCount >= counts.vectors;
}

} // namespace kinetrel
