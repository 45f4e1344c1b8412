/*
 * Checks how engine class IDs map to managed classes and back, how the record of common classes
 * and methods is filled, and how layout mismatches are refused, all against a running Mono
 * runtime. The tests reach the manager through Manager(), and CreateScriptingObjectForClassID
 * takes no manager argument yet answers from the table last rebuilt there. A test that depends on
 * the table therefore rebuilds it first. Tests of error reports capture the console and count
 * exact message fragments in the captured text.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"

using namespace ScriptingTest;

namespace
{
MonoClass* EngineClass(const char* name)
{
    return Manager().FindClass("TavroEngine", name);
}
} // namespace

TEST(ScriptingManager, EngineClassesMapToTheirNearestManagedAncestor)
{
    MonoManager& manager = Manager();
    // The expected values below come from the same look-up, so a missing fixture class would
    // compare null with null. Stopping here keeps that from passing as a match.
    ASSERT_NE(nullptr, EngineClass("FixtureRenderer"));
    // Each entry is a class ID, its parent's ID and a name, with -1 as the parent of the root.
    std::vector<EngineClassInfo> classes = {
        {0, -1, "Object"},
        {2, 0, "FixtureComponent"},
        {25, 2, "FixtureRenderer"},
        {23, 25, "FixtureMeshRenderer"}, // no managed class of its own
        {30, 0, "FixtureStandalone"},    // managed class not derived from Object
        {40, 40, "FixtureLoop"},         // a damaged parent chain
    };
    manager.RebuildClassIDToScriptingClass(classes);
    // The table is indexed by ID, so its size is the highest ID plus one: 40 + 1 = 41 slots for
    // six entries.
    EXPECT_EQ(41u, manager.GetClassIDTableSize());
    EXPECT_EQ(EngineClass("Object"), manager.ClassIDToScriptingClass(0));
    EXPECT_EQ(EngineClass("FixtureRenderer"), manager.ClassIDToScriptingClass(25));
    // ID 23 has no managed class and takes that of its parent, 25. ID 30 does have one by name,
    // but it does not derive from Object, so the search moves on to parent 0.
    EXPECT_EQ(EngineClass("FixtureRenderer"), manager.ClassIDToScriptingClass(23));
    EXPECT_EQ(EngineClass("Object"), manager.ClassIDToScriptingClass(30));
    // ID 40 names itself as its parent, so the walk up has to end without an answer instead of
    // circling.
    EXPECT_EQ(nullptr, manager.ClassIDToScriptingClass(40));
    // ID 7 is a gap inside the table, while -3 and 1000 lie outside its range of 0 to 40. All
    // three give null.
    EXPECT_EQ(nullptr, manager.ClassIDToScriptingClass(7));
    EXPECT_EQ(nullptr, manager.ClassIDToScriptingClass(-3));
    EXPECT_EQ(nullptr, manager.ClassIDToScriptingClass(1000));

    // FixtureRenderer answers for both 25 and 23. The way back gives 25, the ID whose own name is
    // that class, not the one that borrowed it.
    EXPECT_EQ(25, manager.GetClassIDForScriptingClass(EngineClass("FixtureRenderer")));
    EXPECT_EQ(0, manager.GetClassIDForScriptingClass(EngineClass("Object")));
    // A managed class that no ID maps to gives -1, even though an entry carries its name.
    EXPECT_EQ(-1, manager.GetClassIDForScriptingClass(EngineClass("FixtureStandalone")));
    EXPECT_EQ(-1, manager.GetClassIDForScriptingClass(FixtureClass("Base")));

    MonoObject* renderer = CreateScriptingObjectForClassID(23);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(EngineClass("FixtureRenderer"), mono_object_get_class(renderer));
    EXPECT_EQ(nullptr, CreateScriptingObjectForClassID(7));
    // 41 is the first ID past the end of the table, so this pins the upper bound exactly.
    EXPECT_EQ(nullptr, CreateScriptingObjectForClassID(41));
    EXPECT_EQ(nullptr, CreateScriptingObjectForClassID(-1));
}

TEST(ScriptingManager, ClassTablesFilledFromSeveralThreadsAtOnceAgree)
{
    // The tables are filled on first use: threads that ask at once, some
    // from a managed class first and some from a class ID, find the answers
    // of one thread alone.
    MonoManager& manager = Manager();
    std::vector<EngineClassInfo> classes = {
        {0, -1, "Object"},
        {2, 0, "FixtureComponent"},
        {25, 2, "FixtureRenderer"},
        {23, 25, "FixtureMeshRenderer"},
        {30, 0, "FixtureStandalone"},
    };
    // The answers are worked out on this thread before any worker starts, so the workers are
    // compared with fixed pointers.
    const std::pair<int, MonoClass*> expected[] = {
        {0, EngineClass("Object")},           {2, EngineClass("FixtureComponent")},
        {25, EngineClass("FixtureRenderer")}, {23, EngineClass("FixtureRenderer")},
        {30, EngineClass("Object")},          {7, nullptr},
    };
    // Each rebuild makes the tables fill again, so every round gives the threads a new chance to
    // collide on the first use.
    for (int round = 0; round < 20; ++round)
    {
        manager.RebuildClassIDToScriptingClass(classes);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                // A thread must be attached to the runtime before it handles managed classes or
                // creates objects, and detached before it ends.
                MonoThread* attached = mono_thread_attach(mono_get_root_domain());
                // Threads 1 and 3 ask from class to ID first, threads 0 and 2 from ID to class, so
                // both directions can trigger the filling.
                if (t % 2 == 1 && manager.GetClassIDForScriptingClass(EngineClass("FixtureRenderer")) != 25)
                    wrong++;
                for (const auto& entry : expected)
                    if (manager.ClassIDToScriptingClass(entry.first) != entry.second)
                        wrong++;
                if (manager.GetClassIDForScriptingClass(EngineClass("FixtureComponent")) != 2 ||
                    manager.GetClassIDForScriptingClass(EngineClass("FixtureStandalone")) != -1)
                    wrong++;
                MonoObject* renderer = CreateScriptingObjectForClassID(23);
                if (renderer == nullptr || mono_object_get_class(renderer) != EngineClass("FixtureRenderer"))
                    wrong++;
                mono_thread_detach(attached);
            });
        // The workers hold references to this round's counter and read the shared table, so all of
        // them must end before the count is read and the next rebuild starts.
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(0, wrong.load()) << "round " << round;
    }
}

TEST(ScriptingManager, CommonClassesAreFilledByName)
{
    MonoManager& manager = Manager();
    const CommonScriptingClasses& common = manager.GetCommonClasses();
    EXPECT_EQ(EngineClass("Object"), common.engineObject);
    EXPECT_EQ(mono_get_string_class(), common.string);
    EXPECT_EQ(mono_get_enum_class(), common.enumClass);
    // The expected class is the one-dimensional array of single-precision floats, built from its
    // element class and rank 1.
    EXPECT_EQ(mono_array_class_get(mono_get_single_class(), 1), common.floatSingleArray);
    EXPECT_EQ(EngineClass("SerializeField"), common.serializeField);
    EXPECT_EQ(EngineClass("SerializePrivateVariables"), common.serializePrivateVariables);
    // Asserted, not just expected, because the MoveNext record is dereferenced below.
    ASSERT_NE(nullptr, common.postprocessStacktrace);
    ASSERT_NE(nullptr, common.extractStringFromException);
    ASSERT_NE(nullptr, common.enumeratorMoveNext);
    EXPECT_STREQ("MoveNext", mono_method_get_name(common.enumeratorMoveNext->method));
    for (void* unused : {common.unused41, common.unused88, common.unused89, common.unused90, common.unused97,
                         common.unused98, common.unused99})
        EXPECT_EQ(nullptr, unused);
    // The Game Center platform and its records, by their own namespace.
    const struct
    {
        ScriptingClassPtr klass;
        const char* name;
    } gameCenter[] = {{common.gameCenterPlatform, "GameCenterPlatform"},
                      {common.gcScoreData, "GcScoreData"},
                      {common.gcAchievementData, "GcAchievementData"},
                      {common.gcAchievementDescriptionData, "GcAchievementDescriptionData"},
                      {common.gcUserProfileData, "GcUserProfileData"}};
    for (const auto& entry : gameCenter)
    {
        ASSERT_NE(nullptr, entry.klass) << entry.name;
        EXPECT_STREQ(entry.name, mono_class_get_name(entry.klass));
        EXPECT_STREQ("TavroEngine.SocialPlatforms.GameCenter", mono_class_get_namespace(entry.klass));
    }
}

TEST(ScriptingManager, MissingCommonEntriesAreReportedOnlyForRequiredKinds)
{
    MonoManager& manager = Manager();
    ConsoleCapture capture;
    // A local record is filled while the capture is running, so the reports belong to this call.
    CommonScriptingClasses classes;
    InitCommonScriptingClasses(classes, manager);
    std::string text = capture.Text();
    // Each missing required entry is reported once, a present one not at all.
    EXPECT_EQ(classes.setupCoroutineInvokeMember == nullptr ? 1 : 0,
              CountOf(text, "Unable to find method InvokeMember in SetupCoroutine")) << text;
    // The expected count follows from the result: 1 if the field stayed null, 0 if it was filled.
    // The line break in the searched text keeps a longer type name with the same beginning from
    // being counted.
    EXPECT_EQ(classes.animatorStateInfo == nullptr ? 1 : 0,
              CountOf(text, "Unable to find type TavroEngine.AnimatorStateInfo\n")) << text;
    EXPECT_EQ(0, CountOf(text, "Unable to find type TavroEngine.Object\n")) << text;
    // The animator's info records are part of the engine API.
    for (const char* info : {"AnimatorStateInfo", "AnimatorTransitionInfo", "AnimationInfo"})
        EXPECT_EQ(0, CountOf(text, std::string("Unable to find type TavroEngine.") + info + "\n")) << text;
    // A quiet console alone could also mean that the entry was not looked up, so the fields
    // themselves are checked too.
    EXPECT_NE(nullptr, classes.animatorStateInfo);
    EXPECT_NE(nullptr, classes.animationInfo);
    // The GUI's entry points: the event class and the callback brackets.
    EXPECT_EQ(0, CountOf(text, "Unable to find type TavroEngine.Event\n")) << text;
    for (const char* method : {"BeginGUI in GUIUtility", "EndGUI in GUIUtility", "Internal_MakeMasterEventCurrent in Event",
                               "CallWindowDelegate in GUI"})
        EXPECT_EQ(0, CountOf(text, std::string("Unable to find method ") + method)) << text;
    EXPECT_NE(nullptr, classes.event);
    EXPECT_NE(nullptr, classes.makeMasterEventCurrent);
    EXPECT_NE(nullptr, classes.callWindowDelegate);
    for (const char* animation : {"AnimationCurve", "Keyframe", "AnimationEvent", "AnimationState", "CacheIndex",
                                  "BoneWeight", "Gradient", "GradientColorKey", "GradientAlphaKey"})
        EXPECT_EQ(0, CountOf(text, std::string("Unable to find type TavroEngine.") + animation + "\n")) << text;
    // The camera and its render target resolve, so their entries stay quiet.
    for (const char* rendering : {"Camera", "RenderTexture"})
        EXPECT_EQ(0, CountOf(text, std::string("Unable to find type TavroEngine.") + rendering + "\n")) << text;
    EXPECT_NE(nullptr, classes.camera);
    EXPECT_NE(nullptr, classes.renderTexture);
    // The font's glyph record and its rebuild callback resolve.
    EXPECT_EQ(0, CountOf(text, "Unable to find type TavroEngine.CharacterInfo\n")) << text;
    EXPECT_EQ(0, CountOf(text, "Unable to find method InvokeFontTextureRebuildCallback_Internal in Font")) << text;
    EXPECT_NE(nullptr, classes.characterInfo);
    EXPECT_NE(nullptr, classes.invokeFontTextureRebuildCallback);
    EXPECT_NE(nullptr, classes.animationCurve);
    EXPECT_NE(nullptr, classes.keyframe);
    EXPECT_NE(nullptr, classes.animationEvent);
    EXPECT_NE(nullptr, classes.gradient);
    EXPECT_NE(nullptr, classes.gradientColorKey);
    EXPECT_NE(nullptr, classes.gradientAlphaKey);
    // The particle record is found and has the engine's 60 bytes.
    EXPECT_EQ(0, CountOf(text, "TavroEngine.Particle")) << text;
    EXPECT_NE(nullptr, classes.particle);
    // So does the particle system's 84-byte record.
    EXPECT_EQ(0, CountOf(text, "ParticleSystem/Particle")) << text;
    EXPECT_TRUE(ScriptParticleSystemRecordMatches());
    // Without the "Unable to find type" prefix this also catches a complaint about the record's
    // layout, which begins with the same type name.
    EXPECT_EQ(0, CountOf(text, "TavroEngine.CharacterInfo")) << text;
    EXPECT_TRUE(ScriptCharacterInfoMatches());
    EXPECT_EQ(0, CountOf(text, "RaycastHit")) << "optional engine classes are not reported";
    EXPECT_EQ(0, CountOf(text, "CullAllTerrains")) << "optional methods are not reported";
    EXPECT_EQ(0, CountOf(text, "GameCenter"));
    EXPECT_EQ(0, CountOf(text, "Unable to find type System."));
}

TEST(ScriptingManager, AParticleRecordOfAnotherLayoutIsRefused)
{
    MonoClass* vector3 = EngineClass("Vector3"); // starts the runtime outside the capture
    ConsoleCapture capture;
    // Vector3 is three floats, 12 bytes, and so cannot pass for the 84-byte record. The message
    // names the expected type, not the class that was passed in.
    EXPECT_FALSE(CheckParticleSystemRecordClass(vector3));
    EXPECT_EQ(1, CountOf(capture.Text(), "TavroEngine.ParticleSystem/Particle (12 bytes) does not have the layout"))
        << capture.Text();
    EXPECT_FALSE(CheckParticleSystemRecordClass(nullptr));
    EXPECT_TRUE(CheckParticleSystemRecordClass(EngineClass("ParticleSystem/Particle")));
}

TEST(ScriptingManager, AGlyphRecordOfAnotherLayoutIsRefused)
{
    MonoClass* rect = EngineClass("Rect"); // starts the runtime outside the capture
    ConsoleCapture capture;
    // Rect is four floats, 16 bytes, against the 52 the glyph record needs.
    EXPECT_FALSE(CheckCharacterInfoClass(rect));
    EXPECT_EQ(1, CountOf(capture.Text(), "TavroEngine.CharacterInfo (16 bytes) does not have the layout of the "
                                         "engine's 52-byte glyph record"))
        << capture.Text();
    // Null is refused as well, so a caller may pass on the result of a failed look-up.
    EXPECT_FALSE(CheckCharacterInfoClass(nullptr));
    EXPECT_TRUE(CheckCharacterInfoClass(EngineClass("CharacterInfo")));
}

TEST(ScriptingManager, InstantiateRunsNoConstructor)
{
    MonoManager& manager = Manager();
    EXPECT_EQ(nullptr, manager.InstantiateClass(nullptr));
    MonoObject* object = manager.InstantiateClass(FixtureClass("WithConstructor"));
    ASSERT_NE(nullptr, object);
    // The start value of -1 shows that the 0 below was really read from the object, whose fields
    // are zeroed on allocation and which no constructor has touched.
    int value = -1;
    mono_field_get_value(object, mono_class_get_field_from_name(FixtureClass("WithConstructor"), "constructed"), &value);
    EXPECT_EQ(0, value);
}
