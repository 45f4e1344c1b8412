/*
 * Keeps one texture with a picture of each tree prototype, drawn as seen from the viewing camera's
 * direction. The constructor gives every prepared prototype a strip of the texture and creates a
 * disabled orthographic camera that targets it. UpdateImposters compares the viewer's angles with
 * the stored ones and redraws all strips when they differ enough; RenderPrototype then frames and
 * draws one tree. The stored angles also feed the billboard factors. Strips and prototypes are
 * matched by index, so their order must agree.
 */
#include "Runtime/Terrain/ImposterRenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderingUtility.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Marks stored angles as unset; AnglesChanged then asks for a redraw whatever the new angles are.
const float kInfinity = std::numeric_limits<float>::infinity();
const float kPi = 3.14159265f;
// A tenth of a degree in radians, the unit of the stored angles.
const float kMinTurn = 0.0017453292f;
const int kImposterHeight = 256;
const int kMaxImposterWidth = 2048;
const int kRenderFlags = 10;

// Into (-pi, pi].
float WrapAngle(float d)
{
    const float twoPi = 2.0f * kPi;
    // Rounding down brings negative values into the first full turn as well: -6.2 becomes about
    // 0.083, and 6.2 ends at about -0.083. A small step across the full turn thus counts as small.
    d -= twoPi * std::floor(d / twoPi);
    if (d > kPi)
        d -= twoPi;
    return d;
}
} // namespace

bool ImposterRenderTexture::IsSupported()
{
    return RenderTexture::IsEnabled() && DeviceCaps.hasVertexPrograms;
}

// Each strip wants 256 texels times its ratio, capped at 1, plus one spare. Ratios 0.5 and 2 need
// 129 + 257 = 386 texels, which gives a width of 512 and shares of 128/386 and 256/386.
int ImposterRenderTexture::ComputeLayout(const std::vector<float>& widthToHeight, std::vector<Rectf>& areas)
{
    float total = 0.0f;
    for (float ratio : widthToHeight)
        total += float(kImposterHeight) * std::min(1.0f, ratio) + 1.0f;
    const int n = int(total + 0.5f);
    int p = 1;
    while (p < n)
        p *= 2;
    // Takes the nearer power of two, the larger on a tie: 300 becomes 256, 386 becomes 512.
    // Without prototypes p falls to 0 here, and the width is raised to 1 below.
    if (n - p / 2 < p - n)
        p /= 2;
    const int width = std::max(1, std::min(p, kMaxImposterWidth));
    areas.assign(widthToHeight.size(), Rectf());
    float offset = 0.0f;
    for (size_t i = 0; i < widthToHeight.size(); i++)
    {
        // Shares are fractions of the total, not texel counts, so a width cut to the maximum
        // narrows all strips instead of losing the last ones.
        const float share = float(kImposterHeight) * std::min(1.0f, widthToHeight[i]) / total;
        // Leaves a texel free on both sides so that neighbouring trees do not bleed into each
        // other when filtered.
        areas[i] = Rectf(offset + 1.0f / float(width), 0.0f, share - 2.0f / float(width), 1.0f);
        offset += share;
    }
    return width;
}

// Takes the pitch in radians. The first factor grows from 0 at level view to 1 at 90 degrees; at
// 30 degrees it is about 0.134.
void ImposterRenderTexture::ComputeBillboardParams(float angleX, float& firstFactor, float& secondFactor)
{
    float d = angleX * 0.5f / kPi * 360.0f;
    // Folds angles given as a nearly full turn to small negative ones: 350 degrees becomes -10.
    if (d > 90.0f)
        d -= 360.0f;
    firstFactor = 1.0f - std::cos(d / 360.0f * 2.0f * kPi);
    float blend = 0.0f;
    if (std::fabs(d) >= 40.0f)
    {
        const float c = std::clamp((std::fabs(d) - 40.0f) / 50.0f, 0.0f, 1.0f);
        // Smooth step between 40 and 90 degrees: at 65, c is 0.5 and the blend 0.5. Below 40 the
        // floor of 0.1 applies.
        blend = 3.0f * c * c - 2.0f * c * c * c;
    }
    secondFactor = std::max(blend, 0.1f);
}

