#pragma once

// The geometry asset: vertex data, 16-bit indices cut into submeshes by
// topology, optional skin (bone weights and bind poses), bounds, and the
// device vertex buffer it uploads to lazily when a renderer asks for it with
// the channels its shader reads. Components that use a mesh link a node into
// its user list and hear "OnDidModifyMesh", "OnDidModifyMeshBounds" and
// "OnDidModifyMeshDelete".

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/BoneInfluence.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LinkedList.h"

class VBO;
struct MessageIdentifier;

enum MeshTopology
{
    kTopologyTriangles = 0,
    kTopologyTriangleStrip = 1,
    kTopologyQuads = 2,
    kTopologyLines = 3,
    kTopologyLineStrip = 4,
    kTopologyPoints = 5,
    kTopologyCount = 6,
};

struct SubMesh
{
    UInt32 firstByte = 0;
    UInt32 indexCount = 0;
    SInt32 topology = kTopologyTriangles;
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    DECLARE_SERIALIZE_NO_PPTR(SubMesh)
};

template<class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(firstByte);
    TRANSFER(indexCount);
    TRANSFER(topology);
    TRANSFER(firstVertex);
    TRANSFER(vertexCount);
    TRANSFER(localAABB);
}

template<>
struct SerializeTraits<BoneInfluence>
{
    typedef BoneInfluence value_type;
    static const char* GetTypeString() { return "BoneInfluence"; }
    static bool MightContainPPtr() { return false; }
    static size_t MinStreamSize() { return 32; }
    static const bool kIsBasicType = false;
    static const bool kAlignAfterArray = false;
    template<class TransferFunction>
    static void Transfer(BoneInfluence& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.weight[0], "weight[0]");
        transfer.Transfer(data.weight[1], "weight[1]");
        transfer.Transfer(data.weight[2], "weight[2]");
        transfer.Transfer(data.weight[3], "weight[3]");
        transfer.Transfer(data.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(data.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(data.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(data.boneIndex[3], "boneIndex[3]");
    }
};

// The records a vertex buffer's uploads take, filled by the mesh.
struct VertexBufferData : VBOVertexData
{
};
struct IndexBufferData
{
    const UInt16* indices = nullptr;
    UInt32 count = 0;
    UInt32 topologyMask = 0;
};

enum SetIndicesFlags
{
    kSetIndices16Bit = 1,
    kSetIndicesMarkCollisionDirty = 4,
    kSetIndicesDontCopy = 8,
    kSetIndicesWholeRange = 16,
};

namespace Tavro
{
class MeshFilter;
}

class Mesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(Mesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Mesh)
public:
    typedef LinkedList<Object> UserList;
    typedef std::vector<UInt8> IndexBuffer;
    typedef std::vector<SubMesh> SubMeshes;

    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;

    void OnAwake(int mode) override;
    void ThreadAwake() override;
    void Reset() override;

    // Queries.
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    UInt8 GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(UInt8 level) { m_MeshCompression = level; }
    UInt8 GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(UInt8 level) { m_StreamCompression = level; }
    SInt32 GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(SInt32 flags) { m_MeshUsageFlags = flags; }
    UInt32 GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    UInt32 GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    bool HasVertexData() const { return m_VertexData.GetDataPtr() != nullptr; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    VertexData& GetVertexDataForWriting() { return m_VertexData; }
    int GetSubMeshCount() const { return int(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(int index) const { return m_SubMeshes[index]; }
    const SubMesh& GetSubMeshClamped(int index) const;
    const SubMeshes& GetSubMeshes() const { return m_SubMeshes; }
    const UInt16* GetSubMeshIndices16(int index) const;
    const IndexBuffer& GetIndexBuffer() const { return m_IndexBuffer; }
    UInt32 GetTotalIndexCount() const { return UInt32(m_IndexBuffer.size() / 2); }
    int GetPrimitiveCount() const;
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    const std::vector<BoneInfluence>& GetSkin() const { return m_Skin; }
    const std::vector<Matrix4x4f>& GetBindposes() const { return m_BindPose; }
    bool IsDynamic() const { return m_IsDynamic; }
    bool GetColorsConverted() const { return m_ColorsConverted; }

    void GetIndices(std::vector<UInt32>& out, int submesh) const;
    void GetTriangles(std::vector<UInt32>& out, int submesh) const;
    void GetTriangles(std::vector<UInt32>& out) const;
    void AppendTriangles(std::vector<UInt32>& out, int submesh) const;
    void GetStripIndices(std::vector<UInt32>& out, int submesh) const;
    bool GetTriangleAt(UInt32 n, UInt32 out[3]) const;
    void GetVertices(Vector3f* out) const;
    void GetNormals(Vector3f* out) const;
    void GetTangents(Vector4f* out) const;
    void GetUv(int set, Vector2f* out) const;
    void GetColors32(ColorRGBA32* out) const;
    void GetColors(ColorRGBAf* out) const;
    // Whether every index (of the array, or of the whole index buffer) is below n.
    bool IndicesBelow(UInt32 n, const UInt16* indices = nullptr, size_t count = 0) const;

    int GetMaxBoneIndex();
    // The smallest bone index of the skin (0 without skin); a negative one
    // makes the skin unusable like one past the bone count.
    int GetMinBoneIndex();
    const void* GetBoneInfluences(int bonesPerVertex);
    // Per bind pose, the box in bind-pose space of the vertices that bone
    // influences with a positive weight (the empty box for none).
    const std::vector<MinMaxAABB>& GetBoneBindBounds();
    // Adds a white colour channel when colours are asked for and missing.
    void AddColorChannelIfRequested(UInt32 channels);

    // Setters.
    void SetVertices(const Vector3f* positions, size_t count);
    void SetNormals(const Vector3f* normals, size_t count);
    void SetTangents(const Vector4f* tangents, size_t count);
    void SetUv(int set, const Vector2f* uvs, size_t count);
    void SetColors(const ColorRGBAf* colors, size_t count);
    void SetColors32(const ColorRGBA32* colors, size_t count);
    bool SetBoneWeights(const BoneInfluence* influences, size_t count);
    void SetBindposes(const Matrix4x4f* matrices, size_t count);
    bool SetIndices(const void* indices, UInt32 count, UInt32 submesh, int topology, int flags);
    // The scripts' form: 32-bit input compared as unsigned, so a negative
    // index is refused instead of cut to 16 bits.
    bool SetIndices32(const SInt32* indices, UInt32 count, UInt32 submesh, int topology);
    void SetSubMeshCount(UInt32 count);
    void SetBounds(const AABB& aabb);
    void RecalculateBounds();
    void RecalculateNormals();
    void Clear(bool keepVertexLayout);
    void MarkDynamic();

    UInt32 ResizeVertices(UInt32 count, UInt32 channels);
    UInt32 ResizeVertices(UInt32 count, UInt32 channels, const VertexStreamLayout& streams,
                          const VertexFormatLayout& formats);
    void RefreshVertexLayout();
    void CopyWithTransform(const Mesh& source, const Matrix4x4f& matrix);
    // The submesh table, the index buffer and the colours-converted flag of
    // source (a baked pose takes them over with its vertices).
    void CopySubMeshesAndIndices(const Mesh& source);
    static Mesh* GetOwnedInstance(Mesh* mesh, Object& meshFilter);
    // Compressed and raw data from a mesh (combiner, strips).
    static bool BuildTriangleStrip(const UInt32* indices, int count, std::vector<UInt32>& out);

    const VertexStreamLayout& GetStreamLayout() const;
    const VertexFormatLayout& GetChannelFormatLayout() const;

    // Rendering side.
    VBO* AcquireVBO(UInt32 channels);
    VBO* GetVBO() const { return m_VBO; }
    UInt32 GetUploadedChannels() const { return m_UploadedChannels; }
    bool FillVBO(UInt32 channels, VBO& vbo);
    void BuildVertexBufferData(VertexBufferData& out, UInt32 channels);
    void BuildIndexBufferData(IndexBufferData& out) const;
    void UploadToVBO(UInt32 channels);
    void SetChannelsDirty(UInt32 channels, bool indicesChanged);
    void SendToUsers(const MessageIdentifier& message);
    void AddUser(UserList::Element& user) { m_Users.push_back(user); }
    UserList& GetUsers() { return m_Users; }
    void WaitForPendingDraw();
    bool HasPendingFence() const { return m_HasPendingFence != 0; }
    UInt32 GetPendingFence() const { return m_PendingFence; }
    void SetPendingFence(UInt32 fence)
    {
        m_PendingFence = fence;
        m_HasPendingFence = 1;
    }

    // The collision data that mesh colliders and cloth cook from the mesh.
    CollisionMeshData& GetCollisionMeshData() { return m_CollisionData; }

    // Compressed storage (the serialized form's), for the compressor.
    friend class CompressedMesh;

private:
    void ComputeBounds();
    void RecalculateSubMeshBounds(SubMesh& submesh);
    void UpdateSubMeshVertexRange(SubMesh& submesh);
    void ReplaceSubMeshIndices(UInt32 submesh, UInt32 count);
    void FillNewVertices(UInt32 first, UInt32 count, UInt32 channels);
    void ClearSkinCaches();
    void NotifyBoundsChanged();
    bool ChannelSetterAllowed() const { return m_StreamCompression == 0; }
    template<class T>
    bool PrepareChannel(int channel, const T* data, size_t count, const char* name);
    void FreeVBO();
    void ValidateLoaded();
    template<class TransferFunction>
    void TransferMeshData(TransferFunction& transfer);

    VertexData m_VertexData;
    UInt8 m_MeshCompression = 0;
    UInt8 m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    SInt32 m_MeshUsageFlags = 0;
    IndexBuffer m_IndexBuffer;
    SubMeshes m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<MinMaxAABB> m_BoneBindBounds;
    std::vector<BoneInfluence> m_Skin;
    std::vector<TwoBoneInfluence> m_TwoBoneInfluences;
    std::vector<SInt32> m_OneBoneInfluences;
    SInt32 m_MaxBoneIndex = -1;
    SInt32 m_MinBoneIndex = 0;
    AABB m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    UserList m_Users;
    UInt32 m_PendingFence = 0;
    UInt8 m_HasPendingFence = 0;
    SInt32 m_OwnerInstanceID = 0;
    VBO* m_VBO = nullptr;
    UInt32 m_UploadedChannels = 0;
    UInt8 m_VerticesDirty = 1;
    UInt8 m_IndicesDirty = 1;
    UInt8 m_IsDynamic = 0;
    UInt8 m_ColorsConverted = 0;
    CollisionMeshData m_CollisionData;
};

// The quantised storage of a mesh at compression levels 1..3.
class CompressedMesh
{
public:
    PackedBitVector m_Vertices;
    PackedBitVector m_UV;
    PackedBitVector m_BindPoses;
    PackedBitVector m_Normals;
    PackedBitVector m_Tangents;
    PackedBitVector m_Weights;
    PackedBitVector m_NormalSigns;
    PackedBitVector m_TangentSigns;
    PackedBitVector m_BoneIndices;
    PackedBitVector m_Triangles;
    PackedBitVector m_Colors;

    void Compress(Mesh& mesh, int level);
    // False (and the mesh left empty) when the stored vectors disagree with
    // each other or with their own sizes.
    bool Decompress(Mesh& mesh) const;

    DECLARE_SERIALIZE_NO_PPTR(CompressedMesh)
};

template<class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Vertices);
    TRANSFER(m_UV);
    TRANSFER(m_BindPoses);
    TRANSFER(m_Normals);
    TRANSFER(m_Tangents);
    PackedIntegers weights(m_Weights), normalSigns(m_NormalSigns), tangentSigns(m_TangentSigns),
        boneIndices(m_BoneIndices), triangles(m_Triangles), colors(m_Colors);
    transfer.Transfer(weights, "m_Weights");
    transfer.Transfer(normalSigns, "m_NormalSigns");
    transfer.Transfer(tangentSigns, "m_TangentSigns");
    transfer.Transfer(boneIndices, "m_BoneIndices");
    transfer.Transfer(triangles, "m_Triangles");
    transfer.Transfer(colors, "m_Colors");
}
