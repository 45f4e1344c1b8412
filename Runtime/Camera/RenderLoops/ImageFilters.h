#pragma once

// A camera's image filters: full-screen steps written as scripts that run
// as a chain over the camera's image, the opaque ones right after the
// opaque geometry, the others after the whole image. The camera renders
// into a temporary texture; each filter reads the previous result and
// writes the next through ping-pong buffers, the last one the camera's own
// target. The blits behind Graphics.Blit and Graphics.BlitMultiTap live
// here too.

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/Vector2.h"

class Material;
class RenderTexture;
class Texture;

class ImageFilters
{
public:
    // Inserted after the last filter whose behaviour comes at most at the
    // new one's place among its game object's components.
    void Add(const ImageFilter& filter);
    // Removes every equal filter from both lists.
    void Remove(const ImageFilter& filter);

    bool IsEmpty() const { return m_OpaqueFilters.empty() && m_FinalFilters.empty(); }
    bool HasOpaqueFilters() const { return !m_OpaqueFilters.empty(); }
    const std::vector<ImageFilter>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_FinalFilters; }

    void Prepare(bool opaqueActive, bool hdr);
    void Run(RenderTexture* destination, bool opaqueActive, bool opaquePass, bool grabbed, bool hdr);

    RenderTexture* GetFirstTemp() const { return m_FirstTemp; }
    RenderTexture* GetSecondTemp() const { return m_SecondTemp; }
    RenderTexture* GetFinalTarget() const { return m_FinalTarget; }
    RenderTexture* GetSourceTexture(bool opaqueActive, bool grabbed) const;

    // Gives both temporary targets back to the pool.
    void ReleaseTemps();
    // The owning camera is gone: a running chain calls no further filter.
    void Abandon() { m_Abandoned = true; }

    // Binds rt; inside a filter, the chain's final target at the source's
    // size keeps the source's depth so drawing into it tests against the
    // scene.
    static void SetActiveTarget(RenderTexture* rt, int flags);
    static void Blit(Texture* source, RenderTexture* destination);
    static void BlitWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass,
                                 bool setTarget);
    static void BlitMultiTap(Texture* source, RenderTexture* destination, Material& material, int tapCount,
                             const Vector2f* offsets);
    static void DrawFullscreenQuad(bool flipV, float uMax, float vMax);
    static Material* GetBlitMaterial();

    // Whether a filter callback is running (chains do not nest).
    static bool IsInImageFilter();

private:
    RenderTexture* GetTempTexture(bool withDepth, bool hdr, bool linear);
    RenderTexture* ReplaceWithLDR(RenderTexture* buffer, bool linear);
    void ReleaseTemp(RenderTexture* texture);

    std::vector<ImageFilter> m_OpaqueFilters;
    std::vector<ImageFilter> m_FinalFilters;
    RenderTexture* m_FirstTemp = nullptr;
    RenderTexture* m_SecondTemp = nullptr;
    RenderTexture* m_FinalTarget = nullptr;
    bool m_Abandoned = false;
};

// The position of the behaviour among its game object's components, -1
// when it has none.
int GetComponentIndex(Tavro::Behaviour* behaviour);

// Whether the device can run image filters at all.
bool CanUseImageFilters();
