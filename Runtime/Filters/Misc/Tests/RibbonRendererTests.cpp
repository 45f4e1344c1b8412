// Camera-facing ribbons: the strip builder's vertices, widths and colours
// (two colours and the five-key packed gradient), the line renderer's
// positions, errors and bounds, and the trail's recording, expiry, head,
// bounds and self-destruction.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/RibbonRendererClassRegistration.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using namespace Tavro;

namespace
{
// One row of the strip table. The expected vertices come two per point, in point order, and the
// first of a pair is the one that carries v = 1.
struct StripCase
{
    const char* what;
    std::vector<Vector3f> points;
    Vector3f translation; // the camera matrix
    float startWidth, endWidth;
    std::vector<Vector3f> vertices;
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

// Sizes the output before the call, because Build3DLine writes through the raw outVertices pointer
// and needs room for two vertices per point. The pointer is cleared before returning so that p,
// which callers reuse, keeps no address inside a vector it doesn't own.
std::vector<LineVertex> Build(LineParameters& p, const std::vector<Vector3f>& points)
{
    std::vector<LineVertex> out(points.size() * 2);
    p.outVertices = out.data();
    Build3DLine(p, points.data(), int(points.size()));
    p.outVertices = nullptr;
    return out;
}
} // namespace

TEST(Build3DLine, StripVerticesFaceTheCamera)
{
    // The expected offset is half the width along the normalised cross product of the camera-space
    // point and the segment direction. In the first row (0, 0, -10) x (2, 0, 0) points along -y,
    // so the first vertex lies at y = -0.5. In the second row both vectors are parallel, the
    // product is zero and both vertices fall on the point.
    const StripCase cases[] = {
        {"tapering from width 1 to 0 across the view", {{0, 0, -10}, {2, 0, -10}}, {0, 0, 0}, 1, 0,
         {{0, -0.5f, -10}, {0, 0.5f, -10}, {2, 0, -10}, {2, 0, -10}}},
        {"seen end-on: no offset", {{0, 0, -5}, {0, 0, -10}}, {0, 0, 0}, 1, 1,
         {{0, 0, -5}, {0, 0, -5}, {0, 0, -10}, {0, 0, -10}}},
        {"points through the camera matrix, the last keeps the pair's direction",
         {{0, 0, 0}, {0, 3, 0}, {0, 6, 0}}, {0, 0, -10}, 2, 2,
         {{1, 0, -10}, {-1, 0, -10}, {1, 3, -10}, {-1, 3, -10}, {1, 6, -10}, {-1, 6, -10}}},
    };
    for (const StripCase& c : cases)
    {
        LineParameters p;
        p.matrix.SetTranslate(c.translation);
        p.startWidth = c.startWidth;
        p.endWidth = c.endWidth;
        MinMaxAABB bounds;
        p.bounds = &bounds;
        const std::vector<LineVertex> v = Build(p, c.points);
        // Fatal, because the loop below indexes the expected vertices by the built strip's size.
        ASSERT_EQ(c.vertices.size(), v.size()) << c.what;
        for (size_t i = 0; i < v.size(); i++)
        {
            ExpectNear(c.vertices[i], v[i].position, std::string(c.what) + " vertex " + std::to_string(i));
            // The integer division gives both vertices of a pair the same t. With three points,
            // vertices 0 to 5 get 0, 0, 0.5, 0.5, 1, 1.
            const float t = float(i / 2) / float(c.points.size() - 1);
            EXPECT_EQ(t, v[i].uv.x) << c.what;
            EXPECT_EQ(i % 2 == 0 ? 1.0f : 0.0f, v[i].uv.y) << c.what;
        }
        // The bounds hold the untransformed points, never the width.
        EXPECT_EQ(c.points.front().y, bounds.m_Min.y) << c.what;
        // Front and back are the extremes just because the table lists its points with x and y
        // never falling. A new row has to keep that order, or these checks compare the wrong
        // points.
        EXPECT_EQ(c.points.back().y, bounds.m_Max.y) << c.what;
        EXPECT_EQ(0.0f, bounds.m_Max.x - bounds.m_Min.x - (c.points.back().x - c.points.front().x)) << c.what;
    }
}

TEST(Build3DLine, ColoursFromTwoEndsOrFivePackedKeys)
{
    // Three evenly spaced points put t at 0, 0.5 and 1 on the vertex pairs starting at 0, 2 and 4,
    // which are the indices read below.
    const std::vector<Vector3f> points = {{0, 0, -1}, {1, 0, -1}, {2, 0, -1}};
    LineParameters p;
    p.startColor = ColorRGBA32(255, 0, 100, 255);
    p.endColor = ColorRGBA32(0, 255, 200, 0);
    std::vector<LineVertex> v = Build(p, points);
    EXPECT_EQ(p.startColor, v[0].color);
    EXPECT_EQ(v[0].color, v[1].color);
    // Half way from 255 to 0 is 127.5, which rounds up to 128, while 100 to 200 gives exactly 150.
    EXPECT_EQ(ColorRGBA32(128, 128, 150, 128), v[2].color) << "half way, rounded";
    EXPECT_EQ(p.endColor, v[4].color);

    const ColorRGBA32 keys[5] = {ColorRGBA32(10, 20, 30, 40), ColorRGBA32(200, 100, 50, 255), ColorRGBA32(0, 0, 0, 0),
                                 ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255)};
    // The gradient takes precedence: startColor and endColor are still set from above, yet the
    // expected colours now come from the keys. The parameters hold a pointer to the array, so keys
    // must stay alive through the Build call.
    p.gradient = keys;
    v = Build(p, points);
    struct
    {
        const char* what;
        ColorRGBA32 actual;
        // Five keys bound four segments, and an inner key is reached as the end of the segment
        // before it. So t = 0.5 is the end of segment 1, not the start of segment 2, and f stops
        // at 255 of 256. Red there is 200 - 200 x 255 / 256 = 0.78, close to key 2's zero but not
        // equal to it.
        float exact[4]; // key + (next - key) x f / 256
    } gradientCases[] = {
        {"t 0 is the first key", v[0].color, {10, 20, 30, 40}},
        {"t 0.5: segment 1, f 255", v[2].color,
         {200 - 200 * 255 / 256.0f, 100 - 100 * 255 / 256.0f, 50 - 50 * 255 / 256.0f, 255 - 255 * 255 / 256.0f}},
        {"t 1: segment 3, f 255, short of the last key", v[4].color, {254, 254, 254, 254}},
    };
    // One unit of tolerance accepts either rounding of the exact value, so 0.78 passes as 0 or as
    // 1.
    for (const auto& c : gradientCases)
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR(c.exact[k], float(c.actual[k]), 1.0f) << c.what << " channel " << k;
    // From key 3 at 0 to key 4 at 255 the result is 255 x 255 / 256 = 254.004, so the strip ends
    // one unit below the last key.
    EXPECT_EQ(ColorRGBA32(254, 254, 254, 254), v[4].color) << "the packed lanes truncate";
}

