/*
 * Checks the table of 32 navigation layers that the fixture creates and resets: its defaults,
 * lookup by name, index checks and serialized form. Changes are made through the setters and read
 * back from the same object or from a copy filled with its written bytes. The type tree is
 * examined separately, because built-in and user layers share one record type but differ in record
 * names and flags.
 */
#include <gtest/gtest.h>

#include "Runtime/NavMesh/Tests/NavMeshTestSupport.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
using NavLayers = NavWorld;

TEST_F(NavLayers, DefaultsAndNames)
{
    EXPECT_EQ(layers->GetLayer(0).name, "Not Walkable");
    EXPECT_EQ(layers->GetLayerCost(2), 2.0f);
    EXPECT_EQ(layers->GetLayer(2).editType, 2);
    EXPECT_EQ(layers->GetLayer(31).editType, 3);
    const struct
    {
        const char* name;
        int index;
    } cases[] = {{"Jump", 2}, {"jump", -1}, {"", 3}, {"Default", 1}, {"Nowhere", -1}};
    // Lookup is case-sensitive, and an unknown name gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(layers->GetNavMeshLayerFromName(c.name), c.index) << c.name;
    layers->SetLayerName(7, "Jump");
    // Layers 2 and 7 now share a name; the lower index wins.
    EXPECT_EQ(layers->GetNavMeshLayerFromName("Jump"), 2);
}

TEST_F(NavLayers, OutOfRangeIndicesAreReportedAndChangeNothing)
{
    // 32 is the first index past the end. The last value is the smallest int, spelled as a
    // subtraction because 2147483648 does not fit in an int.
    for (int index : {-1, 32, 1000, -2147483647 - 1})
    {
        ConsoleCapture console;
        EXPECT_EQ(layers->GetLayerCost(index), 0.0f);
        layers->SetLayerCost(index, 5.0f);
        // One message comes from the getter and one from the setter.
        EXPECT_EQ(console.Count("Index out of bounds"), 2u) << index;
    }
    // Layer 0 is not editable in the type tree but may be priced at run time.
    layers->SetLayerCost(0, 4.0f);
    EXPECT_EQ(layers->GetLayerCost(0), 4.0f);
}

TEST_F(NavLayers, RoundTripsWithTheRecordNamesOfItsTypeTree)
{
    layers->SetLayerName(3, "Water");
    layers->SetLayerCost(3, 6.5f);
    const std::vector<UInt8> bytes = WriteObjectBytes(*layers);
    NavMeshLayers* copy = Object::Produce<NavMeshLayers>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(copy->GetLayer(3).name, "Water");
    EXPECT_EQ(copy->GetLayerCost(3), 6.5f);
    EXPECT_EQ(copy->GetLayer(1).name, "Default");
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    // A cut stream fails the read instead of reading past it.
    EXPECT_FALSE(ReadObjectBytes(*copy, std::vector<UInt8>(bytes.begin(), bytes.begin() + bytes.size() / 2)));

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, layers, SInt32(sizeof(NavMeshLayers)));
    layers->TransferTypeTree(transfer);
    ASSERT_EQ(tree.m_Children.size(), 32u);
    const TypeTree& first = tree.m_Children.front();
    EXPECT_EQ(first.m_Name, "Built-in Layer 0");
    EXPECT_EQ(first.m_Type, "NavMeshLayerData");
    // The first three layers are built in, so index 3 is the first user layer and the numbering in
    // its name restarts at 0.
    const TypeTree& user = *std::next(tree.m_Children.begin(), 3);
    EXPECT_EQ(user.m_Name, "User Layer 0");
    std::vector<std::string> fields;
    for (const TypeTree& child : first.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type + ":" + std::to_string(child.m_MetaFlag & 17));
    // 17 is 16 + 1, so the mask keeps two flag bits. On a built-in layer name and cost carry 16;
    // on a user layer they carry neither. editType carries both on either kind.
    EXPECT_EQ((std::vector<std::string>{"name:string:16", "cost:float:16", "editType:int:17"}), fields);
    std::vector<int> userFlags;
    for (const TypeTree& child : user.m_Children)
        userFlags.push_back(child.m_MetaFlag & 17);
    EXPECT_EQ((std::vector<int>{0, 0, 17}), userFlags);
    // The fixture deletes layers itself, but knows nothing of this copy.
    DeleteObject(copy);
}
} // namespace
