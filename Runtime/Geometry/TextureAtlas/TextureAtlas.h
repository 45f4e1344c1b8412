#pragma once

// Packs textures into one power-of-two atlas and answers each input's
// rectangle in atlas texture coordinates. The atlas is sized from the total
// area, inputs go in largest first through a binary-split rectangle packer,
// and the atlas grows (and finally the inputs shrink) until all fit. When
// every input is DXT1 or DXT5 the blocks are copied as they are and the
// atlas stays compressed; otherwise it is ARGB32.

#include "Runtime/Math/Rect.h"

class Texture2D;

// One node of the packer tree: a leaf is free or used; an inner node has
// two children that split its rectangle. The tree owns its children.
class AtlasNode
{
public:
    AtlasNode() = default;
    AtlasNode(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    ~AtlasNode();
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;

    // The leaf that takes a width x height rectangle, or null.
    AtlasNode* Insert(int w, int h, int padding, bool alignTo4);
    void Clear();

    AtlasNode* children[2] = {nullptr, nullptr};
    float x = 0.0F, y = 0.0F, width = 0.0F, height = 0.0F;
    bool used = false;
};

// Duplicate inputs are packed once and share their rectangle; null inputs
// get (0, 0, 0, 0). With updateAtlas the atlas's mip chain is rebuilt (for
// uncompressed atlases) and it is uploaded.
bool PackTexturesUnique(Texture2D& atlas, int maxAtlasSize, int count, Texture2D* const* inputs, Rectf* outRects,
                        int padding, bool updateAtlas, bool makeNoLongerReadable);
// The inputs must be distinct and non-null.
bool PackTextures(Texture2D& atlas, int maxAtlasSize, int count, Texture2D* const* inputs, Rectf* outRects,
                  int padding, int extraCreationFlags);
