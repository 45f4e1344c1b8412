/*
 * Checks how a MonoScript turns a managed class into a script type and a table of message methods,
 * and how that state is dropped when names change, objects die or assemblies reload. The tests
 * share one process-wide MonoManager and its loaded fixture assemblies, and the fixture class
 * resets the object class table and the engine message list around them. A test typically asks for
 * a script by class name, which resolves it and may log errors, then reads its type, cache or
 * captured console text. Later tests attach scripts to MonoBehaviour objects and follow their
 * instances through destruction, reload and lookup by name.
 */
#include "Runtime/Mono/MonoScript.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

using namespace ScriptingTest;

namespace
{
// Holds the scripts a test creates, so that they are deleted even when an assertion ends the test
// early. The runtime itself is not torn down here, because it is started once for the whole
// process.
class MonoScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first call to Manager() in the process starts the runtime and loads the assemblies;
        // later calls return the same manager.
        const CommonScriptingClasses& common = Manager().GetCommonClasses();
        // A fixture that did not load is a failure, not a reason to pass
        // without testing.
        if (ScriptFixtureImage() == nullptr || common.monoBehaviour == nullptr || common.scriptableObject == nullptr)
            FAIL() << "the script fixture, MonoBehaviour or ScriptableObject did not load";
        // The class table is global, so it is emptied and filled again with just the script class.
        // A test that produces behaviours or game objects has to repeat this with those classes
        // added.
        Object::CleanupAllClasses();
        Object::RegisterClassCallbacks(kMonoScriptClassID, MonoScript::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        // Engine messages add entries behind the built-in ones in the method cache. Clearing the
        // list first lets tests expect a size of exactly kScriptMessageCount.
        SetScriptEngineMessages({});
    }
    void TearDown() override
    {
        // A test that deletes one of its scripts itself must also erase it from this list,
        // otherwise it would be deleted a second time here.
        for (MonoScript* script : created)
            DeleteObject(script);
        SetScriptEngineMessages({});
    }

    // Finds the class in the script fixture image and creates its script. Any signature errors are
    // reported during this call, so a test that inspects them must have its ConsoleCapture in
    // place beforehand.
    MonoScript* Script(const char* className, const char* nameSpace = "")
    {
        MonoClass* klass = mono_class_from_name(ScriptFixtureImage(), nameSpace, className);
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a pointer.
        EXPECT_NE(nullptr, klass) << className;
        MonoScript* script = CreateMonoScriptForClass(klass);
        created.push_back(script);
        return script;
    }

    // Gives the method name stored at a cache index, or null for an entry left empty. Callers pass
    // an index of a filled cache; scripts of a non-script class have an empty one.
    static const char* EntryName(const MonoScript& script, int index)
    {
        ScriptingMethodPtr method = script.GetMethodCache()[index];
        return method != nullptr ? GetMethodName(method) : nullptr;
    }

    std::vector<MonoScript*> created;
};
} // namespace

TEST_F(MonoScriptTest, ValidMessagesFillTheirEntries)
{
    ConsoleCapture capture;
    MonoScript* script = Script("PlainScript");
    EXPECT_EQ("", capture.Text());
    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, script->GetScriptType());
    ASSERT_EQ((size_t)kScriptMessageCount, script->GetMethodCache().size());
    struct Case
    {
        int index;
        // Null means that the entry has to be empty.
        const char* name;
    } cases[] = {
        {kUpdate, "Update"}, {kAwake, "Awake"}, {kGUI, "OnGUI"}, {kAudioFilterRead, "OnAudioFilterRead"},
        // A Start that returns an enumerator is only the coroutine form.
        {kStart, nullptr}, {kCoroutineStart, "Start"}, {kLateUpdate, nullptr}, {kRenderImage, nullptr},
    };
    for (const Case& c : cases)
    {
        const char* name = EntryName(*script, c.index);
        if (c.name == nullptr)
            EXPECT_EQ(nullptr, name) << c.index;
        else
            EXPECT_STREQ(c.name, name) << c.index;
    }
    // The direct entries are a separate table: Update is found in the method cache, yet has no
    // direct entry for this class.
    EXPECT_EQ(nullptr, script->GetDirectEntries()[kUpdate]);
}

