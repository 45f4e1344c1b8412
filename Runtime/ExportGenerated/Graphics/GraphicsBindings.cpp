// Internal calls of TavroEngine.Graphics and TavroEngine.GL: meshes queued
// for the coming frame or drawn at once, textures drawn in pixels (nine
// patches with borders), blits, render targets, and GL's immediate
// primitives, matrices with their push/pop stacks, viewport and clears.

#include <algorithm>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderingUtility.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/ComputeBufferHandle.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsPassState.h"
#include "Runtime/ExportGenerated/Graphics/RenderBufferBinding.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Word.h"

using Tavro::Camera;

namespace
{
// ---- Argument records, field for field as the managed structs ------------

struct DrawMeshTRArguments
{
    ScriptingObjectPtr properties;
    ScriptingObjectPtr material;
    ScriptingObjectPtr mesh;
    ScriptingObjectPtr camera;
    int layer;
    int submeshIndex;
    Quaternionf rotation;
    Vector3f position;
};

// Shares its first six fields with the position and rotation record, but ends in a full matrix.
// Both records feed QueueMesh, which takes the fields one by one and so doesn't depend on either
// layout.
struct DrawMeshMatrixArguments
{
    ScriptingObjectPtr properties;
    ScriptingObjectPtr material;
    ScriptingObjectPtr mesh;
    ScriptingObjectPtr camera;
    int layer;
    int submeshIndex;
    Matrix4x4f matrix;
};

// The texture reference sits between the two rectangles and the material comes last, after the
// packed colour. Borders are whole numbers, in the order left, right, top, bottom.
struct DrawTextureArguments
{
    Rectf screenRect;
    ScriptingObjectPtr texture;
    Rectf sourceRect;
    int leftBorder;
    int rightBorder;
    int topBorder;
    int bottomBorder;
    ColorRGBA32 color;
    ScriptingObjectPtr material;
};

// The material's instance ID straight from its wrapper: the renderer
// resolves it when it draws.
PPtr<Object> MaterialOfWrapper(ScriptingObjectPtr material)
{
    // A null wrapper gives instance ID 0. The native material isn't looked up at this point, so a
    // wrapper whose material is gone is not noticed here.
    return PPtr<Object>(material != nullptr ? GetInstanceIDFromScriptingObject(material) : 0);
}

// A submesh the mesh has, or -1 (after the error) when it lacks it.
bool MeshHasSubmesh(Mesh* mesh, int submesh, int line)
{
    // Only an index at or past the end is refused. With two submeshes, 0 and 1 pass and 2 is
    // reported. A null mesh or a negative index passes as well and is left to the code that builds
    // the renderer.
    if (mesh == nullptr || submesh < 0 || submesh < mesh->GetSubMeshCount())
        return true;
    ReportGraphicsBindingsError(
        FormatToString("Graphics.DrawMesh: the mesh '%s' has no submesh %d (it has %d)", mesh->GetName(), submesh,
                       mesh->GetSubMeshCount()),
        line);
    return false;
}

// Shared path of both queued draws: resolve the objects, check the submesh, build a renderer,
// attach the properties, then hand it over. The line argument comes from the calling binding, so a
// reported error points at the entry point the script used and not at this helper.
void QueueMesh(const Matrix4x4f& matrix, ScriptingObjectPtr meshObject, ScriptingObjectPtr material,
               ScriptingObjectPtr cameraObject, ScriptingObjectPtr properties, int layer, int submesh, bool castShadows,
               bool receiveShadows, int line)
{
    // The lookups here don't raise: a missing camera or mesh simply becomes null and is passed on.
    Camera* camera = ScriptingObjectToObject<Camera>(cameraObject);
    Mesh* mesh = ScriptingObjectToObject<Mesh>(meshObject);
    if (!MeshHasSubmesh(mesh, submesh, line))
        return;
    IntermediateRenderer* renderer = ConstructIntermediateRenderer(matrix, mesh, MaterialOfWrapper(material), layer,
                                                                   castShadows, receiveShadows, submesh);
    if (renderer == nullptr)
        return;
    // Two nulls are possible: the script passed no block, or the managed block holds no native
    // record. Either way the mesh is queued without per-draw properties.
    const MaterialPropertyBlock* block =
        properties != nullptr ? static_cast<const MaterialPropertyBlock*>(GetNativePointerField(properties)) : nullptr;
    if (block != nullptr)
        renderer->SetPropertyBlock(*block);
    // Comes last, after the properties are set, so the renderer is complete by the time it is
    // queued for the camera.
    AddIntermediateRenderer(renderer, camera);
}

void Graphics_Internal_DrawMeshTR(const DrawMeshTRArguments* arguments, ScriptingBool castShadows,
                                  ScriptingBool receiveShadows)
{
    Matrix4x4f matrix;
    // This form carries no scale, so a unit scale is filled in. A script that needs scaling has to
    // use the matrix form.
    matrix.SetTranslationRotationScale(arguments->position, arguments->rotation, Vector3f(1, 1, 1));
    QueueMesh(matrix, arguments->mesh, arguments->material, arguments->camera, arguments->properties,
              arguments->layer, arguments->submeshIndex, ScriptingBoolToBool(castShadows),
              ScriptingBoolToBool(receiveShadows), __LINE__);
}

void Graphics_Internal_DrawMeshMatrix(const DrawMeshMatrixArguments* arguments, ScriptingBool castShadows,
                                      ScriptingBool receiveShadows)
{
    QueueMesh(arguments->matrix, arguments->mesh, arguments->material, arguments->camera, arguments->properties,
              arguments->layer, arguments->submeshIndex, ScriptingBoolToBool(castShadows),
              ScriptingBoolToBool(receiveShadows), __LINE__);
}

// ---- Immediate mesh draws ------------------------------------------------

// Transform flags: 0 for a position and rotation (unit scale), 1 for a
// script's matrix, which may scale, so that normals are renormalized.
void DrawMeshNow(ScriptingObjectPtr meshObject, const Matrix4x4f& matrix, int materialIndex, int transformFlags)
{
    const ChannelBinding* channels = GetGraphicsPassChannels();
    // An immediate draw uses whatever pass was set last, and the channels of that pass say which
    // vertex data it needs. Null means no pass is in effect, so the call stops before even looking
    // at the mesh.
    if (channels == nullptr)
    {
        ReportGraphicsBindingsError("DrawMesh requires material.SetPass before!", __LINE__);
        return;
    }
    Mesh* mesh = ScriptingObjectToObjectOrThrow<Mesh>(meshObject);
    if (mesh == nullptr)
        return;
    const int count = mesh->GetSubMeshCount();
    // The index selects a submesh, and -1 is let through to DrawUtil as it stands. A mesh with two
    // submeshes accepts -1, 0 and 1; one with none accepts only -1.
    if (materialIndex < -1 || materialIndex >= count)
    {
        ReportGraphicsBindingsError(FormatToString("Graphics.DrawMeshNow: the mesh '%s' has no submesh %d (it has %d)",
                                                   mesh->GetName(), materialIndex, count),
                                    __LINE__);
        return;
    }
    // The drawable is a local wrapper around the mesh, which is enough because the draw is issued
    // before this function returns.
    MeshDrawable drawable(*mesh);
    DrawUtil::DrawMeshNow(*channels, drawable, matrix, materialIndex, transformFlags);
}

void Graphics_INTERNAL_CALL_Internal_DrawMeshNow1(ScriptingObjectPtr mesh, const Vector3f* position,
                                                   const Quaternionf* rotation, int materialIndex)
{
    Matrix4x4f matrix;
    matrix.SetTranslationRotationScale(*position, *rotation, Vector3f(1, 1, 1));
    // The flag 0 is right only because the matrix above was built with unit scale. Adding a scale
    // here would call for flag 1, as in the matrix form.
    DrawMeshNow(mesh, matrix, materialIndex, 0);
}

void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObjectPtr mesh, const Matrix4x4f* matrix, int materialIndex)
{
    DrawMeshNow(mesh, *matrix, materialIndex, 1);
}

