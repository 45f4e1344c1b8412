#include <gtest/gtest.h>

#include "Runtime/Network/NetworkViewIDAllocator.h"

TEST(NetworkViewIDAllocator, ServerHandsOutFromBatchZeroWithoutIDZero)
{
    NetworkViewIDAllocator a;
    a.Reset(50, 100, 0, -1);
    a.FeedAvailableBatchOnServer(a.AllocateBatch(0));
    EXPECT_EQ(1u, a.AllocateViewID().id);
    EXPECT_EQ(2u, a.AllocateViewID().id);
    EXPECT_EQ(3u, a.AllocateViewID().id);
    // 46 free: two more batches keep 100.
    EXPECT_EQ(2, a.ShouldRequestMoreBatches());
    EXPECT_EQ(0, a.FindOwner(NetworkViewID::Allocated(49)));
    EXPECT_EQ(-1, a.FindOwner(NetworkViewID::Allocated(50)));
    EXPECT_EQ(0, a.FindOwner(NetworkViewID::Scene(5000)));
}

TEST(NetworkViewIDAllocator, RequestsRoundTheShortfallUpToBatches)
{
    NetworkViewIDAllocator fiftyOne;
    fiftyOne.Reset(50, 100, 0, -1);
    fiftyOne.FeedAvailableBatchOnServer(fiftyOne.AllocateBatch(0)); // 49
    fiftyOne.FeedAvailableBatchOnServer(fiftyOne.AllocateBatch(0)); // 99
    for (int i = 0; i < 48; ++i)
        fiftyOne.AllocateViewID();
    EXPECT_EQ(51, fiftyOne.GetAvailableCount());
    EXPECT_EQ(1, fiftyOne.ShouldRequestMoreBatches());
    NetworkViewIDAllocator empty;
    empty.Reset(50, 100, 0, 1);
    empty.AddPendingBatches(1);
    EXPECT_EQ(1, empty.ShouldRequestMoreBatches());
    EXPECT_TRUE(empty.AllocateViewID().IsUnassigned());
}

TEST(NetworkViewIDAllocator, ClientOwnsOnlyItsBatches)
{
    NetworkViewIDAllocator a;
    a.Reset(50, 100, 0, 4);
    a.FeedAvailableBatchOnClient(3);
    a.FeedAvailableBatchOnClient(4);
    EXPECT_EQ(150u, a.AllocateViewID().id);
    EXPECT_EQ(4, a.FindOwner(NetworkViewID::Allocated(199)));
    EXPECT_EQ(0, a.FindOwner(NetworkViewID::Allocated(60)));  // another client's
    EXPECT_EQ(0, a.FindOwner(NetworkViewID::Allocated(250)));
}

// A batch is taken only when all its IDs fit the wire's allocated form.
TEST(NetworkViewIDAllocator, BatchesPastTheLargestSendableIDDoNotFit)
{
    EXPECT_TRUE(NetworkViewIDAllocator::BatchFits(0, 50));
    EXPECT_TRUE(NetworkViewIDAllocator::BatchFits(10737417, 50)); // IDs up to 536870899
    EXPECT_FALSE(NetworkViewIDAllocator::BatchFits(10737418, 50)); // up to 536870949
    EXPECT_FALSE(NetworkViewIDAllocator::BatchFits(2, 1 << 30));
    EXPECT_FALSE(NetworkViewIDAllocator::BatchFits(-1, 50));
    EXPECT_FALSE(NetworkViewIDAllocator::BatchFits(1, 0));
}
