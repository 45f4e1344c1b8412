// TavroEngine.ComputeShader and TavroEngine.ComputeBuffer. A managed buffer
// owns one native buffer through its pointer field; the collector's
// finalizer lets go of it on its own thread, and the release itself waits
// for the main thread.

#include <algorithm>
#include <cstdint>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/ComputeBufferHandle.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Threads/MainThreadReleases.h"

namespace
{
// Resolves the script's shader wrapper, raising when that fails. Callers still test the result for
// null, so none of them touches a missing shader if control comes back here.
ComputeShader* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<ComputeShader>(self);
}

// Reads the pointer field without raising, for callers that treat a buffer without a record as an
// ordinary case: destroying, copying a count, and asking for a handle.
ComputeBuffer* BufferOf(ScriptingObjectPtr buffer)
{
    return static_cast<ComputeBuffer*>(GetNativePointerField(buffer));
}

// A null or released buffer raises the null-reference exception.
ComputeBuffer* BufferOrRaise(ScriptingObjectPtr buffer)
{
    ComputeBuffer* native = BufferOf(buffer);
    // The null is still returned after the raise, and callers test it before using the buffer, so
    // no caller relies on the raise leaving the function.
    if (native == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return native;
}

// The bytes of a managed array's elements, or 0 for no array. The script
// passes its marshalled element size, which can exceed what the array
// stores (a bool is marshalled as four bytes): never more than the array
// holds.
size_t ArrayBytes(ScriptingArrayPtr array, int elementSize)
{
    // A size of 0 or less is stopped here, because the conversion to size_t below would turn a
    // negative one into a huge byte count.
    if (array == nullptr || elementSize <= 0)
        return 0;
    const int stored = GetScriptingArrayElementSize(array);
    // The smaller of the two sizes wins: ten bools stored as one byte each but passed with element
    // size 4 give 10 * 1 = 10 bytes, not 40. Both factors are widened first, so the product is
    // computed in size_t.
    return size_t(GetScriptingArraySize(array)) * size_t(std::min(elementSize, stored));
}

int ComputeShader_FindKernel(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ComputeShader* shader = Self(self);
    // Without a shader the answer is -1, since 0 could be taken for the first kernel.
    return shader != nullptr ? shader->FindKernel(ScriptingStringToPropertyName(name)) : -1;
}

void ComputeShader_SetFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    if (ComputeShader* shader = Self(self))
        shader->SetValue(ScriptingStringToPropertyName(name), sizeof(value), &value);
}

void ComputeShader_SetInt(ScriptingObjectPtr self, ScriptingStringPtr name, int value)
{
    if (ComputeShader* shader = Self(self))
        shader->SetValue(ScriptingStringToPropertyName(name), sizeof(value), &value);
}

void ComputeShader_INTERNAL_CALL_SetVector(ScriptingObjectPtr self, ScriptingStringPtr name, const Vector4f* value)
{
    // Passes x, y, z and w as one run of 16 bytes starting at x, so this relies on Vector4f
    // keeping its four floats next to each other in that order.
    if (ComputeShader* shader = Self(self))
        shader->SetValue(ScriptingStringToPropertyName(name), 4 * sizeof(float), &value->x);
}

// Floats and ints alike: four bytes an element. No array sets nothing.
void ComputeShader_Internal_SetValues(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingArrayPtr values)
{
    ComputeShader* shader = Self(self);
    if (shader == nullptr || values == nullptr)
        return;
    // Three floats give 12 bytes. An empty array is not filtered out here: it reaches SetValue
    // with a size of 0.
    const size_t bytes = ArrayBytes(values, 4);
    shader->SetValue(ScriptingStringToPropertyName(name), bytes, GetScriptingArrayStart(values, 4));
}

void ComputeShader_SetTexture(ScriptingObjectPtr self, int kernelIndex, ScriptingStringPtr name,
                              ScriptingObjectPtr texture)
{
    ComputeShader* shader = Self(self);
    if (shader == nullptr)
        return;
    // The texture is resolved before anything is bound, so a failure leaves the kernel's earlier
    // binding as it was. The shader receives the texture's ID, not the object.
    Texture* native = ScriptingObjectToObjectOrThrow<Texture>(texture);
    if (native == nullptr)
        return;
    shader->SetTexture(kernelIndex, ScriptingStringToPropertyName(name), native->GetTextureID());
}

void ComputeShader_SetBuffer(ScriptingObjectPtr self, int kernelIndex, ScriptingStringPtr name,
                             ScriptingObjectPtr buffer)
{
    ComputeShader* shader = Self(self);
    if (shader == nullptr)
        return;
    // Unlike CopyCount, binding insists on a live buffer: one that was disposed, or that
    // InitBuffer refused to make, raises instead of binding handle 0.
    ComputeBuffer* native = BufferOrRaise(buffer);
    if (native == nullptr)
        return;
    shader->SetBuffer(kernelIndex, ScriptingStringToPropertyName(name), native->GetHandle());
}

void ComputeShader_Dispatch(ScriptingObjectPtr self, int kernelIndex, int threadsX, int threadsY, int threadsZ)
{
    if (ComputeShader* shader = Self(self))
        shader->DispatchComputeShader(kernelIndex, threadsX, threadsY, threadsZ);
}