void Graphics_DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    // Only counts above 1 need instancing, so a single instance is drawn on a device without it.
    // With the capability missing, a count of 1 draws and a count of 2 is reported and draws
    // nothing.
    if (instanceCount > 1 && !DeviceCaps.hasInstancing)
    {
        ReportGraphicsBindingsError("Can't do instanced Graphics.DrawProcedural", __LINE__);
        return;
    }
    DrawUtil::DrawProcedural(topology, vertexCount, instanceCount);
}

// Stays registered so that a script calling it gets an error message. The parameters are unnamed
// because none of them is read.
void Graphics_DrawProceduralIndirect(int, ScriptingObjectPtr, int)
{
    // Neither GL device draws from argument buffers.
    ReportGraphicsBindingsError("Can't do indirect Graphics.DrawProcedural", __LINE__);
}

// ---- Pixel-space drawing: textures and blits -----------------------------

// The quad (nine patches with borders) in the current target's pixel
// coordinates, with whatever matrices the caller loaded; without a material
// the GUI texture material draws it, whose doubling combine shows the
// default grey tint (128) as the texture's own colours.
void Graphics_DrawTexture(const DrawTextureArguments* a)
{
    // Neither lookup raises. A null material is a normal case, but texture and material both reach
    // the drawing code unchecked from here.
    Texture* texture = ScriptingObjectToObject<Texture>(a->texture);
    Material* material = ScriptingObjectToObject<Material>(a->material);
    Tavro::DrawGUITexture(a->screenRect, texture, a->sourceRect, a->leftBorder, a->rightBorder, a->topBorder,
                          a->bottomBorder, a->color, material);
}

