#pragma once

// Test support of the animation runtime: an allocator that counts what it
// hands out, so a test proves an evaluation allocates nothing and a destroy
// frees everything; the constant builders come with it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "Runtime/kinetrel/Tests/ConstantBuilder.h"

namespace kinetrel
{
namespace test
{

class CountingAllocator : public memory::Allocator
{
public:
    ~CountingAllocator() { EXPECT_TRUE(live.empty()) << live.size() << " blocks were not freed"; }
    void* Allocate(size_t size, size_t alignment) override
    {
        allocations++;
        size_t a = alignment < sizeof(void*) ? sizeof(void*) : alignment;
        void* block = aligned_alloc(a, (size + a - 1) / a * a + a);
        live.insert(block);
        return block;
    }
    void Deallocate(void* address) override
    {
        if (address == nullptr)
            return;
        EXPECT_EQ(1u, live.erase(address)) << "freed a block it does not hold";
        free(address);
    }
    void Track(size_t, size_t, size_t, const char* typeName, const char*, int) override
    {
        tracks++;
        EXPECT_STREQ("unknow", typeName);
    }
    int allocations = 0;
    int tracks = 0;
    std::set<void*> live;
};

} // namespace test
} // namespace kinetrel
