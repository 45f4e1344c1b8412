/*
 * Runs a camera's image filters as a chain of script callbacks over temporary render textures, and
 * holds the blits those scripts draw with. A frame calls Prepare to take two pooled targets, then
 * Run once for the opaque filters if there are any, then Run for the final ones, which gives the
 * targets back. Inside Run each filter reads the previous result and writes to a spare buffer or,
 * if it is last, to the destination. File-level statics tell SetActiveTarget which chain is
 * running, so the blits a filter issues can bind the chain's destination together with the
 * source's depth.
 */
#include "Runtime/Camera/RenderLoops/ImageFilters.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char kSourceFile[] = "Runtime/Camera/ImageFilters";

// Single values while a chain runs: chains do not nest.
bool s_InImageFilter = false;
// Set by Run for the length of a chain and null outside it. SetActiveTarget needs both to
// recognise a bind of the chain's own destination.
RenderTexture* s_FilterSource = nullptr;
RenderTexture* s_FilterDestination = nullptr;

PPtr<Material> s_BlitMaterial;

void ReportFilterError(const char* message, int line)
{
    ReportMessageString(message, 0, kSourceFile, line, kError, 0);
}

// Indices are asked for anew on each insert, not stored. With entries at 0, 2, 2, 5, a new filter
// at 2 goes in at position 3, behind its equals; one whose index is -1 goes ahead of those with a
// real index.
void InsertInComponentOrder(std::vector<ImageFilter>& list, const ImageFilter& filter)
{
    const int index = GetComponentIndex(filter.behaviour);
    size_t at = 0;
    for (size_t i = 0; i < list.size(); i++)
        if (GetComponentIndex(list[i].behaviour) <= index)
            at = i + 1;
    list.insert(list.begin() + std::ptrdiff_t(at), filter);
}

bool Contains(const std::vector<ImageFilter>& list, const ImageFilter& filter)
{
    return std::find(list.begin(), list.end(), filter) != list.end();
}
} // namespace

int GetComponentIndex(Tavro::Behaviour* behaviour)
{
    if (behaviour == nullptr)
        return -1;
    Tavro::GameObject* go = behaviour->GetGameObjectPtr();
    if (go == nullptr)
        return -1;
    for (int i = 0; i < go->GetComponentCount(); i++)
        if (go->GetComponentPtrAtIndex(i) == behaviour)
            return i;
    return -1;
}

bool CanUseImageFilters()
{
    return RenderTexture::IsEnabled() && DeviceCaps.npotSupport > 0;
}

void ImageFilters::Add(const ImageFilter& filter)
{
    // Duplicates are not looked for: a filter added twice runs twice, and one Remove drops both
    // entries.
    InsertInComponentOrder(filter.opaque ? m_OpaqueFilters : m_FinalFilters, filter);
}

void ImageFilters::Remove(const ImageFilter& filter)
{
    for (std::vector<ImageFilter>* list : {&m_OpaqueFilters, &m_FinalFilters})
        list->erase(std::remove(list->begin(), list->end(), filter), list->end());
}

// Null without a device or when the pool has nothing to give, so callers must take null as a
// result.
RenderTexture* ImageFilters::GetTempTexture(bool withDepth, bool hdr, bool linear)
{
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const int format = hdr ? device.DefaultHDRRenderTextureFormat() : device.DefaultRenderTextureFormat();
    // Only a low-range target in linear colour space gets sRGB conversion; HDR targets are
    // requested as linear in either colour space.
    const int readWrite = !hdr && linear ? kTempBufferSRGB : kTempBufferLinear;
    const int depth = withDepth ? kDepthFormat24 : kDepthFormatNone;
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(-1, -1, depth, format, 0, readWrite);
    if (texture != nullptr)
        texture->SetTexelSizeYSign(true);
    return texture;
}

// Clears each member that points at the texture before the pool gets it back, so no member keeps a
// buffer the pool may hand out again.
void ImageFilters::ReleaseTemp(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (texture == m_FirstTemp)
        m_FirstTemp = nullptr;
    if (texture == m_SecondTemp)
        m_SecondTemp = nullptr;
    if (texture == m_FinalTarget)
        m_FinalTarget = nullptr;
    GetRenderBufferManager().ReleaseTempBuffer(texture);
}

void ImageFilters::ReleaseTemps()
{
    // Copies are needed because ReleaseTemp nulls the members. The comparison keeps a texture held
    // in both slots from going back twice.
    RenderTexture* first = m_FirstTemp;
    RenderTexture* second = m_SecondTemp;
    ReleaseTemp(first);
    if (second != first)
        ReleaseTemp(second);
}

