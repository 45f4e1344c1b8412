// TavroEngine.Mesh and TavroEngine.MeshFilter: scripts build geometry through
// these (the widget toolkit's draw calls among them). Setters hand the
// managed array's storage straight to the native mesh; getters allocate one
// array of the final size. An unreadable mesh logs and gives empty arrays.

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Word.h"

using Tavro::MeshFilter;

namespace
{
// The most submeshes a script may ask for.
const int kMaxSubMeshCount = 0x10000;

// Null while there is no scripting manager. The channel getters test this before they use an
// element class.
const CommonScriptingClasses* Common()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Used for refused reads, so that a script gets an array with length 0 and not null.
ScriptingArrayPtr EmptyArray(ScriptingClassPtr elementClass)
{
    return NewScriptingArray(elementClass, 0);
}

// The script-access guard: false (after the error) when the mesh is not readable.
bool CanAccess(const Mesh& mesh, const char* what, int line)
{
    if (mesh.GetIsReadable())
        return true;
    // The caller supplies both the start of the message and its own __LINE__, so the report points
    // at the binding that refused. A mesh named Cube gives "Not allowed to access vertices on mesh
    // 'Cube'".
    ReportGraphicsBindingsError(FormatToString("%s on mesh '%s'", what, mesh.GetName()), line);
    return false;
}

Mesh* MeshOf(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Mesh>(self);
}

// Gives a pointer into the managed array itself, without a copy, so it must not be kept beyond the
// call. A null array and an empty one look the same to the callers: null pointer, count 0. T must
// have the size and layout of the managed element.
template<class T>
const T* ArrayStart(ScriptingArrayPtr array, size_t& count)
{
    count = array != nullptr ? size_t(GetScriptingArraySize(array)) : 0;
    return count != 0 ? static_cast<const T*>(GetScriptingArrayStart(array, int(sizeof(T)))) : nullptr;
}

// Allocates the managed array and lets fill write the channel straight into its storage. The
// channel number is a bit position in the available-channels mask. A mesh of 24 vertices without
// normals gives an array of length 0, not 24 zero vectors.
template<class T, class Fill>
ScriptingArrayPtr ChannelArray(const Mesh& mesh, int channel, ScriptingClassPtr elementClass, Fill fill)
{
    const bool present = mesh.HasVertexData() && (mesh.GetAvailableChannels() & (1u << channel)) != 0;
    const size_t count = present ? mesh.GetVertexCount() : 0;
    ScriptingArrayPtr array = NewScriptingArray(elementClass, count);
    // With no allocated array or no elements there is no buffer to write to, and fill is not
    // called.
    if (array != nullptr && count != 0)
        fill(static_cast<T*>(GetScriptingArrayStart(array, int(sizeof(T)))));
    return array;
}

// UInt32 and the managed Int32 have the same width of 4 bytes, so the indices can be copied as one
// block.
ScriptingArrayPtr IndexArray(const std::vector<UInt32>& indices)
{
    ScriptingArrayPtr array = NewScriptingArray(GetSystemInt32Class(), indices.size());
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (array != nullptr && !indices.empty())
        memcpy(GetScriptingArrayStart(array, 4), indices.data(), indices.size() * 4);
    return array;
}

// Vertex channels.

ScriptingArrayPtr Mesh_get_vertices(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    // Common() is dereferenced on both paths below, so it is checked once before either.
    if (mesh == nullptr || Common() == nullptr)
        return nullptr;
    if (!CanAccess(*mesh, "Not allowed to access vertices", __LINE__))
        return EmptyArray(Common()->vector3);
    // The lambda runs inside ChannelArray, before this call returns, so capturing the local mesh
    // pointer by reference is sound.
    return ChannelArray<Vector3f>(*mesh, kShaderChannelVertex, Common()->vector3,
                                  [&](Vector3f* out) { mesh->GetVertices(out); });
}

// A null array from the script arrives at SetVertices as a null pointer with count 0, the same as
// an empty array. A refused access leaves the mesh as it was.
void Mesh_set_vertices(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || !CanAccess(*mesh, "Not allowed to access vertices", __LINE__))
        return;
    // May stay uninitialized, since ArrayStart assigns it on every path.
    size_t count;
    const Vector3f* data = ArrayStart<Vector3f>(values, count);
    mesh->SetVertices(data, count);
}

