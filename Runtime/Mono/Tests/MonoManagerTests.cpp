/*
 * Exercises the script manager: its stored form, the choice and loading of assemblies, class
 * look-ups, and what a reload reports or clears. The tests share the one manager that Manager()
 * gives, so a test that changes the assembly names puts the old list back, and reloads with it
 * when the loaded assemblies changed too. Positions matter throughout: a name's index in the list
 * is also its index in the load mask and in the image look-up. Messages are checked by capturing
 * the console around the calls.
 */
#include "Runtime/Mono/MonoManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/File.h"

using namespace ScriptingTest;

namespace
{
// Appends the value as four bytes, lowest first. The cast to unsigned keeps the shifts well
// defined for negative IDs: -20 becomes EC FF FF FF.
void PushInt(std::vector<UInt8>& bytes, int value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(UInt8((unsigned)value >> (8 * i)));
}
} // namespace

TEST(MonoManager, StoredFormIsScriptsThenAssemblyNames)
{
    MonoManager& manager = Manager();
    std::vector<std::string> names = manager.GetAssemblyNames();
    manager.SetAssemblyNames({"TavroEngine.dll", "", "Game.dll"});
    std::set<int> saved = manager.GetRegisteredScripts();
    std::vector<UInt8> bytes = WriteObjectBytes(manager);

    // The stream is built by hand: a count, then an ID and a zero for each script, then the name
    // count and the names. The set gives the IDs in ascending order, so the bytes do not depend on
    // the order of registration.
    std::vector<UInt8> expected;
    PushInt(expected, (int)saved.size());
    for (int id : saved)
    {
        PushInt(expected, id);
        PushInt(expected, 0);
    }
    PushInt(expected, 3);
    for (const char* name : {"TavroEngine.dll", "", "Game.dll"})
    {
        size_t length = strlen(name);
        PushInt(expected, (int)length);
        expected.insert(expected.end(), name, name + length);
        // Names are padded with zeros to a multiple of four. "TavroEngine.dll" has 15 characters
        // and gets one zero, "Game.dll" has 8 and gets none, and the empty name is its length
        // alone.
        while (expected.size() % 4 != 0)
            expected.push_back(0);
    }
    EXPECT_EQ(expected, bytes);

    // Reading replaces both.
    std::vector<UInt8> stored;
    PushInt(stored, 2);
    for (int id : {-20, -40})
    {
        PushInt(stored, id);
        PushInt(stored, 0);
    }
    PushInt(stored, 1);
    PushInt(stored, 4);
    // Four characters fill the alignment exactly, so this name needs no padding.
    for (char c : std::string("A.dl"))
        stored.push_back((UInt8)c);
    EXPECT_TRUE(ReadObjectBytes(manager, stored));
    EXPECT_EQ((std::set<int>{-40, -20}), manager.GetRegisteredScripts());
    EXPECT_EQ(std::vector<std::string>{"A.dl"}, manager.GetAssemblyNames());

    manager.SetAssemblyNames(names);
    EXPECT_TRUE(ReadObjectBytes(manager, bytes));
    // The bytes just read also hold the test's own three names, so the shared list has to be set
    // once more after the scripts are back.
    manager.SetAssemblyNames(names);
    EXPECT_EQ(saved, manager.GetRegisteredScripts());
}

TEST(MonoManager, StartMaskLoadsEngineAlwaysSecondNeverOthersWhenPresent)
{
    MonoManager& manager = Manager();
    std::vector<std::string> names = manager.GetAssemblyNames();
    // The second entry names a file that is there, the engine's own, and is still left out: the
    // second place is not loaded whatever it holds. From the third on, the file's presence
    // decides.
    manager.SetAssemblyNames({"TavroEngine.dll", "TavroEngine.dll", "Missing.dll", FixtureAssemblyName()});
    EXPECT_EQ((std::vector<bool>{true, false, false, true}), manager.BuildAssemblyMask());
    manager.SetAssemblyNames({});
    EXPECT_TRUE(manager.BuildAssemblyMask().empty());
    manager.SetAssemblyNames(names);
}

