#pragma once

// The detail objects of a terrain as stored with the asset: square patches
// of per-cell counts per detail layer, the detail prototypes, the waving
// grass settings, and (stored in the same record) the tree prototypes and
// instances of the tree database.

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Mesh;
class TerrainData;

// The placement generator of the patch meshes: xorshift over four words,
// reseeded per count cell so that a patch always rebuilds the same.
struct DetailRandom
{
    UInt32 x = 0, y = 0, z = 0, w = 0;

    DetailRandom() { Seed(0); }
    void Seed(UInt32 seed)
    {
        x = seed;
        y = 1812433253u * x + 1u;
        z = 1812433253u * y + 1u;
        w = 1812433253u * z + 1u;
    }
    UInt32 Next()
    {
        const UInt32 t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // In [0, 1], both ends included.
    float NextFloat() { return float(Next() & 0x7FFFFFu) * (1.0f / 8388607.0f); }
};

// The value of DetailPrototype::renderMode.
enum class DetailRenderMode
{
    // Camera-facing quads built from the prototype texture.
    Billboard = 0,
    // Copies of the prototype mesh, vertex lit.
    LitMesh = 1,
    // Copies of the prototype mesh, waving like grass.
    WavingMesh = 2,
};
const int kDetailRenderModeCount = 3;

struct DetailPatch
{
    AABB bounds;
    // Set while SetLayers runs, for the patches whose counts it changed.
    bool dirty = false;
    std::vector<UInt8> layerIndices;
    std::vector<UInt8> numberOfObjects;

    DECLARE_SERIALIZE_NO_PPTR(DetailPatch)
};

struct DetailPrototype
{
    PPtr<Tavro::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    int renderMode = 2;
    int usePrototypeMesh = 0;

    // The geometry one detail copies, rebuilt from the prefab or texture by
    // RefreshPrototypes; never stored. No vertices: the prototype draws
    // nothing.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<UInt16> triangles;

    DECLARE_SERIALIZE(DetailPrototype)
};

class DetailDatabase
{
public:
    // At most this many vertices in one patch mesh: indices stay 16-bit.
    enum { kMaxPatchVertices = 50000 };

