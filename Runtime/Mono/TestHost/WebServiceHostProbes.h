#pragma once

// Internal calls of the engine test host for the game's web-service and
// purchase tests: the shell's per-frame delivery of native messages (the
// purchase bridge answers through it) and a launcher that records the pages
// the game opens instead of starting a browser.
void RegisterWebServiceHostProbes();