// The replacement has no depth buffer, even when it takes the place of the first target.
RenderTexture* ImageFilters::ReplaceWithLDR(RenderTexture* buffer, bool linear)
{
    if (buffer == nullptr)
        return nullptr;
    RenderTexture* replacement = GetTempTexture(false, false, linear);
    // Which slot held the buffer must be noted before ReleaseTemp, which clears that slot.
    const bool wasFirst = buffer == m_FirstTemp;
    const bool wasSecond = buffer == m_SecondTemp;
    ReleaseTemp(buffer);
    if (wasFirst)
        m_FirstTemp = replacement;
    else if (wasSecond)
        m_SecondTemp = replacement;
    return replacement;
}

void ImageFilters::Prepare(bool opaqueActive, bool hdr)
{
    // Targets a previous render left behind (a render cut short by a
    // script) go back before new ones are taken.
    ReleaseTemps();
    if (IsEmpty() && !opaqueActive)
        return;
    if (!CanUseImageFilters())
    {
        // Static, so the message appears once per run of the program and not for each camera or
        // frame.
        static bool reported = false;
        if (!reported)
            ReportFilterError("can't use image filters (npot-RT are not supported or RT are disabled completely)",
                              179);
        reported = true;
        return;
    }
    const bool linear = GetActiveColorSpace() == 1;
    // The scene is drawn into this target, so it alone is requested with depth.
    m_FirstTemp = GetTempTexture(true, hdr, linear);
    // The second target receives the opaque chain's result. One opaque filter that converts to LDR
    // is enough to make it LDR; the first stays HDR.
    bool hdr2 = hdr;
    for (const ImageFilter& filter : m_OpaqueFilters)
        if (filter.transformsToLDR)
            hdr2 = false;
    m_SecondTemp = GetTempTexture(false, hdr2, linear);
}

RenderTexture* ImageFilters::GetSourceTexture(bool opaqueActive, bool grabbed) const
{
    // Picks the second target exactly when Run's opaque pass redirected its output there: opaque
    // filters exist, and either opaqueActive is set or there are final filters and nothing was
    // grabbed. Change this test and the one in Run together, or the final pass reads the wrong
    // image.
    if (m_OpaqueFilters.empty() || (m_FinalFilters.empty() && !opaqueActive) || (grabbed && !opaqueActive))
        return m_FirstTemp;
    return m_SecondTemp;
}

void ImageFilters::Run(RenderTexture* destination, bool opaqueActive, bool opaquePass, bool grabbed, bool hdr)
{
    if (!CanUseImageFilters())
        return;
    const bool linear = GetActiveColorSpace() == 1;
    // The default result, kept when the chain is abandoned or has no filters and nothing to copy.
    m_FinalTarget = RenderTexture::GetActive();
    RenderTexture* source;
    if (opaquePass)
    {
        source = m_FirstTemp;
        // A later pass still needs the opaque result, so it goes to the second target in place of
        // the caller's destination.
        if ((!m_FinalFilters.empty() && !grabbed) || opaqueActive)
            destination = m_SecondTemp;
    }
    else
    {
        source = GetSourceTexture(opaqueActive, grabbed);
    }
    s_FilterSource = source;
    s_FilterDestination = destination;
    // A copy: a script may enable, disable or destroy filters while the
    // chain runs. Each filter is still checked against the live list before
    // its call, so a destroyed one is never called.
    const std::vector<ImageFilter> list = opaquePass ? m_OpaqueFilters : m_FinalFilters;
    RenderTexture* spare = nullptr;
    bool hdrLive = hdr;
    for (size_t i = 0; i < list.size() && !m_Abandoned; i++)
    {
        const ImageFilter& filter = list[i];
        const bool last = i + 1 == list.size();
        RenderTexture* target;
        if (last)
        {
            target = destination;
        }
        else
        {
            // From the first converting filter that is not last, intermediates are LDR. The HDR
            // spare is swapped before the call because this filter already writes LDR. With
            // filters A, B, C where B converts, A writes an HDR buffer, B a fresh LDR one, and C
            // the destination.
            if (filter.transformsToLDR && hdrLive)
            {
                spare = ReplaceWithLDR(spare, linear);
                hdrLive = false;
            }
            if (spare == nullptr)
                spare = GetTempTexture(false, hdrLive, linear);
            target = spare;
        }
        if (Contains(opaquePass ? m_OpaqueFilters : m_FinalFilters, filter) && filter.callback != nullptr)
        {
            // True only around the callback, so the Blit that Run issues itself further down binds
            // its target the plain way.
            s_InImageFilter = true;
            filter.callback(filter.behaviour, source, target);
            s_InImageFilter = false;
        }
        // The source just read may be HDR and must not become the next spare. Nulling it makes the
        // next step take a new LDR buffer.
        if (hdr && filter.transformsToLDR && !hdrLive && source != nullptr)
        {
            ReleaseTemp(source);
            source = nullptr;
        }
        // PrepareSource decides on flipping from the sign of the texel size, so it is set again
        // before the texture is reused.
        if (source != nullptr)
            source->SetTexelSizeYSign(true);
        if (!last)
        {
            // Ping-pong: the next filter reads what this one wrote.
            spare = source;
            source = target;
        }
    }
    if (m_Abandoned)
    {
        // The camera went during the chain: nothing is copied to its target.
    }
    else if (!opaquePass && opaqueActive && list.empty())
    {
        // No final filter exists to move the image to the destination, so a plain copy does it.
        Blit(source, destination);
        m_FinalTarget = destination;
    }
    else if (!list.empty())
    {
        m_FinalTarget = destination;
    }
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    // Only buffers taken for this chain go back here. The two members are left to ReleaseTemps,
    // the destination belongs to the caller, and a spare equal to the source is skipped to avoid a
    // double release.
    for (RenderTexture* held : {source, spare == source ? nullptr : spare})
        if (held != nullptr && held != m_FirstTemp && held != m_SecondTemp && held != destination &&
            buffers != nullptr)
            buffers->ReleaseTempBuffer(held);
    // After the opaque pass the targets stay alive, as the rest of the frame and the final pass
    // still use them.
    if (!opaquePass || m_Abandoned)
        ReleaseTemps();
    s_FilterSource = nullptr;
    s_FilterDestination = nullptr;
    if (IsGfxDevice())
        GetGfxDevice().SetSRGBOutput(false);
}

