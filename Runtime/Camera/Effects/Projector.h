#pragma once

// A slide projector: for each camera it culls the renderer scene with its
// own frustum and draws every renderer it hits again with its material,
// handing the shader the matrices that map the renderer's vertices into the
// projector's texture space, its distance and its clip range. It draws at
// a render queue taken from its material when it is added.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/Behaviour.h"

class Material;

namespace Tavro
{

// The matrices of one projector placement.
struct ProjectorMatrices
{
    Matrix4x4f projector; // to texture space
    Matrix4x4f distance;  // x = depth / far
    Matrix4x4f clip;      // x = (depth - near) / (far - near)
    Matrix4x4f frustum;   // to clip space, for culling
};

class Projector : public Behaviour, public Renderable
{
    REGISTER_DERIVED_CLASS(Projector, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Projector)
public:
    Projector(MemLabelId label, ObjectCreationMode mode);
    ~Projector() override;

    static void InitializeClass();
    void Reset() override;
    void CheckConsistency() override;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    Material* GetMaterial() const;
    void SetMaterial(Material* material);
    UInt32 GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(UInt32 layers) { m_IgnoreLayers.m_Bits = layers; }
    // The queue it was registered at, -1 while not registered.
    int GetRegisteredQueue() const { return m_RegisteredQueue; }

    Matrix4x4f GetProjectionMatrix() const;
    ProjectorMatrices ComputeMatrices();

    void RenderAtQueue(Camera& camera) override;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool m_Orthographic;
    float m_OrthographicSize;
    PPtr<Object> m_Material;
    BitField m_IgnoreLayers;
    int m_RegisteredQueue = -1;
};

} // namespace Tavro
