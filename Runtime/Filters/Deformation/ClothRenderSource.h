#pragma once

// What the cloth renderer reads of the cloth component on its game object.
// The physics library implements it; the engine's wiring installs the
// look-up that finds it on a game object.

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace Tavro
{
class GameObject;

// The cloth's render buffers as the renderer draws them. The texture
// coordinates and tangents count only when they hold one entry per entry of
// the position source; colours are padded by the renderer.
struct ClothRenderBuffers
{
    const Vector3f* positions = nullptr;
    const Vector3f* normals = nullptr;
    size_t sourceSize = 0;
    // Vertices drawn, and the simulated ones the bounds enclose.
    int vertexCount = 0;
    UInt32 simulatedCount = 0;
    const UInt16* indices = nullptr;
    UInt32 indexCount = 0;
    size_t indexSourceSize = 0;
    const Vector2f* uv0 = nullptr;
    size_t uv0Size = 0;
    const Vector2f* uv1 = nullptr;
    size_t uv1Size = 0;
    const Vector4f* tangents = nullptr;
    size_t tangentSize = 0;
    dynamic_array<ColorRGBA32>* colors = nullptr;
};

class ClothRenderSource
{
public:
    virtual ~ClothRenderSource() {}
    // Some vertices to draw, simulated or new.
    virtual bool HasVertices() const = 0;
    // The simulation (or the cloth's building) left a state not drawn yet.
    virtual bool HasNewData() const = 0;
    virtual void ClearNewData() = 0;
    // Brings the render buffers in step with the simulation.
    virtual void UpdateRenderBuffers() = 0;
    virtual void GetRenderBuffers(ClothRenderBuffers& out) = 0;
    virtual void SetSuspended(bool suspended) = 0;
};

typedef ClothRenderSource* (*ClothRenderSourceLookup)(GameObject& gameObject);
void SetClothRenderSourceLookup(ClothRenderSourceLookup lookup);
// The cloth of the game object, or null (also without a look-up).
ClothRenderSource* FindClothRenderSource(GameObject& gameObject);

} // namespace Tavro
