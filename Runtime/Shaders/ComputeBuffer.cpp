/*
 * Creates and frees compute buffers and moves data between caller memory and the graphics device
 * through the buffer's handle. Without a device the record can still exist, and calls that need
 * one do nothing.
 */
#include "Runtime/Shaders/ComputeBuffer.h"

#include <atomic>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// Create adds one and Release takes one away; being atomic, the count can be read from another
// thread.
std::atomic<int> gLiveBuffers{0};
} // namespace

ComputeBuffer::ComputeBuffer(int count, int stride, int type, ComputeBufferHandle handle)
    : m_Count(count), m_Stride(stride), m_Type(type), m_Handle(handle)
{
}

ComputeBuffer* ComputeBuffer::Create(int count, int stride, int type)
{
    if (stride <= 0 || count < 0)
        return nullptr;
    // The handle is taken even without a device, so a nonzero m_Handle alone does not prove that
    // the device has storage.
    ComputeBuffer* buffer = new ComputeBuffer(count, stride, type, GfxDevice::NewComputeBufferHandle());
    if (IsGfxDevice())
        GetGfxDevice().NewComputeBuffer(buffer->m_Handle, count, stride, type);
    ++gLiveBuffers;
    return buffer;
}

void ComputeBuffer::Release(ComputeBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (IsGfxDevice())
        GetGfxDevice().FreeComputeBuffer(buffer->m_Handle);
    delete buffer;
    --gLiveBuffers;
}

size_t ComputeBuffer::TransferSize(size_t bytes) const
{
    // Both factors fit an int: their product fits 64 bits.
    const uint64_t capacity = uint64_t(m_Count) * uint64_t(m_Stride);
    // With 10 elements of 16 bytes, 100 bytes become 96 and 500 become 160. Create refuses a
    // stride of 0, so the remainder is defined.
    uint64_t n = bytes < capacity ? uint64_t(bytes) : capacity;
    n -= n % uint64_t(m_Stride);
    return size_t(n);
}

void ComputeBuffer::SetData(const void* data, size_t bytes)
{
    if (data == nullptr || bytes == 0 || m_Handle == 0 || !IsGfxDevice())
        return;
    GetGfxDevice().SetComputeBufferData(m_Handle, data, TransferSize(bytes));
}

void ComputeBuffer::GetData(void* destination, size_t bytes)
{
    if (destination == nullptr || bytes == 0 || m_Handle == 0 || !IsGfxDevice())
        return;
    GetGfxDevice().GetComputeBufferData(m_Handle, destination, TransferSize(bytes));
}

void ComputeBuffer::CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination, int byteOffset)
{
    if (source == nullptr || destination == nullptr || source->m_Handle == 0 || destination->m_Handle == 0)
        return;
    // Types are bits: 2 or 4 passes the mask of 6, while 1 ends the call.
    if ((source->m_Type & kComputeBufferCountingTypes) == 0 || !IsGfxDevice())
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_Handle, destination->m_Handle, byteOffset);
}

int GetLiveComputeBufferCount()
{
    return gLiveBuffers;
}
