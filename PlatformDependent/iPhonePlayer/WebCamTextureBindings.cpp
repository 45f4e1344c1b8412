/*
 * Exposes the camera texture to managed scripts. RegisterWebCamTextureBindings ties managed method
 * names to the functions here, and all but the creating call and the device list find their native
 * texture through Self before forwarding to it. The creating call makes the link between the two
 * objects, so it has to come before the others. The block and whole-frame pixel calls settle the
 * managed array first, then let the texture write straight into its storage.
 */
#include "PlatformDependent/iPhonePlayer/WebCamTextureBindings.h"

#include <climits>

#include "PlatformDependent/iPhonePlayer/CameraCapture.h"
#include "PlatformDependent/iPhonePlayer/DeviceWrapperSupport.h"
#include "PlatformDependent/iPhonePlayer/VideoTexture.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Callers test the result and on null do nothing or give back a neutral value such as 0, false,
// null or a clear colour.
WebCamTexture* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<WebCamTexture>(self);
}

// Makes the native texture and stores what the script asked for. No camera is opened here; that
// waits for Play, which reads these values.
void WebCamTexture_Internal_CreateWebCamTexture(ScriptingObjectPtr self, ScriptingStringPtr device, int width,
                                                int height, int fps)
{
    WebCamTexture* texture = Object::Produce<WebCamTexture>();
    if (texture == nullptr)
        return;
    texture->Reset();
    // From here on Self can get from the managed object to this texture.
    ConnectScriptingObjectToNative(self, texture);
    texture->OnAwake(4);
    // The requests are stored after Reset and OnAwake, so the script's values are the ones that
    // stand.
    texture->SetRequestedFPS(float(fps));
    texture->SetRequestedWidth(width);
    texture->SetRequestedHeight(height);
    // A null device counts as no name, and GetDevice then reports the first camera.
    texture->SetDevice(device != nullptr ? ScriptingStringToStdString(device) : std::string());
}

void WebCamTexture_INTERNAL_CALL_Play(ScriptingObjectPtr self)
{
    if (WebCamTexture* texture = Self(self))
        texture->Play();
}
void WebCamTexture_INTERNAL_CALL_Pause(ScriptingObjectPtr self)
{
    if (WebCamTexture* texture = Self(self))
        texture->Pause();
}
// Stop destroys the controller, so GetPixel and GetPixels log an error until Play opens a new one.
// Pause keeps it, and reads still reach it.
void WebCamTexture_INTERNAL_CALL_Stop(ScriptingObjectPtr self)
{
    if (WebCamTexture* texture = Self(self))
        texture->Stop();
}
ScriptingBool WebCamTexture_get_isPlaying(ScriptingObjectPtr self)
{
    WebCamTexture* texture = Self(self);
    return texture != nullptr && texture->IsPlaying();
}
// The answer can differ from the name that was set: with none stored it is the first camera's name
// or the text for no camera.
ScriptingStringPtr WebCamTexture_get_deviceName(ScriptingObjectPtr self)
{
    WebCamTexture* texture = Self(self);
    return texture != nullptr ? ScriptingStringFromStdString(texture->GetDevice()) : nullptr;
}
// A null string clears the name. An open capture keeps its device; the new name is looked up when
// Play next opens one, after a Stop.
void WebCamTexture_set_deviceName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (WebCamTexture* texture = Self(self))
        texture->SetDevice(name != nullptr ? ScriptingStringToStdString(name) : std::string());
}
float WebCamTexture_get_requestedFPS(ScriptingObjectPtr self)
{
    WebCamTexture* texture = Self(self);
    return texture != nullptr ? texture->GetRequestedFPS() : 0.0f;
}
// The fraction is kept for reading back but not for the capture: 29.97 reads back as such, while
// Play passes on 29.
void WebCamTexture_set_requestedFPS(ScriptingObjectPtr self, float fps)
{
    if (WebCamTexture* texture = Self(self))
        texture->SetRequestedFPS(fps);
}
// This is the width asked for, not that of the frame. GetPixels32 sizes its array by GetDataWidth
// instead.
int WebCamTexture_get_requestedWidth(ScriptingObjectPtr self)
{
    WebCamTexture* texture = Self(self);
    return texture != nullptr ? texture->GetRequestedWidth() : 0;
}
void WebCamTexture_set_requestedWidth(ScriptingObjectPtr self, int width)
{
    if (WebCamTexture* texture = Self(self))
        texture->SetRequestedWidth(width);
}
int WebCamTexture_get_requestedHeight(ScriptingObjectPtr self)
{
    WebCamTexture* texture = Self(self);
    return texture != nullptr ? texture->GetRequestedHeight() : 0;
}
// Like the width, it is read only when Play opens a capture, and is passed on without a range
// check.
void WebCamTexture_set_requestedHeight(ScriptingObjectPtr self, int height)
{
    if (WebCamTexture* texture = Self(self))
        texture->SetRequestedHeight(height);
}
int WebCamTexture_get_videoRotationAngle(ScriptingObjectPtr self)
{
    WebCamTexture* texture = Self(self);
    return texture != nullptr ? texture->GetVideoRotationAngle() : 0;
}
ScriptingBool WebCamTexture_get_didUpdateThisFrame(ScriptingObjectPtr self)
{
    WebCamTexture* texture = Self(self);
    return texture != nullptr && texture->DidUpdateThisFrame();
}

