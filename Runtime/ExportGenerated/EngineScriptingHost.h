#pragma once

// What the scripting layer provides to the libraries below it, over the
// embedded runtime; the engine's start-up installs both
// (Runtime/Misc/Player/EngineWiring.cpp).

class ScriptingHost;
struct AssetLoadingHooks;

// Wrapper handles, game objects and components for scripts, and the script
// behaviours of the game-object utilities. Defined with the object bindings,
// whose helpers it shares (ObjectBindings.cpp).
ScriptingHost& GetEngineScriptingHost();

// Thread attach and managed collections for the loaders, and the script
// behaviours of the unused-asset sweep (AssetBundleBindings.cpp).
const AssetLoadingHooks& GetScriptingAssetLoadingHooks();