bool ImageFilters::IsInImageFilter()
{
    return s_InImageFilter;
}

void ImageFilters::SetActiveTarget(RenderTexture* rt, int flags)
{
    if (s_InImageFilter && s_FilterSource != nullptr && rt != nullptr && rt == s_FilterDestination &&
        rt->GetWidth() == s_FilterSource->GetWidth() && rt->GetHeight() == s_FilterSource->GetHeight())
    {
        // The surface handle is read directly below, so a texture not yet created has to be
        // created first.
        if (rt->GetColorSurfaceHandle() == nullptr && !rt->IsCreated())
            rt->Create();
        RenderSurfaceHandle color = rt->GetColorSurfaceHandle();
        RenderTexture::SetRenderBuffers(1, &color, s_FilterSource->GetDepthSurfaceHandle(), rt, rt->GetWidth(),
                                        rt->GetHeight(), -1, flags);
    }
    else
    {
        RenderTexture::SetActive(rt, -1, flags);
    }
    RenderTexture::ApplySRGBWrite(rt);
}

Material* ImageFilters::GetBlitMaterial()
{
    // When the stored pointer yields null, the material is built again, so callers should ask each
    // time and not keep the result.
    Material* material = s_BlitMaterial;
    if (material != nullptr)
        return material;
    Shader* shader = FindShaderInScriptMapper("Hidden/BlitCopy");
    // The player's data keep the copy shader among the built-in resources.
    if (shader == nullptr)
        shader = dynamic_cast<Shader*>(
            GetBuiltinResourceManager().GetResource(kShaderClassID, std::string("Internal-BlitCopy.shader")));
    if (shader == nullptr)
        return nullptr;
    material = Material::CreateFromShader(shader, kHideInHierarchy | kDontSave | kNotEditable);
    s_BlitMaterial = material;
    return material;
}

void ImageFilters::Blit(Texture* source, RenderTexture* destination)
{
    Material* material = GetBlitMaterial();
    if (material == nullptr)
    {
        ReportFilterError("Graphics.Blit: the built-in copy shader is missing", __LINE__);
        return;
    }
    BlitWithMaterial(source, destination, *material, -1, true);
}

namespace
{
// Returns whether the source has to be drawn upside down, told by a negative texel height. A null
// source leaves the material's texture as it was and asks for no flip.
bool PrepareSource(Texture* source, Material& material)
{
    static const FastPropertyName mainTex("_MainTex");
    if (source == nullptr)
        return false;
    if (material.HasProperty(mainTex))
        material.SetTexture(mainTex, source);
    return source->GetTexelSizeY() < 0.0f;
}
} // namespace

