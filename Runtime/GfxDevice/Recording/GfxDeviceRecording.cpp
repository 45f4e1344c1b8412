/*
 * Acts as a graphics device that turns calls into text log entries, statistics and a little
 * remembered state, without drawing anything. Draws from vertex buffers, streamed chunks and
 * immediate mode go through PrepareDraw and then RecordDraw, so the log shows the two in that
 * order. The buffer classes hold a reference to the device and copy the last indices and vertices
 * into it for inspection, so the device must outlive their use. Resource calls hand out small real
 * objects that the matching free calls delete, and two switches on the device make chunk or
 * surface creation fail on request.
 */
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Utilities/Word.h"

#include <cstring>

#include "Runtime/Graphics/GpuProgram.h"

namespace
{
// Builds a map key from one kind byte followed by the raw bytes of the state. The kind byte keeps
// a depth and a stencil state with equal bytes apart: a 12-byte state of kind 1 gives a 13-byte
// key that starts with 1. T must be a plain struct, since it is copied with memcpy.
template <class T> std::vector<uint8_t> KeyOf(int kind, const T& value)
{
    std::vector<uint8_t> key(sizeof(T) + 1);
    key[0] = uint8_t(kind);
    memcpy(key.data() + 1, &value, sizeof(T));
    return key;
}

// Buffers of the recording device: they keep counts and report draws.
class RecordingVBO : public VBO
{
public:
    explicit RecordingVBO(GfxDeviceRecording& device) : m_Device(device) {}
    // Keeps the vertex count, the layout of the streams and a private copy of stream 0, the one
    // stream that MapStream can hand out. For the other streams only the layout is kept.
    void UploadVertices(const VBOVertexData& data) override
    {
        m_VertexCount = data.vertexCount;
        memcpy(m_Streams, data.streams, sizeof(m_Streams));
        const size_t bytes = data.GetStreamByteSize(0);
        // Zeroed at full size first, so the copy has the right length even without a source buffer
        // or when the stream would run past its end. With offset 16 and 96 bytes the buffer must
        // hold at least 112, otherwise the zeros stay.
        m_Stream0.assign(bytes, 0);
        if (data.buffer != nullptr && data.streams[0].offset + bytes <= size_t(data.bufferSize))
            memcpy(m_Stream0.data(), data.buffer + data.streams[0].offset, bytes);
    }
    void UploadIndices(const VBOIndexData& data) override { m_IndexCount = data.count; }
    void DrawRange(const ChannelBinding&, uint32_t, uint32_t indexCount, PrimitiveTopology, uint32_t,
                   uint32_t vertexCount) override
    {
        m_Device.PrepareDraw(false);
        // Three indices count as one primitive whatever the topology: 36 indices are passed on as
        // 12.
        m_Device.RecordDraw(int(indexCount / 3), int(vertexCount));
    }
    void DrawCustomIndices(const ChannelBinding&, const uint16_t* indices, uint32_t indexCount,
                           PrimitiveTopology topology, uint32_t, uint32_t, uint32_t drawnVertexCount) override
    {
        // Copied before the draw is recorded, so the indices can still be inspected after the
        // caller's array is gone.
        m_Device.lastCustomIndices.assign(indices, indices + indexCount);
        m_Device.lastCustomTopology = int(topology);
        m_Device.PrepareDraw(false);
        m_Device.RecordDraw(int(indexCount / 3), int(drawnVertexCount));
    }
    // Stream 0 maps onto the copy kept at upload (a stream the caller made
    // dynamic only, as on a device).
    bool MapStream(VBOStreamMapping& out, int stream) override
    {
        // Fails for another stream, for a stream without access, and while there are no stream 0
        // bytes. The pointer handed out leads straight into the kept copy, so writes through it
        // stay there, and the next UploadVertices may invalidate it.
        if (stream != 0 || m_StreamModes[0] == kStreamModeNoAccess || m_Stream0.empty())
            return false;
        out.pointer = m_Stream0.data();
        out.channelMask = m_Streams[0].channelMask;
        out.stride = m_Streams[0].stride;
        out.vertexCount = int(m_VertexCount);
        m_StreamMapped[0] = 1;
        return true;
    }
    void UnmapStream(int stream) override
    {
        if (stream == 0)
            m_StreamMapped[0] = 0;
    }
    const std::vector<uint8_t>& GetStream0() const { return m_Stream0; }
    bool IsVertexDataLost() const override { return false; }
    int GetMemorySize() const override { return 0; }

private:
    GfxDeviceRecording& m_Device;
    uint32_t m_VertexCount = 0;
    int m_IndexCount = 0;
    std::vector<uint8_t> m_Stream0;
};

class RecordingDynamicVBO : public DynamicVBO
{
public:
    explicit RecordingDynamicVBO(GfxDeviceRecording& device) : m_Device(device) {}
    bool AcquireChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode,
                      void** outVertices, void** outIndices) override
    {
        // The switch imitates a device that has no room. Both outputs are nulled, so the caller
        // does not go on with old pointers.
        if (m_Device.failChunkAcquire)
        {
            *outVertices = nullptr;
            if (outIndices != nullptr)
                *outIndices = nullptr;
            return false;
        }
        // The stride is the sum of the sizes of the channels set in the mask. DrawChunk needs it
        // again to turn a vertex count into bytes.
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (channelMask & (1u << c))
                stride += uint32_t(GetVertexChannelByteSize(c));
        m_Stride = stride;
        // A request for 0 vertices still gets room for 8: with a stride of 24 that is 192 bytes.
        const size_t vertexBytes = size_t(stride) * (maxVertices == 0 ? 8 : maxVertices);
        if (m_Device.recording)
        {
            m_Vertices.assign(vertexBytes, 0);
            // Indices are 16-bit, so 6 of them take 12 bytes.
            m_Indices.assign(size_t(maxIndices) * 2, 0);
        }
        else
        {
            // Not recording (benchmarks): the chunk is a block the caller
            // writes, as a device's is, not zeroed for inspection each time.
            if (m_Vertices.size() < vertexBytes)
                m_Vertices.resize(vertexBytes);
            // The arrays only grow here, so bytes of earlier chunks may still be in the block the
            // caller gets.
            if (m_Indices.size() < size_t(maxIndices) * 2)
                m_Indices.resize(size_t(maxIndices) * 2);
        }
        *outVertices = m_Vertices.data();
        if (outIndices != nullptr)
            *outIndices = maxIndices != 0 ? m_Indices.data() : nullptr;
        return true;
    }
    // DrawChunk takes its counts from here, so a chunk is acquired, committed and then drawn.
    // Drawing again without a new commit repeats the same counts.
    void CommitChunk(uint32_t vertices, uint32_t indices) override
    {
        m_LastChunkVertices = vertices;
        m_LastChunkIndices = indices;
    }
    void DrawChunk(const ChannelBinding&) override
    {
        // The copies for inspection are skipped, so the last chunk arrays on the device keep their
        // earlier contents; the draw still reaches the statistics.
        if (!m_Device.recording)
        {
            m_Device.PrepareDraw(false);
            m_Device.RecordDraw(int(m_LastChunkIndices / 3), int(m_LastChunkVertices));
            return;
        }
        m_Device.lastChunkIndices.assign(reinterpret_cast<const uint16_t*>(m_Indices.data()),
                                         reinterpret_cast<const uint16_t*>(m_Indices.data()) + m_LastChunkIndices);
        // Only the committed part is copied, for example 4 vertices at stride 24, which is 96
        // bytes. The minimum stops the copy at the end of the stored vertices.
        m_Device.lastChunkVertices.assign(m_Vertices.begin(), m_Vertices.begin() + std::min(m_Vertices.size(),
                                                                                             size_t(m_LastChunkVertices) * m_Stride));
        m_Device.PrepareDraw(false);
        m_Device.RecordDraw(int(m_LastChunkIndices / 3), int(m_LastChunkVertices));
    }

private:
    GfxDeviceRecording& m_Device;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint8_t> m_Indices;
    uint32_t m_Stride = 0;
};
} // namespace

