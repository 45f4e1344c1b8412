/*
 * Lends out temporary render textures and takes them back for reuse, so that callers do not create
 * one each time. A texture's ID sits in m_Taken while it is lent and in m_Free once released; a
 * request first looks for an exact match among the free ones. GarbageCollect advances the frame
 * counter and destroys buffers that have stayed free too long. Both lists hold instance IDs rather
 * than pointers, so a texture destroyed elsewhere resolves to null instead of dangling.
 */
#include "Runtime/Graphics/RenderBufferManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderViewServices.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
RenderBufferManager* gManager = nullptr;

bool IsPowerOfTwo(int v)
{
    // A power of two has one bit set, so 8 & 7 is 0 while 6 & 5 is 4. The test for v > 0 keeps out
    // zero, which would otherwise pass.
    return v > 0 && (v & (v - 1)) == 0;
}

RenderTexture* ResolveTexture(InstanceID id)
{
    // Gives null both for an ID with no live object and for an object that is not a RenderTexture.
    return dynamic_cast<RenderTexture*>(LookUpObjectInIDMap(id));
}
} // namespace

RenderBufferManager::~RenderBufferManager()
{
    Cleanup();
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int format, int flags,
                                                  int readWrite)
{
    if (IsGfxDevice())
    {
        // Default formats are resolved before the search, because free textures are compared by
        // their concrete format.
        if (format == kRTFormatDefault)
            format = GetGfxDevice().DefaultRenderTextureFormat();
        else if (format == kRTFormatDefaultHDR)
            format = GetGfxDevice().DefaultHDRRenderTextureFormat();
    }
    const bool cube = (flags & kTempBufferCube) != 0;
    const int dimension = cube ? kTexDimCUBE : kTexDim2D;
    const int hdrFormat = IsGfxDevice() ? GetGfxDevice().DefaultHDRRenderTextureFormat() : kRTFormatARGBHalf;
    // The default mode follows the active color space, and the HDR format is never sRGB, even when
    // sRGB is asked for.
    const bool sRGB = (readWrite == kTempBufferSRGB || (readWrite == kTempBufferDefault && GetActiveColorSpace() == 1)) &&
                      format != hdrFormat;
    const bool shadowCompare = (flags & kTempBufferShadowCompare) != 0;

    if (width < 1 || height < 1)
    {
        if (cube)
            return nullptr;
        CameraPixelRect rect;
        if (!GetRenderViewServices().GetCurrentCameraPixelRect(rect))
            return nullptr;
        // A size of -1 takes the current camera's pixel size, rounded to nearest: 639.5 becomes
        // 640 and 639.4 becomes 639.
        if (width == -1)
            width = int(rect.width + 0.5F);
        if (height == -1)
            height = int(rect.height + 0.5F);
    }
    if (cube && (!IsPowerOfTwo(width) || width != height))
        return nullptr;

    // Releases append to the list, so the match that has been free longest is handed out first.
    // Dead entries are skipped here and dropped later by GarbageCollect.
    for (auto it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        RenderTexture* texture = ResolveTexture(it->texture);
        if (texture == nullptr)
            continue;
        if (texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != format ||
            texture->GetDimension() != dimension || texture->GetSRGB() != sRGB ||
            texture->GetShadowCompare() != shadowCompare || texture->GetWidth() != width ||
            texture->GetHeight() != height)
            continue;
        // The ID is copied before the erase, which invalidates the iterator; the loop is left
        // without using it again.
        m_Taken.insert(it->texture);
        m_Free.erase(it);
        // The previous borrower may have changed filtering or wrapping, so the settings start
        // afresh.
        texture->GetSettings() = GLTextureSettings();
        texture->GetSettings().m_WrapMode = kTexWrapClamp;
        if (texture->IsCreated())
            texture->ApplySettings();
        // The discard flag is not part of the match; it is set anew for each borrower.
        texture->SetDiscardOnReuse((flags & kTempBufferDiscardOnReuse) != 0);
        if (texture->GetDiscardOnReuse())
            texture->DiscardContents();
        return texture;
    }

    ++m_NameCounter;
    RenderTexture* texture = Object::Produce<RenderTexture>();
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kDontSave);
    texture->SetName(FormatToString("TempBuffer %d", m_NameCounter).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetFormat(format);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGB(sRGB);
    texture->SetShadowCompare(shadowCompare);
    texture->SetDiscardOnReuse((flags & kTempBufferDiscardOnReuse) != 0);
    // Awakened only after size, format and the other properties are set.
    texture->OnAwake(4);
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    auto taken = m_Taken.find(texture->GetInstanceID());
    // A second release of the same texture also ends here, which keeps duplicates out of m_Free.
    if (taken == m_Taken.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", texture);
        return;
    }
    m_Taken.erase(taken);
    m_Free.push_back(FreeEntry{m_FrameCount, texture->GetInstanceID()});
}

// Drops a texture from both lists; an ID found in neither is ignored.
void RenderBufferManager::Forget(InstanceID texture)
{
    m_Taken.erase(texture);
    m_Free.remove_if([texture](const FreeEntry& entry) { return entry.texture == texture; });
}

void RenderBufferManager::GarbageCollect()
{
    ++m_FrameCount;
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        // A buffer released at count 10 has age 1 on the next call, and goes once its age exceeds
        // kFramesBeforeRelease. A stamp ahead of the counter counts as expired.
        if (m_FrameCount - it->frame > kFramesBeforeRelease || m_FrameCount < it->frame)
        {
            // Erased before the texture goes, which would look for it again.
            const InstanceID id = it->texture;
            it = m_Free.erase(it);
            if (RenderTexture* texture = ResolveTexture(id))
                Object::DestroyAndFree(texture);
        }
        else
            ++it;
    }
}

void RenderBufferManager::Cleanup()
{
    // A script may have destroyed a buffer it was handed: only the ones
    // still alive are destroyed here. Destroying one makes it forget itself,
    // so the lists are taken out first.
    std::set<InstanceID> taken;
    taken.swap(m_Taken);
    std::list<FreeEntry> free;
    free.swap(m_Free);
    for (InstanceID id : taken)
        if (RenderTexture* texture = ResolveTexture(id))
            Object::DestroyAndFree(texture);
    for (const FreeEntry& entry : free)
        if (RenderTexture* texture = ResolveTexture(entry.texture))
            Object::DestroyAndFree(texture);
}

RenderBufferManager& GetRenderBufferManager()
{
    if (gManager == nullptr)
        gManager = new RenderBufferManager();
    return *gManager;
}

// Unlike GetRenderBufferManager this never creates the manager, so it gives null before creation
// and after cleanup.
RenderBufferManager* GetRenderBufferManagerPtr()
{
    return gManager;
}

void InitializeRenderBufferManager()
{
    if (gManager == nullptr)
        gManager = new RenderBufferManager();
}

void CleanupRenderBufferManager()
{
    // The pointer stays set until the destructor has run Cleanup. A repeated call deletes null,
    // which does nothing.
    delete gManager;
    gManager = nullptr;
}
