#pragma once

// The lighting area's classes: lights, render settings (whose class owns the
// light registry) and skyboxes.
void RegisterLightingClasses();
