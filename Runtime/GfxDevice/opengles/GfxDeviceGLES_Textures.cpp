// Texture deletion of the ES 1.1 device: the units holding the texture
// forget it (upload and read-back are GfxDeviceGL's).

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/GLESApi.h"

void GfxDeviceGLES::DeleteTextureName(TextureName texture)
{
    GLuint name = GLuint(texture);
    gGLES.DeleteTextures(1, &name);
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
    {
        if (m_Units[unit].boundTexture != texture)
            continue;
        m_Units[unit].Reset();
        UpdateTexGenMasks(unit);
    }
}