// A stride of 0 or less or a negative count makes no buffer: the managed
// buffer keeps no record and acts as a released one.
void ComputeBuffer_InitBuffer(ScriptingObjectPtr self, int count, int stride, int type)
{
    if (self == nullptr)
        return;
    // Buffers dropped by the finalizer thread wait in a queue for the main thread. Draining it
    // before creating another lets a script that keeps allocating buffers without disposing them
    // give back the old ones first.
    ProcessPendingMainThreadReleases();
    ComputeBuffer* buffer = ComputeBuffer::Create(count, stride, type);
    if (buffer == nullptr)
    {
        ReportGraphicsBindingsError(
            FormatToString("ComputeBuffer needs a stride above 0 and a count of 0 or more (count %d, stride %d)",
                           count, stride),
            __LINE__);
        return;
    }
    // Ownership passes to the managed object only if the pointer was stored. Otherwise nothing
    // would refer to the new buffer any more, so it is released at once.
    if (!SetNativePointerField(self, buffer))
        ComputeBuffer::Release(buffer);
}

// Runs on the main thread from Dispose and on the finalizer thread from the
// finalizer. The field is cleared first, so a second call finds nothing.
void ComputeBuffer_DestroyBuffer(ScriptingObjectPtr self)
{
    ComputeBuffer* buffer = BufferOf(self);
    if (buffer == nullptr)
        return;
    // The pointer was read into a local above, so clearing the field loses nothing. From here on
    // count, stride and data calls on this object raise, even while the native release is still
    // waiting.
    SetNativePointerField(self, nullptr);
    ReleaseComputeBufferOnMainThread(buffer);
}

int ComputeBuffer_get_count(ScriptingObjectPtr self)
{
    // A released buffer raises. The 0 below only covers control coming back from the raise and is
    // not a way to ask whether the buffer is alive.
    ComputeBuffer* buffer = BufferOrRaise(self);
    return buffer != nullptr ? buffer->GetCount() : 0;
}

int ComputeBuffer_get_stride(ScriptingObjectPtr self)
{
    ComputeBuffer* buffer = BufferOrRaise(self);
    return buffer != nullptr ? buffer->GetStride() : 0;
}

void ComputeBuffer_InternalSetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int elementSize)
{
    // The buffer is checked before the data, so a released buffer raises even when the array is
    // null or empty. With a live buffer, such an array copies nothing.
    ComputeBuffer* buffer = BufferOrRaise(self);
    const size_t bytes = ArrayBytes(data, elementSize);
    if (buffer != nullptr && bytes != 0)
        buffer->SetData(GetScriptingArrayStart(data, elementSize), bytes);
}

void ComputeBuffer_InternalGetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int elementSize)
{
    ComputeBuffer* buffer = BufferOrRaise(self);
    // The size comes from the managed array and not from the native buffer, so the read never asks
    // for more bytes than the array can take.
    const size_t bytes = ArrayBytes(data, elementSize);
    if (buffer != nullptr && bytes != 0)
        buffer->GetData(GetScriptingArrayStart(data, elementSize), bytes);
}

void ComputeBuffer_CopyCount(ScriptingObjectPtr source, ScriptingObjectPtr destination, int byteOffset)
{
    // Neither buffer is checked here: a released one is handed on as a null pointer, and no
    // null-reference exception is raised from this function.
    ComputeBuffer::CopyCount(BufferOf(source), BufferOf(destination), byteOffset);
}
} // namespace

// Lives outside the unnamed namespace because the Graphics bindings call it too. They read 0 as a
// buffer without a native record and decide for themselves whether to raise.
int GetComputeBufferHandle(ScriptingObjectPtr buffer)
{
    const ComputeBuffer* native = BufferOf(buffer);
    return native != nullptr ? native->GetHandle() : 0;
}

void RegisterComputeBindings()
{
    // The casts to const void* erase the signatures, so the compiler can't check a function
    // against its managed declaration. Changing a parameter list here means changing the managed
    // side with it. SetFloats and SetInts share one function, as both hold four-byte elements.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.ComputeShader::FindKernel", (const void*)&ComputeShader_FindKernel},
        {"TavroEngine.ComputeShader::SetFloat", (const void*)&ComputeShader_SetFloat},
        {"TavroEngine.ComputeShader::SetInt", (const void*)&ComputeShader_SetInt},
        {"TavroEngine.ComputeShader::INTERNAL_CALL_SetVector", (const void*)&ComputeShader_INTERNAL_CALL_SetVector},
        {"TavroEngine.ComputeShader::Internal_SetFloats", (const void*)&ComputeShader_Internal_SetValues},
        {"TavroEngine.ComputeShader::Internal_SetInts", (const void*)&ComputeShader_Internal_SetValues},
        {"TavroEngine.ComputeShader::SetTexture", (const void*)&ComputeShader_SetTexture},
        {"TavroEngine.ComputeShader::SetBuffer", (const void*)&ComputeShader_SetBuffer},
        {"TavroEngine.ComputeShader::Dispatch", (const void*)&ComputeShader_Dispatch},
        {"TavroEngine.ComputeBuffer::InitBuffer", (const void*)&ComputeBuffer_InitBuffer},
        {"TavroEngine.ComputeBuffer::DestroyBuffer", (const void*)&ComputeBuffer_DestroyBuffer},
        {"TavroEngine.ComputeBuffer::get_count", (const void*)&ComputeBuffer_get_count},
        {"TavroEngine.ComputeBuffer::get_stride", (const void*)&ComputeBuffer_get_stride},
        {"TavroEngine.ComputeBuffer::InternalSetData", (const void*)&ComputeBuffer_InternalSetData},
        {"TavroEngine.ComputeBuffer::InternalGetData", (const void*)&ComputeBuffer_InternalGetData},
        {"TavroEngine.ComputeBuffer::CopyCount", (const void*)&ComputeBuffer_CopyCount},
    };
    RegisterInternalCalls(entries);
}
