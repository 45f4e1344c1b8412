#pragma once

// The player keeps no console file that it could open: the scripts' request
// only reports that.
void OpenConsoleFile();
