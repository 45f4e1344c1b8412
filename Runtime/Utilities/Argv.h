#pragma once

// The command line as given at start, and the flags read from it.

void SetupCommandLine(int argc, const char** argv);
int GetArgc();
const char** GetArgv();
// True when some argument (argv[0] included) is "-" followed by `name`, in
// any ASCII letter case.
bool HasArgument(const char* name);
// The argument after "-name", or null.
const char* GetArgumentValue(const char* name);
bool IsBatchmode();
bool IsAutomated();
bool IsInteractiveRun();
