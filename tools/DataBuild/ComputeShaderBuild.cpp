/*
 * Turns the source description of a compute shader into a live ComputeShader object.
 * BuildComputeShaderAsset creates the object and sizes its lists, then GetKernel and
 * GetConstantBuffer fill the elements in place, with GetName and GetResources reading the parts
 * they share. Each helper answers false at the first value it cannot read and hands the same error
 * string down, so the reason reaches the caller.
 */
#include "tools/DataBuild/ComputeShaderBuild.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "tools/DataBuild/SourceReader.h"

namespace
{
bool GetName(const SourceValue& value, FastPropertyName& name, std::string& error)
{
    std::string text;
    if (!value["name"].Get(text, error))
        return false;
    // Reached only after a successful read, so a refused name leaves the caller's `name` as it
    // was.
    name.InitByName(text.c_str());
    return true;
}

// Appends in source order without clearing `out`. Entries before a refused one stay in it, so the
// list is of no use after false.
bool GetResources(const SourceValue& list, std::vector<ComputeShaderResource>& out, std::string& error)
{
    if (!list.CheckList(error))
        return false;
    for (size_t i = 0; i < list.Size(); i++)
    {
        ComputeShaderResource resource;
        if (!list[i].CheckObject(error) || !GetName(list[i], resource.name, error) ||
            !list[i]["bindPoint"].GetInteger(resource.bindPoint, error))
            return false;
        out.push_back(resource);
    }
    return true;
}

bool GetKernel(const SourceValue& source, ComputeShaderKernel& kernel, std::string& error)
{
    // The chain stops at the first refusal, so no later member's read can replace the reason in
    // `error`.
    if (!source.CheckObject(error) || !GetName(source, kernel.name, error) ||
        !GetResources(source["cbs"], kernel.cbs, error) || !GetResources(source["textures"], kernel.textures, error) ||
        !GetResources(source["inBuffers"], kernel.inBuffers, error) ||
        !GetResources(source["outBuffers"], kernel.outBuffers, error))
        return false;
    SourceValue samplers = source["builtinSamplers"];
    if (!samplers.CheckList(error))
        return false;
    for (size_t i = 0; i < samplers.Size(); i++)
    {
        ComputeShaderBuiltinSampler sampler;
        if (!samplers[i].CheckObject(error) || !samplers[i]["sampler"].GetInteger(sampler.sampler, error) ||
            !samplers[i]["bindPoint"].GetInteger(sampler.bindPoint, error))
            return false;
        kernel.builtinSamplers.push_back(sampler);
    }
    SourceValue code = source["code"];
    if (!code.CheckList(error))
        return false;
    // One list element is one byte of the kernel's code: [1, 2, 255] appends three bytes in that
    // order.
    for (size_t i = 0; i < code.Size(); i++)
    {
        UInt8 byte = 0;
        if (!code[i].GetInteger(byte, error))
            return false;
        kernel.code.push_back(byte);
    }
    return true;
}

bool GetConstantBuffer(const SourceValue& source, ComputeShaderCB& cb, std::string& error)
{
    if (!source.CheckObject(error) || !GetName(source, cb.name, error) ||
        !source["byteSize"].GetInteger(cb.byteSize, error))
        return false;
    SourceValue params = source["params"];
    if (!params.CheckList(error))
        return false;
    for (size_t i = 0; i < params.Size(); i++)
    {
        const SourceValue& p = params[i];
        ComputeShaderParam param;
        if (!p.CheckObject(error) || !GetName(p, param.name, error) || !p["type"].GetInteger(param.type, error) ||
            !p["offset"].GetInteger(param.offset, error) || !p["arraySize"].GetInteger(param.arraySize, error) ||
            !p["rowCount"].GetInteger(param.rowCount, error) || !p["colCount"].GetInteger(param.colCount, error))
            return false;
        // Appended only once all its members were read, so a half-read parameter never enters the
        // list.
        cb.params.push_back(param);
    }
    return true;
}
} // namespace

ComputeShader* BuildComputeShaderAsset(const SourceValue& asset, std::string& error)
{
    std::string name;
    SourceValue kernels = asset["kernels"];
    SourceValue constantBuffers = asset["constantBuffers"];
    // Checked before the object is produced, so this return has nothing to free.
    if (!asset["name"].Get(name, error) || !kernels.CheckList(error) || !constantBuffers.CheckList(error))
        return nullptr;
    ComputeShader* shader = Object::Produce<ComputeShader>();
    shader->SetName(name.c_str());
    // Both lists get their final size here; the loops below then fill element i from source entry
    // i through references that no later growth can move.
    shader->GetKernels().resize(kernels.Size());
    shader->GetConstantBuffers().resize(constantBuffers.Size());
    bool fine = true;
    // `fine` guards both loops: if the second of three kernels is refused, the third is not read
    // and the constant buffer loop does not start.
    for (size_t i = 0; fine && i < kernels.Size(); i++)
        fine = GetKernel(kernels[i], shader->GetKernels()[i], error);
    for (size_t i = 0; fine && i < constantBuffers.Size(); i++)
        fine = GetConstantBuffer(constantBuffers[i], shader->GetConstantBuffers()[i], error);
    if (!fine)
    {
        // The shader may be partly filled by now, and the caller receives only null, so it has to
        // be freed here.
        Object::DestroyAndFree(shader);
        return nullptr;
    }
    return shader;
}
