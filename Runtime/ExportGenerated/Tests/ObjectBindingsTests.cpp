// The object base's internal calls as the script runtime has them: each is
// the function registered under its managed name, called on wrappers bound
// by hand to native objects (a behaviour without a script has no wrapper of
// its own class).

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

namespace
{
void RegisterObjectBindingsTestClasses()
{
    RegisterCameraTestClasses();
    MonoScript::RegisterClass();
    MonoBehaviour::RegisterClass();
    Object::RegisterClassCallbacks(kMonoManagerClassID, MonoManager::RegisterClass, nullptr, nullptr, nullptr);
}

class ObjectBindingsTest : public CameraFixture
{
protected:
    TestClassRegistration TestClasses() override { return RegisterObjectBindingsTestClasses; }
    void SetUp() override
    {
        // The runtime's start registers every area's internal calls.
        ScriptingTest::Manager();
        CameraFixture::SetUp();
    }

    // "TavroEngine.Object::ToString" on a wrapper of the managed class bound
    // to the native object.
    std::string ToString(Object* native, const char* managedClass)
    {
        MonoClass* klass = ScriptingTest::Manager().FindClass("TavroEngine", managedClass);
        EXPECT_NE(nullptr, klass) << managedClass;
        if (klass == nullptr)
            return "no class";
        MonoObject* wrapper = ConnectScriptingObjectToNative(mono_object_new(mono_domain_get(), klass), native);
        const void* function = FindRegisteredInternalCall("TavroEngine.Object::ToString");
        EXPECT_NE(nullptr, function);
        if (function == nullptr)
            return "no call";
        auto call = reinterpret_cast<MonoString* (*)(MonoObject*)>(const_cast<void*>(function));
        return ScriptingStringToStdString(call(wrapper));
    }
};
} // namespace

TEST_F(ObjectBindingsTest, ToStringNamesTheFullEngineClassAndNothingForAMissingScript)
{
    Tavro::Camera* camera = MakeCamera(0);
    Tavro::GameObject& go = camera->GetGameObject();
    EXPECT_EQ("Camera (TavroEngine.GameObject)", ToString(&go, "GameObject"));
    EXPECT_EQ("Camera (TavroEngine.Camera)", ToString(camera, "Camera"));
    EXPECT_EQ("Camera (TavroEngine.Transform)", ToString(go.QueryComponent<Tavro::Transform>(), "Transform"));

    // Scripts cannot add a behaviour without a script; a loaded one whose
    // script is missing is such a component.
    MonoBehaviour* bare = Object::Produce<MonoBehaviour>();
    go.AddComponentInternal(bare);
    ASSERT_EQ(nullptr, bare->GetScript());
    EXPECT_EQ("Camera ()", ToString(bare, "MonoBehaviour"));
}

// The random generator's calls are bound under the names of the managed
// declarations, the four out-parameter ones included.
TEST(RandomBindings, EveryCallIsBoundUnderItsManagedName)
{
    ScriptingTest::Manager();
    const char* const names[] = {
        "TavroEngine.Random::get_seed",          "TavroEngine.Random::set_seed",
        "TavroEngine.Random::get_value",         "TavroEngine.Random::Range",
        "TavroEngine.Random::RandomRangeInt",    "TavroEngine.Random::get_insideUnitSphere",
        "TavroEngine.Random::GetRandomUnitCircle", "TavroEngine.Random::get_onUnitSphere",
        "TavroEngine.Random::get_rotation",      "TavroEngine.Random::get_rotationUniform",
    };
    for (const char* name : names)
        EXPECT_NE(nullptr, FindRegisteredInternalCall(name)) << name;
}
