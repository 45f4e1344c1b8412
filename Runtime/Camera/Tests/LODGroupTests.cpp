// LOD groups on mesh renderers: registration and binding, per-camera
// selection and cross-fades, forcing, bounds, the culling test and the
// serialized form.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::LOD;
using Tavro::LODGroup;
using Tavro::LODRenderer;
using Tavro::MeshFilter;
using Tavro::MeshRenderer;
using Tavro::Transform;

namespace
{
void RegisterLODTestClasses()
{
    RegisterMeshTestClasses();
    LODGroup::RegisterClass();
}

class LODGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests(RegisterLODTestClasses);
        Tavro::Renderer::InitializeClass();
        MeshFilter::InitializeClass();
        MeshRenderer::InitializeClass();
        DestroyLODGroupManager();
        LODGroup::InitializeClass();
        BuildMessageHandler();
        DeviceCaps = GfxDeviceCaps();
        SetGfxDevice(new CountingDevice());
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (GameObject* go = PPtr<GameObject>(*it))
                DestroyObjectImmediate(go, false);
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kMeshClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        DestroyGfxDevice();
        SetGameObjectServices(nullptr);
        DestroyLODGroupManager();
    }

    GameObject* Make(const char* name, const char* const* components)
    {
        GameObject* go = CreateGameObjectWithComponents(name, components);
        m_Objects.push_back(go->GetInstanceID());
        return go;
    }

    // A renderer of a unit quad at the origin, in the renderer scene.
    MeshRenderer* MakeRenderer(const char* name)
    {
        const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
        GameObject* go = Make(name, components);
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        mesh->SetVertices(positions, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0);
        go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
        renderer->UpdateSceneRegistration();
        return renderer;
    }

    // A group with the given heights; renderers[i] lists the renderers of LOD i.
    LODGroup* MakeGroup(const std::vector<float>& heights, const std::vector<std::vector<Tavro::Renderer*>>& renderers)
    {
        const char* const components[] = {"Transform", "LODGroup", nullptr};
        GameObject* go = Make("Group", components);
        LODGroup* group = go->QueryComponent<LODGroup>();
        group->SetLODs(MakeLODs(heights, renderers));
        return group;
    }

    static std::vector<LOD> MakeLODs(const std::vector<float>& heights,
                                     const std::vector<std::vector<Tavro::Renderer*>>& renderers)
    {
        std::vector<LOD> lods(heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
        {
            lods[i].screenRelativeHeight = heights[i];
            if (i < renderers.size())
                for (Tavro::Renderer* r : renderers[i])
                    lods[i].renderers.push_back(LODRenderer{PPtr<Tavro::Renderer>(r)});
        }
        return lods;
    }

    static CullQuery ViewFrom(const Vector3f& position, bool orthographic = false, float orthographicSize = 1.0f)
    {
        CullQuery query;
        const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int i = 0; i < 6; i++)
            query.planes[i] = Plane(normals[i], 100.0f);
        query.planeCount = 6;
        query.cullingMask = ~0u;
        query.lodPosition = position;
        query.fieldOfView = 60.0f;
        query.isOrthographic = orthographic ? 1 : 0;
        query.orthographicSize = orthographicSize;
        return query;
    }

    static uint8_t Select(LODGroup& group, const CullQuery& query)
    {
        return GetLODGroupManager().SelectLODs(query)[group.GetManagerIndex()];
    }

    std::vector<int> m_Objects;
};

std::vector<BaseRenderer*> CullScene(CullQuery query)
{
    std::vector<BaseRenderer*> seen;
    GetRendererScene().CullForView(query,
                                   [](void* user, const RendererSceneEntry& entry, const AABB&) {
                                       static_cast<std::vector<BaseRenderer*>*>(user)->push_back(entry.renderer);
                                       return true;
                                   },
                                   &seen, nullptr);
    return seen;
}
} // namespace

