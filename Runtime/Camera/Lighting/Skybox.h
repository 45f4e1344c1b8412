#pragma once

// The skybox a camera draws behind its opaque objects: a behaviour holding
// the material, and the drawing of a skybox material inside an infinitely
// far projection, six textured faces for six-pass shaders, a cube with its
// corner directions as texture coordinates otherwise.

#include "Runtime/GameCode/Behaviour.h"
// After the object base, which it needs.
#include "Runtime/BaseClasses/PPtr.h"

class Material;

namespace Tavro
{
class Camera;

class Skybox : public Behaviour
{
    REGISTER_DERIVED_CLASS(Skybox, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Skybox)
public:
    Skybox(MemLabelId label, ObjectCreationMode mode);

    void SetMaterial(Material* material);
    Material* GetMaterial() const;

    static void RenderSkybox(Material* material, const Camera& camera);

protected:
    // The camera looks the component up; no manager keeps it.
    void AddToManager() override {}
    void RemoveFromManager() override {}

private:
    PPtr<Material> m_CustomSkybox;
};

// The skybox material of a camera: an enabled Skybox component's, else the
// render settings'; null when there is none.
Material* FindSkyboxMaterial(Camera& camera);

} // namespace Tavro
