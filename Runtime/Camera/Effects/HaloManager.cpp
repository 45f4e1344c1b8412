/*
 * Halo components push copies of their position, colour, size and layer into a list of entries,
 * and drawing reads those copies without touching the components. An integer handle ties each
 * component to its entry, with 0 meaning no entry, so AddToManager has to run before updates reach
 * the list. When the render queue calls RenderAtQueue, the entries are moved into view space on
 * the CPU, culled, faded and written into a streaming vertex chunk. That chunk is drawn with an
 * identity view matrix and one material shared through a file-level slot.
 */
#include "Runtime/Camera/Effects/HaloManager.h"

#include <cmath>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
PPtr<Material> s_HaloMaterial;

// These channels must match the fields of HaloVertex, because RenderHalos casts the acquired chunk
// memory to that type.
const UInt32 kHaloChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Returns the material kept in the slot, or creates it and fills the slot. A failed shader lookup
// leaves the slot as it was, so the next call tries again.
Material* LoadEffectMaterial(const char* shaderFile, PPtr<Material>& slot)
{
    Material* material = slot;
    if (material != nullptr)
        return material;
    Shader* shader =
        dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(kShaderClassID, std::string(shaderFile)));
    if (shader == nullptr)
        return nullptr;
    material = Material::CreateFromShader(shader, kHideInHierarchy | kDontSave | kNotEditable);
    slot = material;
    return material;
}
} // namespace

IMPLEMENT_CLASS(HaloManager, kHaloManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(HaloManager)

HaloManager::HaloManager(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

HaloManager::~HaloManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UnregisterQueueRenderable(this);
}

template<class TransferFunction>
void HaloManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void HaloManager::OnAwake(int mode)
{
    Super::OnAwake(mode);
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // Unregistering first keeps a repeated awake from leaving this manager registered twice.
        manager->UnregisterQueueRenderable(this);
        manager->RegisterQueueRenderable(this, kRenderQueue);
    }
    // A player without a graphics device (headless) draws no halos and
    // parses no shader for them; with one, the material is ready early.
    if (IsGfxDevice())
        GetHaloMaterial();
}

Material* HaloManager::GetHaloMaterial()
{
    return LoadEffectMaterial("Internal-Halo.shader", s_HaloMaterial);
}