// The frame's pixel at (x, y) from the bottom left under the wrap mode;
// clear before the first frame.
ColorRGBAf WebCamTexture_GetPixel(ScriptingObjectPtr self, int x, int y)
{
    // Given its value here because GetPixel is not reached when Self gives null. The bool result
    // can be dropped, as GetPixel clears the colour before it can fail.
    ColorRGBAf color(0, 0, 0, 0);
    if (WebCamTexture* texture = Self(self))
        texture->GetPixel(x, y, color);
    return color;
}

// The sizes are checked before anything is allocated: a negative size or a
// block whose colours do not fit a managed array gives an empty array.
ScriptingArrayPtr WebCamTexture_GetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight)
{
    WebCamTexture* texture = Self(self);
    ScriptingClassPtr klass = GetEngineClass("Color");
    if (texture == nullptr || klass == nullptr)
        return nullptr;
    // Only negative sizes stop here. A zero size passes and gets an empty array further down,
    // without an error.
    if (blockWidth < 0 || blockHeight < 0)
    {
        ErrorString("Width and height must be positive");
        return NewScriptingArray(klass, 0);
    }
    // Multiplied in 64 bits: 46341 x 46341 is 2147488281, already more than an int holds, while
    // the product of two ints fits in int64_t.
    const int64_t count = int64_t(blockWidth) * int64_t(blockHeight);
    // The limit is on bytes, not elements. With 16 bytes a colour it is 134217727 colours, so
    // 10000 x 10000 passes and 20000 x 10000 is refused.
    if (count > int64_t(INT_MAX) / int64_t(sizeof(ColorRGBAf)))
    {
        ErrorString(FormatToString("Texture rectangle is too large (%d x %d)", blockWidth, blockHeight));
        return NewScriptingArray(klass, 0);
    }
    ScriptingArrayPtr array = NewScriptingArray(klass, size_t(count));
    // Returning here keeps the texture's GetPixels from logging its size error for a block of zero
    // width or height.
    if (count == 0)
        return array;
    // The texture checks the block against the frame and logs what is wrong. Its result is not
    // used, so the array goes back at full size even when nothing was read.
    texture->GetPixels(x, y, blockWidth, blockHeight,
                       static_cast<ColorRGBAf*>(GetScriptingArrayStart(array, sizeof(ColorRGBAf))));
    return array;
}

// Fills the array the script passes in, or a new one when it passes null, and returns it. A script
// can thus reuse one array from frame to frame.
ScriptingArrayPtr WebCamTexture_GetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors)
{
    WebCamTexture* texture = Self(self);
    ScriptingClassPtr klass = GetEngineClass("Color32");
    if (texture == nullptr || klass == nullptr)
        return nullptr;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const int64_t count = int64_t(width) * int64_t(height);
    if (colors != nullptr)
    {
        const int length = GetScriptingArraySize(colors);
        // The length has to match exactly, so a longer array is refused too: for 640 x 480 only
        // 307200 elements will do.
        if (int64_t(length) != count)
        {
            ErrorString(FormatToString("Input color array length needs to match width * height, but %d != %d * %d",
                                       length, width, height));
            return nullptr;
        }
    }
    else
        colors = NewScriptingArray(klass, size_t(count));
    // The size above was taken outside ReadFrame, so the count goes along and the texture compares
    // it with the frame it actually reads.
    texture->GetPixels32(static_cast<ColorRGBA32*>(GetScriptingArrayStart(colors, sizeof(ColorRGBA32))),
                         size_t(count));
    return colors;
}

