// The immediate-mode draw of the ES 2.0 device: the vertices GfxDeviceGL
// collected (124 bytes each) through vertex attributes from client memory,
// one call per piece of about 2044 vertices.

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

int GfxDeviceGLES20::ImmediateTexCoordUnits() const
{
    return DeviceCaps.maxTexCoords < kMaxTextureUnits ? DeviceCaps.maxTexCoords : kMaxTextureUnits;
}

void GfxDeviceGLES20::DrawImmediate()
{
    const int primitive = ImmediatePrimitive();
    ResetVertexAttributes();
    if (primitive == kPrimitiveQuads && m_QuadIndexBuffer == 0)
    {
        std::vector<uint16_t> pattern(kImmediateQuads * 6);
        FillQuadIndices(pattern.data(), kImmediateQuads);
        gGL.GenBuffers(1, &m_QuadIndexBuffer);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * 2), pattern.data(), GL_STATIC_DRAW);
    }
    // Immediate geometry is drawn from client memory (the device's dynamic
    // geometry always lives there on this platform).
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, primitive == kPrimitiveQuads ? m_QuadIndexBuffer : 0);
    const uint8_t* base = ImmediateVertexData();
    const GLsizei stride = kImmediateVertexSize;
    gGL.EnableVertexAttribArray(0);
    gGL.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base);
    gGL.EnableVertexAttribArray(2);
    gGL.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, base + kImmediateNormalOffset);
    gGL.EnableVertexAttribArray(1);
    gGL.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + kImmediateColorOffset);
    for (int unit = 0; unit < DeviceCaps.maxTexUnits && unit < kMaxTextureUnits; ++unit)
    {
        if (3 + unit >= DeviceCaps.gles20.maxVertexAttribs)
            break;
        // Generated coordinates (the GUI's clip texture, projectors) come
        // from the positions or normals, mapped by the texture matrix that
        // PrepareDraw loads, as the vertex buffers feed them.
        const uint8_t* source = base + kImmediateTexCoordOffset + 12 * unit;
        if (TexGenNeedsPosition(unit))
            source = base;
        else if (TexGenNeedsNormal(unit))
            source = base + kImmediateNormalOffset;
        gGL.EnableVertexAttribArray(GLuint(3 + unit));
        gGL.VertexAttribPointer(GLuint(3 + unit), 3, GL_FLOAT, GL_FALSE, stride, source);
    }
    // Immediate vertices always carry their colour; a mesh drawn before
    // without colours must not turn them into the constant colour.
    m_VertexColorsPresent = true;
    if (PrepareDraw(true))
        IssueImmediateDraw(nullptr);
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ResetVertexAttributes();
}
