#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"

using namespace ScriptingTest;

TEST(MonoRuntime, HostRunsManagedCodeThatCallsNativeCodeThatCallsBack)
{
    MonoManager& manager = Manager();
    ASSERT_NE(nullptr, manager.GetEngineImage());
    ScriptingInvocation invocation(FixtureClass("Calls"), "CallNative");
    invocation.AddInt(20);
    MonoObject* result = invocation.Invoke();
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(41, *(int*)mono_object_unbox(result));
}

TEST(MonoRuntime, ManagedExceptionBecomesOneLogEntryWithManagedTrace)
{
    Manager();
    ScriptingInvocation invocation(FixtureClass("Calls"), "Throw");
    invocation.logContextInstanceID = 12;
    ConsoleCapture capture;
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(nullptr, invocation.Invoke(&exception));
    EXPECT_NE(nullptr, exception);
    std::string text = capture.Text();
    EXPECT_EQ(0u, text.find("InvalidOperationException: fixture failure\n")) << text;
    EXPECT_NE(std::string::npos, text.find("at HostFixture.Calls.Throw ()")) << text;
    EXPECT_NE(std::string::npos, text.find("Runtime/Mono/Tests/Fixture/HostFixture.cs Line: 43)")) << text;
    EXPECT_EQ(1, CountOf(text, "(Filename: ")) << text;
}

namespace
{
int FirstBinding()
{
    return 1;
}

int SecondBinding()
{
    return 2;
}
} // namespace

TEST(MonoRuntime, AnInternalCallRegisteredAgainBindsTheNewFunction)
{
    Manager();
    struct Case
    {
        const char* name;
        void (*registerAgain)(const char* name);
    } cases[] = {
        {"HostFixture.Native::BoundTwice", [](const char* name) { RegisterInternalCall(name, (const void*)&SecondBinding); }},
        {"HostFixture.Native::BoundTwiceInATable",
         [](const char* name) {
             const InternalCallEntry again[] = {{name, (const void*)&SecondBinding}};
             RegisterInternalCalls(again);
         }},
    };
    for (const Case& c : cases)
    {
        size_t boundAgainBefore = GetInternalCallsBoundAgain().size();
        ConsoleCapture capture;
        RegisterInternalCall(c.name, (const void*)&FirstBinding);
        c.registerAgain(c.name);
        EXPECT_EQ("", capture.Text()) << c.name;
        EXPECT_EQ((const void*)&SecondBinding, FindRegisteredInternalCall(c.name)) << c.name;
        ASSERT_EQ(boundAgainBefore + 1, GetInternalCallsBoundAgain().size()) << c.name;
        EXPECT_EQ(c.name, GetInternalCallsBoundAgain().back());

        const char* method = std::strchr(c.name, ':') + 2;
        ScriptingInvocation invocation(FixtureClass("Native"), method);
        MonoObject* result = invocation.Invoke();
        ASSERT_NE(nullptr, result) << c.name;
        EXPECT_EQ(2, *(int*)mono_object_unbox(result)) << c.name;
    }
}

// The start-up lists its bindings at once and a thread of their own hands
// them to the runtime: they reach it in their order (the second binding of a
// name still wins), also those made before that thread starts, and all of
// them by the end of the deferral.
TEST(MonoRuntime, DeferredBindingsReachTheRuntimeInTheirOrderByTheEnd)
{
    Manager();
    const char* name = "HostFixture.Native::BoundWhileDeferred";
    BeginDeferredInternalCallBinding();
    RegisterInternalCall(name, (const void*)&FirstBinding);
    StartDeferredInternalCallBinding();
    const InternalCallEntry again[] = {{name, (const void*)&SecondBinding}};
    RegisterInternalCalls(again);
    FinishDeferredInternalCallBinding();
    EXPECT_EQ((const void*)&SecondBinding, FindRegisteredInternalCall(name));
    ScriptingInvocation invocation(FixtureClass("Native"), "BoundWhileDeferred");
    MonoObject* result = invocation.Invoke();
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(2, *(int*)mono_object_unbox(result));
    // Bound directly again afterwards; a second end changes nothing.
    FinishDeferredInternalCallBinding();
}

