#pragma once
// Internal calls of TavroEngine.PlayerPrefs over the saved-settings store;
// registered by the shell after the engine's own.
void RegisterPlayerPrefsBindings();
