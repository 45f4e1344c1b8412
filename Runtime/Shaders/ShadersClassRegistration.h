#pragma once

// Registers the engine classes of the shader assets (the program-text asset);
// handed to the engine's class registration as one area.
void RegisterShadersClasses();
