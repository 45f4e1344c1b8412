#include "Runtime/Mono/TestHost/RenderingHostProbes.h"

#include <cstring>
#include <string>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/CameraRenderView.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "External/lumerka/Library/ShaderPass.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Threads/MainThreadReleases.h"

namespace
{
bool gRealDevice = false;

ScriptingBool RenderingHost_HasRealDevice()
{
    return BoolToScriptingBool(gRealDevice);
}

void RenderingHost_Clear(const ColorRGBAf* color)
{
    const float rgba[4] = {color->r, color->g, color->b, color->a};
    GetGfxDevice().Clear(7, rgba, 1.0F, 0);
}

// The main framebuffer's pixel as RGBA bytes in one int (r lowest).
int RenderingHost_ReadPixel(int x, int y)
{
    UInt8 pixel[4] = {0, 0, 0, 0};
    PixelImageRef image(kTexFormatRGBA32, 1, 1, 4, pixel);
    if (!GetGfxDevice().ReadPixelsToImage(image, x, y, 1, 1, 0, 0))
        return -1;
    return int(UInt32(pixel[0]) | (UInt32(pixel[1]) << 8) | (UInt32(pixel[2]) << 16) | (UInt32(pixel[3]) << 24));
}

ScriptingObjectPtr RenderingHost_MakeTextAsset(ScriptingArrayPtr bytes)
{
    const int count = bytes != nullptr ? GetScriptingArraySize(bytes) : 0;
    std::string text(count, '\0');
    if (count > 0)
        memcpy(&text[0], GetScriptingArrayStart(bytes, 1), size_t(count));
    TextAsset* asset = Object::Produce<TextAsset>();
    asset->Reset();
    asset->SetScriptText(text, true);
    return GetOrCreateScriptingObject(asset);
}

int RenderingHost_PendingPropertyBlockReleases()
{
    return GetPendingPropertyBlockReleaseCount();
}

void RenderingHost_ProcessPropertyBlockReleases()
{
    ProcessPendingPropertyBlockReleases();
}
// Compute buffers let go of by finalizers, and those not yet released.
int ComputeHost_PendingBufferReleases()
{
    return GetPendingComputeBufferReleaseCount();
}

void ComputeHost_ProcessBufferReleases()
{
    ProcessPendingMainThreadReleases();
}

int ComputeHost_LiveBuffers()
{
    return GetLiveComputeBufferCount();
}

// The recording device's log of the operations between StartDeviceLog and
// TakeDeviceLog, one a line; false and null without the recording device.
GfxDeviceRecording* RecordingDevice()
{
    return IsGfxDevice() ? dynamic_cast<GfxDeviceRecording*>(&GetGfxDevice()) : nullptr;
}

ScriptingBool ComputeHost_StartDeviceLog()
{
    GfxDeviceRecording* device = RecordingDevice();
    if (device == nullptr)
        return false;
    device->log.clear();
    device->recording = true;
    return true;
}

ScriptingStringPtr ComputeHost_TakeDeviceLog()
{
    GfxDeviceRecording* device = RecordingDevice();
    if (device == nullptr)
        return nullptr;
    std::string text;
    for (const std::string& line : device->log)
        text += line + "\n";
    device->log.clear();
    device->recording = false;
    return ScriptingStringFromStdString(text);
}

// The baseline of the material crossing's benchmark: the arguments of
// Material.SetColor's internal call, and nothing done with them.
void RenderingHost_INTERNAL_CALL_EmptyColorCall(ScriptingObjectPtr, ScriptingStringPtr, const ColorRGBAf*)
{
}

// The render and lightmap settings of a level that brings none, as a level
// load makes them; a second call keeps the ones in place.
ScriptingBool RenderingHost_UseLevelManagers()
{
    for (int slot : {int(ManagerContext::kRenderSettings), int(ManagerContext::kLightmapSettings)})
        if (GetContextManager(slot) == nullptr)
            SetContextManager(slot, CreateDefaultManager(GetContextManagerClassID(slot)));
    return BoolToScriptingBool(GetRenderSettingsPtr() != nullptr && GetLightmapSettingsPtr() != nullptr);
}

// An additive level's merge as the level loader runs it, with `current`
// lightmaps in the scene before it: the level's behaviour is in the loaded
// objects. The scene's lightmaps are put back after.
void RenderingHost_ShiftLoadedLevelLightmaps(ScriptingObjectPtr behaviour, int current)
{
    MonoBehaviour* native = ScriptingObjectToObject<MonoBehaviour>(behaviour);
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (native == nullptr || settings == nullptr)
        return;
    const std::vector<LightmapData> before = settings->GetLightmaps();
    settings->SetLightmaps(std::vector<LightmapData>(current));
    AwakeQueue queue;
    queue.Add(*native);
    ShiftLightmapIndicesOfLoadedLevel(queue);
    settings->SetLightmaps(before);
}

// The fog the passes take (mode, start, end, density) and the device's
// built-in fog vectors (start, end, density, 0).
void RenderingHost_INTERNAL_CALL_PublishedFog(Vector4f* passes, Vector4f* device)
{
    const FogParams& fog = Lumerka::GetGlobalFogParams();
    *passes = Vector4f(float(fog.mode), fog.start, fog.end, fog.density);
    float values[3] = {-1, -1, -1};
    const char* const names[3] = {"tavro_FogStart", "tavro_FogEnd", "tavro_FogDensity"};
    for (int i = 0; i < 3; i++)
    {
        int index = -1;
        if (FindBuiltinVectorParam(names[i], index) && index >= 0)
            values[i] = GetGfxDevice().GetBuiltinParamValues().GetVector(index).x;
    }
    *device = Vector4f(values[0], values[1], values[2], 0);
}

// Overwrites the fog the passes and the device take, so a test sees which
// setters publish it.
void RenderingHost_OverwritePublishedFog()
{
    FogParams fog;
    fog.mode = -1;
    fog.start = fog.end = fog.density = -1.0f;
    Lumerka::SetGlobalFogParams(fog);
    for (const char* name : {"tavro_FogStart", "tavro_FogEnd", "tavro_FogDensity"})
    {
        int index = -1;
        if (FindBuiltinVectorParam(name, index) && index >= 0)
            GetGfxDevice().GetBuiltinParamValues().SetVector(index, -1, -1, -1, -1);
    }
}

// Probes at the origin and on the three unit axes, one cell between them;
// probe p's coefficient i is 100 p + i.
ScriptingObjectPtr RenderingHost_MakeLightProbes()
{
    std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    std::vector<LightProbeCoefficients> coefficients(4);
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < 27; i++)
            coefficients[size_t(p)].sh[i] = float(p * 100 + i);
    Tetrahedron cell = {};
    const int indices[4] = {0, 1, 2, 3};
    // d = P - corner 3 maps to w0 = -dx - dy - dz, w1 = dx, w2 = dy.
    const float rows[3][4] = {{-1, -1, -1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    for (int i = 0; i < 4; i++)
    {
        cell.indices[i] = indices[i];
        cell.neighbors[i] = -1;
    }
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            cell.matrix.Get(r, c) = rows[r][c];
    LightProbes* probes = Object::Produce<LightProbes>();
    probes->Reset();
    probes->SetData(positions, coefficients, {cell}, std::vector<Vector3f>(4, Vector3f(0, 0, -1)));
    return GetOrCreateScriptingObject(probes);
}

// The window the cameras and the screen calls see, as the shell sets it.
void RenderingHost_SetWindowSize(int width, int height)
{
    GetScreenManager().SetWindowSize(width, height);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetWindowRect(Rectf(0, 0, float(width), float(height)));
}
} // namespace

namespace
{
// What the device shell tells render targets in the player: the render
// manager's window and its current camera (temporary textures sized to the
// camera, as image filters take them).
class HostRenderView : public CameraRenderView
{
public:
    RenderViewRect GetWindowRect() override
    {
        RenderManager* manager = GetRenderManagerPtr();
        const Rectf r = manager != nullptr ? manager->GetWindowRect() : Rectf(0, 0, 0, 0);
        return RenderViewRect{int(r.x), int(r.y), int(r.width), int(r.height)};
    }
};
HostRenderView gHostRenderView;

// Whether the terrain renderer's link on the side (0 top, 1 right, 2 bottom,
// 3 left) is the other renderer (none for null).
ScriptingBool RenderingHost_TerrainNeighborIs(ScriptingObjectPtr renderer, int side, ScriptingObjectPtr neighbor)
{
    const auto* native = static_cast<TerrainRenderer*>(GetNativePointerField(renderer, "nativeRenderer"));
    const auto* expected = static_cast<TerrainRenderer*>(GetNativePointerField(neighbor, "nativeRenderer"));
    return BoolToScriptingBool(native != nullptr && side >= 0 && side < 4 && native->GetNeighbor(side) == expected);
}
// Stands for a download whose access policy refuses reading.
void RenderingHost_SetScreenReadAllowed(ScriptingBool allowed)
{
    Texture2D::SetScreenReadAllowed(allowed != 0);
}
} // namespace

void RegisterRenderingHostProbes(bool realDevice)
{
    gRealDevice = realDevice;
    if (realDevice)
        SetRenderViewServices(&gHostRenderView);
    static const InternalCallEntry entries[] = {
        {"RenderingApiTests.RenderingHost::HasRealDevice", (const void*)&RenderingHost_HasRealDevice},
        {"RenderingApiTests.RenderingHost::Clear", (const void*)&RenderingHost_Clear},
        {"RenderingApiTests.RenderingHost::ReadPixel", (const void*)&RenderingHost_ReadPixel},
        {"RenderingApiTests.RenderingHost::MakeTextAsset", (const void*)&RenderingHost_MakeTextAsset},
        {"RenderingApiTests.RenderingHost::PendingPropertyBlockReleases",
         (const void*)&RenderingHost_PendingPropertyBlockReleases},
        {"RenderingApiTests.RenderingHost::ProcessPropertyBlockReleases",
         (const void*)&RenderingHost_ProcessPropertyBlockReleases},
        {"RenderingApiTests.RenderingHost::SetWindowSize", (const void*)&RenderingHost_SetWindowSize},
        {"RenderingApiTests.RenderingHost::INTERNAL_CALL_EmptyColorCall",
         (const void*)&RenderingHost_INTERNAL_CALL_EmptyColorCall},
        {"RenderingApiTests.RenderingHost::TerrainNeighborIs", (const void*)&RenderingHost_TerrainNeighborIs},
        {"RenderingApiTests.RenderingHost::SetScreenReadAllowed", (const void*)&RenderingHost_SetScreenReadAllowed},
        {"RenderingApiTests.RenderingHost::UseLevelManagers", (const void*)&RenderingHost_UseLevelManagers},
        {"RenderingApiTests.RenderingHost::ShiftLoadedLevelLightmaps",
         (const void*)&RenderingHost_ShiftLoadedLevelLightmaps},
        {"RenderingApiTests.RenderingHost::INTERNAL_CALL_PublishedFog",
         (const void*)&RenderingHost_INTERNAL_CALL_PublishedFog},
        {"RenderingApiTests.RenderingHost::MakeLightProbes", (const void*)&RenderingHost_MakeLightProbes},
        {"RenderingApiTests.RenderingHost::OverwritePublishedFog", (const void*)&RenderingHost_OverwritePublishedFog},
        {"ComputeApiTests.ComputeHost::PendingBufferReleases", (const void*)&ComputeHost_PendingBufferReleases},
        {"ComputeApiTests.ComputeHost::ProcessBufferReleases", (const void*)&ComputeHost_ProcessBufferReleases},
        {"ComputeApiTests.ComputeHost::LiveBuffers", (const void*)&ComputeHost_LiveBuffers},
        {"ComputeApiTests.ComputeHost::StartDeviceLog", (const void*)&ComputeHost_StartDeviceLog},
        {"ComputeApiTests.ComputeHost::TakeDeviceLog", (const void*)&ComputeHost_TakeDeviceLog},
    };
    RegisterInternalCalls(entries);
}