void Graphics_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    // The destination is looked up as a RenderTexture while the source may be any texture. Nulls
    // are passed on for ImageFilters to handle.
    ImageFilters::Blit(ScriptingObjectToObject<Texture>(source), ScriptingObjectToObject<RenderTexture>(destination));
}

void Graphics_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination,
                                    ScriptingObjectPtr materialObject, int pass, ScriptingBool setRenderTarget)
{
    Material* material = ScriptingObjectToObject<Material>(materialObject);
    // The material is passed by reference below, so it has to exist before the call. Source and
    // destination go as pointers and may be null.
    if (material == nullptr)
    {
        ReportGraphicsBindingsError("Graphics.Blit: material is null", __LINE__);
        return;
    }
    // The pass number isn't checked against the material here. With setRenderTarget the script
    // chooses whether the blit binds the destination itself.
    ImageFilters::BlitWithMaterial(ScriptingObjectToObject<Texture>(source),
                                   ScriptingObjectToObject<RenderTexture>(destination), *material, pass,
                                   ScriptingBoolToBool(setRenderTarget));
}

void Graphics_Internal_BlitMultiTap(ScriptingObjectPtr sourceObject, ScriptingObjectPtr destination,
                                    ScriptingObjectPtr materialObject, ScriptingArrayPtr offsetsArray)
{
    Material* material = ScriptingObjectToObject<Material>(materialObject);
    if (material == nullptr)
    {
        ReportGraphicsBindingsError("Graphics.BlitMultiTap: material is null", __LINE__);
        return;
    }
    // A null array and an empty one both end up as 0 taps with a null offsets pointer, and the
    // blit is still issued.
    const int taps = offsetsArray != nullptr ? GetScriptingArraySize(offsetsArray) : 0;
    // Points straight into the managed array's storage, with two floats per tap, so the array must
    // stay alive until the blit below returns.
    const Vector2f* offsets =
        taps > 0 ? static_cast<const Vector2f*>(GetScriptingArrayStart(offsetsArray, sizeof(Vector2f))) : nullptr;
    ImageFilters::BlitMultiTap(ScriptingObjectToObject<Texture>(sourceObject),
                               ScriptingObjectToObject<RenderTexture>(destination), *material, taps, offsets);
}

// ---- Render targets ------------------------------------------------------

void Graphics_Internal_SetRT(ScriptingObjectPtr texture)
{
    // A null texture arrives as a null pointer, the same call SetRenderBuffers makes to go back to
    // the screen.
    RenderTexture::SetActive(ScriptingObjectToObject<RenderTexture>(texture));
}

