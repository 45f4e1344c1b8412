#include <gtest/gtest.h>

#include "Platform/NetworkKit/BitStream.h"
#include "Runtime/Network/NetworkValuePacker.h"

using NetworkKit::BitStream;

namespace
{
struct State
{
    bool flag = false;
    char c = 0;
    int16_t s = 0;
    int32_t i = 0;
    float f = 0;
    Vector3f v = Vector3f(0, 0, 0);
    Quaternionf q = Quaternionf(0, 0, 0, 1);
    NetworkViewID id;
    std::string text;
    int32_t after = 0;

    void Serialize(NetworkValuePacker& p)
    {
        p.Serialize(flag);
        p.Serialize(c);
        p.Serialize(s);
        p.Serialize(i);
        p.Serialize(f, 0.01f);
        p.Serialize(v, 0.001f);
        p.Serialize(q, 0.001f);
        p.Serialize(id);
        p.Serialize(text);
        p.Serialize(after);
    }
};

State Sample()
{
    State s;
    s.flag = true;
    s.c = 'Q';
    s.s = -1234;
    s.i = 0x12345678;
    s.f = 3.25f;
    s.v = Vector3f(1, -2, 3);
    s.q = Quaternionf(0.5f, 0.5f, 0.5f, 0.5f);
    s.id = NetworkViewID{3, 700, 1};
    s.text = "hello";
    s.after = -9;
    return s;
}

void ExpectSame(const State& a, const State& b)
{
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.c, b.c);
    EXPECT_EQ(a.s, b.s);
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.v, b.v);
    EXPECT_EQ(a.q.x, b.q.x);
    EXPECT_EQ(a.q.w, b.q.w);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.after, b.after);
}
} // namespace

TEST(NetworkValuePacker, EveryTypeRoundTripsWithAndWithoutReferenceState)
{
    for (int withReference = 0; withReference < 2; ++withReference)
    {
        State sent = Sample();
        BitStream stream;
        std::vector<uint8_t> newState;
        {
            NetworkValuePacker writer = withReference ? NetworkValuePacker(stream, nullptr, 0, &newState, false)
                                                      : NetworkValuePacker(stream, false);
            sent.Serialize(writer);
            EXPECT_TRUE(writer.DidWriteData());
        }
        State got;
        std::vector<uint8_t> received;
        NetworkValuePacker reader = withReference ? NetworkValuePacker(stream, nullptr, 0, &received, true)
                                                  : NetworkValuePacker(stream, true);
        got.Serialize(reader);
        EXPECT_TRUE(reader.ReadOK());
        ExpectSame(sent, got);
        EXPECT_EQ(newState, received);
    }
}

TEST(NetworkValuePacker, UnchangedStateCostsOneBitPerValue)
{
    State state = Sample();
    BitStream first;
    std::vector<uint8_t> reference;
    NetworkValuePacker one(first, nullptr, 0, &reference, false);
    state.Serialize(one);

    BitStream second;
    std::vector<uint8_t> again;
    NetworkValuePacker two(second, reference.data(), int(reference.size()), &again, false);
    state.Serialize(two);
    EXPECT_FALSE(two.DidWriteData());
    // bool, char, short, int, float, 3 + 4 floats, view ID, string, int.
    EXPECT_EQ(15, second.GetNumberOfBitsUsed());
    EXPECT_EQ(reference, again);

    // Reading that against the same reference gives the state back.
    State got;
    got.flag = true;
    std::vector<uint8_t> received;
    NetworkValuePacker reader(second, reference.data(), int(reference.size()), &received, true);
    got.Serialize(reader);
    EXPECT_TRUE(reader.ReadOK());
    ExpectSame(state, got);
}

TEST(NetworkValuePacker, FloatThresholdsAreStrict)
{
    struct Case
    {
        float value;
        float threshold;
        int bits;
    } cases[] = {{1.0f, 0.5f, 1}, {1.25f, 0.5f, 1}, {1.5f, 0.5f, 33}, {1.0f, 0.0f, 33}, {1.0f, -1.0f, 33}};
    for (const Case& c : cases)
    {
        float reference = 1.0f;
        BitStream stream;
        std::vector<uint8_t> newState;
        NetworkValuePacker packer(stream, reinterpret_cast<const uint8_t*>(&reference), 4, &newState, false);
        float value = c.value;
        packer.Serialize(value, c.threshold);
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed()) << c.value << " " << c.threshold;
        EXPECT_EQ(c.bits > 1, packer.DidWriteData());
    }

    // Three unchanged floats cost 3 bits; one changed among them 3 + 32.
    float reference[3] = {1, 2, 3};
    BitStream stream;
    std::vector<uint8_t> newState;
    NetworkValuePacker packer(stream, reinterpret_cast<const uint8_t*>(reference), 12, &newState, false);
    Vector3f v(1, 2.5f, 3);
    packer.Serialize(v, 0.1f);
    EXPECT_EQ(35, stream.GetNumberOfBitsUsed());
}

TEST(NetworkValuePacker, ShortReferencesAndShortStreams)
{
    // A reference too short for the fields reads as zeros, never beyond.
    int32_t shortRef = 5;
    BitStream stream;
    std::vector<uint8_t> newState;
    NetworkValuePacker writer(stream, reinterpret_cast<const uint8_t*>(&shortRef), 2, &newState, false);
    int32_t zero = 0;
    writer.Serialize(zero);
    EXPECT_FALSE(writer.DidWriteData());
    EXPECT_EQ(1, stream.GetNumberOfBitsUsed());

    // A stream that ends early clears ReadOK and leaves references.
    int32_t refs[3] = {10, 20, 30};
    BitStream cut;
    cut.Write1();
    cut.WriteInt32(11);
    cut.Write1();
    cut.WriteUInt8(0);
    std::vector<uint8_t> received;
    NetworkValuePacker reader(cut, reinterpret_cast<const uint8_t*>(refs), 12, &received, true);
    int32_t a = 0, b = 0, c = 0;
    reader.Serialize(a);
    reader.Serialize(b);
    reader.Serialize(c);
    EXPECT_FALSE(reader.ReadOK());
    EXPECT_EQ(11, a);
    EXPECT_EQ(20, b);
    EXPECT_EQ(30, c);
    EXPECT_EQ(12u, received.size());
}

TEST(NetworkValuePacker, ChangedStringsKeepLaterFieldsAligned)
{
    std::string text = "one";
    int32_t after = 4;
    BitStream first;
    std::vector<uint8_t> reference;
    NetworkValuePacker a(first, nullptr, 0, &reference, false);
    a.Serialize(text);
    a.Serialize(after);

    text = "a longer string";
    BitStream second;
    std::vector<uint8_t> next;
    NetworkValuePacker b(second, reference.data(), int(reference.size()), &next, false);
    b.Serialize(text);
    b.Serialize(after);
    EXPECT_TRUE(b.DidWriteData());

    BitStream third;
    std::vector<uint8_t> last;
    NetworkValuePacker c(third, next.data(), int(next.size()), &last, false);
    c.Serialize(text);
    c.Serialize(after);
    EXPECT_FALSE(c.DidWriteData());
    EXPECT_EQ(2, third.GetNumberOfBitsUsed());
}
