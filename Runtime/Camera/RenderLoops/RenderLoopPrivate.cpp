/*
 * Turns a camera's visible list into sorted-key draw records and runs them through the loop of the
 * rendering path in two phases. RenderLoopState carries all that the phases share: camera
 * matrices, the two record lists, the queue range and the image filters. DoRenderLoop fills it
 * through PrepareRenderLoopState, then sets the queue range before each Prepare call, since
 * QueueRenderableRunner reads that range when it is constructed. Filters of the opaque image run
 * between the phases and may destroy the camera, so the state's deletion is put off until the
 * filter chain has unwound.
 */
#include <cmath>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/ShaderPass.h"

#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Capacity goes 0, 1, 2, 4, 8 and so on. PrepareRenderLoopState empties the lists with clear(),
// which keeps the storage, so a frame with no more records than an earlier one allocates nothing
// here.
void AppendEntry(std::vector<RenderObjectEntry>& list, const RenderObjectEntry& entry)
{
    // Doubling growth from one, kept between frames.
    if (list.size() == list.capacity())
        list.reserve(list.capacity() == 0 ? 1 : list.capacity() * 2);
    list.push_back(entry);
}

// Adapts the interface that cameras call to the free functions of the render loops. The
// static_cast in DoRenderLoop relies on each state passed in having come from CreateState.
class RenderLoopsImpl : public CameraRenderLoops
{
public:
    // The state is created with new and ends through its own Release, which may delay the
    // deletion.
    CameraRenderLoopState* CreateState(Tavro::Camera& camera) override { return new RenderLoopState(camera); }
    void DoRenderLoop(Tavro::Camera&, CameraRenderLoopState& state, int renderingPath,
                      VisibleList& visible) override
    {
        ::DoRenderLoop(static_cast<RenderLoopState&>(state), renderingPath, visible, false);
    }
    // An object that is not a Shader casts to null, and the function called then returns without
    // drawing.
    void RenderWithReplacementShader(Tavro::Camera&, VisibleList& visible, Object* shader,
                                     const std::string& tag) override
    {
        ::RenderWithReplacementShader(visible, dynamic_cast<Shader*>(shader), tag);
    }
    bool HasSkybox(Tavro::Camera& camera) override { return Tavro::FindSkyboxMaterial(camera) != nullptr; }
    void DrawSkybox(Tavro::Camera& camera) override
    {
        Tavro::Skybox::RenderSkybox(Tavro::FindSkyboxMaterial(camera), camera);
    }
    void SetGlobalMatrix(const char* name, const Matrix4x4f& matrix) override
    {
        // Without a global property sheet the value is dropped silently; SetGlobalTexture does the
        // same.
        if (Lumerka::PropertySheet* globals = Lumerka::GetGlobalProperties())
            globals->SetFloatBlock(FastPropertyName(name).index, 16, matrix.GetPtr());
    }
    // The script mapper is asked first and the builtin resource is only a fallback. A shader that
    // is found but not supported gives null, so a caller has one check for both cases.
    Object* FindSupportedShader(const char* name, const char* builtinFileName) override
    {
        Shader* shader = FindShaderInScriptMapper(name);
        if (shader == nullptr && builtinFileName != nullptr)
            shader = dynamic_cast<Shader*>(
                GetBuiltinResourceManager().GetResource(kShaderClassID, std::string(builtinFileName)));
        return shader != nullptr && shader->IsSupported() ? shader : nullptr;
    }
    void SetGlobalTexture(const char* name, RenderTexture* texture) override
    {
        if (Lumerka::PropertySheet* globals = Lumerka::GetGlobalProperties())
            globals->SetTexture(FastPropertyName(name).index, GetShaderTexture(texture));
    }
    void ReleaseFrameGrabs() override { Lumerka::ReleaseFrameGrabs(); }
    void SetGlobalKeyword(const char* name, bool on) override
    {
        const int index = ShaderKeywordIndexForName(name);
        if (on)
            GetEnabledShaderKeywords().Enable(index);
        else
            GetEnabledShaderKeywords().Disable(index);
    }
};
} // namespace

CameraRenderLoops& GetRenderLoops()
{
    // Built on the first call and shared by all cameras; it holds no data of its own, as
    // everything per camera lives in RenderLoopState.
    static RenderLoopsImpl loops;
    return loops;
}

// A plain flag and not a counter: one clear ends it, however many sets came before.
void SetVertexLitDrawing()
{
    renderLoopStateReuse = true;
}

void ClearVertexLitDrawing()
{
    renderLoopStateReuse = false;
}

bool IsVertexLitDrawing()
{
    return renderLoopStateReuse;
}

// The state owns both loops and deletes them in its destructor; the camera is only referenced. The
// temporary texture slots start as null.
RenderLoopState::RenderLoopState(Tavro::Camera& owner)
    : camera(&owner), renderRect(0, 0, 0, 0), cameraPosition(0, 0, 0), forward(new ForwardRenderLoop()),
      vertexLit(new VertexLitRenderLoop()), tempTextures()
{
    worldToCamera.SetIdentity();
}

RenderLoopState::~RenderLoopState()
{
    delete forward;
    delete vertexLit;
}

