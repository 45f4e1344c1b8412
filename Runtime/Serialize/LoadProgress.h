#pragma once

// Progress of one loading batch, as the caller of the batch reports it.

struct LoadProgress
{
    float* out = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;

    void Advance(float n)
    {
        done = done + n < total ? done + n : total;
        if (out)
            *out = total == 0.0f ? 1.0f : done * weight / total;
    }
};
