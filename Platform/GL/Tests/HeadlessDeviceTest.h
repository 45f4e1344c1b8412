#pragma once

// A headless Mesa context with the platform's graphics device current, and
// pixel checks that write the frame to a PNG when they fail. Any device's
// image tests build on it; each device's own add its concrete type.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"

struct RGBA
{
    int r, g, b, a;
};

class HeadlessDeviceTest : public ::testing::Test
{
protected:
    enum
    {
        kSize = 64
    };

    // The API of the context, and so the device the factory builds for it:
    // 2 (ES 2.0) unless a fixture asks for 1 (ES 1.1).
    virtual int ClientVersion() const { return 2; }

    void SetUp() override
    {
        GLSurfaceFormat format;
        format.clientVersion = ClientVersion();
        m_Context = GLContext::CreateHeadless(kSize, kSize, format);
        ASSERT_NE(m_Context, nullptr);
        GfxDevice* device = CreatePlatformGfxDevice();
        ASSERT_NE(device, nullptr);
        SetGfxDevice(device);
        GetDevice().SetViewport(0, 0, kSize, kSize);
    }

    void TearDown() override
    {
        DestroyGfxDevice();
        delete m_Context;
    }

    GfxDevice& GetDevice() { return GetGfxDevice(); }

    RGBA ReadPixel(int x, int y)
    {
        std::vector<uint8_t> pixels;
        m_Context->ReadPixels(pixels);
        const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        return RGBA{p[0], p[1], p[2], p[3]};
    }

    // Compares a pixel with a tolerance; on failure the frame is written to
    // <build>/gfx-failures/<test>.png.
    void ExpectPixel(int x, int y, RGBA expected, int tolerance = 3)
    {
        RGBA actual = ReadPixel(x, y);
        const bool ok = abs(actual.r - expected.r) <= tolerance && abs(actual.g - expected.g) <= tolerance &&
                        abs(actual.b - expected.b) <= tolerance && abs(actual.a - expected.a) <= tolerance;
        EXPECT_TRUE(ok) << "pixel (" << x << ", " << y << ") is " << actual.r << " " << actual.g << " " << actual.b
                        << " " << actual.a << ", expected " << expected.r << " " << expected.g << " "
                        << expected.b << " " << expected.a;
        if (!ok)
            WriteFailurePNG();
    }

    void WriteFailurePNG()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string directory = std::string(TAVRO_BINARY_DIR) + "/gfx-failures";
        std::string command = "mkdir -p '" + directory + "'";
        if (system(command.c_str()) != 0)
            return;
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_Context->WritePNG(directory + "/" + name + ".png");
    }

    // A quad covering the viewport's [x0,x1]x[y0,y1] in clip space at depth z,
    // wound counter-clockwise on screen when ccw.
    void DrawQuad(float x0, float y0, float x1, float y1, float z, bool ccw = false)
    {
        GfxDevice& device = GetDevice();
        device.GLBegin(kPrimitiveTriangles);
        const float xs[6] = {x0, x1, x1, x0, x1, x0};
        const float ys[6] = {y0, y1, y0, y0, y1, y1};
        const float xsCCW[6] = {x0, x1, x1, x0, x1, x0};
        const float ysCCW[6] = {y0, y0, y1, y0, y1, y1};
        for (int i = 0; i < 6; ++i)
        {
            const float x = ccw ? xsCCW[i] : xs[i];
            const float y = ccw ? ysCCW[i] : ys[i];
            device.GLTexCoord((x - x0) / (x1 - x0), (y - y0) / (y1 - y0), 0.0F);
            device.GLNormal(0.0F, 0.0F, -1.0F);
            device.GLVertex(x, y, z);
        }
        device.GLEnd();
    }

    GLContext* m_Context = nullptr;
};
