/*
 * Loads compute shaders and runs their kernels. The serialized lists of kernels and constant
 * buffers come in through Transfer; OnAwake checks them and builds the runtime state from them:
 * one binding table per kernel and one CPU block for all constants. The setters change just that
 * state, and DispatchComputeShader hands it to the device. Table slots follow the order of the
 * serialized lists, so the lists must not change without a new OnAwake.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(ComputeShader, kComputeShaderClassID)
IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)

namespace
{
// A property name is stored as its text and held as its number.
template<class TransferFunction>
void TransferPropertyName(TransferFunction& transfer, FastPropertyName& name)
{
    // Passes that do not read, such as the type tree one, fill the text first; an invalid name
    // goes out as an empty string. A reading pass turns the text back into a name afterwards.
    std::string text;
    if constexpr (!TransferFunction::IsReading())
        text = name.IsValid() ? name.GetName() : "";
    transfer.Transfer(text, "name");
    if constexpr (TransferFunction::IsReading())
        name.InitByName(text.c_str());
}

// Names are compared by a linear search, and the first of several equal names wins. The pointer
// refers into the list and is good until the list changes.
const ComputeShaderResource* FindResource(const std::vector<ComputeShaderResource>& list, FastPropertyName name)
{
    for (const ComputeShaderResource& entry : list)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

int IndexOf(const std::vector<ComputeShaderResource>& list, FastPropertyName name)
{
    // A vector is contiguous, so the pointer difference is the index. It is also the slot in the
    // kernel's binding table, which OnAwake fills in list order.
    const ComputeShaderResource* found = FindResource(list, name);
    return found != nullptr ? int(found - list.data()) : -1;
}
} // namespace

// The order of the calls in this and the following Transfer methods is the order of the fields in
// the stream, so reordering them changes the stored layout.
template<class TransferFunction>
void ComputeShaderResource::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name);
    transfer.Transfer(bindPoint, "bindPoint");
}

template<class TransferFunction>
void ComputeShaderBuiltinSampler::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}

template<class TransferFunction>
void ComputeShaderParam::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name);
    transfer.Transfer(type, "type");
    transfer.Transfer(offset, "offset");
    transfer.Transfer(arraySize, "arraySize");
    transfer.Transfer(rowCount, "rowCount");
    transfer.Transfer(colCount, "colCount");
}

template<class TransferFunction>
void ComputeShaderCB::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name);
    transfer.Transfer(byteSize, "byteSize");
    transfer.Transfer(params, "params");
}

template<class TransferFunction>
void ComputeShaderKernel::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name);
    transfer.Transfer(cbs, "cbs");
    transfer.Transfer(textures, "textures");
    transfer.Transfer(builtinSamplers, "builtinSamplers");
    transfer.Transfer(inBuffers, "inBuffers");
    transfer.Transfer(outBuffers, "outBuffers");
    transfer.Transfer(code, "code");
    // The code can have any length, so alignment is requested after it for whatever follows the
    // kernel.
    transfer.Align();
}

ComputeShader::ComputeShader(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

ComputeShader::~ComputeShader()
{
    ReleaseRuntimeState();
}

template<class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // No references to other objects: the remap pass stops at the base.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_Kernels, "kernels");
        transfer.Transfer(m_ConstantBuffers, "constantBuffers");
        // A truncated or lying file (counts, lengths past its end) leaves no
        // half-read lists: the shader loads with no kernels.
        if constexpr (std::is_same<TransferFunction, BinaryTransferReader>::value)
        {
            // This check comes after both lists, so a failure in either one empties both. Swapping
            // with a temporary also frees the storage.
            if (transfer.HasFailed())
            {
                TAVRO_REPORT(FormatToString("Compute shader '%s' could not be read: its data is truncated or damaged.",
                                            GetName()),
                             kError, GetInstanceID());
                Kernels().swap(m_Kernels);
                ConstantBuffers().swap(m_ConstantBuffers);
            }
        }
    }
}

// Undoes what OnAwake built and leaves the serialized lists alone. The device calls come first
// because they need the programs, the count and the handles that are cleared below. Calling it
// twice is harmless to the CPU state: the second run finds no bindings and a count of 0.
void ComputeShader::ReleaseRuntimeState()
{
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        for (ComputeKernelBindings& bindings : m_Bindings)
            device.FreeComputeProgram(bindings.program);
        device.FreeComputeConstantBuffers(m_CBCount, m_CBHandles);
    }
    m_Bindings.clear();
    m_CBCount = 0;
    memset(m_CBSizes, 0, sizeof(m_CBSizes));
    memset(m_CBOffsets, 0, sizeof(m_CBOffsets));
    memset(m_CBHandles, 0, sizeof(m_CBHandles));
    // clear() would keep the capacity; the swap gives the memory back.
    std::vector<UInt8>().swap(m_CBData);
    m_DirtyMask = 0;
}

// Returns the reason for refusing the lists, or an empty string if they can be used. OnAwake
// relies on it before it writes to the fixed tables.
std::string ComputeShader::CheckLists() const
{
    // The tables have fixed room, the CPU block is addressed with ints, and
    // parameter offsets are added to buffer offsets: input outside that
    // would write past the tables or the block.
    if (m_ConstantBuffers.size() > size_t(kMaxComputeResources))
        return FormatToString("it has %zu constant buffers (at most %d)", m_ConstantBuffers.size(),
                              kMaxComputeResources);
    // The sum is 64-bit and tested after every addition, so it cannot overflow. Two buffers of
    // 1,610,612,736 bytes each fit an int, but together they make 3,221,225,472 and are refused.
    int64_t total = 0;
    for (const ComputeShaderCB& cb : m_ConstantBuffers)
    {
        if (cb.byteSize < 0)
            return FormatToString("constant buffer '%s' has a negative size", cb.name.GetName());
        total += cb.byteSize;
        if (total > INT_MAX)
            return "its constant buffers are larger than 2 GB together";
        // Just the sign is checked here; whether a value fits behind the offset depends on its
        // length, so SetValue tests that on each write.
        for (const ComputeShaderParam& param : cb.params)
            if (param.offset < 0)
                return FormatToString("parameter '%s' of constant buffer '%s' has a negative offset",
                                      param.name.GetName(), cb.name.GetName());
    }
    for (const ComputeShaderKernel& kernel : m_Kernels)
    {
        // The limit holds for each kind separately, because each kind has its own table.
        const size_t sizes[] = {kernel.cbs.size(), kernel.textures.size(), kernel.builtinSamplers.size(),
                                kernel.inBuffers.size(), kernel.outBuffers.size()};
        for (size_t size : sizes)
            if (size > size_t(kMaxComputeResources))
                return FormatToString("kernel '%s' lists %zu resources of one kind (at most %d)",
                                      kernel.name.GetName(), size, kMaxComputeResources);
        if (kernel.code.size() > size_t(INT_MAX))
            return FormatToString("the code of kernel '%s' is larger than 2 GB", kernel.name.GetName());
    }
    return "";
}

void ComputeShader::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Waking again must first free the programs and constant buffers of the previous run, since
    // the code below overwrites their handles.
    ReleaseRuntimeState();

    std::string refusal = CheckLists();
    if (!refusal.empty())
    {
        TAVRO_REPORT(FormatToString("Compute shader '%s' cannot be loaded: %s", GetName(), refusal.c_str()), kError,
                     GetInstanceID());
        // m_Bindings is empty at this point, so the kernels have to go too: the setters and the
        // dispatch check an index against the kernel count and then use it on m_Bindings.
        Kernels().swap(m_Kernels);
        ConstantBuffers().swap(m_ConstantBuffers);
        return;
    }

    // Without a device the tables and the CPU block are still built; just the programs and the
    // device's constant buffers are left out.
    GfxDevice* device = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    m_Bindings.resize(m_Kernels.size());
    for (size_t k = 0; k < m_Kernels.size(); k++)
    {
        const ComputeShaderKernel& kernel = m_Kernels[k];
        ComputeKernelBindings& table = m_Bindings[k];
        if (device != nullptr)
            table.program = device->NewComputeProgram(kernel.code.data(), kernel.code.size());
        // -1 marks a constant buffer that the kernel does not use; the dispatch tests for it when
        // it clears dirty bits.
        for (int& point : table.cbBindPoints)
            point = -1;
        // Entries naming no constant buffer of the shader are left out.
        for (const ComputeShaderResource& entry : kernel.cbs)
        {
            // The slot is the buffer's index in the shader, not in the kernel's list. If the
            // shader has A, B and C and the kernel lists C at bind point 0, the first three slots
            // become -1, -1, 0.
            for (size_t i = 0; i < m_ConstantBuffers.size(); i++)
            {
                if (m_ConstantBuffers[i].name == entry.name)
                {
                    table.cbBindPoints[i] = entry.bindPoint;
                    break;
                }
            }
        }
        table.textureCount = int(kernel.textures.size());
        for (int i = 0; i < table.textureCount; i++)
            table.textureBindPoints[i] = kernel.textures[i].bindPoint;
        table.samplerCount = int(kernel.builtinSamplers.size());
        // Sampler and bind point share one word, the sampler in the upper 16 bits: sampler 2 at
        // bind point 3 gives 0x20003.
        for (int i = 0; i < table.samplerCount; i++)
            table.samplers[i] = (uint32_t(kernel.builtinSamplers[i].sampler) << 16) |
                                uint32_t(kernel.builtinSamplers[i].bindPoint);
        table.inputCount = int(kernel.inBuffers.size());
        for (int i = 0; i < table.inputCount; i++)
            table.inputBindPoints[i] = kernel.inBuffers[i].bindPoint;
        // Output bind points are held unsigned because SetTexture and SetBuffer keep a flag bit in
        // them next to the number.
        table.outputCount = int(kernel.outBuffers.size());
        for (int i = 0; i < table.outputCount; i++)
            table.outputBindPoints[i] = uint32_t(kernel.outBuffers[i].bindPoint);
    }

    m_CBCount = int(m_ConstantBuffers.size());
    // The buffers lie back to back in one block: sizes 64, 16 and 32 give offsets 0, 64 and 80 and
    // a block of 112 bytes. CheckLists has limited the sum, so the int does not overflow.
    int offset = 0;
    for (int i = 0; i < m_CBCount; i++)
    {
        m_CBSizes[i] = m_ConstantBuffers[i].byteSize;
        m_CBOffsets[i] = offset;
        offset += m_CBSizes[i];
    }
    // Constants start as zero, and no buffer counts as changed until SetValue writes to it.
    m_CBData.assign(size_t(offset), 0);
    m_DirtyMask = 0;
    if (device != nullptr)
        device->NewComputeConstantBuffers(m_CBCount, m_CBSizes, m_CBHandles);
}

// Returns the index that the setters and the dispatch take, or -1, which they ignore.
int ComputeShader::FindKernel(FastPropertyName name) const
{
    for (int i = 0; i < GetKernelCount(); i++)
        if (m_Kernels[i].name == name)
            return i;
    return -1;
}

// Writes into the CPU block; the device sees the value at a later dispatch. The search goes on
// after a match, so a parameter found in several constant buffers is set in each of them. An
// unknown name changes nothing.
void ComputeShader::SetValue(FastPropertyName name, size_t byteCount, const void* data)
{
    for (int i = 0; i < m_CBCount; i++)
    {
        const size_t size = size_t(m_CBSizes[i]);
        for (const ComputeShaderParam& param : m_ConstantBuffers[i].params)
        {
            if (param.name != name)
                continue;
            const size_t offset = size_t(param.offset);
            // Subtracting instead of adding keeps the test free of overflow. In a buffer of 64
            // bytes, offset 48 takes 16 bytes but not 20. A value that does not fit ends the call,
            // and copies already made stay.
            if (offset >= size || byteCount > size - offset)
                return;
            // Bit i stands for constant buffer i, so a write to buffer 2 sets the value 4.
            m_DirtyMask |= 1u << i;
            memcpy(m_CBData.data() + m_CBOffsets[i] + offset, data, byteCount);
        }
    }
}

// The name is looked up among both the textures and the outputs, and each match is set. Nothing is
// bound until the dispatch, and a bad index or an unknown name is ignored.
void ComputeShader::SetTexture(int kernelIndex, FastPropertyName name, TextureName texture)
{
    if (kernelIndex < 0 || kernelIndex >= GetKernelCount())
        return;
    const ComputeShaderKernel& kernel = m_Kernels[kernelIndex];
    ComputeKernelBindings& table = m_Bindings[kernelIndex];
    int index = IndexOf(kernel.textures, name);
    if (index >= 0)
        table.textures[index] = texture;
    index = IndexOf(kernel.outBuffers, name);
    if (index >= 0)
    {
        table.outputTextures[index] = texture;
        // An output slot can hold a texture or a buffer; this bit tells which one was set last.
        table.outputBindPoints[index] |= kComputeOutputIsTexture;
    }
}

void ComputeShader::SetBuffer(int kernelIndex, FastPropertyName name, ComputeBufferHandle buffer)
{
    if (kernelIndex < 0 || kernelIndex >= GetKernelCount())
        return;
    const ComputeShaderKernel& kernel = m_Kernels[kernelIndex];
    ComputeKernelBindings& table = m_Bindings[kernelIndex];
    int index = IndexOf(kernel.inBuffers, name);
    if (index >= 0)
        table.inputs[index] = buffer;
    index = IndexOf(kernel.outBuffers, name);
    if (index >= 0)
    {
        table.outputBuffers[index] = buffer;
        // Clearing the bit turns the slot back into a buffer output. The texture set earlier stays
        // in outputTextures, so the bit is what tells them apart.
        table.outputBindPoints[index] &= ~kComputeOutputIsTexture;
    }
}

void ComputeShader::DispatchComputeShader(int kernelIndex, int threadsX, int threadsY, int threadsZ)
{
    if (!DeviceCaps.hasComputeShaders || !IsGfxDevice())
    {
        ErrorString("Platform does not support compute shaders");
        return;
    }
    if (kernelIndex < 0 || kernelIndex >= GetKernelCount())
        return;
    GfxDevice& device = GetGfxDevice();
    const ComputeKernelBindings& table = m_Bindings[kernelIndex];
    // Constants and resources go to the device before the dispatch, so the kernel runs with the
    // values set up to now. The bind points tell which constant buffers this kernel uses.
    device.UploadComputeConstants(m_CBCount, m_CBHandles, m_DirtyMask, int(m_CBData.size()), m_CBData.data(),
                                  m_CBSizes, m_CBOffsets, table.cbBindPoints);
    device.BindComputeResources(table.textureCount, table.textures, table.textureBindPoints, table.samplerCount,
                                table.samplers, table.inputCount, table.inputs, table.inputBindPoints,
                                table.outputCount, table.outputBuffers, table.outputTextures,
                                table.outputBindPoints);
    device.DispatchCompute(table.program, threadsX, threadsY, threadsZ);
    // Just the buffers this kernel binds lose their dirty bit; the others stay marked for a kernel
    // that uses them. With mask 5 and a kernel that binds buffer 0 alone, 4 remains.
    for (int i = 0; i < m_CBCount; i++)
        if (table.cbBindPoints[i] >= 0)
            m_DirtyMask &= ~(1u << i);
}