namespace
{
// Gives each test its own class registration, time manager and recording device. A test creates
// objects with Make, moves time with Frame and reads back what was drawn through Drawn.
class RibbonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        // Registration has to be complete before InitializeAllClasses, and the message handler is
        // built after both. Objects, the time manager included, are produced once that is done.
        RegisterObjectModelClasses();
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        RegisterInputClasses();
        RegisterMeshClasses();
        RegisterRibbonRendererClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        // Static because SetGameObjectServices is given its address, which has to stay valid after
        // SetUp returns. TearDown resets the pointer to null.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        m_Time = Object::Produce<TimeManager>();
        m_Time->Reset();
        SetContextManager(ManagerContext::kTimeManager, m_Time);
        SetGfxDevice(new GfxDeviceRecording());
    }

    void TearDown() override
    {
        // Goes by instance ID and looks the object up again, because a trail with autodestruct may
        // already have destroyed its own game object. A stored pointer would then dangle.
        for (InstanceID id : m_Made)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, true);
        // Pending updates and delayed calls are emptied while the device and the time manager
        // still exist, since both are torn down right after.
        FlushPendingRendererUpdates();
        GetDelayedCallManager().ClearAll();
        DestroyGfxDevice();
        // The context slot is cleared before the manager is deleted, so it doesn't point at freed
        // memory in between.
        SetContextManager(ManagerContext::kTimeManager, nullptr);
        DeleteObject(m_Time);
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
    }

    // Uses the component's class name as the object's name too. The component list ends in nullptr
    // and starts with Transform, which the next statements need to set the position. The ID is
    // recorded for TearDown, so tests don't destroy the object themselves.
    GameObject* Make(const char* component, const Vector3f& position = Vector3f(0, 0, 0))
    {
        const char* components[] = {"Transform", component, nullptr};
        GameObject* go = CreateGameObject(component, true, 0, components);
        go->QueryComponent<Transform>()->SetPosition(position);
        m_Made.push_back(go->GetInstanceID());
        return go;
    }

    // One frame of d seconds: the pending renderer updates, then the
    // delayed calls of the frame.
    void Frame(float d)
    {
        // The clock moves first, so the updates and the delayed calls that follow both run at the
        // new frame's time.
        m_Time->NextFrame(d);
        FlushPendingRendererUpdates();
        GetDelayedCallManager().Update(kDelayedCallRunAtNextPass);
    }

    // The unchecked downcast holds because SetUp installs a GfxDeviceRecording. A test that swaps
    // the device must not call this.
    GfxDeviceRecording& Device() { return static_cast<GfxDeviceRecording&>(GetGfxDevice()); }

    // The vertices the last chunk drew.
    std::vector<LineVertex> Drawn()
    {
        const std::vector<uint8_t>& bytes = Device().lastChunkVertices;
        std::vector<LineVertex> v(bytes.size() / sizeof(LineVertex));
        // Copies the bytes out rather than casting the pointer, as a byte buffer may not be read
        // as LineVertex objects directly. An empty buffer gives an empty vector.
        memcpy(v.data(), bytes.data(), v.size() * sizeof(LineVertex));
        return v;
    }

    TimeManager* m_Time = nullptr;
    std::vector<InstanceID> m_Made;
};
} // namespace