TEST_F(MonoScriptTest, InvalidSignaturesAreReportedOnceAndLeftOut)
{
    // Capturing starts before the script is created, because that is when the errors are written.
    ConsoleCapture capture;
    MonoScript* script = Script("BrokenScript");
    // The cache, and its report, are made when the script is resolved,
    // before anything asks for it; asking afterwards reports nothing more.
    std::string text = capture.Text();
    script->GetMethodCache();
    script->GetDirectEntries();
    EXPECT_EQ(nullptr, script->FindMethod("NoSuchMethod"));
    EXPECT_EQ(text, capture.Text());
    const char* messages[] = {
        "Script error: Update() can not take parameters.",
        "Script error: OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored.",
        "Script error: OnEnable() can not be a coroutine.",
        "Script error: OnAudioFilterRead.\nThe function parameters have to be of type: Single[] and Int32.\n"
        "The function will be ignored.",
    };
    for (const char* message : messages)
        EXPECT_EQ(1, CountOf(text, message)) << message << "\n" << text;
    // A refused signature leaves a null entry. The valid LateUpdate of the same class is still
    // kept, so one bad method does not cost the class its others.
    for (int index : {kUpdate, kRenderImage, kEnable, kAudioFilterRead})
        EXPECT_EQ(nullptr, EntryName(*script, index)) << index;
    EXPECT_STREQ("LateUpdate", EntryName(*script, kLateUpdate));
}

TEST_F(MonoScriptTest, ThreadsAskingForTheCacheTogetherGetOneCacheAndOneReport)
{
    ConsoleCapture capture;
    MonoScript* script = Script("BrokenScript");
    MonoDomain* domain = mono_domain_get();
    // Works as a starting gate: each thread lowers it once and then yields until it reaches 0, so
    // with 4 threads none asks for the cache before the last one has arrived.
    std::atomic<int> waiting(4);
    // Each thread writes only the element of its own index, and the main thread reads them after
    // the joins, so no lock is needed. The size is fixed up front because growing the vector would
    // move the elements.
    std::vector<const MonoScript::MethodCache*> seen(4, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop variable changes while the threads are
    // already running.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // A thread the runtime did not create must be attached before it touches managed data,
            // and is detached again before it ends.
            mono_thread_attach(domain);
            for (--waiting; waiting.load() > 0;)
                std::this_thread::yield();
            seen[t] = &script->GetMethodCache();
            EXPECT_EQ(kScriptMessageCount, int(seen[t]->size()));
            EXPECT_STREQ("LateUpdate", EntryName(*script, kLateUpdate));
            mono_thread_detach(mono_thread_current());
        });
    for (std::thread& thread : threads)
        thread.join();
    // Comparing addresses shows that the threads were handed the same cache object, not equal
    // copies.
    for (const MonoScript::MethodCache* cache : seen)
        EXPECT_EQ(&script->GetMethodCache(), cache);
    EXPECT_EQ(1, CountOf(capture.Text(), "Script error: Update() can not take parameters.")) << capture.Text();
}

TEST_F(MonoScriptTest, ARebuildForgetsTheMethodsOfTheClassBefore)
{
    MonoScript* script = Script("PlainScript");
    ASSERT_NE(nullptr, script->FindMethod("Update"));
    // PlainClass exists in the fixture but is no script, so the rebuild must empty the table and
    // not merely refill it.
    script->SetClassName("PlainClass");
    script->RebuildFromNames();
    EXPECT_EQ(kScriptTypeNotScript, script->GetScriptType());
    EXPECT_EQ(nullptr, script->FindMethod("Update"));
    EXPECT_TRUE(script->GetMethodCache().empty());
    // And back: the table is made again for the script class.
    script->SetClassName("PlainScript");
    script->RebuildFromNames();
    EXPECT_STREQ("Update", EntryName(*script, kUpdate));
}

TEST_F(MonoScriptTest, DerivedDeclarationHidesTheBaseOne)
{
    MonoScript* script = Script("DerivedScript");
    ScriptingMethodPtr update = script->GetMethodCache()[kUpdate];
    ASSERT_NE(nullptr, update);
    // The entry is compared by declaring class, because the method name alone would be Update for
    // the base declaration as well.
    EXPECT_STREQ("DerivedScript", mono_class_get_name(mono_method_get_class(update->method)));
    EXPECT_STREQ("Awake", EntryName(*script, kAwake));
}

