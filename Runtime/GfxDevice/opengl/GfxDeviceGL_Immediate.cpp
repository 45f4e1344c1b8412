// Immediate mode of both OpenGL ES devices: vertices are collected in one
// array in the layout GL reads directly (GfxDeviceGL's offsets, with the
// device's texture-coordinate size) and drawn by the device at GLEnd, in
// pieces on primitive boundaries.

#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

#include "Runtime/GfxDevice/opengl/GLApi.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// NaN (and everything not above zero) is 0: converting it to an integer
// would be undefined.
uint8_t PackColorComponent(float value)
{
    if (!(value > 0.0F))
        return 0;
    if (value > 1.0F)
        return 255;
    return uint8_t(value * 255.0F);
}
} // namespace

void GfxDeviceGL::ResetImmediateVertex()
{
    memset(&m_CurrentVertex, 0, sizeof(m_CurrentVertex));
}

void GfxDeviceGL::GLBegin(int primitive)
{
    m_ImmediatePrimitive = primitive;
    m_ImmediateVertices.clear();
}

void GfxDeviceGL::GLVertex(float x, float y, float z)
{
    const size_t vertexSize = ImmediateVertexSize();
    const size_t count = m_ImmediateVertices.size() / vertexSize;
    const size_t multiple = m_ImmediatePrimitive == kPrimitiveTriangles ? 3 : 4;
    if (count >= size_t(m_Traits.immediateFlushVertices) && count % multiple == 0)
    {
        // A strip goes on from its last two vertices, so the triangles
        // across the split are drawn too. The split count is even, so the
        // new strip starts with the winding the old one had there.
        const int primitive = m_ImmediatePrimitive;
        std::vector<uint8_t> carried;
        if (primitive == kPrimitiveTriangleStripDeprecated)
            carried.assign(m_ImmediateVertices.end() - std::ptrdiff_t(2 * vertexSize), m_ImmediateVertices.end());
        GLEnd();
        GLBegin(primitive);
        m_ImmediateVertices = std::move(carried);
    }
    m_CurrentVertex.position[0] = x;
    m_CurrentVertex.position[1] = y;
    m_CurrentVertex.position[2] = z;
    const uint8_t* current = reinterpret_cast<const uint8_t*>(&m_CurrentVertex);
    m_ImmediateVertices.insert(m_ImmediateVertices.end(), current, current + kImmediateTexCoordOffset);
    const size_t texCoordBytes = sizeof(float) * size_t(m_Traits.immediateTexCoordSize);
    for (int unit = 0; unit < kMaxImmediateTexCoords; ++unit)
    {
        const uint8_t* texCoord = reinterpret_cast<const uint8_t*>(m_CurrentVertex.texCoords[unit]);
        m_ImmediateVertices.insert(m_ImmediateVertices.end(), texCoord, texCoord + texCoordBytes);
    }
}

void GfxDeviceGL::GLNormal(float x, float y, float z)
{
    m_CurrentVertex.normal[0] = x;
    m_CurrentVertex.normal[1] = y;
    m_CurrentVertex.normal[2] = z;
}

void GfxDeviceGL::GLColor(float r, float g, float b, float a)
{
    m_CurrentVertex.color[0] = PackColorComponent(r);
    m_CurrentVertex.color[1] = PackColorComponent(g);
    m_CurrentVertex.color[2] = PackColorComponent(b);
    m_CurrentVertex.color[3] = PackColorComponent(a);
}

void GfxDeviceGL::GLTexCoord(float x, float y, float z)
{
    const int units = ImmediateTexCoordUnits();
    for (int unit = 0; unit < units && unit < kMaxImmediateTexCoords; ++unit)
    {
        m_CurrentVertex.texCoords[unit][0] = x;
        m_CurrentVertex.texCoords[unit][1] = y;
        m_CurrentVertex.texCoords[unit][2] = z;
    }
}

void GfxDeviceGL::GLMultiTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= kMaxImmediateTexCoords)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_CurrentVertex.texCoords[unit][0] = x;
    m_CurrentVertex.texCoords[unit][1] = y;
    m_CurrentVertex.texCoords[unit][2] = z;
}

void GfxDeviceGL::IssueImmediateDraw(const void* quadIndices)
{
    const int n = ImmediateVertexCount();
    const uint64_t start = GetHostTicks();
    int primitives = 0;
    switch (m_ImmediatePrimitive)
    {
    case kPrimitiveTriangles:
        m_GL.DrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        m_GL.DrawArrays(GL_TRIANGLE_STRIP, 0, n);
        // A strip of fewer than three vertices draws nothing (not a
        // negative count).
        primitives = n > 2 ? n - 2 : 0;
        break;
    case kPrimitiveQuads:
        m_GL.DrawElements(GL_TRIANGLES, 3 * (n / 2), GL_UNSIGNED_SHORT, quadIndices);
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        m_GL.DrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default: break;
    }
    m_Stats.AddDrawCall(primitives, n, GetHostTicks() - start);
}

void GfxDeviceGL::GLEnd()
{
    if (m_ImmediateVertices.empty())
        return;
    DrawImmediate();
    m_ImmediateVertices.clear();
}