// Validates everything before touching the device, so a refused call leaves the current targets as
// they were. The count must be 1 to 4: colors[0] is read without a check and the handle array has
// four places. Both callers keep to that range.
void SetRenderBuffers(const ScriptingRenderBuffer* colors, int count, const ScriptingRenderBuffer& depth)
{
    RenderTexture* colorOwner = nullptr;
    RenderTexture* depthOwner = nullptr;
    bool current = IsCurrentRenderBuffer(depth, false, &depthOwner);
    // The loop ends at the first stale buffer, since one is enough to refuse the whole set. The
    // owner of colour 0 is kept because it later provides the size of the target.
    for (int i = 0; i < count && current; i++)
    {
        RenderTexture* owner = nullptr;
        current = IsCurrentRenderBuffer(colors[i], true, &owner);
        if (i == 0)
            colorOwner = owner;
    }
    if (!current)
    {
        ReportGraphicsBindingsError("SetRenderTarget: a buffer is not a current surface of its render texture (released, "
                                    "recreated or not a render texture's buffer)",
                                    __LINE__);
        return;
    }
    // A buffer with no texture stands for the screen. Colour and depth must agree: both from the
    // screen or both from render textures. The two mixed cases are reported separately so that the
    // message names the buffer at fault.
    const bool colorFromScreen = colors[0].texture == nullptr, depthFromScreen = depth.texture == nullptr;
    if (!colorFromScreen && depthFromScreen)
    {
        ReportGraphicsBindingsError("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're "
                                    "trying to set depth buffer from the screen.",
                                    __LINE__);
        return;
    }
    if (colorFromScreen && !depthFromScreen)
    {
        ReportGraphicsBindingsError("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're "
                                    "trying to set color buffer from the screen.",
                                    __LINE__);
        return;
    }
    // Depth comes from the screen too by now, as the mixed cases have returned. The screen has no
    // owner to take handles or a size from, so it is selected by clearing the active render
    // texture.
    if (colorFromScreen)
    {
        RenderTexture::SetActive(nullptr);
        return;
    }
    RenderSurfaceHandle handles[4];
    for (int i = 0; i < count; i++)
        handles[i] = colors[i].handle;
    // Width and height come from the first colour buffer's texture. Only the first count handles
    // are filled in, so the count has to go along with the array.
    RenderTexture::SetRenderBuffers(count, handles, depth.handle, colorOwner, colorOwner->GetWidth(),
                                    colorOwner->GetHeight(), -1, 0);
}

void Graphics_Internal_SetRTBuffer(const ScriptingRenderBuffer* color, const ScriptingRenderBuffer* depth)
{
    // The address of the single colour buffer serves as an array of one, so one target and several
    // go through the same checks.
    SetRenderBuffers(color, 1, *depth);
}

void Graphics_Internal_SetRTBuffers(ScriptingArrayPtr colors, const ScriptingRenderBuffer* depth)
{
    const int count = colors != nullptr ? GetScriptingArraySize(colors) : 0;
    // A null array counts as 0 and is refused here. The upper limit of 4 matches the handle array
    // in SetRenderBuffers; raising one without the other would write past its end.
    if (count < 1 || count > 4)
    {
        ReportGraphicsBindingsError("Invalid color buffer count for SetRenderTarget", __LINE__);
        return;
    }
    SetRenderBuffers(static_cast<const ScriptingRenderBuffer*>(GetScriptingArrayStart(colors, sizeof(ScriptingRenderBuffer))),
                     count, *depth);
}

// Fills a buffer record for the script, colour or depth, from the active render texture. The
// result can be handed back to SetRenderBuffers later to restore the target.
void ActiveBuffer(ScriptingRenderBuffer* out, bool color)
{
    // Both fields are cleared before the early return, so with the screen active the script
    // receives a null texture, which SetRenderBuffers reads as the screen.
    out->texture = nullptr;
    out->handle = nullptr;
    RenderTexture* active = RenderTexture::GetActive();
    if (active == nullptr || !IsGfxDevice())
        return;
    out->texture = GetOrCreateScriptingObject(active);
    out->handle = color ? GetGfxDevice().CurrentColorSurface() : GetGfxDevice().CurrentDepthSurface();
}

void Graphics_GetActiveColorBuffer(ScriptingRenderBuffer* out)
{
    ActiveBuffer(out, true);
}

void Graphics_GetActiveDepthBuffer(ScriptingRenderBuffer* out)
{
    ActiveBuffer(out, false);
}

