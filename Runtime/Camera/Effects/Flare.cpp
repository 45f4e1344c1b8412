/*
 * Draws lens flares per camera and fades them as their sources come into view or are hidden. Each
 * LensFlare owns a slot in the shared FlareManager and pushes its settings there when they change;
 * a FlareLayer registers its camera, which gives that camera one brightness value per slot. When a
 * camera calls the installed FlareRenderer, RenderFlares first moves those values with
 * UpdateVisibility, then builds camera-space quads for the lit entries and draws them. Slot
 * handles are indices, so the entry array and the cameras' brightness arrays must keep matching
 * lengths.
 */
#include "Runtime/Camera/Effects/Flare.h"

#include <algorithm>
#include <cmath>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
PPtr<Material> s_FlareMaterial;
FlareRaycast s_Raycast = nullptr;

const UInt32 kFlareChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Shifting a 32-bit value by 32 or more is undefined in C++, so a layer above 31 yields no bit,
// and UpdateVisibility then skips the entry.
UInt32 LayerBit(UInt32 layer)
{
    return layer < 32 ? (1u << layer) : 0u;
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Clamps, then rounds to the nearest byte: 0.5 becomes floor(127.5 + 0.5) = 128, and 1.7 becomes
// 255.
ColorRGBA32 ToBytes(const ColorRGBAf& c)
{
    auto byte = [](float v) { return UInt8(int(std::floor(Clamp01(v) * 255.0f + 0.5f))); };
    return ColorRGBA32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

void FlareRenderer(Tavro::Camera& camera)
{
    Tavro::GameObject* go = camera.GetGameObjectPtr();
    Tavro::FlareLayer* layer = go != nullptr ? go->QueryComponent<Tavro::FlareLayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        GetFlareManager().RenderFlares(camera);
}
} // namespace

template<class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
    transfer.Align();
}

// Returns the texture rectangle of image k. u0 holds the larger u and u1 the smaller, and
// BuildFlareQuads turns t into v as 1 - t. hx and hy are half a texel; where they are applied,
// they keep filtering from picking up a neighbouring image.
FlareUVCell ComputeFlareUVCell(int layout, UInt32 k, float hx, float hy)
{
    FlareUVCell c = {0, 0, 0, 0};
    if (layout == 0)
    {
        if (k == 0)
        {
            c.u1 = hx;
            c.u0 = 1.0f - hx;
            c.t0 = hy;
            c.t1 = 0.5f - hy;
        }
        else
        {
            // Image 0 takes the full-width half; the others sit below it in two columns of
            // quarter-height rows. k = 4 gives i = 3, col 1, row 1: u from 0.5 to 1 and t from
            // 0.75 to 1, before the insets.
            const UInt32 i = k - 1, col = i % 2, row = i / 2;
            c.u1 = col * 0.5f + hx;
            c.u0 = (col + 1) * 0.5f - hx;
            c.t0 = 0.5f + row * 0.25f + hy;
            c.t1 = 0.5f + (row + 1) * 0.25f - hy;
        }
    }
    else if (layout == 1)
    {
        if (k == 0)
        {
            c.u1 = 0.0f;
            c.u0 = 1.0f - hx;
            c.t0 = 0.0f;
            c.t1 = 0.5f - hy;
        }
        else if (k == 1 || k == 2)
        {
            c.u1 = 0.0f;
            c.u0 = 0.5f - hx;
            c.t0 = k == 1 ? 0.5f : 0.75f;
            c.t1 = (k == 1 ? 0.75f : 1.0f) - hy;
        }
        else
        {
            // Images 3 to 10 fill the quarter beside images 1 and 2. k = 6 gives i = 3, col 1, row
            // 1: u from 0.75 to 1 and t from 0.625 to 0.75, before the insets.
            const UInt32 i = k - 3, col = i % 2, row = i / 2;
            c.u1 = 0.5f + col * 0.25f + hx;
            c.u0 = 0.5f + (col + 1) * 0.25f - hx;
            c.t0 = 0.5f + row * 0.125f + hy;
            c.t1 = 0.5f + (row + 1) * 0.125f - hy;
        }
    }
    else
    {
        // Layouts from 2 on are uniform n × n grids (a negative layout is
        // read as a single image rather than dividing by zero or less).
        const UInt32 n = layout >= 2 ? UInt32(layout - 1) : 1u;
        const float cell = 1.0f / float(n);
        // Layout 4 gives n = 3, so k = 5 lands in col 2, row 1: u from 2/3 to 1 and t from 1/3 to
        // 2/3, before the insets.
        const UInt32 col = k % n, row = k / n;
        c.u1 = col * cell + hx;
        c.u0 = (col + 1) * cell - hx;
        c.t0 = row * cell + hy;
        c.t1 = (row + 1) * cell - hy;
    }
    return c;
}

