// TavroEngine.Projector, Skybox, OcclusionArea, OcclusionPortal and
// GeometryUtility. Projector and occlusion values are stored as given. The
// player has no occlusion data: a portal keeps its state for the scene and
// an area only its box.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Effects/Projector.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"

using Tavro::Projector;
using Tavro::Skybox;

namespace
{
// A managed Plane: the normal's three floats, then the distance.
static_assert(sizeof(Plane) == 4 * sizeof(float), "a managed Plane is four floats");

// The throwing lookup shared by the projector calls. On null the getters return zero, false or
// null and the setters do nothing.
Projector* SelfProjector(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Projector>(self);
}

// Makes a getter and a setter for one float property. GET and SET name the projector's own
// methods, so unlike a direct field write each change goes through the projector.
#define PROJECTOR_FLOAT(NAME, GET, SET)                                                                                \
    float Projector_get_##NAME(ScriptingObjectPtr self)                                                                \
    {                                                                                                                  \
        Projector* projector = SelfProjector(self);                                                                    \
        return projector != nullptr ? projector->GET() : 0.0f;                                                         \
    }                                                                                                                  \
    void Projector_set_##NAME(ScriptingObjectPtr self, float value)                                                    \
    {                                                                                                                  \
        if (Projector* projector = SelfProjector(self))                                                                \
            projector->SET(value);                                                                                     \
    }

// This line, for example, makes Projector_get_nearClipPlane and Projector_set_nearClipPlane, the
// names that the table at the end uses. Near and far are set separately and not compared with each
// other here.
PROJECTOR_FLOAT(nearClipPlane, GetNearClipPlane, SetNearClipPlane)
PROJECTOR_FLOAT(farClipPlane, GetFarClipPlane, SetFarClipPlane)
PROJECTOR_FLOAT(fieldOfView, GetFieldOfView, SetFieldOfView)
PROJECTOR_FLOAT(aspectRatio, GetAspectRatio, SetAspectRatio)
PROJECTOR_FLOAT(orthographicSize, GetOrthographicSize, SetOrthographicSize)
#undef PROJECTOR_FLOAT

ScriptingBool Projector_get_orthographic(ScriptingObjectPtr self)
{
    Projector* projector = SelfProjector(self);
    // A missing projector reads as false, the same answer as a perspective one.
    return BoolToScriptingBool(projector != nullptr && projector->GetOrthographic());
}

void Projector_set_orthographic(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Projector* projector = SelfProjector(self))
        projector->SetOrthographic(ScriptingBoolToBool(value));
}

// The layers are a 32-bit mask, seen by scripts as a signed int. The cast keeps the bits: a
// projector that ignores every layer reads as -1.
int Projector_get_ignoreLayers(ScriptingObjectPtr self)
{
    Projector* projector = SelfProjector(self);
    return projector != nullptr ? int(projector->GetIgnoreLayers()) : 0;
}

void Projector_set_ignoreLayers(ScriptingObjectPtr self, int value)
{
    // Converted back bit by bit, so -1 becomes 0xFFFFFFFF and a value of 5 ignores layers 0 and 2.
    if (Projector* projector = SelfProjector(self))
        projector->SetIgnoreLayers(UInt32(value));
}

// Returns the managed object of the material, found or made on demand.
ScriptingObjectPtr Projector_get_material(ScriptingObjectPtr self)
{
    Projector* projector = SelfProjector(self);
    return projector != nullptr ? GetOrCreateScriptingObject(projector->GetMaterial()) : nullptr;
}

void Projector_set_material(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // The material uses the plain lookup, so a null value raises nothing and is handed to the
    // projector as null.
    if (Projector* projector = SelfProjector(self))
        projector->SetMaterial(ScriptingObjectToObject<Material>(value));
}

// The skybox component has no lookup helper of its own, so each of its two calls resolves self
// directly.
ScriptingObjectPtr Skybox_get_material(ScriptingObjectPtr self)
{
    Skybox* skybox = ScriptingObjectToObjectOrThrow<Skybox>(self);
    return skybox != nullptr ? GetOrCreateScriptingObject(skybox->GetMaterial()) : nullptr;
}

// As with the projector, only a missing self raises; a null material is passed on.
void Skybox_set_material(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    if (Skybox* skybox = ScriptingObjectToObjectOrThrow<Skybox>(self))
        skybox->SetMaterial(ScriptingObjectToObject<Material>(value));
}

// The centre is written through the pointer and only when the area is found; otherwise the
// caller's vector keeps its content.
void OcclusionArea_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    if (OcclusionArea* area = ScriptingObjectToObjectOrThrow<OcclusionArea>(self))
        *value = area->GetCenter();
}

// Centre and size are set independently, so moving the box leaves its size alone.
void OcclusionArea_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    if (OcclusionArea* area = ScriptingObjectToObjectOrThrow<OcclusionArea>(self))
        area->SetCenter(*value);
}

void OcclusionArea_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* value)
{
    if (OcclusionArea* area = ScriptingObjectToObjectOrThrow<OcclusionArea>(self))
        *value = area->GetSize();
}

// The size is passed on as it is; negative or zero extents are not filtered here.
void OcclusionArea_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value)
{
    if (OcclusionArea* area = ScriptingObjectToObjectOrThrow<OcclusionArea>(self))
        area->SetSize(*value);
}

// False means either a closed portal or a missing one; in the second case the lookup has already
// raised its exception.
ScriptingBool OcclusionPortal_get_open(ScriptingObjectPtr self)
{
    OcclusionPortal* portal = ScriptingObjectToObjectOrThrow<OcclusionPortal>(self);
    return BoolToScriptingBool(portal != nullptr && portal->GetOpen());
}

