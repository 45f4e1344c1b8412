#include "Runtime/Mono/MonoRuntime.h"

#include <atomic>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <langinfo.h>
#include <mutex>

#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/RegisterAllInternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::vector<std::string> s_SearchFolders;
std::string s_DataFolder;
bool s_Running = false;
bool s_EverStarted = false;
// Started once by StartScriptRuntimeWarmUp, joined by the clean-up; never
// freed, so that a process that exits without the clean-up does not stop
// in its destructor.
Thread* s_WarmUpThread = nullptr;

// The engine API assembly, handed to the warm-up once it is loaded; or the
// word that it never will be.
std::mutex s_WarmUpLock;
std::condition_variable s_WarmUpWake;
MonoImage* s_WarmUpEngineImage = nullptr;
std::atomic<bool> s_WarmUpStop{false};
// Set once the player's frame loop is under way.
bool s_FrameLoopUnderWay = false;
std::atomic<bool> s_ConsoleRoutingAsked{false};

// The internal calls the engine's own managed code makes in every first frame
// (mouse events over the cameras, the GUI's events, behaviours made and
// switched on, the log), whatever the game's scripts are. The runtime builds
// the call's bridge from managed code on its first call, a tenth of a
// millisecond each on the thread that calls; built here, beside the level's
// load, the first frame finds them made.
const char* const kFirstFrameInternalCalls[] = {
    "TavroEngine.MonoBehaviour:.ctor",
    "TavroEngine.Behaviour:set_enabled",
    "TavroEngine.Debug:Internal_Log",
    "TavroEngine.Object:CompareBaseObjects",
    "TavroEngine.Component:GetComponent",
    "TavroEngine.Time:get_realtimeSinceStartup",
    "TavroEngine.Time:set_captureFramerate",
    "TavroEngine.Input:INTERNAL_get_mousePosition",
    "TavroEngine.Input:GetMouseButtonDown",
    "TavroEngine.Input:GetMouseButton",
    "TavroEngine.Camera:get_allCameras",
    "TavroEngine.Camera:get_targetTexture",
    "TavroEngine.Camera:INTERNAL_get_pixelRect",
    "TavroEngine.Camera:get_farClipPlane",
    "TavroEngine.Camera:get_cullingMask",
    "TavroEngine.Camera:get_clearFlags",
    "TavroEngine.Camera:INTERNAL_CALL_ScreenPointToRay",
    "TavroEngine.Physics:INTERNAL_CALL_Internal_Raycast",
    "TavroEngine.Event:Init",
    "TavroEngine.Event:Internal_SetNativeEvent",
    "TavroEngine.Event:Cleanup",
};

// The engine's start-up member that routes the console into the engine's
// log, run once the player's frame loop is under way: its first part, the
// console's own set-up (its streams and their encodings, some forty methods
// of the class libraries to compile, 7 ms), would otherwise hold the first
// frame up, on the main thread or, beside it, through the runtime's locks.
// Until it has run, the scripts' console writes reach the same console, in
// UTF-8 too, through the runtime's own writer.
void RouteConsoleOnceTheFrameLoopRuns()
{
    MonoImage* image = nullptr;
    {
        std::unique_lock<std::mutex> lock(s_WarmUpLock);
        s_WarmUpWake.wait(lock, [] { return s_FrameLoopUnderWay || s_WarmUpStop; });
        if (s_WarmUpStop)
            return;
        image = s_WarmUpEngineImage;
    }
    MonoMethodDesc* desc = mono_method_desc_new("TavroEngine.ScriptingApiStartup:InstallScriptLogWriter", true);
    MonoMethod* method = desc != nullptr && image != nullptr ? mono_method_desc_search_in_image(desc, image) : nullptr;
    if (desc != nullptr)
        mono_method_desc_free(desc);
    if (method == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, nullptr, &exception);
    if (exception != nullptr)
        ErrorString("The console could not be routed into the engine's log");
}

