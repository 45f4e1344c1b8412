#pragma once

// The compute shader asset: precompiled kernels with the description of
// their constant buffers and resource bindings. Loading builds a binding
// table per kernel and one CPU copy of all constant buffers; scripts set
// values and bind textures and buffers on the CPU side, and a dispatch hands
// everything to the graphics device.

#include <cstddef>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Serialize/SerializeTraits.h"

// A resource a kernel binds by name: a constant buffer, texture or buffer.
struct ComputeShaderResource
{
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderResource)
    FastPropertyName name;
    int bindPoint = 0;
};

struct ComputeShaderBuiltinSampler
{
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderBuiltinSampler)
    int sampler = 0;
    int bindPoint = 0;
};

struct ComputeShaderParam
{
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderParam)
    FastPropertyName name;
    int type = 0;
    int offset = 0; // bytes from the start of its constant buffer
    int arraySize = 0;
    int rowCount = 0;
    int colCount = 0;
};

struct ComputeShaderCB
{
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderCB)
    FastPropertyName name;
    int byteSize = 0;
    std::vector<ComputeShaderParam> params;
};

struct ComputeShaderKernel
{
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderKernel)
    FastPropertyName name;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    std::vector<UInt8> code;
};

// The fixed room of the binding tables: constant buffers of a shader, and
// entries of each list of a kernel.
const int kMaxComputeResources = 16;
// Bit 31 of an output slot's bind point: the slot holds a texture.
const uint32_t kComputeOutputIsTexture = 0x80000000u;

// The run-time binding table of one kernel.
struct ComputeKernelBindings
{
    ComputeProgramHandle program = 0;
    // By the shader's constant-buffer index; -1 when the kernel does not use it.
    int cbBindPoints[kMaxComputeResources] = {};
    int textureCount = 0;
    int textureBindPoints[kMaxComputeResources] = {};
    TextureName textures[kMaxComputeResources] = {};
    int samplerCount = 0;
    uint32_t samplers[kMaxComputeResources] = {}; // (sampler << 16) | bind point
    int inputCount = 0;
    int inputBindPoints[kMaxComputeResources] = {};
    ComputeBufferHandle inputs[kMaxComputeResources] = {};
    int outputCount = 0;
    uint32_t outputBindPoints[kMaxComputeResources] = {};
    ComputeBufferHandle outputBuffers[kMaxComputeResources] = {};
    TextureName outputTextures[kMaxComputeResources] = {};
};

class ComputeShader : public NamedObject
{
    REGISTER_DERIVED_CLASS(ComputeShader, NamedObject)
    DECLARE_OBJECT_SERIALIZE(ComputeShader)
public:
    typedef std::vector<ComputeShaderKernel> Kernels;
    typedef std::vector<ComputeShaderCB> ConstantBuffers;

    ComputeShader(MemLabelId label, ObjectCreationMode mode);
    ~ComputeShader() override;

    // Rebuilds the run-time state from the lists. Lists the tables cannot
    // hold are refused: an error, and the asset keeps no kernels.
    void OnAwake(int mode) override;

    // Index of the first kernel with that name, else -1.
    int FindKernel(FastPropertyName name) const;
    // Writes the bytes into every parameter of that name that they fit; the
    // first one they do not fit ends the call (earlier writes stay).
    void SetValue(FastPropertyName name, size_t byteCount, const void* data);
    void SetTexture(int kernelIndex, FastPropertyName name, TextureName texture);
    void SetBuffer(int kernelIndex, FastPropertyName name, ComputeBufferHandle buffer);
    void DispatchComputeShader(int kernelIndex, int threadsX, int threadsY, int threadsZ);

    // For the data build.
    Kernels& GetKernels() { return m_Kernels; }
    ConstantBuffers& GetConstantBuffers() { return m_ConstantBuffers; }

    // The run-time state.
    int GetKernelCount() const { return int(m_Bindings.size()); }
    const ComputeKernelBindings& GetKernelBindings(int kernelIndex) const { return m_Bindings[kernelIndex]; }
    int GetConstantBufferCount() const { return m_CBCount; }
    int GetConstantBufferSize(int index) const { return m_CBSizes[index]; }
    int GetConstantBufferOffset(int index) const { return m_CBOffsets[index]; }
    const std::vector<UInt8>& GetConstantData() const { return m_CBData; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }

private:
    void ReleaseRuntimeState();
    // Empty when the lists fit the tables and every size and offset is sound.
    std::string CheckLists() const;

    Kernels m_Kernels;
    ConstantBuffers m_ConstantBuffers;

    std::vector<ComputeKernelBindings> m_Bindings;
    int m_CBCount = 0;
    int m_CBSizes[kMaxComputeResources] = {};
    int m_CBOffsets[kMaxComputeResources] = {};
    ComputeBufferHandle m_CBHandles[kMaxComputeResources] = {};
    std::vector<UInt8> m_CBData;
    uint32_t m_DirtyMask = 0;
};
