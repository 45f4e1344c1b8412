/*
 * Holds the part of the device that no graphics API decides: the process-wide device pointer and
 * its factory, the vertex buffer list, the statistics and default bodies for back ends.
 * SetGfxDeviceFactory has to run before InitializeGfxDevice, and the accessors need the device
 * that it stores. After a context loss, RecreateAllVertexBuffers walks the registered buffers,
 * while ReloadGpuResources hands its flags to an installed callback. Texture and compute buffer
 * names come from atomic counters; the device pointer and the buffer list change without a lock.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include <atomic>
#include <chrono>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/GpuProgram.h"

namespace
{
GfxDevice* gDevice = nullptr;
GfxDeviceFactory gFactory = nullptr;
std::atomic<int> gTextureNameCounter(10);
} // namespace

GfxDevice::GfxDevice()
{
    ResetCommonState();
}

GfxDevice::~GfxDevice()
{
    // Buffers still registered are unlinked, not destroyed: their owners
    // (meshes) free them.
    VBO* vbo = m_VBOListHead;
    // Clearing both links lets an owner unregister later without reaching a neighbour that may
    // already be freed.
    while (vbo != nullptr)
    {
        VBO* next = vbo->m_ListNext;
        vbo->m_ListPrev = vbo->m_ListNext = nullptr;
        vbo = next;
    }
    m_VBOListHead = m_VBOListTail = nullptr;
}

void GfxDevice::ResetCommonState()
{
    m_Stats.ClearCounters();
    m_StashedStats.ClearCounters();
    m_ActiveRenderTexture = nullptr;
    m_InsideFrame = false;
    // The pointers have no initialisers, and GetBuiltinParamBindings dereferences them, so each
    // stage starts on the default bindings.
    for (const BuiltinParamBindings*& bindings : m_BuiltinParamBindings)
        bindings = &m_DefaultBindings;
}

void GfxDevice::SetWorldMatrixWithFlags(const Matrix4x4f& matrix, int flags)
{
    LoadWorldMatrix(matrix);
    // Bits 0 and 1 are the normalise mode, bit 2 the backface flag: flags 6 give mode 2 with
    // backface true.
    SetNormalizeAndBackface(flags & 3, (flags & 4) != 0);
}

void GfxDevice::SetFadeVector(float v)
{
    // Replaces the whole vector, so a LOD fade stored in z by SetLODFade before this call becomes
    // 0.
    m_BuiltinParamValues.instanceVectorValue.Set(0.0F, 0.0F, 0.0F, v);
}

GpuProgram* GfxDevice::CreateGpuProgram(GpuProgramRecord& record, const std::string& source, ShaderErrors& errors)
{
    if (!IsProgramTextForDevice(source, m_Renderer, errors))
        return nullptr;
    return CreateDeviceGpuProgram(record, source);
}

GpuProgram* GfxDevice::CreateDeviceGpuProgram(GpuProgramRecord&, const std::string&)
{
    return nullptr;
}

void GfxDevice::CountBatchStats(int triangles, int vertices, int objects)
{
    m_Stats.batches += 1;
    m_Stats.batchedTriangles += triangles;
    m_Stats.batchedVertices += vertices;
    m_Stats.batchedObjects += objects;
}

bool GfxDevice::FitsRenderTargetSize(int width, int height) const
{
    return width <= DeviceCaps.maxRenderTextureSize && height <= DeviceCaps.maxRenderTextureSize;
}

TextureName AllocGlobalTextureName()
{
    // fetch_add returns the old value, so adding 1 gives each caller its own name: 10 becomes 11
    // on the first call.
    return gTextureNameCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

TextureName GfxDevice::AllocTextureName()
{
    return AllocGlobalTextureName();
}

void GfxDevice::NewComputeConstantBuffers(int count, const int*, ComputeBufferHandle* handles)
{
    // Callers get 0 in each handle instead of uninitialised memory.
    for (int i = 0; i < count; i++)
        handles[i] = 0;
}

ComputeBufferHandle GfxDevice::NewComputeBufferHandle()
{
    static std::atomic<ComputeBufferHandle> last{0};
    return last.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::StartStatsTimer()
{
    m_Stats.timerRunning = true;
    m_Stats.timerStart = GetTimeSinceStartup();
}

void GfxDevice::StopStatsTimer()
{
    m_Stats.timerRunning = false;
    // Adds to the frame time, so several start and stop pairs within a frame sum up until the
    // counters are cleared.
    m_Stats.frameTime += float(GetTimeSinceStartup() - m_Stats.timerStart);
}

void GfxDevice::RegisterVertexBuffer(VBO* vbo)
{
    // Unlinking first makes a second registration move the buffer to the tail instead of
    // corrupting the list.
    UnregisterVertexBuffer(vbo);
    vbo->m_ListPrev = m_VBOListTail;
    vbo->m_ListNext = nullptr;
    if (m_VBOListTail != nullptr)
        m_VBOListTail->m_ListNext = vbo;
    else
        m_VBOListHead = vbo;
    m_VBOListTail = vbo;
}

void GfxDevice::UnregisterVertexBuffer(VBO* vbo)
{
    // A buffer alone in the list also has two null links; only the head comparison tells it from
    // one that is not registered.
    if (vbo->m_ListPrev == nullptr && vbo->m_ListNext == nullptr && m_VBOListHead != vbo)
        return;
    if (vbo->m_ListPrev != nullptr)
        vbo->m_ListPrev->m_ListNext = vbo->m_ListNext;
    else
        m_VBOListHead = vbo->m_ListNext;
    if (vbo->m_ListNext != nullptr)
        vbo->m_ListNext->m_ListPrev = vbo->m_ListPrev;
    else
        m_VBOListTail = vbo->m_ListPrev;
    vbo->m_ListPrev = vbo->m_ListNext = nullptr;
}

void GfxDevice::RecreateAllVertexBuffers()
{
    for (VBO* vbo = m_VBOListHead; vbo != nullptr; vbo = vbo->m_ListNext)
        vbo->RestoreBuffers();
    StreamingVertexBuffer().RestoreBuffers();
}

namespace
{
GpuResourceReloader gGpuResourceReloader = nullptr;
}

void SetGpuResourceReloader(GpuResourceReloader reloader)
{
    gGpuResourceReloader = reloader;
}

void GfxDevice::ReloadGpuResources(int flags)
{
    if (gGpuResourceReloader != nullptr)
        gGpuResourceReloader(flags);
}

bool renderLoopStateReuse = false;

// These three dereference the pointer unchecked; ask IsGfxDevice first where a device may be
// absent.
GfxDevice& GetGfxDevice() { return *gDevice; }
GfxDevice& GetRealGfxDevice() { return *gDevice; }
GfxDevice& GetUncheckedGfxDevice() { return *gDevice; }
bool IsGfxDevice() { return gDevice != nullptr; }
void SetGfxDevice(GfxDevice* device) { gDevice = device; }

void DestroyGfxDevice()
{
    delete gDevice;
    gDevice = nullptr;
}

void SetGfxDeviceFactory(GfxDeviceFactory factory)
{
    gFactory = factory;
}

bool InitializeGfxDevice()
{
    // A second start-up replaces the device: the old one goes first, so its GL
    // objects and state cache are not leaked or left behind the new one's.
    DestroyGfxDevice();
    // With no factory, or one that returns null, the old device is already gone and the stored
    // pointer stays null.
    GfxDevice* device = gFactory != nullptr ? gFactory() : nullptr;
    SetGfxDevice(device);
    return device != nullptr;
}

void GfxFrameScope::Begin()
{
    m_OpenedFrame = false;
    m_Usable = true;
    GfxDevice& device = GetGfxDevice();
    // Inside an open frame the scope counts as usable and leaves closing to whoever opened it.
    if (!device.IsInsideFrame())
    {
        device.BeginFrame();
        m_Usable = device.IsDeviceUsable();
        // Set even when the device is unusable, so End still pairs with the BeginFrame above.
        m_OpenedFrame = true;
    }
}

void GfxFrameScope::End()
{
    if (m_OpenedFrame)
        GetGfxDevice().EndFrame();
    // A repeated End must not close a frame opened by someone else.
    m_OpenedFrame = false;
}

int DepthFormatFromBits(int bits)
{
    if (bits <= 0)
        return 0;
    // 16 bits give 1; 24 and 32 both give 2.
    return bits <= 16 ? 1 : 2;
}

Matrix4x4f CalculateDeviceProjectionMatrix(const Matrix4x4f& m, bool glConventions, bool invertY)
{
    // With GL conventions the matrix is returned as it is, and invertY has no effect.
    if (glConventions)
        return m;
    Matrix4x4f result = m;
    if (invertY)
    {
        // Elements are stored by column, so 1, 5, 9 and 13 form the y row; negating them flips the
        // image vertically.
        result[1] = -result[1];
        result[5] = -result[5];
        result[9] = -result[9];
        result[13] = -result[13];
    }
    // Turns clip depth from -w..w into 0..w by making z half of z plus half of w: z = -w gives 0,
    // z = w gives w.
    for (int column = 0; column < 4; ++column)
        result[column * 4 + 2] = 0.5F * result[column * 4 + 2] + 0.5F * result[column * 4 + 3];
    return result;
}

double GetTimeSinceStartup()
{
    // Initialised by the first call, before the second clock reading, so the result is never
    // negative.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint64_t GetHostTicks()
{
    // The clock's starting point is unspecified, so only differences between two values mean
    // anything.
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

bool GfxDevice::IsTextureUnitInUse(int unit)
{
    const int kDeviceTextureUnits = 8;
    // Both limits apply: with maxTexUnits 16, unit 8 is refused; with 2, unit 2 is.
    return unit >= 0 && unit < DeviceCaps.maxTexUnits && unit < kDeviceTextureUnits;
}
