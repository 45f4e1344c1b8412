#pragma once

// The pool of temporary render textures. A released buffer waits on the
// free list and is handed out again for the next request with the same
// description; buffers unused for more than 15 frames are destroyed. The
// engine creates the one manager at start-up and deletes it at clean-up;
// the player loop collects once per frame.

#include <list>
#include <set>

#include "Runtime/BaseClasses/InstanceID.h"

class RenderTexture;

enum TempBufferFlags
{
    kTempBufferCube = 1,
    kTempBufferDiscardOnReuse = 2,
    kTempBufferShadowCompare = 4,
};

enum TempBufferReadWrite
{
    kTempBufferDefault = 0, // follows the active colour space
    kTempBufferLinear = 1,
    kTempBufferSRGB = 2,
};

class RenderBufferManager
{
public:
    enum
    {
        kFramesBeforeRelease = 15
    };

    ~RenderBufferManager();

    // A width or height below 1 takes the current camera's pixel size (null
    // without a camera; cube requests need a size). Null when the request
    // cannot be served.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int format, int flags, int readWrite);
    void ReleaseTempBuffer(RenderTexture* texture);
    // Drops a destroyed texture from the handed-out and free lists.
    void Forget(InstanceID texture);
    void GarbageCollect();
    // Destroys every buffer, handed out or free.
    void Cleanup();

    int GetFrameCount() const { return m_FrameCount; }
    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetTakenCount() const { return m_Taken.size(); }

private:
    struct FreeEntry
    {
        int frame;
        InstanceID texture;
    };
    std::list<FreeEntry> m_Free;
    std::set<InstanceID> m_Taken;
    int m_NameCounter = 0;
    int m_FrameCount = 0;
};

RenderBufferManager& GetRenderBufferManager();
RenderBufferManager* GetRenderBufferManagerPtr();
void InitializeRenderBufferManager();
void CleanupRenderBufferManager();
