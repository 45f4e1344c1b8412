// Velocity planning around neighbours, dynamic obstacles and walls, and the
// cache of wall segments around an agent.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/Source/DetourMeshQuery.h"

struct dtAvoidanceConfig
{
    // Share of the desired velocity at which sampling is centred; the remaining share of the
    // maximum speed is the search radius.
    float velocityBias;
    float desiredWeight;
    float currentWeight;
    float sideWeight;
    float impactWeight;
    float targetWeight;
    // Longest hit time considered, in the time unit of the velocities. It is inverted, so it must
    // not be zero.
    float horizon;
    // Samples per side for SampleOnGrid, which scores nothing below 2.
    uint8_t gridSize;
    // Used within 1 to 32 by SampleByPattern, and rings within 1 to 4.
    uint8_t ringDivisions;
    uint8_t rings;
    // Number of refinement passes; 0 returns the biased desired velocity unscored.
    uint8_t depth;
};
// Seven floats and four bytes fill 32 bytes without padding, so any added field trips this check.
static_assert(sizeof(dtAvoidanceConfig) == 32, "avoidance configuration is 32 bytes");

dtAvoidanceConfig dtDefaultAvoidanceConfig();

// Candidates scored by the last sampling, for debugging views.
class dtAvoidanceDebugRecord
{
public:
    dtAvoidanceDebugRecord();
    ~dtAvoidanceDebugRecord();
    bool Initialize(int capacity);
    void Reset() { m_Count = 0; }
    void Add(const float* velocity, float cellSize, float total, float desired, float current, float side,
             float impact);
    void Normalize();
    int Count() const { return m_Count; }
    // The index is not checked and must be below Count().
    const float* Velocity(int i) const { return &m_Velocities[i * 3]; }
    float Total(int i) const { return m_Penalties[0][i]; }

private:
    int m_Capacity;
    int m_Count;
    float* m_Velocities;
    float* m_CellSizes;
    // In the order total, desired, current, side, impact.
    float* m_Penalties[5];
};

// Owns its obstacle arrays, hence no copying. After one Initialize it is reused by calling Clear,
// adding obstacles and sampling; obstacles stay until the next Clear.
class dtAvoidanceSampler
{
public:
    dtAvoidanceSampler();
    ~dtAvoidanceSampler();
    dtAvoidanceSampler(const dtAvoidanceSampler&) = delete;
    dtAvoidanceSampler& operator=(const dtAvoidanceSampler&) = delete;

    bool Initialize(int discCapacity, int wallCapacity);
    void Clear();
    void AddDisc(const float* pos, float radius, float responsibility, const float* velocity,
                 const float* desiredVelocity);
    void AddWall(const float* start, const float* end, uint8_t kind);
    int SampleByPattern(const float* pos, float radius, float maxSpeed, const float* velocity, const float* desired,
                        const float* target, float* result, const dtAvoidanceConfig& config,
                        dtAvoidanceDebugRecord* debug);
    int SampleOnGrid(const float* pos, float radius, float maxSpeed, const float* velocity, const float* desired,
                     const float* target, float* result, const dtAvoidanceConfig& config,
                     dtAvoidanceDebugRecord* debug);
    int DiscCount() const { return m_DiscCount; }
    int WallCount() const { return m_WallCount; }

private:
    struct Disc
    {
        float pos[3];
        float vel[3];
        float radius;
        // Share of the avoiding that falls to the sampled agent: 1 for all of it, 0.5 for half.
        float responsibility;
        float desired[3];
        // Set by Prepare for one agent position and desired velocity, as is normal, which holds x
        // and z.
        float dir[3];
        float normal[2];
    };
    struct Wall
    {
        float start[3];
        float end[3];
        uint8_t kind;
        // Set by Prepare; Score then tests only the candidate's direction against the wall.
        uint8_t touching;
    };
    // Takes the configuration and the speeds, and prepares the obstacles;
    // false, with result set to the desired velocity, when nothing is near.
    bool BeginSampling(const float* pos, float maxSpeed, const float* desired, float* result,
                       const dtAvoidanceConfig& config, dtAvoidanceDebugRecord* debug);
    void Prepare(const float* pos, const float* desired);
    float Score(const float* vc, float cs, const float* pos, float radius, const float* velocity,
                const float* desired, const float* target, dtAvoidanceDebugRecord* debug) const;
    void Release();

    dtAvoidanceConfig m_Config;
    float m_InvHorizon;
    float m_MaxSpeed;
    float m_InvMaxSpeed;
    int m_DiscCapacity;
    Disc* m_Discs;
    int m_DiscCount;
    int m_WallCapacity;
    Wall* m_Walls;
    int m_WallCount;
};

class dtWallBoundary
{
public:
    static const int kMaxSegments = 8;
    struct Segment
    {
        float start[3];
        float end[3];
        float distSqr;
        // 1 where the mesh has no neighbour, 0 where the filter refuses the neighbour.
        uint8_t kind;
    };

    dtWallBoundary();
    void Clear();
    void Refresh(dtPolyId polygon, const float* centre, float range, dtMeshQuery* query, const dtPolyFilter* filter);
    const float* Centre() const { return m_Centre; }
    int SegmentCount() const { return m_Count; }
    const Segment& SegmentAt(int i) const { return m_Segments[i]; }
    // Keeps the segments ordered by distance, at most kMaxSegments.
    void Insert(float distSqr, const float* start, const float* end, uint8_t kind);

private:
    // Where the last Refresh was made, or FLT_MAX in each component after Clear.
    float m_Centre[3];
    Segment m_Segments[kMaxSegments];
    int m_Count;
};
