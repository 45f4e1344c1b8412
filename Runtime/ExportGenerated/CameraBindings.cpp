// Internal calls of TavroEngine.Camera.
// Value types (Vector3, Color, Rect, Matrix4x4, Ray) cross by address with
// the layouts of the native types; booleans cross as the managed 8-bit bool.
// A null or destroyed camera raises a NullReferenceException before
// anything else is done.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::Camera;

namespace
{
// Every member call that needs its camera goes through here. On failure the exception is only set
// pending and null comes back, so each caller must test the result and leave without using it; the
// value it then returns is a mere placeholder.
Camera* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Camera>(self);
}

// The static_cast checks nothing itself; it relies on the class ID given to the conversion. Keep
// the ID and the cast type in step.
RenderTexture* ToRenderTexture(ScriptingObjectPtr object)
{
    Object* native = ScriptingObjectToNativeObjectOfClass(object, kRenderTextureClassID);
    return static_cast<RenderTexture*>(native);
}

// Defines a getter and setter pair for a property that crosses by value. CAMERA_PROPERTY(depth,
// float, GetDepth, SetDepth) makes Camera_get_depth and Camera_set_depth, which call the two named
// native methods. When Self fails, the getter returns TYPE(), which is 0 or false, and the setter
// does nothing. The TYPE(...) cast lets a native getter with another return type, such as an enum,
// cross as a plain int.
#define CAMERA_PROPERTY(NAME, TYPE, GET, SET)                                                                          \
    TYPE Camera_get_##NAME(ScriptingObjectPtr self)                                                                    \
    {                                                                                                                  \
        Camera* c = Self(self);                                                                                        \
        return c != nullptr ? TYPE(c->GET()) : TYPE();                                                                 \
    }                                                                                                                  \
    void Camera_set_##NAME(ScriptingObjectPtr self, TYPE value)                                                        \
    {                                                                                                                  \
        if (Camera* c = Self(self))                                                                                    \
            c->SET(value);                                                                                             \
    }

// The type in each line is part of the contract with the managed declaration, as it fixes the
// width of the value that crosses. A line here only defines the functions; scripts reach them
// through the two entries each needs in the table of RegisterCameraBindings.
CAMERA_PROPERTY(fieldOfView, float, GetFov, SetFov)
CAMERA_PROPERTY(nearClipPlane, float, GetNear, SetNear)
CAMERA_PROPERTY(farClipPlane, float, GetFar, SetFar)
CAMERA_PROPERTY(orthographicSize, float, GetOrthographicSize, SetOrthographicSize)
CAMERA_PROPERTY(orthographic, bool, GetOrthographic, SetOrthographic)
CAMERA_PROPERTY(renderingPath, int, GetRenderingPath, SetRenderingPath)
CAMERA_PROPERTY(transparencySortMode, int, GetTransparencySortMode, SetTransparencySortMode)
CAMERA_PROPERTY(depth, float, GetDepth, SetDepth)
CAMERA_PROPERTY(aspect, float, GetAspect, SetAspect)
CAMERA_PROPERTY(cullingMask, int, GetCullingMask, SetCullingMask)
CAMERA_PROPERTY(clearFlags, int, GetClearFlags, SetClearFlags)
CAMERA_PROPERTY(useOcclusionCulling, bool, GetUseOcclusionCulling, SetUseOcclusionCulling)
CAMERA_PROPERTY(layerCullSpherical, bool, GetLayerCullSpherical, SetLayerCullSpherical)
CAMERA_PROPERTY(depthTextureMode, int, GetDepthTextureMode, SetDepthTextureMode)
#undef CAMERA_PROPERTY

int Camera_get_actualRenderingPath(ScriptingObjectPtr self)
{
    // This is the read-only companion of renderingPath: it asks a different native getter, so the
    // two can differ. The 0 is returned only with an exception pending.
    Camera* c = Self(self);
    return c != nullptr ? c->GetActualRenderingPath() : 0;
}

// The getter returns what ComputeUsingHDR works out, not the flag that the setter passes to
// SetHDR, so a script need not read back the value it last wrote.
bool Camera_get_hdr(ScriptingObjectPtr self)
{
    Camera* c = Self(self);
    return c != nullptr && c->ComputeUsingHDR();
}

