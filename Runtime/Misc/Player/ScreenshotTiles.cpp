/*
 * Draws the scene repeatedly with sub-pixel camera shifts, one frame per tile, for a screenshot at
 * superSize times the resolution. Begin saves and changes the texture and filtering state,
 * RenderTile draws one shifted frame, and End puts the saved state back. Objects are remembered by
 * instance ID and looked up again at each use, so one destroyed in between is skipped. The single
 * shared instance holds one set of saved state, so captures can't overlap.
 */
#include "Runtime/Misc/Player/ScreenshotTiles.h"

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"

namespace
{
Tavro::Camera* FindCamera(InstanceID id)
{
    // ID 0 means no object; the class check must come before the static cast.
    Object* object = id != 0 ? LookUpObjectInIDMap(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom(kCameraClassID) ? static_cast<Tavro::Camera*>(object) : nullptr;
}

class SceneScreenshotTiles : public ScreenshotTileRenderer
{
public:
    void Begin(int superSize) override
    {
        m_Cameras.clear();
        m_Textures.clear();
        if (RenderManager* cameras = GetRenderManagerPtr())
        {
            for (InstanceID id : cameras->GetScreenCameras())
                if (Tavro::Camera* camera = FindCamera(id))
                    m_Cameras.push_back(SavedCamera{id, camera->GetNormalizedViewportRect()});
        }
        // The sharper mip levels at the higher resolution.
        const float bias = -1.0f - std::log2(float(superSize));
        std::vector<Object*> textures;
        Object::FindObjectsOfClass(kTextureClassID, &textures, false);
        for (Object* object : textures)
        {
            Texture* texture = static_cast<Texture*>(object);
            m_Textures.push_back(SavedTexture{texture->GetInstanceID(), texture->GetMipMapBias()});
            // The bias adds to the texture's own: superSize 2 gives -1 - log2(2) = -2, so a
            // texture at 0.5 goes to -1.5.
            if (texture->HasMipMap())
                texture->SetMipMapBias(texture->GetMipMapBias() + bias);
        }
        GetAnisoLimits(m_MinAniso, m_MaxAniso);
        SetAnisoLimits(16, 16);
    }

    void RenderTile(int tileX, int tileY, int superSize) override
    {
        for (const SavedCamera& saved : m_Cameras)
        {
            Tavro::Camera* camera = FindCamera(saved.id);
            if (camera == nullptr)
                continue;
            // A projection a script set is dropped: the tiles shift the
            // camera's own one.
            camera->ResetProjectionMatrix();
            const Rectf pixels = camera->ComputePixelRect();
            // Read after the reset, so this shift doesn't add to the previous tile's.
            Matrix4x4f projection = camera->GetProjectionMatrix();
            // Clip space is 2 units wide, so one pixel is 2 / width. At superSize 4 and width 800,
            // tileX 0 gives -0.5 / 400 = -0.00125, half a pixel, and tileX 2 gives 0. The float
            // cast prevents integer division.
            const float dx = (float(tileX) / superSize - 0.5f) / (pixels.width / 2.0f);
            const float dy = (float(tileY) / superSize - 0.5f) / (pixels.height / 2.0f);
            if (camera->GetOrthographic())
            {
                projection[12] -= dx;
                projection[13] -= dy;
            }
            else
            {
                // Perspective divides by -z, which turns a term added to the z column into -dx,
                // the same shift as the orthographic subtraction.
                projection[8] += dx;
                projection[9] += dy;
            }
            camera->SetProjectionMatrix(projection);
        }
        // The capture runs at the present, after the frame was ended.
        GfxFrameScope frame;
        frame.Begin();
        if (frame.IsUsable())
        {
            if (RenderManager* cameras = GetRenderManagerPtr())
                cameras->RenderScreenCameras();
            if (GUIManager* gui = GetGUIManagerPtr())
                gui->Repaint();
        }
        frame.End();
    }

    void End() override
    {
        SetAnisoLimits(m_MinAniso, m_MaxAniso);
        for (const SavedTexture& saved : m_Textures)
        {
            Object* object = LookUpObjectInIDMap(saved.id);
            if (object != nullptr && object->IsDerivedFrom(kTextureClassID))
                static_cast<Texture*>(object)->SetMipMapBias(saved.mipBias);
        }
        for (const SavedCamera& saved : m_Cameras)
        {
            if (Tavro::Camera* camera = FindCamera(saved.id))
            {
                camera->SetNormalizedViewportRect(saved.viewport);
                // Also removes the last tile's shift.
                camera->ResetProjectionMatrix();
            }
        }
        m_Cameras.clear();
        m_Textures.clear();
    }

private:
    struct SavedCamera
    {
        InstanceID id;
        Rectf viewport;
    };
    struct SavedTexture
    {
        InstanceID id;
        float mipBias;
    };
    std::vector<SavedCamera> m_Cameras;
    std::vector<SavedTexture> m_Textures;
    int m_MinAniso = 1, m_MaxAniso = 16;
};
} // namespace

ScreenshotTileRenderer& GetSceneScreenshotTiles()
{
    static SceneScreenshotTiles tiles;
    return tiles;
}
