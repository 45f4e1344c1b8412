// Immediate mode of the ES 1.1 device: vertices are collected in one array
// (the 92-byte layout GL reads directly) and drawn with one call per GLEnd,
// split into pieces of about 252 vertices on primitive boundaries.

#include <cstddef>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/Utilities/LogAssert.h"

static_assert(sizeof(ImmediateVertexGLES) == GfxDeviceGLES::kImmediateVertexSize, "immediate vertex layout");

void GfxDeviceGLES::GLBegin(int primitive)
{
    m_Primitive = primitive;
    m_Vertices.clear();
}

void GfxDeviceGLES::GLVertex(float x, float y, float z)
{
    const size_t count = m_Vertices.size();
    const size_t multiple = m_Primitive == kPrimitiveTriangles ? 3 : 4;
    if (count >= size_t(kImmediateFlushVertices) && count % multiple == 0)
    {
        // A strip goes on from its last two vertices, so the triangles
        // across the split are drawn too. The split count is even, so the
        // new strip starts with the winding the old one had there.
        const int primitive = m_Primitive;
        const bool strip = primitive == kPrimitiveTriangleStripDeprecated;
        ImmediateVertexGLES carried[2];
        if (strip)
        {
            carried[0] = m_Vertices[count - 2];
            carried[1] = m_Vertices[count - 1];
        }
        GLEnd();
        GLBegin(primitive);
        if (strip)
        {
            m_Vertices.push_back(carried[0]);
            m_Vertices.push_back(carried[1]);
        }
    }
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    m_Vertices.push_back(m_Current);
}

void GfxDeviceGLES::GLNormal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

namespace
{
uint8_t PackColorComponent(float value)
{
    if (!(value > 0.0F))
        return 0;
    if (value > 1.0F)
        return 255;
    return uint8_t(value * 255.0F);
}
} // namespace

void GfxDeviceGLES::GLColor(float r, float g, float b, float a)
{
    m_Current.color[0] = PackColorComponent(r);
    m_Current.color[1] = PackColorComponent(g);
    m_Current.color[2] = PackColorComponent(b);
    m_Current.color[3] = PackColorComponent(a);
}

void GfxDeviceGLES::GLTexCoord(float x, float y, float)
{
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
    {
        m_Current.texCoords[unit][0] = x;
        m_Current.texCoords[unit][1] = y;
    }
}

void GfxDeviceGLES::GLMultiTexCoord(int unit, float x, float y, float)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
}

void GfxDeviceGLES::GLEnd()
{
    if (m_Vertices.empty())
        return;
    DrawImmediate();
    m_Vertices.clear();
}

void GfxDeviceGLES::DrawImmediate()
{
    const int n = int(m_Vertices.size());
    const uint8_t* base = reinterpret_cast<const uint8_t*>(m_Vertices.data());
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
    switch (m_Primitive)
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
