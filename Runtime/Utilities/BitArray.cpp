/*
 * Manages the heap words behind a packed bit array that owns its storage. Resize, SetAll and
 * assignment keep the spare bits of the last word at 0, which lets Count and Any work on whole
 * words without masking.
 */
#include "Runtime/Utilities/BitArray.h"

#include <cstring>

BitArray::BitArray(const BitArray& other) : BitArray()
{
    *this = other;
}

BitArray& BitArray::operator=(const BitArray& other)
{
    if (this == &other)
        return *this;
    // The self-assignment check above matters here: this would free the very words about to be
    // copied.
    delete[] m_Words;
    m_Words = nullptr;
    m_BitCount = other.m_BitCount;
    m_WordCount = other.m_WordCount;
    if (m_WordCount != 0)
    {
        m_Words = new uint32_t[m_WordCount];
        memcpy(m_Words, other.m_Words, m_WordCount * sizeof(uint32_t));
    }
    return *this;
}

void BitArray::Resize(uint32_t bitCount, bool value)
{
    if (bitCount == m_BitCount)
        return;
    if (bitCount == 0)
    {
        delete[] m_Words;
        m_Words = nullptr;
        m_BitCount = 0;
        m_WordCount = 0;
        return;
    }
    // Rounds up in 64 bits, as adding 31 to a count near the 32-bit limit would wrap. 33 bits take
    // 2 words.
    uint32_t wordCount = (uint32_t)(((uint64_t)bitCount + 31) / 32);
    uint32_t* words = new uint32_t[wordCount];
    if (bitCount < m_BitCount)
    {
        memcpy(words, m_Words, wordCount * sizeof(uint32_t));
    }
    else
    {
        if (m_WordCount != 0)
            memcpy(words, m_Words, m_WordCount * sizeof(uint32_t));
        for (uint32_t i = m_WordCount; i < wordCount; ++i)
            words[i] = value ? 0xFFFFFFFFu : 0u;
        // The old last word's bits above the old count become the fill value.
        uint32_t used = m_BitCount & 31;
        if (used != 0)
        {
            // Growing from 5 to 40 bits with true: the mask 0xFFFFFFE0 fills bits 5 to 31 of word
            // 0, word 1 starts full, and ClearUnusedBits cuts it to 0xFF.
            uint32_t highMask = ~((1u << used) - 1u);
            if (value)
                words[m_WordCount - 1] |= highMask;
            else
                words[m_WordCount - 1] &= ~highMask;
        }
    }
    delete[] m_Words;
    m_Words = words;
    m_BitCount = bitCount;
    m_WordCount = wordCount;
    ClearUnusedBits();
}

void BitArray::SetAll(bool value)
{
    for (uint32_t i = 0; i < m_WordCount; ++i)
        m_Words[i] = value ? 0xFFFFFFFFu : 0u;
    ClearUnusedBits();
}

uint32_t BitArray::Count() const
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_WordCount; ++i)
        count += (uint32_t)__builtin_popcount(m_Words[i]);
    return count;
}

bool BitArray::Any() const
{
    for (uint32_t i = 0; i < m_WordCount; ++i)
        if (m_Words[i] != 0)
            return true;
    return false;
}

void BitArray::ClearUnusedBits()
{
    // A remainder of 0 means the last word is full, so nothing is cleared.
    uint32_t used = m_BitCount & 31;
    if (m_WordCount != 0 && used != 0)
        m_Words[m_WordCount - 1] &= (1u << used) - 1u;
}