IMPLEMENT_CLASS(Flare, kFlareClassID)
IMPLEMENT_OBJECT_SERIALIZE(Flare)

Flare::Flare(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_TextureLayout(0), m_Elements(1), m_UseFog(true), m_HalfTexelSize(-1, -1)
{
}

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_FlareTexture, "m_FlareTexture", "PPtr<Texture>");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}

void Flare::Reset()
{
    Super::Reset();
    m_TextureLayout = 0;
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
}

void Flare::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Loading may have changed the texture reference, so the cached size is marked stale; (-1, -1)
    // means not computed yet.
    m_HalfTexelSize = Vector2f(-1, -1);
}

Texture* Flare::GetTexture() const
{
    return dynamic_cast<Texture*>(static_cast<Object*>(m_FlareTexture));
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    m_HalfTexelSize = Vector2f(-1, -1);
}

// Computed on first use. A flare without a texture caches (0, 0), which stands until SetTexture or
// OnAwake marks the value stale again.
const Vector2f& Flare::GetHalfTexelSize()
{
    if (m_HalfTexelSize.x == -1.0f && m_HalfTexelSize.y == -1.0f)
    {
        Texture* texture = GetTexture();
        m_HalfTexelSize = texture != nullptr
                              ? Vector2f(texture->GetTexelSizeX() * 0.5f, texture->GetTexelSizeY() * 0.5f)
                              : Vector2f(0, 0);
    }
    return m_HalfTexelSize;
}

FlareManager& GetFlareManager()
{
    static FlareManager manager;
    GetFlareMaterial();
    return manager;
}

// Creates the shared material on first need and keeps it in s_FlareMaterial. If the shader is not
// found, null is returned and nothing is cached, so the next call tries again.
Material* GetFlareMaterial()
{
    Material* material = s_FlareMaterial;
    if (material != nullptr)
        return material;
    Shader* shader = dynamic_cast<Shader*>(
        GetBuiltinResourceManager().GetResource(kShaderClassID, std::string("Internal-Flare.shader")));
    if (shader == nullptr)
        return nullptr;
    material = Material::CreateFromShader(shader, kHideInHierarchy | kDontSave | kNotEditable);
    s_FlareMaterial = material;
    return material;
}

void SetFlareRaycast(FlareRaycast raycast)
{
    s_Raycast = raycast;
}

// Reuses the first free slot before growing the array. A reused slot restarts at zero brightness
// for each camera, so the new flare fades in and does not inherit the old level; its other fields
// stay those of the former owner until UpdateEntry, which LensFlare::AddToManager calls next.
int FlareManager::AddEntry()
{
    for (size_t i = 0; i < m_Entries.size(); i++)
    {
        if (m_Entries[i].used)
            continue;
        m_Entries[i].used = 1;
        for (auto& camera : m_Brightness)
            camera.second[i] = 0.0f;
        return int(i);
    }
    FlareEntry entry;
    m_Entries.push_back(entry);
    // The brightness arrays grow together with m_Entries, because the reuse path above indexes
    // them without a bounds check.
    for (auto& camera : m_Brightness)
        camera.second.push_back(0.0f);
    return int(m_Entries.size()) - 1;
}

void FlareManager::UpdateEntry(int handle, Flare* flare, const Vector3f& position, bool directional,
                               float brightness, const ColorRGBAf& color, UInt32 layerMask, UInt32 ignoreMask)
{
    if (handle < 0 || size_t(handle) >= m_Entries.size())
        return;
    FlareEntry& entry = m_Entries[size_t(handle)];
    // Storing the instance ID and not the pointer lets RenderFlares look the asset up again and
    // skip the entry if it is gone.
    entry.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.position = position;
    entry.directional = directional ? 1 : 0;
    entry.brightness = brightness;
    entry.color = color;
    entry.layerMask = layerMask;
    entry.ignoreMask = ignoreMask;
}

// The slot is only marked free. Erasing it would shift the later entries and break the handles
// other flares hold.
void FlareManager::RemoveEntry(int handle)
{
    if (handle >= 0 && size_t(handle) < m_Entries.size())
        m_Entries[size_t(handle)].used = 0;
}