TEST_F(RibbonTest, LineVertexCountAndPositionsReportBadArguments)
{
    GameObject* go = Make("LineRenderer");
    LineRenderer* line = go->QueryComponent<LineRenderer>();
    ASSERT_EQ(2, line->GetVertexCount()) << "a new line runs from the origin one unit along z";
    EXPECT_TRUE(line->IsRenderable());
    {
        ConsoleCapture capture;
        // A negative count is reported and then treated as zero, so the line loses the two points
        // it started with.
        line->SetVertexCount(-3);
        EXPECT_TRUE(capture.Contains("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"));
    }
    EXPECT_EQ(0, line->GetVertexCount());
    EXPECT_FALSE(line->IsRenderable());
    // One point is still too few, as a strip needs a segment between two points.
    line->SetVertexCount(1);
    EXPECT_FALSE(line->IsRenderable());
    {
        ConsoleCapture capture;
        // With one point, index 0 is the sole valid one, so 1 tests the first index past the end
        // and -1 the lower bound. Both calls must report and leave point 0 unchanged.
        line->SetPosition(1, Vector3f(5, 5, 5));
        line->SetPosition(-1, Vector3f(5, 5, 5));
        EXPECT_EQ(2u, capture.Count("LineRenderer.SetPosition index out of bounds!"));
    }
    EXPECT_EQ(Vector3f(0, 0, 0), line->GetPositions()[0]);
    line->SetVertexCount(3);
    EXPECT_TRUE(line->IsRenderable());
    EXPECT_EQ(Vector3f(0, 0, 0), line->GetPositions()[2]) << "new points start at the origin";
}

