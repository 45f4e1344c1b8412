#pragma once

#include <atomic>

// Progress of one loading batch, as the caller of the batch reports it. The
// batch may run on the loading thread while the main thread reads `out`
// (an operation's progress), so it is stored atomically.

struct LoadProgress
{
    std::atomic<float>* out = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;

    void Advance(float n)
    {
        done = done + n < total ? done + n : total;
        if (out)
            out->store(total == 0.0f ? 1.0f : done * weight / total, std::memory_order_relaxed);
    }
};
