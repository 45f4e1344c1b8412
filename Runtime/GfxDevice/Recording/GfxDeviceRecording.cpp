#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"

#include "Runtime/Utilities/Word.h"

#include <cstring>

#include "Runtime/Graphics/GpuProgram.h"

namespace
{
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
    void UploadVertices(const VBOVertexData& data) override { m_VertexCount = data.vertexCount; }
    void UploadIndices(const VBOIndexData& data) override { m_IndexCount = data.count; }
    void DrawRange(const ChannelBinding&, uint32_t, uint32_t indexCount, PrimitiveTopology, uint32_t,
                   uint32_t vertexCount) override
    {
        m_Device.PrepareDraw(false);
        m_Device.RecordDraw(int(indexCount / 3), int(vertexCount));
    }
    void DrawCustomIndices(const ChannelBinding&, const uint16_t*, uint32_t indexCount, PrimitiveTopology, uint32_t,
                           uint32_t, uint32_t drawnVertexCount) override
    {
        m_Device.PrepareDraw(false);
        m_Device.RecordDraw(int(indexCount / 3), int(drawnVertexCount));
    }
    bool MapStream(VBOStreamMapping&, int) override { return false; }
    void UnmapStream(int) override {}
    bool IsVertexDataLost() const override { return false; }
    int GetMemorySize() const override { return 0; }

private:
    GfxDeviceRecording& m_Device;
    uint32_t m_VertexCount = 0;
    int m_IndexCount = 0;
};

class RecordingDynamicVBO : public DynamicVBO
{
public:
    explicit RecordingDynamicVBO(GfxDeviceRecording& device) : m_Device(device) {}
    bool AcquireChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode,
                      void** outVertices, void** outIndices) override
    {
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (channelMask & (1u << c))
                stride += uint32_t(GetVertexChannelByteSize(c));
        m_Vertices.assign(size_t(stride) * (maxVertices == 0 ? 8 : maxVertices), 0);
        m_Indices.assign(size_t(maxIndices) * 2, 0);
        *outVertices = m_Vertices.data();
        if (outIndices != nullptr)
            *outIndices = maxIndices != 0 ? m_Indices.data() : nullptr;
        return true;
    }
    void CommitChunk(uint32_t vertices, uint32_t indices) override
    {
        m_LastChunkVertices = vertices;
        m_LastChunkIndices = indices;
    }
    void DrawChunk(const ChannelBinding&) override
    {
        m_Device.PrepareDraw(false);
        m_Device.RecordDraw(int(m_LastChunkIndices / 3), int(m_LastChunkVertices));
    }

private:
    GfxDeviceRecording& m_Device;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint8_t> m_Indices;
};
} // namespace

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
    for (auto& state : m_States)
        operator delete(state.second);
    delete m_Dynamic;
}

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
    memcpy(values, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceRecording::SetScissorRect(int x, int y, int w, int h)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = w;
    m_Scissor[3] = h;
    m_ScissorOn = true;
    Record("SetScissorRect");
}

void GfxDeviceRecording::GetScissorRect(int values[4]) const
{
    memcpy(values, m_Scissor, sizeof(m_Scissor));
}

TextureCombinersHandle* GfxDeviceRecording::CreateCombiners(int count, const ShaderTexStage* stages)
{
    TextureCombinersHandle* handle = new TextureCombinersHandle();
    handle->count = count;
    handle->stages = stages;
    return handle;
}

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
    TextureTransform& transform = textureTransforms[unit];
    transform.dimension = dimension;
    transform.texGen = texGen;
    transform.identity = identity;
    memcpy(transform.matrix.GetPtr(), matrix, sizeof(float) * 16);
    Record("SetTextureTransform(" + std::to_string(unit) + ")");
}

namespace
{
class RecordedGpuProgram : public GpuProgram
{
public:
    explicit RecordedGpuProgram(GpuProgramKind kind) { m_Kind = kind; }
};
} // namespace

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

DynamicVBO& GfxDeviceRecording::StreamingVertexBuffer()
{
    if (m_Dynamic == nullptr)
        m_Dynamic = new RecordingDynamicVBO(*this);
    return *m_Dynamic;
}

bool GfxDeviceRecording::UploadImage2D(TextureName texture, int, const uint8_t*, int, int width, int height,
                                       int format, int mipCount, uint32_t uploadFlags, int skipMipLevels)
{
    m_Textures[texture] = std::make_pair(width, height);
    Record(FormatToString("UploadImage2D(%d, %dx%d, format %d, mips %d, flags %u, skip %d)", texture, width, height,
                          format, mipCount, uploadFlags, skipMipLevels));
    return true;
}

bool GfxDeviceRecording::UpdateImage2DRect(TextureName texture, const uint8_t*, int, int mipLevel, int x, int y,
                                           int width, int height, int format)
{
    Record(FormatToString("UpdateImage2DRect(%d, mip %d, %d %d %dx%d, format %d)", texture, mipLevel, x, y, width,
                          height, format));
    return true;
}

bool GfxDeviceRecording::UploadImageCube(TextureName texture, const uint8_t*, int, int, int faceSize, int format,
                                         int mipCount, uint32_t)
{
    m_Textures[texture] = std::make_pair(faceSize, faceSize);
    Record(FormatToString("UploadImageCube(%d, %d, format %d, mips %d)", texture, faceSize, format, mipCount));
    return true;
}

bool GfxDeviceRecording::ReadPixelsToImage(const PixelImageRef&, int x, int y, int width, int height,
                                           int destinationX, int destinationY)
{
    Record(FormatToString("ReadPixelsToImage(%d %d %dx%d to %d %d)", x, y, width, height, destinationX,
                          destinationY));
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

void GfxDeviceRecording::GLEnd()
{
    if (m_ImmediateVertices == 0)
        return;
    PrepareDraw(true);
    RecordDraw(m_ImmediateVertices / 3, m_ImmediateVertices);
    m_ImmediateVertices = 0;
}

bool GfxDeviceRecording::PrepareDraw(bool)
{
    Record("PrepareDraw");
    return true;
}

void GfxDeviceRecording::RecordDraw(int primitives, int vertices)
{
    m_Stats.AddDrawCall(primitives, vertices, 0);
    Record("Draw(" + std::to_string(primitives) + ")");
}
