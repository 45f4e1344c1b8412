// The camera's internal calls as the script runtime has them: each call is
// the function registered under its managed name, called directly or, where
// it raises, through the managed member that the runtime binds to it, on
// cameras of the recording device.

#include <gtest/gtest.h>

#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Tests/RegisteredCall.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

using Tavro::Camera;

namespace
{
// Adds two classes to those of the camera tests: QualitySettings, which the HDR test produces
// itself, and MonoManager for the script runtime.
void RegisterBindingsTestClasses()
{
    RegisterCameraTestClasses();
    QualitySettings::RegisterClass();
    Object::RegisterClassCallbacks(kMonoManagerClassID, MonoManager::RegisterClass, nullptr, nullptr, nullptr);
}

// Formats an exception as "Namespace.Class: message". A null exception gives "", which lets tests
// compare with an empty string to say that nothing was raised.
std::string ExceptionText(MonoObject* exception)
{
    if (exception == nullptr)
        return "";
    MonoClass* klass = mono_object_get_class(exception);
    // Message is looked up on the base exception class, so the same lookup serves whichever
    // exception class was raised.
    MonoProperty* property = mono_class_get_property_from_name(mono_get_exception_class(), "Message");
    MonoObject* message = mono_property_get_value(property, exception, nullptr, nullptr);
    char* text = message != nullptr ? mono_string_to_utf8((MonoString*)message) : nullptr;
    std::string result = std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass) + ": " +
                         (text != nullptr ? text : "");
    // mono_string_to_utf8 allocates its result, which the caller has to free. That happens only
    // after the text has been copied into result.
    mono_free(text);
    return result;
}

class CameraBindingsTest : public CameraFixture
{
protected:
    // Hands the fixture the wider registration function, so the additional classes are registered
    // along with the camera's.
    TestClassRegistration TestClasses() override { return RegisterBindingsTestClasses; }
    void SetUp() override
    {
        // The runtime's start registers every area's internal calls.
        ScriptingTest::Manager();
        CameraFixture::SetUp();
        m_CameraClass = ScriptingTest::Manager().FindClass("TavroEngine", "Camera");
        // A fatal failure in SetUp keeps the test body from running, so Wrapper and InvokeManaged
        // are not used with a null class.
        ASSERT_NE(nullptr, m_CameraClass);
    }

    // Gives a native camera its managed counterpart. mono_object_new allocates without running a
    // constructor, so the link to the native camera comes from the connect call alone.
    MonoObject* Wrapper(Camera* camera)
    {
        MonoObject* wrapper = mono_object_new(mono_domain_get(), m_CameraClass);
        return ConnectScriptingObjectToNative(wrapper, camera);
    }

    // Builds a managed float array that counts up from first, so each element reveals its index:
    // Floats(32, 1.0f) holds 1 to 32, with 32 at index 31.
    MonoArray* Floats(int count, float first)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), uintptr_t(count));
        for (int i = 0; i < count; i++)
            mono_array_set(array, float, i, first + float(i));
        return array;
    }

    // Through the managed member the runtime binds to the registered call;
    // the exception it raised, as "Namespace.Class: message", or "".
    std::string InvokeManaged(MonoObject* self, const char* method, void** arguments, int count)
    {
        // The lookup goes by name and parameter count, so count must equal the number of entries
        // in arguments: 0 for a getter, 1 for a property setter.
        MonoMethod* found = mono_class_get_method_from_name(m_CameraClass, method, count);
        EXPECT_NE(nullptr, found) << method;
        // A text that is neither empty nor an exception, so a test expecting "" also fails when
        // the method is missing.
        if (found == nullptr)
            return "no method";
        MonoObject* exception = nullptr;
        // With an exception pointer supplied, Mono stores a raised exception there instead of
        // letting it pass through the native caller. The method's return value is dropped.
        mono_runtime_invoke(found, self, arguments, &exception);
        return ExceptionText(exception);
    }

    // Looked up anew in SetUp for each test; both the wrappers and the method lookups use it.
    MonoClass* m_CameraClass = nullptr;
};
} // namespace

