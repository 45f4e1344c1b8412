#pragma once

// A fading ribbon behind a moving game object. Whenever the transform
// moves far enough from the newest recorded point, the object's world
// position is recorded with the frame time; points older than m_Time are
// dropped; every draw turns the points, newest first, into a camera-facing
// strip whose colour runs through five keys from the head to the tail.
// With m_Autodestruct the game object goes once its trail has run out.

#include <deque>

#include "Runtime/Filters/Misc/LineRenderer.h"

namespace Tavro
{

class TrailRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(TrailRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(TrailRenderer)
public:
    TrailRenderer(MemLabelId label, ObjectCreationMode mode);
    ~TrailRenderer() override;

    static void InitializeClass();
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex, const ChannelBinding& channels) override;

    // "OnTransformChanged".
    void TransformChanged();

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetStartWidth() const { return m_Parameters.startWidth; }
    void SetStartWidth(float width) { m_Parameters.startWidth = width; }
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetEndWidth(float width) { m_Parameters.endWidth = width; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool value) { m_Autodestruct = value; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    ColorRGBA32 GetColor(int key) const { return m_Colors[key]; }
    void SetColor(int key, ColorRGBA32 color) { m_Colors[key] = color; }

    // Recorded world positions and their times, newest first.
    const std::deque<Vector3f>& GetPoints() const { return m_Positions; }
    const std::deque<float>& GetTimes() const { return m_Times; }
    const MinMaxAABB& GetBounds() const { return m_Bounds; }

private:
    float HalfWidth() const;

    bool m_Moved = false;
    bool m_HadPoints = false;
    std::deque<Vector3f> m_Positions;
    std::deque<float> m_Times;
    MinMaxAABB m_Bounds;
    ColorRGBA32 m_Colors[5];
    LineParameters m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
};

} // namespace Tavro