    DetailDatabase(TerrainData& owner, TreeDatabase& trees) : m_Owner(owner), m_TreeDatabase(trees) {}
    // Destroys the atlas.
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    DECLARE_SERIALIZE(DetailDatabase)

    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    int GetResolution() const { return m_PatchCount * m_PatchSamples; }
    const std::vector<DetailPatch>& GetPatches() const { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    void SetWavingGrassTint(const ColorRGBAf& tint) { m_WavingGrassTint = tint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    void SetWavingGrassStrength(float value) { m_WavingGrassStrength = value; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    void SetWavingGrassAmount(float value) { m_WavingGrassAmount = value; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    void SetWavingGrassSpeed(float value) { m_WavingGrassSpeed = value; }
    Texture2D* GetAtlasTexture() const { return m_AtlasTexture; }
    const std::vector<Rectf>& GetAtlasRects() const { return m_AtlasRects; }
    const DetailRandom& GetRandom() const { return m_Random; }

    // Counts are lost; a patch size below 1 is refused with an error.
    void SetDetailResolution(int resolution, int resolutionPerPatch);
    // Rectangles in detail cells; counts dense, row-major, width per row.
    // Refused (false, nothing changed) for a layer past the prototypes or a
    // zero resolution.
    bool SetLayers(int xBase, int yBase, int width, int height, int layer, const int* counts);
    // Fills only the cells of patches holding the layer; the caller zeroes.
    bool GetLayer(int xBase, int yBase, int width, int height, int layer, int* counts) const;
    // The layers any visited patch holds, ascending, into `out` when given;
    // returns their number.
    int GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const;
    void SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
    void RemoveDetailPrototype(int index);
    void RefreshPrototypes();
    void RefreshPrototypesIfDirty();
    void SetDirty() { m_IsPrototypesDirty = true; }
    bool IsPrototypesDirty() const { return m_IsPrototypesDirty; }
    // On the loading thread: packs the stored atlas textures, uploaded later
    // by RefreshPrototypes on the main thread.
    void PreloadTextureAtlas();
    void ResetDirtyDetails();
    bool IsPatchDirty(int x, int y) const;
    bool IsPatchEmpty(int x, int y) const;

    // A new run-time mesh of the patch's details of one render mode in
    // terrain space, or null when it has none. The caller owns it.
    Mesh* BuildMesh(int patchX, int patchY, const Vector3f& terrainSize, int renderMode, float density);
    void ComputePatchMeshSize(const DetailPatch& patch, int renderMode, float density, int& vertexCount,
                              int& indexCount) const;
    void GenerateMesh(Mesh& mesh, int patchX, int patchY, const Vector3f& terrainSize, int renderMode, float density,
                      int vertexCount, int indexCount);
    // The instances of a cell holding `count` at the density, with the
    // ordered dither of its column and row.
    static int InstancesOfCell(int count, float density, int x, int z);

    // After a read: sizes that disagree with the patch grid are emptied (or
    // the grid dropped) with an error, so meshing never reads past them.
    void ValidateLoaded();

private:
    template<class Visit>
    void VisitPatches(int xBase, int yBase, int width, int height, Visit visit) const;
    void AddLayerIndex(DetailPatch& patch, int layer);
    void RemoveLayerFromPatch(DetailPatch& patch, size_t slot);
    // Builds every prototype's geometry; fills the atlas texture of each.
    void RefreshPrototypeGeometry(std::vector<Texture2D*>& textures);
    void RemapUvs(const Rectf* rects, size_t rectCount);
    bool SelectSlot(const DetailPatch& patch, size_t slot, int renderMode) const;

    TerrainData& m_Owner;
    TreeDatabase& m_TreeDatabase;
    bool m_IsPrototypesDirty = true;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    Texture2D* m_AtlasTexture = nullptr;
    // Packed on the loading thread and not registered or uploaded yet.
    bool m_AtlasPreloaded = false;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    DetailRandom m_Random;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    std::vector<Rectf> m_AtlasRects;
};

template<class TransferFunction>
void DetailPatch::Transfer(TransferFunction& transfer)
{
    TRANSFER(bounds);
    // Byte arrays: each is followed by its alignment.
    TRANSFER(layerIndices);
    TRANSFER(numberOfObjects);
}

template<class TransferFunction>
void DetailPrototype::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(prototype);
    TRANSFER(prototypeTexture);
    TRANSFER(minWidth);
    TRANSFER(maxWidth);
    TRANSFER(minHeight);
    TRANSFER(maxHeight);
    TRANSFER(noiseSpread);
    TRANSFER(bendFactor);
    TRANSFER(healthyColor);
    TRANSFER(dryColor);
    TRANSFER(lightmapFactor);
    transfer.TransferWithTypeString(renderMode, "renderMode", "int");
    transfer.TransferWithTypeString(usePrototypeMesh, "usePrototypeMesh", "int");
}

template<class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Patches);
    TRANSFER(m_DetailPrototypes);
    transfer.TransferWithTypeString(m_PatchCount, "m_PatchCount", "int");
    transfer.TransferWithTypeString(m_PatchSamples, "m_PatchSamples", "int");
    TRANSFER(m_RandomRotations);
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
    TRANSFER(m_WavingGrassStrength);
    TRANSFER(m_WavingGrassAmount);
    TRANSFER(m_WavingGrassSpeed);
    transfer.Transfer(m_TreeDatabase.GetInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase.GetTreePrototypes(), "m_TreePrototypes");
    TRANSFER(m_PreloadTextureAtlasData);
    // Patch sizes that disagree with the grid would be read past later.
    if constexpr (TransferFunction::IsReading())
        ValidateLoaded();
}