// A readable mesh without a normal channel gives an empty array and no error, while an unreadable
// one gives an empty array after a logged error.
ScriptingArrayPtr Mesh_get_normals(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || Common() == nullptr)
        return nullptr;
    if (!CanAccess(*mesh, "Not allowed to access normals", __LINE__))
        return EmptyArray(Common()->vector3);
    return ChannelArray<Vector3f>(*mesh, kShaderChannelNormal, Common()->vector3,
                                  [&](Vector3f* out) { mesh->GetNormals(out); });
}

void Mesh_set_normals(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || !CanAccess(*mesh, "Not allowed to access normals", __LINE__))
        return;
    size_t count;
    const Vector3f* data = ArrayStart<Vector3f>(values, count);
    mesh->SetNormals(data, count);
}

// Tangents have four components, so the element class and the native type are the Vector4 pair;
// the two must be changed together.
ScriptingArrayPtr Mesh_get_tangents(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || Common() == nullptr)
        return nullptr;
    if (!CanAccess(*mesh, "Not allowed to access tangents", __LINE__))
        return EmptyArray(Common()->vector4);
    return ChannelArray<Vector4f>(*mesh, kShaderChannelTangent, Common()->vector4,
                                  [&](Vector4f* out) { mesh->GetTangents(out); });
}

void Mesh_set_tangents(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || !CanAccess(*mesh, "Not allowed to access tangents", __LINE__))
        return;
    size_t count;
    const Vector4f* data = ArrayStart<Vector4f>(values, count);
    mesh->SetTangents(data, count);
}

// The set number is a template argument because the registration table needs one plain function
// address per property: 0 serves uv, 1 serves uv2.
template<int kSet>
ScriptingArrayPtr Mesh_get_uv(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || Common() == nullptr)
        return nullptr;
    if (!CanAccess(*mesh, kSet == 0 ? "Not allowed to access uv" : "Not allowed to access uv2", __LINE__))
        return EmptyArray(Common()->vector2);
    return ChannelArray<Vector2f>(*mesh, kSet == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1,
                                  Common()->vector2, [&](Vector2f* out) { mesh->GetUv(kSet, out); });
}

// Instantiated for the same two sets as the getter; the error names the property the script used.
template<int kSet>
void Mesh_set_uv(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr ||
        !CanAccess(*mesh, kSet == 0 ? "Not allowed to access uv" : "Not allowed to access uv2", __LINE__))
        return;
    size_t count;
    const Vector2f* data = ArrayStart<Vector2f>(values, count);
    mesh->SetUv(kSet, data, count);
}

// Colors as floats. This getter and the colors32 one look at the same vertex channel and differ in
// the element type they ask the mesh for.
ScriptingArrayPtr Mesh_get_colors(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || Common() == nullptr)
        return nullptr;
    if (!CanAccess(*mesh, "Not allowed to access colors", __LINE__))
        return EmptyArray(Common()->color);
    return ChannelArray<ColorRGBAf>(*mesh, kShaderChannelColor, Common()->color,
                                    [&](ColorRGBAf* out) { mesh->GetColors(out); });
}

void Mesh_set_colors(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || !CanAccess(*mesh, "Not allowed to access colors", __LINE__))
        return;
    size_t count;
    const ColorRGBAf* data = ArrayStart<ColorRGBAf>(values, count);
    mesh->SetColors(data, count);
}

// The byte form of the colors. A refusal uses the same wording as the float form, so the log does
// not tell which of the two was called.
ScriptingArrayPtr Mesh_get_colors32(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || Common() == nullptr)
        return nullptr;
    if (!CanAccess(*mesh, "Not allowed to access colors", __LINE__))
        return EmptyArray(Common()->color32);
    return ChannelArray<ColorRGBA32>(*mesh, kShaderChannelColor, Common()->color32,
                                     [&](ColorRGBA32* out) { mesh->GetColors32(out); });
}