ScriptingArrayPtr WebCamTexture_get_devices()
{
    ScriptingClassPtr klass = GetEngineClass("WebCamDevice");
    if (klass == nullptr)
        return nullptr;
    std::vector<WebCamDeviceInfo> devices = EnumerateWebCamDevices();
    // One element for each camera, so no cameras gives an empty array, not null.
    ScriptingArrayPtr array = NewScriptingArray(klass, devices.size());
    ScriptingFieldPtr nameField = GetScriptingField(klass, "m_Name");
    ScriptingFieldPtr flagsField = GetScriptingField(klass, "m_Flags");
    // Without both fields the records cannot be filled; the array still has one element for each
    // camera.
    if (nameField == nullptr || flagsField == nullptr)
        return array;
    for (size_t i = 0; i < devices.size(); i++)
    {
        // Each record is filled boxed, then copied into its element.
        ScriptingObjectPtr record = NewScriptingObject(klass, false);
        SetScriptingFieldObject(record, nameField, (ScriptingObjectPtr)ScriptingStringFromStdString(devices[i].name));
        // The flags field is 1 for a front facing camera and 0 otherwise. It is held in a 32-bit
        // local because the setter takes the value's address.
        int32_t flags = devices[i].isFrontFacing ? 1 : 0;
        SetScriptingFieldValue(record, flagsField, &flags);
        SetScriptingArrayValue(array, i, record);
    }
    return array;
}
} // namespace

void RegisterWebCamTextureBindings()
{
    // The cast to const void* drops each function's signature, so the compiler cannot tell when a
    // parameter list no longer agrees with the managed declaration. Change both together. A new
    // call needs its entry here as well as its function.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.WebCamTexture::Internal_CreateWebCamTexture",
         (const void*)&WebCamTexture_Internal_CreateWebCamTexture},
        {"TavroEngine.WebCamTexture::INTERNAL_CALL_Play", (const void*)&WebCamTexture_INTERNAL_CALL_Play},
        {"TavroEngine.WebCamTexture::INTERNAL_CALL_Pause", (const void*)&WebCamTexture_INTERNAL_CALL_Pause},
        {"TavroEngine.WebCamTexture::INTERNAL_CALL_Stop", (const void*)&WebCamTexture_INTERNAL_CALL_Stop},
        {"TavroEngine.WebCamTexture::get_isPlaying", (const void*)&WebCamTexture_get_isPlaying},
        {"TavroEngine.WebCamTexture::get_deviceName", (const void*)&WebCamTexture_get_deviceName},
        {"TavroEngine.WebCamTexture::set_deviceName", (const void*)&WebCamTexture_set_deviceName},
        {"TavroEngine.WebCamTexture::get_requestedFPS", (const void*)&WebCamTexture_get_requestedFPS},
        {"TavroEngine.WebCamTexture::set_requestedFPS", (const void*)&WebCamTexture_set_requestedFPS},
        {"TavroEngine.WebCamTexture::get_requestedWidth", (const void*)&WebCamTexture_get_requestedWidth},
        {"TavroEngine.WebCamTexture::set_requestedWidth", (const void*)&WebCamTexture_set_requestedWidth},
        {"TavroEngine.WebCamTexture::get_requestedHeight", (const void*)&WebCamTexture_get_requestedHeight},
        {"TavroEngine.WebCamTexture::set_requestedHeight", (const void*)&WebCamTexture_set_requestedHeight},
        {"TavroEngine.WebCamTexture::get_videoRotationAngle", (const void*)&WebCamTexture_get_videoRotationAngle},
        {"TavroEngine.WebCamTexture::get_didUpdateThisFrame", (const void*)&WebCamTexture_get_didUpdateThisFrame},
        {"TavroEngine.WebCamTexture::GetPixel", (const void*)&WebCamTexture_GetPixel},
        {"TavroEngine.WebCamTexture::GetPixels", (const void*)&WebCamTexture_GetPixels},
        {"TavroEngine.WebCamTexture::GetPixels32", (const void*)&WebCamTexture_GetPixels32},
        {"TavroEngine.WebCamTexture::get_devices", (const void*)&WebCamTexture_get_devices},
    };
    RegisterInternalCalls(kCalls);
}
