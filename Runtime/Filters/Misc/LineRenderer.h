#pragma once

// A polyline drawn as a ribbon that faces the camera: each point becomes two
// vertices offset sideways in camera space, with width and colour going from
// the first point to the last. The ribbon is rebuilt into the device's
// dynamic vertex buffer at every draw as one triangle strip; nothing is
// cached between frames. The trail renderer shares the ribbon builder.

#include <vector>

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"

namespace Tavro
{

// One built ribbon vertex: camera-space position, colour, uv (24 bytes).
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineVertex) == 24, "ribbon vertices are 24 bytes");

// What the ribbon builder reads and where it writes.
struct LineParameters
{
    LineVertex* outVertices = nullptr; // set before each build
    MinMaxAABB* bounds = nullptr;      // widened by every source point
    const ColorRGBA32* gradient = nullptr; // five keys, or none for the two colours
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    Matrix4x4f matrix; // world to camera of the rendering camera
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    LineParameters() { matrix.SetIdentity(); }

    static const char* GetTypeString() { return "LineParameters"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(startColor, "m_StartColor");
        transfer.Transfer(endColor, "m_EndColor");
    }
};

// Two vertices per point into parameters.outVertices; count must be at least
// 2. With a gradient the colour comes from five evenly spaced keys on packed
// 8-bit lanes, so a channel may differ by one unit from exact arithmetic.
void Build3DLine(LineParameters& parameters, const Vector3f* points, int count);

// The channels of a ribbon vertex, as a dynamic-buffer mask.
uint32_t LineVertexChannelMask();

// Builds the ribbon for the current camera into a dynamic-buffer chunk and
// draws it with an identity view; false when no chunk was granted. A
// renderer's property overrides, when given, apply to the draw.
bool DrawLineStrip(LineParameters& parameters, const Vector3f* points, int count,
                   const ShaderPropertySheet* overrides, const ChannelBinding& channels);

class LineRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(LineRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(LineRenderer)
public:
    LineRenderer(MemLabelId label, ObjectCreationMode mode);
    ~LineRenderer() override;

    static void InitializeClass();
    void Reset() override;
    void OnAwake(int mode) override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex, const ChannelBinding& channels) override;

    void SetVertexCount(int count);
    int GetVertexCount() const { return int(m_Positions.size()); }
    void SetPosition(int index, const Vector3f& position);
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    void SetUseWorldSpace(bool world);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end);
    void SetWidth(float start, float end);
    const LineParameters& GetParameters() const { return m_Parameters; }

private:
    bool m_UseWorldSpace = false;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};

} // namespace Tavro