// Starts with identity matrices and reports itself as an OpenGL ES 2.0 renderer with OpenGL
// texture coordinates, so code that branches on either takes the OpenGL path.
GfxDeviceRecording::GfxDeviceRecording()
{
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_Renderer = kGfxRendererOpenGLES20;
    m_UsesOpenGLTextureCoords = true;
}

GfxDeviceRecording::~GfxDeviceRecording()
{
    // The state objects came from plain operator new and are held as void pointers, so they are
    // given back the same way, with no destructor run.
    for (auto& state : m_States)
        operator delete(state.second);
    delete m_Dynamic;
}

// Counts log entries that start with the prefix, so the opening bracket matters: "SetTexture("
// finds texture binds only, while "SetTexture" also finds SetTextureTransform and SetTextureParams
// entries. An empty prefix counts the whole log.
int GfxDeviceRecording::Count(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& entry : log)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

void GfxDeviceRecording::Clear(uint32_t flags, const float[4], float, int)
{
    Record("Clear(" + std::to_string(flags) + ")");
}

// Defines one cached factory per state kind. Looking up an unknown key creates a null slot, which
// is then filled; an equal description later finds the same slot, so callers get the same pointer
// and can compare states by address. The object is raw memory with only sourceState assigned, so
// its other members must not be read before they are set. The device keeps ownership until its
// destructor.
#define TAVRO_RECORDING_STATE(Kind, Desc, Object, index)                                \
    Object* GfxDeviceRecording::Make##Kind##State(const Desc& state)                    \
    {                                                                                   \
        void*& slot = m_States[KeyOf(index, state)];                                    \
        if (slot == nullptr)                                                            \
        {                                                                               \
            Object* object = static_cast<Object*>(operator new(sizeof(Object)));        \
            object->sourceState = state;                                                \
            slot = object;                                                              \
        }                                                                               \
        return static_cast<Object*>(slot);                                              \
    }
