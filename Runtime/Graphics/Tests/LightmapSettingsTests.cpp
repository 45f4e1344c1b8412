/*
 * Checks that the lightmap list, the lightmaps mode and the table of texture names agree after
 * setting, appending and serializing. MakeSettings yields an awakened object, which the tests
 * change through setters and inspect through getters. The serialization test compares exact bytes,
 * loads them into a second object and then tries a damaged copy.
 */
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"

namespace
{
class LightmapSettingsTest : public TextureFixture
{
protected:
    // Reset comes before OnAwake so that waking sees default values and not unset fields.
    LightmapSettings* MakeSettings()
    {
        LightmapSettings* settings = Object::Produce<LightmapSettings>();
        settings->Reset();
        settings->OnAwake(4); // created from code
        return settings;
    }
    // All entries share one texture, or hold a null reference by default, which is enough where
    // only the count matters.
    static std::vector<LightmapData> Lightmaps(int count, Texture2D* texture = nullptr)
    {
        std::vector<LightmapData> lightmaps(static_cast<size_t>(count));
        for (LightmapData& data : lightmaps)
            data.m_Lightmap = PPtr<Texture2D>(texture);
        return lightmaps;
    }
};
} // namespace

TEST_F(LightmapSettingsTest, StartsEmptyInDualModeAndKeepsTheNameTableCurrent)
{
    LightmapSettings* settings = MakeSettings();
    EXPECT_EQ(settings->GetLightmapsMode(), kDualLightmapsMode);
    EXPECT_EQ(settings->GetLightmapTextureCount(), 0);
    EXPECT_EQ(settings->GetLightProbes(), nullptr);
    EXPECT_STREQ(kLightmapsModeNames[kDirectionalLightmapsMode], "Directional Lightmaps");

    Texture2D* direct = MakeTexture(4, 4, kTexFormatRGBA32);
    Texture2D* indirect = MakeTexture(4, 4, kTexFormatRGBA32);
    std::vector<LightmapData> lightmaps(2);
    lightmaps[0].m_Lightmap = PPtr<Texture2D>(direct);
    lightmaps[0].m_IndirectLightmap = PPtr<Texture2D>(indirect);
    lightmaps[1].m_IndirectLightmap.SetInstanceID(-987654); // resolves to nothing
    settings->SetLightmaps(lightmaps);
    ASSERT_EQ(settings->GetLightmapTextureCount(), 2);
    // Slot 0 holds the lightmap's texture name and slot 1 the indirect one. A slot is 0 when its
    // reference is unset or, as in the second entry, leads to no object.
    const LightmapSettings::TextureNames* names = settings->GetLightmapTextureNames();
    EXPECT_EQ(names[0].names[0], direct->GetTextureID());
    EXPECT_EQ(names[0].names[1], indirect->GetTextureID());
    EXPECT_EQ(names[0].names[2], 0);
    EXPECT_EQ(names[1].names[0], 0);
    EXPECT_EQ(names[1].names[1], 0);

    settings->SetLightmaps(std::vector<LightmapData>());
    EXPECT_EQ(settings->GetLightmapTextureCount(), 0);
}

TEST_F(LightmapSettingsTest, DualLightmapsInForwardNeedDualMode)
{
    LightmapSettings* settings = MakeSettings();
    // The flag is set once and only the mode changes below. The getter is true only when both
    // agree, and passing through single mode must not clear the stored flag.
    settings->SetUseDualLightmapsInForward(true);
    const struct
    {
        int mode;
        bool dual;
    } cases[] = {{kSingleLightmapsMode, false}, {kDualLightmapsMode, true}, {kDirectionalLightmapsMode, false}};
    for (const auto& c : cases)
    {
        settings->SetLightmapsMode(c.mode);
        EXPECT_EQ(settings->UseDualLightmapsInForward(), c.dual) << c.mode;
    }
}

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLightmapLimit)
{
    const struct
    {
        // The returned base is the index of the first appended entry, which equals the old count.
        // From 250, ten more would make 260, so 254 - 250 = 4 are taken. At 254 nothing fits and
        // the base is simply the count.
        int existing;
        int appended;
        int base;
        int after;
        const char* error;
    } cases[] = {
        {3, 5, 3, 8, nullptr},
        {250, 10, 250, 254, "Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending "
                            "only 4 lightmaps."},
        {254, 2, 254, 254, "Appending only 0 lightmaps."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.existing);
        LightmapSettings* settings = MakeSettings();
        settings->SetLightmaps(Lightmaps(c.existing));
        // Opened after the list is filled, so only messages from the append are captured.
        ConsoleCapture console;
        EXPECT_EQ(settings->AppendLightmaps(Lightmaps(c.appended)), c.base);
        EXPECT_EQ(int(settings->GetLightmaps().size()), c.after);
        EXPECT_EQ(settings->GetLightmapTextureCount(), c.after);
        if (c.error != nullptr)
            EXPECT_TRUE(console.Contains(c.error)) << console.Text();
        else
            EXPECT_EQ(console.Text(), "");
    }
}

TEST_F(LightmapSettingsTest, SerializedFormIsByteExact)
{
    LightmapSettings* settings = MakeSettings();
    std::vector<LightmapData> lightmaps(1);
    lightmaps[0].m_Lightmap.SetInstanceID(12);
    lightmaps[0].m_IndirectLightmap.SetInstanceID(34);
    settings->SetLightmaps(lightmaps);
    settings->SetLightmapsMode(kDirectionalLightmapsMode);
    settings->SetUseDualLightmapsInForward(true);
    const std::vector<UInt8> bytes = WriteObjectBytes(*settings);
    // Light probes (null), one lightmap of two references, mode, colour
    // space, the flag and three bytes of padding.
    const std::vector<UInt8> expected = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0,
                                         34, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(bytes, expected);

    LightmapSettings* read = MakeSettings();
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));
    ASSERT_EQ(read->GetLightmaps().size(), 1u);
    EXPECT_EQ(read->GetLightmaps()[0].m_IndirectLightmap.GetInstanceID(), 34);
    EXPECT_EQ(read->GetLightmapsMode(), kDirectionalLightmapsMode);
    // The stored flag is set, but directional mode masks it in this getter, so only the byte
    // comparison above proves that it was written.
    EXPECT_TRUE(read->UseDualLightmapsInForward() == false);

    // A count larger than the bytes left is refused, not allocated.
    std::vector<UInt8> lying = bytes;
    // Bytes 8 to 11 are the little-endian element count, which becomes 0x0FFFFFFF. At 16 bytes per
    // element that would claim almost 4 GB from a 40-byte buffer.
    lying[8] = 0xFF;
    lying[9] = 0xFF;
    lying[10] = 0xFF;
    lying[11] = 0x0F;
    ConsoleCapture console;
    EXPECT_FALSE(ReadObjectBytes(*MakeSettings(), lying));
}
