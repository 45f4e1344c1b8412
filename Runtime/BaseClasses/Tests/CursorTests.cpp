/*
 * Tests the software cursor through a table of service functions that give a fixed pointer
 * position and a switchable visibility, and store each draw request in gDraws. A test makes
 * textures, sets a cursor, calls DrawSoftwareCursor and compares the stored requests, or looks at
 * GetCurrentCursor directly. The services are plain functions, so they share their state with the
 * tests through globals that SetUp resets.
 */
#include "Runtime/BaseClasses/Cursor.h"

#include <limits>
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

// A texture stand-in registered under the Texture2D class ID.
class CursorTexture : public NamedObject
{
    REGISTER_DERIVED_CLASS(CursorTexture, NamedObject)
public:
    CursorTexture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    UInt32 deviceKey = 0;
    // Width and height differ, so mixing them up would fail the size checks.
    int width = 32;
    int height = 16;
};
IMPLEMENT_CLASS(CursorTexture, kTexture2DClassID)

namespace
{

struct Draw
{
    Object* texture;
    float left, top, width, height;
    float color[4];
};
std::vector<Draw> gDraws;
bool gVisible = true;

UInt32 Key(Object& texture)
{
    // The cast holds because these tests give the cursor no texture other than a CursorTexture.
    return static_cast<CursorTexture&>(texture).deviceKey;
}
int Width(Object& texture)
{
    return static_cast<CursorTexture&>(texture).width;
}
int Height(Object& texture)
{
    return static_cast<CursorTexture&>(texture).height;
}
bool Visible()
{
    return gVisible;
}
void Pointer(float& x, float& y)
{
    // Both coordinates have a fraction, so a test can tell truncation from rounding: 100.7 becomes
    // 100, not 101.
    x = 100.7f;
    y = 50.2f;
}
void DrawTexture(Object& texture, float left, float top, float width, float height, const float color[4])
{
    // The colour arrives as a pointer, so its four values are copied to remain readable after the
    // call.
    gDraws.push_back(Draw{&texture, left, top, width, height, {color[0], color[1], color[2], color[3]}});
}

class CursorTest : public ClassRegistryFixture
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests([] { CursorTexture::RegisterClass(); });
        // Clears any cursor left by an earlier test; the first test draws before setting one and
        // expects no output.
        CleanupCursor();
        gDraws.clear();
        gVisible = true;
        static const SoftwareCursorServices services = {Key, Width, Height, Visible, Pointer, DrawTexture};
        SetSoftwareCursorServices(&services);
    }
    void TearDown() override
    {
        SetSoftwareCursorServices(nullptr);
        CleanupCursor();
    }
    CursorTexture* MakeTexture(UInt32 key)
    {
        CursorTexture* texture = Object::Produce<CursorTexture>();
        texture->deviceKey = key;
        return texture;
    }
};

} // namespace

TEST_F(CursorTest, NothingIsDrawnBeforeACursorIsSet)
{
    DrawSoftwareCursor();
    SetDefaultCursor(nullptr, 1, 1);
    DrawSoftwareCursor();
    EXPECT_TRUE(gDraws.empty());
}

TEST_F(CursorTest, TheCursorIsDrawnAtThePointerLessTheHotSpot)
{
    CursorTexture* texture = MakeTexture(7);
    // The horizontal hot spot is subtracted but the vertical one is added, and the height is
    // negative. The rectangle therefore starts at 53 (50.2 + 3 = 53.2, truncated) and extends 16
    // units to 37.
    SetDefaultCursor(texture, 4.5f, 3.0f);
    DrawSoftwareCursor();
    ASSERT_EQ(1u, gDraws.size());
    EXPECT_EQ(texture, gDraws[0].texture);
    EXPECT_EQ(96.0f, gDraws[0].left);   // int(100.7 - 4.5)
    EXPECT_EQ(53.0f, gDraws[0].top);    // int(50.2 + 3)
    EXPECT_EQ(32.0f, gDraws[0].width);
    EXPECT_EQ(-16.0f, gDraws[0].height);
    EXPECT_EQ(0.5f, gDraws[0].color[3]);

    gVisible = false;
    DrawSoftwareCursor();
    // The list was not cleared, so a count still at 1 means the hidden cursor added no draw.
    EXPECT_EQ(1u, gDraws.size());
    DeleteObject(texture);
}

