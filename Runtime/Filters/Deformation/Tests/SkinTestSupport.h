/*
 * Lets tests see what a skinning pass computed, without a GPU. SkinFixture installs a SkinDevice,
 * which hands out MappedVBO buffers and logs the skinning and fence calls in order. An upload
 * fills a buffer's stream0, a pass maps that memory and writes the deformed vertices into it, and
 * Position reads them back. MakeRig builds the objects, bones and mesh that feed the pass.
 * Teardown runs from game objects to meshes to the device, so the device outlives what was drawn
 * with it.
 */
#pragma once

// A recording device whose vertex buffers keep stream 0 and map it (so the
// skinned vertices can be read back), and a small skinned rig: a two-bone
// arm whose quad follows the second bone on its right half.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"

// Keeps stream 0 in ordinary memory. Tests steer it through failMapping and lost, and read the
// counters to learn which calls reached it.
class MappedVBO : public VBO
{
public:
    void UploadVertices(const VBOVertexData& data) override
    {
        uploads++;
        // The descriptions of all streams are kept, but bytes are copied for stream 0 alone.
        memcpy(m_Streams, data.streams, sizeof(m_Streams));
        stride = data.streams[0].stride;
        vertexCount = data.vertexCount;
        // Starts at the stream's offset and takes stride * vertexCount bytes: a stride of 24 with
        // four vertices gives 96. A new upload replaces whatever skinning wrote before.
        stream0.assign(data.buffer + data.streams[0].offset,
                       data.buffer + data.streams[0].offset + size_t(stride) * vertexCount);
    }
    void UploadIndices(const VBOIndexData&) override {}
    void DrawRange(const ChannelBinding&, uint32_t, uint32_t indexCount, PrimitiveTopology, uint32_t,
                   uint32_t) override
    {
        draws.push_back(indexCount);
    }
    void DrawCustomIndices(const ChannelBinding&, const uint16_t*, uint32_t, PrimitiveTopology, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    bool MapStream(VBOStreamMapping& out, int stream) override
    {
        // Refuses when the test asks for failure, for streams other than 0, for a stream with no
        // access, and before any upload. The return comes before maps is raised, so maps counts
        // successful mappings.
        if (failMapping || stream != 0 || m_StreamModes[0] == kStreamModeNoAccess || stream0.empty())
            return false;
        maps++;
        // Points straight into the vector, so writes need no copy back on unmapping. A later
        // upload may move the storage and leave this pointer stale.
        out.pointer = stream0.data();
        out.stride = int(stride);
        out.vertexCount = int(vertexCount);
        m_StreamMapped[0] = 1;
        return true;
    }
    void UnmapStream(int) override { m_StreamMapped[0] = 0; }
    bool IsVertexDataLost() const override { return lost; }
    int GetMemorySize() const override { return 0; }

    // Reads the first 12 bytes of a vertex, so the position must lead stream 0. The index must be
    // below vertexCount, and an upload must have come first.
    Vector3f Position(int vertex) const
    {
        Vector3f p;
        memcpy(&p, stream0.data() + size_t(vertex) * stride, 12);
        return p;
    }

    std::vector<uint8_t> stream0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    int uploads = 0;
    int maps = 0;
    bool failMapping = false;
    // Set by a test to report lost contents; nothing in this class resets it.
    bool lost = false;
    // Index count of each DrawRange call, in call order; draws with custom indices are not
    // recorded.
    std::vector<uint32_t> draws;
};

// The three skin job calls are logged and then passed on to the base class, which does the work.
// The fence calls are answered here with fixed values.
class SkinDevice : public GfxDeviceRecording
{
public:
    VBO* NewVertexBuffer() override
    {
        MappedVBO* vbo = new MappedVBO();
        buffers.push_back(vbo);
        return vbo;
    }
    void FreeVertexBuffer(VBO* vbo) override
    {
        // The entry is set to null rather than erased, so the other buffers keep their positions
        // and no freed pointer stays in the list.
        for (auto& b : buffers)
            if (b == vbo)
                b = nullptr;
        delete vbo;
    }
    void StartSkinJobs(int count) override
    {
        log.push_back("StartSkinJobs(" + std::to_string(count) + ")");
        GfxDeviceRecording::StartSkinJobs(count);
    }
    bool QueueSkinJob(const SkinMeshInfo& request, VBO* vbo) override
    {
        log.push_back("QueueSkinJob");
        return GfxDeviceRecording::QueueSkinJob(request, vbo);
    }
    void FinishSkinJobs() override
    {
        log.push_back("FinishSkinJobs");
        GfxDeviceRecording::FinishSkinJobs();
    }
    uint32_t NextFenceId() override
    {
        log.push_back("NextFenceId");
        // A fixed id that a test can recognise as the pending fence on a mesh. MarkFence returns
        // 0, so the two values cannot be confused.
        return 7;
    }
    uint32_t MarkFence() override
    {
        log.push_back("MarkFence");
        return 0;
    }
    // Does not own the buffers; entries become null once freed.
    std::vector<MappedVBO*> buffers;
};

// Passed as a callback when a fixture initializes the class registry. A further class that skin
// tests create has to be registered here too.
inline void RegisterSkinTestClasses()
{
    Tavro::Transform::RegisterClass();
    Mesh::RegisterClass();
    Tavro::MeshFilter::RegisterClass();
    Tavro::MeshRenderer::RegisterClass();
    Tavro::SkinnedMeshRenderer::RegisterClass();
}

// The rig: a root object with the renderer, two bone objects under it. The
// quad spans x 0..2; vertices 0 and 3 (x 0) follow bone 0, vertices 1 and 2
// (x 2) follow bone 1, which sits at x 1, through weights that differ by
// bones per vertex: 4 bones give (0.6 bone 1, 0.2 bone 0, 0.2 bone 0),
// 2 bones renormalise 0.6 and 0.2 to 0.75 and 0.25, 1 bone takes bone 1.
struct SkinRig
{
    // Borrowed pointers: the fixture's TearDown destroys the objects and the mesh.
    Tavro::GameObject* root = nullptr;
    Tavro::GameObject* bones[2] = {};
    Tavro::SkinnedMeshRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;

