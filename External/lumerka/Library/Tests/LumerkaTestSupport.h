#pragma once

// Test support of the shader library: a small texture behind the narrow
// interface texture environments read, and a recording device installed for
// the length of a test.

#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/TexEnvTexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"

class FakeTexture : public Lumerka::TexEnvTexture
{
public:
    FakeTexture(TextureName id, int dimension, int width, int height) :
        m_ID(id), m_Dimension(dimension), m_Width(width), m_Height(height)
    {
    }

    TextureName GetTextureID() const override { return m_ID; }
    int GetDimension() const override { return m_Dimension; }
    float GetUVScaleX() const override { return m_UVScaleX; }
    float GetUVScaleY() const override { return m_UVScaleY; }
    float GetMipBias() const override { return m_MipBias; }
    float GetTexelSizeX() const override { return 1.0F / float(m_Width); }
    float GetTexelSizeY() const override { return 1.0F / float(m_Height); }
    int GetGLWidth() const override { return m_Width; }
    int GetGLHeight() const override { return m_Height; }
    Lumerka::TexEnvUserList& GetTexEnvUsers() override { return m_Users; }

    // As the texture class does: the change reaches every environment that shows it.
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
        m_Users.SetUVScale(x, y);
    }
    void SetMipBias(float bias)
    {
        m_MipBias = bias;
        m_Users.SetMipBias(bias);
    }

private:
    TextureName m_ID;
    int m_Dimension;
    int m_Width;
    int m_Height;
    float m_UVScaleX = 1.0F;
    float m_UVScaleY = 1.0F;
    float m_MipBias = 0.0F;
    Lumerka::TexEnvUserList m_Users;
};

// A recording device and a started shader library for one test.
class RecordingDeviceScope
{
public:
    RecordingDeviceScope()
    {
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&device);
        Lumerka::InitShaderLibrary();
    }
    ~RecordingDeviceScope()
    {
        Lumerka::ShutdownShaderLibrary();
        SetGfxDevice(m_Previous);
    }

    GfxDeviceRecording device;

private:
    GfxDevice* m_Previous;
};
