/*
 * Inline overrides pass through the private Record, which appends one text entry to a shared log,
 * so the order of entries is the order of calls. Setters whose value can be read back store it in
 * a member before logging, and the getters answer from those members, so they work the same with
 * logging switched off. Some operations leave only a log entry, others only state, so a test has
 * to look in the right place. Public fields serve both ways: some steer outcomes, others hold what
 * recent calls handed over.
 */
#pragma once

// A device that records the operations it is asked for instead of drawing.
// Unit tests of code above the device and the benchmark's "device cost"
// baseline use it; it keeps the state a caller can read back.

#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

class GfxDeviceRecording : public GfxDevice
{
public:
    GfxDeviceRecording();
    ~GfxDeviceRecording() override;

    // Every operation appends its name (and key arguments) here.
    std::vector<std::string> log;
    // Off (benchmarks, the managed test host): nothing is logged and drawn
    // chunks keep no copies of their indices and vertices.
    bool recording = true;
    int Count(const std::string& prefix) const;

    // Only logs: the stored matrices, scissor flag, fog and bound surfaces keep their values, so
    // the getters answer the same after it as before.
    void InvalidateState() override { Record("InvalidateState"); }
    void Clear(uint32_t flags, const float[4], float, int) override;

    DeviceBlendState* MakeBlendState(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthState(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilState(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterState(const GfxRasterState& state) override;
    void BindBlendState(const DeviceBlendState* state, float) override;
    void BindRasterState(const DeviceRasterState* state) override;
    void BindDepthState(const DeviceDepthState* state) override;
    void BindStencilState(const DeviceStencilState* state, int) override;
    // The entry is the same text for true and false, so the log shows that the call happened but
    // not which way it switched.
    void SetRevertBackfacing(bool) override { Record("SetRevertBackfacing"); }

    // The matrix is stored whether or not recording is on; only the log entry depends on the flag.
    void LoadWorldMatrix(const Matrix4x4f& m) override { m_World = m; Record("LoadWorldMatrix"); }
    void LoadViewMatrix(const Matrix4x4f& m) override;
    void LoadProjectionMatrix(const Matrix4x4f& m) override { m_Projection = m; Record("LoadProjectionMatrix"); }
    // Worked out from the two stored matrices on each call, view first and world second. Nothing
    // is cached, so the world and view matrices may be loaded in either order, and the call leaves
    // no log entry.
    void GetModelView(Matrix4x4f& out) override { MultiplyMatrices4x4(m_View, m_World, out); }
    const Matrix4x4f& QueryWorldMatrix() const override { return m_World; }
    const Matrix4x4f& QueryViewMatrix() const override { return m_View; }
    const Matrix4x4f& QueryProjectionMatrix() const override { return m_Projection; }
    // The same matrix that was loaded, with no change of clip-space convention; the flip flag set
    // through SetFlipProjection is not applied here either.
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizeAndBackface(int mode, bool backface) override;

    // This and the material and colour setters below log a bare name and drop their values. A test
    // can count such calls and check their order, but not what was passed.
    void SetFixedLighting(bool, bool, int) override { Record("SetFixedLighting"); }
    void SetMaterial(const float[4], const float[4], const float[4], const float[4], float) override
    {
        Record("SetMaterial");
    }
    void SetColor(const float[4]) override { Record("SetColor"); }
    void SetViewport(int x, int y, int w, int h) override;
    void GetViewport(int* values) const override;
    void SetScissorRect(int x, int y, int w, int h) override;
    // Clears only the flag and leaves the numbers in m_Scissor as they were; whether scissoring is
    // on has to be asked through IsScissorEnabled, not read from the rectangle.
    void DisableScissor() override { m_ScissorOn = false; Record("DisableScissor"); }
    bool IsScissorEnabled() const override { return m_ScissorOn; }
    void GetScissorRect(int values[4]) const override;

    TextureCombinersHandle* CreateCombiners(int count, const ShaderTexStage* stages, const ShaderPropertySheet* sheet,
                                            bool vertexColorOrLighting, bool separateSpecular) override;
    void DeleteCombiners(TextureCombinersHandle*& combiners) override;
    void SetCombiners(TextureCombinersHandle*, const ShaderPropertySheet*) override { Record("SetCombiners"); }
    void ResetCachedBuffers() override { Record("ResetCachedBuffers"); }
    void SetTexture(int, int unit, int, TextureName texture, int, float) override;
    // Recorded as "SetTextureParams(name, filter, wrap, aniso, mips)".
    void SetTextureParams(TextureName texture, int, int filter, int wrap, int aniso, bool mips, int) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;

    void BindShaders(GpuProgram* program, const ShaderPropertySheet*) override;
    void SetPropertyOverrides(const ShaderPropertySheet* overrides) override
    {
        // Keeps the pointer, not a copy of the sheet. Comparing the address is fine at any time,
        // but reading through it needs the sheet to be still alive. A null argument is stored too
        // and replaces the earlier pointer.
        lastPropertyOverrides = overrides;
        Record("SetPropertyOverrides");
    }
    // What the last SetPropertyOverrides handed over; kept across draws.
    const ShaderPropertySheet* lastPropertyOverrides = nullptr;
    bool HasActiveShader() const override { return m_Program != nullptr; }
    void FreeProgram(GpuProgram* program) override;

    void DisableLightsFrom(int start) override;
    void LoadLight(int light, const GfxVertexLight&) override;
    void LoadAmbient(const float[4]) override { Record("LoadAmbient"); }
    void FogOn(const FogParams& fog) override { m_FogParams = fog; Record("FogOn"); }
    // Changes the mode alone; the other fog parameters stay as the last FogOn left them, so code
    // reading them has to check the mode first.
    void FogOff() override { m_FogParams.mode = kFogDisabled; Record("FogOff"); }

    VBO* NewVertexBuffer() override;
    void FreeVertexBuffer(VBO* vbo) override;
    DynamicVBO& StreamingVertexBuffer() override;

    // Default arguments come from the static type of the call, so these zeros apply only to calls
    // made through GfxDeviceRecording; a call through a GfxDevice reference uses the defaults
    // declared there.
    bool UploadImage2D(TextureName texture, int, const uint8_t*, int, int width, int height, int format, int,
                       uint32_t, int, int lightmapFormat = 0, int colorSpace = 0) override;
    bool UpdateImage2DRect(TextureName texture, const uint8_t*, int, int, int, int, int, int, int) override;
    bool UploadImageCube(TextureName texture, const uint8_t*, int, int, int, int, int, uint32_t) override;
    bool ReadPixelsToImage(const PixelImageRef&, int, int, int, int, int, int) override;
    void UploadImage3D(TextureName, const uint8_t*, int, int, int, int, int, int, uint32_t) override
    {
        // m_Textures is not touched, so a volume upload shows in the log but not through
        // GetTextures.
        Record("UploadImage3D");
    }
    void DeleteTextureName(TextureName texture) override;

    // Surfaces are records only; binding them records the switch and keeps
    // the current pair, as a device does.
    RenderSurfaceHandle CreateColorSurface(TextureName texture, int width, int height, int volumeDepth, int dimension,
                                           int format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateDepthSurface(TextureName texture, int width, int height, int depthFormat,
                                           uint32_t createFlags) override;
    void DestroySurface(RenderSurfaceHandle& surface) override;
    void BindRenderTarget(int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int face,
                          uint32_t flags) override;
    void DiscardContents(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle CurrentColorSurface() const override { return m_CurrentColor; }
    RenderSurfaceHandle CurrentDepthSurface() const override { return m_CurrentDepth; }
    void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepMask) override;
    void CopyFramebufferToTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                  int height) override;
    // Not logged, so the flag can be checked only through GetFlipProjection and its changes cannot
    // be placed in order among the other entries.
    void SetFlipProjection(bool flip) override { m_FlipProjection = flip; }
    bool GetFlipProjection() const override { return m_FlipProjection; }
    void DrawProcedural(int topology, int vertexCount, int instanceCount) override;
    // Compute operations as "Name(arguments)"; nothing is created.
    void NewComputeBuffer(ComputeBufferHandle handle, int count, int stride, int type) override;
    void FreeComputeBuffer(ComputeBufferHandle handle) override;
    void SetComputeBufferData(ComputeBufferHandle handle, const void* data, size_t bytes) override;
    void GetComputeBufferData(ComputeBufferHandle handle, void* destination, size_t bytes) override;
    void CopyComputeBufferCount(ComputeBufferHandle source, ComputeBufferHandle destination, int byteOffset) override;
    void UploadComputeConstants(int count, const ComputeBufferHandle* handles, uint32_t dirtyMask, int totalSize,
                                const uint8_t* data, const int* sizes, const int* offsets,
                                const int* bindPoints) override;
    void BindComputeResources(int textureCount, const TextureName* textures, const int* textureBindPoints,
                              int samplerCount, const uint32_t* samplers, int inputCount,
                              const ComputeBufferHandle* inputs, const int* inputBindPoints, int outputCount,
                              const ComputeBufferHandle* outputBuffers, const TextureName* outputTextures,
                              const uint32_t* outputBindPoints) override;
    void DispatchCompute(ComputeProgramHandle program, int x, int y, int z) override;
    // What the last batched draws handed to the buffers: the indices of a
    // custom-index draw and its topology, the committed indices and vertex
    // bytes of the last drawn chunk.
    std::vector<uint16_t> lastCustomIndices;
    int lastCustomTopology = -1;
    std::vector<uint16_t> lastChunkIndices;
    std::vector<uint8_t> lastChunkVertices;
    // Tests stand in for a streaming buffer that has no room.
    bool failChunkAcquire = false;
    // Tests stand in for a device that cannot make surfaces.
    bool failSurfaceCreation = false;
    int liveSurfaces = 0;
    int currentFace = -1;

    // A plain flag, not a nesting count: after two BeginFrame calls, a single EndFrame already
    // sets it back to false.
    void BeginFrame() override { m_InsideFrame = true; Record("BeginFrame"); }
    void EndFrame() override { m_InsideFrame = false; Record("EndFrame"); }
    void PresentFrame() override { Record("PresentFrame"); }
    void GLFinish() override { Record("GLFinish"); }

    // Counts the vertex and drops its position. No entry is logged here, so a shape of 1000
    // vertices does not add 1000 lines to the log.
    void GLVertex(float, float, float) override { ++m_ImmediateVertices; }
    // Normals, colours and texture coordinates leave neither state nor a log entry.
    void GLNormal(float, float, float) override {}
    void GLColor(float, float, float, float) override {}
    void GLTexCoord(float, float, float) override {}
    void GLMultiTexCoord(int, float, float, float) override {}
    void GLBegin(int primitive) override;
    void GLEnd() override;

    // Reports failure and leaves the destination untouched, so a caller must not read pixels from
    // the buffer after this call.
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool PrepareDraw(bool immediate) override;

    // These four answer false whatever texGen values SetTextureTransform was given, so callers are
    // told that texture generation needs no positions or normals.
    bool TexGenNeedsPosition(int) const override { return false; }
    bool TexGenNeedsNormal(int) const override { return false; }
    bool AnyTexGenNeedsPosition() const override { return false; }
    bool AnyTexGenNeedsNormal() const override { return false; }

    // Lets tests stand in for either device kind.
    void SetRenderer(int renderer) { m_Renderer = renderer; }

    // A draw as the recording buffers report it.
    void RecordDraw(int primitives, int vertices);

    // Refers to the live map, so later changes show through it; take a copy to compare the
    // contents before and after an operation.
    const std::map<TextureName, std::pair<int, int>>& GetTextures() const { return m_Textures; }

    // The last texture transform set on each unit.
    struct TextureTransform
    {
        int dimension = 0;
        int texGen = 0;
        bool identity = true;
        Matrix4x4f matrix;
    };
    // Keyed by texture unit. Indexing with [] inserts a default entry for a unit that was never
    // set, so use find to ask whether a transform was set at all.
    std::map<int, TextureTransform> textureTransforms;

private:
    // A usable program of the renderer's kind with nothing built, for the
    // texts the prefix rules give the device; records "CreateGpuProgram".
    GpuProgram* CreateDeviceGpuProgram(GpuProgramRecord& record, const std::string& source) override;
    // The caller has built the string before the flag is tested, so turning recording off saves
    // the append and the growth of the log, not the formatting of the entry.
    void Record(const std::string& entry)
    {
        if (recording)
            log.push_back(entry);
    }

    Matrix4x4f m_World, m_View, m_Projection;
    int m_Viewport[4] = {};
    int m_Scissor[4] = {};
    bool m_ScissorOn = false;
    GpuProgram* m_Program = nullptr;
    int m_ImmediatePrimitive = 0;
    // Goes up by one for each GLVertex, which does not check that a primitive has been started.
    int m_ImmediateVertices = 0;
    // Keyed by byte content, so vectors of equal length and bytes find the same entry. The values
    // are untyped: they must be cast back to their real type before being deleted, and the map's
    // own destructor does not free them.
    std::map<std::vector<uint8_t>, void*> m_States;
    std::map<TextureName, std::pair<int, int>> m_Textures;
    DynamicVBO* m_Dynamic = nullptr;
    // Null until a surface is bound, as is the depth handle below.
    RenderSurfaceHandle m_CurrentColor = nullptr;
    RenderSurfaceHandle m_CurrentDepth = nullptr;
    bool m_FlipProjection = false;
};
