#pragma once

// Two sides of a comparison timed in turns within one run: each round sets
// up one side, runs an untimed frame and `frames` timed ones, then does the
// same for the other side. The figures are the medians over the rounds of
// each side's time a frame and of the rounds' ratios, so that a change of
// the machine's speed during the run (other work, a processor's clock)
// falls on both sides alike instead of on whichever ran at the time.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

struct PairedSide
{
    std::function<void()> setUp;
    std::function<void()> frame;
};

struct PairedFigures
{
    double firstMicroseconds = 0;
    double secondMicroseconds = 0;
    // The second side's time over the first's: the first side's speed-up.
    double ratio = 0;
};

inline double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline PairedFigures RunPairedRounds(int rounds, int frames, const PairedSide& first, const PairedSide& second)
{
    auto timeSide = [frames](const PairedSide& side) {
        side.setUp();
        side.frame();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            side.frame();
        std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        return elapsed.count() / frames;
    };
    std::vector<double> a, b, ratios;
    for (int round = 0; round < rounds; ++round)
    {
        a.push_back(timeSide(first));
        b.push_back(timeSide(second));
        ratios.push_back(b.back() / a.back());
    }
    PairedFigures figures;
    figures.firstMicroseconds = MedianOf(a);
    figures.secondMicroseconds = MedianOf(b);
    figures.ratio = MedianOf(ratios);
    return figures;
}
