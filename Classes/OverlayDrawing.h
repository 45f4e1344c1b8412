#pragma once
// The shell's overlays (the keyboard's editing bar, the web view) drawn
// over the frame before it is presented: a draw list of our kit in view
// points, scaled to the surface; text through FreeType, its textures kept
// between frames.
#include "Platform/UIKit/UIDrawList.h"

class GfxDevice;

// Identity matrices, the whole surface as viewport, no culling and no depth:
// what the shell's overlays (the indicator, the keyboard bar, the lists
// below) draw under.
void SetUpOverlayScreenSpace(GfxDevice& device);

void DrawOverlayList(const UIDrawList& list, float viewWidth, float viewHeight);
// Drops the text textures and the font (the device goes away).
void ReleaseOverlayDrawing();
// Forgets the text textures, whose context was lost; the font stays.
void ForgetOverlayTextures();
// The key window's views (an in-game web view) over the frame.
void DrawKeyWindowOverFrame();
// The Game Center view shown modally, when there is one.
void DrawGameCenterViewOverFrame();
