#pragma once
// Binds TavroEngine.Input to the platform input; run after the script
// runtime has started.
void RegisterInputBindings();
