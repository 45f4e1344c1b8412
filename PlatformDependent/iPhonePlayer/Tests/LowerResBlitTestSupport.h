#pragma once

// The engine pieces the lower-resolution blit draws with, for tests on a
// current GL context: the class registry with shaders, materials, the
// script mapper and the blit texture class, the platform's device for the
// context, the built-in copy shader ("Hidden/BlitCopy") read from the data
// sources, and a back buffer whose viewport is the render window rectangle,
// as the shell's.

#include <fstream>
#include <sstream>
#include <string>

#include "Platform/GL/PlatformGfxDevice.h"
#include "PlatformDependent/iPhonePlayer/LowerResBlitTexture.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Graphics/RenderViewServices.h"
#include "Runtime/Shaders/ScriptMapper.h"

class BlitCopyEngine
{
public:
    // False when the copy shader cannot run on the context's device.
    bool SetUp()
    {
        InitializeClassRegistryForTests(&RegisterClasses);
        DeviceCaps = GfxDeviceCaps();
        SetGfxDevice(CreatePlatformGfxDevice());
        Lumerka::InitShaderLibrary();
        SetActiveColorSpace(0);
        SetRenderViewServices(&m_View);
        m_Mapper = Object::Produce<ScriptMapper>();
        SetContextManager(ManagerContext::kScriptMapper, m_Mapper);
        std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/tools/DataBuild/Sources/Shaders/Internal-BlitCopy.shader");
        std::stringstream text;
        text << in.rdbuf();
        m_Shader = Object::Produce<Shader>();
        m_Shader->SetScript(text.str());
        m_Mapper->AddShader(m_Shader, m_Shader->GetShaderName());
        return m_Shader->IsSupported();
    }
    void TearDown()
    {
        SetRenderViewServices(nullptr);
        SetContextManager(ManagerContext::kScriptMapper, nullptr);
        Object::DestroyAndFree(m_Mapper);
        Object::DestroyAndFree(m_Shader);
        Object::CleanupAllClasses();
        DestroyGfxDevice();
    }

private:
    static void RegisterClasses()
    {
        RegisterRenderLoopTestClasses();
        ScriptMapper::RegisterClass();
        LowerResBlitTexture::RegisterClass();
    }
    class WindowRectView : public RenderViewServices
    {
    public:
        RenderViewRect GetWindowRect() override
        {
            const ScreenRect& window = GetRenderWindowRect();
            return RenderViewRect{window.x, window.y, window.width, window.height};
        }
        bool GetCurrentCameraPixelRect(CameraPixelRect&) override { return false; }
        bool GetCurrentCameraWorldToCamera(Matrix4x4f&) override { return false; }
    };

    WindowRectView m_View;
    ScriptMapper* m_Mapper = nullptr;
    Shader* m_Shader = nullptr;
};
