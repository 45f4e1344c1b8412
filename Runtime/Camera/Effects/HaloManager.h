#pragma once

// Halos: soft glow sprites around points, from Halo components and from
// lights with their halo on. The level's halo manager keeps one entry per
// active halo and draws all of them for a camera in one strip at render
// queue 3000, each a raised fan of eight triangles facing the camera,
// faded out as the camera comes too close.

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Material;

struct HaloEntry
{
    Vector3f position = Vector3f(0, 0, 0);
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0f;
    int handle = 0;
    UInt32 layerMask = 1;
};

// One halo vertex: position, packed colour, first texture coordinate.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float uv[2];
};

class HaloManager : public LevelGameManager, public Renderable
{
    REGISTER_DERIVED_CLASS(HaloManager, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(HaloManager)
public:
    enum
    {
        kRenderQueue = 3000,
        // 3120 × 21 vertices stays under 65,536 in one chunk.
        kMaxHalos = 3120,
        kVerticesPerHalo = 21,
    };

    HaloManager(MemLabelId label, ObjectCreationMode mode);
    ~HaloManager() override;

    void OnAwake(int mode) override;

    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, UInt32 layerMask);
    void RemoveHalo(int handle);
    const std::vector<HaloEntry>& GetHalos() const { return m_Halos; }

    // With the built-in halo material; nothing without it.
    void RenderAtQueue(Tavro::Camera& camera) override;
    // Every halo the camera sees in one strip and one draw.
    void RenderHalos(Tavro::Camera& camera, Material& material);

    // Writes the strip of the halos the camera sees into out (room for
    // kVerticesPerHalo per entry, at most kMaxHalos entries); answers the
    // number of halos written.
    int BuildHaloStrip(const Matrix4x4f& worldToCamera, UInt32 cullingMask, HaloVertex* out) const;

    static Material* GetHaloMaterial();

private:
    std::vector<HaloEntry> m_Halos;
};

HaloManager* GetHaloManagerPtr();

// The colour of a halo whose centre is at view depth z (negative in front)
// with radius r: faded out over the last radius before the camera.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float r);

namespace Tavro
{

class Halo : public Behaviour
{
    REGISTER_DERIVED_CLASS(Halo, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Halo)
public:
    Halo(MemLabelId label, ObjectCreationMode mode);
    ~Halo() override;

    static void InitializeClass();
    void Reset() override;
    void OnAwake(int mode) override;

    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int GetHandle() const { return m_HaloHandle; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void UpdateEntry();
    static void OnTransformChangedMessage(void* receiver, int, MessageData&);

    ColorRGBA32 m_Color;
    float m_Size;
    int m_HaloHandle = 0;
};

// Marks a camera that draws halos; it keeps nothing of its own.
class HaloLayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(HaloLayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE(HaloLayer)
public:
    HaloLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

} // namespace Tavro

// The layer bit of a game object layer, 0 for a layer of 32 or more.
inline UInt32 LayerMaskOf(int layer)
{
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}