TEST_F(MonoScriptTest, ScriptTypeOfEachKindOfClass)
{
    struct Case
    {
        const char* className;
        int type;
        // Whether the method cache is filled. It is for the two derived kinds, while an abstract
        // class and a plain one get an empty cache although both classes are found.
        bool cached;
    } cases[] = {
        {"PlainScript", kScriptTypeMonoBehaviourDerived, true},
        {"AssetScript", kScriptTypeScriptableObjectDerived, true},
        {"AbstractScript", kScriptTypeClassIsAbstract, false},
        {"PlainClass", kScriptTypeNotScript, false},
    };
    for (const Case& c : cases)
    {
        MonoScript* script = Script(c.className);
        EXPECT_EQ(c.type, script->GetScriptType()) << c.className;
        EXPECT_EQ(c.cached, !script->GetMethodCache().empty()) << c.className;
    }
    // The first script created belongs to the first case, PlainScript. Renaming a script that had
    // a full cache shows that a failed lookup also clears what was there.
    MonoScript* missing = created[0];
    missing->SetClassName("NoSuchScript");
    missing->RebuildFromNames();
    EXPECT_EQ(kScriptTypeClassNotFound, missing->GetScriptType());
    EXPECT_EQ(nullptr, missing->FindMethod("Update"));
    EXPECT_TRUE(missing->GetMethodCache().empty());
}

TEST_F(MonoScriptTest, NamesAndTheirResolution)
{
    MonoScript* plain = Script("PlainScript");
    MonoScript* tile = Script("TileScript", "Game.Table");
    EXPECT_EQ("PlainScript", plain->GetScriptFullClassName());
    EXPECT_EQ("Game.Table.TileScript", tile->GetScriptFullClassName());
    // A position of 0 means that the text starts with this prefix; the version that follows is
    // left open.
    EXPECT_EQ(0u, tile->GetAssemblyName().find("ScriptFixture, Version="));
    EXPECT_FALSE(tile->IsEditorScript());

    // A full assembly name and a file name of the assembly list both resolve.
    tile->RebuildFromNames();
    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, tile->GetScriptType());
    tile->SetAssemblyName(ScriptFixtureAssemblyName());
    tile->RebuildFromNames();
    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, tile->GetScriptType());
    // An assembly name that resolves to nothing gives the class-not-found type, even though the
    // class name and namespace are still right.
    tile->SetAssemblyName("Not An Assembly, Version=x");
    tile->RebuildFromNames();
    EXPECT_EQ(kScriptTypeClassNotFound, tile->GetScriptType());
}

TEST_F(MonoScriptTest, EngineMessagesAreCheckedAgainstTheirParameter)
{
    // Must run before the script is created, since the cache is built then. The messages take the
    // entries after the built-in ones in list order, so OnFloat is at kScriptMessageCount + 0 and
    // OnMissing at kScriptMessageCount + 8.
    SetScriptEngineMessages({
        {"OnFloat", 100002, "", true},
        {"OnFloatGivenInt", 100002, "", true},
        {"OnNothing", 0, "", true},
        {"OnTwo", 100000, "", true},
        {"OnAnything", 100003, "", true},
        {"OnObject", 100000, "", true},
        {"OnBool", 100001, "", true},
        {"NotForScripts", 0, "", false},
        {"OnMissing", 0, "", true},
    });
    ConsoleCapture capture;
    MonoScript* script = Script("MessageScript");
    ASSERT_EQ((size_t)kScriptMessageCount + 9, script->GetMethodCache().size());
    std::string text = capture.Text();
    // One flag for each message above, in the same order. Entries 1, 2 and 3 are refused with a
    // report, while 7 and 8 stay empty silently, which is why the total further down is 3 errors
    // for 5 empty entries.
    const bool kept[] = {true, false, false, false, true, true, true, false, false};
    for (int m = 0; m < 9; ++m)
        EXPECT_EQ(kept[m], script->GetMethodCache()[kScriptMessageCount + m] != nullptr) << m;
    EXPECT_EQ(1, CountOf(text, "Script error: OnFloatGivenInt\nThis message parameter has to be of type: "));
    EXPECT_EQ(1, CountOf(text, "Script error: OnNothing\nThe message may not have any parameters.\n"
                               "The message will be ignored."));
    EXPECT_EQ(1, CountOf(text, "Script error: OnTwo\nThe message must have 0 or 1 parameters.\n"));
    EXPECT_EQ(3, CountOf(text, "Script error: ")) << text;
}

