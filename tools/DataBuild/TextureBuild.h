#pragma once

// Texture2D assets of the data folder, made from PNG files in the sources:
// {"id": N, "class": "Texture2D", "name": ..., "source": "Textures/x.png",
//  "format": "RGBA32" | "RGB24" | "ARGB32" | "Alpha8" | "RGB565" | "RGBA4444",
//  "mipmaps": bool, "filterMode": 0-2, "wrapMode": 0-1, "aniso": N,
//  "readable": bool}.

#include <string>

#include <nlohmann/json.hpp>

class PersistentManager;

// Decodes the asset's PNG (relative to the sources folder), converts it to
// the asked format, builds its mip chain and places it in the file under
// its id. Answers an error text, or empty on success.
std::string BuildTextureAsset(const nlohmann::json& asset, const std::string& sourcesFolder,
                              PersistentManager& persistent, const char* path);