TEST_F(CameraBindingsTest, PropertiesGoThroughTheCameraSetters)
{
    Camera* camera = MakeCamera(0);
    MonoObject* self = Wrapper(camera);
    // The template argument spells out the native signature, with the managed object as first
    // parameter. It must match the registered function, as the call goes straight to it.
    Registered<void (*)(MonoObject*, float)>("TavroEngine.Camera::set_fieldOfView")(self, 35.0f);
    EXPECT_EQ(35.0f, camera->GetFov());
    EXPECT_EQ(35.0f, Registered<float (*)(MonoObject*)>("TavroEngine.Camera::get_fieldOfView")(self));
    Registered<void (*)(MonoObject*, bool)>("TavroEngine.Camera::set_orthographic")(self, true);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_TRUE(Registered<bool (*)(MonoObject*)>("TavroEngine.Camera::get_orthographic")(self));
    Registered<void (*)(MonoObject*, float)>("TavroEngine.Camera::set_aspect")(self, 2.0f);
    // Setting an aspect makes it explicit, and the reset below makes it implicit again, so the
    // flag is checked after both steps.
    EXPECT_FALSE(camera->IsImplicitAspect());
    Registered<void (*)(MonoObject*)>("TavroEngine.Camera::INTERNAL_CALL_ResetAspect")(self);
    EXPECT_TRUE(camera->IsImplicitAspect());
    Rectf rect(0.25f, 0.5f, 0.5f, 0.25f);
    Registered<void (*)(MonoObject*, const Rectf*)>("TavroEngine.Camera::INTERNAL_set_rect")(self, &rect);
    Rectf pixels;
    Registered<void (*)(MonoObject*, Rectf*)>("TavroEngine.Camera::INTERNAL_get_pixelRect")(self, &pixels);
    // The expected pixels follow from a 1024 by 768 target: x is 0.25 * 1024 = 256, y is 0.5 * 768
    // = 384, width is 0.5 * 1024 = 512 and height is 0.25 * 768 = 192.
    EXPECT_EQ(256.0f, pixels.x);
    EXPECT_EQ(384.0f, pixels.y);
    EXPECT_EQ(512.0f, pixels.width);
    EXPECT_EQ(192.0f, pixels.height);
    EXPECT_EQ(512.0f, Registered<float (*)(MonoObject*)>("TavroEngine.Camera::get_pixelWidth")(self));
    EXPECT_EQ(192.0f, Registered<float (*)(MonoObject*)>("TavroEngine.Camera::get_pixelHeight")(self));
    // A wrapper whose camera is gone raises, whatever the call.
    DestroyObjectImmediate(&camera->GetGameObject(), false);
    // Finding the class name at position 0 means the text starts with it; the message after it is
    // left open.
    EXPECT_EQ(0u, InvokeManaged(self, "get_fieldOfView", nullptr, 0).find("System.NullReferenceException"));
}