void Camera_set_hdr(ScriptingObjectPtr self, bool value)
{
    if (Camera* c = Self(self))
        c->SetHDR(value);
}

// The struct is written through the address the managed side supplies. When Self fails nothing is
// written, so the caller's variable keeps its earlier contents while the exception is pending. The
// other INTERNAL_get functions follow the same pattern.
void Camera_INTERNAL_get_backgroundColor(ScriptingObjectPtr self, ColorRGBAf* value)
{
    if (Camera* c = Self(self))
        *value = c->GetBackgroundColor();
}

// The value is read through the pointer only after the receiver has passed its check.
void Camera_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    if (Camera* c = Self(self))
        c->SetBackgroundColor(*value);
}

// This pair works on the normalized viewport rectangle, while the pixelRect pair below uses
// pixels; the two must not be swapped, as both have the type Rectf.
void Camera_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    if (Camera* c = Self(self))
        *value = c->GetNormalizedViewportRect();
}

void Camera_INTERNAL_set_rect(ScriptingObjectPtr self, const Rectf* value)
{
    if (Camera* c = Self(self))
        c->SetNormalizedViewportRect(*value);
}

// The rectangle is computed on each call and not read from a stored field. pixelWidth and
// pixelHeight make the same call with the same argument, so the three agree; change the argument
// in all of them or in none.
void Camera_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* value)
{
    if (Camera* c = Self(self))
        *value = c->ComputePixelRect(true);
}

void Camera_INTERNAL_set_pixelRect(ScriptingObjectPtr self, const Rectf* value)
{
    if (Camera* c = Self(self))
        c->SetPixelRect(*value);
}

// Takes the width of the rectangle that pixelRect reports and returns it as a float, with no
// rounding here.
float Camera_get_pixelWidth(ScriptingObjectPtr self)
{
    Camera* c = Self(self);
    return c != nullptr ? c->ComputePixelRect(true).width : 0.0f;
}

float Camera_get_pixelHeight(ScriptingObjectPtr self)
{
    Camera* c = Self(self);
    return c != nullptr ? c->ComputePixelRect(true).height : 0.0f;
}

// Scripts get the managed wrapper of the native texture, which GetOrCreateScriptingObject finds or
// makes.
ScriptingObjectPtr Camera_get_targetTexture(ScriptingObjectPtr self)
{
    Camera* c = Self(self);
    return c != nullptr ? GetOrCreateScriptingObject(c->GetTargetTexture()) : nullptr;
}

// The texture argument is converted only once the camera is known to be valid, so a destroyed
// camera raises its own exception first.
void Camera_set_targetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    if (Camera* c = Self(self))
        c->SetTargetTexture(ToRenderTexture(texture));
}

void Camera_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f* value)
{
    if (Camera* c = Self(self))
        *value = c->GetVelocity();
}

void Camera_INTERNAL_get_projectionMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    if (Camera* c = Self(self))
        *value = c->GetProjectionMatrix();
}

// The matrix is handed to the camera as it is, with no check here that it can be inverted or is a
// sensible projection. ResetProjectionMatrix is the counterpart that takes no value.
void Camera_INTERNAL_set_projectionMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    if (Camera* c = Self(self))
        c->SetProjectionMatrix(*value);
}

void Camera_INTERNAL_CALL_ResetProjectionMatrix(ScriptingObjectPtr self)
{
    if (Camera* c = Self(self))
        c->ResetProjectionMatrix();
}

void Camera_INTERNAL_get_worldToCameraMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    if (Camera* c = Self(self))
        *value = c->GetWorldToCameraMatrix();
}

void Camera_INTERNAL_set_worldToCameraMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    if (Camera* c = Self(self))
        c->SetWorldToCameraMatrix(*value);
}

void Camera_INTERNAL_CALL_ResetWorldToCameraMatrix(ScriptingObjectPtr self)
{
    if (Camera* c = Self(self))
        c->ResetWorldToCameraMatrix();
}