// Neither GL device has random-write targets.
void Graphics_Internal_SetRandomWriteTargetRT(int, ScriptingObjectPtr) {}

// Nothing is bound. The call only checks its argument, so a script passing a null or released
// compute buffer still gets the null-reference exception.
void Graphics_Internal_SetRandomWriteTargetBuffer(int, ScriptingObjectPtr buffer)
{
    if (GetComputeBufferHandle(buffer) == 0)
        RaiseNullReferenceExceptionFormat("%s", "");
}

void Graphics_ClearRandomWriteTargets() {}

// A destroyed light or a null element leaves no gap: the next light takes
// the next slot.
void Graphics_SetupVertexLights(ScriptingArrayPtr array)
{
    if (!IsGfxDevice())
        return;
    std::vector<Tavro::Light*> lights;
    // A null array is treated as an empty one: the call goes through with no lights instead of
    // being skipped.
    const int count = array != nullptr ? GetScriptingArraySize(array) : 0;
    lights.reserve(size_t(count));
    // Null entries are pushed as they are, so the list has the array's length. Closing the gaps is
    // left to SetupVertexLights.
    for (int i = 0; i < count; i++)
        lights.push_back(ScriptingObjectToObject<Tavro::Light>(GetScriptingArrayObject(array, size_t(i))));
    SetupVertexLights(lights);
}

// ---- GL ------------------------------------------------------------------

MatrixStack& ViewStack()
{
    static MatrixStack stack;
    return stack;
}

MatrixStack& WorldStack()
{
    static MatrixStack stack;
    return stack;
}

MatrixStack& ProjectionStack()
{
    static MatrixStack stack;
    return stack;
}

void GL_Vertex3(float x, float y, float z)
{
    GetGfxDevice().GLVertex(x, y, z);
}

void GL_INTERNAL_CALL_Vertex(const Vector3f* v)
{
    GetGfxDevice().GLVertex(v->x, v->y, v->z);
}

void GL_INTERNAL_CALL_Color(const ColorRGBAf* c)
{
    // The components are passed as floats, alpha included, without clamping here.
    GetGfxDevice().GLColor(c->r, c->g, c->b, c->a);
}

void GL_INTERNAL_CALL_TexCoord(const Vector3f* v)
{
    GetGfxDevice().GLTexCoord(v->x, v->y, v->z);
}

void GL_TexCoord2(float x, float y)
{
    // Two-component coordinates become three-component ones with a third value of 0, so every
    // texture coordinate call takes the same route in the device.
    GetGfxDevice().GLTexCoord(x, y, 0);
}

void GL_TexCoord3(float x, float y, float z)
{
    GetGfxDevice().GLTexCoord(x, y, z);
}

void GL_MultiTexCoord2(int unit, float x, float y)
{
    // The unit is forwarded as the script gave it, with no range check at this level.
    GetGfxDevice().GLMultiTexCoord(unit, x, y, 0);
}

void GL_MultiTexCoord3(int unit, float x, float y, float z)
{
    GetGfxDevice().GLMultiTexCoord(unit, x, y, z);
}

void GL_INTERNAL_CALL_MultiTexCoord(int unit, const Vector3f* v)
{
    GetGfxDevice().GLMultiTexCoord(unit, v->x, v->y, v->z);
}

void GL_Begin(int mode)
{
    int primitive;
    // The script's numbers are those of OpenGL: 1 lines, 4 triangles, 5 triangle strip, 7 quads.
    // They are translated to the device's own values, so the two sets can differ. Other modes,
    // such as 0 for points, raise an exception.
    switch (mode)
    {
    case 4: primitive = kPrimitiveTriangles; break;
    case 5: primitive = kPrimitiveTriangleStripDeprecated; break;
    case 7: primitive = kPrimitiveQuads; break;
    case 1: primitive = kPrimitiveLines; break;
    // The return matters as much as the raise: without it, control coming back would reach GLBegin
    // with primitive never set.
    default: RaiseTavroExceptionFormat("Invalid mode for GL.Begin"); return;
    }
    GetGfxDevice().GLBegin(primitive);
}

void GL_End()
{
    GetGfxDevice().GLEnd();
}

