#pragma once

// The render loops' accumulator of renderer draws: one per pass. Draws of
// renderers of one kind with one channel binding are collected and handed
// over together to that kind's batched draw (mesh renderers batch them
// statically or dynamically); anything that cannot batch is drawn at once.

#include <vector>

#include "Runtime/Math/Matrix4x4.h"

class BaseRenderer;
struct ChannelBinding;

struct BatchInstanceData
{
    Matrix4x4f xform;
    BaseRenderer* renderer = nullptr;
    int subMeshIndex = 0;
    int xformType = 0;
};

// A renderer kind's own draw of two or more collected renderers (the
// kind's renderers build their geometry themselves, like particles).
typedef void (*BatchDrawFunction)(const BatchInstanceData* instances, size_t count, const ChannelBinding& channels);

class BatchRenderer
{
public:
    BatchRenderer();

    // Registers the batched draw of a renderer kind (null: the kind draws
    // one by one). Set when the kind's class initialises.
    static void SetBatchDrawFunction(int rendererType, BatchDrawFunction draw);
    static BatchDrawFunction GetBatchDrawFunction(int rendererType);

    // The binding is kept by pointer until Flush; callers keep it alive.
    void Add(BaseRenderer* renderer, int subMeshIndex, const ChannelBinding* channels, const Matrix4x4f& worldMatrix,
             int transformType);
    void Flush();

private:
    std::vector<BatchInstanceData> m_BatchInstances;
    const ChannelBinding* m_ActiveChannels = nullptr;
    int m_ActiveType = 0;
};