// Heights 0.6, 0.3, 0.1 at world size 1 and 60 degrees switch at 1.667,
// 3.333 and 10 (in distance x 2 tan 30); beyond the last the group is culled.
TEST_F(LODGroupTest, TheCameraDistanceSelectsOneLOD)
{
    LODGroup* group = MakeGroup({0.6f, 0.3f, 0.1f}, {});
    const LODGroupRecord& record = GetLODGroupManager().GetRecord(group->GetManagerIndex());
    EXPECT_NEAR(1.6667f, record.switchDistances[0], 1e-4f);
    EXPECT_NEAR(10.0f, record.switchDistances[2], 1e-4f);
    EXPECT_NEAR(100.0f, record.cullDistanceSqr, 1e-3f);
    struct Case
    {
        float distance;
        int maximumLODLevel;
        bool orthographic;
        uint8_t mask;
    };
    const Case cases[] = {
        {1.0f, 0, false, 0x1}, {2.0f, 0, false, 0x2}, {5.0f, 0, false, 0x4}, {9.0f, 0, false, 0x0},
        // The finest levels stripped: LOD 0 is never chosen.
        {1.0f, 1, false, 0x2},
        // A negative maximum level counts as 0.
        {1.0f, -3, false, 0x1},
        // Orthographic: the view size alone decides (f = 2 x size).
        {50.0f, 0, true, 0x1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("distance " + std::to_string(c.distance) + ", maximum level " +
                     std::to_string(c.maximumLODLevel));
        GetLODGroupManager().SetMaximumLODLevel(c.maximumLODLevel);
        EXPECT_EQ(c.mask, Select(*group, ViewFrom(Vector3f(0, 0, -c.distance), c.orthographic, 0.5f)));
    }
    GetLODGroupManager().SetMaximumLODLevel(0);
    GetLODGroupManager().SetLODBias(2.0f);
    EXPECT_EQ(0x1, Select(*group, ViewFrom(Vector3f(0, 0, -2.0f)))) << "a bias of 2 doubles the distances";
}

// Inside the fade band before a switch both levels are drawn; the finer
// one fades out as the switch comes near, the coarser one in.
TEST_F(LODGroupTest, TheTransitionBandCrossFadesNeighbouringLODs)
{
    LODGroup* group = MakeGroup({0.6f, 0.3f}, {});
    group->SetScreenRelativeTransitionHeight(0.1f);
    const int index = group->GetManagerIndex();
    EXPECT_NEAR(1.0f / 0.5f - 1.0f / 0.6f, GetLODGroupManager().GetRecord(index).fadeDistance, 1e-5f);
    const float f = 2.0f * std::tan(30.0f * 3.1415927f / 180.0f);
    struct Case
    {
        float scaledDistance; // distance x f
        uint8_t mask;
        float fine; // fade of a renderer in LOD 0 only
    };
    const Case cases[] = {
        {1.0f, 0x1, 0.999f},
        {1.6667f - 0.25f, 0x3, 0.25f / 0.3333f},
        {1.6667f - 0.05f, 0x3, 0.05f / 0.3333f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scaledDistance);
        EXPECT_EQ(c.mask, Select(*group, ViewFrom(Vector3f(0, 0, -c.scaledDistance / f))));
        EXPECT_NEAR(c.fine, GetLODGroupManager().CalculateLODFade(index, 0x1), 2e-3f);
        if (c.mask == 0x3)
        {
            EXPECT_NEAR(1.0f - c.fine, GetLODGroupManager().CalculateLODFade(index, 0x2), 2e-3f);
        }
        EXPECT_FLOAT_EQ(0.999f, GetLODGroupManager().CalculateLODFade(index, 0));
        EXPECT_FLOAT_EQ(0.999f, GetLODGroupManager().CalculateLODFade(index, 0x3));
    }
}

// Bound renderers carry the group's entry and their LOD bits; culling keeps
// only those in the selected LODs, and a disabled group shows none of them.
TEST_F(LODGroupTest, CullingKeepsTheRenderersOfTheSelectedLODs)
{
    MeshRenderer* fine = MakeRenderer("Fine");
    MeshRenderer* coarse = MakeRenderer("Coarse");
    MeshRenderer* loose = MakeRenderer("Loose");
    LODGroup* group = MakeGroup({0.6f, 0.3f, 0.1f}, {{fine}, {coarse}, {fine}});
    const RendererSceneEntry& entry = GetRendererScene().GetEntry(fine->GetSceneHandle());
    EXPECT_EQ(group->GetManagerIndex(), entry.lodGroupIndex);
    EXPECT_EQ(0x5u, entry.lodMask) << "listed in LOD 0 and LOD 2";
    EXPECT_EQ(group, coarse->GetLODGroup());

    struct Case
    {
        float distance;
        std::vector<BaseRenderer*> seen;
    };
    const Case cases[] = {
        {1.0f, {fine, loose}}, {2.0f, {coarse, loose}}, {5.0f, {fine, loose}}, {9.0f, {loose}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        std::vector<BaseRenderer*> seen = CullScene(ViewFrom(Vector3f(0, 0, -c.distance)));
        std::sort(seen.begin(), seen.end());
        std::vector<BaseRenderer*> expected = c.seen;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, seen);
    }

    group->SetEnabled(false);
    EXPECT_EQ(0, group->GetManagerIndex());
    EXPECT_EQ(group, fine->GetLODGroup());
    fine->UpdateSceneRegistration();
    EXPECT_EQ(std::vector<BaseRenderer*>{loose}, CullScene(ViewFrom(Vector3f(0, 0, -1.0f))));

    group->GetGameObjectPtr()->Deactivate(kNormalDeactivate);
    EXPECT_EQ(-1, group->GetManagerIndex());
    EXPECT_EQ(nullptr, fine->GetLODGroup());
    EXPECT_EQ(0u, GetRendererScene().GetEntry(fine->GetSceneHandle()).lodMask);
}

// Removing a group moves the last entry into its place and rewrites the
// scene entries of that group's renderers.
TEST_F(LODGroupTest, RemovalKeepsTheEntriesDense)
{
    MeshRenderer* a = MakeRenderer("A");
    MeshRenderer* b = MakeRenderer("B");
    LODGroup* first = MakeGroup({0.5f}, {{a}});
    LODGroup* second = MakeGroup({0.5f}, {{b}});
    EXPECT_EQ(1, first->GetManagerIndex());
    EXPECT_EQ(2, second->GetManagerIndex());
    first->UnregisterFromManager();
    EXPECT_EQ(1, second->GetManagerIndex());
    EXPECT_EQ(2u, GetLODGroupManager().GetEntryCount());
    EXPECT_EQ(second, GetLODGroupManager().GetRecord(1).group);
    EXPECT_EQ(1, GetRendererScene().GetEntry(b->GetSceneHandle()).lodGroupIndex);
}

TEST_F(LODGroupTest, ARendererInTwoGroupsStaysWithTheFirst)
{
    MeshRenderer* shared = MakeRenderer("Shared");
    LODGroup* first = MakeGroup({0.5f}, {{shared}});
    ConsoleCapture console;
    MakeGroup({0.5f, 0.2f}, {{shared}, {shared}});
    EXPECT_EQ(2u, console.Count("Renderer 'Shared' is registered with more than one LODGroup ('Group' and 'Group')."));
    EXPECT_EQ(first, shared->GetLODGroup());
}

// A forced LOD is chosen at every distance until the group registers again.
TEST_F(LODGroupTest, ForcingALODHoldsUntilTheGroupChanges)
{
    LODGroup* group = MakeGroup({0.6f, 0.3f, 0.1f}, {});
    ForceLODLevel(*group, 1);
    for (float distance : {0.5f, 5.0f, 50.0f})
        EXPECT_EQ(0x2, Select(*group, ViewFrom(Vector3f(0, 0, -distance))));
    group->SetSize(1.0f);
    EXPECT_EQ(0x1, Select(*group, ViewFrom(Vector3f(0, 0, -0.5f)))) << "re-registration cleared the forcing";

    const char* const kOutside = "SetLODs: Attempting to force a LOD outside the number available LODs";
    ConsoleCapture console;
    ForceLODLevel(*group, 3);
    EXPECT_EQ(1u, console.Count(kOutside));
    group->UnregisterFromManager();
    ForceLODLevel(*group, 0);
    EXPECT_EQ(2u, console.Count(kOutside));
}

// The reference point and size come from the renderers' bounds in the
// group's space.
TEST_F(LODGroupTest, BoundsComeFromTheRenderers)
{
    MeshRenderer* left = MakeRenderer("Left");
    MeshRenderer* right = MakeRenderer("Right");
    right->GetGameObjectPtr()->QueryComponent<Transform>()->SetLocalPosition(Vector3f(3, 0, 0));
    LODGroup* group = MakeGroup({0.5f, 0.2f}, {{left}, {right}});
    group->GetGameObjectPtr()->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    RecalculateLODGroupBounds(*group);
    // In the group's space (scale 2) the quads span x -0.25..1.75.
    EXPECT_NEAR(0.75f, group->GetLocalReferencePoint().x, 1e-5f);
    EXPECT_NEAR(2.0f / 2.0f, group->GetSize(), 1e-5f);

    LODGroup* empty = MakeGroup({0.5f}, {});
    empty->SetSize(7.0f);
    RecalculateLODGroupBounds(*empty);
    EXPECT_EQ(Vector3f(0, 0, 0), empty->GetLocalReferencePoint());
    EXPECT_FLOAT_EQ(1.0f, empty->GetSize());
}

// The serialized group: reference point, size, transition height, the LODs
// with their renderer references, the enabled byte; at most 8 LODs kept.
TEST_F(LODGroupTest, TheSerializedGroupComesBackByteForByte)
{
    MeshRenderer* a = MakeRenderer("A");
    LODGroup* group = MakeGroup({0.7f, 0.2f}, {{a}, {}});
    group->SetLocalReferencePoint(Vector3f(1, 2, 3));
    group->SetScreenRelativeTransitionHeight(0.05f);
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*group, bytes));
    LODGroup* copy = Object::Produce<LODGroup>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetLocalReferencePoint());
    EXPECT_FLOAT_EQ(0.05f, copy->GetScreenRelativeTransitionHeight());
    ASSERT_EQ(2, copy->GetLODCount());
    EXPECT_FLOAT_EQ(0.2f, copy->GetLOD(1).screenRelativeHeight);
    ASSERT_EQ(1u, copy->GetLOD(0).renderers.size());
    EXPECT_EQ(a->GetInstanceID(), copy->GetLOD(0).renderers[0].renderer.GetInstanceID());
    std::vector<UInt8> again;
    ASSERT_TRUE(WriteObjectToVector(*copy, again));
    EXPECT_EQ(bytes, again);
    Object::DestroyAndFree(copy);

    // A script's list of more than 8 LODs keeps 8, in the record as well.
    std::vector<LOD> many = MakeLODs({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.05f}, {});
    group->SetLODs(many);
    EXPECT_EQ(8, group->GetLODCount());
    EXPECT_EQ(8, GetLODGroupManager().GetRecord(group->GetManagerIndex()).lodCount);
}

