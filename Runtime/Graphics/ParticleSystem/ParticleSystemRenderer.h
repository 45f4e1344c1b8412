#pragma once

// The renderer of the modular particle system. It draws the particles of
// the ParticleSystem on its own game object and of every descendant that
// has a system but no renderer of its own, merged into one draw and sort.
// Quads are built on the processor in view space (billboard, stretched,
// horizontal, vertical); mesh mode copies one of up to four meshes per
// particle. Consecutive particle renderers of one shader pass are batched
// into shared chunks of the device's dynamic vertex buffer.

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

struct BatchInstanceData;

namespace Tavro
{
class ParticleSystem;

enum ParticleSystemRenderMode
{
    kParticleSystemBillboard = 0,
    kParticleSystemStretched = 1,
    kParticleSystemHorizontal = 2,
    kParticleSystemVertical = 3,
    kParticleSystemMesh = 4,
};

enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDepth = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

// Position, normal, colour, uv and tangent.
const unsigned kParticleQuadChannelMask = 47;
// Most particles of one quad chunk (four vertices each, 16-bit indices).
const int kParticlesPerQuadChunk = 5333;
// A mesh chunk is closed before it would pass either limit.
const unsigned kMeshChunkMaxVertices = 65536;
const unsigned kMeshChunkMaxIndices = 32000;

// One quad corner: position, normal, colour, uv, and in the tangent the uv
// of the same corner in the next sheet tile with the blend between the two.
struct ParticleSystemQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    Vector4f tangent;
};
static_assert(sizeof(ParticleSystemQuadVertex) == 52, "quad vertices are 52 bytes");

// The per-particle values a draw reads besides the particles.
struct ParticleDrawValues
{
    dynamic_array<ColorRGBA32> color;
    dynamic_array<float> size;
    dynamic_array<float> frame; // present with the texture-sheet module
    bool hasFrames = false;

    void Resize(size_t count, bool withFrames);
    void Swap(size_t a, size_t b);
};

// What one draw computes once and every particle uses.
struct ParticleSystemQuadConstants
{
    Matrix4x4f particlesToView; // M = V x L
    Matrix4x4f viewToWorld;     // W
    float kDepth = 0.0f;        // size limit: kDepth * z + kConst
    float kConst = 0.0f;
    int tilesX = 1;
    int tilesY = 1;
    bool hasSheet = false;
    Vector3f cameraVelocity; // in view space
    Vector3f axisA, axisB;   // the quad plane of the horizontal and vertical modes
    Vector3f baseNormal;     // N0, in world space
    float bend = 0.0f;

    ParticleSystemQuadConstants()
    {
        particlesToView.SetIdentity();
        viewToWorld.SetIdentity();
    }
};

// The drawing settings the quad writers read.
struct ParticleSystemQuadSettings
{
    int renderMode = kParticleSystemBillboard;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float cameraVelocityScale = 0.0f;
    float normalDirection = 1.0f;
};

// Fills the mode's axes and normals of c from the view matrix (world to
// view); particlesToView, the size limit and the tiles are the caller's.
void SetupQuadAxes(ParticleSystemQuadConstants& c, const ParticleSystemQuadSettings& settings, const Matrix4x4f& view);
// The vertical mode's horizontal axis in world space: the camera's right
// axis on the world horizontal plane, normalised (zero when the camera
// looks straight up or down).
Vector3f VerticalQuadAxis(const Matrix4x4f& viewToWorld);
// Four vertices per particle of [first, end) into out.
void WriteParticleQuads(ParticleSystemQuadVertex* out, const ParticleSystemQuadConstants& c, const ParticleSystemQuadSettings& settings,
                        const ParticleSystemParticles& particles, const ParticleDrawValues& values, size_t first,
                        size_t end);

struct SortKeyEntry
{
    SInt32 index;
    SInt32 key;
};

class ParticleSystemRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ParticleSystemRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(ParticleSystemRenderer)
public:
    static constexpr int kMaxMeshes = 4;

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    static void InitializeClass();

    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    float GetSortingFudge() const override { return m_SortingFudge; }
    void Render(int subsetIndex, const ChannelBinding& channels) override;
    // Mesh copies are indexed triangles of their own, never quads of a batch.
    bool CanJoinBatch() const override { return m_RenderMode != kParticleSystemMesh; }

    // Batched draw of a run of two or more particle system renderers.
    static void RenderBatch(const BatchInstanceData* instances, size_t count, const ChannelBinding& channels);
    // The groups of a batch: consecutive renderers while their total stays
    // at most one quad chunk; a larger renderer forms a group alone. Returns
    // the first index of each group.
    static void GroupBatch(const size_t* particleCounts, size_t count, dynamic_array<size_t>& groupStarts);

    void CacheMeshes();
    int GetCachedMeshCount() const;
    // The mesh of a cache slot, resolved now (null once it is gone).
    Mesh* GetCachedMesh(int slot) const;
    const dynamic_array<UInt16>& GetCachedMeshIndices(int slot) const { return m_CachedMeshIndices[slot]; }

    void SetLocalBounds(const AABB& bounds);
    const AABB& GetParticleLocalBounds() const { return m_LocalBounds; }
    // The box of every system of the hierarchy in this renderer's space.
    void CalculateHierarchyBounds(ParticleSystem& root, AABB& out);
    void EnsureHierarchyRotationAxes(ParticleSystem& root);
    size_t CountHierarchyParticles(ParticleSystem& root);
    // Appends every system's particles in world space, with their draw values.
    void GatherHierarchyParticles(ParticleSystem& root, ParticleSystemParticles& target, ParticleDrawValues& values,
                                  bool withRotationAxes);
    // The particle system of this renderer's own game object, or null.
    ParticleSystem* GetRootSystem() const;

    // Builds the particles' geometry and draws it; with a target, writes
    // 4 x count quad vertices there and draws nothing.
    void BuildAndDrawGeometry(ParticleSystem& root, const ChannelBinding& channels, ParticleSystemQuadVertex* target,
                              size_t count);

    static void SortParticles(const Matrix4x4f& matrix, ParticleSystemParticles& particles, int sortMode,
                              ParticleDrawValues* values);
    static void BuildSortKeys(SortKeyEntry* entries, const Matrix4x4f& matrix, const ParticleSystemParticles& particles,
                              int sortMode);
    static void ApplySortPermutation(SortKeyEntry* entries, ParticleDrawValues* values,
                                     ParticleSystemParticles& particles);
    // The cached mesh a particle copies (of meshCount), fixed by its seed.
    static int ChooseParticleMesh(UInt32 randomSeed, int meshCount);
    // The end of the mesh chunk starting at first, with its totals.
    static size_t NextMeshChunkEnd(const UInt32* vertexCounts, const UInt32* indexCounts, size_t first, size_t count,
                                   uint32_t& vertices, uint32_t& indices);
    // Whether the keys of a sort of this many particles live on the stack.
    static bool SortKeysFitOnStack(size_t count) { return 8 * count + 15 <= 1999; }

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float value) { m_MaxParticleSize = value; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float value) { m_CameraVelocityScale = value; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float value) { m_VelocityScale = value; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float value) { m_LengthScale = value; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float value) { m_NormalDirection = value; }
    void SetSortingFudge(float value) { m_SortingFudge = value; }
    PPtr<Mesh> GetMesh(int slot) const { return *MeshSlot(slot); }
    void SetMesh(int slot, PPtr<Mesh> mesh) { *MeshSlot(slot) = mesh; }

    ParticleSystemQuadSettings GetQuadSettings() const;

private:
    PPtr<Mesh>* MeshSlot(int slot) const;
    void DrawMeshes(ParticleSystemParticles& particles, const ParticleDrawValues& values, size_t count,
                    const Matrix4x4f& L, const ChannelBinding& channels);

    SInt32 m_RenderMode = kParticleSystemBillboard;
    SInt32 m_SortMode = kParticleSortNone;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    PPtr<Mesh> m_CachedMeshes[kMaxMeshes];
    dynamic_array<UInt16> m_CachedMeshIndices[kMaxMeshes];
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_Mesh1;
    PPtr<Mesh> m_Mesh2;
    PPtr<Mesh> m_Mesh3;
    AABB m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
};

} // namespace Tavro