void Mesh_set_colors32(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || !CanAccess(*mesh, "Not allowed to access colors", __LINE__))
        return;
    size_t count;
    const ColorRGBA32* data = ArrayStart<ColorRGBA32>(values, count);
    mesh->SetColors32(data, count);
}

// Skin data does not pass the readability guard. The length comes from the skin list and not from
// the vertex count, so a mesh without skin gives an empty array.
ScriptingArrayPtr Mesh_get_boneWeights(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || Common() == nullptr)
        return nullptr;
    const std::vector<BoneInfluence>& skin = mesh->GetSkin();
    ScriptingArrayPtr array = NewScriptingArray(Common()->boneWeight, skin.size());
    // Copied as raw bytes, which requires BoneInfluence to have exactly the layout of the managed
    // bone weight struct.
    if (array != nullptr && !skin.empty())
        memcpy(GetScriptingArrayStart(array, int(sizeof(BoneInfluence))), skin.data(),
               skin.size() * sizeof(BoneInfluence));
    return array;
}

void Mesh_set_boneWeights(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return;
    size_t count;
    // The managed elements are read in place as BoneInfluence, the reverse of the block copy in
    // the getter.
    const BoneInfluence* data = ArrayStart<BoneInfluence>(values, count);
    mesh->SetBoneWeights(data, count);
}

// Works like the bone weight getter: no readability guard, a block copy, and a length taken from
// the stored list. Native and managed matrices must have the same element order.
ScriptingArrayPtr Mesh_get_bindposes(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || Common() == nullptr)
        return nullptr;
    const std::vector<Matrix4x4f>& poses = mesh->GetBindposes();
    ScriptingArrayPtr array = NewScriptingArray(Common()->matrix4x4, poses.size());
    if (array != nullptr && !poses.empty())
        memcpy(GetScriptingArrayStart(array, int(sizeof(Matrix4x4f))), poses.data(),
               poses.size() * sizeof(Matrix4x4f));
    return array;
}

void Mesh_set_bindposes(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return;
    size_t count;
    const Matrix4x4f* data = ArrayStart<Matrix4x4f>(values, count);
    mesh->SetBindposes(data, count);
}

// Indices.

ScriptingArrayPtr Mesh_get_triangles(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return nullptr;
    // Stays empty when access is refused, so the script receives an empty int array after the
    // logged error.
    std::vector<UInt32> indices;
    if (CanAccess(*mesh, "Not allowed to access triangles", __LINE__))
        mesh->GetTriangles(indices);
    return IndexArray(indices);
}

// Replaces the whole mesh topology: whatever submeshes there were, the result is a single triangle
// list in submesh 0.
void Mesh_set_triangles(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || !CanAccess(*mesh, "Not allowed to access triangles", __LINE__))
        return;
    size_t count;
    const SInt32* data = ArrayStart<SInt32>(values, count);
    // Must come before SetIndices32: it guarantees that submesh 0 exists, and it drops further
    // submeshes. A mesh with three submeshes is left with one, even when the array is null or
    // empty.
    mesh->SetSubMeshCount(1);
    mesh->SetIndices32(data, UInt32(count), 0, kPrimitiveTopologyTriangles);
}

// Reads the triangles of one submesh, where the triangles property asks for those of the mesh as a
// whole.
ScriptingArrayPtr Mesh_GetTriangles(ScriptingObjectPtr self, int submesh)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return nullptr;
    std::vector<UInt32> indices;
    if (CanAccess(*mesh, "Not allowed to call GetTriangles()", __LINE__))
        mesh->GetTriangles(indices, submesh);
    return IndexArray(indices);
}

// Leaves the number of submeshes alone, unlike the triangles property. A script that wants to fill
// submesh 2 has to raise subMeshCount to at least 3 first.
void Mesh_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr values, int submesh)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || !CanAccess(*mesh, "Not allowed to call SetTriangles()", __LINE__))
        return;
    size_t count;
    const SInt32* data = ArrayStart<SInt32>(values, count);
    // Unsigned, so -1 is refused as out of bounds instead of narrowed.
    mesh->SetIndices32(data, UInt32(count), UInt32(submesh), kPrimitiveTopologyTriangles);
}