TEST_F(RibbonTest, LineBoundsFollowTheTransformOnlyInLocalSpace)
{
    // Placing the object away from the origin makes the two spaces give different centres: x = 0
    // for world space and x = 10 for local.
    GameObject* go = Make("LineRenderer", Vector3f(10, 0, 0));
    LineRenderer* line = go->QueryComponent<LineRenderer>();
    line->SetVertexCount(2);
    line->SetPosition(0, Vector3f(0, 0, 0));
    line->SetPosition(1, Vector3f(0, 4, 0));
    line->SetWidth(3, 3);
    struct
    {
        bool world;
        Vector3f center;
    } cases[] = {{true, Vector3f(0, 2, 0)}, {false, Vector3f(10, 2, 0)}};
    for (const auto& c : cases)
    {
        line->SetUseWorldSpace(c.world);
        // The box is read from the scene, so the change of space has to be flushed before it shows
        // up there.
        FlushPendingRendererUpdates();
        ASSERT_TRUE(line->IsInScene());
        const AABB& box = line->GetWorldAABB();
        EXPECT_EQ(c.center, box.m_Center) << "world space " << c.world;
        EXPECT_EQ(Vector3f(0, 2, 0), box.m_Extent) << "the width is left out";
    }
    // The loop's last case left the line in local space, so the move from x = 10 to x = 20 must
    // carry the box along.
    go->QueryComponent<Transform>()->SetPosition(Vector3f(20, 0, 0));
    FlushPendingRendererUpdates();
    EXPECT_EQ(Vector3f(20, 2, 0), line->GetWorldAABB().m_Center);
}

TEST_F(RibbonTest, LineDrawsOneStripOrNothingWithoutAChunk)
{
    GameObject* go = Make("LineRenderer", Vector3f(0, 0, -10));
    LineRenderer* line = go->QueryComponent<LineRenderer>();
    line->SetUseWorldSpace(false);
    line->SetVertexCount(3);
    // Point 0 is not set, because a new line already starts at the origin.
    line->SetPosition(1, Vector3f(1, 0, 0));
    line->SetPosition(2, Vector3f(2, 0, 0));
    line->SetWidth(1, 1);
    ChannelBinding channels;
    line->Render(0, channels);
    const std::vector<LineVertex> v = Drawn();
    ASSERT_EQ(6u, v.size());
    // Without a camera the device's view is identity: local points land at
    // the object's position in camera space.
    ExpectNear(Vector3f(2, -0.5f, -10), v[4].position, "last point");
    EXPECT_TRUE(Device().QueryViewMatrix().IsIdentity()) << "the view is restored";

    // Emptied first, so that vertices found after the second Render could have come from that call
    // alone.
    Device().lastChunkVertices.clear();
    Device().failChunkAcquire = true;
    line->Render(0, channels);
    EXPECT_TRUE(Device().lastChunkVertices.empty());
}

TEST_F(RibbonTest, AStationaryTrailRecordsOnePointAndNeverDraws)
{
    GameObject* go = Make("TrailRenderer");
    TrailRenderer* trail = go->QueryComponent<TrailRenderer>();
    // Switched on so that the object's survival at the end means something: running out of points
    // doesn't destroy a trail that never had a segment.
    trail->SetAutodestruct(true);
    Frame(0.3f);
    EXPECT_EQ(1u, trail->GetPoints().size());
    ChannelBinding channels;
    trail->Render(0, channels);
    // Twenty frames of 0.3 make 6 seconds without movement, long enough for the single point to
    // expire, and no new one replaces it.
    for (int i = 0; i < 20; i++)
        Frame(0.3f);
    EXPECT_TRUE(trail->GetPoints().empty()) << "dropped after its lifetime";
    EXPECT_TRUE(Device().lastChunkVertices.empty());
    EXPECT_NE(nullptr, LookUpObjectInIDMap(go->GetInstanceID())) << "never had two points";
}

