// Moves every navigation agent of a level: move requests become paths
// through the request queue, neighbours come from the proximity grid, and
// each step steers, avoids, integrates, separates, crosses off-mesh links
// and clamps the agents back onto the mesh.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/Source/DetourAgentGrid.h"
#include "External/Recast/Detour/Source/DetourAvoidance.h"
#include "External/Recast/Detour/Source/DetourCorridor.h"
#include "External/Recast/Detour/Source/DetourPathQueue.h"

// Optional profiling of the crowd step; the navigation manager provides one.
class dtContext
{
public:
    virtual ~dtContext() {}
    // The defaults report timers as off and both timer calls do nothing, so a context that
    // overrides nothing can be passed around without recording anything.
    virtual bool TimersEnabled() const { return false; }
    virtual void StartTimer(int) {}
    virtual void StopTimer(int) {}
};

// Each value is a separate bit, so flags combine with a bitwise or: smooth turns with avoidance is
// 1 | 2 = 3. All six together make 63, which fits the eight-bit updateFlags field; a flag of 256
// or more would be cut off there.
enum dtCrowdUpdateFlags
{
    DT_CROWD_SMOOTH_TURNS = 1,
    DT_CROWD_AVOIDANCE = 2,
    DT_CROWD_SEPARATION = 4,
    DT_CROWD_VISIBILITY_SHORTCUTS = 8,
    DT_CROWD_TOPOLOGY_SHORTCUTS = 16,
    DT_CROWD_AUTO_OFFMESH = 32,
};

// These values exclude one another and are compared whole, unlike the update flags, which are
// bits: 3 means waiting, not walking plus off-mesh. The member keeps its value in an eight-bit
// field.
enum dtCrowdMemberState
{
    DT_MEMBER_IDLE = 0,
    DT_MEMBER_WALKING = 1,
    DT_MEMBER_OFFMESH = 2,
    DT_MEMBER_WAITING = 3,
};

struct dtCrowdMemberParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    int32_t priorityKey;
    uint8_t updateFlags;
    uint8_t avoidanceType;
    uint32_t walkableMask;
    // Plain address: copying the parameters copies only the pointer, and the struct has no
    // destructor that would free what it points to.
    void* userData;
};

struct dtCrowdNeighbour
{
    int32_t id;
    float time;
};

struct dtCrowdMember
{
    dtCorridor corridor;
    dtWallBoundary boundary;
    dtCrowdMemberParams params;
    // Fixed room for eight entries, so neighbourCount has to stay within 0 to 8 and bounds any
    // loop over the array.
    dtCrowdNeighbour neighbours[8];
    int32_t neighbourCount;
    // The three corner arrays run in parallel and hold at most four corners. Corner i has its
    // polygon at cornerPolys[i], its flags at cornerFlags[i] and its x, y, z from cornerPoints[i *
    // 3], so corner 2 occupies floats 6 to 8.
    dtPolyId cornerPolys[4];
    float cornerPoints[4 * 3];
    uint8_t cornerFlags[4];
    int32_t cornerCount;
    float position[3];
    float displacement[3];
    float desiredVelocity[3];
    float velocity[3];
    float newVelocity[3];
    float realisedVelocity[3];
    float topologyTimer;
    float desiredSpeed;
    uint8_t state;
    uint8_t active;
    uint8_t stopped;
    uint8_t nearGoal;
    uint8_t requestPending;
};

struct dtOffMeshAnimation
{
    float initial[3];
    float start[3];
    float end[3];
    dtPolyId poly;
    float t;
    float length;
    uint8_t active;
};

struct dtCrowdMoveRequest
{
    uint8_t state;
    // An index instead of a pointer, so it has meaning only against the member array of the same
    // crowd.
    int32_t member;
    dtPolyId ref;
    float pos[3];
    dtPathRequestHandle handle;
    dtPolyId adjustRef;
    float adjustPos[3];
    // Holds up to 32 polygons, and tempCount must not exceed that.
    dtPolyId temp[32];
    int32_t tempCount;
};

// Stored in the eight-bit state of a move request. None is zero, so a request cleared to zero
// bytes reads as having no work.
enum dtCrowdRequestState
{
    DT_REQUEST_NONE = 0,
    DT_REQUEST_VALID = 1,
    DT_REQUEST_REQUESTING = 2,
    DT_REQUEST_WAITING = 3,
    DT_REQUEST_ADJUST = 4,
};

struct dtCrowdObstacle
{
    float position[3];
    float velocity[3];
    float radius;
    float height;
};

struct dtCrowdDebugHook
{
    int member;
    float shortcutStart[3];
    float shortcutEnd[3];
    dtAvoidanceDebugRecord* avoidance;
};