// The script assemblies past the engine's are loaded when their files are
// there: the awake asks for none of the missing ones and names none of them.
TEST(MonoManager, AwakeLeavesOutMissingAssembliesWithoutAWord)
{
    MonoManager& manager = Manager();
    std::vector<std::string> names = manager.GetAssemblyNames();
    manager.SetAssemblyNames({"TavroEngine.dll", "", "Missing.dll", FixtureAssemblyName()});
    {
        ConsoleCapture capture;
        manager.OnAwake(kDefaultAwakeFromLoad);
        std::string text = capture.Text();
        EXPECT_EQ(0, CountOf(text, "Missing.dll")) << text;
        EXPECT_EQ(0, CountOf(text, "Loading script assembly")) << text;
    }
    // A missing assembly leaves its own slot empty and does not move the later ones down, so the
    // fixture stays at index 3.
    EXPECT_EQ(nullptr, manager.GetAssemblyImage(2));
    EXPECT_NE(nullptr, manager.GetAssemblyImage(3));
    manager.SetAssemblyNames(names);
    std::vector<bool> mask = manager.BuildAssemblyMask();
    // Index 2 is the fixture's place in the usual list, as ClassLookUps checks. Setting it asks
    // for the fixture whatever the built mask says, because other tests look up its classes.
    mask[2] = true;
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(mask));
}

TEST(MonoManager, ClassLookUps)
{
    MonoManager& manager = Manager();
    EXPECT_EQ(mono_get_string_class(), manager.FindClass("System", "String"));
    EXPECT_EQ(FixtureClass("Base"), manager.FindClass("HostFixture", "Base"));
    EXPECT_EQ(nullptr, manager.FindClass("HostFixture", "Nope"));
    EXPECT_EQ(FixtureClass("Base"), manager.FindClassInAssembly("Base", "HostFixture", FixtureAssemblyName()));
    // An assembly answers to its bare name as well as to its listed one. The core library can be
    // named this way too, though it has no index in the list, as the kNotFound for its image below
    // shows.
    EXPECT_EQ(FixtureClass("Base"), manager.FindClassInAssembly("Base", "HostFixture", "HostFixture"));
    EXPECT_EQ(mono_get_string_class(), manager.FindClassInAssembly("String", "System", "mscorlib"));
    EXPECT_EQ(nullptr, manager.FindClassInAssembly("Base", "HostFixture", "NotLoaded"));
    EXPECT_EQ(2u, manager.GetAssemblyIndexFromImage(FixtureImage()));
    EXPECT_EQ(MonoManager::kNotFound, manager.GetAssemblyIndexFromImage(mono_get_corlib()));
    EXPECT_EQ(0u, manager.GetAssemblyIndexFromAssemblyName("TavroEngine.dll"));
    EXPECT_EQ(MonoManager::kNotFound, manager.GetAssemblyIndexFromAssemblyName("tavroengine.dll"));
    EXPECT_EQ("Managed/TavroEngine.dll", manager.GetAssemblyPath(0));

    ConsoleCapture capture;
    // With true as the second argument a miss is silent. The quiet call comes first, so the empty
    // text can be checked before the same miss logs its message into the same capture.
    EXPECT_EQ(nullptr, manager.GetEngineMonoClass("NoSuchClass", true));
    EXPECT_EQ("", capture.Text());
    EXPECT_EQ(nullptr, manager.GetEngineMonoClass("NoSuchClass"));
    EXPECT_EQ(0u, capture.Text().find("Mono Class NoSuchClass couldn't be found! This might lead to random crashes later on!"));
    EXPECT_NE(nullptr, manager.GetEngineMonoClass("StackTraceUtility"));
    EXPECT_NE(nullptr, FindEngineStaticMethod("StackTraceUtility", "ExtractStackTrace"));
    EXPECT_EQ(nullptr, FindEngineStaticMethod("NoSuchClass", "Run"));
    EXPECT_EQ(&manager, GetMonoManagerPtr());
    EXPECT_EQ(kMonoManagerClassID, manager.GetClassID());
}