TEST_F(RibbonTest, TrailRecordsMovesFartherThanTheMinimumDistance)
{
    GameObject* go = Make("TrailRenderer");
    TrailRenderer* trail = go->QueryComponent<TrailRenderer>();
    trail->SetStartWidth(2);
    trail->SetEndWidth(0);
    Transform* transform = go->QueryComponent<Transform>();
    Frame(0.1f);
    ASSERT_EQ(1u, trail->GetPoints().size());
    // The stored bounds include the origin until the first draw.
    EXPECT_EQ(Vector3f(-1, -1, -1), trail->GetBounds().m_Min);

    // Distance is measured from the last recorded point, not from the last frame's position. The
    // step to 0.05 is too short, 1 is one unit from the record at 0, and 2.05 is again just 0.05
    // from the record at 2.
    const struct
    {
        Vector3f to;
        size_t points;
    } moves[] = {{Vector3f(0, 0, 0.05f), 1}, {Vector3f(0, 0, 1), 2}, {Vector3f(0, 0, 2), 3}, {Vector3f(0, 0, 2.05f), 3}};
    for (const auto& m : moves)
    {
        transform->SetPosition(m.to);
        Frame(0.1f);
        EXPECT_EQ(m.points, trail->GetPoints().size()) << "moved to z " << m.to.z;
    }
    EXPECT_EQ(Vector3f(0, 0, 2), trail->GetPoints().front()) << "newest first";
    EXPECT_GT(trail->GetTimes().front(), trail->GetTimes().back());

    // The drawn head sits on the object, not on the last record.
    ChannelBinding channels;
    trail->Render(0, channels);
    const std::vector<LineVertex> v = Drawn();
    // Three points give six vertices: the head takes the place of the newest record and is not
    // added as a fourth point.
    ASSERT_EQ(6u, v.size());
    EXPECT_EQ(2.05f, v[0].position.z);
    EXPECT_EQ(0.0f, v[0].uv.x);
    EXPECT_EQ(1.0f, v[5].uv.x);
    EXPECT_EQ(255, v[0].color.a);
    EXPECT_GE(1, v[5].color.a) << "the tail fades to the last key's alpha, to one unit";
    // The bounds shrank to the drawn points plus half the widest width.
    EXPECT_EQ(Vector3f(-1, -1, -1), trail->GetBounds().m_Min);
    // The widest width is 2, so half of it adds 1 on each side: z runs from 0 - 1 to 2.05 + 1 =
    // 3.05.
    EXPECT_EQ(Vector3f(1, 1, 3.05f), trail->GetBounds().m_Max);
}

TEST_F(RibbonTest, ExpiredTrailsShrinkAndAutodestructOnceRunOut)
{
    struct
    {
        bool autodestruct;
        bool destroyed;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases)
    {
        GameObject* go = Make("TrailRenderer");
        // Kept apart from the pointers, because go and trail dangle once the trail has destroyed
        // its object. After the last frames the lookup relies on this ID alone.
        const InstanceID id = go->GetInstanceID();
        TrailRenderer* trail = go->QueryComponent<TrailRenderer>();
        trail->SetTime(1.0f);
        trail->SetAutodestruct(c.autodestruct);
        Transform* transform = go->QueryComponent<Transform>();
        // Points are recorded 0.3 seconds apart. After the fourth frame the oldest is 0.9 old,
        // still under the lifetime of 1, so four remain.
        for (int i = 0; i < 4; i++)
        {
            transform->SetPosition(Vector3f(float(i), 0, 0));
            Frame(0.3f);
        }
        ASSERT_EQ(4u, trail->GetPoints().size());
        // Still now: the oldest points go first.
        Frame(0.3f);
        Frame(0.3f);
        // Two still frames later the ages are 1.5, 1.2, 0.9 and 0.6. The first two have expired,
        // which leaves x = 3 in front and x = 2 at the back.
        ASSERT_EQ(2u, trail->GetPoints().size());
        EXPECT_EQ(Vector3f(2, 0, 0), trail->GetPoints().back());
        for (int i = 0; i < 6; i++)
            Frame(0.3f);
        EXPECT_EQ(c.destroyed, LookUpObjectInIDMap(id) == nullptr) << "autodestruct " << c.autodestruct;
        if (!c.destroyed)
        {
            EXPECT_TRUE(trail->GetPoints().empty()) << "every point older than the lifetime is gone";
        }
    }
}

