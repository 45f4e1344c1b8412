/*
 * Follows the wind from its source to its use: which zones are in the global active list and in
 * what order, what force one zone gives at a box, how the listed zones add up, how a zone is
 * stored, and how a tree component hands the sum to its mesh renderer. A wind is a Vector4f with
 * direction times strength in x, y, z and turbulence in w. A new zone pulses by default, so tests
 * set the pulse magnitude to 0 where they want plain numbers: the pulse factor is then 1 at any
 * phase.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/Wind/Wind.h"

namespace
{
const float kPi = 3.1415927f;

// The float's bit pattern, for comparing stored bytes exactly: Bits(2.0f) is 0x40000000. The copy
// through memcpy avoids the undefined behaviour of reading a float through an integer pointer.
UInt32 Bits(float value)
{
    UInt32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

void ExpectWind(const Vector4f& expected, const Vector4f& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
    EXPECT_NEAR(expected.w, actual.w, 1e-5f) << what;
}

// The expected pulse factor, written out independently of the zone. Three cosines of different
// speed sum to at most 3, and 3 * 0.333 is 0.999, so magnitude 0.5 at phase 0 gives 0.5 * 0.999 +
// 1 = 1.4995.
float Pulse(float magnitude, float phase)
{
    return magnitude * (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f + 1.0f;
}

class WindTest : public TerrainWorldTest
{
protected:
    void RegisterTestClasses() override
    {
        TerrainWorldTest::RegisterTestClasses();
        // Needed by the tree tests, which put a mesh renderer on their game object.
        RegisterMeshRendererClasses();
    }

    // A zone on its own game object at the position, turned by the rotation.
    WindZone* MakeZone(int mode, const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity())
    {
        Tavro::GameObject* go = Make("wind", position);
        go->QueryComponent<Tavro::Transform>()->SetRotation(rotation);
        WindZone* zone = Add<WindZone>(*go);
        // Mode 0 is directional. The cases below show 1, 2 and -1 all blowing spherically.
        zone->SetMode(mode);
        return zone;
    }

    // Copies the active list in its own order, so a comparison checks the order of joining as well
    // as the membership.
    static std::vector<WindZone*> Listed()
    {
        std::vector<WindZone*> zones;
        WindZoneList& list = GetActiveWindZones();
        for (WindZoneList::iterator i = list.begin(); i != list.end(); ++i)
            zones.push_back(i->GetData());
        return zones;
    }
};
} // namespace

TEST_F(WindTest, ANewZoneHasTheDefaultSettingsAndJoinsTheActiveList)
{
    // The list is global, so this also checks that no zone of an earlier test is still in it.
    EXPECT_TRUE(GetActiveWindZones().empty());
    WindZone* zone = MakeZone(0, Vector3f(0, 0, 0));
    EXPECT_EQ(0, zone->GetMode());
    EXPECT_EQ(20.0f, zone->GetRadius());
    EXPECT_EQ(1.0f, zone->GetWindMain());
    EXPECT_EQ(1.0f, zone->GetWindTurbulence());
    EXPECT_EQ(0.5f, zone->GetWindPulseMagnitude());
    EXPECT_EQ(0.01f, zone->GetWindPulseFrequency());
    EXPECT_TRUE(zone->GetEnabled());
    // The zone is listed as soon as its component is added, with no frame or update in between.
    EXPECT_EQ(std::vector<WindZone*>{zone}, Listed());
}

TEST_F(WindTest, TheListFollowsEnablingActivationAndDestructionInJoiningOrder)
{
    WindZone* a = MakeZone(0, Vector3f(0, 0, 0));
    WindZone* b = MakeZone(1, Vector3f(1, 0, 0));
    WindZone* c = MakeZone(1, Vector3f(2, 0, 0));
    EXPECT_EQ((std::vector<WindZone*>{a, b, c}), Listed());

    // Leaves from the middle: the others close up and keep their order.
    b->SetEnabled(false);
    EXPECT_EQ((std::vector<WindZone*>{a, c}), Listed());
    b->SetEnabled(true);
    EXPECT_EQ((std::vector<WindZone*>{a, c, b}), Listed()) << "a zone that comes back joins at the end";

    // The component itself stays enabled here; the inactive game object alone takes the zone off
    // the list.
    a->GetGameObject().SetActiveRecursively(false);
    EXPECT_EQ((std::vector<WindZone*>{c, b}), Listed());
    a->GetGameObject().SetActiveRecursively(true);
    EXPECT_EQ((std::vector<WindZone*>{c, b, a}), Listed());

    // Destroys the component alone, while the next deletion takes a whole game object. Both ways
    // must unlist the zone, or the list would keep a zone that is gone.
    DestroyObjectImmediate(c, true);
    EXPECT_EQ((std::vector<WindZone*>{b, a}), Listed());
    DestroyObjectImmediate(&b->GetGameObject(), true);
    EXPECT_EQ((std::vector<WindZone*>{a}), Listed());
}

TEST_F(WindTest, OneZonesWindAtABox)
{
    // A quarter turn about y carries the forward axis (0, 0, 1) to (1, 0, 0), so a main wind of 2
    // is expected as 2 on x.
    const Quaternionf facingX = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f * kPi);
    // The phase grows by 0.1 per unit of the box's x: 10 * 0.1 = 1.
    const float phase1 = 1.0f; // a box centred at x = 10, time 0
    struct Case
    {
        const char* what;
        int mode;
        Vector3f zonePosition;
        Quaternionf zoneRotation;
        Vector3f zoneScale;
        // Falloff of a spherical zone: the nearest point of the box at (5, 0, 0) with extent 1 is
        // 4 away, so radius 10 leaves 1 - 16 / 100 = 0.84. At (11, 0, 0) the nearest point is 10
        // away, 1 - 100 / 100 = 0, and no wind is left. Radius 0 must give zero even where that
        // distance is 0 as well.
        float radius;
        float magnitude;
        float frequency;
        // Time adds pi * time * frequency to the phase: time 2 at frequency 0.5 gives pi.
        float time;
        Vector3f boxCenter;
        // A spherical zone blows towards a point half the y extent above the box's centre. Centre
        // (5, 0, 0) with extent 1 gives the target (5, 0.5, 0), whose distance from the origin is
        // the square root of 25.25. A zone exactly at its target has no direction, so x, y, z are
        // 0 and the turbulence remains.
        Vector3f boxExtent;
        // Worked out for main wind 2 and turbulence 3, which the loop below sets for every case.
        // Falloff and pulse scale all four components alike.
        Vector4f expected;
    } cases[] = {
        {"directional, no pulse: forward everywhere", 0, Vector3f(500, 7, -3), Quaternionf::identity(), Vector3f::one,
         20, 0, 0.01f, 0, Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector4f(0, 0, 2, 3)},
        {"directional along the turned forward axis", 0, Vector3f(0, 0, 0), facingX, Vector3f::one, 20, 0, 0.01f, 0,
         Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector4f(2, 0, 0, 3)},
        {"directional: the zone's scale does not strengthen it", 0, Vector3f(0, 0, 0), Quaternionf::identity(),
         Vector3f(4, 4, 4), 20, 0, 0.01f, 0, Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector4f(0, 0, 2, 3)},
        {"directional at phase 0: the pulse's top", 0, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f::one, 20,
         0.5f, 0.01f, 0, Vector3f(0, 0, 0), Vector3f(1, 1, 1),
         Vector4f(0, 0, 2 * 1.4995f, 3 * 1.4995f)},
        {"directional: the phase runs with the box's x and z", 0, Vector3f(0, 0, 0), Quaternionf::identity(),
         Vector3f::one, 20, 0.5f, 0.01f, 0, Vector3f(10, 0, 0), Vector3f(1, 1, 1),
         Vector4f(0, 0, 2 * Pulse(0.5f, phase1), 3 * Pulse(0.5f, phase1))},
        {"directional: the phase runs with the time", 0, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f::one,
         20, 0.5f, 0.5f, 2, Vector3f(0, 0, 0), Vector3f(1, 1, 1),
         Vector4f(0, 0, 2 * Pulse(0.5f, kPi), 3 * Pulse(0.5f, kPi))},
        {"spherical, box outside the radius", 1, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f::one, 10, 0,
         0.01f, 0, Vector3f(20, 0, 0), Vector3f(1, 1, 1), Vector4f(0, 0, 0, 0)},
        {"spherical, box just at the radius", 1, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f::one, 10, 0,
         0.01f, 0, Vector3f(11, 0, 0), Vector3f(1, 1, 1), Vector4f(0, 0, 0, 0)},
        {"spherical, attenuated towards a point above the box centre", 1, Vector3f(0, 0, 0), Quaternionf::identity(),
         Vector3f::one, 10, 0, 0.01f, 0, Vector3f(5, 0, 0), Vector3f(1, 1, 1),
         Vector4f(2 * 0.84f * 5 / std::sqrt(25.25f), 2 * 0.84f * 0.5f / std::sqrt(25.25f), 0, 3 * 0.84f)},
        {"spherical, box around the zone: full strength", 1, Vector3f(0, -2, 0), Quaternionf::identity(),
         Vector3f::one, 10, 0, 0.01f, 0, Vector3f(0, 0, 0), Vector3f(4, 4, 4), Vector4f(0, 2, 0, 3)},
        {"spherical at the target point: turbulence only", 1, Vector3f(0, 0.5f, 0), Quaternionf::identity(),
         Vector3f::one, 10, 0, 0.01f, 0, Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector4f(0, 0, 0, 3)},
        {"spherical with radius 0 inside the box", 1, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f::one, 0, 0,
         0.01f, 0, Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector4f(0, 0, 0, 0)},
        {"spherical with radius 0 outside the box", 1, Vector3f(5, 0, 0), Quaternionf::identity(), Vector3f::one, 0,
         0, 0.01f, 0, Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector4f(0, 0, 0, 0)},
        {"mode 2 blows spherically", 2, Vector3f(0, -2, 0), Quaternionf::identity(), Vector3f::one, 10, 0, 0.01f, 0,
         Vector3f(0, 0, 0), Vector3f(4, 4, 4), Vector4f(0, 2, 0, 3)},
        {"mode -1 blows spherically", -1, Vector3f(0, -2, 0), Quaternionf::identity(), Vector3f::one, 10, 0, 0.01f,
         0, Vector3f(0, 0, 0), Vector3f(4, 4, 4), Vector4f(0, 2, 0, 3)},
        {"spherical with the pulse", 1, Vector3f(0, -2, 0), Quaternionf::identity(), Vector3f::one, 10, 0.5f, 0.01f,
         0, Vector3f(10, 0, 0), Vector3f(20, 4, 4), Vector4f(0, 0, 0, 0)},
    };
    // The last case: v from (0, -2, 0) to (10, 2, 0), a = 1.
    const float p = Pulse(0.5f, phase1);
    // 10 * 10 + 4 * 4 = 116, so n is about (0.928, 0.371, 0). The box reaches 20 to each side of x
    // = 10 and so contains the zone, which is why there is no falloff.
    const Vector3f n = Vector3f(10, 4, 0) / std::sqrt(116.0f);
    // Written into whichever row is last, so the pulsed spherical case must stay at the end of the
    // table; new rows go before it.
    cases[sizeof(cases) / sizeof(cases[0]) - 1].expected = Vector4f(2 * p * n.x, 2 * p * n.y, 0, 3 * p);

    for (const Case& c : cases)
    {
        // A fresh zone for each case, destroyed at the end of the round, so no setting carries
        // over to the next one.
        WindZone* zone = MakeZone(c.mode, c.zonePosition, c.zoneRotation);
        if (!(c.zoneScale == Vector3f::one))
            zone->GetGameObject().QueryComponent<Tavro::Transform>()->SetLocalScale(c.zoneScale);
        zone->SetRadius(c.radius);
        zone->SetWindMain(2);
        zone->SetWindTurbulence(3);
        zone->SetWindPulseMagnitude(c.magnitude);
        zone->SetWindPulseFrequency(c.frequency);
        const Vector4f wind = zone->ComputeWindForce(AABB(c.boxCenter, c.boxExtent), c.time);
        // Guards the degenerate cases, a zone at its own target point and a radius of 0, where an
        // unguarded division of zero by zero would give NaN.
        EXPECT_FALSE(std::isnan(wind.x) || std::isnan(wind.y) || std::isnan(wind.z) || std::isnan(wind.w)) << c.what;
        ExpectWind(c.expected, wind, c.what);
        DestroyObjectImmediate(&zone->GetGameObject(), true);
    }
}

TEST_F(WindTest, ThePulseStaysWithinItsMagnitude)
{
    WindZone* zone = MakeZone(0, Vector3f(0, 0, 0));
    const float magnitudes[] = {0.0f, 0.5f, 2.0f};
    for (float magnitude : magnitudes)
    {
        zone->SetWindPulseMagnitude(magnitude);
        // Both start values lie outside the widest range tested, -0.998 to 2.998 for magnitude 2,
        // so the first sample replaces them.
        float lowest = 10.0f;
        float highest = -10.0f;
        // Phases from 0 to just under 1000, nearly eight periods of the slowest cosine, whose
        // period is 2 * pi / 0.05, about 126.
        for (int i = 0; i < 20000; ++i)
        {
            const float pulse = zone->ComputePulse(float(i) * 0.05f);
            lowest = std::min(lowest, pulse);
            highest = std::max(highest, pulse);
        }
        // With magnitude 2 the lower bound is -0.998: a pulse may turn negative and reverse the
        // wind.
        EXPECT_GE(lowest, 1.0f - 0.999f * magnitude - 1e-5f) << magnitude;
        EXPECT_LE(highest, 1.0f + 0.999f * magnitude + 1e-5f) << magnitude;
        // At phase 0 all three cosines are 1, so the upper bound is reached exactly there.
        EXPECT_NEAR(1.0f + 0.999f * magnitude, zone->ComputePulse(0.0f), 1e-6f) << magnitude;
    }
}

TEST_F(WindTest, TheWindAtABoxSumsTheListedZones)
{
    const AABB box(Vector3f(3, 0, 3), Vector3f(1, 1, 1));
    ExpectWind(Vector4f(0, 0, 0, 0), ComputeWindAtBounds(GetActiveWindZones(), box), "no zone: no wind");

    // A half turn about y makes forward (0, 0, -1). With the default main wind of 1 on both zones
    // the directions cancel, while the turbulences add up: 0.25 + 0.5 = 0.75.
    const Quaternionf backwards = AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi);
    WindZone* forth = MakeZone(0, Vector3f(0, 0, 0));
    WindZone* back = MakeZone(0, Vector3f(0, 0, 0), backwards);
    // Without a pulse the time of 7 passed below has no effect on the sums.
    forth->SetWindPulseMagnitude(0);
    back->SetWindPulseMagnitude(0);
    forth->SetWindTurbulence(0.25f);
    back->SetWindTurbulence(0.5f);
    ExpectWind(Vector4f(0, 0, 0, 0.75f), ComputeWindAtBounds(GetActiveWindZones(), box, 7.0f),
               "opposite zones cancel, their turbulences add");

    // Centred on the box, so the target lies straight above it and there is no falloff: the
    // defaults add (0, 1, 0) and a turbulence of 1, and w becomes 0.75 + 1 = 1.75.
    WindZone* sphere = MakeZone(1, Vector3f(3, 0, 3));
    sphere->SetWindPulseMagnitude(0);
    ExpectWind(Vector4f(0, 1, 0, 1.75f), ComputeWindAtBounds(GetActiveWindZones(), box, 7.0f), "a third zone adds");

    sphere->SetEnabled(false);
    ExpectWind(Vector4f(0, 0, 0, 0.75f), ComputeWindAtBounds(GetActiveWindZones(), box, 7.0f),
               "a disabled zone is not listed");
    // Without a time manager the wind time is 0.
    EXPECT_EQ(0.0f, GetWindTime());
}

TEST_F(WindTest, TheStoredFormFollowsTheBehaviourFields)
{
    WindZone* zone = MakeZone(1, Vector3f(0, 0, 0));
    zone->SetRadius(7.5f);
    zone->SetWindMain(2);
    zone->SetWindTurbulence(0.25f);
    zone->SetWindPulseMagnitude(0.75f);
    zone->SetWindPulseFrequency(0.125f);
    std::vector<UInt8> bytes;
    // The flag leaves the game object reference out of the bytes, though the type tree further
    // down still lists it as the first field.
    ASSERT_TRUE(WriteObjectToVector(*zone, bytes, kSkipOwnerReferences));
    // 28 bytes: the enabled flag with three bytes of padding up to a multiple of four, the mode,
    // then five floats.
    const std::vector<UInt8> expected = ByteBuilder()
                                            .U8(1)
                                            .Zeros(3)
                                            .U32(1)
                                            .U32(Bits(7.5f))
                                            .U32(Bits(2.0f))
                                            .U32(Bits(0.25f))
                                            .U32(Bits(0.75f))
                                            .U32(Bits(0.125f))
                                            .bytes;
    EXPECT_EQ(expected, bytes);

    WindZone* copy = MakeZone(0, Vector3f(0, 0, 0));
    // Each float has a different value, so two fields read in the wrong order would show. Mode -1
    // must come back as it was stored, neither clamped nor rejected.
    const std::vector<UInt8> stored =
        ByteBuilder().U8(1).Zeros(3).U32(UInt32(-1)).U32(Bits(3)).U32(Bits(4)).U32(Bits(5)).U32(Bits(6)).U32(Bits(7)).bytes;
    ASSERT_TRUE(ReadObjectFromVector(*copy, stored, kSkipOwnerReferences));
    EXPECT_EQ(-1, copy->GetMode());
    EXPECT_EQ(3.0f, copy->GetRadius());
    EXPECT_EQ(4.0f, copy->GetWindMain());
    EXPECT_EQ(5.0f, copy->GetWindTurbulence());
    EXPECT_EQ(6.0f, copy->GetWindPulseMagnitude());
    EXPECT_EQ(7.0f, copy->GetWindPulseFrequency());

    TypeTree tree;
    GenerateTypeTree(*zone, tree);
    EXPECT_EQ("WindZone", tree.m_Type);
    std::vector<std::string> names;
    // Names and types are compared in order, because the order of the fields is the order of the
    // bytes checked above.
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    const std::vector<std::string> fields = {"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Mode:int",
                                             "m_Radius:float", "m_WindMain:float", "m_WindTurbulence:float",
                                             "m_WindPulseMagnitude:float", "m_WindPulseFrequency:float"};
    EXPECT_EQ(fields, names);
}

TEST_F(WindTest, ATreeWritesTheWindIntoItsMeshRenderersBlockBeforeEachDraw)
{
    const int windID = FastPropertyName("_Wind").index;
    Tavro::GameObject* go = Make("tree", Vector3f(3, 0, 3));
    Tavro::MeshRenderer* renderer = Add<Tavro::MeshRenderer>(*go);
    Add<Tree>(*go);
    EXPECT_TRUE(go->CanHandleMessage(kOnWillRenderObject));

    // A script's own property is lost: the block is cleared first.
    MaterialPropertyBlock mine;
    mine.AddPropertyFloat(FastPropertyName("_Mine"), 5.0f);
    renderer->SetPropertyBlock(mine);
    MessageData none;
    // Sent by hand in place of a camera about to draw.
    go->SendMessageToComponents(kOnWillRenderObject, none);
    ASSERT_NE(nullptr, renderer->GetPropertyBlock());
    const MaterialPropertyBlock& block = *renderer->GetPropertyBlock();
    // One property means "_Mine" is gone and only the wind is left.
    ASSERT_EQ(1u, block.GetProperties().size());
    Vector4f wind;
    ASSERT_TRUE(block.GetVector(windID, wind));
    // With no active zone a zero wind is still written, so the shader does not keep an older
    // value.
    ExpectWind(Vector4f(0, 0, 0, 0), wind, "no zone");

    WindZone* zone = MakeZone(0, Vector3f(0, 0, 0));
    zone->SetWindPulseMagnitude(0);
    zone->SetWindMain(2);
    go->SendMessageToComponents(kOnWillRenderObject, none);
    // Still one property after the second message: the wind is replaced, not appended. The block
    // is fetched from the renderer again, since setting a new one may have replaced the block the
    // earlier reference names.
    ASSERT_EQ(1u, renderer->GetPropertyBlock()->GetProperties().size());
    ASSERT_TRUE(renderer->GetPropertyBlock()->GetVector(windID, wind));
    // Main wind 2 along the forward axis gives z = 2, and w is the default turbulence of 1.
    ExpectWind(Vector4f(0, 0, 2, 1), wind, "one directional zone");
}

TEST_F(WindTest, ATreeWithoutAMeshRendererIsLeftAlone)
{
    Tavro::GameObject* bare = Make("bare tree", Vector3f(0, 0, 0));
    Tree* tree = Add<Tree>(*bare);
    MessageData none;
    // Must return quietly, as there is no renderer to receive a block.
    bare->SendMessageToComponents(kOnWillRenderObject, none);
    EXPECT_TRUE(tree->GetTreeData().IsNull());
    // A reference to an object that does exist is ignored as well.
    tree->SetTreeData(PPtr<Object>(bare->GetInstanceID()));
    EXPECT_TRUE(tree->GetTreeData().IsNull()) << "a tree carries no data object";

    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*tree, bytes, kSkipOwnerReferences));
    EXPECT_TRUE(bytes.empty()) << "a tree stores only what every component stores";
    TypeTree typeTree;
    GenerateTypeTree(*tree, typeTree);
    EXPECT_EQ("Tree", typeTree.m_Type);
    // The one field is the game object reference, which the flag above skips; that is why the
    // bytes are empty.
    ASSERT_EQ(1u, typeTree.m_Children.size());
    EXPECT_EQ("m_GameObject", typeTree.m_Children.front().m_Name);
}
