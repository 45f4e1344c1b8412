#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

BaseRenderer::~BaseRenderer()
{
    // Its entry (or one only waiting to be erased) must not outlive it: the
    // scene's culls and its own end would call into freed memory.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ForgetRenderer(*this);
}

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1)
        m_LightmapIndex = 255;
    else if (index >= 0 && index <= 255)
        m_LightmapIndex = uint8_t(index);
    else
    {
        m_LightmapIndex = 255;
        ErrorString("Lightmap index must be less than 256");
    }
}

bool BaseRenderer::ApplyCustomProperties(Material&, int)
{
    if (m_CustomProperties == nullptr)
        return false;
    // The device reads the overrides before the material's own values, which
    // is what copying the declared properties onto the material achieves.
    GetGfxDevice().SetPropertyOverrides(m_CustomProperties);
    GetGfxDevice().ResetCachedBuffers();
    return true;
}