int HaloManager::AddHalo()
{
    HaloEntry entry;
    // Handles start at 1 and ascend through the list, so last plus one is unique among live
    // entries. A freed handle can return: with 1, 2, 3 in the list, removing 3 makes the next halo
    // 3 again.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, UInt32 layerMask)
{
    // An unknown handle, including 0, matches no entry and changes nothing.
    for (HaloEntry& entry : m_Halos)
    {
        if (entry.handle != handle)
            continue;
        entry.position = position;
        entry.color = color;
        entry.size = size;
        entry.layerMask = layerMask;
        return;
    }
}

void HaloManager::RemoveHalo(int handle)
{
    for (size_t i = 0; i < m_Halos.size(); i++)
        if (m_Halos[i].handle == handle)
        {
            // The erase must keep the order, since AddHalo relies on the last entry having the
            // highest handle. Moving the last entry into the gap of 1, 2, 3 would give 3, 2, and
            // the next handle would be a second 3.
            m_Halos.erase(m_Halos.begin() + std::ptrdiff_t(i));
            return;
        }
}

// Scales all four channels, alpha included, from full at z = -2r down to zero at z = -r. Callers
// must pass z <= -r, as BuildHaloStrip does; nearer depths would make the factor negative. A
// radius of 0 then returns before the division.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float r)
{
    if (!(z > -2.0f * r))
        return color;
    // For r = 5 and z = -7.5, w is 382.5 - 255 + 0.5 = 128, so a channel of 200 becomes 200 * 129
    // >> 8 = 100. At z = -10, f is 255 and the factor is 256 / 256.
    const float w = z * -255.0f / r - 255.0f + 0.5f;
    const int f = int(std::floor(w));
    ColorRGBA32 faded;
    for (int i = 0; i < 4; i++)
        faded[i] = UInt8((int(color[i]) * (f + 1)) >> 8);
    return faded;
}

int HaloManager::BuildHaloStrip(const Matrix4x4f& m, UInt32 cullingMask, HaloVertex* out) const
{
    // The cap applies before culling, so entries past the first kMaxHalos are not drawn even when
    // earlier ones are skipped.
    const size_t n = std::min(m_Halos.size(), size_t(kMaxHalos));
    int written = 0;
    for (size_t i = 0; i < n; i++)
    {
        const HaloEntry& entry = m_Halos[i];
        const Vector3f p = m.MultiplyPoint3(entry.position);
        const float r = entry.size;
        // Skips a halo whose centre is nearer than its radius or behind the camera: with r = 5, z
        // = -4 is dropped and z = -5 is kept. The negated comparison also drops a NaN depth.
        if (!(p.z <= -r) || (entry.layerMask & cullingMask) == 0)
            continue;
        const ColorRGBA32 color = FadeHaloColor(entry.color, p.z, r);
        // View space looks down negative z, so adding a third of the radius raises the hub towards
        // the camera.
        const HaloVertex hub = {Vector3f(p.x, p.y, p.z + 0.333f * r), color, {0.5f, 0.5f}};
        const HaloVertex left = {Vector3f(p.x - r, p.y, p.z), color, {0.0f, 0.5f}};
        const HaloVertex bottomLeft = {Vector3f(p.x - r, p.y - r, p.z), color, {0.0f, 0.0f}};
        const HaloVertex bottom = {Vector3f(p.x, p.y - r, p.z), color, {0.5f, 0.0f}};
        const HaloVertex bottomRight = {Vector3f(p.x + r, p.y - r, p.z), color, {1.0f, 0.0f}};
        const HaloVertex right = {Vector3f(p.x + r, p.y, p.z), color, {1.0f, 0.5f}};
        const HaloVertex topRight = {Vector3f(p.x + r, p.y + r, p.z), color, {1.0f, 1.0f}};
        const HaloVertex top = {Vector3f(p.x, p.y + r, p.z), color, {0.5f, 1.0f}};
        const HaloVertex topLeft = {Vector3f(p.x - r, p.y + r, p.z), color, {0.0f, 1.0f}};
        // Doubled hubs at both ends join consecutive halos through
        // degenerate triangles.
        const HaloVertex strip[kVerticesPerHalo] = {hub, hub, left, hub, bottomLeft, hub, bottom,
                                                    hub, bottomRight, hub, right, hub, topRight, hub,
                                                    top, hub, topLeft, hub, left, hub, hub};
        for (const HaloVertex& v : strip)
            *out++ = v;
        written++;
    }
    return written;
}

void HaloManager::RenderAtQueue(Tavro::Camera& camera)
{
    if (m_Halos.empty())
        return;
    Material* material = GetHaloMaterial();
    if (material != nullptr)
        RenderHalos(camera, *material);
}

void HaloManager::RenderHalos(Tavro::Camera& camera, Material& material)
{
    if (m_Halos.empty() || material.GetShader() == nullptr)
        return;
    const size_t n = std::min(m_Halos.size(), size_t(kMaxHalos));
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.StreamingVertexBuffer();
    void* memory = nullptr;
    // Space is reserved for the worst case, before culling is known; the commit below passes the
    // count really written.
    if (!vbo.AcquireChunk(kHaloChannels, UInt32(n * kVerticesPerHalo), 0, kDrawTriangleStrip, &memory, nullptr) ||
        memory == nullptr)
        return;
    const int written =
        BuildHaloStrip(camera.GetWorldToCameraMatrix(), camera.GetCullingMask(), static_cast<HaloVertex*>(memory));
    // The acquired chunk is committed even when every halo was culled, and only then does the
    // method leave.
    vbo.CommitChunk(UInt32(written * kVerticesPerHalo), 0);
    if (written == 0)
        return;
    const Matrix4x4f view = device.QueryViewMatrix();
    const Matrix4x4f world = device.QueryWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in view space, so the camera's view matrix would transform them a
    // second time.
    device.LoadViewMatrix(identity);
    const ChannelBinding* channels = material.SetPassWithShader(0, material.GetShader(), 0);
    if (channels != nullptr)
        vbo.DrawChunk(*channels);
    // Restored even when the pass gave no channels and nothing was drawn, so later rendering finds
    // the matrices it had set.
    device.LoadViewMatrix(view);
    device.LoadWorldMatrix(world);
}

HaloManager* GetHaloManagerPtr()
{
    return static_cast<HaloManager*>(GetContextManager(ManagerContext::kHaloManager));
}

namespace Tavro
{

IMPLEMENT_CLASS(Halo, kHaloClassID)
IMPLEMENT_OBJECT_SERIALIZE(Halo)
IMPLEMENT_CLASS(HaloLayer, kHaloLayerClassID)
IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)

Halo::Halo(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Color(128, 128, 128, 255), m_Size(5.0f)
{
}

Halo::~Halo() {}

template<class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Size, "m_Size");
}

template<class TransferFunction>
void HaloLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void Halo::InitializeClass()
{
    // The entry holds a copied position, so a moved transform must trigger a refresh.
    RegisterMessageCallback(kHaloClassID, kTransformChanged, OnTransformChangedMessage, 0);
}

void Halo::OnTransformChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<Halo*>(receiver)->UpdateEntry();
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::OnAwake(int mode)
{
    Super::OnAwake(mode);
    if ((mode & 1) == 0)
        UpdateEntry();
}

void Halo::SetColor(ColorRGBA32 color)
{
    m_Color = color;
    UpdateEntry();
}

void Halo::SetSize(float size)
{
    m_Size = size;
    UpdateEntry();
}

void Halo::AddToManager()
{
    HaloManager* manager = GetHaloManagerPtr();
    if (manager == nullptr)
        return;
    // The handle must be stored before UpdateEntry, which returns at once while it is 0. Until
    // then the new entry has default values.
    m_HaloHandle = manager->AddHalo();
    UpdateEntry();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->RemoveHalo(m_HaloHandle);
    // Cleared even without a manager, so later setters change just the component's fields;
    // AddToManager pushes them when the halo is added again.
    m_HaloHandle = 0;
}

void Halo::UpdateEntry()
{
    if (m_HaloHandle == 0)
        return;
    HaloManager* manager = GetHaloManagerPtr();
    GameObject* go = GetGameObjectPtr();
    if (manager == nullptr || go == nullptr)
        return;
    Transform* transform = go->QueryComponent<Transform>();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // A layer of 32 or more gives a mask of 0, which no culling mask matches, so that halo is
    // never drawn.
    manager->UpdateHalo(m_HaloHandle, position, m_Color, m_Size, LayerMaskOf(int(go->GetLayer())));
}

} // namespace Tavro
