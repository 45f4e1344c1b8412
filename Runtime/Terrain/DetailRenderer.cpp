/*
 * Turns the details around a camera into queued draws. Render finds the rectangle of patches near
 * the camera, asks the cache for one entry per non-empty patch and usable mode, marks each as
 * visible or not, queues the visible ones and then destroys the entries it did not ask for. The
 * frame counter ties these steps together: an entry stamped with the current count was requested
 * by this very render. The camera overload only gathers a view and forwards it. The reload
 * functions merely drop entries, as the next Render builds them again on demand.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
const int kRuntimeHideFlags = 13;

// Indexed by render mode, so the order must follow the mode numbers. Render takes entry 0 for the
// billboard mode and leaves that mode out when its shader is unsupported.
const char* const kDetailShaderNames[kDetailRenderModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

struct DetailPropertyNames
{
    FastPropertyName cutoff{"_Cutoff"};
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName maxDistanceSqr{"_maxDistanceSqr"};
    FastPropertyName cameraPosition{"_CameraPosition"};
    FastPropertyName waveAndDistance{"_WaveAndDistance"};
    FastPropertyName wavingTint{"_WavingTint"};
    FastPropertyName cameraRight{"_CameraRight"};
    FastPropertyName cameraUp{"_CameraUp"};
};

const DetailPropertyNames& Names()
{
    static const DetailPropertyNames names;
    return names;
}

// Resolved once when the module starts.
[[maybe_unused]] const DetailPropertyNames& gNamesAtStart = Names();

// The range of patches around the camera's patch cell along one axis, or
// false when the terrain has no extent there.
bool PatchRange(float camera, float size, float distance, int patchCount, int& first, int& last)
{
    // Written as a negated comparison so that a not-a-number size is turned away along with zero
    // and negative ones.
    if (!(size > 0.0f))
        return false;
    // Works in patch units. With 32 patches over a size of 500, a camera at 250 gives centre 16,
    // and a distance of 80 gives reach 6 + 1 = 7, so the range is 9 to 23. The extra patch makes
    // up for rounding the centre.
    const float centre = std::floor(camera * float(patchCount) / size + 0.5f);
    const float reach = std::ceil(distance * float(patchCount) / size) + 1.0f;
    if (!std::isfinite(centre) || !std::isfinite(reach))
        return false;
    // Clamped before conversion: far cameras and huge distances stay in int.
    const float limit = float(patchCount) + 2.0f;
    // The reach may grow to twice the largest centre offset, so a huge distance still covers the
    // whole axis from a far camera: -2 * limit + 4 * limit lies beyond the last patch. Clamping
    // may let in patches that are too far away, which the distance test in Render sorts out.
    const int c = int(std::clamp(centre, -2.0f * limit, 2.0f * limit));
    const int r = int(std::clamp(reach, 0.0f, 4.0f * limit));
    first = std::max(0, c - r);
    last = std::min(patchCount - 1, c + r);
    return first <= last;
}
} // namespace

// A material may end up null, so its users test for that. The terrain size stays zero until a
// Render reads it from the heightmap. The lightmap index is kept in eight bits, which stores -1 as
// 255.
DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData), m_TerrainSize(Vector3f::zero), m_LightmapIndex(UInt8(lightmapIndex)),
      m_Position(position), m_FrameCounter(0), m_WaveTime(0.0f)
{
    for (int mode = 0; mode < kDetailRenderModeCount; mode++)
    {
        m_Materials[mode] =
            Material::CreateFromShader(FindShaderInScriptMapper(kDetailShaderNames[mode]), kRuntimeHideFlags);
        if (m_Materials[mode] != nullptr)
            m_Materials[mode]->SetFloat(Names().cutoff, 0.375f);
    }
}

DetailRenderer::~DetailRenderer()
{
    Dispose();
    for (PatchCache& cache : m_PatchCaches)
        DestroyEntries(cache);
}

void DetailRenderer::Dispose()
{
    for (Material*& material : m_Materials)
    {
        DeleteObject(material);
        // Cleared so that the destructor, which calls this again, does not destroy the same
        // material twice.
        material = nullptr;
    }
}

// The cache owns its meshes through plain pointers, so they must be destroyed before the entries
// that hold them are cleared.
void DetailRenderer::DestroyEntries(PatchCache& cache)
{
    for (auto& entry : cache)
        DeleteObject(entry.second.mesh);
    cache.clear();
}

// Also the way to make a new density take effect everywhere at once: a cached entry keeps the
// density it was built with for as long as it stays in use.
void DetailRenderer::ReloadAllDetails()
{
    for (PatchCache& cache : m_PatchCaches)
        DestroyEntries(cache);
}

void DetailRenderer::ReloadDirtyDetails()
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (PatchCache& cache : m_PatchCaches)
    {
        for (auto it = cache.begin(); it != cache.end();)
        {
            // Entries without a mesh are dropped too, so a patch that was empty for this mode gets
            // a new build after details are painted on it.
            if (details.IsPatchDirty(it->second.patchX, it->second.patchY))
            {
                DeleteObject(it->second.mesh);
                it = cache.erase(it);
            }
            else
                ++it;
        }
    }
}

// A new map entry starts with built false, which triggers the single build. A null result is
// remembered as empty, so a patch without details of this mode is not built again on each render.
// The key is unique while x stays below the patch count: x 3, z 2 with 32 patches gives 67.
PatchRenderEntry& DetailRenderer::GetOrCreatePatchEntry(DetailDatabase& details, int x, int z, int renderMode,
                                                        float density)
{
    PatchRenderEntry& entry = m_PatchCaches[renderMode][x + z * details.GetPatchCount()];
    if (!entry.built)
    {
        entry.mesh = details.BuildMesh(x, z, m_TerrainSize, renderMode, density);
        entry.empty = entry.mesh == nullptr;
        entry.patchX = x;
        entry.patchY = z;
        entry.built = true;
    }
    // Stamped for reused and empty entries as well; without it the clean-up at the end of Render
    // would destroy them.
    entry.lastUsedFrame = m_FrameCounter;
    return entry;
}

// Takes the world's up into camera space, drops the depth part and turns the rest back. An
// unrotated camera yields up (0, 1, 0) and right (1, 0, 0). Looking straight up or down leaves
// nothing after the depth part is dropped, which is why the normalisation must cope with a zero
// vector.
void DetailRenderer::ComputeCameraVectors(const Tavro::Transform& camera, Vector3f& right, Vector3f& up)
{
    Vector3f localUp = camera.InverseTransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
    localUp.z = 0.0f;
    up = NormalizeSafe(camera.TransformDirection(localUp));
    const Vector3f back = camera.TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    right = NormalizeSafe(Cross(back, up));
}

void DetailRenderer::Render(Tavro::Camera& camera, float viewDistance, int layer, float density)
{
    DetailCameraView view;
    view.position = camera.GetPosition();
    view.worldToClip = camera.GetWorldToClipMatrix();
    view.camera = &camera;
    view.right = Vector3f::zero;
    view.up = Vector3f::zero;
    Tavro::GameObject* go = camera.GetGameObjectPtr();
    if (Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr)
        ComputeCameraVectors(*transform, view.right, view.up);
    Render(view, viewDistance, layer, density);
}

void DetailRenderer::Render(const DetailCameraView& view, float viewDistance, int layer, float density)
{
    // A script's not-a-number density draws nothing instead of reaching the
    // instance counts' float to integer conversion.
    density = density > 0.0f ? std::min(density, 1.0f) : 0.0f;
    TerrainData* data = m_TerrainData;
    const DetailDatabase* database = data != nullptr ? &data->GetDetailDatabase() : nullptr;
    if (IsPlayModeActive())
    {
        // Wind strength scales the passing of time: strength 0.5 and a delta of 0.02 add 0.0005.
        // Outside play mode the time stands still.
        const float strength = database != nullptr ? database->GetWavingGrassStrength() : 0.0f;
        m_WaveTime += GetTimeManager().GetDeltaTime() * strength * 0.05f;
    }
    // Counts calls of this function, not frames of the game.
    m_FrameCounter++;
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int P = details.GetPatchCount();
    if (P <= 0)
        return;

    // Comes before the atlas is fetched and any mesh is built, since both are taken from this
    // database.
    details.RefreshPrototypesIfDirty();
    const DetailPropertyNames& names = Names();
    for (Material* material : m_Materials)
    {
        if (material != nullptr && material->HasProperty(names.mainTex))
            material->SetTexture(names.mainTex, details.GetAtlasTexture());
    }

    // The camera in terrain space. The patch range and the mesh bounds use that space too, so only
    // the frustum test needs the terrain position added.
    const Vector3f c = view.position - m_Position;
    const float r = viewDistance;
    int firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
    // The row range is not computed when the column range fails. The loop is then skipped, nothing
    // gets stamped and the clean-up below empties the caches.
    const bool inRange = PatchRange(c.x, m_TerrainSize.x, r, P, firstColumn, lastColumn) &&
                         PatchRange(c.z, m_TerrainSize.z, r, P, firstRow, lastRow);

    Plane planes[6];
    ExtractFrustumPlanes(view.worldToClip, planes);
    Shader* billboardShader = m_Materials[0] != nullptr ? m_Materials[0]->GetShader() : nullptr;
    const bool billboardsOn = billboardShader != nullptr && billboardShader->IsSupported();
    const float r2 = r * r;

    for (int z = firstRow; inRange && z <= lastRow; z++)
    {
        for (int x = firstColumn; x <= lastColumn; x++)
        {
            if (details.IsPatchEmpty(x, z))
                continue;
            for (int mode = billboardsOn ? 0 : 1; mode < kDetailRenderModeCount; mode++)
            {
                PatchRenderEntry& entry = GetOrCreatePatchEntry(details, x, z, mode, density);
                if (entry.empty || entry.mesh == nullptr)
                {
                    entry.visible = false;
                    continue;
                }
                AABB bounds = entry.mesh->GetLocalAABB();
                // A patch beyond the distance keeps its mesh, having been stamped already, so a
                // camera moving to and fro at the border does not cause rebuilds.
                if (SqrDistancePointAABB(c, bounds) > r2)
                {
                    entry.visible = false;
                    continue;
                }
                bounds.GetCenter() += m_Position;
                entry.visible = AABBIntersectsFrustum(bounds, planes);
            }
        }
    }

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    const ColorRGBAf& tint = details.GetWavingGrassTint();
    for (int mode = 0; mode < kDetailRenderModeCount; mode++)
    {
        MaterialPropertyBlock block;
        block.AddPropertyFloat(names.maxDistanceSqr, r2);
        const float cameraPosition[4] = {c.x, c.y, c.z, 1.0f / r2};
        block.AddPropertyVector(names.cameraPosition, cameraPosition);
        // Lit meshes share the block layout but get no wave amount, so the block is filled anew
        // for each mode.
        const float amount = mode == int(DetailRenderMode::LitMesh) ? 0.0f : details.GetWavingGrassAmount() * 6.0f;
        const float wave[4] = {m_WaveTime, details.GetWavingGrassSpeed() * 0.4f, amount, r2};
        block.AddPropertyVector(names.waveAndDistance, wave);
        const float wavingTint[4] = {tint.r, tint.g, tint.b, tint.a};
        block.AddPropertyVector(names.wavingTint, wavingTint);
        const float right[4] = {view.right.x, view.right.y, view.right.z, 0.0f};
        block.AddPropertyVector(names.cameraRight, right);
        const float up[4] = {view.up.x, view.up.y, view.up.z, 0.0f};
        block.AddPropertyVector(names.cameraUp, up);
        for (auto& item : m_PatchCaches[mode])
        {
            PatchRenderEntry& entry = item.second;
            // The visible flag alone is not enough: an entry seen in render 7 but not requested in
            // render 8 still has it set, and only its stamp tells that it is stale.
            if (!entry.visible || entry.lastUsedFrame != m_FrameCounter || entry.mesh == nullptr)
                continue;
            IntermediateRenderer* renderer = ConstructIntermediateRenderer(
                matrix, entry.mesh, PPtr<Object>(m_Materials[mode]), layer, false, true, 0);
            renderer->SetPropertyBlock(block);
            renderer->SetLightmapIndex(m_LightmapIndex);
            AddIntermediateRenderer(renderer, view.camera);
        }
    }

    for (PatchCache& cache : m_PatchCaches)
    {
        for (auto it = cache.begin(); it != cache.end();)
        {
            // Every mesh queued above carries the current stamp, so none of them is destroyed
            // here.
            if (it->second.lastUsedFrame < m_FrameCounter)
            {
                DeleteObject(it->second.mesh);
                it = cache.erase(it);
            }
            else
                ++it;
        }
    }
}