// A refused access ends as in the triangle getters, with an empty int array and not null.
ScriptingArrayPtr Mesh_GetIndices(ScriptingObjectPtr self, int submesh)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return nullptr;
    std::vector<UInt32> indices;
    if (CanAccess(*mesh, "Not allowed to call GetIndices()", __LINE__))
        mesh->GetIndices(indices, submesh);
    return IndexArray(indices);
}

void Mesh_SetIndices(ScriptingObjectPtr self, ScriptingArrayPtr values, int topology, int submesh)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr || !CanAccess(*mesh, "Not allowed to call SetIndices()", __LINE__))
        return;
    size_t count;
    const SInt32* data = ArrayStart<SInt32>(values, count);
    // The submesh is cast as in Mesh_SetTriangles, so a negative one becomes a very large index.
    // The topology goes to the mesh as the script gave it.
    mesh->SetIndices32(data, UInt32(count), UInt32(submesh), topology);
}

int Mesh_GetTopology(ScriptingObjectPtr self, int submesh)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return 0;
    // Comparing as unsigned covers both ends with one test: -1 becomes 4294967295 and fails like
    // any index past the last submesh.
    if (UInt32(submesh) >= UInt32(mesh->GetSubMeshCount()))
    {
        ReportGraphicsBindingsError("Failed getting topology. Submesh index is out of bounds.", __LINE__);
        return 0;
    }
    return mesh->GetSubMesh(submesh).topology;
}

// Unrolls the strip into a plain triangle list and stores that, so the submesh holds triangles
// afterwards. A strip of n indices describes up to n - 2 triangles.
void Mesh_SetTriangleStrip(ScriptingObjectPtr self, ScriptingArrayPtr values, int submesh)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return;
    size_t count;
    const SInt32* strip = ArrayStart<SInt32>(values, count);
    std::vector<SInt32> triangles;
    // The sum stays on the left because count is unsigned: count - 2 would wrap for a strip of 0
    // or 1 indices and the loop would run past the data.
    for (size_t i = 0; i + 2 < count; ++i)
    {
        const SInt32 a = strip[i], b = strip[i + 1], c = strip[i + 2];
        // A repeated index gives a triangle without area, as used to join strips; it is left out
        // of the list. It still advances i, so the winding of the triangles after it stays right.
        if (a == b || a == c || b == c)
            continue;
        // Each step along a strip reverses the winding, so odd triangles have their first two
        // corners swapped. The strip 0, 1, 2, 3 becomes (0, 1, 2) and (2, 1, 3), which face the
        // same way.
        if (i % 2 == 0)
            triangles.insert(triangles.end(), {a, b, c});
        else
            triangles.insert(triangles.end(), {b, a, c});
    }
    mesh->SetIndices32(triangles.data(), UInt32(triangles.size()), UInt32(submesh), kPrimitiveTopologyTriangles);
}

// Builds a strip anew from the triangle list on every call. As Mesh_SetTriangleStrip does not
// store the strip it was given, the indices read back need not equal those a script set.
ScriptingArrayPtr Mesh_GetTriangleStrip(ScriptingObjectPtr self, int submesh)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return nullptr;
    std::vector<UInt32> triangles, strip;
    mesh->GetTriangles(triangles, submesh);
    Mesh::BuildTriangleStrip(triangles.data(), int(triangles.size()), strip);
    return IndexArray(strip);
}

int Mesh_get_subMeshCount(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    return mesh != nullptr ? mesh->GetSubMeshCount() : 0;
}