// The last argument is the kind byte of the key and must differ between these four lines, or two
// kinds could share a slot and an object would be cast to the wrong type.
TAVRO_RECORDING_STATE(Blend, GfxBlendState, DeviceBlendState, 0)
TAVRO_RECORDING_STATE(Depth, GfxDepthState, DeviceDepthState, 1)
TAVRO_RECORDING_STATE(Stencil, GfxStencilState, DeviceStencilState, 2)
TAVRO_RECORDING_STATE(Raster, GfxRasterState, DeviceRasterState, 3)
#undef TAVRO_RECORDING_STATE

void GfxDeviceRecording::BindBlendState(const DeviceBlendState*, float) { Record("BindBlendState"); }
void GfxDeviceRecording::BindRasterState(const DeviceRasterState*) { Record("BindRasterState"); }
void GfxDeviceRecording::BindDepthState(const DeviceDepthState*) { Record("BindDepthState"); }
void GfxDeviceRecording::BindStencilState(const DeviceStencilState*, int) { Record("BindStencilState"); }

void GfxDeviceRecording::LoadViewMatrix(const Matrix4x4f& m)
{
    m_View = m;
    // A new view drops the world matrix, so a world transform has to be set after the view, not
    // before it.
    m_World.SetIdentity();
    Record("LoadViewMatrix");
}

void GfxDeviceRecording::SetNormalizeAndBackface(int mode, bool backface)
{
    Record("SetNormalizeAndBackface(" + std::to_string(mode) + ", " + std::to_string(int(backface)) + ")");
}

void GfxDeviceRecording::SetViewport(int x, int y, int w, int h)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = w;
    m_Viewport[3] = h;
    Record("SetViewport");
}