TEST_F(CameraBindingsTest, HdrReadsBackWhetherTheCameraWouldRenderInHdr)
{
    QualitySettings* quality = Object::Produce<QualitySettings>();
    quality->Reset();
    // The test installs its own settings object, because the expected result depends on the
    // anti-aliasing level as well as on the camera's flag.
    SetContextManager(ManagerContext::kQualitySettings, quality);
    Camera* camera = MakeCamera(0);
    MonoObject* self = Wrapper(camera);
    const int hdrFormat = GetGfxDevice().DefaultHDRRenderTextureFormat();
    struct Case
    {
        bool set, formatSupported;
        int antiAliasing;
        bool readBack;
    };
    // Only the first row reads back true. Each other row changes one condition: anti-aliasing at
    // 2, an unsupported format, or the flag itself switched off.
    const Case cases[] = {
        {true, true, 0, true}, {true, true, 2, false}, {true, false, 0, false}, {false, true, 0, false},
    };
    for (const Case& c : cases)
    {
        DeviceCaps.supportsRenderTextureFormat[hdrFormat] = c.formatSupported;
        quality->SetAntiAliasing(c.antiAliasing);
        Registered<void (*)(MonoObject*, bool)>("TavroEngine.Camera::set_hdr")(self, c.set);
        // The camera keeps the flag exactly as set, even where the getter answers false. In the
        // second row GetHDR is true while get_hdr is false.
        EXPECT_EQ(c.set, camera->GetHDR());
        EXPECT_EQ(c.readBack, Registered<bool (*)(MonoObject*)>("TavroEngine.Camera::get_hdr")(self))
            << "set " << c.set << ", format " << c.formatSupported << ", anti-aliasing " << c.antiAliasing;
    }
    // The context slot is emptied before the object is freed, so it does not keep a pointer to
    // destroyed settings.
    SetContextManager(ManagerContext::kQualitySettings, nullptr);
    Object::DestroyAndFree(quality);
}

TEST_F(CameraBindingsTest, LayerCullDistancesNeedExactly32Floats)
{
    Camera* camera = MakeCamera(0);
    MonoObject* self = Wrapper(camera);
    struct Case
    {
        int count;
        std::string raised;
    };
    // The order matters: both refused sizes come before the accepted one, because the loop expects
    // the distances to be still 0 after a refusal. One size lies just below the limit and one just
    // above.
    const Case cases[] = {
        {31, "TavroEngine.TavroException:  Array needs to contain exactly 32 floats for layerCullDistances."},
        {33, "TavroEngine.TavroException:  Array needs to contain exactly 32 floats for layerCullDistances."},
        {32, ""},
    };
    for (const Case& c : cases)
    {
        void* arguments[] = {Floats(c.count, 1.0f)};
        EXPECT_EQ(c.raised, InvokeManaged(self, "set_layerCullDistances", arguments, 1)) << c.count;
        // Refused arrays leave the distances as they were (all 0 at first).
        EXPECT_EQ(c.raised.empty() ? 32.0f : 0.0f, camera->GetLayerCullDistances()[31]) << c.count;
    }
    // A null array raises a different exception from one of the wrong length. The read below still
    // finds 1 to 32, so the refused null did not disturb the stored distances.
    void* none[] = {nullptr};
    EXPECT_EQ(0u, InvokeManaged(self, "set_layerCullDistances", none, 1).find("System.NullReferenceException"));
    MonoArray* read = Registered<MonoArray* (*)(MonoObject*)>("TavroEngine.Camera::get_layerCullDistances")(self);
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(32u, mono_array_length(read));
    EXPECT_EQ(1.0f, mono_array_get(read, float, 0));
    EXPECT_EQ(32.0f, mono_array_get(read, float, 31));
}