TEST(MonoRuntime, RuntimeStartsOncePerProcess)
{
    Manager();
    ConsoleCapture capture;
    EXPECT_FALSE(InitializeScriptRuntime({"/nowhere/Managed"}, "/nowhere/Managed"));
    EXPECT_NE(std::string::npos, capture.Text().find("The script runtime can only be started once per process"));
    EXPECT_TRUE(IsScriptRuntimeRunning());
}

TEST(MonoRuntime, PlatformAssemblyIsOneInASearchFolder)
{
    Manager();
    std::string managed = std::string(TAVRO_DATA_DIR) + "/Managed";
    struct Case
    {
        std::string image;
        bool platform;
    } cases[] = {
        {managed + "/TavroEngine.dll", true},
        {managed + "/Sub/TavroEngine.dll", false},
        {"TavroEngine.dll", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture capture;
        EXPECT_EQ(c.platform, IsPlatformAssembly(c.image.c_str())) << c.image;
        EXPECT_EQ((c.platform ? "Platform assembly: " : "Non platform assembly: ") + c.image +
                      " (this message is harmless)\n",
                  capture.Text());
    }
}

TEST(MonoRuntime, UserOptionsAreSplitAsTheRuntimesLauncherSplitsThem)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   \t\n", {}},
        {"--debug", {"--debug"}},
        {"  --stats   -v\t--trace=N:Game ", {"--stats", "-v", "--trace=N:Game"}},
        {"--trace=\"M:A B\" x", {"--trace=M:A B", "x"}},
        {"'--a b' \"\"", {"--a b", ""}},
        {"--a\\ b --c\\\"d", {"--a b", "--c\"d"}},
        {"--open\"ended", {"--openended"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.words, SplitScriptRuntimeOptions(c.text)) << c.text;
}

TEST(MonoRuntime, DebugAmongTheUserOptionsGivesTracesTheirLines)
{
    // This test program runs with MONO_ENV_OPTIONS=--debug (as ctest starts
    // it); the symbols that gives are what the trace's file and line need.
    const char* options = getenv("MONO_ENV_OPTIONS");
    ASSERT_NE(nullptr, options);
    ASSERT_NE(std::string::npos, std::string(options).find("--debug"));
    Manager();
    EXPECT_TRUE(mono_debug_enabled());
}

namespace
{
std::string FormattedOnThisThread(MonoClass* klass, const char* description, void* value, const char* format)
{
    MonoMethodDesc* desc = mono_method_desc_new(description, true);
    MonoMethod* method = mono_method_desc_search_in_class(desc, klass);
    mono_method_desc_free(desc);
    if (method == nullptr)
        return "(no method)";
    void* arguments[] = {format != nullptr ? mono_string_new(mono_domain_get(), format) : nullptr};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, value, format != nullptr ? arguments : nullptr, &exception);
    if (exception != nullptr || result == nullptr)
        return "(failed)";
    char* text = mono_string_to_utf8((MonoString*)result);
    std::string copy = text;
    mono_free(text);
    return copy;
}
} // namespace

TEST(MonoRuntime, TheWarmUpBuildsOnlyInternalCallsTheEngineAssemblyHas)
{
    // A name the engine API lost or renamed would be skipped in silence, and
    // its first call paid for on the main thread again.
    MonoImage* engine = Manager().GetEngineImage();
    ASSERT_NE(nullptr, engine);
    for (const char* name : GetFirstFrameInternalCallNames())
    {
        MonoMethodDesc* desc = mono_method_desc_new(name, true);
        ASSERT_NE(nullptr, desc) << name;
        MonoMethod* method = mono_method_desc_search_in_image(desc, engine);
        mono_method_desc_free(desc);
        ASSERT_NE(nullptr, method) << name;
        uint32_t implementation = 0;
        mono_method_get_flags(method, &implementation);
        EXPECT_NE(0u, implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) << name;
    }
}

