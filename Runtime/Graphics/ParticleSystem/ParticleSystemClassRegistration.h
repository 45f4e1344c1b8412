#pragma once

// The modular particle system's classes, handed to the class registry as one area.
void RegisterParticleSystemClasses();
