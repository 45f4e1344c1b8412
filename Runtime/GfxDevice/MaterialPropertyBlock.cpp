/*
 * Stores a block's entries as descriptors over one float array and answers lookups by scanning
 * them from the newest back. An add appends to both arrays and the getters read through the offset
 * it noted, so the two arrays must grow and empty together. A release either drops the count at
 * once or goes through the shared main-thread queue.
 */
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"

#include "Runtime/Threads/MainThreadReleases.h"

namespace
{
void ReleaseBlock(void* block)
{
    MaterialPropertyBlock::Release(static_cast<MaterialPropertyBlock*>(block));
}
} // namespace

void MaterialPropertyBlock::AddProperty(FastPropertyName name, const float* values, int rows, int columns,
                                        int arraySize)
{
    Property property;
    property.name = name;
    property.rows = uint8_t(rows);
    property.columns = uint8_t(columns);
    property.arraySize = arraySize;
    // Taken before the buffer grows: a matrix followed by a vector get offsets 0 and 16, leaving
    // 20 floats.
    property.offset = int32_t(m_Values.size());
    m_Properties.push_back(property);
    const size_t count = size_t(rows) * size_t(columns) * size_t(arraySize);
    const size_t start = m_Values.size();
    m_Values.resize_uninitialized(start + count);
    for (size_t i = 0; i < count; ++i)
        m_Values[start + i] = values[i];
}

const MaterialPropertyBlock::Property* MaterialPropertyBlock::FindLast(int nameID) const
{
    if (nameID == -1)
        return nullptr;
    // Runs backwards so that the newest of several entries with one name answers.
    for (size_t i = m_Properties.size(); i-- > 0;)
        if (m_Properties[i].name.index == nameID)
            return &m_Properties[i];
    return nullptr;
}

bool MaterialPropertyBlock::GetFloat(int nameID, float& out) const
{
    const Property* property = FindLast(nameID);
    if (property == nullptr || property->rows != 1)
        return false;
    out = m_Values[size_t(property->offset)];
    return true;
}

bool MaterialPropertyBlock::GetVector(int nameID, Vector4f& out) const
{
    const Property* property = FindLast(nameID);
    if (property == nullptr || property->rows != 1)
        return false;
    const float* values = &m_Values[size_t(property->offset)];
    if (property->columns == 1)
        out = Vector4f(values[0], values[0], values[0], values[0]);
    else
    {
        // Components the entry lacks stay 0: a two-column entry (1, 2) gives (1, 2, 0, 0).
        out = Vector4f(0, 0, 0, 0);
        for (int c = 0; c < property->columns && c < 4; c++)
            out[c] = values[c];
    }
    return true;
}

bool MaterialPropertyBlock::GetMatrix(int nameID, Matrix4x4f& out) const
{
    const Property* property = FindLast(nameID);
    if (property == nullptr || property->rows != 4 || property->columns != 4)
        return false;
    for (int i = 0; i < 16; i++)
        out.GetPtr()[i] = m_Values[size_t(property->offset) + size_t(i)];
    return true;
}

void MaterialPropertyBlock::AddRef()
{
    m_Lock.Lock();
    ++m_RefCount;
    m_Lock.Unlock();
}

void MaterialPropertyBlock::Release(MaterialPropertyBlock* block)
{
    if (block == nullptr)
        return;
    block->m_Lock.Lock();
    // The new count is read under the lock, but the delete waits until after the unlock because
    // the mutex lives inside the block. A block that was never referenced goes to -1 and is freed
    // as well.
    const int count = --block->m_RefCount;
    block->m_Lock.Unlock();
    if (count <= 0)
        delete block;
}

void CopyVectorAndFloatArrays(MaterialPropertyBlock& receiver, const MaterialPropertyBlock& source)
{
    receiver.m_Properties.assign(source.m_Properties.begin(), source.m_Properties.end());
    receiver.m_Values.assign(source.m_Values.begin(), source.m_Values.end());
    // Points at the receiver's own list, so later changes to the source do not reach the draw.
    receiver.m_CurrentProperties = &receiver.m_Properties;
}

void ReleasePropertyBlockOnMainThread(MaterialPropertyBlock* block)
{
    ReleaseOnMainThread(&ReleaseBlock, block);
}

void ProcessPendingPropertyBlockReleases()
{
    ProcessPendingMainThreadReleases();
}

int GetPendingPropertyBlockReleaseCount()
{
    return int(GetPendingMainThreadReleaseCount(&ReleaseBlock));
}
