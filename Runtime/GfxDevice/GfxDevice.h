#pragma once

// The graphics device: every draw call, render-state change, texture upload
// and render-target switch goes through one object. GfxDevice holds the
// state that does not depend on the graphics API (built-in parameter values,
// fog last applied, frame statistics, built-in bindings, the live vertex
// buffers) and default bodies; each back end lives in its own folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

class VBO;
struct VBOVertexData;
struct SkinMeshInfo;
struct ChannelBinding;
class PixelImageRef;
class DynamicVBO;
class GpuProgram;
struct GpuProgramRecord;
class ShaderErrors;

struct FogParams
{
    int mode = kFogDisabled;
    ColorRGBAf color;
    float start = 0.0F;
    float end = 0.0F;
    float density = 0.0F;
};

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
};

// A light as the fixed-function path needs it, in world space.
struct GfxVertexLight
{
    int type = kLightDirectional;
    Vector4f position;      // position, or the direction the light comes from (w 0)
    Vector3f spotDirection; // world-space direction the spot points along
    ColorRGBAf color;
    float range = 10.0F;
    float quadAtten = 0.0F;
    float spotAngle = -1.0F; // degrees; ≤ 0 for non-spot lights
};

// One texture stage of a fixed-function pass.
struct ShaderTexStage
{
    int textureNameID = -1;           // texture property
    uint32_t colorCombiner = 0;       // combiner words
    uint32_t alphaCombiner = 0;
    bool hasConstantColor = false;
    int constantColorNameID = -1;     // -1: use constantColor
    Vector4f constantColor;
};

struct TextureCombinersHandle
{
    int count = 0;
    const ShaderTexStage* stages = nullptr;
};

