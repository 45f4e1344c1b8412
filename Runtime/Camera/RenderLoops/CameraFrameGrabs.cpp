/*
 * Serves frame grabs to the shader library by backing each requested grab with a pooled render
 * texture and answering questions about the current camera and the active target. GetTemporary
 * records the instance ID of each render texture it hands out, keyed by its shader texture. The
 * later grab, filter, texel-size and release calls go back through that record to reach the render
 * texture. Installing sets the single global host. Uninstalling returns what is still recorded
 * while the host is set, and only then clears it.
 */
#include "Runtime/Camera/RenderLoops/CameraFrameGrabs.h"

#include <unordered_map>

#include "External/lumerka/Library/ShaderPass.h"
#include "External/lumerka/Library/TexEnvTexture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
class CameraFrameGrabHost : public Lumerka::FrameGrabHost
{
public:
    bool RenderTexturesEnabled() const override { return RenderTexture::IsEnabled(); }
    bool HasCurrentCamera() const override { return CurrentCamera() != nullptr; }
    void GetCameraPixelRect(float& x, float& y, float& width, float& height) const override
    {
        const int* viewport = GetRenderManager().GetCameraViewport();
        x = float(viewport[0]);
        y = float(viewport[1]);
        width = float(viewport[2]);
        height = float(viewport[3]);
    }
    // Without a current camera this answers false, so the caller gets a usable answer outside a
    // camera's render too.
    bool CameraUsesHDR() const override
    {
        const Tavro::Camera* camera = CurrentCamera();
        return camera != nullptr && camera->GetUsingHDR();
    }
    Matrix4x4f GetCameraProjection() const override
    {
        const Tavro::Camera* camera = CurrentCamera();
        if (camera != nullptr)
            return camera->GetProjectionMatrix();
        Matrix4x4f identity;
        identity.SetIdentity();
        return identity;
    }
    // Returns false and leaves width and height untouched when no render texture is active, so
    // callers must check the result before reading them.
    bool GetActiveRenderTextureSize(int& width, int& height) const override
    {
        const RenderTexture* active = RenderTexture::GetActive();
        if (active == nullptr)
            return false;
        width = active->GetWidth();
        height = active->GetHeight();
        return true;
    }

    // Null means no grab: there is no pool, a side is zero or negative (0 x 256, say), or the pool
    // gave nothing. Nothing is recorded in those cases.
    Lumerka::TexEnvTexture* GetTemporary(int width, int height, int depthFormat, int format) override
    {
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        RenderTexture* texture =
            pool != nullptr && width > 0 && height > 0
                ? pool->GetTempBuffer(width, height, depthFormat, format, 0, kTempBufferDefault)
                : nullptr;
        if (texture == nullptr)
            return nullptr;
        Lumerka::TexEnvTexture* shaderTexture = GetShaderTexture(texture);
        // The instance ID is kept instead of the pointer, so a render texture destroyed in the
        // meantime is looked up as null and not reached through a dangling pointer.
        m_Taken[shaderTexture] = texture->GetInstanceID();
        return shaderTexture;
    }

    void ReleaseTemporary(Lumerka::TexEnvTexture* texture) override
    {
        // The owner has to be found before the erase, because Owner reads the same map entry. The
        // entry goes even when the render texture no longer exists.
        RenderTexture* owner = Owner(texture);
        m_Taken.erase(texture);
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        if (owner != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(owner);
    }

    void GrabPixels(Lumerka::TexEnvTexture* texture, int x, int y, int width, int height) override
    {
        if (RenderTexture* owner = Owner(texture))
            owner->GrabFramebuffer(x, y, width, height);
    }

    void SetTexelSizeYSign(Lumerka::TexEnvTexture* texture, bool positive) override
    {
        if (RenderTexture* owner = Owner(texture))
            owner->SetTexelSizeYSign(positive);
    }

    void SetBilinearFilter(Lumerka::TexEnvTexture* texture) override
    {
        if (RenderTexture* owner = Owner(texture))
            owner->SetFilterMode(kTexFilterBilinear);
    }

    void ReleaseAll()
    {
        Lumerka::ReleaseFrameGrabs();
        // The last unnamed grab is held until the next one replaces it.
        std::unordered_map<Lumerka::TexEnvTexture*, InstanceID> taken;
        // The map is emptied by the swap before the buffers go back, so the loop walks a local
        // copy that no change to m_Taken can disturb.
        taken.swap(m_Taken);
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        for (const auto& entry : taken)
        {
            RenderTexture* owner = dynamic_cast<RenderTexture*>(LookUpObjectInIDMap(entry.second));
            if (owner != nullptr && pool != nullptr)
                pool->ReleaseTempBuffer(owner);
        }
        Lumerka::ForgetFrameGrabs();
    }

private:
    static const Tavro::Camera* CurrentCamera()
    {
        RenderManager* manager = GetRenderManagerPtr();
        return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    }

    // The pool's texture behind a grab; null once the pool destroyed it.
    RenderTexture* Owner(Lumerka::TexEnvTexture* texture) const
    {
        auto found = m_Taken.find(texture);
        return found != m_Taken.end() ? dynamic_cast<RenderTexture*>(LookUpObjectInIDMap(found->second)) : nullptr;
    }

    std::unordered_map<Lumerka::TexEnvTexture*, InstanceID> m_Taken;
};

CameraFrameGrabHost gHost;
} // namespace

void InstallCameraFrameGrabs()
{
    Lumerka::SetFrameGrabHost(&gHost);
}

void UninstallCameraFrameGrabs()
{
    // Another host installed in the meantime is left in place, and this one then releases nothing.
    if (Lumerka::GetFrameGrabHost() == &gHost)
    {
        gHost.ReleaseAll();
        Lumerka::SetFrameGrabHost(nullptr);
    }
}