// This matrix has a getter only; a script that wants to change the view goes through the
// worldToCameraMatrix setter or its reset.
void Camera_INTERNAL_get_cameraToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    if (Camera* c = Self(self))
        *value = c->GetCameraToWorldMatrix();
}

void Camera_INTERNAL_CALL_ResetAspect(ScriptingObjectPtr self)
{
    if (Camera* c = Self(self))
        c->ResetAspect();
}

// Builds a new managed array on every call. Changing an element of the result therefore does not
// reach the camera; a script has to assign the whole array back through the setter.
ScriptingArrayPtr Camera_get_layerCullDistances(ScriptingObjectPtr self)
{
    Camera* c = Self(self);
    if (c == nullptr)
        return nullptr;
    // The length is the exact count that the setter demands, so an array read here can be edited
    // and passed back. The constant also bounds the loop below and must change together with it.
    ScriptingArrayPtr array = NewScriptingArray(GetSystemSingleClass(), 32);
    // The array holds Single values, so sizeof(float) is the matching element size and the data
    // can be filled through a plain float pointer.
    float* data = static_cast<float*>(GetScriptingArrayStart(array, sizeof(float)));
    for (int i = 0; i < 32; i++)
        data[i] = c->GetLayerCullDistances()[i];
    return array;
}

void Camera_set_layerCullDistances(ScriptingObjectPtr self, ScriptingArrayPtr distances)
{
    // The array is checked before the receiver: a bad array raises its own
    // exception also on a destroyed camera.
    if (distances == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        // Raising only marks the exception as pending, so the return is what stops the size query
        // below from running on a null array.
        return;
    }
    // The native setter receives a bare pointer without a length, so this is the one place here
    // where the size can be checked. Arrays of 31 or 33 elements are both refused, and the camera
    // keeps its old distances.
    if (GetScriptingArraySize(distances) != 32)
    {
        RaiseTavroExceptionFormat(" Array needs to contain exactly 32 floats for layerCullDistances.");
        return;
    }
    Camera* c = Self(self);
    if (c == nullptr)
        return;
    // The camera is given a pointer straight into the managed array, with no temporary copy made
    // here.
    c->SetLayerCullDistances(static_cast<const float*>(GetScriptingArrayStart(distances, sizeof(float))));
}

// Here one name serves as both the suffix of the binding and the native method:
// CAMERA_POINT_CALL(WorldToScreenPoint) defines Camera_INTERNAL_CALL_WorldToScreenPoint, which
// calls c->WorldToScreenPoint. Renaming the native method thus also renames the function that the
// table refers to. The result is left unwritten when Self fails.
#define CAMERA_POINT_CALL(NAME)                                                                                        \
    void Camera_INTERNAL_CALL_##NAME(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)                 \
    {                                                                                                                  \
        if (Camera* c = Self(self))                                                                                    \
            *result = c->NAME(*point);                                                                                 \
    }

// All six conversions take and return a full Vector3f, so z takes part, unlike in the two ray
// calls below.
CAMERA_POINT_CALL(WorldToScreenPoint)
CAMERA_POINT_CALL(WorldToViewportPoint)
CAMERA_POINT_CALL(ViewportToWorldPoint)
CAMERA_POINT_CALL(ScreenToWorldPoint)
CAMERA_POINT_CALL(ScreenToViewportPoint)
CAMERA_POINT_CALL(ViewportToScreenPoint)
#undef CAMERA_POINT_CALL

void Camera_INTERNAL_CALL_ViewportPointToRay(ScriptingObjectPtr self, const Vector3f* point, Ray* result)
{
    // Only x and y are passed on: (0.5, 0.5, 10) gives the same ray as (0.5, 0.5, 0).
    if (Camera* c = Self(self))
        *result = c->ViewportPointToRay(Vector2f(point->x, point->y));
}

void Camera_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* point, Ray* result)
{
    // z is dropped here too, so (320, 240, 5) becomes (320, 240).
    if (Camera* c = Self(self))
        *result = c->ScreenPointToRay(Vector2f(point->x, point->y));
}