void GfxDeviceRecording::GetViewport(int* values) const
{
    // Copies the whole array, so the caller needs room for x, y, width and height, in that order.
    memcpy(values, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceRecording::SetScissorRect(int x, int y, int w, int h)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = w;
    m_Scissor[3] = h;
    // Setting a rectangle also marks the scissor as on; there is no separate call needed for that.
    m_ScissorOn = true;
    Record("SetScissorRect");
}

void GfxDeviceRecording::GetScissorRect(int values[4]) const
{
    memcpy(values, m_Scissor, sizeof(m_Scissor));
}

TextureCombinersHandle* GfxDeviceRecording::CreateCombiners(int count, const ShaderTexStage* stages,
                                                            const ShaderPropertySheet*, bool, bool)
{
    TextureCombinersHandle* handle = new TextureCombinersHandle();
    handle->count = count;
    // Only the pointer is kept, so the caller's stage array must live as long as the stages are
    // read through this handle.
    handle->stages = stages;
    return handle;
}

// Nulls the caller's variable after the delete, so a second call with it deletes null, which does
// nothing.
void GfxDeviceRecording::DeleteCombiners(TextureCombinersHandle*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

void GfxDeviceRecording::SetTexture(int, int unit, int, TextureName texture, int, float)
{
    Record("SetTexture(" + std::to_string(unit) + ", " + std::to_string(texture) + ")");
}

void GfxDeviceRecording::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                             const float matrix[16])
{
    // The latest transform of each unit stays readable here, as the log entry names only the unit.
    // The matrix argument must point at 16 floats.
    TextureTransform& transform = textureTransforms[unit];
    transform.dimension = dimension;
    transform.texGen = texGen;
    transform.identity = identity;
    memcpy(transform.matrix.GetPtr(), matrix, sizeof(float) * 16);
    Record("SetTextureTransform(" + std::to_string(unit) + ")");
}

namespace
{
// Exists to set the kind that the base class stores; no compiled shader stands behind it.
class RecordedGpuProgram : public GpuProgram
{
public:
    explicit RecordedGpuProgram(GpuProgramKind kind) { m_Kind = kind; }
};
} // namespace

// Ignores the record and the source text: each call gives a new GLES program, which FreeProgram
// deletes.
GpuProgram* GfxDeviceRecording::CreateDeviceGpuProgram(GpuProgramRecord&, const std::string&)
{
    Record("CreateGpuProgram");
    return new RecordedGpuProgram(kGpuProgramGLES);
}

void GfxDeviceRecording::BindShaders(GpuProgram* program, const ShaderPropertySheet*)
{
    m_Program = program;
    Record("BindShaders");
}

void GfxDeviceRecording::FreeProgram(GpuProgram* program)
{
    // A bound program is forgotten before it is deleted, so m_Program is not left pointing at
    // freed memory.
    if (program == m_Program)
        m_Program = nullptr;
    delete program;
}

void GfxDeviceRecording::DisableLightsFrom(int start)
{
    Record("DisableLightsFrom(" + std::to_string(start) + ")");
}

void GfxDeviceRecording::LoadLight(int light, const GfxVertexLight&)
{
    Record("LoadLight(" + std::to_string(light) + ")");
}

VBO* GfxDeviceRecording::NewVertexBuffer()
{
    VBO* vbo = new RecordingVBO(*this);
    // Paired with the unregistering in FreeVertexBuffer, which comes before the delete so that the
    // registration does not outlive the buffer.
    RegisterVertexBuffer(vbo);
    return vbo;
}

void GfxDeviceRecording::FreeVertexBuffer(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    UnregisterVertexBuffer(vbo);
    delete vbo;
}

// Made on first use and shared by later calls, so a newly acquired chunk reuses the storage of the
// one before it. The device's destructor frees it.
DynamicVBO& GfxDeviceRecording::StreamingVertexBuffer()
{
    if (m_Dynamic == nullptr)
        m_Dynamic = new RecordingDynamicVBO(*this);
    return *m_Dynamic;
}

bool GfxDeviceRecording::UploadImage2D(TextureName texture, int, const uint8_t*, int, int width, int height,
                                       int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                       int lightmapFormat, int colorSpace)
{
    // Only the size is remembered, replacing that of an earlier upload to the same name; the
    // pixels are not read.
    m_Textures[texture] = std::make_pair(width, height);
    Record(FormatToString("UploadImage2D(%d, %dx%d, format %d, mips %d, flags %u, skip %d, lightmap %d, "
                          "colour space %d)",
                          texture, width, height, format, mipCount, uploadFlags, skipMipLevels, lightmapFormat,
                          colorSpace));
    return true;
}

bool GfxDeviceRecording::UpdateImage2DRect(TextureName texture, const uint8_t*, int, int mipLevel, int x, int y,
                                           int width, int height, int format)
{
    // The size remembered for the name stays as it was uploaded, since a partial update does not
    // change it.
    Record(FormatToString("UpdateImage2DRect(%d, mip %d, %d %d %dx%d, format %d)", texture, mipLevel, x, y, width,
                          height, format));
    return true;
}

bool GfxDeviceRecording::UploadImageCube(TextureName texture, const uint8_t*, int, int, int faceSize, int format,
                                         int mipCount, uint32_t)
{
    // Cube faces are square, so the one face size is stored as both width and height.
    m_Textures[texture] = std::make_pair(faceSize, faceSize);
    Record(FormatToString("UploadImageCube(%d, %d, format %d, mips %d)", texture, faceSize, format, mipCount));
    return true;
}

bool GfxDeviceRecording::ReadPixelsToImage(const PixelImageRef&, int x, int y, int width, int height,
                                           int destinationX, int destinationY)
{
    Record(FormatToString("ReadPixelsToImage(%d %d %dx%d to %d %d)", x, y, width, height, destinationX,
                          destinationY));
    // There are no rendered pixels to read, so the image stays untouched and the caller is told
    // that the read failed.
    return false;
}

void GfxDeviceRecording::SetTextureParams(TextureName texture, int, int filter, int wrap, int aniso, bool mips,
                                          int)
{
    Record(FormatToString("SetTextureParams(%d, %d, %d, %d, %d)", texture, filter, wrap, aniso, mips ? 1 : 0));
}

void GfxDeviceRecording::DeleteTextureName(TextureName texture)
{
    m_Textures.erase(texture);
    Record("DeleteTextureName(" + std::to_string(texture) + ")");
}

void GfxDeviceRecording::GLBegin(int primitive)
{
    m_ImmediatePrimitive = primitive;
    m_ImmediateVertices = 0;
}

// Draws what was gathered since GLBegin: 6 vertices become 2 primitives. An empty batch logs
// nothing, and the count goes back to 0 so that a second GLEnd does not draw the batch again.
void GfxDeviceRecording::GLEnd()
{
    if (m_ImmediateVertices == 0)
        return;
    PrepareDraw(true);
    RecordDraw(m_ImmediateVertices / 3, m_ImmediateVertices);
    m_ImmediateVertices = 0;
}

// Has nothing to set up and so always succeeds; the entry shows where in the sequence a draw was
// prepared.
bool GfxDeviceRecording::PrepareDraw(bool)
{
    Record("PrepareDraw");
    return true;
}

// Updates the statistics and the log together. The entry carries the primitive count only; the
// vertex count goes to the statistics.
void GfxDeviceRecording::RecordDraw(int primitives, int vertices)
{
    m_Stats.AddDrawCall(primitives, vertices, 0);
    Record("Draw(" + std::to_string(primitives) + ")");
}

// The request is logged before the failure switch is tested, so a failed creation still shows in
// the log, while liveSurfaces counts only surfaces that exist. The caller must be ready for a null
// handle.
RenderSurfaceHandle GfxDeviceRecording::CreateColorSurface(TextureName texture, int width, int height, int,
                                                           int dimension, int format, uint32_t createFlags)
{
    Record(FormatToString("CreateColorSurface(%d, %dx%d, dim %d, format %d, flags %u)", texture, width, height,
                          dimension, format, createFlags));
    if (failSurfaceCreation)
        return nullptr;
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->colorSurface = true;
    surface->flags = createFlags;
    ++liveSurfaces;
    return surface;
}

RenderSurfaceHandle GfxDeviceRecording::CreateDepthSurface(TextureName texture, int width, int height,
                                                           int depthFormat, uint32_t createFlags)
{
    Record(FormatToString("CreateDepthSurface(%d, %dx%d, depth %d, flags %u)", texture, width, height, depthFormat,
                          createFlags));
    if (failSurfaceCreation)
        return nullptr;
    // Unlike the colour case, colorSurface is not set here, so it keeps the value a new surface
    // starts with.
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->flags = createFlags;
    ++liveSurfaces;
    return surface;
}

// Logs and deletes the surface, then nulls the caller's handle, so a repeated call with it returns
// at once. Each surface destroyed lowers liveSurfaces by one, so a balanced run ends at 0.
void GfxDeviceRecording::DestroySurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    Record(FormatToString("DestroySurface(%d)", surface->textureID));
    // Losing either half unbinds both, so no current target points at a deleted surface. Face -1
    // makes a following bind with face 0 count as a change.
    if (surface == m_CurrentColor || surface == m_CurrentDepth)
    {
        m_CurrentColor = m_CurrentDepth = nullptr;
        currentFace = -1;
    }
    // The surface takes its texture with it: for texture 5 the log reads DestroySurface(5) and
    // then DeleteTextureName(5). Name 0 means there is no texture to delete.
    if (surface->textureID != 0)
        DeleteTextureName(surface->textureID);
    delete surface;
    surface = nullptr;
    --liveSurfaces;
}