void CompileFirstFrameInternalCalls()
{
    MonoImage* image = nullptr;
    {
        std::unique_lock<std::mutex> lock(s_WarmUpLock);
        s_WarmUpWake.wait(lock, [] { return s_WarmUpEngineImage != nullptr || s_WarmUpStop; });
        if (s_WarmUpStop)
            return;
        image = s_WarmUpEngineImage;
    }
    for (const char* name : kFirstFrameInternalCalls)
    {
        if (s_WarmUpStop)
            return;
        MonoMethodDesc* desc = mono_method_desc_new(name, true);
        MonoMethod* method = desc != nullptr ? mono_method_desc_search_in_image(desc, image) : nullptr;
        if (desc != nullptr)
            mono_method_desc_free(desc);
        if (method != nullptr)
            mono_compile_method(method);
    }
}

// The runtime takes the C library's character set, once, for the console's
// encoding and the default text encoding of the class libraries. Its own
// launcher sets the locale from the environment first; a host that does not
// leaves the C library in the "C" locale, whose character set is ASCII, and
// the runtime's console writer, the scripts' console until the warm-up routes
// it into the engine's log, wrote "?" for every other character, whatever the
// environment's locale. The engine's console is UTF-8, so the runtime's is
// too: only the character classes change, to the C locale's UTF-8 form
// (numbers, dates and messages keep theirs, and the scripts' culture still
// follows the environment).
void UseUtf8CharacterSet()
{
    if (strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return;
    const char* current = setlocale(LC_CTYPE, nullptr);
    std::string previous = current != nullptr ? current : "C";
    if (setlocale(LC_CTYPE, "C.UTF-8") != nullptr && strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return;
    setlocale(LC_CTYPE, previous.c_str());
    WarningString("The C library has no \"C.UTF-8\" locale: until the console is routed into the engine's log, "
                  "the scripts' console text keeps only its ASCII characters");
}

std::string JoinFolders(const std::vector<std::string>& folders)
{
    std::string joined;
    for (size_t i = 0; i < folders.size(); ++i)
    {
        if (i != 0)
            joined += ':';
        joined += folders[i];
    }
    return joined;
}

mono_bool PlatformAssemblyCallback(const char* imageName)
{
    return IsPlatformAssembly(imageName) ? 1 : 0;
}

// The options a user of the runtime sets in MONO_ENV_OPTIONS, as the
// runtime's own launcher takes them: "--debug" (symbols for line numbers in
// managed stack traces) is the host's to switch on; every other option goes
// to the runtime's option parser before the root domain exists, which is
// when tracing, statistics and optimisation choices must be known. The
// runtime ends the process with its own message on an option it does not
// know, as its launcher does.
void ApplyUserRuntimeOptions()
{
    const char* text = getenv("MONO_ENV_OPTIONS");
    std::vector<std::string> words = SplitScriptRuntimeOptions(text != nullptr ? text : "");
    bool debug = false;
    std::vector<char*> options;
    for (std::string& word : words)
    {
        if (word == "--debug" || word.compare(0, 8, "--debug=") == 0)
            debug = true;
        else if (word.size() > 1 && word[0] == '-')
            options.push_back(&word[0]);
        else
            WarningString(FormatToString("MONO_ENV_OPTIONS: '%s' is not an option of the runtime and is ignored",
                                         word.c_str()));
    }
    if (!options.empty())
        mono_jit_parse_options(int(options.size()), options.data());
    if (debug)
        mono_debug_init(MONO_DEBUG_FORMAT_MONO);
}

// A method found by its description in the class, called on the value as a
// script calls it; a failure is left to the script that calls it first.
void InvokeInClass(MonoClass* klass, const char* description, void* value, void** arguments)
{
    MonoMethodDesc* desc = mono_method_desc_new(description, true);
    MonoMethod* method = desc != nullptr ? mono_method_desc_search_in_class(desc, klass) : nullptr;
    if (desc != nullptr)
        mono_method_desc_free(desc);
    if (method == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, value, arguments, &exception);
}

// The class libraries set up the current culture's data and load their
// native library (libmono-native, and the Kerberos libraries it links) the
// first time a number is formatted: 15 to 25 ms on the thread that formats
// it, which is the main thread in the middle of the frame loop when a script
// logs its first number. Formatting a float and an integer once here does
// that work, and splitting a string does the like for the string routines;
// what it builds is shared by every thread, and a script that gets there
// before this is done builds its own copy as before. Then, once the engine
// API assembly is loaded, the bridges of the first frame's internal calls,
// and once the frame loop is under way, the console's routing.
int WarmUpClassLibraries(void*)
{
    MonoDomain* domain = mono_get_root_domain();
    MonoThread* thread = mono_thread_attach(domain);
    // The native library first, through the initialiser of the class that
    // binds it: its load is the longest part, and the engine's own loads of
    // its graphics libraries, a few milliseconds into start-up, would wait
    // for it.
    if (MonoClass* native = mono_class_from_name(mono_get_corlib(), "", "Interop/Sys"))
        if (MonoVTable* table = mono_class_vtable(domain, native))
            mono_runtime_class_init(table);
    float single = 0.5f;
    int integer = 1;
    void* formatArgument[] = {mono_string_new(domain, "F3")};
    InvokeInClass(mono_get_single_class(), "System.Single:ToString(string)", &single, formatArgument);
    InvokeInClass(mono_get_single_class(), "System.Single:ToString()", &single, nullptr);
    InvokeInClass(mono_get_int32_class(), "System.Int32:ToString()", &integer, nullptr);
    // Splitting a string builds the libraries' shared pool of integer arrays
    // and compiles the generic code over it, as much again as a number.
    MonoArray* separators = mono_array_new(domain, mono_get_char_class(), 1);
    mono_array_set(separators, uint16_t, 0, ',');
    void* splitArgument[] = {separators};
    InvokeInClass(mono_get_string_class(), "System.String:Split(char[])", mono_string_new(domain, "a,b"),
                  splitArgument);
    CompileFirstFrameInternalCalls();
    RouteConsoleOnceTheFrameLoopRuns();
    mono_thread_detach(thread);
    return 0;
}

// Also run at exit: a start-up that fails after the warm-up began leaves
// the process without the runtime's clean-up, and the thread must not be
// inside the runtime while the process's libraries are torn down.
void WaitForScriptRuntimeWarmUp()
{
    {
        std::lock_guard<std::mutex> lock(s_WarmUpLock);
        s_WarmUpStop = true;
    }
    s_WarmUpWake.notify_all();
    if (s_WarmUpThread != nullptr && s_WarmUpThread->HasHandle())
        s_WarmUpThread->WaitForExit(false);
}
} // namespace

std::vector<std::string> SplitScriptRuntimeOptions(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size())
        {
            word += text[++i];
            inWord = true;
        }
        else if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            else
                word += c;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
            inWord = true;
        }
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