TEST_F(MonoScriptTest, RegistrySearchesDropDestroyedScripts)
{
    MonoManager& manager = Manager();
    MonoScript* plain = Script("PlainScript");
    MonoScript* tile = Script("TileScript", "Game.Table");
    EXPECT_EQ(plain, manager.FindMonoScriptForClass(plain->GetClass()));
    EXPECT_EQ(tile, manager.FindMonoScriptByClassName("TileScript"));
    EXPECT_EQ(tile, manager.FindMonoScriptByNames("TileScript", "Game.Table", tile->GetAssemblyName()));
    // The namespace has to match as a whole: "Game" does not find a class in "Game.Table".
    EXPECT_EQ(nullptr, manager.FindMonoScriptByNames("TileScript", "Game", tile->GetAssemblyName()));

    // The ID is read now because the pointer can no longer be used after the deletion.
    InstanceID plainID = plain->GetInstanceID();
    DeleteObject(plain);
    created.erase(created.begin());
    // Deleting a script leaves its ID in the registry. The next search by class name finds no
    // object behind it and removes the entry, so the count goes from 1 to 0.
    EXPECT_EQ(1u, manager.GetRegisteredScripts().count(plainID));
    EXPECT_EQ(nullptr, manager.FindMonoScriptByClassName("PlainScript"));
    EXPECT_EQ(0u, manager.GetRegisteredScripts().count(plainID));
    // Registering null stores ID 0. It serves as another entry without an object, and a search
    // that finds nothing drops it too.
    manager.RegisterMonoScript(nullptr);
    EXPECT_EQ(1u, manager.GetRegisteredScripts().count(0));
    EXPECT_EQ(nullptr, manager.FindMonoScriptByClassName("NoSuchScript"));
    EXPECT_EQ(0u, manager.GetRegisteredScripts().count(0));
    EXPECT_EQ(tile, manager.FindMonoScriptByClassName("TileScript"));
}

