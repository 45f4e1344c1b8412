#pragma once

// The player's internal calls: the quit request and the loaded level. Run
// after the script runtime has started.
void RegisterPlayerBindings();
