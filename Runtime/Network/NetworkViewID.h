#pragma once

// The identity of a network view on every peer: scene IDs (type 1, with the
// level prefix of the level that loaded them) and allocated IDs (type 0).
// The all-zero value is the unassigned ID.

#include <cstdint>
#include <string>

namespace NetworkKit
{
class BitStream;
}

struct NetworkViewID
{
    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    uint32_t type = 0;

    static NetworkViewID Scene(uint32_t n) { return NetworkViewID{0, n, 1}; }
    static NetworkViewID Allocated(uint32_t n) { return NetworkViewID{0, n, 0}; }
    static NetworkViewID Unassigned() { return NetworkViewID(); }

    bool operator==(const NetworkViewID& o) const
    {
        return id == o.id && levelPrefix == o.levelPrefix && type == o.type;
    }
    bool operator!=(const NetworkViewID& o) const { return !(*this == o); }
    bool operator<(const NetworkViewID& o) const
    {
        if (type != o.type)
            return type < o.type;
        if (levelPrefix != o.levelPrefix)
            return levelPrefix < o.levelPrefix;
        return id < o.id;
    }
    bool IsUnassigned() const { return *this == NetworkViewID(); }

    std::string ToText() const;

    // Serialized inside a network view; the level prefix is not stored.
    static const char* GetTypeString() { return "NetworkViewID"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "m_ID");
        transfer.Transfer(type, "m_Type");
    }
};

// The packed forms: 16 or 32 bits; nothing is written for an ID no form
// holds (false).
bool WriteViewID(NetworkKit::BitStream& stream, const NetworkViewID& viewID);
bool ReadViewID(NetworkKit::BitStream& stream, NetworkViewID& viewID);