void RenderLoopState::ReleaseTempTextures()
{
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    for (int i = 0; i < tempTextureCount; i++)
    {
        // Without a buffer manager nothing can be handed back, but the slots are still cleared so
        // no stale pointer stays behind.
        if (buffers != nullptr && tempTextures[i] != nullptr)
            buffers->ReleaseTempBuffer(tempTextures[i]);
        tempTextures[i] = nullptr;
    }
    tempTextureCount = 0;
    // The camera's named grabs go back to the pool: the next render grabs anew.
    Lumerka::ReleaseFrameGrabs();
}

RenderTexture* RenderLoopState::PrepareImageFilters(bool opaqueActive, bool hdr)
{
    imageFilters.Prepare(opaqueActive, hdr);
    return imageFilters.GetFirstTemp();
}

// Called when the owner gives the state up. If a filter chain is running, its frames are still on
// the stack and use this object, so it is only marked here and RunImageFilters deletes it once the
// outermost chain returns.
void RenderLoopState::Release()
{
    if (m_ChainDepth > 0)
    {
        m_Orphaned = true;
        imageFilters.Abandon();
        return;
    }
    delete this;
}

// Returns false when the camera was destroyed during the chain; the state may then be deleted
// already, so the caller must touch neither.
bool RenderLoopState::RunImageFilters(RenderTexture* target, bool opaqueOnly)
{
    // A camera without filters keeps its target as it is.
    if (imageFilters.IsEmpty())
        return true;
    Tavro::Camera& owner = *camera;
    const bool hasOpaque = owner.HasOpaqueImageFilters();
    const bool grabbed = !imageFilters.IsEmpty() && owner.DrawsDirectlyToScreen(hasOpaque);
    // A camera that draws directly to the screen has no texture holding its image, so the
    // framebuffer pixels are copied into the texture the filters start from.
    if (grabbed)
    {
        RenderTexture* fill = opaqueOnly ? imageFilters.GetFirstTemp() : imageFilters.GetSourceTexture(hasOpaque, true);
        if (fill != nullptr)
        {
            const IntRect rect = RoundRectToPixels(owner.ComputePixelRect(false));
            fill->GrabFramebuffer(rect.x, rect.y, rect.width, rect.height);
            fill->SetTexelSizeYSign(false);
        }
    }
    const bool hdr = owner.GetUsingHDR();
    // The depth covers nested runs. If the camera goes in an inner run, the depth there is still 1
    // after the decrement, so the inner call only returns false and the outer one, reaching 0,
    // deletes the state.
    m_ChainDepth++;
    imageFilters.Run(target, hasOpaque, opaqueOnly, grabbed, hdr);
    m_ChainDepth--;
    if (m_Orphaned)
    {
        // A filter script destroyed the camera; its temporary targets go
        // back and nothing of the camera is touched again.
        imageFilters.ReleaseTemps();
        if (m_ChainDepth == 0)
            delete this;
        return false;
    }
    // The transparent objects are still to be drawn, so the camera's target becomes the texture
    // the filter chain names as its source. A grabbed camera goes on drawing to the screen.
    if (opaqueOnly && !grabbed)
        owner.SetCurrentTarget(imageFilters.GetSourceTexture(hasOpaque, false));
    return true;
}

// Collects the renderables with queueStart <= queue < queueEnd, so the state's queue range must be
// set before a runner is made.
QueueRenderableRunner::QueueRenderableRunner(const RenderLoopState& state)
    : m_Camera(state.camera), m_End(state.queueEnd), m_Skip(state.skipQueueRenderables)
{
    if (m_Skip)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    // A copy: a renderable may register or unregister others while it draws.
    const RenderManager::QueueRenderables& all = manager->GetQueueRenderables();
    for (auto it = all.lower_bound(state.queueStart); it != all.end() && it->first < state.queueEnd; ++it)
    {
        // The first four entries go inline; the fifth has index 4 and lands in m_Overflow[0],
        // which is where Pending(4) looks.
        if (m_Count < kInlineCount)
            m_Inline[m_Count] = *it;
        else
            m_Overflow.push_back(*it);
        m_Count++;
    }
}

void QueueRenderableRunner::RunUpTo(int queue)
{
    while (!m_Skip && m_Next < m_Count && Pending(m_Next).first <= queue && Pending(m_Next).first < m_End)
    {
        // The position moves on before the renderable draws, so no later call repeats it. With
        // entries at 1000 and 2450, RunUpTo(2000) runs the first and RunUpTo(2500) only the
        // second.
        Renderable* renderable = Pending(m_Next++).second;
        renderable->RenderAtQueue(*m_Camera);
    }
}