TEST_F(CameraBindingsTest, AllCamerasListsScreenCamerasThenTargetTextureCameras)
{
    DeviceCaps.hasRenderToTexture = true;
    DeviceCaps.maxRenderTextureSize = 1024;
    DeviceCaps.npotSupport = 2;
    DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    RenderTexture::SetEnabled(true);
    // Created with -5, lower than the other two, yet expected last: having a target texture
    // outweighs that value in the list.
    Camera* target = MakeCamera(-5);
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(16, 16, 0, kRTFormatARGB32, 0, 0);
    ASSERT_NE(nullptr, texture);
    target->SetTargetTexture(texture);
    // Made in the reverse of the expected order, so a list in creation order would fail: the
    // camera with 0 has to come before the one with 1.
    Camera* back = MakeCamera(1);
    Camera* front = MakeCamera(0);
    // Wrappers are connected before the call and compared by address, so the getter has to return
    // these existing objects and not new ones.
    MonoObject* wrappers[] = {Wrapper(front), Wrapper(back), Wrapper(target)};
    MonoArray* all = Registered<MonoArray* (*)()>("TavroEngine.Camera::get_allCameras")();
    ASSERT_NE(nullptr, all);
    ASSERT_EQ(3u, mono_array_length(all));
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(wrappers[i], mono_array_get(all, MonoObject*, i)) << i;
    m_Manager->SetCurrentCamera(back);
    EXPECT_EQ(wrappers[1], Registered<MonoObject* (*)()>("TavroEngine.Camera::get_current")());
    // The camera lets go of the texture before the buffer is released, so it is not left targeting
    // a buffer that was handed back.
    target->SetTargetTexture(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(texture);
}

TEST_F(CameraBindingsTest, NullArgumentsAreLoggedAndRefused)
{
    Camera* camera = MakeCamera(0);
    MonoObject* self = Wrapper(camera);
    // A recognisable value that is checked again after CopyFrom, to show that the refused copy
    // left the camera alone.
    camera->SetFov(42.0f);
    struct Case
    {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"TavroEngine.Camera::Internal_RenderToCubemapTexture", "Cubemap must not be null"},
        {"TavroEngine.Camera::Internal_RenderToCubemapRT", "Cubemap must not be null"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each call, so a message logged by the first cannot satisfy the check
        // for the second.
        ConsoleCapture console;
        EXPECT_FALSE(Registered<bool (*)(MonoObject*, MonoObject*, int)>(c.call)(self, nullptr, 63)) << c.call;
        EXPECT_TRUE(console.Contains(c.message)) << c.call << ": " << console.Text();
    }
    {
        ConsoleCapture console;
        Registered<void (*)(MonoObject*, MonoObject*)>("TavroEngine.Camera::CopyFrom")(self, nullptr);
        EXPECT_TRUE(console.Contains("Camera to copy from must not be null")) << console.Text();
    }
    EXPECT_EQ(42.0f, camera->GetFov());
    // A null object is not refused here: the call simply answers true.
    EXPECT_TRUE(Registered<bool (*)(MonoObject*, MonoObject*)>("TavroEngine.Camera::IsFiltered")(self, nullptr));
}

TEST_F(CameraBindingsTest, ArgumentsAreCheckedBeforeTheReceiverIsResolved)
{
    Camera* camera = MakeCamera(0);
    MonoObject* self = Wrapper(camera);
    // Only the native camera goes away. The managed wrapper remains, so the calls below still have
    // a receiver object but no camera behind it.
    DestroyObjectImmediate(&camera->GetGameObject(), false);
    // On a destroyed camera a bad array still raises the array's exception
    // and a missing cube-map target still only logs.
    void* shortArray[] = {Floats(31, 1.0f)};
    EXPECT_EQ("TavroEngine.TavroException:  Array needs to contain exactly 32 floats for layerCullDistances.",
              InvokeManaged(self, "set_layerCullDistances", shortArray, 1));
    void* none[] = {nullptr};
    // The "(null)" is the exception's own message text. ExceptionText would leave nothing after
    // the colon if the message were missing.
    EXPECT_EQ("System.NullReferenceException: (null)", InvokeManaged(self, "set_layerCullDistances", none, 1));
    int mask = 63;
    // Mono takes a reference argument as the object itself, here null, and a value type as a
    // pointer to it, hence &mask.
    void* cubeArguments[] = {nullptr, &mask};
    for (const char* call : {"Internal_RenderToCubemapTexture", "Internal_RenderToCubemapRT"})
    {
        ConsoleCapture console;
        // An empty result shows that nothing was raised although the camera is gone, so the target
        // was checked and the call ended before the receiver mattered.
        EXPECT_EQ("", InvokeManaged(self, call, cubeArguments, 2)) << call;
        EXPECT_TRUE(console.Contains("Cubemap must not be null")) << call << ": " << console.Text();
    }
    // A good array on a destroyed camera meets the receiver check.
    void* fullArray[] = {Floats(32, 1.0f)};
    EXPECT_EQ(0u, InvokeManaged(self, "set_layerCullDistances", fullArray, 1).find("System.NullReferenceException"));
}