bool InitializeScriptRuntime(const std::vector<std::string>& searchFolders, const std::string& configFolder)
{
    // The runtime keeps process-wide state that its clean-up does not reset:
    // a second start would crash inside it, so it is refused here.
    if (s_EverStarted)
    {
        ErrorString("The script runtime can only be started once per process");
        return false;
    }
    s_EverStarted = true;

    for (size_t i = 0; i < searchFolders.size(); ++i)
        ConsolePrintf("Mono path[%d] = '%s'\n", (int)i, searchFolders[i].c_str());
    UseUtf8CharacterSet();

    // The data folder holds no class libraries of the runtime: it stays on
    // its installed folders and only searches "Managed" first.
    mono_set_assemblies_path(JoinFolders(searchFolders).c_str());
    s_SearchFolders = searchFolders;
    if (!searchFolders.empty())
    {
        std::string::size_type slash = searchFolders[0].rfind('/');
        s_DataFolder = slash == std::string::npos ? std::string() : searchFolders[0].substr(0, slash);
    }

    // The runtime's default (hybrid) suspend never stops an attached engine
    // thread, such as the loading thread, while it sleeps in native code, so
    // a full collection waited for it forever. Signals suspend every attached
    // thread wherever it is. A choice made in the environment is kept.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 0);
    // A thread acknowledges that signal only once it is scheduled, and the
    // runtime ends the process when a collection waits longer than its limit
    // (0.2 s) for one: on a busy machine a test process aborted now and then
    // in the collection of an assembly load. A suspend that never completes
    // still ends the process, after 10 s. A choice made in the environment
    // is kept.
    setenv("MONO_SLEEP_ABORT_LIMIT", "10000", 0);

    // The runtime's default optimizations apply unless the user's options
    // choose others. They include ahead-of-time code: the installed runtime
    // keeps compiled code for its core library in its cache, and without it
    // every core-library method the start-up calls is compiled first (the
    // player's first frame came 3 ms later and its whole one-frame run took
    // 19% more processor time). The look for an assembly's code costs two
    // failed library opens for each assembly that has none, ours among them.
    mono_config_parse(nullptr);
    ApplyUserRuntimeOptions();

    MonoDomain* domain = mono_jit_init_version("Tavro Root Domain", "v4.0.30319");
    if (domain == nullptr)
        return false;
    // An embedded domain has no application file, and so no configuration
    // file name: the class libraries' configuration system then refuses to
    // start, and with it the XML serializer the game's tables are read with.
    // The file need not exist; a missing one is an empty configuration.
    if (!configFolder.empty())
        mono_domain_set_config(domain, configFolder.c_str(), (configFolder + "/Tavro.config").c_str());

    mono_thread_set_main(mono_thread_current());
    mono_security_set_core_clr_platform_callback(PlatformAssemblyCallback);
    s_Running = true;

    RegisterAllInternalCalls();
    return true;
}