TEST_F(CursorTest, AHotSpotBeyondTheIntRangeIsTruncatedAndANonFiniteOneIsNotDrawn)
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float hotX, hotY;
        bool drawn;
        float left, top;
    };
    // The large values lie outside the range of a 32-bit int. Floats near 3e9 are 256 apart, so
    // adding 50.2 to -3e9 rounds back to -3e9, and 100.7 vanishes beside 1e30 in the same way.
    const Case cases[] = {
        {-4.5f, 0.5f, true, 105.0f, 50.0f},   // int(100.7 + 4.5), int(50.2 + 0.5)
        {1e30f, 0.0f, true, -1e30f, 50.0f},   // far off the window, not wrapped to an int's end
        {0.0f, -3e9f, true, 100.0f, -3e9f},
        {kNaN, 0.0f, false, 0, 0},
        {0.0f, kInfinity, false, 0, 0},
    };
    CursorTexture* texture = MakeTexture(9);
    for (const Case& c : cases)
    {
        gDraws.clear();
        SetCursor(texture, c.hotX, c.hotY);
        DrawSoftwareCursor();
        // An assertion that stops the test, because the code below reads gDraws[0].
        ASSERT_EQ(c.drawn ? 1u : 0u, gDraws.size()) << c.hotX << ", " << c.hotY;
        if (!c.drawn)
            continue;
        EXPECT_EQ(c.left, gDraws[0].left) << c.hotX;
        EXPECT_EQ(c.top, gDraws[0].top) << c.hotY;
    }
    DeleteObject(texture);
}

TEST_F(CursorTest, NullRestoresTheDefaultAndTheCacheReusesCloseHotSpots)
{
    CursorTexture* fallback = MakeTexture(1);
    CursorTexture* scripted = MakeTexture(2);
    SetDefaultCursor(fallback, 0, 0);
    SetCursor(scripted, 2.0f, 2.0f);
    EXPECT_EQ(scripted->GetInstanceID(), GetCurrentCursor().texture);
    SetCursor(nullptr, 0, 0);
    EXPECT_EQ(fallback->GetInstanceID(), GetCurrentCursor().texture);

    // Near 0.5 a float resolves steps of 6e-8, so hot spots within the
    // cache's tolerance of 1e-6 are distinct floats that reuse the record.
    SetCursor(scripted, 0.5f, 0.5f);
    // The first two cases differ from 0.5 by less than 1e-6 and keep the old hot spot. Differences
    // of 2e-6 and 3e-6 exceed the tolerance, so the new value is kept. The last case matches the
    // earlier 2, 2 hot spot in y only, which is not enough for reuse.
    struct Case
    {
        float x, y, keptX, keptY;
    } cases[] = {{0.5f + 5e-7f, 0.5f, 0.5f, 0.5f},          {0.5f, 0.5f - 9e-7f, 0.5f, 0.5f},
                 {0.5f + 2e-6f, 0.5f, 0.5f + 2e-6f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f},
                 {0.5f, 0.5f + 3e-6f, 0.5f, 0.5f + 3e-6f}, {2.5f, 2.0f, 2.5f, 2.0f}};
    for (const Case& c : cases)
    {
        SetCursor(scripted, c.x, c.y);
        EXPECT_EQ(c.keptX, GetCurrentCursor().hotSpotX) << c.x << " " << c.y;
        EXPECT_EQ(c.keptY, GetCurrentCursor().hotSpotY) << c.x << " " << c.y;
    }
    DeleteObject(fallback);
    DeleteObject(scripted);
}

TEST_F(CursorTest, ADestroyedTextureIsNotDrawn)
{
    CursorTexture* texture = MakeTexture(3);
    SetCursor(texture, 0, 0);
    // The cursor refers to its texture by instance ID, so it can outlive the texture; drawing must
    // then do nothing.
    DeleteObject(texture);
    DrawSoftwareCursor();
    EXPECT_TRUE(gDraws.empty());
}
