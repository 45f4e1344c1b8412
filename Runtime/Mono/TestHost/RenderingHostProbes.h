#pragma once

// Internal calls of the engine test host for the rendering API's tests:
// clearing and reading back the main framebuffer (with --gfx), text assets
// from bytes, and the queue of property blocks released by the collector.

// The headless framebuffer's size with --gfx.
const int kRenderingHostWidth = 64;
const int kRenderingHostHeight = 64;

// realDevice: the ES 2.0 device draws (--gfx), not the recording one.
void RegisterRenderingHostProbes(bool realDevice);
