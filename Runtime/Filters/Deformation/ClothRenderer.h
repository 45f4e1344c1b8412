#pragma once

// Draws the cloth component of its game object. The cloth's vertices are
// world positions; the renderer copies the cloth's channels into its own
// vertex buffer only when the simulation produced a new state, the draw
// asks for channels not uploaded, or the buffer was lost, keeps world bounds
// around the simulated vertices, and can suspend the cloth while it is not
// visible. On a game object without cloth it draws nothing.

#include "Runtime/Filters/Renderer.h"

class VBO;

namespace Tavro
{
class ClothRenderSource;

class ClothRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ClothRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(ClothRenderer)
public:
    ClothRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ClothRenderer() override;

    void OnAwake(int mode) override;
    void Reset() override;

    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ChannelBinding& channels) override;

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool value) { m_PauseWhenNotVisible = value; }
    bool IsSuspending() const { return m_Suspended; }
    UInt32 GetUploadedChannels() const { return m_UploadedChannels; }
    UInt32 GetMissingChannels() const { return m_MissingChannels; }
    const AABB& GetClothBounds() const { return m_Bounds; }
    VBO* GetVBO() const { return m_VBO; }
    // Uploads to the buffer since the renderer was made.
    int GetUploadCount() const { return m_UploadCount; }

    // After the cloth jobs: every cloth renderer takes the new states.
    static void UpdateAllClothRenderers();

private:
    ClothRenderSource* FindCloth();
    void FetchClothData(ClothRenderSource& cloth);
    void UpdateBounds(ClothRenderSource& cloth);
    void UploadToVBO(ClothRenderSource& cloth, UInt32 channels);

    VBO* m_VBO;
    UInt32 m_UploadedChannels;
    UInt32 m_MissingChannels;
    AABB m_Bounds;
    bool m_PauseWhenNotVisible;
    bool m_Suspended;
    bool m_BoundsStale;
    // A state was fetched that the buffer does not hold yet.
    bool m_UploadStale;
    int m_UploadCount;
};

} // namespace Tavro
