#pragma once

// The physics kit as a module the players open on first use. Bullet's four
// libraries and their relocations were a fifth of the players' start-up,
// while a game's first levels often make no physics object: the players
// link stubs of the kit's functions instead (written from the kit's archive
// at build time), and the first call of any of them opens the module and
// binds every stub to it. Other programs (the tests, the benchmarks) link
// the kit itself and never come here.

#include <string>

namespace PhysicsKit
{
// Opens the module at path and looks up every stubbed function in it.
// False, with the reason in error and no stub changed, when the file cannot
// be opened or lacks one of the functions.
bool LoadKitModule(const char* path, std::string& error);

// Whether the stubs are bound to the module.
bool IsKitModuleLoaded();
} // namespace PhysicsKit
