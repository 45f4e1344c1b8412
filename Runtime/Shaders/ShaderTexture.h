#pragma once

// The shader library binds textures through its own interface; this is the
// one adapter per engine texture that answers it. The adapter holds the
// texture's instance ID (a destroyed texture answers as no texture) and
// forwards the texture's UV-scale and mip-bias changes to the texture
// environments that use it.

namespace Lumerka
{
class TexEnvTexture;
}
class Texture;

// Null for null. Adapters live for the run, one per texture ever bound.
Lumerka::TexEnvTexture* GetShaderTexture(Texture* texture);
