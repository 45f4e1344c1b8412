// Scene settings keep a level's occlusion bytes exactly as read; occlusion
// areas and portals serialize and report their state.

#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TransferNameConversions.h"

namespace
{
// Adds nothing to CameraFixture; it only gives these tests a suite name of their own.
class SceneSettingsTest : public CameraFixture
{
};
} // namespace

TEST_F(SceneSettingsTest, OcclusionBytesAndReferencesRoundTripVerbatim)
{
    SceneSettings* settings = Object::Produce<SceneSettings>();
    // Bytes no kit here can read (an odd count, so the alignment shows).
    const std::vector<UInt8> data = {0x55, 0x4d, 0x42, 0x52, 0x01, 0x02, 0x03};
    settings->SetPVSData(data);
    const std::vector<UInt8> bytes = WriteObjectBytes(*settings);
    SceneSettings* copy = Object::Produce<SceneSettings>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    // Seven bytes are no multiple of four, so padding that was read back as data would show here
    // as a longer vector.
    EXPECT_EQ(data, copy->GetPVSData());
    EXPECT_EQ(1u, copy->GetQueryMode());
    EXPECT_EQ(nullptr, copy->GetLoadedOcclusionData());
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));
    // Awaking asks the scene to rebind before the next camera; without the
    // kit it binds nothing and culls by frustum.
    copy->OnAwake(0);
    EXPECT_TRUE(GetRendererScene().IsRebuildRequested());
    GetRendererScene().BeginCameraUpdate();
    EXPECT_FALSE(GetRendererScene().HasOcclusionData());
    Object::DestroyAndFree(copy);
    Object::DestroyAndFree(settings);
}

TEST_F(SceneSettingsTest, OcclusionAreaDefaultsAndItsOldFieldName)
{
    OcclusionArea* area = Object::Produce<OcclusionArea>();
    EXPECT_EQ(Vector3f(0, 0, 0), area->GetSize());
    // Produce alone leaves the size at zero; the defaults come from Reset.
    area->Reset();
    EXPECT_EQ(Vector3f(1, 1, 1), area->GetSize());
    EXPECT_TRUE(area->IsViewVolume());
    EXPECT_TRUE(area->IsTargetVolume());
    // The arguments are the class, the old field name and the current one.
    EXPECT_TRUE(IsAllowedFieldRename("OcclusionArea", "m_Resolution", "m_TargetResolution"));
    area->SetCenter(Vector3f(1, 2, 3));
    OcclusionArea* copy = Object::Produce<OcclusionArea>();
    ASSERT_TRUE(ReadObjectBytes(*copy, WriteObjectBytes(*area)));
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetCenter());
    // The copy was never reset and began with size 0, so this 1 can only come from the bytes.
    EXPECT_EQ(Vector3f(1, 1, 1), copy->GetSize());
    Object::DestroyAndFree(copy);
    Object::DestroyAndFree(area);
}

TEST_F(SceneSettingsTest, AnInactivePortalNeverBlocks)
{
    const char* const components[] = {"Transform", "OcclusionPortal", nullptr};
    Tavro::GameObject* go = CreateGameObjectWithComponents("Door", components);
    // The object is entered in the fixture's own lists; the test itself destroys only the copy
    // below.
    m_Objects.push_back(go);
    m_ObjectIDs[go] = go->GetInstanceID();
    OcclusionPortal* portal = go->QueryComponent<OcclusionPortal>();
    EXPECT_TRUE(portal->GetOpen());
    EXPECT_EQ(-1, portal->GetPortalIndex());
    portal->SetOpen(false);
    // Two answers are kept apart: GetOpen is the stored switch, while GetEffectiveOpen also
    // depends on whether the object is active. Closed and active blocks; closed and inactive
    // counts as open.
    EXPECT_FALSE(portal->GetEffectiveOpen());
    go->SetActiveRecursively(false);
    EXPECT_FALSE(portal->GetOpen());
    EXPECT_TRUE(portal->GetEffectiveOpen());
    OcclusionPortal* copy = Object::Produce<OcclusionPortal>();
    ASSERT_TRUE(ReadObjectBytes(*copy, WriteObjectBytes(*portal)));
    // The stored switch is what is written. Had the effective state been saved, the copy would
    // come back open.
    EXPECT_FALSE(copy->GetOpen());
    Object::DestroyAndFree(copy);
}

TEST_F(SceneSettingsTest, CameraIsRegisteredWithItsOldOrthographicName)
{
    EXPECT_TRUE(IsAllowedFieldRename("Camera", "is ortho graphic", "orthographic"));
}
