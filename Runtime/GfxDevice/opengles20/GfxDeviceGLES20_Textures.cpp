// The texture units' part of the ES 2.0 device's uploads and texture
// deletion (upload and read-back are GfxDeviceGL's).

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <cmath>

#include "Runtime/GfxDevice/opengles20/GLES20Api.h"

void GfxDeviceGLES20::BindTextureForUpload(TextureName texture, int dimension)
{
    SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
    ActivateTextureUnit(0);
}

void GfxDeviceGLES20::DeleteTextureName(TextureName texture)
{
    GLuint name = GLuint(texture);
    gGL.DeleteTextures(1, &name);
    for (TextureUnitStateGLES20& unit : m_Textures)
        if (unit.textureName == texture)
            unit.Reset();
}