void ImageFilters::BlitWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass,
                                    bool setTarget)
{
    if (!IsGfxDevice())
        return;
    // The target and "_MainTex" are set before the pass is checked: a
    // script's refused blit leaves both as a valid one does.
    if (setTarget)
        SetActiveTarget(destination, 0);
    const bool flip = PrepareSource(source, material);
    if (pass < -1 || pass >= material.GetPassCount())
    {
        ReportFilterError("Invalid pass number for Graphics.Blit", 444);
        return;
    }
    ScopedDeviceMatrices saved;
    LoadUnitOrtho(-1.0f, 100.0f, false);
    // Pass -1 means all passes: with three passes it draws 0 to 2, while pass 1 draws only itself.
    const int first = pass == -1 ? 0 : pass;
    const int end = pass == -1 ? material.GetPassCount() : pass + 1;
    for (int p = first; p < end; p++)
    {
        material.SetPass(p, 0);
        DrawFullscreenQuad(flip, 1.0f, 1.0f);
    }
}

// The caller's array must hold at least as many offsets as the taps drawn, counted in source
// texels. Every pass of the material is drawn.
void ImageFilters::BlitMultiTap(Texture* source, RenderTexture* destination, Material& material, int tapCount,
                                const Vector2f* offsets)
{
    // Without offsets there is nothing to sample: drawing would read past
    // the (empty) offset list.
    if (!IsGfxDevice() || tapCount <= 0 || offsets == nullptr)
        return;
    // Taps beyond the device's texture units have no coordinate set to go to.
    const int taps = std::min(tapCount, std::max(1, DeviceCaps.maxTexUnits));
    SetActiveTarget(destination, 0);
    const bool flip = PrepareSource(source, material);
    float sx = 0.0f, sy = 0.0f;
    if (source != nullptr)
    {
        // Turns texel offsets into texture coordinates: at width 256 an offset of 2 moves u by
        // 2/256, about 0.0078. The lower bound of 1 avoids dividing by zero.
        sx = 1.0f / float(std::max(1, source->GetDataWidth()));
        sy = 1.0f / float(std::max(1, source->GetDataHeight()));
    }
    ScopedDeviceMatrices saved;
    LoadUnitOrtho(-1.0f, 100.0f, false);
    GfxDevice& device = GetGfxDevice();
    static const FastPropertyName blurOffsets("_BlurOffsets");
    const float b0 = flip ? 1.0f : 0.0f;
    const float b1 = flip ? 0.0f : 1.0f;
    // Each row holds x, y, u, v; only v depends on the flip.
    const float corners[4][4] = {{0, 0, 0, b0}, {0, 1, 0, b1}, {1, 1, 1, b1}, {1, 0, 1, b0}};
    for (int p = 0; p < material.GetPassCount(); p++)
    {
        material.SetColor(blurOffsets, ColorRGBAf(offsets[0].x, offsets[0].y, 0.0f, flip ? 1.0f : 0.0f));
        material.SetPass(p, 0);
        device.GLBegin(kPrimitiveQuads);
        for (const float* c : corners)
        {
            for (int i = 0; i < taps; i++)
            {
                // With v reversed the offset must reverse too. At height 128 an offset of 1 gives
                // 1/128 at the bottom corner unflipped and 1 - 1/128 flipped, the same step into
                // the image.
                const float oy = flip ? -offsets[i].y : offsets[i].y;
                // Coordinates for all taps must be set before GLVertex, which emits the corner
                // with the current values.
                device.GLMultiTexCoord(i, c[2] + offsets[i].x * sx, c[3] + oy * sy, 0.0f);
            }
            device.GLVertex(c[0], c[1], 0.1f);
        }
        device.GLEnd();
    }
}

// Draws with whatever pass and matrices are current, so both must be set beforehand. Maxima below
// 1 show part of the texture: a vMax of 0.5 with flipV runs v from 0.5 at the bottom to 0 at the
// top.
void ImageFilters::DrawFullscreenQuad(bool flipV, float uMax, float vMax)
{
    GfxDevice& device = GetGfxDevice();
    const float t0 = flipV ? vMax : 0.0f;
    const float t1 = flipV ? 0.0f : vMax;
    device.GLBegin(kPrimitiveQuads);
    device.GLColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.GLTexCoord(0.0f, t0, 0.0f);
    device.GLVertex(0.0f, 0.0f, 0.1f);
    device.GLTexCoord(0.0f, t1, 0.0f);
    device.GLVertex(0.0f, 1.0f, 0.1f);
    device.GLTexCoord(uMax, t1, 0.0f);
    device.GLVertex(1.0f, 1.0f, 0.1f);
    device.GLTexCoord(uMax, t0, 0.0f);
    device.GLVertex(1.0f, 0.0f, 0.1f);
    device.GLEnd();
}
