#pragma once

// The widget toolkit's atlases and bitmap fonts in "widgets.assets". Each
// is a prefab: a game object whose script behaviour (SpriteAtlas or
// BitmapFont) holds its sprites or glyphs, with its texture and material.
//
// {"id": N, "class": "WidgetAtlas", "name": ..., "script": MonoScript id,
//  "shader": shader name, "padding": pixels (1), "maxSize": pixels (2048),
//  "pixelScale": number (1),
//  "sprites": [{"name": ..., "source": "Widgets/x.png",
//               "border": [left, top, right, bottom] pixels, "trim": bool}]}
// packs the PNG sources into one RGBA texture: each sprite's frame rectangle
// is where it lies (pixels, y down), its inner rectangle the frame less its
// border, and a trimmed sprite loses its transparent edges, kept as margins.
// A sprite may be painted by the build instead: "draw" in place of "source"
// (see PaintImage in Painter.h).
//
// {"id": N, "class": "BitmapFont", "name": ..., "script": MonoScript id,
//  "shader": shader name, "file": font file, "fallbackFile": font file,
//  "size": pixels, "characters": text, "charactersFile": UTF-8 text file
//  relative to the sources, "characterSet": a two-byte national set by its
//  converter name ("GB2312"), "format": "RGBA32" (default) or "RGBA4444",
//  "padding": pixels (1)}
// renders every character of the texts, of the set (and printable ASCII) with FreeType,
// from the fallback face where the first lacks it, packs the glyphs into one
// texture (white, the coverage in alpha) and stores their rectangles,
// offsets, advances and the first face's kerning pairs.
//
// Shaders are looked up by name among the context's shaders.
//
// The texture is stored at the asset's id, the material at id + 1, the game
// object at id + 2, its transform at id + 3 and the behaviour at id + 4.

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

class MonoBehaviour;
class Object;
class Shader;
class SourceValue;
class ScriptReferenceResolver;

struct WidgetBuildContext
{
    std::string sourcesFolder;
    const std::vector<Shader*>* shaders = nullptr;
    // Makes the object persistent at the id of the shared assets; false when
    // the id is taken.
    std::function<bool(Object*, SInt32)> place;
    // The MonoScript of a shared asset id, or null.
    std::function<Object*(SInt32)> script;
    // Sets the listed fields on the behaviour's script instance.
    std::function<std::string(MonoBehaviour&, const SourceValue&)> applyFields;
};

// {"id": N, "class": "Shader", "source": "Shaders/x.shader"}: a shader of
// the game's own, parsed and checked as the built-in ones are. Null and the
// refusal in `error` when it does not build.
Shader* BuildShaderAsset(const SourceValue& asset, const std::string& sourcesFolder, std::string& error);

std::string BuildWidgetAtlas(const SourceValue& asset, WidgetBuildContext& context);
std::string BuildBitmapFont(const SourceValue& asset, WidgetBuildContext& context);
