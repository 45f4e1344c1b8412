#pragma once

// The path-indexed containers of the resource manager and asset bundles:
// ordered multimaps from a lower-case path, stored as "map". Among equal keys
// the order is the order of insertion, which is the stored order.

#include <map>
#include <string>

#include "Runtime/Serialize/SerializeTraits.h"

template<class K, class V, class C, class A>
struct SerializeTraits<std::multimap<K, V, C, A>> : public SerializeTraitsForContainer<std::multimap<K, V, C, A>>
{
    typedef std::multimap<K, V, C, A> value_type;
    static const char* GetTypeString() { return "map"; }
    static bool MightContainPPtr() { return SerializeTraits<std::pair<K, V>>::MightContainPPtr(); }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kNoTransferFlags);
    }
};

template<class K, class V, class C, class A>
struct ContainerElement<std::multimap<K, V, C, A>>
{
    typedef std::pair<K, V> type;
};

// ASCII letters A to Z become a to z; every other byte stays.
std::string ToLowerAssetPath(const std::string& path);

// Walks the container's references from copies, so the remap visitors see
// every entry but the container keeps its instance IDs.
template<class Container, class TransferFunction>
void TransferContainerForRemap(Container& container, TransferFunction& transfer)
{
    for (auto& entry : container)
    {
        typename Container::mapped_type copy = entry.second;
        transfer.Transfer(copy, "second");
    }
}