bool ImposterRenderTexture::AnglesChanged(float storedX, float storedY, float angleX, float angleY)
{
    if (storedX == kInfinity || storedY == kInfinity)
        return true;
    // The negated comparison makes a not-a-number difference count as a change.
    if (!(std::fabs(WrapAngle(angleX - storedX)) < kMinTurn))
        return true;
    return !(std::fabs(WrapAngle(angleY - storedY)) < kMinTurn);
}

// The object stays disabled until both texture and camera exist, so an unsupported device or a
// failed camera leaves updates without effect.
ImposterRenderTexture::ImposterRenderTexture(const TreeDatabase& database)
    : m_Database(database), m_Camera(nullptr), m_Texture(nullptr), m_Enabled(false), m_MadeSupported(IsSupported()),
      m_AngleX(kInfinity), m_AngleY(kInfinity), m_ImposterHeight(kImposterHeight), m_MaxWidth(kMaxImposterWidth)
{
    m_CameraToWorld.SetIdentity();
    if (!m_MadeSupported)
        return;

    const std::vector<TreeDatabase::PreparedPrototype>& prototypes = database.GetPreparedPrototypes();
    std::vector<float> ratios;
    for (const TreeDatabase::PreparedPrototype& prototype : prototypes)
        ratios.push_back(prototype.widthToHeight);
    const int width = ComputeLayout(ratios, m_Areas);

    RenderTexture* texture = Object::Produce<RenderTexture>();
    texture->Reset();
    texture->SetHideFlags(4);
    texture->SetWidth(width);
    texture->SetHeight(m_ImposterHeight);
    texture->SetFormat(0);
    texture->SetDepthFormat(1);
    texture->SetName("Tree Imposter Texture");
    texture->SetMipMap(true);
    texture->SetMipMapBias(-1.0f);
    texture->OnAwake(4);

    const char* const components[] = {"Transform", "Camera", nullptr};
    Tavro::GameObject* go = CreateGameObject("Imposter Camera", true, 13, components);
    Tavro::Camera* camera = go != nullptr ? go->QueryComponent<Tavro::Camera>() : nullptr;
    if (camera == nullptr)
    {
        // Without its camera nothing can be rendered: imposters stay off.
        if (go != nullptr)
            DestroyObjectImmediate(go, false);
        // The member has not been set yet, so the destructor will not destroy the texture a second
        // time.
        DestroyObjectImmediate(texture, false);
        m_Areas.clear();
        return;
    }
    camera->SetTargetTexture(texture);
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    camera->SetOrthographic(true);
    // The camera draws no scene objects itself; the trees are drawn by hand in RenderPrototype.
    camera->SetCullingMask(0);
    camera->SetEnabled(false);
    m_Texture = texture;
    m_Camera = camera;
    m_Enabled = true;
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    // The camera goes first because it still targets the texture.
    if (m_Camera != nullptr)
        if (Tavro::GameObject* go = m_Camera->GetGameObjectPtr())
            DestroyObjectImmediate(go, false);
    if (m_Texture != nullptr)
        DestroyObjectImmediate(m_Texture, false);
}

void ImposterRenderTexture::InvalidateAngles()
{
    m_AngleX = kInfinity;
    m_AngleY = kInfinity;
}

void ImposterRenderTexture::GetBillboardParams(float& firstFactor, float& secondFactor) const
{
    // Uses the pitch of the last redraw, not that of the current view, so the factors belong to
    // the pictures in the texture. An update must have stored it first.
    ComputeBillboardParams(m_AngleX, firstFactor, secondFactor);
}

