/*
 * Keeps one record, shared by the whole program, of the last pass set: the setter replaces it, the
 * getter reads it and clearing goes through the setter with nulls. The record owns one reference
 * on its pass.
 */
#include "Runtime/ExportGenerated/Graphics/GraphicsPassState.h"

#include "External/lumerka/Library/ShaderPass.h"

namespace
{
struct PassState
{
    InstanceID shader = 0;
    Lumerka::Pass* pass = nullptr;
    const ChannelBinding* channels = nullptr;
};

PassState gPassState;
} // namespace

void SetGraphicsPassState(InstanceID shader, Lumerka::Pass* pass, const ChannelBinding* channels)
{
    // The new pass gains its reference before the old one loses its own, so setting the same pass
    // again cannot drop its count to zero in between.
    if (pass != nullptr)
        pass->AddRef();
    if (gPassState.pass != nullptr)
        gPassState.pass->Release();
    gPassState.shader = shader;
    gPassState.pass = pass;
    gPassState.channels = pass != nullptr ? channels : nullptr;
}

const ChannelBinding* GetGraphicsPassChannels()
{
    if (gPassState.shader == 0)
        return nullptr;
    Object* shader = LookUpObjectInIDMap(gPassState.shader);
    if (shader == nullptr)
        shader = LoadPersistentObject(gPassState.shader);
    return shader != nullptr ? gPassState.channels : nullptr;
}

void ClearGraphicsPassState()
{
    SetGraphicsPassState(0, nullptr, nullptr);
}