// Gives the camera a zero for each current slot; adding the same camera again restarts its fades.
void FlareManager::AddCamera(Tavro::Camera& camera)
{
    m_Brightness[camera.GetInstanceID()].assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(Tavro::Camera& camera)
{
    m_Brightness.erase(camera.GetInstanceID());
}

float FlareManager::GetBrightness(const Tavro::Camera& camera, int handle) const
{
    auto found = m_Brightness.find(camera.GetInstanceID());
    // -1 marks an unknown camera or handle, which a caller can tell apart from 0, the value of a
    // fully hidden flare.
    if (found == m_Brightness.end() || handle < 0 || size_t(handle) >= found->second.size())
        return -1.0f;
    return found->second[size_t(handle)];
}

void FlareManager::UpdateVisibility(Tavro::Camera& camera, float deltaTime)
{
    auto found = m_Brightness.find(camera.GetInstanceID());
    if (found == m_Brightness.end())
        return;
    std::vector<float>& brightness = found->second;
    const float fadeIn = 3.0f * deltaTime;
    const float fadeOut = fadeIn * 0.5f;
    const Vector3f eye = camera.GetPosition();
    for (size_t i = 0; i < m_Entries.size() && i < brightness.size(); i++)
    {
        const FlareEntry& entry = m_Entries[i];
        // An entry whose own layer is ignored is passed over with its brightness unchanged. Layer
        // 2, for example, has the bit value 4, which an ignore mask of 6 covers.
        if (!entry.used || (entry.layerMask & ~entry.ignoreMask) == 0)
            continue;
        float target = 0.0f;
        bool candidate;
        Vector3f direction;
        float length;
        if (entry.directional)
        {
            const Vector3f v = camera.WorldToViewportPoint(eye + entry.position);
            candidate = v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
            // For a directional entry, position holds the object's forward direction, so the ray
            // runs the opposite way, towards the source.
            direction = -entry.position;
            length = 10000.0f;
        }
        else
        {
            const Vector3f v = camera.WorldToViewportPoint(entry.position);
            // In front of the camera too: a source behind it projects
            // through the centre as well and would flare mirrored.
            candidate = v.z > 0.0f && v.z < camera.GetFar() && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
            const Vector3f toSource = entry.position - eye;
            length = Magnitude(toSource);
            // A source exactly at the eye has no direction, so a fixed one avoids dividing by
            // zero.
            direction = length > 0.0f ? toSource / length : Vector3f(0, 0, 1);
        }
        if (candidate)
        {
            // With no raycast installed nothing counts as blocking. The mask passed on holds the
            // layers that remain once the ignored ones are taken out.
            const bool blocked = s_Raycast != nullptr && s_Raycast(eye, direction, length, ~entry.ignoreMask);
            target = blocked ? 0.0f : 1.0f;
        }
        float& b = brightness[i];
        if (target > b)
            b = std::min(b + fadeIn, 1.0f);
        else if (target < b)
            b = std::max(b - fadeOut, 0.0f);
    }
}

// Writes four vertices per element to out and returns how many it wrote, so out needs room for
// four times the element count, which is what RenderFlares acquires. p is the source in camera
// space.
int FlareManager::BuildFlareQuads(Flare& flare, const Vector3f& p, float brightness, const FlareEntry& entry,
                                  FlareVertex* out)
{
    const Vector2f half = flare.GetHalfTexelSize();
    const float lengthSq = p.x * p.x + p.y * p.y;
    // Unit vector from the view axis towards the source. (1, 0) stands in when the source is
    // almost centred, where the division would be by a value near zero.
    float dx = 1.0f, dy = 0.0f;
    if (lengthSq > 1e-5f)
    {
        const float length = std::sqrt(lengthSq);
        dx = p.x / length;
        dy = p.y / length;
    }
    if (flare.GetUseFog())
        if (RenderSettings* settings = GetRenderSettingsPtr())
            brightness *= 1.0f - settings->GetFogFactor(p.z);
    int written = 0;
    for (const FlareElement& element : flare.GetElements())
    {
        const FlareUVCell uv = ComputeFlareUVCell(flare.GetTextureLayout(), element.m_ImageIndex, half.x, half.y);
        const float factor = element.m_Zoom ? brightness * 0.01f : 0.01f;
        // Scaling with depth cancels the perspective shrink, so the size on screen does not depend
        // on distance. For size 10 without zoom, a depth of 5 gives h = 0.5 and a depth of 50
        // gives h = 5, both a tenth of the depth.
        const float h = element.m_Size * p.z * factor;
        // For rotated elements, a and b turn the corners to follow the source direction. 1.4 is
        // close to the square root of 2, the centre-to-corner distance of a square with half side
        // 1, so both cases come out nearly equal in size. With direction (1, 0) the corners lie at
        // (-1.4h, 0), (0, -1.4h), (1.4h, 0) and (0, 1.4h) from the centre.
        const float a = element.m_Rotate ? dy * h * 1.4f : h;
        const float b = element.m_Rotate ? dx * h * 1.4f : h;
        // The element slides along the line through the screen centre: position 0 is on the
        // source, 1 is at the centre and larger values are on the far side. p.x = 4 with position
        // 1.5 gives -2.
        const float cx = p.x * (1.0f - element.m_Position);
        const float cy = p.y * (1.0f - element.m_Position);
        ColorRGBAf color;
        if (!element.m_UseLightColor)
        {
            color = element.m_Color * brightness;
        }
        else
        {
            color = ColorRGBAf(element.m_Color.r * entry.color.r, element.m_Color.g * entry.color.g,
                               element.m_Color.b * entry.color.b, element.m_Color.a * entry.color.a);
            // m_Fade counts only together with the light colour; when it is off, the element keeps
            // its full colour for as long as the flare is drawn. Elements using just their own
            // colour are scaled by brightness regardless.
            if (element.m_Fade)
                color = color * brightness;
        }
        const ColorRGBA32 bytes = ToBytes(color);
        const FlareVertex quad[4] = {
            {Vector3f(cx - b, cy - a, p.z), bytes, {uv.u0, 1.0f - uv.t0}},
            {Vector3f(cx + a, cy - b, p.z), bytes, {uv.u1, 1.0f - uv.t0}},
            {Vector3f(cx + b, cy + a, p.z), bytes, {uv.u1, 1.0f - uv.t1}},
            {Vector3f(cx - a, cy + b, p.z), bytes, {uv.u0, 1.0f - uv.t1}},
        };
        for (const FlareVertex& v : quad)
            out[written++] = v;
    }
    return written;
}

void FlareManager::RenderFlares(Tavro::Camera& camera)
{
    Material* material = GetFlareMaterial();
    if (material == nullptr || material->GetShader() == nullptr)
        return;
    // Directional sources have no place in the world, so their flare is put along the direction at
    // twice the near distance. The depth scaling in BuildFlareQuads keeps this choice from
    // affecting the size on screen.
    const float d = 2.0f * camera.GetNear();
    TimeManager* time = GetTimeManagerPtr();
    // The fades must move before the brightness test in the loop, or a newly visible flare would
    // appear one render late.
    UpdateVisibility(camera, time != nullptr ? time->GetDeltaTime() : 0.0f);
    auto found = m_Brightness.find(camera.GetInstanceID());
    if (found == m_Brightness.end())
        return;
    const std::vector<float>& brightness = found->second;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.QueryViewMatrix();
    const Matrix4x4f savedWorld = device.QueryWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in camera space, so the view matrix has to be identity while they
    // are drawn. The loop below leaves an entry with continue and does not return, so the saved
    // matrices are put back at the end.
    device.LoadViewMatrix(identity);
    const Matrix4x4f& m = camera.GetWorldToCameraMatrix();
    Texture* lastTexture = nullptr;
    const ChannelBinding* channels = nullptr;
    static const FastPropertyName flareTexture("_FlareTexture");
    for (size_t i = 0; i < m_Entries.size() && i < brightness.size(); i++)
    {
        const FlareEntry& entry = m_Entries[i];
        if (!entry.used || brightness[i] <= 0.0f)
            continue;
        Flare* flare = dynamic_cast<Flare*>(LookUpObjectInIDMap(entry.flare));
        if (flare == nullptr)
            continue;
        const Vector3f p =
            entry.directional ? m.MultiplyVector3(-entry.position * d) : m.MultiplyPoint3(entry.position);
        Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
        // The global texture is set before the pass, so that the pass is applied with it.
        // Consecutive entries sharing a texture reuse the pass and its channels.
        if (texture != lastTexture)
        {
            if (Lumerka::PropertySheet* global = Lumerka::GetGlobalProperties())
                global->SetTextureID(flareTexture.index, texture->GetTextureID(), texture->GetDimension());
            channels = material->SetPassWithShader(0, material->GetShader(), 0);
            lastTexture = texture;
        }
        if (channels == nullptr || flare->GetElements().empty())
            continue;
        DynamicVBO& vbo = device.StreamingVertexBuffer();
        void* memory = nullptr;
        const UInt32 count = UInt32(flare->GetElements().size() * 4);
        if (!vbo.AcquireChunk(kFlareChannels, count, 0, kDrawQuads, &memory, nullptr) || memory == nullptr)
            continue;
        const int written =
            BuildFlareQuads(*flare, p, entry.brightness * brightness[i], entry, static_cast<FlareVertex*>(memory));
        vbo.CommitChunk(UInt32(written), 0);
        vbo.DrawChunk(*channels);
    }
    device.LoadViewMatrix(savedView);
    device.LoadWorldMatrix(savedWorld);
}

namespace Tavro
{

IMPLEMENT_CLASS(LensFlare, kLensFlareClassID)
IMPLEMENT_OBJECT_SERIALIZE(LensFlare)
IMPLEMENT_CLASS(FlareLayer, kFlareLayerClassID)
IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

LensFlare::LensFlare(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Color(1, 1, 1, 0), m_Brightness(1.0f), m_Directional(false)
{
    m_IgnoreLayers.m_Bits = 6;
}

template<class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Flare, "m_Flare", "PPtr<Flare>");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
    transfer.Align();
}

template<class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// Cameras draw the flares through the renderer installed here; the flare
// layer only marks the cameras that do.
void LensFlare::InitializeClass()
{
    RegisterMessageCallback(kLensFlareClassID, kTransformChanged, OnTransformChangedMessage, 0);
    SetCameraFlareRenderer(FlareRenderer);
}

// Undoes the installation made by InitializeClass, so cameras are not left with a pointer to
// FlareRenderer.
void LensFlare::CleanupClass()
{
    SetCameraFlareRenderer(nullptr);
}

void LensFlare::OnTransformChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<LensFlare*>(receiver)->UpdateEntry();
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_IgnoreLayers.m_Bits = 6;
    m_Directional = false;
}

