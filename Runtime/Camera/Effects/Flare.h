#pragma once

// Lens flares: chains of screen-facing sprites drawn over a camera's image
// for bright points, from LensFlare components and from lights with a
// flare. A Flare asset lists the sprites (cells of one texture atlas) along
// the line from the source's screen position through the screen centre.
// The flare manager keeps one entry per source and, per camera with a flare
// layer, a brightness per entry that fades in and out as a physics ray from
// the camera to the source is free or blocked.

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Material;
class Texture;

struct FlareElement
{
    UInt32 m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The atlas cell of an element: u0, u1 across, t0, t1 up (before the
// vertices flip them), given the layout, image index and half texel.
struct FlareUVCell
{
    float u0, u1, t0, t1;
};
FlareUVCell ComputeFlareUVCell(int layout, UInt32 imageIndex, float halfTexelX, float halfTexelY);

class Flare : public NamedObject
{
    REGISTER_DERIVED_CLASS(Flare, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Flare)
public:
    Flare(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void OnAwake(int mode) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }
    const Vector2f& GetHalfTexelSize();

private:
    PPtr<Object> m_FlareTexture;
    int m_TextureLayout;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog;
    Vector2f m_HalfTexelSize;
};

struct FlareEntry
{
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    Vector3f position = Vector3f(0, 0, 0);
    InstanceID flare = 0;
    UInt32 layerMask = 0xFFFFFFFF;
    UInt32 ignoreMask = 0xFFFFFFFF;
    float brightness = 0.0f;
    UInt8 directional = 0;
    UInt8 used = 1;
};

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float uv[2];
};

// Whether a segment from origin along a unit direction hits anything on
// the layers of the mask; the physics manager's raycast in the player.
typedef bool (*FlareRaycast)(const Vector3f& origin, const Vector3f& direction, float length, UInt32 layerMask);

class FlareManager
{
public:
    int AddEntry();
    void UpdateEntry(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBAf& color, UInt32 layerMask, UInt32 ignoreMask);
    void RemoveEntry(int handle);
    void AddCamera(Tavro::Camera& camera);
    void RemoveCamera(Tavro::Camera& camera);

    // Fades the current camera's brightnesses one frame towards what its
    // rays see.
    void UpdateVisibility(Tavro::Camera& camera, float deltaTime);
    void RenderFlares(Tavro::Camera& camera);

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    // The camera's brightness of an entry; -1 when the camera has none.
    float GetBrightness(const Tavro::Camera& camera, int handle) const;

    // Writes the quads of a flare's elements (4 vertices each) at view
    // position p; answers the vertices written.
    static int BuildFlareQuads(Flare& flare, const Vector3f& p, float brightness, const FlareEntry& entry,
                               FlareVertex* out);

private:
    std::vector<FlareEntry> m_Entries;
    std::map<InstanceID, std::vector<float>> m_Brightness;
};

FlareManager& GetFlareManager();
Material* GetFlareMaterial();
// Installed by the engine's wiring; without one every flare is unblocked.
void SetFlareRaycast(FlareRaycast raycast);

namespace Tavro
{

class LensFlare : public Behaviour
{
    REGISTER_DERIVED_CLASS(LensFlare, Behaviour)
    DECLARE_OBJECT_SERIALIZE(LensFlare)
public:
    LensFlare(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();
    void Reset() override;
    void OnAwake(int mode) override;

    void SetFlare(Flare* flare);
    Flare* GetFlare() const;
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetBrightness(float brightness);
    float GetBrightness() const { return m_Brightness; }
    void SetDirectional(bool directional);
    void SetIgnoreLayers(UInt32 layers);
    int GetHandle() const { return m_FlareHandle; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void UpdateEntry();
    static void OnTransformChangedMessage(void* receiver, int, MessageData&);

    PPtr<Object> m_Flare;
    ColorRGBAf m_Color;
    float m_Brightness;
    BitField m_IgnoreLayers;
    bool m_Directional;
    int m_FlareHandle = -1;
};

// Marks a camera that draws lens flares.
class FlareLayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(FlareLayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE(FlareLayer)
public:
    FlareLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
};

} // namespace Tavro
