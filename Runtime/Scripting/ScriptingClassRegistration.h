#pragma once

// Registers the engine classes of the scripting host (text asset, script
// asset, script runtime host); handed to the engine's class registration as
// one area.
void RegisterScriptingClasses();
