#pragma once

// The GUI's renderer: the 16 x 16 clip texture published as the global
// shader texture "_GUIClipTexture" (its texture matrix the device's
// "_GUIClipTextureMatrix", its coordinates generated from eye-space
// positions), the blend, text and blit materials made from the built-in GUI
// shaders, nine-slice textured quads and laid-out texts. Installed as the
// GUI drawing services at start-up; everything is made on first use and
// kept for the process.

#include "Runtime/IMGUI/GUIDrawing.h"

class Material;
class Texture;
class Texture2D;

void InitializeGUIClipTexture();
Texture2D* GetGUIClipTexture();
Material* GetGUIBlendMaterial();
Material* GetGUITextMaterial();
Material* GetGUIBlitMaterial();

// A nine-slice quad with every pass of the material, in GUI coordinates
// (the device's matrices as the clip stack loads them), through the one
// textured-quad routine of the screen-space GUI: edges snapped to whole
// pixels, padded non-power-of-two textures sampled where their data lies.
// Logs "DrawGUITexture: texture is null" for a null texture.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Material* material);

// The GUI drawing services of this renderer.
void InstallGUIRendering();
void UninstallGUIRendering();
// The GUI's internal calls that need the materials.
void RegisterGUIRenderingInternalCalls();