// A count out of range is refused with an error and not clamped, so the mesh keeps its present
// submeshes.
void Mesh_set_subMeshCount(ScriptingObjectPtr self, int count)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return;
    // Has to be tested before the cast to UInt32 at the end, which would turn -1 into 4294967295.
    if (count < 0)
    {
        ReportGraphicsBindingsError("subMeshCount can't be set to negative value", __LINE__);
        return;
    }
    // A script's count near int.MaxValue made that many submesh records and
    // ran out of memory; a renderer draws at most 65536 subsets anyway.
    if (count > kMaxSubMeshCount)
    {
        // The limit itself is accepted: 65536 passes, 65537 ends here.
        ReportGraphicsBindingsError(
            FormatToString("subMeshCount can't be set to %d, more than %d", count, kMaxSubMeshCount), __LINE__);
        return;
    }
    mesh->SetSubMeshCount(UInt32(count));
}

// The rest.

void Mesh_Internal_Create(ScriptingObjectPtr managed)
{
    // Gives a managed Mesh its native side: the new object is reset, tied to the managed one and
    // only then awakened. Mesh_CombineMeshes makes its temporary copy by the same steps, but
    // without a managed object.
    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    ConnectScriptingObjectToNative(managed, mesh);
    mesh->OnAwake(4);
}

void Mesh_Clear(ScriptingObjectPtr self, ScriptingBool keepVertexLayout)
{
    if (Mesh* mesh = MeshOf(self))
        mesh->Clear(ScriptingBoolToBool(keepVertexLayout));
}

// Registered under two names, isReadable and canAccess, so a change here affects both properties.
// It answers without logging, so a script can ask before it touches the data.
ScriptingBool Mesh_get_isReadable(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    return BoolToScriptingBool(mesh != nullptr && mesh->GetIsReadable());
}

// Available for an unreadable mesh too, since the count alone is given out and no vertex data.
int Mesh_get_vertexCount(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    return mesh != nullptr ? int(mesh->GetVertexCount()) : 0;
}

// Needs no readable mesh. If the mesh does not resolve, nothing is written to *out.
void Mesh_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* out)
{
    if (Mesh* mesh = MeshOf(self))
        *out = mesh->GetLocalAABB();
}

void Mesh_INTERNAL_set_bounds(ScriptingObjectPtr self, const AABB* value)
{
    if (Mesh* mesh = MeshOf(self))
        mesh->SetBounds(*value);
}

// On an unreadable mesh the refusal is logged and the bounds stay as they were. A script can still
// assign bounds directly, as that setter has no such guard.
void Mesh_RecalculateBounds(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh != nullptr && CanAccess(*mesh, "Not allowed to call RecalculateBounds()", __LINE__))
        mesh->RecalculateBounds();
}

void Mesh_RecalculateNormals(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh != nullptr && CanAccess(*mesh, "Not allowed to call RecalculateNormals()", __LINE__))
        mesh->RecalculateNormals();
}

// Does nothing to the mesh; resolving the receiver is kept so that a null or destroyed mesh still
// raises its exception.
void Mesh_Optimize(ScriptingObjectPtr self)
{
    MeshOf(self);
}

void Mesh_MarkDynamic(ScriptingObjectPtr self)
{
    Mesh* mesh = MeshOf(self);
    // An unreadable mesh is passed over without an error, unlike in the calls that go through
    // CanAccess.
    if (mesh != nullptr && mesh->GetIsReadable())
        mesh->MarkDynamic();
}

// The managed record: mesh reference, submesh index, matrix.
struct ScriptingCombineInstance
{
    // Mesh_CombineMeshes steps through the managed array with the size of this struct, so the
    // order and types of the fields must match the managed declaration.
    ScriptingObjectPtr mesh;
    int subMeshIndex;
    Matrix4x4f transform;
};