void GL_LoadOrtho()
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    // Maps x and y from 0 to 1 onto the whole viewport, so (0.5, 0.5) is its centre whatever the
    // resolution.
    projection.SetOrtho(0, 1, 0, 1, -1.0F, 100.0F);
    device.LoadProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    // With an identity view, the coordinates a script passes go directly into the projection
    // above, free of any camera's position. The world matrix isn't set here.
    device.LoadViewMatrix(identity);
}

void LoadPixelMatrix(const Rectf& r)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    // The projection takes edges, not a size. A rectangle at (0, 0) of 800 by 600 gives x from 0
    // to 800 and y from 0 to 600, so one unit is one pixel when the viewport has that size.
    projection.SetOrtho(r.x, r.x + r.width, r.y, r.y + r.height, -1.0F, 100.0F);
    device.LoadProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadViewMatrix(identity);
}

void GL_LoadPixelMatrix()
{
    RenderManager* manager = GetRenderManagerPtr();
    // The pixel area is that of the camera being rendered. Outside camera rendering, or without a
    // render manager, there is none and the matrices stay as they are.
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
        LoadPixelMatrix(camera->ComputePixelRect(true));
}

void GL_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    // Edges are turned into origin and size, which LoadPixelMatrix turns back into edges: left 10,
    // right 110, bottom 20, top 70 become (10, 20, 100, 50). A bottom above the top gives a
    // negative height, and the sum still returns the given top, so a vertically flipped space
    // works.
    LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom));
}

void GL_INTERNAL_CALL_Viewport(const Rectf* rect)
{
    SetViewportFromRect(*rect);
}

void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    GetGfxDevice().LoadProjectionMatrix(*matrix);
}

void GL_LoadIdentity()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    // Resets the view matrix only; the projection is not loaded here.
    GetGfxDevice().LoadViewMatrix(identity);
}

void GL_INTERNAL_get_modelview(Matrix4x4f* value)
{
    GetGfxDevice().GetModelView(*value);
}

void GL_INTERNAL_set_modelview(const Matrix4x4f* value)
{
    // The given matrix goes in as the view matrix; the world matrix isn't loaded by this call.
    GetGfxDevice().LoadViewMatrix(*value);
}

void GL_INTERNAL_CALL_MultMatrix(const Matrix4x4f* matrix)
{
    // Loads the matrix as the world matrix. Nothing here multiplies it with the one already set,
    // so the later of two calls in a row decides.
    GetGfxDevice().LoadWorldMatrix(*matrix);
}

// Saves the device's current view, world and projection, one on each stack. Every push needs a
// matching GL_PopMatrix, because the stacks are shared by all scripts and outlive the frame.
void GL_PushMatrix()
{
    GfxDevice& device = GetGfxDevice();
    ViewStack().Push(device.QueryViewMatrix());
    WorldStack().Push(device.QueryWorldMatrix());
    ProjectionStack().Push(device.QueryProjectionMatrix());
}

void GL_PopMatrix()
{
    GfxDevice& device = GetGfxDevice();
    WorldStack().Pop();
    ViewStack().Pop();
    ProjectionStack().Pop();
    device.LoadViewMatrix(ViewStack().GetMatrix());
    device.LoadWorldMatrix(WorldStack().GetMatrix());
    device.LoadProjectionMatrix(ProjectionStack().GetMatrix());
}

// The unnamed flag has no effect on the result, which is a plain copy of the input.
void GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, ScriptingBool, Matrix4x4f* result)
{
    // Both GL devices keep the GL clip-space convention: nothing to convert.
    *result = *projection;
}

ScriptingBool GL_get_wireframe()
{
    return BoolToScriptingBool(GetGfxDevice().GetWireframe());
}

void GL_set_wireframe(ScriptingBool wireframe)
{
    GetGfxDevice().SetWireframe(ScriptingBoolToBool(wireframe));
}

void GL_SetRevertBackfacing(ScriptingBool revert)
{
    GetGfxDevice().SetRevertBackfacing(ScriptingBoolToBool(revert));
}