TEST(MonoManager, ClassLookUpsAreAnsweredFromTheLoadedAssembliesTable)
{
    // The table lists the types of every loaded script assembly, so a class
    // that none has is answered at once, and one of any image is still found.
    MonoManager& manager = Manager();
    MonoClass* outer = FixtureClass("Outer");
    ASSERT_NE(nullptr, outer);
    // The iterator has to start as null; the first call then gives the first nested type, which
    // the "Outer/Inner" row expects.
    void* iterator = nullptr;
    MonoClass* inner = mono_class_get_nested_types(outer, &iterator);
    ASSERT_NE(nullptr, inner);
    struct Case
    {
        const char* nameSpace;
        const char* name;
        MonoClass* expected;
    } cases[] = {
        {"TavroEngine", "Object", mono_class_from_name(manager.GetEngineImage(), "TavroEngine", "Object")},
        {"TavroEngine", "FixtureComponent", FixtureClass("FixtureComponent", "TavroEngine")},
        {"HostFixture", "Derived", FixtureClass("Derived")},
        {"HostFixture", "Outer/Inner", inner},
        {"System", "Int32", mono_get_int32_class()},
        {"TavroEngine", "NoSuchEngineClass", nullptr},
        {"TavroEngine", "Inner", nullptr},
        {"HostFixture", "Object", nullptr},
        {"", "", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, manager.FindClass(c.nameSpace, c.name)) << c.nameSpace << "." << c.name;
}

TEST(MonoManager, ReloadReportsEachFailedAssemblyOnceAndKeepsTheOthers)
{
    MonoManager& manager = Manager();
    std::vector<std::string> names = manager.GetAssemblyNames();
    manager.SetAssemblyNames({"TavroEngine.dll", "", "Missing.dll", FixtureAssemblyName()});
    ConsoleCapture capture;
    // The mask is written out by hand to ask for Missing.dll, which BuildAssemblyMask would leave
    // out. That makes the absent file a reported failure instead of a silent omission.
    EXPECT_EQ(MonoManager::kReloadSomeAssembliesFailed, manager.ReloadAssemblies({true, false, true, true}));
    std::string text = capture.Text();
    EXPECT_EQ(1, CountOf(text, "Reload Assembly may not be called multiple times in the player")) << text;
    EXPECT_EQ(1, CountOf(text, "Loading script assembly \"Managed/Missing.dll\" failed!")) << text;
    EXPECT_EQ(1, CountOf(text, "failed!")) << text;
    EXPECT_NE(nullptr, manager.GetAssemblyImage(3));
    EXPECT_NE(nullptr, manager.GetCommonClasses().engineObject);

    // No script asset is alive here, so the complaint that ReloadWhileScriptAssetsLiveIsReported
    // provokes must be absent.
    EXPECT_EQ(0, CountOf(text, "FindAllDerivedObjects")) << text;

    manager.SetAssemblyNames(names);
    std::vector<bool> mask = manager.BuildAssemblyMask();
    mask[2] = true;
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(mask));
}

TEST(MonoManager, EmptyOrDamagedAssemblyFilesFailAloneAndTheOthersLoad)
{
    MonoManager& manager = Manager();
    std::vector<std::string> names = manager.GetAssemblyNames();
    // Beside the managed tests, as the fixture is: named from "Managed".
    const std::string folder = std::string(TAVRO_BINARY_DIR) + "/MonoManagerTestAssemblies";
    mkdir(folder.c_str(), 0755);
    // Together 8192 bytes that open with the "MZ" mark of a PE file and have no valid headers
    // after it, so a look at the mark alone would not turn the file down.
    std::string garbage = "MZ";
    garbage.append(8190, 'x');
    const struct
    {
        const char* name;
        std::string bytes;
    } files[] = {{"Empty.dll", ""}, {"Damaged.dll", garbage}, {"Folder.dll", ""}};
    for (const auto& file : files)
    {
        const std::string path = folder + "/" + file.name;
        // A folder with an assembly's name: the path exists, but it cannot be read as a file.
        if (std::string(file.name) == "Folder.dll")
            mkdir(path.c_str(), 0755);
        else
            ASSERT_TRUE(WriteBytesToFile(file.bytes.data(), (int)file.bytes.size(), path));
    }
    manager.SetAssemblyNames({"TavroEngine.dll", "", "../../MonoManagerTestAssemblies/Empty.dll",
                              "../../MonoManagerTestAssemblies/Damaged.dll", "../../MonoManagerTestAssemblies/Folder.dll",
                              FixtureAssemblyName()});
    ConsoleCapture capture;
    EXPECT_EQ(MonoManager::kReloadSomeAssembliesFailed, manager.ReloadAssemblies({true, false, true, true, true, true}));
    std::string text = capture.Text();
    for (const auto& file : files)
    {
        EXPECT_EQ(1, CountOf(text, std::string("Loading script assembly \"Managed/../../MonoManagerTestAssemblies/") +
                                       file.name + "\" failed!"))
            << text;
    }
    // One failure for each of the three bad files and no more, so neither the engine nor the
    // fixture failed with them.
    EXPECT_EQ(3, CountOf(text, "failed!")) << text;
    for (unsigned i = 2; i < 5; ++i)
        EXPECT_EQ(nullptr, manager.GetAssemblyImage(i));
    EXPECT_NE(nullptr, manager.GetAssemblyImage(5));
    EXPECT_NE(nullptr, manager.GetEngineImage());

    manager.SetAssemblyNames(names);
    std::vector<bool> mask = manager.BuildAssemblyMask();
    mask[2] = true;
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(mask));
    for (const auto& file : files)
    {
        const std::string path = folder + "/" + file.name;
        // Between them the two calls remove the entry whether it is a file or a folder. The
        // parent's rmdir after the loop works only once it is empty.
        std::remove(path.c_str());
        rmdir(path.c_str());
    }
    rmdir(folder.c_str());
}

