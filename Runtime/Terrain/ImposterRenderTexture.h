#pragma once

// The pictures distant trees are drawn with: one render texture holding a
// strip per tree prototype side by side, and a hidden orthographic camera
// that renders each prototype's mesh into its strip as the current camera
// sees it (pitch and yaw). Re-rendered when the view turned by a tenth of a
// degree or more, or the texture lost its surfaces.

#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Terrain/TreeDatabase.h"

class RenderTexture;
namespace Tavro
{
class Camera;
}

class ImposterRenderTexture
{
public:
    explicit ImposterRenderTexture(const TreeDatabase& database);
    // Destroys the camera's game object and the texture.
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    // Whether this device can make and use imposters.
    static bool IsSupported();

    void UpdateImposters(Tavro::Camera& camera);
    void GetBillboardParams(float& firstFactor, float& secondFactor) const;
    void InvalidateAngles();

    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    RenderTexture* GetTexture() const { return m_Texture; }
    Tavro::Camera* GetCamera() const { return m_Camera; }
    bool IsEnabled() const { return m_Enabled; }
    // Whether the device could draw imposters when these were made (they
    // may still be off, when their camera could not be made).
    bool WasMadeSupported() const { return m_MadeSupported; }
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }
    float GetAngleX() const { return m_AngleX; }
    float GetAngleY() const { return m_AngleY; }

    // The strips of prototypes with these width-to-height ratios, and the
    // texture width they are laid out for.
    static int ComputeLayout(const std::vector<float>& widthToHeight, std::vector<Rectf>& areas);
    // The factors of GetBillboardParams for a pitch in radians.
    static void ComputeBillboardParams(float angleX, float& firstFactor, float& secondFactor);
    // Whether the view turned far enough from the stored angles to render
    // the pictures again.
    static bool AnglesChanged(float storedX, float storedY, float angleX, float angleY);

private:
    void RenderPrototype(const Rectf& area, const TreeDatabase::PreparedPrototype& prototype);

    const TreeDatabase& m_Database;
    std::vector<Rectf> m_Areas;
    Tavro::Camera* m_Camera;
    RenderTexture* m_Texture;
    bool m_Enabled;
    bool m_MadeSupported;
    float m_AngleX;
    float m_AngleY;
    int m_ImposterHeight;
    int m_MaxWidth;
    Matrix4x4f m_CameraToWorld;
};