void GL_INTERNAL_CALL_Clear(ScriptingBool clearDepth, ScriptingBool clearColor, const ColorRGBAf* color)
{
    // Colour contributes 1 and depth 6, so asking for both gives 7. With neither, the device is
    // still called, with flags of 0.
    uint32_t flags = 0;
    if (ScriptingBoolToBool(clearColor))
        flags |= 1;
    if (ScriptingBoolToBool(clearDepth))
        flags |= 6;
    // The colour is read even when only depth is cleared, so the pointer must be valid in every
    // case.
    const float rgba[4] = {color->r, color->g, color->b, color->a};
    GetGfxDevice().Clear(flags, rgba, 1.0F, 0);
}

void GL_ClearWithSkybox(ScriptingBool clearDepth, ScriptingObjectPtr cameraObject)
{
    // Nothing without a camera or a skybox material; the sky itself is drawn
    // after the optional depth clear (it was left out, clearing depth only).
    Camera* camera = ScriptingObjectToObject<Camera>(cameraObject);
    CameraRenderLoops* loops = GetCameraRenderLoops();
    // Checked before anything is changed, so without a sky to draw the depth isn't cleared either
    // and the loaded matrices stay in place.
    if (camera == nullptr || loops == nullptr || !loops->HasSkybox(*camera))
        return;
    GfxDevice& device = GetGfxDevice();
    // The sky is drawn with the given camera's matrices, which need not be those in effect. They
    // are still loaded when the call returns, so a script that needs its own has to set them
    // again.
    device.LoadProjectionMatrix(camera->GetProjectionMatrix());
    device.LoadViewMatrix(camera->GetWorldToCameraMatrix());
    PublishCameraClipPlanes();
    if (ScriptingBoolToBool(clearDepth))
    {
        const float none[4] = {0, 0, 0, 0};
        // Uses the same flags as a depth-only GL.Clear. The colour bit is left out, so the zero
        // colour is only there to fill the parameter.
        device.Clear(6, none, 1.0F, 0);
    }
    loops->DrawSkybox(*camera);
}

void GL_InvalidateState()
{
    // The push and the pop are balanced, so the three stacks end at the depth they had before the
    // call.
    GL_PushMatrix();
    GetGfxDevice().InvalidateState();
    GL_PopMatrix();
}

// Registered as an empty function, so scripts written for players with plug-ins can call it
// without effect.
void GL_IssuePluginEvent(int)
{
    // No rendering plug-ins on this player.
}
} // namespace

