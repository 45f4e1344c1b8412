#pragma once

// Render loop fixtures that draw for real: a 64 x 64 headless Mesa context
// of the asked API with the platform's graphics device, its pixels read
// back, and the frame written to <build>/gfx-failures/<test>.png when a
// check fails. The shader that shows vertex colours as they are serves the
// tests of strips and ribbons.

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"

class RenderLoopImageFixture : public RenderLoopFixture
{
protected:
    enum
    {
        kSize = 64
    };

    // 2 (ES 2.0) unless a fixture asks for 1 (ES 1.1).
    virtual int ClientVersion() const { return 2; }

    void SetUp() override
    {
        GLSurfaceFormat format;
        format.clientVersion = ClientVersion();
        m_Context = GLContext::CreateHeadless(kSize, kSize, format);
        ASSERT_NE(nullptr, m_Context);
        RenderLoopFixture::SetUp();
    }
    void TearDown() override
    {
        RenderLoopFixture::TearDown();
        delete m_Context;
        m_Context = nullptr;
    }
    GfxDevice* CreateDevice() override { return CreatePlatformGfxDevice(); }

    RGBA Pixel(int x, int y)
    {
        std::vector<uint8_t> pixels;
        m_Context->ReadPixels(pixels);
        const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        return RGBA{p[0], p[1], p[2], p[3]};
    }
    // Each channel within 3 of the expected; the frame is written out when
    // it is not.
    void ExpectPixel(int x, int y, int r, int g, int b)
    {
        const RGBA actual = Pixel(x, y);
        const bool ok = abs(actual.r - r) <= 3 && abs(actual.g - g) <= 3 && abs(actual.b - b) <= 3;
        EXPECT_TRUE(ok) << "pixel (" << x << ", " << y << ") is " << actual.r << " " << actual.g << " " << actual.b
                        << ", expected " << r << " " << g << " " << b;
        if (!ok)
            WriteFailurePNG();
    }
    void WriteFailurePNG()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string directory = std::string(TAVRO_BINARY_DIR) + "/gfx-failures";
        if (system(("mkdir -p '" + directory + "'").c_str()) != 0)
            return;
        m_Context->WritePNG(directory + "/" + info->test_suite_name() + "." + info->name() + ".png");
    }

    GLContext* m_Context = nullptr;
};

inline const char kVertexColorTestShader[] = R"(Shader "Test/VertexColor" {
SubShader {
  Pass { Cull Off ZWrite Off ZTest Always
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying lowp vec4 color;
void main () {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  color = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 color;
void main () { gl_FragData[0] = vec4(color.rgb, 1.0); }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
}
Fallback Off
})";
