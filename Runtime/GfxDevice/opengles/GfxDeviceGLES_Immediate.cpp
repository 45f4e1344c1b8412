// The immediate-mode draw of the ES 1.1 device: the vertices GfxDeviceGL
// collected (the 92-byte layout GL reads directly) through client arrays,
// one call per piece of about 252 vertices.

#include <cstddef>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/Utilities/LogAssert.h"

void GfxDeviceGLES::DrawImmediate()
{
    const uint8_t* base = ImmediateVertexData();
    const GLsizei stride = kImmediateVertexSize;
    const uint8_t* position = base + offsetof(ImmediateVertexGLES, position);
    const uint8_t* normal = base + offsetof(ImmediateVertexGLES, normal);
    gGLES.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (DeviceCaps.gles.hasVertexArrayObjects && gGLES.BindVertexArrayOES != nullptr)
        gGLES.BindVertexArrayOES(0);
    gGLES.EnableClientState(GL_VERTEX_ARRAY);
    gGLES.VertexPointer(3, GL_FLOAT, stride, position);
    gGLES.EnableClientState(GL_NORMAL_ARRAY);
    gGLES.NormalPointer(GL_FLOAT, stride, normal);
    gGLES.EnableClientState(GL_COLOR_ARRAY);
    gGLES.ColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(ImmediateVertexGLES, color));
    const int units = DeviceCaps.maxTexUnits < kMaxTextureUnits ? DeviceCaps.maxTexUnits : kMaxTextureUnits;
    for (int unit = 0; unit < units; ++unit)
    {
        gGLES.ClientActiveTexture(GL_TEXTURE0 + GLenum(unit));
        gGLES.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Generated coordinates come from the positions or normals, mapped
        // by the texture matrix PrepareDraw loads.
        if (TexGenNeedsPosition(unit))
            gGLES.TexCoordPointer(3, GL_FLOAT, stride, position);
        else if (TexGenNeedsNormal(unit))
            gGLES.TexCoordPointer(3, GL_FLOAT, stride, normal);
        else
            gGLES.TexCoordPointer(2, GL_FLOAT, stride,
                                  base + offsetof(ImmediateVertexGLES, texCoords) + sizeof(float) * 2 * unit);
    }
    PrepareDraw(true);
    IssueImmediateDraw(m_QuadIndices);
    ResetClientArrays();
}