TEST_F(MonoScriptTest, DestroyedScriptReleasesTheBehavioursThatUseIt)
{
    // Behaviours can only be produced once their class is registered, so the table from SetUp is
    // replaced by one that holds both classes.
    Object::CleanupAllClasses();
    Object::RegisterClassCallbacks(kMonoScriptClassID, MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kMonoBehaviourClassID, MonoBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    MonoScript* plain = Script("PlainScript");
    MonoScript* tile = Script("TileScript", "Game.Table");
    MonoBehaviour* user = Object::Produce<MonoBehaviour>();
    MonoBehaviour* other = Object::Produce<MonoBehaviour>();
    user->SetScript(plain->GetInstanceID());
    other->SetScript(tile->GetInstanceID());
    ASSERT_NE(nullptr, user->GetInstance());
    ASSERT_NE(nullptr, user->GetMethod(0));
    ASSERT_NE(nullptr, other->GetInstance());

    // The behaviour read its methods through the script's cache: once the
    // script is gone it has neither instance nor methods.
    DeleteObject(plain);
    created.erase(created.begin());
    EXPECT_EQ(nullptr, user->GetInstance());
    EXPECT_EQ(nullptr, user->GetMethod(0));
    // The behaviour of the other script keeps its instance, so the release reaches only the users
    // of the destroyed script.
    EXPECT_NE(nullptr, other->GetInstance());
    // Behaviours are not in the list that TearDown deletes, so the test deletes them itself.
    DeleteObject(user);
    DeleteObject(other);
}

// A reload leaves no behaviour with an instance, class or methods of the
// assemblies it replaced; the old instance no longer names its object.
TEST_F(MonoScriptTest, AReloadReleasesEveryScriptInstance)
{
    Object::CleanupAllClasses();
    Object::RegisterClassCallbacks(kMonoScriptClassID, MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kMonoBehaviourClassID, MonoBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    MonoScript* plain = Script("PlainScript");
    MonoBehaviour* behaviour = Object::Produce<MonoBehaviour>();
    behaviour->SetScript(plain->GetInstanceID());
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ASSERT_NE(nullptr, instance);
    ASSERT_NE(nullptr, behaviour->GetMethod(kUpdate));
    MonoClassField* idField = mono_class_get_field_from_name(Manager().GetEngineMonoClass("Object"), "m_InstanceID");
    ASSERT_NE(nullptr, idField);
    // An unpinned handle keeps the old managed object alive after the behaviour lets go of it, so
    // that its field can still be read after the reload.
    uint32_t handle = mono_gchandle_new(instance, false);
    int id = 0;
    mono_field_get_value(instance, idField, &id);
    EXPECT_EQ(behaviour->GetInstanceID(), id);

    // Indices follow the assembly name list: 2 and 3 are the two fixture assemblies and are
    // switched on here, while 0 and 1 stay as the manager built them.
    std::vector<bool> mask = Manager().BuildAssemblyMask();
    for (size_t i = 2; i < mask.size(); ++i)
        mask[i] = true;
    {
        ConsoleCapture capture;
        EXPECT_EQ(MonoManager::kReloadSucceeded, Manager().ReloadAssemblies(mask));
    }
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    EXPECT_EQ(nullptr, behaviour->GetClass());
    EXPECT_EQ(-1, behaviour->GetScriptType());
    EXPECT_EQ(nullptr, behaviour->GetMethod(kUpdate));
    // The target is fetched through the handle again, since an unpinned object is not promised to
    // stay at the address held in the earlier pointer.
    mono_field_get_value(mono_gchandle_get_target(handle), idField, &id);
    EXPECT_EQ(0, id);
    mono_gchandle_free(handle);
    DeleteObject(behaviour);
}

// Looking a script component up by its class name passes over one that has
// no live instance and answers with the next of that class.
TEST_F(MonoScriptTest, ComponentByNameSkipsScriptComponentsWithoutAnInstance)
{
    Object::CleanupAllClasses();
    Object::RegisterClassCallbacks(kMonoScriptClassID, MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kMonoBehaviourClassID, MonoBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    MonoScript* plain = Script("PlainScript");
    Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
    ASSERT_NE(nullptr, go);
    MonoBehaviour* first = Object::Produce<MonoBehaviour>();
    MonoBehaviour* second = Object::Produce<MonoBehaviour>();
    go->AddComponentInternal(first);
    go->AddComponentInternal(second);
    first->SetScript(plain->GetInstanceID());
    second->SetScript(plain->GetInstanceID());
    ASSERT_NE(nullptr, first->GetInstance());
    ASSERT_NE(nullptr, second->GetInstance());
    // Both components match the name; the one added first is returned.
    EXPECT_EQ(first->GetInstance(), ScriptingGetComponentByName(*go, "PlainScript"));

    // Takes away the instance but leaves the class, as the next two checks confirm. The component
    // therefore still matches by class and is passed over only for lack of an instance.
    WeakenScriptingObjectBinding(first);
    ASSERT_EQ(nullptr, first->GetInstance());
    ASSERT_NE(nullptr, first->GetClass());
    struct Case
    {
        const char* name;
        ScriptingObjectPtr expected;
    } cases[] = {{"PlainScript", second->GetInstance()}, {"NoSuchScript", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ScriptingGetComponentByName(*go, c.name)) << c.name;

    WeakenScriptingObjectBinding(second);
    EXPECT_EQ(nullptr, ScriptingGetComponentByName(*go, "PlainScript"));

    // A script component on no game object: its component query raises.
    MonoBehaviour* loose = Object::Produce<MonoBehaviour>();
    loose->SetScript(plain->GetInstanceID());
    ASSERT_NE(nullptr, loose->GetInstance());
    MonoClass* component = Manager().FindClass("TavroEngine", "Component");
    MonoClass* typeClass = mono_class_from_name(mono_get_corlib(), "System", "Type");
    ASSERT_NE(nullptr, component);
    MonoMethod* getComponent = nullptr;
    void* methods = nullptr;
    // GetComponent is picked by name and by a single parameter of type System.Type, so that an
    // overload with another parameter is not invoked with the wrong argument. The iterator pointer
    // starts as null and is advanced by the runtime until no method is left.
    while (MonoMethod* method = mono_class_get_methods(component, &methods))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        void* parameters = nullptr;
        MonoType* first = mono_signature_get_param_count(signature) == 1
                              ? mono_signature_get_params(signature, &parameters)
                              : nullptr;
        if (strcmp(mono_method_get_name(method), "GetComponent") == 0 && first != nullptr &&
            mono_class_from_mono_type(first) == typeClass)
            getComponent = method;
    }
    ASSERT_NE(nullptr, getComponent);
    // Arguments of reference type are passed as the object pointer itself, not as a pointer to it.
    void* arguments[] = {mono_type_get_object(mono_domain_get(), mono_class_get_type(component))};
    // With this out parameter the runtime stores the managed exception here and returns, so the
    // test can examine it.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(getComponent, loose->GetInstance(), arguments, &exception);
    ASSERT_NE(nullptr, exception);
    MonoClass* raised = mono_object_get_class(exception);
    EXPECT_STREQ("TavroException", mono_class_get_name(raised));
    MonoProperty* messageProperty = mono_class_get_property_from_name(mono_get_exception_class(), "Message");
    MonoObject* message = mono_property_get_value(messageProperty, exception, nullptr, nullptr);
    // The converted text is allocated by the runtime and has to be released with mono_free.
    char* text = message != nullptr ? mono_string_to_utf8((MonoString*)message) : nullptr;
    EXPECT_STREQ("The component is not attached to any game object!", text);
    mono_free(text);
    DeleteObject(loose);
    // Each component is taken off the game object before it is deleted, so the object never holds
    // a pointer to a dead one. Index 0 is used every time because the list shrinks with each pass.
    while (go->GetComponentCount() > 0)
    {
        Tavro::Component* component = go->GetComponentPtrAtIndex(0);
        go->RemoveComponentAtIndex(0);
        DeleteObject(component);
    }
    DeleteObject(go);
}