// Sets the portal's own state only; nothing else in the scene is told about it here.
void OcclusionPortal_set_open(ScriptingObjectPtr self, ScriptingBool value)
{
    if (OcclusionPortal* portal = ScriptingObjectToObjectOrThrow<OcclusionPortal>(self))
        portal->SetOpen(ScriptingBoolToBool(value));
}

// The planes of a managed Plane[], or null (after raising the exception
// scripts see for a missing argument) for a null array.
Plane* PlanesOf(ScriptingArrayPtr planes, int& count)
{
    // Set first, so that a caller sees a count of 0 on the null path as well.
    count = 0;
    if (planes == nullptr)
    {
        // The raise comes back to this function, which is why a null return follows and why both
        // callers test the array again.
        RaiseNullReferenceExceptionFormat("%s", "planes array is null");
        return nullptr;
    }
    count = GetScriptingArraySize(planes);
    // An empty array also gives null, but without an exception, so the returned pointer alone does
    // not tell an error from an empty array. For other arrays the pointer leads into the managed
    // array's own storage, and writing through it changes the script's planes directly.
    return count > 0 ? static_cast<Plane*>(GetScriptingArrayStart(planes, int(sizeof(Plane)))) : nullptr;
}

// Fills the script's array with the frustum planes of a matrix. Nothing is returned: the planes
// are written in place.
void GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes(ScriptingArrayPtr planes, const Matrix4x4f* matrix)
{
    int count = 0;
    Plane* out = PlanesOf(planes, count);
    // Tests the array and not out, because out is null for an empty array too. An empty array may
    // go on, since the loop below then runs zero times.
    if (planes == nullptr)
        return;
    // The planes go into a local array of six first, so the extraction has room for all of them
    // whatever the length of the script's array. An array of 4 then receives the first four, and
    // one of 8 keeps its last two entries as they were.
    Plane extracted[6];
    ExtractFrustumPlanes(*matrix, extracted);
    // A shorter array takes the planes it has room for.
    for (int i = 0; i < count && i < 6; ++i)
        out[i] = extracted[i];
}

// Tests a box against the script's planes, which are read in place without a copy. The number of
// planes is free: it need not be the six that the extraction gives.
ScriptingBool GeometryUtility_INTERNAL_CALL_TestPlanesAABB(ScriptingArrayPtr planes, const AABB* bounds)
{
    int count = 0;
    const Plane* in = PlanesOf(planes, count);
    // A null array answers false after its exception. An empty one goes on to the test with a null
    // pointer and a count of 0, so the count is what keeps the pointer from being read.
    if (planes == nullptr)
        return BoolToScriptingBool(false);
    return BoolToScriptingBool(TestPlanesAABB(in, count, *bounds));
}
} // namespace

void RegisterProjectorBindings()
{
    // One table serves all five classes, so the class in each name decides where a call belongs.
    // The float rows of Projector point to functions made by the macro above, and a new
    // PROJECTOR_FLOAT line needs its two rows here before scripts can reach it.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Projector::get_nearClipPlane", (const void*)&Projector_get_nearClipPlane},
        {"TavroEngine.Projector::set_nearClipPlane", (const void*)&Projector_set_nearClipPlane},
        {"TavroEngine.Projector::get_farClipPlane", (const void*)&Projector_get_farClipPlane},
        {"TavroEngine.Projector::set_farClipPlane", (const void*)&Projector_set_farClipPlane},
        {"TavroEngine.Projector::get_fieldOfView", (const void*)&Projector_get_fieldOfView},
        {"TavroEngine.Projector::set_fieldOfView", (const void*)&Projector_set_fieldOfView},
        {"TavroEngine.Projector::get_aspectRatio", (const void*)&Projector_get_aspectRatio},
        {"TavroEngine.Projector::set_aspectRatio", (const void*)&Projector_set_aspectRatio},
        {"TavroEngine.Projector::get_orthographic", (const void*)&Projector_get_orthographic},
        {"TavroEngine.Projector::set_orthographic", (const void*)&Projector_set_orthographic},
        {"TavroEngine.Projector::get_orthographicSize", (const void*)&Projector_get_orthographicSize},
        {"TavroEngine.Projector::set_orthographicSize", (const void*)&Projector_set_orthographicSize},
        {"TavroEngine.Projector::get_ignoreLayers", (const void*)&Projector_get_ignoreLayers},
        {"TavroEngine.Projector::set_ignoreLayers", (const void*)&Projector_set_ignoreLayers},
        {"TavroEngine.Projector::get_material", (const void*)&Projector_get_material},
        {"TavroEngine.Projector::set_material", (const void*)&Projector_set_material},
        {"TavroEngine.Skybox::get_material", (const void*)&Skybox_get_material},
        {"TavroEngine.Skybox::set_material", (const void*)&Skybox_set_material},
        {"TavroEngine.OcclusionArea::INTERNAL_get_center", (const void*)&OcclusionArea_INTERNAL_get_center},
        {"TavroEngine.OcclusionArea::INTERNAL_set_center", (const void*)&OcclusionArea_INTERNAL_set_center},
        {"TavroEngine.OcclusionArea::INTERNAL_get_size", (const void*)&OcclusionArea_INTERNAL_get_size},
        {"TavroEngine.OcclusionArea::INTERNAL_set_size", (const void*)&OcclusionArea_INTERNAL_set_size},
        {"TavroEngine.OcclusionPortal::get_open", (const void*)&OcclusionPortal_get_open},
        {"TavroEngine.OcclusionPortal::set_open", (const void*)&OcclusionPortal_set_open},
        {"TavroEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes",
         (const void*)&GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes},
        {"TavroEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB",
         (const void*)&GeometryUtility_INTERNAL_CALL_TestPlanesAABB},
    };
    RegisterInternalCalls(kCalls);
}
