#pragma once

// A compute buffer: count, stride and type, and the device's name for it.
// Scripts own one each through their managed buffer; the graphics device
// keeps whatever storage it makes behind the name.

#include <cstddef>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ComputeBuffer
{
public:
    // A new buffer with a new device name; null for a stride of 0 or less or
    // a negative count, which no element size or rounding can serve.
    static ComputeBuffer* Create(int count, int stride, int type);
    // Frees the device's buffer, then the record. Null does nothing.
    static void Release(ComputeBuffer* buffer);

    int GetCount() const { return m_Count; }
    int GetStride() const { return m_Stride; }
    int GetType() const { return m_Type; }
    ComputeBufferHandle GetHandle() const { return m_Handle; }

    // At most count x stride bytes, rounded down to whole elements.
    void SetData(const void* data, size_t bytes);
    void GetData(void* destination, size_t bytes);
    // Only a source of an append or counter type reaches the device.
    static void CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination, int byteOffset);

    // Bytes of a transfer of that many bytes: the smaller of the buffer's
    // size and the count, less its part of an element.
    size_t TransferSize(size_t bytes) const;

private:
    ComputeBuffer(int count, int stride, int type, ComputeBufferHandle handle);
    ~ComputeBuffer() = default;

    int m_Count;
    int m_Stride;
    int m_Type;
    ComputeBufferHandle m_Handle;
};

// The type bits that carry a hidden counter (append and counter buffers).
const int kComputeBufferCountingTypes = 6;

// The collector's finalizer thread lets go of buffers: on the main thread
// the buffer is released at once, elsewhere it waits for the main thread's
// next ProcessPendingMainThreadReleases, so the device is only ever called
// from the main thread.
void ReleaseComputeBufferOnMainThread(ComputeBuffer* buffer);
int GetPendingComputeBufferReleaseCount();
// Buffers created and not yet released.
int GetLiveComputeBufferCount();