// Walks the objects that carry the tag in the order the query lists them and returns the first
// enabled camera found. Objects with no camera, or with a disabled one, are passed over. The
// search is repeated on each call with no cached result, which matters to scripts that read it
// often.
ScriptingObjectPtr Camera_get_main()
{
    std::vector<Tavro::GameObject*> tagged;
    FindGameObjectsWithTag(5, tagged);
    for (Tavro::GameObject* go : tagged)
    {
        // The search also accepts components of classes derived from Camera; the class ID is what
        // makes the static_cast valid.
        Camera* camera = static_cast<Camera*>(go->FindComponentDerivedFrom(kCameraClassID));
        if (camera != nullptr && camera->GetEnabled())
            return GetOrCreateScriptingObject(camera);
    }
    // Having no main camera is an ordinary outcome: the script gets null and no exception.
    return nullptr;
}

ScriptingObjectPtr Camera_get_current()
{
    // The render manager may be absent, in which case the script sees null, as if no camera were
    // current.
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? GetOrCreateScriptingObject(manager->GetCurrentCamera()) : nullptr;
}

// Joins the two camera lists of the render manager, screen cameras first and then those with a
// target texture. With two of the former and one of the latter, the result has three elements and
// the texture camera is at index 2. Without a render manager the list is empty, but an array is
// still created.
ScriptingArrayPtr Camera_get_allCameras()
{
    std::vector<ScriptingObjectPtr> cameras;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // The loop runs over pointers to the two lists, so neither list is copied.
        for (const RenderManager::CameraList* list : {&manager->GetScreenCameras(), &manager->GetTargetTextureCameras()})
            for (InstanceID id : *list)
            {
                // The lists hold instance IDs, not pointers, so each one has to be looked up. An
                // ID that no longer resolves still adds a null element, which keeps the array as
                // long as both lists together; scripts may meet such nulls.
                Object* object = LookUpObjectInIDMap(id);
                cameras.push_back(object != nullptr ? GetOrCreateScriptingObject(object) : nullptr);
            }
    }
    // The element type should be the managed Camera class. If the scripting manager or that class
    // is not available, System.Object is used, so that the array can still be created.
    ScriptingManager* scripting = GetScriptingManagerPtr();
    ScriptingClassPtr klass = scripting != nullptr ? scripting->GetCommonClasses().camera : nullptr;
    if (klass == nullptr)
        klass = GetSystemObjectClass();
    return NewScriptingObjectArray(klass, cameras);
}

// A static call without a receiver: a missing screen manager gives 0 and no exception. The integer
// width is converted because scripts receive a float.
float Camera_GetScreenWidth()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? float(screen->GetWidth()) : 0.0f;
}

float Camera_GetScreenHeight()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? float(screen->GetHeight()) : 0.0f;
}

// The three render calls share RenderFromScript and differ only in flags, shader and tag. This one
// passes no shader and an empty tag.
void Camera_Render(ScriptingObjectPtr self)
{
    if (Camera* c = Self(self))
        c->RenderFromScript(kRenderFlagSetTarget, nullptr, std::string());
}

// The shader and tag are arguments of this one render call, whereas SetReplacementShader hands
// them to the camera itself. A null tag becomes an empty string, and the string conversion is not
// run on null.
void Camera_RenderWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ScriptingStringPtr tag)
{
    if (Camera* c = Self(self))
        c->RenderFromScript(kRenderFlagSetTarget, ScriptingObjectToNativeObjectOfClass(shader, kShaderClassID),
                            tag != nullptr ? ScriptingStringToStdString(tag) : std::string());
}

// Same as Camera_Render except for the added kRenderFlagKeepState; the flags are bits and are
// combined with OR, so the target is still set.
void Camera_RenderDontRestore(ScriptingObjectPtr self)
{
    if (Camera* c = Self(self))
        c->RenderFromScript(kRenderFlagSetTarget | kRenderFlagKeepState, nullptr, std::string());
}

// The shader is wrapped in a PPtr, the engine's object reference, and not passed as a raw pointer
// as in Camera_RenderWithShader. A null tag again counts as an empty one.
void Camera_SetReplacementShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ScriptingStringPtr tag)
{
    if (Camera* c = Self(self))
        c->SetReplacementShader(PPtr<Object>(ScriptingObjectToNativeObjectOfClass(shader, kShaderClassID)),
                                tag != nullptr ? ScriptingStringToStdString(tag) : std::string());
}

