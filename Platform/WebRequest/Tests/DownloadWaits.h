#pragma once

// Test support: the main thread's side of downloads outside the frame loop.

#include "Platform/WebRequest/WWW.h"

#include <chrono>

// Hands the transfers' deliveries to the downloads, as each frame does, until
// `done` holds or 20 seconds have passed; true when it held.
template <typename Done>
bool HandOverUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        WaitForWebDownloads(0.05);
    }
    return true;
}

// Takes the download to its end as the frame loop would, and through its own
// wait once it has a web stream.
inline bool RunUntilDone(WWW& download)
{
    return HandOverUntil([&download] {
        download.WaitUntilDone();
        return download.IsDone();
    });
}
