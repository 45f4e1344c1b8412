#pragma once

// The font classes, handed to the class registry as one area.
void RegisterFontClasses();
