#pragma once

// The render queue a "Queue" tag value names: "Background" 1000, "Geometry"
// 2000, "AlphaTest" 2450, "Transparent" 3000, "Overlay" 4000, in any case,
// optionally followed by a signed offset ("Transparent+1" is 3001).

namespace Lumerka
{
enum
{
    kGeometryQueue = 2000,
};

// False (outQueue untouched) when the value names no queue. An offset past
// int's range saturates instead of wrapping.
bool ParseRenderQueue(const char* value, int& outQueue);
} // namespace Lumerka
