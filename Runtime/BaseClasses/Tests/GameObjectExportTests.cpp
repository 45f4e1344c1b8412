/*
 * Tests the functions that let scripts create game objects and add components, with a fake
 * scripting host behind them. The export code asks the host to classify a managed type, find its
 * script and attach the component; FakeHost answers from fixed handles and notes each request in
 * globals. A test then compares the returned wrapper, the noted requests and the logged text.
 * SetUp has to install the registry, the game-object services and the host before any export
 * function runs.
 */
#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/BaseClasses/Tests/ComponentTestSupport.h"
#include "Runtime/Export/GameObjectExport.h"

using Tavro::Component;
using Tavro::GameObject;

namespace
{

// Pretend managed classes: engine wrappers and script classes.
MonoClass* const kRigidbodyWrapper = reinterpret_cast<MonoClass*>(0x10);
// Both script lookups know this class but return different objects, so the script that arrives
// shows which lookup was used. The handle values are only compared and never followed.
MonoClass* const kLoadedScriptClass = reinterpret_cast<MonoClass*>(0x20);
MonoClass* const kManagerScriptClass = reinterpret_cast<MonoClass*>(0x30);
// The one class for which both lookups return null.
MonoClass* const kScriptlessClass = reinterpret_cast<MonoClass*>(0x40);
MonoObject* const kWrapper = reinterpret_cast<MonoObject*>(0x1000);

struct Added
{
    ClassID classID;
    Object* script;
};
std::vector<Added> gAdded;
std::vector<std::string> gCreatedWith;
Object* gLoadedScript = nullptr;
Object* gManagerScript = nullptr;

// The scripting host's side of the export functions, recorded.
struct FakeHost : ScriptingHost
{
    GameObject* CreateGameObjectWithComponents(const char* name, const char* const* components) override
    {
        // The object is made without components; the requested names are only noted, so no
        // transform is really attached.
        GameObject* go = MakeGameObject(name, {});
        // The name array has no count and ends at a null entry.
        for (const char* const* c = components; *c; ++c)
            gCreatedWith.push_back(*c);
        return go;
    }
    Component* AddComponentChecked(GameObject& go, ClassID classID, Object* script, std::string& error) override
    {
        // Noted before the refusal below, so a refused class appears in gAdded as well.
        gAdded.push_back(Added{classID, script});
        if (classID == kMeshColliderClassID)
        {
            error = "Can't add component 'MeshCollider' to Target because such a component is already added to the game object!";
            return nullptr;
        }
        // The same component type serves every class ID; tests check the ID through gAdded and not
        // through the component.
        RecordingComponent* component = Object::Produce<RecordingComponent>();
        go.AddComponentInternal(component);
        return component;
    }
    Component* AddComponentCheckedByName(GameObject& go, const char* name, std::string& error) override
    {
        if (std::string(name) == "Nothing")
        {
            error = "Can't add component because class 'Nothing' doesn't exist!";
            return nullptr;
        }
        // Names join the path used for types, so they are recorded and refused in the same way.
        return AddComponentChecked(go, Object::ClassNameToClassID(name), nullptr, error);
    }
    // A type and its class share one address here, which lets Type() in the fixture simply cast
    // back.
    MonoClass* GetScriptingTypeFromSystemType(MonoObject* type) override { return reinterpret_cast<MonoClass*>(type); }
    bool IsEngineWrapperClass(MonoClass* klass) override
    {
        // 0x50 is a second engine class. GetScriptingClassName calls it MeshCollider, which leads
        // to the refusal in AddComponentChecked.
        return klass == kRigidbodyWrapper || klass == reinterpret_cast<MonoClass*>(0x50);
    }
    const char* GetScriptingClassName(MonoClass* klass) override
    {
        return klass == kRigidbodyWrapper ? "Rigidbody" : "MeshCollider";
    }
    Object* FindMonoScriptForClass(MonoClass* klass) override
    {
        return klass == kLoadedScriptClass ? gLoadedScript : nullptr;
    }
    Object* GetScriptForClass(MonoClass* klass) override { return klass == kScriptlessClass ? nullptr : gManagerScript; }
    MonoObject* GetOrCreateScriptingObject(Object*) override { return kWrapper; }
};

class GameObjectExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the Produce calls below need their classes registered.
        InitializeClassRegistryForTests(RegisterTestComponentClasses);
        TestHierarchy::Install();
        gAdded.clear();
        gCreatedWith.clear();
        gLoadedScript = Object::Produce<EditorExtension>();
        gManagerScript = Object::Produce<EditorExtension>();
        static FakeHost host;
        SetScriptingHost(&host);
        target = MakeGameObject("Target", {});
    }
    void TearDown() override
    {
        // Also destroys the components that the test attached to the target, while the host and
        // services are still installed.
        DestroyGameObject(target);
        DeleteObject(gLoadedScript);
        DeleteObject(gManagerScript);
        SetScriptingHost(nullptr);
        SetGameObjectServices(nullptr);
    }
    MonoObject* Type(MonoClass* klass) { return reinterpret_cast<MonoObject*>(klass); }

    GameObject* target = nullptr;
};

} // namespace

