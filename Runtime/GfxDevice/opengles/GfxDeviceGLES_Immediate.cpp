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
    const int n = ImmediateVertexCount();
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
    const uint64_t start = GetHostTicks();
    int primitives = 0;
    switch (ImmediatePrimitive())
    {
    case kPrimitiveTriangles:
        gGLES.DrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        gGLES.DrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = n > 2 ? n - 2 : 0;
        break;
    case kPrimitiveQuads:
        gGLES.DrawElements(GL_TRIANGLES, 3 * (n / 2), GL_UNSIGNED_SHORT, m_QuadIndices);
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        gGLES.DrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default: break;
    }
    m_Stats.AddDrawCall(primitives, n, GetHostTicks() - start);
    ResetClientArrays();
}
