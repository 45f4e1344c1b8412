#pragma once

// Draws the details of one terrain for each camera: keeps one mesh per
// detail patch and render mode (built on first request from the detail
// database), picks the patches within the view distance, culls them against
// the camera, hands the waving-grass and billboard parameters to three fixed
// materials and queues one one-frame draw per visible patch mesh. Meshes
// that a render did not request are destroyed at its end. A plain native
// object owned by its managed wrapper.

#include <map>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Utilities/MemoryPool.h"

class Material;
class Mesh;
class TerrainData;
namespace Tavro
{
class Camera;
class Transform;
} // namespace Tavro

// Single nodes of the patch caches come from one block pool per node type;
// several at once from the general allocator.
template<class T>
class DetailPoolAllocator
{
public:
    typedef T value_type;
    DetailPoolAllocator() = default;
    template<class U>
    DetailPoolAllocator(const DetailPoolAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        if (n == 1)
            return static_cast<T*>(Pool().Allocate());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1)
            Pool().Deallocate(p);
        else
            ::operator delete(p);
    }
    template<class U>
    bool operator==(const DetailPoolAllocator<U>&) const
    {
        return true;
    }
    template<class U>
    bool operator!=(const DetailPoolAllocator<U>&) const
    {
        return false;
    }

private:
    // Lives for the process: caches may be destroyed during static clean-up.
    static MemoryPool& Pool()
    {
        static MemoryPool* pool = new MemoryPool(false, "DetailPatchCache", int(sizeof(T)), 16 * 1024);
        return *pool;
    }
};

struct PatchRenderEntry
{
    // Owned; null for a patch without details of this mode.
    Mesh* mesh = nullptr;
    bool visible = false;
    bool empty = false;
    bool built = false;
    int lastUsedFrame = 0;
    int patchX = 0;
    int patchY = 0;
};

// What a render needs of its camera, in world space.
struct DetailCameraView
{
    Vector3f position;
    Matrix4x4f worldToClip;
    // Unit vectors, or zero.
    Vector3f right;
    Vector3f up;
    // The camera the draws are queued for; null queues them for every camera.
    Tavro::Camera* camera = nullptr;
};

class DetailRenderer
{
public:
    typedef std::map<int, PatchRenderEntry, std::less<int>,
                     DetailPoolAllocator<std::pair<const int, PatchRenderEntry>>>
        PatchCache;

    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    // Destroys the cached meshes and the materials still held.
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    void Render(Tavro::Camera& camera, float viewDistance, int layer, float density);
    void Render(const DetailCameraView& view, float viewDistance, int layer, float density);
    void ReloadDirtyDetails();
    void ReloadAllDetails();
    // Destroys the three materials.
    void Dispose();

    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = UInt8(index); }
    Material* GetMaterial(int renderMode) const { return m_Materials[renderMode]; }
    const PatchCache& GetCache(int renderMode) const { return m_PatchCaches[renderMode]; }
    float GetWaveTime() const { return m_WaveTime; }
    int GetFrameCounter() const { return m_FrameCounter; }
    const Vector3f& GetTerrainSize() const { return m_TerrainSize; }

    // The camera's right and up vectors for the billboards: up is the world
    // up seen in the camera's plane.
    static void ComputeCameraVectors(const Tavro::Transform& camera, Vector3f& right, Vector3f& up);

private:
    PatchRenderEntry& GetOrCreatePatchEntry(DetailDatabase& details, int x, int z, int renderMode, float density);
    static void DestroyEntries(PatchCache& cache);

    Material* m_Materials[kDetailRenderModeCount];
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    UInt8 m_LightmapIndex;
    PatchCache m_PatchCaches[kDetailRenderModeCount];
    Vector3f m_Position;
    int m_FrameCounter;
    float m_WaveTime;
};