void GfxDeviceRecording::BindRenderTarget(int colorCount, const RenderSurfaceHandle* colors,
                                          RenderSurfaceHandle depth, int face, uint32_t flags)
{
    // Only the first colour target is tracked; further ones appear neither in the log nor in the
    // comparison below. A missing surface is logged as -1, which keeps it apart from one whose
    // texture name is 0.
    RenderSurfaceHandle color = colorCount > 0 && colors != nullptr ? colors[0] : nullptr;
    Record(FormatToString("BindRenderTarget(%d, %d, face %d, flags %u)", color != nullptr ? color->textureID : -1,
                          depth != nullptr ? depth->textureID : -1, face, flags));
    // The log has each call, but the statistics count real changes only: binding the same colour,
    // depth and face twice in a row logs two entries and adds at most one change. Different flags
    // alone do not count as a change.
    if (color == m_CurrentColor && depth == m_CurrentDepth && face == currentFace)
        return;
    m_Stats.renderTargetChanges++;
    m_CurrentColor = color;
    m_CurrentDepth = depth;
    currentFace = face;
}

void GfxDeviceRecording::DiscardContents(RenderSurfaceHandle surface)
{
    Record(FormatToString("DiscardContents(%d)", surface != nullptr ? surface->textureID : -1));
    if (surface != nullptr)
        surface->discardRequested = true;
}

