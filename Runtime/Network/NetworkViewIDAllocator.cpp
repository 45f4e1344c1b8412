/*
 * Hands out view IDs from ranges of free ones and finds an ID's owner from its batch, which is the
 * ID divided by the batch size. The server records an owner for each batch, while a client lists
 * the batches it was given; FindOwner tells the two apart by whether that list is empty.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <algorithm>

void NetworkViewIDAllocator::Reset(int batchSize, int minAvailable, int serverPlayerID, int clientPlayerID)
{
    m_BatchSize = batchSize > 0 ? batchSize : 1;
    m_MinAvailable = minAvailable;
    m_ServerPlayerID = serverPlayerID;
    m_ClientPlayerID = clientPlayerID;
    m_BatchOwners.clear();
    m_OwnedBatches.clear();
    m_AvailableRanges.clear();
    m_PendingBatches = 0;
}

int NetworkViewIDAllocator::GetAvailableCount() const
{
    int available = 0;
    for (const Range& range : m_AvailableRanges)
        available += range.count;
    return available;
}

int NetworkViewIDAllocator::ShouldRequestMoreBatches() const
{
    // Batches already asked for count as free, so a repeated call does not ask twice. With size
    // 50, minimum 100, 30 free and none pending, (100 - 30 - 1) / 50 + 1 gives 2.
    int available = GetAvailableCount() + m_BatchSize * m_PendingBatches;
    if (available < m_MinAvailable)
        return (m_MinAvailable - available - 1) / m_BatchSize + 1;
    return 0;
}

int NetworkViewIDAllocator::AllocateBatch(int playerID)
{
    m_BatchOwners.push_back(playerID);
    return int(m_BatchOwners.size()) - 1;
}

void NetworkViewIDAllocator::FeedAvailableBatchOnServer(int batch)
{
    // Allocated ID 0 equals the unassigned ID, so batch 0 starts at 1 and with size 50 gives 49
    // IDs.
    if (batch == 0)
        m_AvailableRanges.push_back(Range{1, m_BatchSize - 1});
    else
        m_AvailableRanges.push_back(Range{batch * m_BatchSize, m_BatchSize});
}

void NetworkViewIDAllocator::FeedAvailableBatchOnClient(int batch)
{
    m_OwnedBatches.push_back(batch);
    m_AvailableRanges.push_back(Range{batch * m_BatchSize, m_BatchSize});
}

NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    while (!m_AvailableRanges.empty() && m_AvailableRanges.front().count <= 0)
        m_AvailableRanges.erase(m_AvailableRanges.begin());
    if (m_AvailableRanges.empty())
        return NetworkViewID::Unassigned();
    Range& range = m_AvailableRanges.front();
    NetworkViewID id = NetworkViewID::Allocated(uint32_t(range.first));
    ++range.first;
    if (--range.count == 0)
        m_AvailableRanges.erase(m_AvailableRanges.begin());
    return id;
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.type != 0)
        return m_ServerPlayerID;
    uint32_t batch = viewID.id / uint32_t(m_BatchSize);
    if (m_OwnedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    // A client knows just its own batches, so another client's ID also counts as the server's
    // here.
    bool mine = std::find(m_OwnedBatches.begin(), m_OwnedBatches.end(), int32_t(batch)) != m_OwnedBatches.end();
    return mine ? m_ClientPlayerID : m_ServerPlayerID;
}