// Resetting has no native method of its own: it calls the same setter with an empty reference and
// an empty tag.
void Camera_INTERNAL_CALL_ResetReplacementShader(ScriptingObjectPtr self)
{
    if (Camera* c = Self(self))
        c->SetReplacementShader(PPtr<Object>(), std::string());
}

void Camera_DoClear(ScriptingObjectPtr self)
{
    if (Camera* c = Self(self))
        c->DoClear();
}

// This call does not go through Self. It uses the conversion without OrThrow, the one whose result
// Camera_CopyFrom tests for null, and passes the result on untested, so SetupCurrentCamera can be
// handed a null camera.
void Camera_SetupCurrent(ScriptingObjectPtr camera)
{
    SetupCurrentCamera(ScriptingObjectToObject<Camera>(camera));
}

// The target is checked before the receiver: a missing one only logs, also
// on a destroyed camera.
bool Camera_Internal_RenderToCubemapTexture(ScriptingObjectPtr self, ScriptingObjectPtr cubemap, int faceMask)
{
    Cubemap* native = static_cast<Cubemap*>(ScriptingObjectToNativeObjectOfClass(cubemap, kCubemapClassID));
    if (native == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    // Only now is the receiver resolved. If both the cubemap and the camera are missing, the
    // script sees the logged error and false, not an exception.
    Camera* c = Self(self);
    if (c == nullptr)
        return false;
    return c->RenderToCubemap(native, faceMask);
}

// Keeps the order of the cubemap version above, with the target first and the receiver second, and
// logs the same message, so scripts see the same behaviour whichever kind of target they pass.
bool Camera_Internal_RenderToCubemapRT(ScriptingObjectPtr self, ScriptingObjectPtr texture, int faceMask)
{
    RenderTexture* native = ToRenderTexture(texture);
    if (native == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    Camera* c = Self(self);
    if (c == nullptr)
        return false;
    return c->RenderToCubemapTexture(native, faceMask);
}

// The order is the reverse of the cubemap calls: the receiver is resolved first and raises, and
// only then is the source looked at. A missing source logs an error and leaves the receiver
// unchanged.
void Camera_CopyFrom(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    Camera* c = Self(self);
    if (c == nullptr)
        return;
    Camera* source = ScriptingObjectToObject<Camera>(other);
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    // CopyFrom takes a reference, so the null test above must stay in front of this dereference.
    c->CopyFrom(*source);
}

bool Camera_IsFiltered(ScriptingObjectPtr, ScriptingObjectPtr)
{
    return true;
}

} // namespace

void RegisterCameraBindings()
{
    // Maps each managed method name to its function. The cast to const void* erases the signature,
    // so a mismatch in parameter types or order with the managed declaration compiles without
    // complaint. The names are plain strings, so a misspelt one isn't caught by the compiler
    // either. The functions made by the two macros are listed under their generated names. The
    // table is static, so its entries stay valid after this function returns.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Camera::get_fieldOfView", (const void*)&Camera_get_fieldOfView},
        {"TavroEngine.Camera::set_fieldOfView", (const void*)&Camera_set_fieldOfView},
        {"TavroEngine.Camera::get_nearClipPlane", (const void*)&Camera_get_nearClipPlane},
        {"TavroEngine.Camera::set_nearClipPlane", (const void*)&Camera_set_nearClipPlane},
        {"TavroEngine.Camera::get_farClipPlane", (const void*)&Camera_get_farClipPlane},
        {"TavroEngine.Camera::set_farClipPlane", (const void*)&Camera_set_farClipPlane},
        {"TavroEngine.Camera::get_renderingPath", (const void*)&Camera_get_renderingPath},
        {"TavroEngine.Camera::set_renderingPath", (const void*)&Camera_set_renderingPath},
        {"TavroEngine.Camera::get_actualRenderingPath", (const void*)&Camera_get_actualRenderingPath},
        {"TavroEngine.Camera::get_hdr", (const void*)&Camera_get_hdr},
        {"TavroEngine.Camera::set_hdr", (const void*)&Camera_set_hdr},
        {"TavroEngine.Camera::get_orthographicSize", (const void*)&Camera_get_orthographicSize},
        {"TavroEngine.Camera::set_orthographicSize", (const void*)&Camera_set_orthographicSize},
        {"TavroEngine.Camera::get_orthographic", (const void*)&Camera_get_orthographic},
        {"TavroEngine.Camera::set_orthographic", (const void*)&Camera_set_orthographic},
        {"TavroEngine.Camera::get_transparencySortMode", (const void*)&Camera_get_transparencySortMode},
        {"TavroEngine.Camera::set_transparencySortMode", (const void*)&Camera_set_transparencySortMode},
        {"TavroEngine.Camera::get_depth", (const void*)&Camera_get_depth},
        {"TavroEngine.Camera::set_depth", (const void*)&Camera_set_depth},
        {"TavroEngine.Camera::get_aspect", (const void*)&Camera_get_aspect},
        {"TavroEngine.Camera::set_aspect", (const void*)&Camera_set_aspect},
        {"TavroEngine.Camera::get_cullingMask", (const void*)&Camera_get_cullingMask},
        {"TavroEngine.Camera::get_clearFlags", (const void*)&Camera_get_clearFlags},
        {"TavroEngine.Camera::set_clearFlags", (const void*)&Camera_set_clearFlags},
        {"TavroEngine.Camera::set_cullingMask", (const void*)&Camera_set_cullingMask},
        {"TavroEngine.Camera::INTERNAL_get_backgroundColor", (const void*)&Camera_INTERNAL_get_backgroundColor},
        {"TavroEngine.Camera::INTERNAL_set_backgroundColor", (const void*)&Camera_INTERNAL_set_backgroundColor},
        {"TavroEngine.Camera::INTERNAL_get_rect", (const void*)&Camera_INTERNAL_get_rect},
        {"TavroEngine.Camera::INTERNAL_set_rect", (const void*)&Camera_INTERNAL_set_rect},
        {"TavroEngine.Camera::INTERNAL_get_pixelRect", (const void*)&Camera_INTERNAL_get_pixelRect},
        {"TavroEngine.Camera::INTERNAL_set_pixelRect", (const void*)&Camera_INTERNAL_set_pixelRect},
        {"TavroEngine.Camera::get_targetTexture", (const void*)&Camera_get_targetTexture},
        {"TavroEngine.Camera::set_targetTexture", (const void*)&Camera_set_targetTexture},
        {"TavroEngine.Camera::get_pixelWidth", (const void*)&Camera_get_pixelWidth},
        {"TavroEngine.Camera::get_pixelHeight", (const void*)&Camera_get_pixelHeight},
        {"TavroEngine.Camera::INTERNAL_get_cameraToWorldMatrix", (const void*)&Camera_INTERNAL_get_cameraToWorldMatrix},
        {"TavroEngine.Camera::INTERNAL_get_worldToCameraMatrix", (const void*)&Camera_INTERNAL_get_worldToCameraMatrix},
        {"TavroEngine.Camera::INTERNAL_set_worldToCameraMatrix", (const void*)&Camera_INTERNAL_set_worldToCameraMatrix},
        {"TavroEngine.Camera::INTERNAL_CALL_ResetWorldToCameraMatrix",
         (const void*)&Camera_INTERNAL_CALL_ResetWorldToCameraMatrix},
        {"TavroEngine.Camera::INTERNAL_get_projectionMatrix", (const void*)&Camera_INTERNAL_get_projectionMatrix},
        {"TavroEngine.Camera::INTERNAL_set_projectionMatrix", (const void*)&Camera_INTERNAL_set_projectionMatrix},
        {"TavroEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix",
         (const void*)&Camera_INTERNAL_CALL_ResetProjectionMatrix},
        {"TavroEngine.Camera::INTERNAL_CALL_ResetAspect", (const void*)&Camera_INTERNAL_CALL_ResetAspect},
        {"TavroEngine.Camera::INTERNAL_get_velocity", (const void*)&Camera_INTERNAL_get_velocity},
        {"TavroEngine.Camera::INTERNAL_CALL_WorldToScreenPoint", (const void*)&Camera_INTERNAL_CALL_WorldToScreenPoint},
        {"TavroEngine.Camera::INTERNAL_CALL_WorldToViewportPoint",
         (const void*)&Camera_INTERNAL_CALL_WorldToViewportPoint},
        {"TavroEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint",
         (const void*)&Camera_INTERNAL_CALL_ViewportToWorldPoint},
        {"TavroEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", (const void*)&Camera_INTERNAL_CALL_ScreenToWorldPoint},
        {"TavroEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint",
         (const void*)&Camera_INTERNAL_CALL_ScreenToViewportPoint},
        {"TavroEngine.Camera::INTERNAL_CALL_ViewportToScreenPoint",
         (const void*)&Camera_INTERNAL_CALL_ViewportToScreenPoint},
        {"TavroEngine.Camera::INTERNAL_CALL_ViewportPointToRay", (const void*)&Camera_INTERNAL_CALL_ViewportPointToRay},
        {"TavroEngine.Camera::INTERNAL_CALL_ScreenPointToRay", (const void*)&Camera_INTERNAL_CALL_ScreenPointToRay},
        {"TavroEngine.Camera::get_main", (const void*)&Camera_get_main},
        {"TavroEngine.Camera::get_current", (const void*)&Camera_get_current},
        {"TavroEngine.Camera::get_allCameras", (const void*)&Camera_get_allCameras},
        {"TavroEngine.Camera::GetScreenWidth", (const void*)&Camera_GetScreenWidth},
        {"TavroEngine.Camera::GetScreenHeight", (const void*)&Camera_GetScreenHeight},
        {"TavroEngine.Camera::DoClear", (const void*)&Camera_DoClear},
        {"TavroEngine.Camera::Render", (const void*)&Camera_Render},
        {"TavroEngine.Camera::RenderWithShader", (const void*)&Camera_RenderWithShader},
        {"TavroEngine.Camera::SetReplacementShader", (const void*)&Camera_SetReplacementShader},
        {"TavroEngine.Camera::INTERNAL_CALL_ResetReplacementShader",
         (const void*)&Camera_INTERNAL_CALL_ResetReplacementShader},
        {"TavroEngine.Camera::get_useOcclusionCulling", (const void*)&Camera_get_useOcclusionCulling},
        {"TavroEngine.Camera::set_useOcclusionCulling", (const void*)&Camera_set_useOcclusionCulling},
        {"TavroEngine.Camera::get_layerCullDistances", (const void*)&Camera_get_layerCullDistances},
        {"TavroEngine.Camera::set_layerCullDistances", (const void*)&Camera_set_layerCullDistances},
        {"TavroEngine.Camera::get_layerCullSpherical", (const void*)&Camera_get_layerCullSpherical},
        {"TavroEngine.Camera::set_layerCullSpherical", (const void*)&Camera_set_layerCullSpherical},
        {"TavroEngine.Camera::get_depthTextureMode", (const void*)&Camera_get_depthTextureMode},
        {"TavroEngine.Camera::set_depthTextureMode", (const void*)&Camera_set_depthTextureMode},
        {"TavroEngine.Camera::RenderDontRestore", (const void*)&Camera_RenderDontRestore},
        {"TavroEngine.Camera::SetupCurrent", (const void*)&Camera_SetupCurrent},
        {"TavroEngine.Camera::Internal_RenderToCubemapTexture", (const void*)&Camera_Internal_RenderToCubemapTexture},
        {"TavroEngine.Camera::Internal_RenderToCubemapRT", (const void*)&Camera_Internal_RenderToCubemapRT},
        {"TavroEngine.Camera::CopyFrom", (const void*)&Camera_CopyFrom},
        {"TavroEngine.Camera::IsFiltered", (const void*)&Camera_IsFiltered},
    };
    // The array is passed without a separate count, so adding a line to the table is enough to
    // register a new call.
    RegisterInternalCalls(kCalls);
}
