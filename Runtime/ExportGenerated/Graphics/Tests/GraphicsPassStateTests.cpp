/*
 * Checks what becomes of the recorded graphics pass state when its shader is reloaded or
 * destroyed. The fixture installs a recording device and registers the shader classes afresh for
 * each test, then undoes both. Each test builds a material from shader text, records its first
 * pass through SetPassOf, changes the shader and looks at the channels the state still reports.
 */
#include <gtest/gtest.h>

#include "External/lumerka/Library/ShaderPass.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsPassState.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"

namespace
{
class GraphicsPassStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // DeviceCaps is global, so it is saved here and put back in TearDown; otherwise the limits
        // of 8 would leak into later tests.
        m_SavedCaps = DeviceCaps;
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = 8;
        device.SetRenderer(kGfxRendererOpenGLES20);
        SetGfxDevice(&device);
        Object::CleanupAllClasses();
        RegisterShadersClasses();
        Object::InitializeAllClasses();
        InitializeManagerContextClassIDs();
    }
    void TearDown() override
    {
        // The state refers to a pass, so it is cleared while the shader classes are still
        // registered.
        ClearGraphicsPassState();
        Object::CleanupAllClasses();
        SetGfxDevice(nullptr);
        DeviceCaps = m_SavedCaps;
    }

    // What Material.SetPass records.
    void SetPassOf(Material& material)
    {
        Shader* shader = material.GetShader();
        const ChannelBinding* channels = material.SetPass(0);
        SetGraphicsPassState(shader->GetInstanceID(), shader->GetPass(0, 0), channels);
    }

    GfxDeviceRecording device;

private:
    GfxDeviceCaps m_SavedCaps;
};

const char kShader[] = "Shader \"Pass/State\" { SubShader { Pass { } } }";
} // namespace

TEST_F(GraphicsPassStateTest, ReloadingTheShadersLeavesTheRecordedPassAlive)
{
    Material* material = Material::CreateFromShaderText(kShader, 0);
    SetPassOf(*material);
    Lumerka::Pass* pass = material->GetShader()->GetPass(0, 0);
    const ChannelBinding* channels = GetGraphicsPassChannels();
    ASSERT_NE(channels, nullptr);
    // One reference is the shader's and one the state's; the reload drops the first, which leaves
    // 1 below.
    EXPECT_EQ(pass->GetRefCount(), 2);
    // The runtime shader and its passes are rebuilt; the state's reference
    // keeps the old pass, and the assignments it names, alive.
    Shader::ReloadAllShaders();
    EXPECT_NE(material->GetShader()->GetPass(0, 0), pass);
    EXPECT_EQ(GetGraphicsPassChannels(), channels);
    EXPECT_EQ(pass->GetRefCount(), 1);
    EXPECT_EQ(channels, &pass->GetChannels());
}

TEST_F(GraphicsPassStateTest, ADestroyedShaderEndsTheRecordedPass)
{
    Material* material = Material::CreateFromShaderText(kShader, 0);
    SetPassOf(*material);
    ASSERT_NE(GetGraphicsPassChannels(), nullptr);
    Object::DestroyAndFree(material->GetShader());
    EXPECT_EQ(GetGraphicsPassChannels(), nullptr);
    ClearGraphicsPassState();
    EXPECT_EQ(GetGraphicsPassChannels(), nullptr);
}