    Tavro::Transform* Bone(int i) const { return bones[i]->QueryComponent<Tavro::Transform>(); }
};

class SkinFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests(RegisterSkinTestClasses);
        Tavro::Renderer::InitializeClass();
        Tavro::MeshRenderer::InitializeClass();
        Tavro::SkinnedMeshRenderer::InitializeClass();
        BuildMessageHandler();
        // Puts the global capabilities back to their defaults, so a flag set by one test, such as
        // half-float support, does not reach the next.
        DeviceCaps = GfxDeviceCaps();
        // m_Device is a second pointer to the installed device, which ends through
        // DestroyGfxDevice and is not deleted here.
        m_Device = new SkinDevice();
        SetGfxDevice(m_Device);
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
    }
    void TearDown() override
    {
        // Children were made after their parents: destroying in reverse
        // never meets an object that went with its parent.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Tavro::GameObject* go = PPtr<Tavro::GameObject>(*it))
                DestroyObjectImmediate(go, false);
        // Meshes are not in m_Objects. Finding them by class also catches those a test produced
        // itself, such as bake targets.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kMeshClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        DestroyGfxDevice();
        SetGameObjectServices(nullptr);
    }

    Tavro::GameObject* Make(const char* name, const char* const* components)
    {
        Tavro::GameObject* go = CreateGameObjectWithComponents(name, components);
        // Keeps the id, not the pointer, because a test may destroy the object early; the lookup
        // in TearDown then gives null.
        m_Objects.push_back(go->GetInstanceID());
        return go;
    }

    Mesh* NewSkinnedQuad(bool normals, bool tangents)
    {
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const Vector3f positions[4] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        if (normals)
        {
            const Vector3f n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
            mesh->SetNormals(n, 4);
        }
        if (tangents)
        {
            // The sign of w differs between vertices 0, 1 and 2, 3, so a test can tell whether w
            // was carried over per vertex.
            const Vector4f t[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}, {1, 0, 0, -1}};
            mesh->SetTangents(t, 4);
        }
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0));
        BoneInfluence left = {{1, 0, 0, 0}, {0, 0, 0, 0}};
        // Bone 0 fills two slots. With the elbow raised by 1, vertex 1 ends at y 0.6 for four
        // bones, 0.75 for two and 1 for one, so its height tells how many bones were blended.
        BoneInfluence right = {{0.6f, 0.2f, 0.2f, 0}, {1, 0, 0, 0}};
        const BoneInfluence skin[4] = {left, right, right, left};
        EXPECT_TRUE(mesh->SetBoneWeights(skin, 4));
        Matrix4x4f bind[2];
        bind[0].SetIdentity();
        // The inverse of the elbow's rest position set in MakeRig: x 2 becomes 1 in bone space and
        // returns to 2, so the quad is undeformed at rest. The two values must change together.
        bind[1].SetTranslate(Vector3f(-1, 0, 0));
        mesh->SetBindposes(bind, 2);
        return mesh;
    }

    SkinRig MakeRig(bool normals = true, bool tangents = false)
    {
        SkinRig rig;
        const char* const rendererComponents[] = {"Transform", "SkinnedMeshRenderer", nullptr};
        const char* const boneComponents[] = {"Transform", nullptr};
        rig.root = Make("Arm", rendererComponents);
        // Parents are made before their children, the order that the reverse loop in TearDown
        // relies on.
        rig.bones[0] = Make("Shoulder", boneComponents);
        rig.bones[1] = Make("Elbow", boneComponents);
        Tavro::Transform* rootTransform = rig.root->QueryComponent<Tavro::Transform>();
        rig.Bone(0)->SetParent(rootTransform);
        rig.Bone(1)->SetParent(rig.Bone(0));
        // Set after parenting, so the value is the offset from the shoulder.
        rig.Bone(1)->SetLocalPosition(Vector3f(1, 0, 0));
        rig.renderer = rig.root->QueryComponent<Tavro::SkinnedMeshRenderer>();
        rig.mesh = NewSkinnedQuad(normals, tangents);
        rig.renderer->SetMesh(PPtr<Mesh>(rig.mesh));
        std::vector<PPtr<Tavro::Transform>> bones = {PPtr<Tavro::Transform>(rig.Bone(0)),
                                                    PPtr<Tavro::Transform>(rig.Bone(1))};
        rig.renderer->SetBones(bones);
        return rig;
    }

    // The cast holds because SkinDevice creates nothing but MappedVBO. The result is null while
    // the renderer has no buffer.
    MappedVBO* VBOOf(const Tavro::SkinnedMeshRenderer& renderer) const
    {
        return static_cast<MappedVBO*>(renderer.GetVBO());
    }

    SkinDevice* m_Device = nullptr;
    std::vector<int> m_Objects;
};