TEST(MonoManager, AReloadCollectsWhatTheOldAssembliesLeft)
{
    MonoManager& manager = Manager();
    std::vector<bool> mask = manager.BuildAssemblyMask();
    mask[2] = true;
    // Counts collections of the highest generation, so a collection of young objects alone would
    // not pass the check after the reload.
    int collections = mono_gc_collection_count(mono_gc_max_generation());
    ConsoleCapture capture;
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(mask));
    EXPECT_GT(mono_gc_collection_count(mono_gc_max_generation()), collections);
}

TEST(MonoManager, ReloadWhileScriptAssetsLiveIsReported)
{
    MonoManager& manager = Manager();
    // The class is registered and initialized before Produce is asked for an object of it.
    Object::RegisterClassCallbacks(kMonoScriptClassID, MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    MonoScript* script = Object::Produce<MonoScript>();
    ASSERT_NE(nullptr, script);
    std::vector<bool> mask = manager.BuildAssemblyMask();
    mask[2] = true;
    ConsoleCapture capture;
    // A live script asset is reported but does not stop the reload, which still succeeds.
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(mask));
    EXPECT_EQ(1, CountOf(capture.Text(), "Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0"));
    // Left alive, the script would bring the same message into the reloads of other tests, one of
    // which expects none.
    DeleteObject(script);
}

TEST(MonoManager, WithoutEngineAssemblyTablesStayEmpty)
{
    MonoManager& manager = Manager();
    std::vector<std::string> names = manager.GetAssemblyNames();
    // Two ways to lack the engine: no names at all, and a first name whose file does not exist.
    // The mask is built after each list is set, since its length follows the list.
    for (std::vector<std::string> list : {std::vector<std::string>{}, std::vector<std::string>{"NoEngine.dll"}})
    {
        manager.SetAssemblyNames(list);
        ConsoleCapture capture;
        EXPECT_EQ(MonoManager::kReloadEngineAssemblyMissing, manager.ReloadAssemblies(manager.BuildAssemblyMask()));
        EXPECT_EQ(nullptr, manager.GetEngineImage());
        EXPECT_EQ(nullptr, manager.GetEngineMonoClass("Object", true));
        EXPECT_EQ(nullptr, CreateScriptingObjectForClassID(0));
        EXPECT_EQ(nullptr, manager.GetCommonClasses().engineObject);
        EXPECT_EQ(0u, manager.GetClassIDTableSize());
    }
    manager.SetAssemblyNames(names);
    std::vector<bool> mask = manager.BuildAssemblyMask();
    mask[2] = true;
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(mask));
    // The same call gave null in the loop, so this shows that the reload filled the class tables
    // again.
    EXPECT_NE(nullptr, CreateScriptingObjectForClassID(0));
}
