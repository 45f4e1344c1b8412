/*
 * Keeps a terrain's detail counts in a square grid of patches and turns them into meshes, one per
 * patch and render mode. Each patch holds parallel slots: one layer byte and one block of per-cell
 * counts, which SetLayers adds, fills and drops. RefreshPrototypes must have rebuilt the prototype
 * geometry and moved its UVs into the shared atlas before a mesh is built, because BuildMesh does
 * not do it. BuildMesh first counts vertices and indices under a fixed cap, then generates that
 * many at most. Both passes share the same slot test and the same dithered instance count, and
 * placement comes from a generator reseeded per cell.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Geometry/TextureAtlas/TextureAtlas.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Run-time objects of the terrain are never saved, shown or edited.
const int kRuntimeHideFlags = 13;
const int kMaxPatchCount = 10000;
// These limits serve both SetDetailResolution, which clamps to them, and ValidateLoaded, which
// drops data outside them. The lower one also keeps the patch size from being zero where
// VisitPatches divides by it.
const int kMinPatchSamples = 8;
const int kMaxPatchSamples = 1000;
const int kMaxAtlasSize = 2048;

const char* const kZeroResolution = "Terrain has zero detail resolution";

// One temporary array of a patch mesh build. Below kStackBytes it lives in
// the builder's frame, so the many small patches of a terrain build their
// meshes without an allocation; larger ones come from the temporary
// allocator. The elements are plain vertex values, set to T() at the start.
template <typename T>
class PatchArray
{
public:
    static const size_t kStackBytes = 2000;

    explicit PatchArray(size_t count) : m_Data(reinterpret_cast<T*>(m_Local)), m_OnHeap(false)
    {
        // The destructor releases the block without destroying the elements, so a type with a
        // destructor of its own would leak whatever it holds.
        static_assert(std::is_trivially_destructible<T>::value, "patch arrays hold plain values");
        static_assert(alignof(T) <= 16, "the stack block is 16-byte aligned");
        // A request of exactly kStackBytes already goes to the allocator. With 12-byte elements,
        // 166 of them (1992 bytes) stay local and 167 (2004 bytes) do not. A count of zero stays
        // local and needs no special case.
        if (count * sizeof(T) >= kStackBytes)
        {
            m_Data = static_cast<T*>(TAVRO_MALLOC_ALIGNED(kMemTempAlloc, count * sizeof(T), alignof(T)));
            m_OnHeap = true;
        }
        std::uninitialized_fill_n(m_Data, count, T());
    }
    ~PatchArray()
    {
        if (m_OnHeap)
            TAVRO_FREE(kMemTempAlloc, m_Data);
    }
    // A copy would point into the other object's local block, or free the same heap block a second
    // time.
    PatchArray(const PatchArray&) = delete;
    PatchArray& operator=(const PatchArray&) = delete;

    T& operator[](size_t index) { return m_Data[index]; }
    const T* data() const { return m_Data; }

private:
    alignas(16) unsigned char m_Local[kStackBytes];
    T* m_Data;
    bool m_OnHeap;
};

// The ordered dither of the instance counts, indexed (x & 7) * 8 + (z & 7).
const float kDither[64] = {
    1,  49, 13, 61, 4,  52, 16, 64, //
    33, 17, 45, 29, 36, 20, 48, 32, //
    9,  57, 5,  53, 12, 60, 8,  56, //
    41, 25, 37, 21, 44, 28, 40, 24, //
    3,  51, 15, 63, 2,  50, 14, 62, //
    35, 19, 47, 31, 34, 18, 46, 30, //
    11, 59, 7,  55, 10, 58, 6,  54, //
    43, 27, 39, 23, 42, 26, 38, 22, //
};

// Looks the object up by its ID instead of converting the reference to a pointer as Resolve does.
// Null covers three cases: an unset reference, an object that is not found, and an object that is
// no Texture2D.
Texture2D* ResolveTextureLocked(PPtr<Texture2D> texture)
{
    if (texture.GetInstanceID() == 0)
        return nullptr;
    Object* object = FindObjectByIDLocked(texture.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(kTexture2DClassID) ? static_cast<Texture2D*>(object) : nullptr;
}

template<class T>
T* Resolve(PPtr<Object> reference, ClassID classID)
{
    Object* object = reference;
    return object != nullptr && object->IsDerivedFrom(classID) ? static_cast<T*>(object) : nullptr;
}

// Empty vertices are what SelectSlot tests, so a cleared prototype is skipped by the counting pass
// and by the building pass alike.
void ClearGeometry(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// The prefab's single-material mesh as the prototype's geometry; false (and
// nothing usable) when any part is missing.
bool CopyPrefabGeometry(DetailPrototype& prototype, Tavro::GameObject& prefab, Texture2D*& texture)
{
    Tavro::Renderer* renderer = prefab.QueryComponent<Tavro::Renderer>();
    // All details share one atlas and one index range, so a prefab drawn with several materials
    // cannot be represented and is refused.
    if (renderer == nullptr || renderer->GetMaterialCount() != 1)
        return false;
    Material* material = Resolve<Material>(renderer->GetMaterial(0), kMaterialClassID);
    Tavro::MeshFilter* filter = prefab.QueryComponent<Tavro::MeshFilter>();
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (material == nullptr || mesh == nullptr || mesh->GetVertexCount() == 0)
        return false;
    const size_t count = mesh->GetVertexCount();
    const UInt32 channels = mesh->GetAvailableChannels();
    prototype.vertices.resize(count);
    mesh->GetVertices(prototype.vertices.data());
    prototype.colors.resize(count);
    // White is neutral for the tint product in GenerateMesh: ((160 + 1) * 255) >> 8 is 160 again,
    // so a mesh without colours takes the tint unchanged.
    if ((channels & kVertexChannelMaskColor) != 0)
        mesh->GetColors32(prototype.colors.data());
    else
        std::fill(prototype.colors.begin(), prototype.colors.end(), ColorRGBA32(255, 255, 255, 255));
    prototype.normals.resize(count);
    if ((channels & kVertexChannelMaskNormal) != 0)
        mesh->GetNormals(prototype.normals.data());
    else
        std::fill(prototype.normals.begin(), prototype.normals.end(), Vector3f(0.0f, 1.0f, 0.0f));
    // By now vertices, colours and normals are already filled in. A false result therefore leaves
    // partial geometry, which the caller has to clear.
    if ((channels & kVertexChannelMaskUV0) == 0)
        return false;
    prototype.uvs.resize(count);
    mesh->GetUv(0, prototype.uvs.data());
    std::vector<UInt32> triangles;
    mesh->GetTriangles(triangles);
    if (triangles.empty())
        return false;
    prototype.triangles.resize(triangles.size());
    for (size_t i = 0; i < triangles.size(); i++)
    {
        // An index past the vertices would make GenerateMesh emit triangles that reach into other
        // instances. The narrowing below could lose bits only for a mesh of more than 65536
        // vertices, and of such a prototype not even one instance fits under kMaxPatchVertices.
        if (triangles[i] >= count)
            return false;
        prototype.triangles[i] = UInt16(triangles[i]);
    }
    Texture* main = material->GetTexture(FastPropertyName("_MainTex"));
    // A material without a 2D main texture is no failure: the geometry is kept and the texture
    // stays null.
    texture = main != nullptr && main->IsDerivedFrom(kTexture2DClassID) ? static_cast<Texture2D*>(main) : nullptr;
    return true;
}
} // namespace

DetailDatabase::~DetailDatabase()
{
    // The database owns the atlas, so a pointer obtained from GetAtlasTexture must not outlive it.
    DeleteObject(m_AtlasTexture);
    m_AtlasTexture = nullptr;
}

// Calls visit once for each patch the block overlaps, with the patch index, its column and row,
// and the overlap as half-open ranges local to the patch. With 8 samples, xBase 6 and width 5,
// column 0 gets x 6 to 8 and column 1 gets x 0 to 3. The patch count must be at least 1, since the
// clamps need a non-empty range; the callers check that first.
template<class Visit>
void DetailDatabase::VisitPatches(int xBase, int yBase, int width, int height, Visit visit) const
{
    // The far ends in 64 bits: a block near the int limits cannot wrap.
    const long long S = m_PatchSamples, P = m_PatchCount;
    const long long xEnd = (long long)xBase + width, yEnd = (long long)yBase + height;
    // The end is exclusive, yet it is divided like a cell. A block ending at cell 16 with 8
    // samples also selects column 2, whose range then comes out empty and is skipped.
    const long long firstColumn = std::clamp(xBase / S, 0LL, P - 1), lastColumn = std::clamp(xEnd / S, 0LL, P - 1);
    const long long firstRow = std::clamp(yBase / S, 0LL, P - 1), lastRow = std::clamp(yEnd / S, 0LL, P - 1);
    for (long long i = firstRow; i <= lastRow; i++)
    {
        for (long long j = firstColumn; j <= lastColumn; j++)
        {
            // A block starting past the grid's last patch clamps to that
            // patch's far edge and visits nothing there.
            const int x0 = int(std::clamp(xBase - j * S, 0LL, S)), x1 = int(std::clamp(xEnd - j * S, 0LL, S));
            const int z0 = int(std::clamp(yBase - i * S, 0LL, S)), z1 = int(std::clamp(yEnd - i * S, 0LL, S));
            if (x0 >= x1 || z0 >= z1)
                continue;
            // Patches are stored row by row with the column running fastest. IsPatchDirty,
            // IsPatchEmpty and the mesh builders compute the same index.
            visit(size_t(j + i * P), int(j), int(i), x0, x1, z0, z1);
        }
    }
}

void DetailDatabase::SetDetailResolution(int resolution, int resolutionPerPatch)
{
    if (resolutionPerPatch < 1)
    {
        ErrorString(FormatToString("Detail resolution per patch must be at least 1, not %d", resolutionPerPatch));
        return;
    }
    // The division drops the remainder: a resolution of 100 with 16 per patch gives 6 patches,
    // covering 96 cells. A resolution below the patch size gives no patches, a state the layer
    // methods report as zero resolution.
    m_PatchCount = std::clamp(resolution / resolutionPerPatch, 0, kMaxPatchCount);
    m_PatchSamples = std::clamp(resolutionPerPatch, kMinPatchSamples, kMaxPatchSamples);
    // Resizing alone would keep the old patches, whose count blocks were laid out for the previous
    // patch size.
    m_Patches.clear();
    m_Patches.resize(size_t(m_PatchCount) * size_t(m_PatchCount));
}

// Appends a slot with all counts zero. Slot k owns the counts from k * cells up to (k + 1) *
// cells, so both vectors must grow together; every reader relies on numberOfObjects holding
// exactly cells entries per layer index.
void DetailDatabase::AddLayerIndex(DetailPatch& patch, int layer)
{
    patch.layerIndices.push_back(UInt8(layer));
    patch.numberOfObjects.resize(patch.numberOfObjects.size() + size_t(m_PatchSamples) * m_PatchSamples, 0);
}

// Closes the gap in both vectors, so later slots move down by one and any pointer or slot number
// kept from before is stale.
void DetailDatabase::RemoveLayerFromPatch(DetailPatch& patch, size_t slot)
{
    const size_t cells = size_t(m_PatchSamples) * m_PatchSamples;
    patch.numberOfObjects.erase(patch.numberOfObjects.begin() + slot * cells,
                                patch.numberOfObjects.begin() + (slot + 1) * cells);
    patch.layerIndices.erase(patch.layerIndices.begin() + slot);
}

bool DetailDatabase::SetLayers(int xBase, int yBase, int width, int height, int layer, const int* counts)
{
    // A slot holds the layer in one byte: layers past 255 cannot be stored.
    if (layer < 0 || layer >= int(m_DetailPrototypes.size()) || layer > 255)
    {
        ErrorString("Detail index out of bounds in DetailDatabase.SetLayers");
        return false;
    }
    if (m_PatchCount <= 0)
    {
        ErrorString(kZeroResolution);
        return false;
    }
    const int S = m_PatchSamples;
    const size_t cells = size_t(S) * S;
    VisitPatches(xBase, yBase, width, height, [&](size_t index, int j, int i, int x0, int x1, int z0, int z1) {
        DetailPatch& patch = m_Patches[index];
        auto found = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), UInt8(layer));
        // For a layer that is not found this equals the old number of slots, which is just where
        // AddLayerIndex appends the new one.
        const size_t slot = size_t(found - patch.layerIndices.begin());
        if (found == patch.layerIndices.end())
            AddLayerIndex(patch, layer);
        // Taken only after AddLayerIndex, because growing the vector may move its storage.
        UInt8* stored = patch.numberOfObjects.data() + slot * cells;
        for (int z = z0; z < z1; z++)
        {
            for (int x = x0; x < x1; x++)
            {
                // Turns the patch-local cell back into a position in the caller's block. With 8
                // samples, xBase 6 and width 5, cell x 2 of column 1 reads entry 8 + 2 - 6 = 4,
                // the last of its row.
                const int value = counts[size_t(i * S + z - yBase) * size_t(width) + size_t(j * S + x - xBase)];
                // A cell is one byte, so 300 is stored as 255 and -1 as 0.
                const UInt8 byte = UInt8(std::clamp(value, 0, 255));
                if (stored[z * S + x] != byte)
                {
                    stored[z * S + x] = byte;
                    patch.dirty = true;
                }
            }
        }
        size_t sum = 0;
        // Sums the whole patch and not just the edited block, as cells outside it may still hold
        // details. A slot whose counts are all zero is removed, including one just added for a
        // block of zeros, so clearing a layer leaves no empty slot behind.
        for (size_t c = 0; c < cells; c++)
            sum += stored[c];
        if (sum == 0)
            RemoveLayerFromPatch(patch, slot);
    });
    // The dirty flags are reset only after this call returns, so IsPatchDirty still tells the
    // changed patches apart while it runs. Swapping the two lines would lose that information.
    m_Owner.NotifyUsers(kTerrainChangedDetails);
    ResetDirtyDetails();
    return true;
}

bool DetailDatabase::GetLayer(int xBase, int yBase, int width, int height, int layer, int* counts) const
{
    if (m_PatchCount <= 0)
    {
        ErrorString(kZeroResolution);
        return false;
    }
    const int S = m_PatchSamples;
    const size_t cells = size_t(S) * S;
    VisitPatches(xBase, yBase, width, height, [&](size_t index, int j, int i, int x0, int x1, int z0, int z1) {
        const DetailPatch& patch = m_Patches[index];
        for (size_t slot = 0; slot < patch.layerIndices.size(); slot++)
        {
            // The comparison is made as int, so a layer that is negative or above 255 matches
            // nothing and leaves the output untouched. The call still returns true.
            if (patch.layerIndices[slot] != layer)
                continue;
            const UInt8* stored = patch.numberOfObjects.data() + slot * cells;
            for (int z = z0; z < z1; z++)
                for (int x = x0; x < x1; x++)
                    counts[size_t(i * S + z - yBase) * size_t(width) + size_t(j * S + x - xBase)] = stored[z * S + x];
        }
    });
    return true;
}

// Works per patch, not per cell: a layer is reported when a touched patch has a slot for it, even
// if its counts inside the rectangle are zero. With a null out the layers are only counted;
// otherwise out needs room for up to one entry per prototype.
int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const
{
    if (m_PatchCount <= 0)
    {
        ErrorString(kZeroResolution);
        return 0;
    }
    std::vector<bool> marked(m_DetailPrototypes.size(), false);
    VisitPatches(xBase, yBase, width, height, [&](size_t index, int, int, int, int, int, int) {
        for (UInt8 layer : m_Patches[index].layerIndices)
        {
            // A patch may name a layer that has no prototype, for example after a shorter list was
            // set. Such layers are left out.
            if (layer < marked.size())
                marked[layer] = true;
        }
    });
    int count = 0;
    for (size_t layer = 0; layer < marked.size(); layer++)
    {
        if (!marked[layer])
            continue;
        if (out != nullptr)
            out[count] = int(layer);
        count++;
    }
    return count;
}

void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    // Rebuilds at once instead of marking the prototypes dirty, so the geometry and atlas are
    // renewed before the users are notified.
    RefreshPrototypes();
    m_Owner.NotifyUsers(kTerrainChangedEverything);
}

void DetailDatabase::RemoveDetailPrototype(int)
{
    ErrorString("only implemented in editor");
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

bool DetailDatabase::IsPatchDirty(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
        return false;
    return m_Patches[size_t(x) + size_t(y) * size_t(m_PatchCount)].dirty;
}

bool DetailDatabase::IsPatchEmpty(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
        return true;
    // Testing for an empty vector is enough after edits, because SetLayers removes slots whose
    // counts are all zero.
    return m_Patches[size_t(x) + size_t(y) * size_t(m_PatchCount)].numberOfObjects.empty();
}

void DetailDatabase::RefreshPrototypeGeometry(std::vector<Texture2D*>& textures)
{
    // One entry per prototype, null where there is no texture, so that packed rectangle i belongs
    // to prototype i.
    textures.assign(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); i++)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        // usePrototypeMesh alone decides the source. A prototype set to use a mesh but lacking a
        // prefab does not fall back to its texture; it ends up without geometry.
        Tavro::GameObject* prefab = prototype.usePrototypeMesh != 0 ? prototype.prototype : nullptr;
        Texture2D* quadTexture = prototype.usePrototypeMesh == 0 ? prototype.prototypeTexture : nullptr;
        if (prefab != nullptr)
        {
            Texture2D* texture = nullptr;
            if (CopyPrefabGeometry(prototype, *prefab, texture))
                textures[i] = texture;
            else
                ClearGeometry(prototype);
        }
        else if (quadTexture != nullptr)
        {
            // The built-in grass quad: grey and transparent at the root,
            // white and opaque at the top.
            prototype.vertices = {Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(-0.5f, 1.0f, 0.0f), Vector3f(0.5f, 1.0f, 0.0f),
                                  Vector3f(0.5f, 0.0f, 0.0f)};
            prototype.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255),
                                ColorRGBA32(255, 255, 255, 255), ColorRGBA32(160, 160, 160, 0)};
            // The corners run bottom left, top left, top right, bottom right. The billboard
            // offsets in GenerateMesh follow the same order and are picked by vertex number, so
            // both must change together.
            prototype.uvs = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, 0.0f)};
            prototype.triangles = {0, 1, 2, 2, 3, 0};
            textures[i] = quadTexture;
        }
        else
            ClearGeometry(prototype);
    }
}

// Maps the 0 to 1 range of each prototype into its atlas rectangle: with x 0.5 and width 0.25, a u
// of 1 becomes 0.75. The UVs are overwritten in place, so this must run once per rebuild; a second
// pass would shrink them again.
void DetailDatabase::RemapUvs(const Rectf* rects, size_t rectCount)
{
    for (size_t i = 0; i < m_DetailPrototypes.size(); i++)
    {
        // A prototype past the packed rectangles gets an empty one.
        const Rectf rect = i < rectCount ? rects[i] : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rect.x + uv.x * rect.width, rect.y + uv.y * rect.height);
    }
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> textures;
    // Must come first on either path, since it restores the UVs to the prototype's own range
    // before RemapUvs moves them.
    RefreshPrototypeGeometry(textures);
    // An atlas from PreloadTextureAtlas is already packed, so only its setup and the UV mapping
    // remain. Clearing the flag makes this happen once; the next refresh packs again into the same
    // texture object.
    if (m_AtlasTexture != nullptr && m_AtlasPreloaded)
    {
        m_AtlasTexture->SetHideFlags(kRuntimeHideFlags);
        m_AtlasTexture->SetWrapMode(kTexWrapClamp);
        RemapUvs(m_AtlasRects.data(), m_AtlasRects.size());
        m_AtlasTexture->OnAwake(0);
        m_AtlasPreloaded = false;
        m_IsPrototypesDirty = false;
        return;
    }
    if (m_AtlasTexture == nullptr)
    {
        m_AtlasTexture = Object::Produce<Texture2D>();
        // Leaves the dirty flag as it was, so if it was set, RefreshPrototypesIfDirty tries again.
        if (m_AtlasTexture == nullptr)
            return;
        m_AtlasTexture->Reset();
        m_AtlasTexture->OnAwake(4);
        m_AtlasTexture->SetHideFlags(kRuntimeHideFlags);
        m_AtlasTexture->InitTexture(2, 2, kTexFormatARGB32, kTextureMipMap, 1);
        m_AtlasTexture->SetWrapMode(kTexWrapClamp);
    }
    std::vector<Rectf> rects(textures.size());
    // Without prototypes nothing is packed, and a newly created atlas keeps its 2 by 2 size.
    if (!textures.empty())
        PackTexturesUnique(*m_AtlasTexture, kMaxAtlasSize, int(textures.size()), textures.data(), rects.data(), 0,
                           true, false);
    RemapUvs(rects.data(), rects.size());
    m_IsPrototypesDirty = false;
}

void DetailDatabase::RefreshPrototypesIfDirty()
{
    if (m_IsPrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::PreloadTextureAtlas()
{
    if (m_PreloadTextureAtlasData.empty())
        return;
    std::vector<Texture2D*> textures(m_PreloadTextureAtlasData.size());
    for (size_t i = 0; i < textures.size(); i++)
    {
        textures[i] = ResolveTextureLocked(m_PreloadTextureAtlasData[i]);
        // All or nothing: rectangles are matched to prototypes by position, so a texture cannot be
        // left out. Returning here keeps the current atlas, and RefreshPrototypes does the packing
        // itself.
        if (textures[i] == nullptr)
            return;
    }
    Texture2D* atlas = Object::Produce<Texture2D>(
        0, kMemBaseObject, Thread::CurrentThreadIsMainThread() ? kCreateOnMainThread : kCreateOnLoadingThread);
    if (atlas == nullptr)
        return;
    atlas->Reset();
    m_AtlasRects.assign(textures.size(), Rectf());
    PackTexturesUnique(*atlas, kMaxAtlasSize, int(textures.size()), textures.data(), m_AtlasRects.data(), 0, false,
                       false);
    // The old atlas is given up only once the new one exists and is packed, so the early returns
    // above leave the database as it was.
    DeleteObject(m_AtlasTexture);
    m_AtlasTexture = atlas;
    m_AtlasPreloaded = true;
}

void DetailDatabase::ValidateLoaded()
{
    // Checked before anything else because the sizes below are products of these values, and a
    // negative count would turn into a huge unsigned one.
    if (m_PatchCount < 0 || m_PatchCount > kMaxPatchCount || m_PatchSamples < kMinPatchSamples ||
        m_PatchSamples > kMaxPatchSamples)
    {
        ErrorStringObject(FormatToString("The terrain's detail patches are damaged: %d patches of %d samples; "
                                         "dropping the details",
                                         m_PatchCount, m_PatchSamples),
                          &m_Owner);
        m_PatchCount = 0;
        // The smallest valid size rather than zero, so later divisions by the patch size still
        // work.
        m_PatchSamples = kMinPatchSamples;
        m_Patches.clear();
        return;
    }
    const size_t patchCount = size_t(m_PatchCount) * size_t(m_PatchCount);
    if (m_Patches.size() != patchCount)
    {
        ErrorStringObject(FormatToString("The terrain has %d detail patches where its grid needs %d; the missing "
                                         "ones are empty",
                                         int(m_Patches.size()), int(patchCount)),
                          &m_Owner);
        // Also drops surplus patches when there are too many. Those that remain keep their index
        // and therefore their place in the grid.
        m_Patches.resize(patchCount);
    }
    const size_t cells = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    for (size_t p = 0; p < m_Patches.size(); p++)
    {
        DetailPatch& patch = m_Patches[p];
        // The flag is not part of the stored record, so it has to be set here.
        patch.dirty = false;
        // The slot invariant of AddLayerIndex: two layers at 8 samples need 2 * 64 = 128 counts. A
        // patch that breaks it cannot be split into slots reliably, so both vectors are emptied
        // together, which satisfies the rule again.
        if (patch.numberOfObjects.size() == patch.layerIndices.size() * cells)
            continue;
        ErrorStringObject(FormatToString("Detail patch %d holds %d counts for %d layers of %d cells; emptying it",
                                         int(p), int(patch.numberOfObjects.size()), int(patch.layerIndices.size()),
                                         int(cells)),
                          &m_Owner);
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
    }
}

// ---- patch meshes ----

int DetailDatabase::InstancesOfCell(int count, float density, int x, int z)
{
    // The offset added before truncation lies strictly between 0 and 1, so at density 1 the count
    // comes out unchanged and a count of 0 stays 0. With count 3 and density 0.5, the sum is 1.5
    // plus the offset: cell (0, 0) has 0.5/64 and gives 1, cell (1, 0) has 32.5/64 and gives 2.
    // Over an 8 by 8 block half the cells get 2, which averages to 1.5.
    return int(float(count) * density + (kDither[(x & 7) * 8 + (z & 7)] - 0.5f) * (1.0f / 64.0f));
}

// Both mesh passes choose their slots through this test, so they agree on what is drawn. It also
// keeps layer bytes without a prototype from indexing past the list, and the test for vertices
// keeps the passes from dividing by a vertex count of zero.
bool DetailDatabase::SelectSlot(const DetailPatch& patch, size_t slot, int renderMode) const
{
    const int layer = patch.layerIndices[slot];
    if (layer >= int(m_DetailPrototypes.size()))
        return false;
    const DetailPrototype& prototype = m_DetailPrototypes[size_t(layer)];
    return prototype.renderMode == renderMode && !prototype.vertices.empty();
}

void DetailDatabase::ComputePatchMeshSize(const DetailPatch& patch, int renderMode, float density, int& vertexCount,
                                          int& indexCount) const
{
    vertexCount = 0;
    indexCount = 0;
    const int S = m_PatchSamples;
    for (size_t slot = 0; slot < patch.layerIndices.size(); slot++)
    {
        if (!SelectSlot(patch, slot, renderMode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[patch.layerIndices[slot]];
        const int V = int(prototype.vertices.size()), I = int(prototype.triangles.size());
        const UInt8* counts = patch.numberOfObjects.data() + slot * size_t(S) * S;
        // A patch can have a million cells of up to 255 details each, and the density scales that
        // further, so the sum is kept in 64 bits.
        long long sum = 0;
        for (int z = 0; z < S; z++)
        {
            for (int x = 0; x < S; x++)
            {
                const int n = counts[z * S + x];
                if (n != 0)
                    sum += InstancesOfCell(n, density, x, z);
            }
        }
        // Earlier slots use up the budget first, and only whole instances count. A quad of 4
        // vertices and 6 indices can appear at most 12500 times, giving 50000 vertices and 75000
        // indices; a slot after that gets nothing.
        const int allowed = (kMaxPatchVertices - vertexCount) / V;
        const int instances = int(std::min<long long>(sum, allowed));
        vertexCount += instances * V;
        indexCount += instances * I;
    }
}

Mesh* DetailDatabase::BuildMesh(int patchX, int patchY, const Vector3f& terrainSize, int renderMode, float density)
{
    if (patchX < 0 || patchY < 0 || patchX >= m_PatchCount || patchY >= m_PatchCount)
        return nullptr;
    const DetailPatch& patch = m_Patches[size_t(patchX) + size_t(patchY) * size_t(m_PatchCount)];
    int vertexCount = 0, indexCount = 0;
    // Sizing comes before the mesh is created, so an empty patch costs no object. Building reseeds
    // the shared m_Random, so two builds on the same database must not overlap.
    ComputePatchMeshSize(patch, renderMode, density, vertexCount, indexCount);
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    Mesh* mesh = Object::Produce<Mesh>();
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->OnAwake(4);
    mesh->SetHideFlags(kRuntimeHideFlags);
    GenerateMesh(*mesh, patchX, patchY, terrainSize, renderMode, density, vertexCount, indexCount);
    return mesh;
}

void DetailDatabase::GenerateMesh(Mesh& mesh, int patchX, int patchY, const Vector3f& terrainSize, int renderMode,
                                  float density, int vertexCount, int indexCount)
{
    if (patchX < 0 || patchY < 0 || patchX >= m_PatchCount || patchY >= m_PatchCount || vertexCount < 0 ||
        indexCount < 0)
        return;
    const bool billboard = renderMode == int(DetailRenderMode::Billboard);
    const DetailPatch& patch = m_Patches[size_t(patchX) + size_t(patchY) * size_t(m_PatchCount)];
    const Heightmap& heightmap = m_Owner.GetHeightmap();
    const int S = m_PatchSamples, P = m_PatchCount, R = P * S;
    // The passed sizes are upper bounds for the arrays below. The mesh is later sized by what was
    // really generated, which can be less near the vertex cap.
    const size_t vertexSlots = static_cast<size_t>(vertexCount), indexSlots = static_cast<size_t>(indexCount);
    PatchArray<Vector3f> positions(vertexSlots);
    PatchArray<Vector3f> normals(vertexSlots);
    PatchArray<ColorRGBA32> colors(vertexSlots);
    PatchArray<Vector2f> uvs(vertexSlots);
    PatchArray<Vector2f> lightmapUvs(vertexSlots);
    PatchArray<UInt16> indices(indexSlots);
    PatchArray<Vector4f> tangents(billboard ? vertexSlots : 0);
    int generated = 0, indexTotal = 0;
    float maxHeight = 0.0f, maxHalfWidth = 0.0f;

    for (size_t slot = 0; slot < patch.layerIndices.size(); slot++)
    {
        if (!SelectSlot(patch, slot, renderMode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[patch.layerIndices[slot]];
        const int V = int(prototype.vertices.size()), I = int(prototype.triangles.size());
        const bool hasNormals = prototype.normals.size() == prototype.vertices.size();
        for (int z = 0; z < S; z++)
        {
            for (int x = 0; x < S; x++)
            {
                // Numbers the cell across all slots of the patch: slot 1, z 2, x 3 at 8 samples is
                // (8 + 2) * 8 + 3 = 83. It indexes the counts and feeds the seed, so a layer's
                // placement depends on its slot and changes if an earlier slot is removed.
                const int cell = (int(slot) * S + z) * S + x;
                int n = patch.numberOfObjects[size_t(cell)];
                if (n == 0)
                    continue;
                // Density is not part of the seed, and each instance of a mode draws the same
                // number of values. Lowering the density therefore drops the last instances of a
                // cell and leaves the others where they were. The arithmetic is unsigned, so large
                // grids simply wrap.
                m_Random.Seed((UInt32(patchX) * UInt32(P) + UInt32(patchY)) * 1013u + UInt32(cell));
                n = std::min(n, (kMaxPatchVertices - generated) / V);
                const int instances = InstancesOfCell(n, density, x, z);
                for (int k = 0; k < instances; k++)
                {
                    // The arrays hold what the counting pass allowed.
                    if (generated + V > vertexCount || indexTotal + I > indexCount)
                        break;
                    // The order of the draws is part of the result: adding one, or moving the
                    // rotation draw ahead of these, would shift every detail of the terrain.
                    const float jx = m_Random.NextFloat();
                    const float jz = m_Random.NextFloat();
                    // Position across the whole terrain from 0 to 1: patch, cell and jitter. With
                    // 4 patches of 8 samples, patch 1, cell 2 and jitter 0.5 give 0.25 + 0.0625 +
                    // 0.015625 = 0.328125, which is then scaled by the terrain size.
                    const float nx = float(patchX) / float(P) + float(x) / float(R) + jx / float(R);
                    const float nz = float(patchY) / float(P) + float(z) / float(R) + jz / float(R);
                    const Vector3f root(nx * terrainSize.x, heightmap.GetInterpolatedHeight(nx, nz),
                                        nz * terrainSize.z);
                    // Sampled at the terrain position, so the variation continues across patch
                    // borders. The same t drives colour and size: 0 is dry and smallest, 1 is
                    // healthy and largest.
                    const float t =
                        PerlinNoise::NoiseNormalized(root.x * prototype.noiseSpread, root.z * prototype.noiseSpread);
                    const ColorRGBAf blend = prototype.dryColor * (1.0f - t) + prototype.healthyColor * t;
                    const ColorRGBA32 tint(blend);
                    for (int v = 0; v < V; v++)
                    {
                        const ColorRGBA32& own = prototype.colors[size_t(v)];
                        ColorRGBA32& out = colors[size_t(generated + v)];
                        // Adding 1 lets the shift stand in for a division by 255: a tint of 255
                        // keeps the vertex colour exactly, and a tint of 205 on the grey root
                        // value 160 gives (206 * 160) >> 8 = 128.
                        out.r = UInt8(((tint.r + 1) * own.r) >> 8);
                        out.g = UInt8(((tint.g + 1) * own.g) >> 8);
                        out.b = UInt8(((tint.b + 1) * own.b) >> 8);
                        out.a = UInt8(((tint.a + 1) * own.a) >> 8);
                        // Every vertex of an instance gets the root's terrain position, so the
                        // whole detail shares one point in this UV set.
                        lightmapUvs[size_t(generated + v)] = Vector2f(nx, nz);
                        uvs[size_t(generated + v)] = prototype.uvs[size_t(v)];
                    }
                    if (billboard)
                    {
                        const float height =
                            prototype.minHeight + (prototype.maxHeight - prototype.minHeight) * t;
                        const float halfWidth =
                            prototype.minWidth * 0.5f + (prototype.maxWidth - prototype.minWidth) * 0.5f * t;
                        maxHeight = std::max(maxHeight, height);
                        maxHalfWidth = std::max(maxHalfWidth, halfWidth);
                        const Vector3f normal = heightmap.GetInterpolatedNormal(nx, nz);
                        const Vector4f corners[4] = {Vector4f(-halfWidth, 0.0f, 0.0f, 0.0f),
                                                     Vector4f(-halfWidth, height, 0.0f, 0.0f),
                                                     Vector4f(halfWidth, height, 0.0f, 0.0f),
                                                     Vector4f(halfWidth, 0.0f, 0.0f, 0.0f)};
                        for (int v = 0; v < V; v++)
                        {
                            // All vertices of a billboard sit at its root, and the corner offset
                            // travels in the tangent. The quad has no area in the mesh itself,
                            // which is why the bounds are enlarged at the end.
                            positions[size_t(generated + v)] = root;
                            normals[size_t(generated + v)] = normal;
                            // The mask keeps the lookup within the four corners when a billboard
                            // prototype takes its geometry from a mesh with more vertices.
                            tangents[size_t(generated + v)] = corners[v & 3];
                        }
                    }
                    else
                    {
                        const float angle = m_Random.NextFloat() * 6.2831850f;
                        // A turn about the vertical axis, written with half the angle as
                        // quaternions require: half a turn gives (0, 1, 0, 0), up to rounding.
                        const Quaternionf rotation(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f));
                        const float width = prototype.maxWidth * t + prototype.minWidth * (1.0f - t);
                        const float height = prototype.maxHeight * t + prototype.minHeight * (1.0f - t);
                        const Vector3f scale(width, height, width);
                        const bool waving = renderMode == int(DetailRenderMode::WavingMesh);
                        const Vector3f groundNormal =
                            waving ? heightmap.GetInterpolatedNormal(nx, nz) : Vector3f(0.0f, 1.0f, 0.0f);
                        for (int v = 0; v < V; v++)
                        {
                            const Vector3f& local = prototype.vertices[size_t(v)];
                            positions[size_t(generated + v)] =
                                root + RotateVectorByQuat(rotation, Vector3f(scale.x * local.x, scale.y * local.y,
                                                                             scale.z * local.z));
                            // A lit quad has no normals of its own: it faces up.
                            const Vector3f own = hasNormals ? prototype.normals[size_t(v)] : Vector3f(0.0f, 1.0f, 0.0f);
                            // Waving details take the ground normal at their root for all
                            // vertices, so they are shaded like the terrain below them. The other
                            // mesh mode turns the prototype's own normals along with the instance.
                            normals[size_t(generated + v)] = waving ? groundNormal : RotateVectorByQuat(rotation, own);
                        }
                    }
                    // Prototype indices start at 0, so they are shifted by the vertices already
                    // written. The cap of kMaxPatchVertices keeps the sum within 16 bits.
                    for (int e = 0; e < I; e++)
                        indices[size_t(indexTotal + e)] = UInt16(prototype.triangles[size_t(e)] + generated);
                    generated += V;
                    indexTotal += I;
                }
            }
        }
    }

    // The masks differ in a single bit, matching the one channel that is written for billboards
    // only, the tangent.
    const UInt32 channels = billboard ? 63u : 31u;
    mesh.Clear(true);
    mesh.ResizeVertices(UInt32(generated), channels);
    VertexData& data = mesh.GetVertexDataForWriting();
    auto write = [&](int channel, const auto* source) {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(source)>>;
        // The mesh's vertex data is reached through a stride, so the channels are copied value by
        // value and not as blocks.
        StrideIterator<T> it = data.MakeStrideIterator<T>(channel);
        if (data.GetChannelPointer(channel) == nullptr)
            return;
        for (int v = 0; v < generated; v++, ++it)
            *it = source[v];
    };
    write(kVertexChannelPosition, positions.data());
    write(kVertexChannelColor, colors.data());
    write(kVertexChannelNormal, normals.data());
    write(kVertexChannelUV0, uvs.data());
    write(kVertexChannelUV1, lightmapUvs.data());
    if (billboard)
        write(kVertexChannelTangent, tangents.data());
    mesh.SetIndices(indices.data(), UInt32(indexTotal), 0, kPrimitiveTriangles, kSetIndices16Bit);
    mesh.SetChannelsDirty(channels, true);
    // Needs the positions written above. For billboards it covers only the roots.
    mesh.RecalculateBounds();
    if (billboard)
    {
        AABB bounds = mesh.GetLocalAABB();
        // A camera-facing quad may turn in any horizontal direction or lean over, so the larger of
        // its half width and height pads both horizontal axes.
        const float e = std::max(maxHalfWidth, maxHeight);
        // Raising the centre and the vertical extent by the same half height moves only the top.
        // With a height of 2 the centre rises by 1 and the extent grows by 1, so the bottom stays
        // and the top gains 2.
        bounds.GetCenter().y += maxHeight * 0.5f;
        bounds.GetExtent() += Vector3f(e, maxHeight * 0.5f, e);
        mesh.SetBounds(bounds);
    }
}