// Reaches its members, requests, obstacles and helpers through raw pointers. A member-by-member
// copy would leave two crowds sharing the same storage, which the deleted copy operations rule
// out.
class dtAgentCrowd
{
public:
    dtAgentCrowd();
    ~dtAgentCrowd();
    dtAgentCrowd(const dtAgentCrowd&) = delete;
    dtAgentCrowd& operator=(const dtAgentCrowd&) = delete;

    bool Initialize(int memberCapacity, float maxRadius, const dtTiledMesh* mesh, int pathIterations);
    void Release();
    bool ResizeMembers(int capacity);

    int AddMember(const float* position, const dtCrowdMemberParams& params);
    void RemoveMember(int index);
    bool RequestTarget(int index, dtPolyId polygon, const float* position);
    bool NudgeTarget(int index, dtPolyId polygon, const float* position);
    void ClearTarget(int index);
    void SetMemberPath(int index, const float* target, const dtPolyId* path, int count, bool partial);
    void MoveMemberTo(int index, const float* position);
    void SetMemberPosition(int index, const float* position);
    void SetMemberVelocity(int index, const float* velocity);
    void SetMemberStopped(int index);
    void ResumeMember(int index);
    void UpdateMemberParams(int index, const dtCrowdMemberParams& params);
    void ForceRepath(int index);
    void CompleteOffMeshTraversal(int index);

    const float* MemberSteerTarget(const dtCrowdMember* member) const;
    const dtPolyFilter* MemberFilter(int index);
    float DistanceToGoal(const dtCrowdMember* member, float range) const;
    dtCrowdMember* MemberAt(int index);
    // Reports the number of slots, not of agents in use, so a loop up to this value has to look at
    // each member's active flag.
    int MemberCapacity() const { return m_MemberCapacity; }
    dtOffMeshAnimation* MemberAnimationAt(int index);
    dtAvoidanceConfig* AvoidanceConfigAt(int index);
    void SetAvoidanceConfig(int index, const dtAvoidanceConfig& config);
    int CollectActiveMembers(dtCrowdMember** out, int max);

    int AddObstacle();
    void RemoveObstacle(int slot);
    void SetObstaclePosition(int slot, const float* position);
    void SetObstacleVelocity(int slot, const float* velocity);
    void SetObstacleShape(int slot, float radius, float height);

    void Step(float dt, dtCrowdDebugHook* debug, dtContext* context);

    const float* QueryExtents() const { return m_QueryExtents; }
    int SampleCount() const { return m_SampleCount; }
    // Hands out the crowd's own pointer and not a copy, so what the caller sees lasts no longer
    // than the object behind it.
    const dtMeshQuery* Query() const { return m_Query; }
    int RequestCount() const { return m_RequestCount; }

private:
    // Checks the range only: with a capacity of 4 it accepts 0 to 3, whether or not the slot is
    // active. A capacity of 0 rejects every index.
    bool ValidIndex(int index) const { return index >= 0 && index < m_MemberCapacity; }
    // Recovers the index by pointer subtraction, so the argument must point into the current
    // m_Members array. A copy of a member held elsewhere, or a pointer into an earlier array,
    // gives a meaningless result.
    int MemberIndex(const dtCrowdMember* member) const { return static_cast<int>(member - m_Members); }
    dtCrowdMoveRequest* RequestFor(int index);
    dtCrowdMoveRequest* NewRequest(int index);
    bool RebuildGrid();
    void UpdateMoveRequests();
    void OptimizeTopology(float dt);
    void CheckPathAhead(dtCrowdMember* member);
    void FindNeighbours(dtCrowdMember* member);

    int m_MemberCapacity;
    int m_PathIterations;
    dtCrowdMember* m_Members;
    // Holds addresses and not indices, so its entries are usable only while the members they point
    // to stay where they are.
    dtCrowdMember** m_Active;
    int m_ActiveCount;
    dtOffMeshAnimation* m_Animations;
    dtPolyFilter* m_Filters;
    dtPathRequestQueue* m_PathQueue;
    // Stored by value with eight slots, so valid indices are 0 to 7.
    dtAvoidanceConfig m_Configs[8];
    dtAvoidanceSampler* m_Sampler;
    dtAgentGrid* m_Grid;
    dtPolyId* m_PathResult;
    int m_ObstacleCapacity;
    int m_ObstaclesInUse;
    uint8_t* m_ObstacleUsed;
    dtCrowdObstacle* m_Obstacles;
    float m_QueryExtents[3];
    int m_SampleCount;
    dtCrowdMoveRequest* m_Requests;
    int m_RequestCount;
    dtMeshQuery* m_Query;
    // Pointer to const: the crowd can read the mesh through it but not change it.
    const dtTiledMesh* m_Mesh;
};