void GfxDeviceRecording::SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepMask)
{
    Record(FormatToString("SetSurfaceFlags(%u)", flags));
    // Old bits survive only where keepMask has them, and the new flags are added on top: flags 6
    // with keepMask 4 and new flags 1 become 5.
    if (surface != nullptr)
        surface->flags = (surface->flags & keepMask) | flags;
}

void GfxDeviceRecording::CopyFramebufferToTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y,
                                                  int width, int height)
{
    Record(FormatToString("CopyFramebufferToTexture(%d, %d %d %dx%d)", color != nullptr ? color->textureID : -1, x,
                          y, width, height));
}

// Logged without PrepareDraw or the draw statistics, so procedural draws have to be counted by
// their own entry; the prefix "Draw(" does not match it.
void GfxDeviceRecording::DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    Record(FormatToString("DrawProcedural(%d, %d, %d)", topology, vertexCount, instanceCount));
}

void GfxDeviceRecording::NewComputeBuffer(ComputeBufferHandle handle, int count, int stride, int type)
{
    Record(FormatToString("NewComputeBuffer(%d, %d, %d, %d)", handle, count, stride, type));
}

void GfxDeviceRecording::FreeComputeBuffer(ComputeBufferHandle handle)
{
    Record(FormatToString("FreeComputeBuffer(%d)", handle));
}

void GfxDeviceRecording::SetComputeBufferData(ComputeBufferHandle handle, const void*, size_t bytes)
{
    Record(FormatToString("SetComputeBufferData(%d, %zu)", handle, bytes));
}

// Nothing is written to the destination, so the caller's memory keeps what it held before the
// call.
void GfxDeviceRecording::GetComputeBufferData(ComputeBufferHandle handle, void*, size_t bytes)
{
    Record(FormatToString("GetComputeBufferData(%d, %zu)", handle, bytes));
}

void GfxDeviceRecording::CopyComputeBufferCount(ComputeBufferHandle source, ComputeBufferHandle destination,
                                                int byteOffset)
{
    Record(FormatToString("CopyComputeBufferCount(%d, %d, %d)", source, destination, byteOffset));
}

void GfxDeviceRecording::UploadComputeConstants(int count, const ComputeBufferHandle*, uint32_t dirtyMask,
                                                int totalSize, const uint8_t*, const int*, const int*,
                                                const int* bindPoints)
{
    // Bind points are joined with spaces, with none before the first: 0, 2 and 5 become "0 2 5".
    // The array must hold count entries; with a count of 0 the text stays empty.
    std::string points;
    for (int i = 0; i < count; i++)
        points += FormatToString(i == 0 ? "%d" : " %d", bindPoints[i]);
    Record(FormatToString("UploadComputeConstants(%d, dirty %u, %d bytes, points %s)", count, dirtyMask, totalSize,
                          points.c_str()));
}

void GfxDeviceRecording::BindComputeResources(int textureCount, const TextureName*, const int*, int samplerCount,
                                              const uint32_t*, int inputCount, const ComputeBufferHandle*,
                                              const int*, int outputCount, const ComputeBufferHandle*,
                                              const TextureName*, const uint32_t*)
{
    // Only the four counts are used; the arrays are not read.
    Record(FormatToString("BindComputeResources(%d textures, %d samplers, %d inputs, %d outputs)", textureCount,
                          samplerCount, inputCount, outputCount));
}

void GfxDeviceRecording::DispatchCompute(ComputeProgramHandle, int x, int y, int z)
{
    // The program is left out of the entry, so dispatches of two programs with equal sizes log the
    // same text.
    Record(FormatToString("DispatchCompute(%d, %d, %d)", x, y, z));
}
