#pragma once

// A packed array of bits: bit i lives in word i / 32 at position i % 32.
// Bits beyond the bit count in the last word are always 0.

#include <cstdint>

class BitArray
{
public:
    BitArray() : m_Words(nullptr), m_BitCount(0), m_WordCount(0) {}
    explicit BitArray(uint32_t bitCount, bool value = false) : BitArray() { Resize(bitCount, value); }
    BitArray(const BitArray& other);
    BitArray& operator=(const BitArray& other);
    ~BitArray() { delete[] m_Words; }

    void Resize(uint32_t bitCount, bool value = false);

    bool Test(uint32_t bit) const { return (m_Words[bit >> 5] >> (bit & 31)) & 1; }
    void Set(uint32_t bit) { m_Words[bit >> 5] |= 1u << (bit & 31); }
    void Reset(uint32_t bit) { m_Words[bit >> 5] &= ~(1u << (bit & 31)); }
    void Set(uint32_t bit, bool value) { value ? Set(bit) : Reset(bit); }
    void SetAll(bool value);
    uint32_t Count() const;
    bool Any() const;

    uint32_t GetBitCount() const { return m_BitCount; }
    uint32_t GetWordCount() const { return m_WordCount; }
    const uint32_t* GetWords() const { return m_Words; }

private:
    void ClearUnusedBits();

    uint32_t* m_Words;
    uint32_t m_BitCount;
    uint32_t m_WordCount;
};

// A bit set of a fixed size known at compile time.
template <uint32_t Bits>
class StaticBitArray
{
public:
    StaticBitArray() : m_Words() {}
    bool Test(uint32_t bit) const { return (m_Words[bit >> 5] >> (bit & 31)) & 1; }
    void Set(uint32_t bit) { m_Words[bit >> 5] |= 1u << (bit & 31); }
    void Reset(uint32_t bit) { m_Words[bit >> 5] &= ~(1u << (bit & 31)); }
    void Set(uint32_t bit, bool value) { value ? Set(bit) : Reset(bit); }
    void ResetAll()
    {
        for (uint32_t& w : m_Words)
            w = 0;
    }
    static constexpr uint32_t size() { return Bits; }

private:
    uint32_t m_Words[(Bits + 31) / 32];
};
