#pragma once
// Binds TavroEngine.Screen to the screen manager; run by the shell after
// the engine's own bindings.
void RegisterScreenBindings();