void RegisterGraphicsBindings()
{
    // Each name has to match the managed class and method exactly, and each function the managed
    // parameter list, since the casts remove the types. A new binding needs a function above and
    // an entry here; without the entry the function is never offered to scripts.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Graphics::Internal_DrawMeshTR", (const void*)&Graphics_Internal_DrawMeshTR},
        {"TavroEngine.Graphics::Internal_DrawMeshMatrix", (const void*)&Graphics_Internal_DrawMeshMatrix},
        {"TavroEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1",
         (const void*)&Graphics_INTERNAL_CALL_Internal_DrawMeshNow1},
        {"TavroEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2",
         (const void*)&Graphics_INTERNAL_CALL_Internal_DrawMeshNow2},
        {"TavroEngine.Graphics::DrawProcedural", (const void*)&Graphics_DrawProcedural},
        {"TavroEngine.Graphics::DrawProceduralIndirect", (const void*)&Graphics_DrawProceduralIndirect},
        {"TavroEngine.Graphics::DrawTexture", (const void*)&Graphics_DrawTexture},
        {"TavroEngine.Graphics::Blit", (const void*)&Graphics_Blit},
        {"TavroEngine.Graphics::Internal_BlitMaterial", (const void*)&Graphics_Internal_BlitMaterial},
        {"TavroEngine.Graphics::Internal_BlitMultiTap", (const void*)&Graphics_Internal_BlitMultiTap},
        {"TavroEngine.Graphics::Internal_SetRT", (const void*)&Graphics_Internal_SetRT},
        {"TavroEngine.Graphics::Internal_SetRTBuffer", (const void*)&Graphics_Internal_SetRTBuffer},
        {"TavroEngine.Graphics::Internal_SetRTBuffers", (const void*)&Graphics_Internal_SetRTBuffers},
        {"TavroEngine.Graphics::GetActiveColorBuffer", (const void*)&Graphics_GetActiveColorBuffer},
        {"TavroEngine.Graphics::GetActiveDepthBuffer", (const void*)&Graphics_GetActiveDepthBuffer},
        {"TavroEngine.Graphics::Internal_SetRandomWriteTargetRT",
         (const void*)&Graphics_Internal_SetRandomWriteTargetRT},
        {"TavroEngine.Graphics::Internal_SetRandomWriteTargetBuffer",
         (const void*)&Graphics_Internal_SetRandomWriteTargetBuffer},
        {"TavroEngine.Graphics::ClearRandomWriteTargets", (const void*)&Graphics_ClearRandomWriteTargets},
        {"TavroEngine.Graphics::SetupVertexLights", (const void*)&Graphics_SetupVertexLights},
        {"TavroEngine.GL::Vertex3", (const void*)&GL_Vertex3},
        {"TavroEngine.GL::INTERNAL_CALL_Vertex", (const void*)&GL_INTERNAL_CALL_Vertex},
        {"TavroEngine.GL::INTERNAL_CALL_Color", (const void*)&GL_INTERNAL_CALL_Color},
        {"TavroEngine.GL::INTERNAL_CALL_TexCoord", (const void*)&GL_INTERNAL_CALL_TexCoord},
        {"TavroEngine.GL::TexCoord2", (const void*)&GL_TexCoord2},
        {"TavroEngine.GL::TexCoord3", (const void*)&GL_TexCoord3},
        {"TavroEngine.GL::MultiTexCoord2", (const void*)&GL_MultiTexCoord2},
        {"TavroEngine.GL::MultiTexCoord3", (const void*)&GL_MultiTexCoord3},
        {"TavroEngine.GL::INTERNAL_CALL_MultiTexCoord", (const void*)&GL_INTERNAL_CALL_MultiTexCoord},
        {"TavroEngine.GL::Begin", (const void*)&GL_Begin},
        {"TavroEngine.GL::End", (const void*)&GL_End},
        {"TavroEngine.GL::LoadOrtho", (const void*)&GL_LoadOrtho},
        {"TavroEngine.GL::LoadPixelMatrix", (const void*)&GL_LoadPixelMatrix},
        {"TavroEngine.GL::LoadPixelMatrixArgs", (const void*)&GL_LoadPixelMatrixArgs},
        {"TavroEngine.GL::INTERNAL_CALL_Viewport", (const void*)&GL_INTERNAL_CALL_Viewport},
        {"TavroEngine.GL::INTERNAL_CALL_LoadProjectionMatrix", (const void*)&GL_INTERNAL_CALL_LoadProjectionMatrix},
        {"TavroEngine.GL::LoadIdentity", (const void*)&GL_LoadIdentity},
        {"TavroEngine.GL::INTERNAL_get_modelview", (const void*)&GL_INTERNAL_get_modelview},
        {"TavroEngine.GL::INTERNAL_set_modelview", (const void*)&GL_INTERNAL_set_modelview},
        {"TavroEngine.GL::INTERNAL_CALL_MultMatrix", (const void*)&GL_INTERNAL_CALL_MultMatrix},
        {"TavroEngine.GL::PushMatrix", (const void*)&GL_PushMatrix},
        {"TavroEngine.GL::PopMatrix", (const void*)&GL_PopMatrix},
        {"TavroEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix",
         (const void*)&GL_INTERNAL_CALL_GetGPUProjectionMatrix},
        {"TavroEngine.GL::get_wireframe", (const void*)&GL_get_wireframe},
        {"TavroEngine.GL::set_wireframe", (const void*)&GL_set_wireframe},
        {"TavroEngine.GL::SetRevertBackfacing", (const void*)&GL_SetRevertBackfacing},
        {"TavroEngine.GL::INTERNAL_CALL_Clear", (const void*)&GL_INTERNAL_CALL_Clear},
        {"TavroEngine.GL::ClearWithSkybox", (const void*)&GL_ClearWithSkybox},
        {"TavroEngine.GL::InvalidateState", (const void*)&GL_InvalidateState},
        {"TavroEngine.GL::IssuePluginEvent", (const void*)&GL_IssuePluginEvent},
    };
    RegisterInternalCalls(entries);
}
