#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

static_assert(sizeof(float) * 31 == GfxDeviceGLES20::kImmediateVertexSize, "immediate vertex layout");

void GfxDeviceGLES20::GLBegin(int primitive)
{
    m_ImmediatePrimitive = primitive;
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::GLVertex(float x, float y, float z)
{
    const size_t count = m_ImmediateVertices.size();
    const size_t multiple = m_ImmediatePrimitive == kPrimitiveTriangles ? 3 : 4;
    if (count > 2043 && count % multiple == 0)
    {
        const int primitive = m_ImmediatePrimitive;
        GLEnd();
        GLBegin(primitive);
    }
    m_CurrentVertex.position[0] = x;
    m_CurrentVertex.position[1] = y;
    m_CurrentVertex.position[2] = z;
    m_ImmediateVertices.push_back(m_CurrentVertex);
}

void GfxDeviceGLES20::GLNormal(float x, float y, float z)
{
    m_CurrentVertex.normal[0] = x;
    m_CurrentVertex.normal[1] = y;
    m_CurrentVertex.normal[2] = z;
}

namespace
{
uint8_t PackColorComponent(float value)
{
    if (value < 0.0F)
        return 0;
    if (value > 1.0F)
        return 255;
    return uint8_t(value * 255.0F);
}
} // namespace

void GfxDeviceGLES20::GLColor(float r, float g, float b, float a)
{
    m_CurrentVertex.color[0] = PackColorComponent(r);
    m_CurrentVertex.color[1] = PackColorComponent(g);
    m_CurrentVertex.color[2] = PackColorComponent(b);
    m_CurrentVertex.color[3] = PackColorComponent(a);
}

void GfxDeviceGLES20::GLTexCoord(float x, float y, float z)
{
    for (int unit = 0; unit < DeviceCaps.maxTexCoords && unit < kMaxTextureUnits; ++unit)
    {
        m_CurrentVertex.texCoords[unit][0] = x;
        m_CurrentVertex.texCoords[unit][1] = y;
        m_CurrentVertex.texCoords[unit][2] = z;
    }
}

void GfxDeviceGLES20::GLMultiTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_CurrentVertex.texCoords[unit][0] = x;
    m_CurrentVertex.texCoords[unit][1] = y;
    m_CurrentVertex.texCoords[unit][2] = z;
}

void GfxDeviceGLES20::GLEnd()
{
    if (m_ImmediateVertices.empty())
        return;
    DrawImmediate();
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::DrawImmediate()
{
    const int n = int(m_ImmediateVertices.size());
    ResetVertexAttributes();
    if (m_ImmediatePrimitive == kPrimitiveQuads && m_QuadIndexBuffer == 0)
    {
        std::vector<uint16_t> pattern(1024 * 6);
        for (int k = 0; k < 1024; ++k)
        {
            const uint16_t a = uint16_t(4 * k);
            uint16_t* q = &pattern[size_t(k) * 6];
            q[0] = uint16_t(a + 1);
            q[1] = uint16_t(a + 2);
            q[2] = a;
            q[3] = uint16_t(a + 2);
            q[4] = uint16_t(a + 3);
            q[5] = a;
        }
        gGL.GenBuffers(1, &m_QuadIndexBuffer);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * 2), pattern.data(), GL_STATIC_DRAW);
    }
    // Immediate geometry is drawn from client memory (the device's dynamic
    // geometry always lives there on this platform).
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmediatePrimitive == kPrimitiveQuads ? m_QuadIndexBuffer : 0);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(m_ImmediateVertices.data());
    const GLsizei stride = kImmediateVertexSize;
    gGL.EnableVertexAttribArray(0);
    gGL.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base);
    gGL.EnableVertexAttribArray(2);
    gGL.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, base + 12);
    gGL.EnableVertexAttribArray(1);
    gGL.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + 24);
    for (int unit = 0; unit < DeviceCaps.maxTexUnits && unit < kMaxTextureUnits; ++unit)
    {
        if (3 + unit >= DeviceCaps.gles20.maxVertexAttribs)
            break;
        // Generated coordinates (the GUI's clip texture, projectors) come
        // from the positions or normals, mapped by the texture matrix that
        // PrepareDraw loads, as the vertex buffers feed them.
        const uint8_t* source = base + 28 + 12 * unit;
        if (TexGenNeedsPosition(unit))
            source = base;
        else if (TexGenNeedsNormal(unit))
            source = base + 12;
        gGL.EnableVertexAttribArray(GLuint(3 + unit));
        gGL.VertexAttribPointer(GLuint(3 + unit), 3, GL_FLOAT, GL_FALSE, stride, source);
    }
    // Immediate vertices always carry their colour; a mesh drawn before
    // without colours must not turn them into the constant colour.
    m_VertexColorsPresent = true;
    if (PrepareDraw(true))
    {
        const uint64_t start = GetHostTicks();
        int primitives = 0;
        switch (m_ImmediatePrimitive)
        {
        case kPrimitiveTriangles:
            gGL.DrawArrays(GL_TRIANGLES, 0, n);
            primitives = n / 3;
            break;
        case kPrimitiveTriangleStripDeprecated:
            gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, n);
            primitives = n - 2;
            break;
        case kPrimitiveQuads:
            gGL.DrawElements(GL_TRIANGLES, (n / 2) * 3, GL_UNSIGNED_SHORT, nullptr);
            primitives = n / 2;
            break;
        case kPrimitiveLines:
            gGL.DrawArrays(GL_LINES, 0, n);
            primitives = n / 2;
            break;
        default: break;
        }
        m_Stats.AddDrawCall(primitives, n, GetHostTicks() - start);
    }
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ResetVertexAttributes();
}
