#pragma once

// Texture2D assets of the data folder, made from PNG files in the sources:
// {"id": N, "class": "Texture2D", "name": ..., "source": "Textures/x.png",
//  "format": "RGBA32" | "RGB24" | "ARGB32" | "Alpha8" | "RGB565" | "RGBA4444",
//  "mipmaps": bool, "filterMode": 0-2, "wrapMode": 0-1, "aniso": 1-16,
//  "readable": bool}; in place of "source", "draw" paints the image (see
// PaintImage in Painter.h).

// Cube maps of one colour per face, in the device's face order (+X, -X,
// +Y, -Y, +Z, -Z):
// {"id": N, "class": "Cubemap", "name": ..., "size": power of two,
//  "faceColors": six [r, g, b, a] byte lists, "mipmaps": bool}.

#include <string>

class Cubemap;
class PaintCanvas;
class SourceValue;
class Texture2D;

// Decodes the asset's PNG (relative to the sources folder), converts it to
// the asked format and builds its mip chain. Answers the texture, not yet
// persistent, or null with the reason in `error`.
Texture2D* BuildTextureAsset(const SourceValue& asset, const std::string& sourcesFolder, std::string& error);
Cubemap* BuildCubemapAsset(const SourceValue& asset, std::string& error);

// Stores a painted canvas as the first level of an RGBA32 texture made at
// the canvas's size (bottom row first, as textures keep it) and rebuilds the
// texture's mip levels from it.
void StoreCanvasInTexture(const PaintCanvas& canvas, Texture2D& texture);
