#pragma once
// The scene's side of a super-size screenshot: the render manager's screen
// cameras drawn again for each tile with their projections shifted by a
// fraction of their own pixel, the textures' mip bias sharpened for the
// factor and the anisotropy raised, all put back afterwards. The engine's
// wiring installs it (SetScreenshotTileRenderer).

class ScreenshotTileRenderer;

ScreenshotTileRenderer& GetSceneScreenshotTiles();