TEST_F(RibbonTest, ATrailWithNoLifetimeNeverDraws)
{
    GameObject* go = Make("TrailRenderer");
    TrailRenderer* trail = go->QueryComponent<TrailRenderer>();
    trail->SetTime(0);
    Transform* transform = go->QueryComponent<Transform>();
    // A step of one unit is far enough to be recorded, so a trail with a lifetime would gain a
    // point per frame. Here a point may last for its own frame at most, and fewer than two points
    // make no strip.
    for (int i = 0; i < 5; i++)
    {
        transform->SetPosition(Vector3f(float(i), 0, 0));
        Frame(0.1f);
        EXPECT_GE(1u, trail->GetPoints().size()) << "frame " << i;
    }
}

TEST_F(RibbonTest, StoredFieldsRoundTripInTheirFileOrder)
{
    TrailRenderer* trail = Make("TrailRenderer")->QueryComponent<TrailRenderer>();
    trail->SetTime(2.5f);
    trail->SetStartWidth(3);
    trail->SetEndWidth(0.5f);
    trail->SetColor(2, ColorRGBA32(1, 2, 3, 4));
    trail->SetMinVertexDistance(0.25f);
    trail->SetAutodestruct(true);
    const std::vector<UInt8> bytes = WriteObjectBytes(*trail);
    // After the renderer's fields: time, widths, five packed colours,
    // minimum distance, the flag and its alignment.
    ASSERT_GE(bytes.size(), 40u);
    // Counts back from the end, so the size of the renderer's own fields doesn't matter. From
    // tail, time is at 0, the widths at 4 and 8, the colours at 12 to 31, the distance at 32 and
    // the flag at 36 with three bytes of padding.
    const UInt8* tail = bytes.data() + bytes.size() - 40;
    float time, startWidth, distance;
    UInt32 key2;
    memcpy(&time, tail, 4);
    memcpy(&startWidth, tail + 4, 4);
    memcpy(&key2, tail + 12 + 8, 4);
    memcpy(&distance, tail + 32, 4);
    EXPECT_EQ(2.5f, time);
    EXPECT_EQ(3.0f, startWidth);
    // Red sits in the lowest byte, so the colour (1, 2, 3, 4) reads back as 0x04030201.
    EXPECT_EQ(0x04030201u, key2);
    EXPECT_EQ(0.25f, distance);
    EXPECT_EQ(1, tail[36]);

    // A second, untouched trail, so values that differ from the defaults can have come from the
    // bytes alone.
    TrailRenderer* read = Make("TrailRenderer")->QueryComponent<TrailRenderer>();
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));
    EXPECT_EQ(0.5f, read->GetEndWidth());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 0), read->GetColor(4));
    EXPECT_TRUE(read->GetAutodestruct());

    LineRenderer* line = Make("LineRenderer")->QueryComponent<LineRenderer>();
    // Three points instead of the default two, so reading has to resize the target's list as well
    // as fill it.
    line->SetVertexCount(3);
    line->SetPosition(2, Vector3f(1, 2, 3));
    line->SetWidth(0.5f, 2);
    line->SetUseWorldSpace(false);
    LineRenderer* lineRead = Make("LineRenderer")->QueryComponent<LineRenderer>();
    ASSERT_TRUE(ReadObjectBytes(*lineRead, WriteObjectBytes(*line)));
    ASSERT_EQ(3, lineRead->GetVertexCount());
    EXPECT_EQ(Vector3f(1, 2, 3), lineRead->GetPositions()[2]);
    EXPECT_EQ(2.0f, lineRead->GetParameters().endWidth);
    EXPECT_EQ(ColorRGBA32(0xFFFFFFFFu), lineRead->GetParameters().startColor);
    EXPECT_FALSE(lineRead->GetUseWorldSpace());
}