void LensFlare::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Loading writes the members without going through the setters, so the manager's copy has to
    // be refreshed here.
    if ((mode & 1) == 0)
        UpdateEntry();
}

Flare* LensFlare::GetFlare() const
{
    return dynamic_cast<Flare*>(static_cast<Object*>(m_Flare));
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare.SetInstanceID(flare != nullptr ? flare->GetInstanceID() : 0);
    UpdateEntry();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdateEntry();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    UpdateEntry();
}

void LensFlare::SetDirectional(bool directional)
{
    m_Directional = directional;
    UpdateEntry();
}

void LensFlare::SetIgnoreLayers(UInt32 layers)
{
    m_IgnoreLayers.m_Bits = layers;
    UpdateEntry();
}

// The handle has to be assigned first, because UpdateEntry returns at once while it is negative.
void LensFlare::AddToManager()
{
    m_FlareHandle = GetFlareManager().AddEntry();
    UpdateEntry();
}

void LensFlare::RemoveFromManager()
{
    GetFlareManager().RemoveEntry(m_FlareHandle);
    // Without this reset, a later setter could overwrite a slot that AddEntry has meanwhile given
    // to another flare.
    m_FlareHandle = -1;
}

// Copies the component's whole state to its slot. On an unregistered component the setters only
// store their values, and AddToManager sends them later. Without a Transform the slot keeps its
// previous contents.
void LensFlare::UpdateEntry()
{
    if (m_FlareHandle < 0)
        return;
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position =
        m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    GetFlareManager().UpdateEntry(m_FlareHandle, GetFlare(), position, m_Directional, m_Brightness, m_Color,
                                  LayerBit(go->GetLayer()), m_IgnoreLayers.m_Bits);
}

// Takes effect only on an object that also has a Camera. Without this registration,
// UpdateVisibility and RenderFlares find no brightness array for the camera and draw nothing.
void FlareLayer::AddToManager()
{
    GameObject* go = GetGameObjectPtr();
    if (Camera* camera = go != nullptr ? go->QueryComponent<Camera>() : nullptr)
        GetFlareManager().AddCamera(*camera);
}

// Drops the camera's fade state as well, so its flares fade in from zero if the layer is added
// again.
void FlareLayer::RemoveFromManager()
{
    GameObject* go = GetGameObjectPtr();
    if (Camera* camera = go != nullptr ? go->QueryComponent<Camera>() : nullptr)
        GetFlareManager().RemoveCamera(*camera);
}

} // namespace Tavro