void PrepareRenderLoopState(RenderLoopState& state, bool skipQueueRenderables)
{
    Tavro::Camera& camera = *state.camera;
    state.worldToCamera = camera.GetWorldToCameraMatrix();
    state.cameraPosition = camera.GetPosition();
    state.renderRect = camera.GetTargetPixelRect();
    const int mode = camera.GetTransparencySortMode();
    // Mode 2 sorts by view depth, mode 1 by distance, and any other mode lets the projection
    // decide. They can disagree: with the camera at the origin looking down -z, (8,0,-9) is
    // farther by distance (145 against 100 squared) than (0,0,-10), yet nearer by depth.
    state.sortByViewDepth = mode == 2 ? true : (mode == 1 ? false : camera.GetOrthographic());
    state.skipQueueRenderables = skipQueueRenderables;
    SetupShadowCullData(camera, state.cameraPosition, state.cullData);
    state.opaque.clear();
    state.transparent.clear();
    state.tempTextureCount = 0;
}

void DoRenderLoop(RenderLoopState& state, int path, VisibleList& visible, bool skipQueueRenderables)
{
    GfxDevice& device = GetGfxDevice();
    // Kept in a local, as the loops may change it and both exits restore it.
    const bool wireframe = device.GetWireframe();
    PrepareRenderLoopState(state, skipQueueRenderables);
    LightRegistry* registry = GetLightRegistry();
    if (registry != nullptr)
        registry->BeginLightCulling(state.cullData);

    const Matrix4x4f& m = state.worldToCamera;
    for (VisibleEntry& entry : visible)
    {
        // An infinite or NaN inverse scale leaves no usable transform, so the renderer gets no
        // records.
        if (!std::isfinite(entry.transform.inverseScale))
            continue;
        const Vector3f c = entry.transform.worldBounds.GetCenter();
        // The third row of the view matrix times the centre gives view-space z, negative in front
        // of the camera: an object 10 units ahead has d = -10 and viewDepth 10.
        const float d = c.x * m[2] + c.y * m[6] + c.z * m[10] + m[14];
        // Both keys grow towards the camera, so the pass orders can treat them alike: 10 units
        // ahead gives -10 by depth or -100 by squared distance.
        const float key = SanitizeSortKey(state.sortByViewDepth ? d : -SqrMagnitude(c - state.cameraPosition));
        BaseRenderer& renderer = *entry.renderer;
        const int slots = renderer.GetMaterialCount();
        for (int i = 0; i < slots; i++)
        {
            Material* material = dynamic_cast<Material*>(static_cast<Object*>(renderer.GetMaterial(i)));
            if (material == nullptr)
                material = Material::GetDefaultMaterial();
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            if (shader == nullptr)
                shader = Shader::GetDefault();
            RenderObjectEntry record;
            record.material = material;
            const int queue = material->GetRenderQueue();
            // Clamped to fit 16 bits, as 40000 would otherwise wrap to a negative queue and sort
            // first. The choice of list below uses the unclamped value.
            record.queue = SInt16(queue > 32767 ? 32767 : queue);
            record.subsetIndex = UInt16(renderer.GetSubsetIndex(i));
            record.materialIndex = SInt16(i);
            record.lightmapIndex = UInt16(renderer.IsLightmapped() ? renderer.GetLightmapIndex() : 255);
            record.staticBatchIndex = renderer.GetStaticBatchIndex();
            // A positive fudge pushes the object farther away: -10 with a fudge of 5 becomes -15,
            // drawn earlier among transparent objects. The result is sanitized again because the
            // fudge itself may be NaN.
            record.sortDistance = SanitizeSortKey(key - renderer.GetSortingFudge());
            record.viewDepth = -d;
            // Points into the visible list, which must not be resized while the records are in
            // use.
            record.visibleEntry = &entry;
            record.shader = shader;
            AppendEntry(queue <= 2500 ? state.opaque : state.transparent, record);
        }
    }
    const bool linear = GetActiveColorSpace() == 1;

    // The end is exclusive, so 2501 takes in queue 2500, matching the split of the materials
    // above.
    state.queueStart = 0;
    state.queueEnd = 2501;
    if (path == kRenderPathForward)
        state.forward->Prepare(state, state.opaque, true, false, linear);
    else if (path == kRenderPathPrePass)
        ReportMessageString("Pre-pass rendering loop should never happen on this platform!", 0,
                            "Runtime/Camera/RenderLoops/RenderLoopPrivate", __LINE__, kError, 0);
    else
        state.vertexLit->Prepare(state, state.opaque, true, linear);

    // Only the skybox is drawn with this setting here; it is off again before the filters run.
    device.SetSRGBOutput(linear);
    if (state.camera->GetClearFlags() == kCameraClearSkybox)
        Tavro::Skybox::RenderSkybox(Tavro::FindSkyboxMaterial(*state.camera), *state.camera);
    device.SetSRGBOutput(false);
    // After a false return the state must not be read, so the cleanup below uses only locals.
    if (!state.RunImageFilters(state.camera->GetTargetTexture(), true))
    {
        // The camera went with its state; its transparent objects are not
        // drawn.
        if (registry != nullptr)
            registry->EndLightCulling();
        device.SetWireframe(wireframe);
        return;
    }

    state.queueStart = 2501;
    state.queueEnd = 5000;
    if (path == kRenderPathVertex)
        state.vertexLit->Prepare(state, state.transparent, false, linear);
    else
        state.forward->Prepare(state, state.transparent, false, false, linear);

    if (registry != nullptr)
        registry->EndLightCulling();
    device.SetWireframe(wireframe);
}
