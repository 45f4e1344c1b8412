#pragma once

// The Application internal calls that the device answers: opening a URL,
// the user's language and network reachability.

#include <string>

// Also enables the frame loop's mouse-event dispatch (the shell has input).
void RegisterApplicationShellBindings();

// Starts the program that opens a URL (argv[0] is looked up on PATH); 0 on
// success, else an errno value. Replaceable so tests do not start a browser.
typedef int URLLauncherFunction(const char* const* argv);
// Null restores the launcher that spawns the process.
void SetURLLauncher(URLLauncherFunction* launcher);

// Hands "http", "https" and "mailto" URLs to xdg-open, as one argument with
// no shell between; any other scheme is refused with an error, and the empty
// text does nothing. True when the URL was handed on.
bool OpenURLWithApplication(const std::string& url);

// The language index (0..39, 40 for unknown) of a locale name such as
// "de_DE.UTF-8"; its first two letters decide, case-insensitively.
int LanguageFromLocaleName(const std::string& locale);
// From LC_ALL, then LC_MESSAGES, then LANG; "C" and "POSIX" are unknown.
int GetSystemLanguage();

// 0 not reachable, 1 carrier data network, 2 local-area network. By default
// 2 when an interface other than loopback is up and running, else 0.
int GetInternetReachability();
// A fixed answer instead of the check (a setting, and what tests use);
// -1 goes back to checking.
void SetInternetReachabilityOverride(int reachability);
