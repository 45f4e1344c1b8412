#pragma once

// The legacy component that draws the particles of its game object's
// emitter: one quad per particle, built on the processor in view space in
// one of six render modes, its size limited to a share of the viewport, its
// texture rectangle stepped through a tile grid over the particle's life.
// The quads go into one chunk of the device's dynamic vertex buffer and are
// drawn with one call and an identity view matrix.

#include <vector>

#include "Runtime/Filters/Particles/ParticleStruct.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

namespace Tavro
{
class ParticleEmitter;

enum ParticleRenderMode
{
    kParticleBillboard = 0,
    kParticleForwardStretch = 1,
    kParticleSortedBillboard = 2,
    kParticleStretch = 3,
    kParticleHorizontalBillboard = 4,
    kParticleVerticalBillboard = 5,
};

// One vertex as the chunk holds it: position, normal, colour, texture
// coordinate 0 (36 bytes).
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(ParticleVertex) == 36, "particle vertices are 36 bytes");

// Everything the quad builder needs besides the particles.
struct ParticleQuadSettings
{
    int mode = kParticleBillboard;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float cameraVelocityScale = 0.0f;
    float maxParticleSize = 0.25f;
    Matrix4x4f particlesToView; // identity by default
    Vector3f cameraVelocity;    // in the particles' space
    Vector3f cameraForward = Vector3f(0, 0, 1); // world axes, for mode 5
    bool hasCamera = false;      // without one there is no size limit
    bool orthographic = false;
    float farPlaneWidth = 1.0f;
    float farClip = 1.0f;
    const Rectf* rects = nullptr;
    int rectCount = 0;
    float cycles = 1.0f;

    ParticleQuadSettings() { particlesToView.SetIdentity(); }
};

// Four vertices per particle into out, in array order.
void BuildParticleQuads(const ParticleArray& particles, const ParticleQuadSettings& settings, ParticleVertex* out);
// Back to front by view depth (the sorted mode), with the process-wide sort buffer.
void SortParticlesByDepth(ParticleArray& particles, const Matrix4x4f& particlesToView);
// Frees the sort buffer (process exit).
void ReleaseParticleSortBuffer();

class ParticleRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ParticleRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(ParticleRenderer)
public:
    ParticleRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleRenderer() override;

    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex, const ChannelBinding& channels) override;

    int GetRenderMode() const { return m_StretchParticles; }
    void SetRenderMode(int mode) { m_StretchParticles = mode; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float value) { m_LengthScale = value; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float value) { m_VelocityScale = value; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float value) { m_CameraVelocityScale = value; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float value) { m_MaxParticleSize = value; }
    int GetUVAnimationXTile() const { return m_UVAnimationXTile; }
    void SetUVAnimationXTile(int tiles);
    int GetUVAnimationYTile() const { return m_UVAnimationYTile; }
    void SetUVAnimationYTile(int tiles);
    float GetUVAnimationCycles() const { return m_UVAnimationCycles; }
    void SetUVAnimationCycles(float cycles);
    const std::vector<Rectf>& GetUVTiles() const { return m_UVRects; }
    // A copy of the rectangles; the tile counts stay, so the next rebuild
    // replaces them again.
    void SetUVTiles(const Rectf* rects, size_t count);
    void UpdateUVRects();

    // The quad settings for the current camera and device view matrix.
    ParticleQuadSettings MakeQuadSettings(const ParticleEmitter& emitter);

private:
    ParticleEmitter* FindEmitter();

    SInt32 m_StretchParticles = 0;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    SInt32 m_UVAnimationXTile = 1;
    SInt32 m_UVAnimationYTile = 1;
    float m_UVAnimationCycles = 1.0f;
    float m_CameraVelocityScale = 0.0f;
    std::vector<Rectf> m_UVRects;
};

} // namespace Tavro