// Translates the managed records into native ones, runs the combine into this mesh and then
// removes the temporary copy, if one was needed. A null array gives an empty source list, which is
// still passed on to the combine.
void Mesh_CombineMeshes(ScriptingObjectPtr self, ScriptingArrayPtr combine, ScriptingBool mergeSubMeshes,
                        ScriptingBool useMatrices)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return;
    size_t count;
    const ScriptingCombineInstance* sources = ArrayStart<ScriptingCombineInstance>(combine, count);
    CombineInstances instances(count);
    Mesh* copyOfTarget = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        // Unlike the vertex setters, this cannot pass the managed storage on directly: a managed
        // record holds an object reference where the native one needs a Mesh pointer.
        instances[i].mesh = ScriptingObjectToObject<Mesh>(sources[i].mesh);
        instances[i].subMeshIndex = sources[i].subMeshIndex;
        instances[i].transform = sources[i].transform;
        // The target among its own sources is read from a copy of what it
        // held, not from the contents the combine is replacing.
        if (instances[i].mesh == mesh)
        {
            // Made on the first match and shared from then on, so a target listed three times
            // among the sources is copied once.
            if (copyOfTarget == nullptr)
            {
                copyOfTarget = Object::Produce<Mesh>();
                copyOfTarget->Reset();
                // The contents must be copied before OnAwake, so that the copy awakens with its
                // data in place.
                CopySerializedObject(*mesh, *copyOfTarget);
                copyOfTarget->OnAwake(4);
            }
            instances[i].mesh = copyOfTarget;
        }
    }
    CombineMeshes(instances, *mesh, ScriptingBoolToBool(mergeSubMeshes), ScriptingBoolToBool(useMatrices));
    // Has to wait until the combine is done, because the instances hold plain pointers to the
    // copy. It has no managed object, so nothing else would free it.
    if (copyOfTarget != nullptr)
        Object::DestroyAndFree(copyOfTarget);
}

// TavroEngine.MeshFilter

MeshFilter* FilterOf(ScriptingObjectPtr self)
{
    // The MeshFilter counterpart of MeshOf; the four calls below test its result before use.
    return ScriptingObjectToObjectOrThrow<MeshFilter>(self);
}

// A filter without a mesh passes null on to GetOrCreateScriptingObject. A mesh known only natively
// so far gets its managed object here.
ScriptingObjectPtr MeshFilter_get_sharedMesh(ScriptingObjectPtr self)
{
    MeshFilter* filter = FilterOf(self);
    return filter != nullptr ? GetOrCreateScriptingObject(filter->GetSharedMesh()) : nullptr;
}

// Stores the reference by instance ID, so the native mesh does not have to be looked up. Assigning
// null stores ID 0, which clears the reference.
void MeshFilter_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    if (MeshFilter* filter = FilterOf(self))
        filter->SetSharedMesh(PPtr<Mesh>(mesh != nullptr ? GetInstanceIDFromScriptingObject(mesh) : 0));
}

// Differs from sharedMesh in asking the filter for its owned mesh, so the two properties can give
// a script different objects.
ScriptingObjectPtr MeshFilter_get_mesh(ScriptingObjectPtr self)
{
    MeshFilter* filter = FilterOf(self);
    return filter != nullptr ? GetOrCreateScriptingObject(filter->GetOwnedMesh()) : nullptr;
}

// Ends in the same SetSharedMesh as the sharedMesh setter, but resolves the managed object to its
// native mesh first and builds the reference from that pointer.
void MeshFilter_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    if (MeshFilter* filter = FilterOf(self))
        filter->SetSharedMesh(PPtr<Mesh>(ScriptingObjectToObject<Mesh>(mesh)));
}
} // namespace