TEST(MonoRuntime, NumbersFormatTheSameWhileTheWarmUpRunsAndAfter)
{
    Manager();
    ConsoleCapture capture;
    StartScriptRuntimeWarmUp();
    // A second start finds the first one's thread.
    StartScriptRuntimeWarmUp();
    // The main thread formats at once, racing the warm-up for the same
    // first-use set-up, and goes on after it has finished.
    for (int round = 0; round < 200; round++)
    {
        float single = 0.5f;
        int integer = -12;
        std::string fixed =
            FormattedOnThisThread(mono_get_single_class(), "System.Single:ToString(string)", &single, "F3");
        // The separator is the current culture's.
        ASSERT_EQ(5u, fixed.size()) << fixed;
        EXPECT_EQ('0', fixed[0]);
        EXPECT_EQ("500", fixed.substr(2));
        EXPECT_EQ("-12", FormattedOnThisThread(mono_get_int32_class(), "System.Int32:ToString()", &integer, nullptr));
    }
    EXPECT_EQ("", capture.Text());
}

// The scripts' console writes go through the runtime's own writer until the
// console is routed into the engine's log; the engine's console is UTF-8, and
// so is that writer's encoding whatever the process's locale (this process
// never sets one: its C library is in the "C" locale, ASCII).
TEST(MonoRuntime, TheRuntimesConsoleWritesUtf8)
{
    Manager();
    for (const char* method : {"ConsoleEncoding", "DefaultEncoding"})
    {
        MonoObject* name = ScriptingInvocation(FixtureClass("Calls"), method).Invoke();
        ASSERT_NE(nullptr, name) << method;
        EXPECT_EQ("utf-8", ScriptingStringToStdString((MonoString*)name)) << method;
    }
}

// Once the player's frame loop is under way, the warm-up routes the console
// into the engine's log: a managed console write then reaches the engine's
// console. The routing takes the warm-up's own time, which the test waits
// for.
TEST(MonoRuntime, TheWarmUpRoutesTheConsoleOnceTheFrameLoopIsUnderWay)
{
    Manager();
    StartScriptRuntimeWarmUp();
    RouteConsoleBesideTheFrameLoop();
    MonoMethodDesc* desc = mono_method_desc_new("System.Console:Write(string)", true);
    MonoMethod* write = mono_method_desc_search_in_class(desc, mono_class_from_name(mono_get_corlib(), "System", "Console"));
    mono_method_desc_free(desc);
    ASSERT_NE(nullptr, write);
    ConsoleCapture capture;
    for (int attempt = 0; attempt < 1000 && capture.Text().find("routed") == std::string::npos; attempt++)
    {
        void* arguments[] = {mono_string_new(mono_domain_get(), "routed ")};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(write, nullptr, arguments, &exception);
        ASSERT_EQ(nullptr, exception);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(std::string::npos, capture.Text().find("routed ")) << capture.Text();
}

namespace
{
// A start-up as the player's, cut short: the runtime, its warm-up, the
// engine API assembly loaded and handed to the warm-up, the frame loop said
// to be under way (the warm-up then routes the console, more of the
// assembly's code), then the process ends after the given time, its exit
// handlers run while the warm-up is still inside the runtime.
[[noreturn]] void StartTheRuntimeAndExitAfter(int milliseconds)
{
    // The runtime's own complaints (the player's input bindings are not
    // registered here) are not this test's.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, 1);
    std::string managed = std::string(TAVRO_DATA_DIR) + "/Managed";
    if (!InitializeScriptRuntime({managed}, managed))
        _exit(2);
    StartScriptRuntimeWarmUp();
    SetScriptingHost(&GetEngineScriptingHost());
    Object::RegisterClassCallbacks(kMonoManagerClassID, MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    MonoManager* manager = Object::Produce<MonoManager>();
    manager->SetAssemblyNames({"TavroEngine.dll"});
    if (manager->ReloadAssemblies(manager->BuildAssemblyMask()) != MonoManager::kReloadSucceeded)
        _exit(3);
    RouteConsoleBesideTheFrameLoop();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    exit(0);
}
} // namespace

// The warm-up reads the engine assembly's metadata where it lies mapped from
// its file; a process that ends while it does still exits cleanly. A race:
// each run is a process of its own, ending 0 to 38 ms after the assembly's
// load, across the time the warm-up spends in it.
TEST(MonoRuntimeEarlyExit, AProcessEndingDuringTheWarmUpExitsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 20; run++)
        EXPECT_EXIT(StartTheRuntimeAndExitAfter(2 * run), testing::ExitedWithCode(0), "") << "run " << run;
}
