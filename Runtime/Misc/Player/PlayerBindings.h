#pragma once

// The player's internal calls: the quit request and the loaded level. Run
// after the script runtime has started.
void RegisterPlayerBindings();

// The player's bindings areas, appended to the engine's (which the script
// runtime registers as it starts, RegisterAllInternalCalls): this one and
// the application's (ApplicationPlayerBindings.h).
void RegisterPlayerInternalCalls();
