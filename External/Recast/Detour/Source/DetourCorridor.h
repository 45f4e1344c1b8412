// The polygon corridor an agent follows: its position on the first polygon,
// its target on the last, and the polygons between, kept consistent while
// both ends move and the path is shortened.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/Source/DetourMeshQuery.h"

// Flag bit 0: the polygons ahead are passable; bit 1: the path is partial.
static const uint8_t DT_CORRIDOR_PASSABLE = 1;
// A separate bit from DT_CORRIDOR_PASSABLE, so a flags value of 3 means passable and partial at
// once.
static const uint8_t DT_CORRIDOR_PARTIAL = 2;

int dtSpliceStartVisited(dtPolyId* path, int count, int capacity, const dtPolyId* visited, int visitedCount);
// Edits path in place and returns the new polygon count, which the caller must store; capacity is
// the number of polygons the array can hold, not the number in use.
int dtSpliceEndVisited(dtPolyId* path, int count, int capacity, const dtPolyId* visited, int visitedCount);
int dtSpliceStartShortcut(dtPolyId* path, int count, int capacity, const dtPolyId* visited, int visitedCount);

class dtCorridor
{
public:
    dtCorridor();
    ~dtCorridor();
    // The corridor holds its path through a raw pointer, so a member-wise copy would leave two
    // corridors with the same array. The crowd relocates corridors bytewise instead and never
    // destroys the old record.
    dtCorridor(const dtCorridor&) = delete;
    dtCorridor& operator=(const dtCorridor&) = delete;

    bool Initialize(const dtTiledMesh* mesh, int capacity);
    void Release();
    void Restart(dtPolyId polygon, const float* position);
    void Assign(const float* target, const dtPolyId* path, int count, bool partial);
    void CollapseToTarget();
    void SetPassable(bool passable);
    void MarkStale(bool stale);
    // The point reached may differ from the one asked for, so callers read Position() back
    // afterwards.
    void SlideStart(const float* position, dtMeshQuery* query, const dtPolyFilter* filter);
    void SlideTarget(const float* target, dtMeshQuery* query, const dtPolyFilter* filter);
    // points takes three floats per corner, while flags and polys take one entry each; max counts
    // corners, not floats.
    int Corners(float* points, uint8_t* flags, dtPolyId* polys, int max, dtMeshQuery* query) const;
    void ShortcutVisible(const float* next, float range, dtMeshQuery* query, const dtPolyFilter* filter);
    bool ShortcutSearch(dtMeshQuery* query, const dtPolyFilter* filter);
    bool EnterOffMeshLink(dtPolyId offMesh, dtPolyId* refs, float* start, float* end, dtMeshQuery* query);

    const float* Position() const { return m_Position; }
    const float* Target() const { return m_Target; }
    const dtPolyId* Path() const { return m_Path; }
    int Count() const { return m_Count; }
    int Capacity() const { return m_Capacity; }
    // An empty corridor yields 0, which callers treat as no polygon.
    dtPolyId FirstPolygon() const { return m_Count > 0 ? m_Path[0] : 0; }
    dtPolyId LastPolygon() const { return m_Count > 0 ? m_Path[m_Count - 1] : 0; }
    uint8_t Flags() const { return m_Flags; }
    uint32_t Version() const { return m_Version; }

private:
    float m_Position[3];
    float m_Target[3];
    const dtTiledMesh* m_Mesh;
    // The first m_Count of m_Capacity entries are in use, ordered from the agent's polygon to the
    // target's.
    dtPolyId* m_Path;
    int32_t m_Count;
    int32_t m_Capacity;
    uint8_t m_Flags;
    uint32_t m_Version;
};
