#pragma once
// What the process entry tells the script runtime before it starts. This
// player's runtime compiles the script assemblies as it loads them, so
// there are no ahead-of-time module records to hand over and no aot-only
// mode to switch on; what is left is the shell's own start-up state.
void RegisterModules();