TEST_F(GameObjectExportTest, ScriptCreatedGameObjectsHaveATransformAndADefaultName)
{
    GameObject* unnamed = CreateGameObjectForScript(nullptr);
    ASSERT_NE(nullptr, unnamed);
    EXPECT_STREQ("New Game Object", unnamed->GetName());
    // Checked before the second object is made, since the host appends to this list on each
    // creation.
    EXPECT_EQ(std::vector<std::string>{"Transform"}, gCreatedWith);
    GameObject* named = CreateGameObjectForScript("Board");
    EXPECT_STREQ("Board", named->GetName());
    DestroyGameObject(unnamed);
    DestroyGameObject(named);
}

TEST_F(GameObjectExportTest, ComponentsByTypeChooseEngineClassOrScript)
{
    struct Case
    {
        MonoClass* klass;
        bool useScriptManager;
        ClassID expectedClass;
        // Null means that no script is expected, as for an engine class; otherwise it points to
        // the global that holds the script.
        Object** expectedScript;
    };
    const Case cases[] = {
        {kRigidbodyWrapper, false, kRigidbodyClassID, nullptr},
        {kLoadedScriptClass, false, kMonoBehaviourClassID, &gLoadedScript},
        // The flag skips the loaded-script search.
        {kLoadedScriptClass, true, kMonoBehaviourClassID, &gManagerScript},
        {kManagerScriptClass, false, kMonoBehaviourClassID, &gManagerScript},
    };
    for (const Case& c : cases)
    {
        // Leaves only this case's request in the list, so entry 0 is the one to compare.
        gAdded.clear();
        EXPECT_EQ(kWrapper, AddComponentWithTypeForScript(*target, Type(c.klass), c.useScriptManager));
        ASSERT_EQ(1u, gAdded.size());
        EXPECT_EQ(c.expectedClass, gAdded[0].classID);
        EXPECT_EQ(c.expectedScript ? *c.expectedScript : nullptr, gAdded[0].script);
    }

    // No script asset for the class: nothing is added.
    gAdded.clear();
    EXPECT_EQ(nullptr, AddComponentWithTypeForScript(*target, Type(kScriptlessClass), false));
    // The host's GetScriptForClass would return gManagerScript for a null class, so the null
    // result and the empty list show that a null type is turned away before anything is added.
    EXPECT_EQ(nullptr, AddComponentWithTypeForScript(*target, nullptr, false));
    EXPECT_TRUE(gAdded.empty());
}

TEST_F(GameObjectExportTest, RefusedComponentsLogTheReasonAndGiveNull)
{
    {
        // Each refusal has its own block and capture, so one message cannot satisfy the checks of
        // the other.
        LogCapture log;
        EXPECT_EQ(nullptr, AddComponentWithTypeForScript(*target, Type(reinterpret_cast<MonoClass*>(0x50)), false));
        EXPECT_TRUE(log.Contains("because such a component is already added to the game object!"));
        EXPECT_TRUE(log.Contains("(Filename: Runtime/Export/GameObjectExport Line: 79)")) << log.Text();
    }
    {
        LogCapture log;
        EXPECT_EQ(nullptr, AddComponentByNameForScript(*target, "Nothing"));
        EXPECT_TRUE(log.Contains("Can't add component because class 'Nothing' doesn't exist!"));
        EXPECT_TRUE(log.Contains("(Filename: Runtime/Export/GameObjectExport Line: 38)")) << log.Text();
    }
    // A name that resolves to a class and is not refused gives the wrapper of the new component.
    EXPECT_EQ(kWrapper, AddComponentByNameForScript(*target, "Rigidbody"));
}