void RegisterMeshBindings()
{
    // Each string must match a managed method and each function its signature, which the casts
    // hide from the compiler. The uv entries name explicit template instances, because a template
    // itself has no address.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Mesh::Internal_Create", (const void*)&Mesh_Internal_Create},
        {"TavroEngine.Mesh::Clear", (const void*)&Mesh_Clear},
        {"TavroEngine.Mesh::get_isReadable", (const void*)&Mesh_get_isReadable},
        {"TavroEngine.Mesh::get_canAccess", (const void*)&Mesh_get_isReadable},
        {"TavroEngine.Mesh::get_vertices", (const void*)&Mesh_get_vertices},
        {"TavroEngine.Mesh::set_vertices", (const void*)&Mesh_set_vertices},
        {"TavroEngine.Mesh::get_normals", (const void*)&Mesh_get_normals},
        {"TavroEngine.Mesh::set_normals", (const void*)&Mesh_set_normals},
        {"TavroEngine.Mesh::get_tangents", (const void*)&Mesh_get_tangents},
        {"TavroEngine.Mesh::set_tangents", (const void*)&Mesh_set_tangents},
        {"TavroEngine.Mesh::get_uv", (const void*)&Mesh_get_uv<0>},
        {"TavroEngine.Mesh::set_uv", (const void*)&Mesh_set_uv<0>},
        {"TavroEngine.Mesh::get_uv2", (const void*)&Mesh_get_uv<1>},
        {"TavroEngine.Mesh::set_uv2", (const void*)&Mesh_set_uv<1>},
        {"TavroEngine.Mesh::INTERNAL_get_bounds", (const void*)&Mesh_INTERNAL_get_bounds},
        {"TavroEngine.Mesh::INTERNAL_set_bounds", (const void*)&Mesh_INTERNAL_set_bounds},
        {"TavroEngine.Mesh::get_colors", (const void*)&Mesh_get_colors},
        {"TavroEngine.Mesh::set_colors", (const void*)&Mesh_set_colors},
        {"TavroEngine.Mesh::get_colors32", (const void*)&Mesh_get_colors32},
        {"TavroEngine.Mesh::set_colors32", (const void*)&Mesh_set_colors32},
        {"TavroEngine.Mesh::RecalculateBounds", (const void*)&Mesh_RecalculateBounds},
        {"TavroEngine.Mesh::RecalculateNormals", (const void*)&Mesh_RecalculateNormals},
        {"TavroEngine.Mesh::Optimize", (const void*)&Mesh_Optimize},
        {"TavroEngine.Mesh::get_triangles", (const void*)&Mesh_get_triangles},
        {"TavroEngine.Mesh::set_triangles", (const void*)&Mesh_set_triangles},
        {"TavroEngine.Mesh::GetTriangles", (const void*)&Mesh_GetTriangles},
        {"TavroEngine.Mesh::SetTriangles", (const void*)&Mesh_SetTriangles},
        {"TavroEngine.Mesh::GetIndices", (const void*)&Mesh_GetIndices},
        {"TavroEngine.Mesh::SetIndices", (const void*)&Mesh_SetIndices},
        {"TavroEngine.Mesh::GetTopology", (const void*)&Mesh_GetTopology},
        {"TavroEngine.Mesh::get_vertexCount", (const void*)&Mesh_get_vertexCount},
        {"TavroEngine.Mesh::get_subMeshCount", (const void*)&Mesh_get_subMeshCount},
        {"TavroEngine.Mesh::set_subMeshCount", (const void*)&Mesh_set_subMeshCount},
        {"TavroEngine.Mesh::SetTriangleStrip", (const void*)&Mesh_SetTriangleStrip},
        {"TavroEngine.Mesh::GetTriangleStrip", (const void*)&Mesh_GetTriangleStrip},
        {"TavroEngine.Mesh::CombineMeshes", (const void*)&Mesh_CombineMeshes},
        {"TavroEngine.Mesh::get_boneWeights", (const void*)&Mesh_get_boneWeights},
        {"TavroEngine.Mesh::set_boneWeights", (const void*)&Mesh_set_boneWeights},
        {"TavroEngine.Mesh::get_bindposes", (const void*)&Mesh_get_bindposes},
        {"TavroEngine.Mesh::set_bindposes", (const void*)&Mesh_set_bindposes},
        {"TavroEngine.Mesh::MarkDynamic", (const void*)&Mesh_MarkDynamic},
        {"TavroEngine.MeshFilter::get_sharedMesh", (const void*)&MeshFilter_get_sharedMesh},
        {"TavroEngine.MeshFilter::set_sharedMesh", (const void*)&MeshFilter_set_sharedMesh},
        {"TavroEngine.MeshFilter::get_mesh", (const void*)&MeshFilter_get_mesh},
        {"TavroEngine.MeshFilter::set_mesh", (const void*)&MeshFilter_set_mesh},
    };
    RegisterInternalCalls(entries);
}