// A file may hold more than 8 LODs: registered before the consistency check
// cuts them, the record still takes only 8 switch distances.
TEST_F(LODGroupTest, AGroupReadWithTenLODsRegistersEight)
{
    // A group on no game object, so that the copy read back is one too.
    LODGroup* group = Object::Produce<LODGroup>();
    group->Reset();
    group->SetLODs(MakeLODs({0.5f}, {}));
    std::vector<UInt8> one;
    ASSERT_TRUE(WriteObjectToVector(*group, one));
    Object::DestroyAndFree(group);
    // After the component's fields: point (12), size, transition, the LOD
    // count, one LOD (height, renderer count), the enabled byte and padding.
    const size_t tail = 12 + 4 + 4 + 4 + 8 + 4;
    ASSERT_GT(one.size(), tail);
    std::vector<UInt8> ten(one.begin(), one.end() - int(tail) + 20);
    const int32_t count = 10;
    const UInt8* countBytes = reinterpret_cast<const UInt8*>(&count);
    ten.insert(ten.end(), countBytes, countBytes + 4);
    for (int i = 0; i < 10; ++i)
    {
        const float height = 0.9f - 0.08f * float(i);
        const int32_t renderers = 0;
        const UInt8* h = reinterpret_cast<const UInt8*>(&height);
        const UInt8* r = reinterpret_cast<const UInt8*>(&renderers);
        ten.insert(ten.end(), h, h + 4);
        ten.insert(ten.end(), r, r + 4);
    }
    ten.insert(ten.end(), one.end() - 4, one.end());
    LODGroup* read = Object::Produce<LODGroup>();
    ASSERT_TRUE(ReadObjectFromVector(*read, ten));
    ASSERT_EQ(10, read->GetLODCount());
    read->RegisterWithManager();
    const LODGroupRecord& record = GetLODGroupManager().GetRecord(read->GetManagerIndex());
    EXPECT_EQ(8, record.lodCount);
    EXPECT_NEAR(1.0f / (0.9f - 0.08f * 7.0f), record.switchDistances[7], 1e-4f);
    read->CheckConsistency();
    EXPECT_EQ(8, read->GetLODCount());
    read->UnregisterFromManager();
    Object::DestroyAndFree(read);
}