class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();

    virtual void InvalidateState() = 0;
    virtual void SetMaxQueuedFrames(int count) { m_MaxQueuedFrames = count; }
    virtual void Clear(uint32_t flags, const float color[4], float depth, int stencil) = 0;
    virtual void SetFlipProjection(bool) {}
    virtual bool GetFlipProjection() const { return false; }

    virtual DeviceBlendState* MakeBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* MakeDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* MakeStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* MakeRasterState(const GfxRasterState& state) = 0;
    virtual void BindBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void BindRasterState(const DeviceRasterState* state) = 0;
    virtual void BindDepthState(const DeviceDepthState* state) = 0;
    virtual void BindStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetSRGBOutput(bool) {}
    virtual bool GetSRGBOutput() const { return false; }
    virtual void SetRevertBackfacing(bool enable) = 0;
    virtual void SetWireframe(bool) {}
    virtual bool GetWireframe() const { return false; }

    virtual void SetWorldMatrixWithFlags(const Matrix4x4f& matrix, int flags);
    virtual void LoadWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void LoadViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void LoadProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual void GetModelView(Matrix4x4f& outModelView) = 0;
    virtual const Matrix4x4f& QueryWorldMatrix() const = 0;
    virtual const Matrix4x4f& QueryViewMatrix() const = 0;
    virtual const Matrix4x4f& QueryProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    // "tavro_Scale" := (0, 0, 0, v), v the inverse uniform scale of the object.
    virtual void SetFadeVector(float v);
    // The whole fade vector that following draws read (z the LOD fade, w the
    // inverse uniform scale), for draws that change it and put it back.
    const Vector4f& GetLODFade() const { return m_BuiltinParamValues.instanceVectorValue; }
    void SetLODFade(const Vector4f& fade) { m_BuiltinParamValues.instanceVectorValue = fade; }
    virtual void SetNormalizeAndBackface(int mode, bool backface) = 0;

    virtual void SetFixedLighting(bool on, bool separateSpecular, int colorMaterial) = 0;
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void SetColor(const float color[4]) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int* values) const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int values[4]) const = 0;

    // The combiner set of a fixed-function pass: its stages, the sheet whose
    // texture properties decide what each stage samples, whether lighting or
    // vertex colours feed the first stage, and separate specular. Null when
    // the device cannot express the stages.
    virtual TextureCombinersHandle* CreateCombiners(int count, const ShaderTexStage* stages,
                                                    const ShaderPropertySheet* sheet, bool vertexColorOrLighting,
                                                    bool separateSpecular) = 0;
    virtual void DeleteCombiners(TextureCombinersHandle*& combiners) = 0;
    virtual void SetCombiners(TextureCombinersHandle* combiners, const ShaderPropertySheet* sheet) = 0;
    virtual void SetTexture(int shaderStage, int unit, int samplerUnit, TextureName texture, int dimension,
                            float bias) = 0;
    virtual void SetTextureParams(TextureName texture, int dimension, int filter, int wrap, int anisoLevel,
                                  bool hasMipMap, int colorSpace) = 0;
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) = 0;

    // A program for a text: the prefix rules of GpuProgram.h for this
    // device's renderer refuse the texts no device of its kind uses (null,
    // with the rule's console line or error); the device builds the others
    // (CreateDeviceGpuProgram). A program that fails to build is still
    // returned, unusable.
    GpuProgram* CreateGpuProgram(GpuProgramRecord& record, const std::string& source, ShaderErrors& errors);
    virtual void BindShaders(GpuProgram* vertexProgram, const ShaderPropertySheet* sheet) = 0;
    // Values of a material property block for the next draw only.
    virtual void SetPropertyOverrides(const ShaderPropertySheet* overrides) = 0;
    // The overrides a pass must resolve its own values through when it is
    // applied: a device that takes fixed-function state (colours, material,
    // combiner constants) only when a pass is applied answers the pending
    // block here; a device that reads the block at the draw answers null.
    virtual const ShaderPropertySheet* GetPassPropertyOverrides() const { return nullptr; }
    virtual bool HasActiveShader() const = 0;
    virtual void FreeProgram(GpuProgram* program) = 0;

    virtual void DisableLightsFrom(int startLight) = 0;
    virtual void LoadLight(int light, const GfxVertexLight& data) = 0;
    virtual void LoadAmbient(const float ambient[4]) = 0;
    virtual void FogOn(const FogParams& fog) = 0;
    virtual void FogOff() = 0;

    virtual VBO* NewVertexBuffer() = 0;
    virtual void FreeVertexBuffer(VBO* vbo) = 0;
    virtual DynamicVBO& StreamingVertexBuffer() = 0;

    void CountBatchStats(int triangles, int vertices, int objects);

    // Fences mark device work that still reads a mesh's data; a mesh about
    // to change waits on the one it was stamped with. The ES devices finish
    // every draw before the CPU touches that data again: ids are 0 and
    // waiting returns at once.
    virtual uint32_t NextFenceId() { return 0; }
    virtual uint32_t MarkFence() { return 0; }
    virtual void WaitForFence(uint32_t /*fence*/) {}

    // Skinning jobs: StartSkinJobs(n), then QueueSkinJob per mesh, then
    // FinishSkinJobs before any result is drawn. A request with a vertex
    // buffer is skinned straight into its mapped stream 0; one whose buffer
    // cannot be mapped is released and refused (false).
    virtual void StartSkinJobs(int count);
    virtual bool QueueSkinJob(const SkinMeshInfo& request, VBO* vbo);
    virtual void FinishSkinJobs();

    // Static batching: index copies of meshes that share one vertex buffer
    // into one shared index buffer (StaticBatchIndexCapacity indices), drawn
    // with one call. Quads are expanded to triangles as they are copied, so
    // the batch is drawn as triangles.
    virtual void OpenStaticBatch(const ChannelBinding& channels, int topology);
    // False (after an error, nothing added) when the indices would not fit.
    virtual bool AddStaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indexBuffer,
                                    uint32_t firstIndexByte, uint32_t indexCount);
    virtual void FlushStaticBatch(VBO* vbo, const Matrix4x4f& matrix, int transformFlags);

    // Dynamic batching: small meshes transformed on the CPU into one chunk of
    // the streaming buffer and drawn with an identity world matrix. False
    // when no chunk could be had; the batch then takes and draws nothing.
    virtual bool OpenDynamicBatch(const ChannelBinding& channels, uint32_t channelMask, uint32_t maxVertices,
                                  uint32_t maxIndices, int topology);
    // False (after an error, nothing added) when the mesh does not fit the
    // room the batch was opened with.
    virtual bool AddDynamicBatchMesh(const Matrix4x4f& matrix, const VBOVertexData& vertexData, uint32_t firstVertex,
                                     uint32_t vertexCount, const uint16_t* indexBuffer, uint32_t firstIndexByte,
                                     uint32_t indexCount);
    virtual void FlushDynamicBatch(int transformFlags);

    // Render surfaces: the colour and depth buffers of render textures.
    // A colour surface with a depth format is a colourless placeholder; the
    // depth format is 0 (none), 1 (16-bit) or 2 (24-bit). Null when the
    // device cannot make the surface.
    virtual RenderSurfaceHandle CreateColorSurface(TextureName texture, int width, int height, int volumeDepth,
                                                   int dimension, int format, uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateDepthSurface(TextureName texture, int width, int height, int depthFormat,
                                                   uint32_t createFlags) = 0;
    // Deletes the surface's texture too; the handle becomes null. Destroying
    // the bound surface returns rendering to the main framebuffer.
    virtual void DestroySurface(RenderSurfaceHandle& surface) = 0;
    // Null surfaces (all colours and the depth) bind the main framebuffer;
    // face is a cube face 0..5, or -1.
    virtual void BindRenderTarget(int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  int face, uint32_t flags) = 0;
    virtual void BindRenderTargets(int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                   int face, uint32_t flags)
    {
        BindRenderTarget(colorCount, colors, depth, face, flags);
    }
    // The contents need not survive until the surface is next bound.
    virtual void DiscardContents(RenderSurfaceHandle surface) = 0;
    virtual RenderSurfaceHandle CurrentColorSurface() const = 0;
    virtual RenderSurfaceHandle CurrentDepthSurface() const = 0;
    virtual bool FitsRenderTargetSize(int width, int height) const;
    // Sets the flags given and keeps those in keepMask; neither ES device
    // uses surface flags.
    virtual void SetSurfaceFlags(RenderSurfaceHandle, uint32_t /*flags*/, uint32_t /*keepMask*/) {}
    // The width x height rectangle at (x, y) of the current framebuffer
    // lands at the origin of the colour surface's texture.
    virtual void CopyFramebufferToTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                          int width, int height) = 0;
    // Procedural draws need instancing or compute buffers, which neither ES
    // device has: empty bodies.
    virtual void DrawProcedural(int /*topology*/, int /*vertexCount*/, int /*instanceCount*/) {}
    virtual void DrawProceduralIndirect(int /*topology*/, intptr_t /*bufferHandle*/, int /*byteOffset*/) {}

    // Compute programs, constant buffers and data buffers. Neither ES device
    // has compute support: these bodies are theirs, so nothing is created,
    // copied or run, and every program and constant-buffer handle is 0.
    virtual ComputeProgramHandle NewComputeProgram(const uint8_t* /*code*/, size_t /*codeSize*/) { return 0; }
    virtual void FreeComputeProgram(ComputeProgramHandle& program) { program = 0; }
    virtual void NewComputeConstantBuffers(int count, const int* /*sizes*/, ComputeBufferHandle* handles);
    virtual void FreeComputeConstantBuffers(int /*count*/, const ComputeBufferHandle* /*handles*/) {}
    virtual void NewComputeBuffer(ComputeBufferHandle /*handle*/, int /*count*/, int /*stride*/, int /*type*/) {}
    virtual void FreeComputeBuffer(ComputeBufferHandle /*handle*/) {}
    virtual void SetComputeBufferData(ComputeBufferHandle /*handle*/, const void* /*data*/, size_t /*bytes*/) {}
    virtual void GetComputeBufferData(ComputeBufferHandle /*handle*/, void* /*destination*/, size_t /*bytes*/) {}
    virtual void CopyComputeBufferCount(ComputeBufferHandle /*source*/, ComputeBufferHandle /*destination*/,
                                        int /*byteOffset*/)
    {
    }
    // Sends the constant buffers whose dirty bit is set and that the kernel
    // binds (bind point >= 0), from the CPU block at their offsets.
    virtual void UploadComputeConstants(int /*count*/, const ComputeBufferHandle* /*handles*/, uint32_t /*dirtyMask*/,
                                        int /*totalSize*/, const uint8_t* /*data*/, const int* /*sizes*/,
                                        const int* /*offsets*/, const int* /*bindPoints*/)
    {
    }
    // Samplers as (sampler << 16) | bind point; an output's bind point has
    // bit 31 set when it holds a texture rather than a buffer.
    virtual void BindComputeResources(int /*textureCount*/, const TextureName* /*textures*/,
                                      const int* /*textureBindPoints*/, int /*samplerCount*/,
                                      const uint32_t* /*samplers*/, int /*inputCount*/,
                                      const ComputeBufferHandle* /*inputs*/, const int* /*inputBindPoints*/,
                                      int /*outputCount*/, const ComputeBufferHandle* /*outputBuffers*/,
                                      const TextureName* /*outputTextures*/, const uint32_t* /*outputBindPoints*/)
    {
    }
    virtual void DispatchCompute(ComputeProgramHandle /*program*/, int /*x*/, int /*y*/, int /*z*/) {}
    // A new compute buffer name: atomic, first name 1, never reused while
    // the process runs, so a stale name kept by a sheet never names a later
    // buffer.
    static ComputeBufferHandle NewComputeBufferHandle();

    // Texture names: atomic, first name 11, never reused, so names of deleted
    // and re-created textures cannot collide.
    virtual TextureName AllocTextureName();
    virtual void ReleaseTextureName(TextureName) {}
    // Returns false (after an engine error, nothing uploaded) for data that
    // does not fit the format and size. The lightmap format and the colour
    // space (1: sRGB data read linearly) travel with the texture; the ES
    // devices take the pixels as they are and use neither.
    virtual bool UploadImage2D(TextureName texture, int dimension, const uint8_t* data, int dataSize, int width,
                               int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                               int lightmapFormat = 0, int colorSpace = 0) = 0;
    // Replaces a width x height block of one level; the data holds exactly
    // that block. False (after an error, nothing uploaded) when it does not.
    virtual bool UpdateImage2DRect(TextureName texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                   int y, int width, int height, int format) = 0;
    // The six faces one after another, each faceDataSize bytes holding its
    // levels; false after an error when the data does not cover them.
    virtual bool UploadImageCube(TextureName texture, const uint8_t* data, int dataSize, int faceDataSize,
                                 int faceSize, int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void UploadImage3D(TextureName texture, const uint8_t* data, int dataSize, int width, int height,
                                 int depth, int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTextureName(TextureName texture) = 0;

    virtual bool GetFrameFlag() const { return true; }
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual bool IsDeviceUsable() const { return true; }
    virtual bool RecoverDevice() { return true; }
    virtual void GLFinish() = 0;

    virtual void GLVertex(float x, float y, float z) = 0;
    virtual void GLNormal(float x, float y, float z) = 0;
    virtual void GLColor(float r, float g, float b, float a) = 0;
    virtual void GLTexCoord(float x, float y, float z) = 0;
    virtual void GLMultiTexCoord(int unit, float x, float y, float z) = 0;
    virtual void GLBegin(int primitive) = 0;
    virtual void GLEnd() = 0;

    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    // Copies the width x height rectangle at (x, y) of the current
    // framebuffer into the image at (destinationX, destinationY). False for
    // a format the device cannot read into, or a destination rectangle that
    // does not lie inside the image (nothing written).
    virtual bool ReadPixelsToImage(const PixelImageRef& image, int x, int y, int width, int height,
                                   int destinationX, int destinationY) = 0;
    // False when the draw must be skipped (no usable program).
    virtual bool PrepareDraw(bool immediate) = 0;

    virtual bool TexGenNeedsPosition(int unit) const = 0;
    virtual bool TexGenNeedsNormal(int unit) const = 0;
    virtual bool AnyTexGenNeedsPosition() const = 0;
    virtual bool AnyTexGenNeedsNormal() const = 0;

    virtual void ClearStats() { m_Stats.ClearCounters(); }
    virtual void StartStatsTimer();
    virtual void StopStatsTimer();
    virtual void StashStats() { m_StashedStats.CopyCountersFrom(m_Stats); }
    virtual void UnstashStats() { m_Stats.CopyCountersFrom(m_StashedStats); }

    // After the GL context was lost and a new one made current: every GPU
    // object is made again in the new context (vertex buffers, the device's
    // own caches, then the resources of the layers above, flags 7).
    virtual void RebuildGpuObjects() {}
    // Asks the layers above to make their GPU resources again: bit 2 every
    // texture uploads its data, bit 1 every shader is reloaded, bit 0 the back
    // buffer becomes the target and every render texture drops its surfaces.
    void ReloadGpuResources(int flags);
    // True while a rebuild runs: the GL names held from the lost context are
    // forgotten instead of deleted, since the new context may already have
    // handed the same numbers to live objects (the shell's framebuffers).
    bool IsForgettingLostNames() const { return m_ForgettingLostNames; }
    virtual int DefaultRenderTextureFormat() const { return kRTFormatARGB32; }
    virtual int DefaultHDRRenderTextureFormat() const { return kRTFormatARGBHalf; }
    virtual void ResetCachedBuffers() {}

    // Registry of live vertex buffers (walked to restore them after a
    // context loss).
    void RegisterVertexBuffer(VBO* vbo);
    void UnregisterVertexBuffer(VBO* vbo);
    void RecreateAllVertexBuffers();
    VBO* GetFirstVertexBuffer() const { return m_VBOListHead; }

    GfxDeviceStats& GetStats() { return m_Stats; }
    const GfxDeviceStats& GetStats() const { return m_Stats; }
    const GfxDeviceStats& GetStashedStats() const { return m_StashedStats; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const FogParams& GetFogParams() const { return m_FogParams; }
    int GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    // The render texture bound as the target (set by RenderTexture), null
    // for the back buffer.
    void* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(void* texture) { m_ActiveRenderTexture = texture; }
    // Bytes held by the surfaces of created render textures.
    int64_t GetRenderTextureMemory() const { return m_RenderTextureMemory; }
    void AddRenderTextureMemory(int64_t bytes) { m_RenderTextureMemory += bytes; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    int GetMaxQueuedFrames() const { return m_MaxQueuedFrames; }
    const BuiltinParamBindings& GetBuiltinParamBindings(int stage) const { return *m_BuiltinParamBindings[stage]; }

protected:
    void ResetCommonState();
    // Whether SetTexture may bind the unit: one of the units the caps give
    // (maxTexUnits) and of the eight the devices keep. A unit past the caps
    // was bound on units the hardware did not have.
    static bool IsTextureUnitInUse(int unit);
    // The device's own program for a text the prefix rules give it ("!!GLES"
    // on OpenGL ES 2.0); null here, for devices that build none.
    virtual GpuProgram* CreateDeviceGpuProgram(GpuProgramRecord& record, const std::string& source);

    BuiltinShaderParamValues m_BuiltinParamValues;
    FogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_StashedStats;
    bool m_InsideFrame = false;
    void* m_ActiveRenderTexture = nullptr;
    int64_t m_RenderTextureMemory = 0;
    const BuiltinParamBindings* m_BuiltinParamBindings[kShaderStageCount];
    BuiltinParamBindings m_DefaultBindings;
    int m_Renderer = 0;
    bool m_UsesOpenGLTextureCoords = false;
    bool m_UsesHalfTexelOffset = false;
    int m_MaxQueuedFrames = 0;
    VBO* m_VBOListHead = nullptr;
    bool m_ForgettingLostNames = false;
    VBO* m_VBOListTail = nullptr;
};

// Set by the render loop while consecutive draws may reuse device state: the
// ES 1.1 device then skips reprogramming an unchanged combiner set.
extern bool renderLoopStateReuse;

GfxDevice& GetGfxDevice();
GfxDevice& GetRealGfxDevice();
GfxDevice& GetUncheckedGfxDevice();
bool IsGfxDevice();
void SetGfxDevice(GfxDevice* device);
void DestroyGfxDevice();

// Creates the device for the current context through the installed factory
// (the platform layer's), stores it and returns whether one was made.
typedef GfxDevice* (*GfxDeviceFactory)();
void SetGfxDeviceFactory(GfxDeviceFactory factory);
bool InitializeGfxDevice();

// Opens a frame only when none is open; closes only the frame it opened.
class GfxFrameScope
{
public:
    void Begin();
    void End();
    bool IsUsable() const { return m_Usable; }

private:
    bool m_OpenedFrame = false;
    bool m_Usable = true;
};

// The layers above the device fill this once (the engine's wiring place):
// ReloadGpuResources hands it its flags.
enum
{
    kGpuReloadRenderTextures = 1 << 0,
    kGpuReloadShaders = 1 << 1,
    kGpuReloadTextures = 1 << 2,
    kGpuReloadAll = 7,
};
typedef void (*GpuResourceReloader)(int flags);
void SetGpuResourceReloader(GpuResourceReloader reloader);

// The process-wide texture-name counter behind AllocTextureName; the device's
// own GL textures take their names here too, so no two textures share one.
TextureName AllocGlobalTextureName();

// Room of the shared static-batch index buffer, in 16-bit indices; the mesh
// renderer keeps its static batches below it.
uint32_t StaticBatchIndexCapacity();

int DepthFormatFromBits(int bits);
Matrix4x4f CalculateDeviceProjectionMatrix(const Matrix4x4f& m, bool glConventions, bool invertY);
// Seconds since the first call (the statistics timer's clock).
double GetTimeSinceStartup();
uint64_t GetHostTicks();