void ImposterRenderTexture::UpdateImposters(Tavro::Camera& camera)
{
    if (!m_Enabled || m_Camera == nullptr || m_Texture == nullptr)
        return;
    Tavro::GameObject* cameraObject = camera.GetGameObjectPtr();
    Tavro::Transform* transform = cameraObject != nullptr ? cameraObject->QueryComponent<Tavro::Transform>() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f euler = QuaternionToEuler(transform->GetRotation());
    const float ax = euler.x, ay = euler.y;
    // A texture that is not created has no pictures, so it is redrawn even for unchanged angles.
    // Moving the viewer without turning it causes no redraw.
    if (m_Texture->IsCreated() && !AnglesChanged(m_AngleX, m_AngleY, ax, ay))
        return;
    m_AngleX = ax;
    m_AngleY = ay;
    Tavro::Transform* own = m_Camera->GetGameObject().QueryComponent<Tavro::Transform>();
    if (own == nullptr)
        return;
    // Converts radians to degrees and drops the roll, which keeps the trees upright in their
    // strips.
    own->SetLocalEulerAngles(Vector3f(ax * 57.29578f, ay * 57.29578f, 0.0f));
    m_CameraToWorld = m_Camera->GetCameraToWorldMatrix();

    RenderManager& manager = GetRenderManager();
    Tavro::Camera* current = manager.GetCurrentCamera();
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    m_Camera->SetClearFlags(2);
    // Covers the whole target, so it has to run before any strip is drawn.
    m_Camera->RenderFromScript(kRenderFlags, nullptr, std::string());
    const std::vector<TreeDatabase::PreparedPrototype>& prototypes = m_Database.GetPreparedPrototypes();
    // The strips were laid out in the constructor, so the loop stops at the shorter of the two
    // lists.
    for (size_t i = 0; i < prototypes.size() && i < m_Areas.size(); i++)
        RenderPrototype(m_Areas[i], prototypes[i]);
    // The imposter renders replaced the current camera. Without this the caller would go on
    // drawing with the wrong camera and target.
    manager.SetCurrentCamera(current);
    if (current != nullptr)
        current->PrepareRenderState(kRenderFlagSetTarget);
}

void ImposterRenderTexture::RenderPrototype(const Rectf& area, const TreeDatabase::PreparedPrototype& prototype)
{
    if (prototype.billboardMaterials.empty())
        return;
    Mesh* mesh = prototype.mesh;
    Tavro::Transform* own = m_Camera->GetGameObject().QueryComponent<Tavro::Transform>();
    if (mesh == nullptr || own == nullptr)
        return;
    const Vector3f middle(0.0f, prototype.boundsTop - prototype.boundsHeight * 0.5f, 0.0f);
    const Vector3f back = RotateVectorByQuat(own->GetRotation(),
                                             Vector3f(0, 0, -2.0f * (prototype.boundsHeight + prototype.billboardWidth)));
    // Aims at the middle of the tree: top 10 and height 12 put it at 4. With width 6 the camera
    // backs off by 36; in an orthographic view this does not change the size.
    own->SetPosition(middle + back);
    m_Camera->SetClearFlags(4);
    m_Camera->SetNormalizedViewportRect(area);
    m_Camera->SetAspect(std::min(1.0f, prototype.widthToHeight));
    // Half the larger extent, so wide trees fit too: 6 high and 12 wide with ratio 2 gives aspect
    // 1 and size 6, and the tree fills the width but only half the height.
    m_Camera->SetOrthographicSize(std::max(prototype.boundsHeight, prototype.billboardWidth) * 0.5f);
    // Makes the viewport, aspect and size set above take effect for the draws below, so it must
    // follow them.
    m_Camera->RenderFromScript(kRenderFlags, nullptr, std::string());

    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kHalfOverCutoff("_HalfOverCutoff");
    static const FastPropertyName kBendTree("_TerrainEngineBendTree");
    MeshDrawable drawable(*mesh);
    const int submeshes = int(mesh->GetSubMeshCount());
    for (size_t i = 0; i < prototype.billboardMaterials.size(); i++)
    {
        Material* material = prototype.billboardMaterials[i];
        // Material i draws submesh i; materials beyond the last submesh have nothing to draw. The
        // base colours and cutoff scales are read with the same index and must be as long as the
        // material list.
        if (material == nullptr || int(i) >= submeshes)
            continue;
        material->SetColor(kColor, prototype.baseColors[i]);
        material->SetFloat(kHalfOverCutoff, prototype.cutoffScales[i]);
        // An identity matrix keeps any bend left in the material out of the picture.
        material->SetMatrix(kBendTree, Matrix4x4f::identity);
        for (int pass = 0; pass < material->GetPassCount(); pass++)
        {
            // A soft-vegetation pass stays out of the imposter while the
            // quality level has soft vegetation off, as in the scene.
            if (!IsPassRequireOptionsMet(pass, *material))
                continue;
            const ChannelBinding* channels = material->SetPass(pass);
            if (channels == nullptr)
                continue;
            // Drawn at once with the imposter camera's view (the current
            // camera since its render), at the origin; the device's view and
            // world matrices are as they were once the draw is done.
            DrawUtil::DrawMeshNowTR(*channels, drawable, Vector3f::zero, Quaternionf::identity(), int(i));
        }
    }
}
