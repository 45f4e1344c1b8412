#pragma once

// Process-wide start and stop of the embedded CLI runtime. The runtime starts
// once per process, before any engine object exists, and cannot be started
// again after it has stopped.

#include <string>
#include <vector>

// Starts the runtime in the root domain "Tavro Root Domain" with the given
// assembly search folders (the data folder's "Managed") and registers every
// internal call of the engine API. The user's runtime options are taken from
// MONO_ENV_OPTIONS first; with "--debug" among them managed stack traces
// carry file names and line numbers. The C library's character classes
// become UTF-8 ("C.UTF-8") unless they are already, so that the runtime's
// console writes UTF-8 as the engine's does. False when the runtime cannot
// start, or when it was started before in this process.
bool InitializeScriptRuntime(const std::vector<std::string>& searchFolders, const std::string& configFolder);

// The words of a runtime option text as the runtime's own launcher splits
// MONO_ENV_OPTIONS: blanks separate words, single or double quotes hold
// blanks inside one, and a backslash takes the next character as it is.
std::vector<std::string> SplitScriptRuntimeOptions(const std::string& text);

// Stops the runtime, once the warm-up below has finished; does nothing when
// it is not running.
void CleanupScriptRuntime();

// Runs, on a thread of its own, the class libraries' set-up on their first
// use of culture data, number formatting and string splitting, which a
// script's first formatted number otherwise pays for on the main thread.
// Once per process; does nothing when the runtime is not running.
void StartScriptRuntimeWarmUp();

// Hands the loaded engine API assembly to the warm-up, which then builds the
// bridges of the internal calls that every first frame makes. The first
// assembly handed over counts; nothing is done without a warm-up running.
struct _MonoImage;
void WarmUpEngineAssembly(_MonoImage* engineImage);
// Lets the warm-up route the console into the engine's log (the engine's
// start-up member that installs the log writer), after the rest of its work;
// the player calls it once its frame loop is under way, any later call does
// nothing. Nothing is done without a warm-up running.
void RouteConsoleBesideTheFrameLoop();
// Those internal calls, as "Namespace.Class:method".
std::vector<const char*> GetFirstFrameInternalCallNames();

// True between a successful InitializeScriptRuntime and CleanupScriptRuntime.
bool IsScriptRuntimeRunning();

// The data folder: the folder that holds the first search folder
// ("Managed"); empty before start-up.
const std::string& GetScriptingDataFolder();

// The search folders given at start-up.
const std::vector<std::string>& GetScriptRuntimeSearchFolders();

// Whether an assembly file lives in one of the search folders; the runtime
// asks this of every image it opens.
bool IsPlatformAssembly(const char* imageName);
