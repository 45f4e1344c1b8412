/*
 * Checks the gradient's key setters, its fixed-point evaluation, the cache that
 * OptimizedGradient::Generate builds from it, and its serialised layout. Colour and alpha share
 * the slots in m_Keys but have separate time tables and counts, so many checks set one set of keys
 * and then look at what happened to the other. Times are stored as 0 to 65535 and channels as
 * bytes, which is why expectations are exact integers. The serialisation tests write a gradient
 * through ByteWriter, sometimes patch the count bytes, and read the result back through
 * ByteReader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Geometry/Gradient.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Alpha is fixed at 1, so a test that expects another alpha must have set it through alpha keys.
GradientColorKey ColorKey(float r, float g, float b, float time)
{
    return GradientColorKey{ColorRGBAf(r, g, b, 1.0F), time};
}

// A binary visitor over a byte vector with the engine visitors' shape.
struct ByteWriter
{
    std::vector<uint8_t> bytes;
    std::vector<std::string> names;
    std::vector<int> versions;
    static bool IsReading() { return false; }
    void SetVersion(int v) { versions.push_back(v); }
    // Pads with zero bytes to a multiple of four, counted from the start of the vector; 66 bytes
    // become 68.
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    // The name is recorded before the value is put. A colour then transfers itself through this
    // same method, so one key adds two names, "key0" followed by "rgba".
    template <class T> void Transfer(T& value, const char* name, int = 0)
    {
        names.push_back(name);
        Put(value);
    }
    // Being a non-template exact match, this overload wins over the template below, so a colour is
    // written by its own Transfer and not copied as raw bytes.
    void Put(ColorRGBA32& c) { c.Transfer(*this); }
    template <class T> void Put(T& v)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
};

// Mirrors ByteWriter: the same sequence of calls must consume the same bytes. It keeps a reference
// to the vector, which therefore has to outlive the reader.
struct ByteReader
{
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    explicit ByteReader(const std::vector<uint8_t>& b) : bytes(b) {}
    static bool IsReading() { return true; }
    void SetVersion(int) {}
    // Skips the writer's padding by rounding up to a multiple of four: (66 + 3) & ~3 = 68.
    void Align() { at = (at + 3) & ~(size_t)3; }
    template <class T> void Transfer(T& value, const char*, int = 0) { Get(value); }
    void Get(ColorRGBA32& c) { c.Transfer(*this); }
    template <class T> void Get(T& v)
    {
        std::memcpy(&v, &bytes[at], sizeof(T));
        at += sizeof(T);
    }
};

// Eight 4-byte colours, eight 2-byte colour times and eight 2-byte alpha times come to 64. The
// alpha count is the byte after the colour count.
const size_t kNumColorKeysOffset = 8 * 4 + 8 * 2 + 8 * 2;
}

TEST(Gradient, DefaultIsTwoWhiteKeys)
{
    Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[0].GetUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(g.m_Keys[1].GetUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
    for (int i = 2; i < 8; ++i)
    {
        EXPECT_EQ(g.m_Keys[i].GetUInt32(), 0u);
        EXPECT_EQ(g.m_ColorTimes[i], 0);
    }
    EXPECT_EQ(g.Evaluate(0.3F), ColorRGBA32(255, 255, 255, 255));
}

TEST(Gradient, SingleKeysAreRepairedToTwo)
{
    Gradient g;
    GradientAlphaKey alpha{0.5F, 0.3F};
    // One key is not enough to interpolate, so it is duplicated and the pair is stretched over the
    // whole range. Its own time of 0.3 is lost, and 0.5 becomes 0.5 * 255 + 0.5 = 128 in both
    // slots.
    g.SetAlphaKeys(&alpha, 1);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[0].a, 128);
    EXPECT_EQ(g.m_Keys[1].a, 128);
    EXPECT_EQ(g.m_AlphaTimes[0], 0);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);

    // A single colour key copies the whole slot, alpha byte included.
    GradientAlphaKey alphas[2] = {{0.2F, 0.0F}, {0.9F, 1.0F}};
    g.SetAlphaKeys(alphas, 2);
    GradientColorKey color = ColorKey(1, 0, 0.5F, 0.7F);
    g.SetColorKeys(&color, 1);
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_Keys[1], g.m_Keys[0]);
    // Slot 1 held alpha 0.9 until the copy; 51 is the 0.2 of slot 0.
    EXPECT_EQ(g.m_Keys[1].a, 51);
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);

    // An empty key set is accepted with a null pointer and still leaves two keys.
    g.SetColorKeys(nullptr, 0);
    EXPECT_EQ(g.m_NumColorKeys, 2);
}

TEST(Gradient, KeysAreClampedTruncatedAndSorted)
{
    Gradient g;
    GradientColorKey ten[10];
    for (int i = 0; i < 10; ++i)
        ten[i] = ColorKey(i / 10.0F, 0, 0, i / 10.0F);
    g.SetColorKeys(ten, 10);
    EXPECT_EQ(g.m_NumColorKeys, 8);
    EXPECT_EQ(g.m_Keys[7].r, 179); // 0.7 * 255 + 0.5

    GradientColorKey unordered[3] = {ColorKey(1, 1, 1, 1.0F), ColorKey(0, 0, 0, 0.0F), ColorKey(0.5F, 0, 1, 0.5F)};
    g.SetColorKeys(unordered, 3);
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    // 0.5 * 65535 + 0.5 = 32768.
    EXPECT_EQ(g.m_ColorTimes[1], 32768);
    EXPECT_EQ(g.m_ColorTimes[2], 65535);
    // The colours travel with their times.
    EXPECT_EQ(g.m_Keys[0].r, 0);
    EXPECT_EQ(g.m_Keys[1].r, 128);
    EXPECT_EQ(g.m_Keys[1].b, 255);
    EXPECT_EQ(g.m_Keys[2].g, 255);

    // Values and times are both clamped, and the pair is then swapped by time: the key at -0.5
    // ends up first with alpha 0, the key at 1.2 second with alpha 255.
    GradientAlphaKey outOfRange[2] = {{2.0F, 1.2F}, {-1.0F, -0.5F}};
    g.SetAlphaKeys(outOfRange, 2);
    EXPECT_EQ(g.m_AlphaTimes[0], 0);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
    EXPECT_EQ(g.m_Keys[0].a, 0);
    EXPECT_EQ(g.m_Keys[1].a, 255);
    // Setting alpha keys left the colour bytes alone.
    EXPECT_EQ(g.m_Keys[1].r, 128);

    // Equal times keep their order.
    GradientAlphaKey same[3] = {{0.1F, 0.5F}, {0.2F, 0.5F}, {0.3F, 0.0F}};
    // The third key has the earliest time and moves to the front. The two at 0.5 follow in the
    // order they were passed, 0.1 before 0.2, which an unstable sort would not guarantee.
    g.SetAlphaKeys(same, 3);
    EXPECT_EQ(g.m_Keys[0].a, NormalizedToByte(0.3F));
    EXPECT_EQ(g.m_Keys[1].a, NormalizedToByte(0.1F));
    EXPECT_EQ(g.m_Keys[2].a, NormalizedToByte(0.2F));
}

TEST(Gradient, EvaluateInterpolatesInFixedPoint)
{
    Gradient g;
    GradientColorKey keys[2] = {ColorKey(0, 0, 0, 0), ColorKey(1, 1, 1, 1)};
    g.SetColorKeys(keys, 2);
    // The halfway value is 127.5 and is rounded down to 127.
    EXPECT_EQ(g.Evaluate(0.5F), ColorRGBA32(127, 127, 127, 255));
    EXPECT_EQ(g.Evaluate(0.0F), ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(g.Evaluate(1.0F), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(g.Evaluate(7.0F), ColorRGBA32(255, 255, 255, 255));

    // Falling values round down too.
    GradientColorKey falling[2] = {ColorKey(1, 0, 0, 0), ColorKey(0, 0, 0, 1)};
    g.SetColorKeys(falling, 2);
    EXPECT_EQ(g.Evaluate(0.5F).r, 127); // 255 + floor(-255 * 128 / 256)

    // Before the first key and after the last the end keys hold.
    GradientColorKey inner[2] = {ColorKey(0.2F, 0, 0, 0.25F), ColorKey(0.8F, 0, 0, 0.75F)};
    g.SetColorKeys(inner, 2);
    EXPECT_EQ(g.Evaluate(0.0F).r, 51);
    EXPECT_EQ(g.Evaluate(1.0F).r, 204);
}

TEST(Gradient, EvaluateNeverReadsPastTheKeyTables)
{
    Gradient g;
    GradientColorKey keys[8];
    for (int i = 0; i < 8; ++i)
        keys[i] = ColorKey(i / 7.0F, 0, 0, i / 10.0F);
    // With all eight slots in use and the last key at time 0.7, evaluating at 1.0 has to stop at
    // the table's end: no spare entry follows to end a search.
    g.SetColorKeys(keys, 8);
    const ColorRGBA32 atEnd = g.Evaluate(1.0F);
    EXPECT_EQ(atEnd.r, 255);
    // A count past the tables (a corrupt or hand-set value) is treated as eight.
    g.m_NumColorKeys = 9;
    g.m_NumAlphaKeys = 200;
    EXPECT_EQ(g.Evaluate(1.0F), atEnd);
    OptimizedGradient cache;
    OptimizedGradient::Generate(g, cache);
    // Eight colour times plus eight alpha times give at most sixteen merged entries.
    EXPECT_LE(cache.count, 16u);
}

TEST(Gradient, OptimizedGradientOfDefault)
{
    Gradient g;
    OptimizedGradient cache;
    OptimizedGradient::Generate(g, cache);
    EXPECT_EQ(cache.count, 2u);
    EXPECT_EQ(cache.times[0], 0u);
    EXPECT_EQ(cache.times[1], 65535u);
    EXPECT_EQ(cache.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(cache.colors[1], 0xFFFFFFFFu);
    // 16777216 / 65535 is 256 in integer division, plus 1.
    EXPECT_EQ(cache.inverseDeltas[1], 257u);
}

TEST(Gradient, OptimizedGradientMergesBothKeySets)
{
    Gradient g;
    GradientColorKey colors[3] = {ColorKey(0, 0, 0, 0), ColorKey(1, 0, 0, 0.5F), ColorKey(0, 1, 0, 1)};
    GradientAlphaKey alphas[3] = {{1, 0}, {0, 0.25F}, {1, 1}};
    // Colour times 0, 32768, 65535 and alpha times 0, 16384, 65535 share both ends, so their union
    // has four entries.
    g.SetKeys(colors, 3, alphas, 3);
    OptimizedGradient cache;
    OptimizedGradient::Generate(g, cache);
    ASSERT_EQ(cache.count, 4u);
    const uint32_t times[4] = {0, 16384, 32768, 65535};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(cache.times[i], times[i]);
        // A merged entry holds the full colour at its time, including the channel set that has no
        // key there: at 16384 the alpha comes from a key and the red is interpolated.
        EXPECT_EQ(cache.colors[i], g.Evaluate(times[i] / 65535.0F).GetUInt32());
    }
    // Entry i describes the interval that ends at i. The first spans 16384 and gives 1024 + 1, the
    // last spans 65535 - 32768 = 32767 and gives 512 + 1.
    EXPECT_EQ(cache.inverseDeltas[1], 16777216u / 16384u + 1u);
    EXPECT_EQ(cache.inverseDeltas[3], 16777216u / 32767u + 1u);
}

TEST(Gradient, TransferFieldOrderAndRoundTrip)
{
    Gradient g;
    GradientColorKey colors[3] = {ColorKey(0, 0.5F, 1, 0), ColorKey(1, 0, 0, 0.4F), ColorKey(0, 1, 0, 1)};
    GradientAlphaKey alphas[2] = {{0.25F, 0.1F}, {1, 0.9F}};
    g.SetKeys(colors, 3, alphas, 2);

    ByteWriter writer;
    g.Transfer(writer);
    // 8 words, 16 times, two counts, aligned to 4.
    ASSERT_EQ(writer.bytes.size(), 68u);
    EXPECT_EQ(writer.names[0], "key0");
    EXPECT_EQ(writer.names[1], "rgba");
    // Two names for each of the eight keys put the first colour time at index 16.
    EXPECT_EQ(writer.names[16], "ctime0");
    EXPECT_EQ(writer.names[24], "atime0");
    EXPECT_EQ(writer.names[32], "m_NumColorKeys");
    EXPECT_EQ(writer.names[33], "m_NumAlphaKeys");
    EXPECT_EQ(writer.versions[0], 2);
    // Key 0 as one little-endian word: r first.
    EXPECT_EQ(writer.bytes[0], g.m_Keys[0].r);
    EXPECT_EQ(writer.bytes[3], g.m_Keys[0].a);
    EXPECT_EQ(writer.bytes[kNumColorKeysOffset], 3);
    EXPECT_EQ(writer.bytes[kNumColorKeysOffset + 1], 2);

    Gradient back;
    ByteReader reader(writer.bytes);
    back.Transfer(reader);
    // Ending at 68 and not 66 shows that the read side aligned as well.
    EXPECT_EQ(reader.at, 68u);
    EXPECT_EQ(std::memcmp(back.m_Keys, g.m_Keys, sizeof(g.m_Keys)), 0);
    EXPECT_EQ(std::memcmp(back.m_ColorTimes, g.m_ColorTimes, sizeof(g.m_ColorTimes)), 0);
    EXPECT_EQ(back.m_NumColorKeys, 3);
    EXPECT_EQ(back.m_NumAlphaKeys, 2);
}

TEST(Gradient, ReadRepairsShortAndOverlongCounts)
{
    Gradient g;
    GradientColorKey colors[2] = {ColorKey(0.2F, 0.4F, 0.6F, 0.3F), ColorKey(1, 1, 1, 0.6F)};
    g.SetColorKeys(colors, 2);
    ByteWriter writer;
    g.Transfer(writer);

    for (uint8_t shortCount : {0, 1})
    {
        // A fresh copy for each pass keeps the patch of one count out of the next.
        std::vector<uint8_t> bytes = writer.bytes;
        bytes[kNumColorKeysOffset] = shortCount;
        bytes[kNumColorKeysOffset + 1] = shortCount;
        Gradient back;
        ByteReader reader(bytes);
        back.Transfer(reader);
        EXPECT_EQ(back.m_NumColorKeys, 2);
        EXPECT_EQ(back.m_NumAlphaKeys, 2);
        // Slot 1 was written as white at time 0.6. The repair on reading replaces it with slot 0
        // and moves the times to the two ends, as the setters do for a single key.
        EXPECT_EQ(back.m_Keys[1], back.m_Keys[0]);
        EXPECT_EQ(back.m_ColorTimes[0], 0);
        EXPECT_EQ(back.m_ColorTimes[1], 65535);
        EXPECT_EQ(back.m_AlphaTimes[1], 65535);
    }

    std::vector<uint8_t> bytes = writer.bytes;
    // Only the colour count is patched, so the message is expected to report 40 next to the
    // untouched alpha count of 2.
    bytes[kNumColorKeysOffset] = 40;
    Gradient back;
    ByteReader reader(bytes);
    ConsoleCapture console;
    back.Transfer(reader);
    EXPECT_EQ(back.m_NumColorKeys, 8);
    EXPECT_TRUE(console.Contains("Gradient has 40 colour and 2 alpha keys; at most 8 of each are kept"));
}
