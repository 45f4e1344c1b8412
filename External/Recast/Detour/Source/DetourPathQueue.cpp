/*
 * Holds path requests in a fixed set of slots and runs them through one shared sliced search.
 * Submit fills a free slot, Service advances the slot at m_Head within an iteration budget, and
 * callers poll StatusOf and fetch with TakeResult, which frees the slot. A handle of zero marks a
 * free slot. Initialize must succeed first, and a filter must outlive the request that points to
 * it.
 */
#include "External/Recast/Detour/Source/DetourPathQueue.h"

#include <cstring>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/DetourMath.h"

dtPathRequestQueue::dtPathRequestQueue() : m_NextHandle(1), m_MaxPathLength(0), m_Head(0), m_Query(nullptr)
{
    // Null path pointers let Release run before any Initialize.
    std::memset(m_Requests, 0, sizeof(m_Requests));
}

dtPathRequestQueue::~dtPathRequestQueue()
{
    Release();
}

void dtPathRequestQueue::Release()
{
    dtDeleteObject(m_Query);
    m_Query = nullptr;
    for (Request& r : m_Requests)
    {
        dtFree(r.path);
        r.path = nullptr;
    }
}

bool dtPathRequestQueue::Initialize(int maxPathLength, int nodeCapacity, const dtTiledMesh* mesh)
{
    Release();
    m_Query = dtNewObject<dtMeshQuery>();
    if (m_Query == nullptr || dtFailed(m_Query->Initialize(mesh, nodeCapacity)))
        return false;
    m_MaxPathLength = maxPathLength;
    for (Request& r : m_Requests)
    {
        r.handle = 0;
        r.path = static_cast<dtPolyId*>(dtAlloc(sizeof(dtPolyId) * (maxPathLength > 0 ? maxPathLength : 1)));
        if (r.path == nullptr)
            return false;
    }
    m_Head = 0;
    return true;
}

dtPathRequestHandle dtPathRequestQueue::Submit(dtPolyId startRef, dtPolyId endRef, const float* startPos,
                                               const float* endPos, const dtPolyFilter* filter)
{
    if (m_Query == nullptr)
        return 0;
    for (Request& r : m_Requests)
    {
        if (r.handle != 0)
            continue;
        r.handle = m_NextHandle++;
        // Zero means no request, so after handle 0xFFFFFFFF the next one is 1.
        if (m_NextHandle == 0)
            m_NextHandle = 1;
        dtVcopy(r.startPos, startPos);
        dtVcopy(r.endPos, endPos);
        r.startRef = startRef;
        r.endRef = endRef;
        r.filter = filter;
        r.count = 0;
        r.status = 0;
        r.keepAlive = 0;
        return r.handle;
    }
    // With all slots taken the caller gets 0 and can submit again later.
    return 0;
}

void dtPathRequestQueue::Service(int budget)
{
    if (m_Query == nullptr)
        return;
    for (int i = 0; i < kSlots; ++i)
    {
        // The mask works as a modulo because kSlots is a power of two.
        Request& r = m_Requests[m_Head & (kSlots - 1)];
        if (r.handle == 0)
        {
            m_Head++;
            continue;
        }
        if (dtSucceeded(r.status) || dtFailed(r.status))
        {
            // A finished result nobody takes is kept for two visits; the third frees the slot.
            r.keepAlive++;
            if (r.keepAlive > 2)
            {
                r.handle = 0;
                r.status = 0;
            }
            m_Head++;
            continue;
        }
        // Status 0 means submitted but not started.
        if (r.status == 0)
            r.status = m_Query->StartPathSearch(r.startRef, r.endRef, r.startPos, r.endPos, r.filter);
        if (dtInProgress(r.status))
        {
            int done = 0;
            r.status = m_Query->StepPathSearch(budget, &done);
            budget -= done;
        }
        if (dtSucceeded(r.status))
            r.status = m_Query->EndPathSearch(r.path, &r.count, m_MaxPathLength);
        // Leaving m_Head in place lets the next call resume this search, whose state sits in
        // m_Query.
        if (budget <= 0)
            break;
        m_Head++;
    }
}

dtResult dtPathRequestQueue::StatusOf(dtPathRequestHandle handle) const
{
    for (const Request& r : m_Requests)
        if (handle != 0 && r.handle == handle)
            return r.status;
    return DT_FAILURE;
}

dtResult dtPathRequestQueue::TakeResult(dtPathRequestHandle handle, dtPolyId* path, int* count, int max)
{
    for (Request& r : m_Requests)
    {
        if (handle == 0 || r.handle != handle)
            continue;
        // A path longer than max is cut: 40 polygons with max 32 give the first 32.
        const int n = std::min(r.count, max);
        if (n > 0)
            std::memcpy(path, r.path, sizeof(dtPolyId) * n);
        *count = n;
        r.handle = 0;
        r.status = 0;
        return DT_SUCCESS;
    }
    return DT_FAILURE;
}