void CleanupScriptRuntime()
{
    if (!s_Running)
        return;
    FinishDeferredInternalCallBinding();
    WaitForScriptRuntimeWarmUp();
    SetLogPreprocessCallback(nullptr);
    mono_runtime_set_shutting_down();
    mono_jit_cleanup(mono_get_root_domain());
    s_Running = false;
}

void StartScriptRuntimeWarmUp()
{
    if (!s_Running || s_WarmUpThread != nullptr)
        return;
    s_WarmUpThread = new Thread();
    s_WarmUpThread->SetName("Script runtime warm-up");
    s_WarmUpThread->Run(WarmUpClassLibraries, nullptr);
    atexit(WaitForScriptRuntimeWarmUp);
}

void RouteConsoleBesideTheFrameLoop()
{
    if (s_ConsoleRoutingAsked.exchange(true))
        return;
    {
        std::lock_guard<std::mutex> lock(s_WarmUpLock);
        s_FrameLoopUnderWay = true;
    }
    s_WarmUpWake.notify_all();
}

void WarmUpEngineAssembly(MonoImage* engineImage)
{
    if (engineImage == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(s_WarmUpLock);
        if (s_WarmUpEngineImage != nullptr || s_WarmUpStop)
            return;
        s_WarmUpEngineImage = engineImage;
    }
    s_WarmUpWake.notify_all();
}

std::vector<const char*> GetFirstFrameInternalCallNames()
{
    return std::vector<const char*>(std::begin(kFirstFrameInternalCalls), std::end(kFirstFrameInternalCalls));
}

bool IsScriptRuntimeRunning()
{
    return s_Running;
}

const std::string& GetScriptingDataFolder()
{
    return s_DataFolder;
}

const std::vector<std::string>& GetScriptRuntimeSearchFolders()
{
    return s_SearchFolders;
}

bool IsPlatformAssembly(const char* imageName)
{
    std::string path = imageName != nullptr ? imageName : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    bool platform = std::find(s_SearchFolders.begin(), s_SearchFolders.end(), folder) != s_SearchFolders.end();
    ConsolePrintf(platform ? "Platform assembly: %s (this message is harmless)\n"
                           : "Non platform assembly: %s (this message is harmless)\n",
                  path.c_str());
    return platform;
}
