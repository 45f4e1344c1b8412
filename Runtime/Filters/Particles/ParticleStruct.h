#pragma once

// The legacy particle record, the packed array an emitter keeps them in,
// the per-frame summary the emitter shares with the animator, collider and
// renderer on its game object, and the record scripts read and write.

#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

// An emitter never holds more particles than this.
const int kMaxLegacyParticles = 16250;

struct Particle
{
    Vector3f position;     // world or emitter space, as the emitter simulates
    Vector3f velocity;     // units per second, same space
    float size = 0.0f;
    float rotation = 0.0f;        // radians
    float angularVelocity = 0.0f; // radians per second
    float energy = 0.0f;          // seconds of life left
    float startEnergy = 0.0f;     // energy at birth
    ColorRGBA32 color;
};

// Removal copies the last particle over the removed one: the array stays
// packed and in no particular order.
typedef std::vector<Particle> ParticleArray;

inline void KillParticle(ParticleArray& particles, size_t index)
{
    particles[index] = particles.back();
    particles.pop_back();
}

struct EmitterFrameInfo
{
    MinMaxAABB aabb;              // the particles' box in their space
    float maxEmitSize = 0.0f;     // the emitter's maxSize
    float maxParticleSize = 0.0f; // the largest size a particle reaches
    float maxEnergy = 0.0f;       // maxEnergy clamped to [0, 1e20]
    bool useWorldSpace = false;
    bool emitWasOn = false; // set by every update that emits; cleared on deactivation
    bool emitOn = false;
};

// TavroEngine.Particle as scripts hold it: rotations in degrees, the colour
// as four floats. 60 bytes, checked against the managed struct at start-up.
struct ScriptParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};
static_assert(sizeof(ScriptParticle) == 60, "TavroEngine.Particle is 60 bytes");

// Degrees and radians the way the particle code converts them: the single
// float pi, and the operations in this order so values round as stored.
const float kParticlePi = 3.1415927f;
inline float ParticleDegreesToRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * kParticlePi;
}
inline float ParticleRadiansToDegrees(float radians)
{
    return radians * 0.5f / kParticlePi * 360.0f;
}
