#pragma once

// View-ID batches: the server records which player owns each batch of
// consecutive IDs; every peer allocates only from batches it owns.

#include <cstdint>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

class NetworkViewIDAllocator
{
public:
    void Reset(int batchSize, int minAvailable, int serverPlayerID, int clientPlayerID);
    // Batches still to ask for to keep the minimum free (0: enough).
    int ShouldRequestMoreBatches() const;
    int AllocateBatch(int playerID);
    void FeedAvailableBatchOnServer(int batch);
    void FeedAvailableBatchOnClient(int batch);
    NetworkViewID AllocateViewID();
    int FindOwner(const NetworkViewID& viewID) const;

    int GetBatchSize() const { return m_BatchSize; }
    // The largest allocated ID a packet can carry (the long form's 29 bits).
    static const int32_t kLargestAllocatedViewID = 536870911;
    // Whether every ID of the batch (batch x size to batch x size + size - 1)
    // is one this peer can count and send; batches and sizes come from the
    // wire, and their product overflowed an int.
    static bool BatchFits(int32_t batch, int32_t batchSize)
    {
        return batch >= 0 && batchSize > 0 &&
               int64_t(batch) * batchSize + (batchSize - 1) <= int64_t(kLargestAllocatedViewID);
    }
    void SetMinAvailable(int count) { m_MinAvailable = count; }
    void AddPendingBatches(int count) { m_PendingBatches += count; }
    void ReceivedPendingBatch()
    {
        if (m_PendingBatches > 0)
            --m_PendingBatches;
    }
    int GetPendingBatches() const { return m_PendingBatches; }
    int GetAvailableCount() const;

private:
    struct Range
    {
        int32_t first;
        int32_t count;
    };
    std::vector<int32_t> m_BatchOwners;
    std::vector<int32_t> m_OwnedBatches;
    std::vector<Range> m_AvailableRanges;
    int m_BatchSize = 50;
    int m_MinAvailable = 100;
    int m_PendingBatches = 0;
    int m_ClientPlayerID = -1;
    int m_ServerPlayerID = 0;
};
