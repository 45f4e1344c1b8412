// Path requests of the crowd, served a few search iterations per frame over
// up to eight requests in turn, each with its own sliced search.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/Source/DetourMeshQuery.h"

typedef uint32_t dtPathRequestHandle;

class dtPathRequestQueue
{
public:
    static const int kSlots = 8;

    dtPathRequestQueue();
    ~dtPathRequestQueue();
    dtPathRequestQueue(const dtPathRequestQueue&) = delete;
    dtPathRequestQueue& operator=(const dtPathRequestQueue&) = delete;

    bool Initialize(int maxPathLength, int nodeCapacity, const dtTiledMesh* mesh);
    dtPathRequestHandle Submit(dtPolyId startRef, dtPolyId endRef, const float* startPos, const float* endPos,
                               const dtPolyFilter* filter);
    void Service(int budget);
    dtResult StatusOf(dtPathRequestHandle handle) const;
    dtResult TakeResult(dtPathRequestHandle handle, dtPolyId* path, int* count, int max);
    // Exposed so that the wrap of the handles can be exercised.
    void SetNextHandle(uint32_t handle) { m_NextHandle = handle; }

private:
    struct Request
    {
        dtPathRequestHandle handle;
        float startPos[3];
        float endPos[3];
        dtPolyId startRef;
        dtPolyId endRef;
        dtPolyId* path;
        int32_t count;
        dtResult status;
        int32_t keepAlive;
        const dtPolyFilter* filter;
    };
    void Release();

    Request m_Requests[kSlots];
    uint32_t m_NextHandle;
    int32_t m_MaxPathLength;
    int32_t m_Head;
    dtMeshQuery* m_Query;
};
