/*
 * Runs managed objects of a fixture assembly through TransferScriptObject with four visitors: a
 * binary writer, a binary reader, a type tree builder and a pointer remapper. A typical test
 * creates an instance, writes it to a byte vector, compares that with bytes put together by hand,
 * reads it into a second instance and writes that again. The type tree tests check that the
 * described nodes match the stored layout. The transfer depends on the MonoManager installed in
 * the global manager context, so the fixture swaps one in before a test and puts the old one back
 * after it. ConsoleCapture counts add up over its lifetime, so later checks in a test include the
 * messages of earlier transfers.
 */
#include "Runtime/Mono/MonoScriptFieldSerialization.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Geometry/Gradient.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

using namespace ScriptingTest;

namespace
{
// Holds the helpers that the tests share. GoogleTest builds a new fixture object for each test, so
// m_Previous belongs to one test and no managed object is carried over in a member.
class ScriptFieldTest : public ::testing::Test
{
protected:
    // Installs the fixture's manager as the current one. FAIL is fatal, so the test body does not
    // run when the engine classes are absent.
    void SetUp() override
    {
        MonoManager& manager = Manager();
        // A fixture that did not load is a failure, not a reason to pass
        // without testing.
        if (manager.GetCommonClasses().vector3 == nullptr || manager.GetCommonClasses().guiStyle == nullptr)
            FAIL() << "the engine API assembly lacks Vector3 or GUIStyle";
        // The old manager has to be fetched before the next line replaces it, since TearDown puts
        // back what is held here.
        m_Previous = GetContextManager(ManagerContext::kMonoManager);
        SetContextManager(ManagerContext::kMonoManager, &manager);
    }
    void TearDown() override { SetContextManager(ManagerContext::kMonoManager, m_Previous); }

    Object* m_Previous = nullptr;

    static MonoClass* Class(const char* name) { return mono_class_from_name(FixtureImage(), "FieldFixture", name); }

    // mono_object_new only allocates zeroed memory. The init call runs the parameterless
    // constructor, which gives the fields the default values that the expected bytes are built
    // from.
    static MonoObject* New(const char* name)
    {
        MonoClass* klass = Class(name);
        // EXPECT and not ASSERT, because ASSERT leaves with a plain return and cannot be used in a
        // function that returns a value. The helpers below follow the same rule.
        EXPECT_NE(nullptr, klass) << name;
        MonoObject* object = mono_object_new(mono_domain_get(), klass);
        mono_runtime_object_init(object);
        return object;
    }

    // Looks the field up from the object's runtime class. Mono also searches the base classes, so
    // inherited fields are found by name too.
    static MonoClassField* Field(MonoObject* object, const char* name)
    {
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
        EXPECT_NE(nullptr, field) << name;
        return field;
    }

    template<class T>
    static T Get(MonoObject* object, const char* name)
    {
        // Mono copies as many bytes as the field holds, so T must have the field's exact size:
        // SInt32 for an int, a pointer type such as MonoString* for a reference.
        T value{};
        mono_field_get_value(object, Field(object, name), &value);
        return value;
    }

    // For value fields: Mono expects the address of the value. Reference fields go through
    // SetObject, because for them Mono expects the object pointer itself, not the address of a
    // pointer.
    template<class T>
    static void Set(MonoObject* object, const char* name, T value)
    {
        mono_field_set_value(object, Field(object, name), (void*)&value);
    }

    static void SetObject(MonoObject* object, const char* name, void* value)
    {
        mono_field_set_value(object, Field(object, name), value);
    }

    // Writing can change the object, as null nested objects are filled on the way. A test that
    // needs a field to be null must therefore look at it before calling this.
    static std::vector<UInt8> Write(MonoObject* object, UInt32 options = 0)
    {
        std::vector<UInt8> bytes;
        MemoryCacheWriter memory(bytes);
        BinaryTransferWriter writer;
        writer.InitWrite(memory, options);
        TransferScriptObject(writer, object, mono_object_get_class(object));
        writer.CompleteWriting();
        return bytes;
    }

    // The bytes consumed, or -1 when the reader failed.
    static long Read(MonoObject* object, const std::vector<UInt8>& bytes)
    {
        MemoryCacheReader memory(bytes);
        BinaryTransferReader reader;
        reader.InitRead(memory, 0, bytes.size(), 0);
        TransferScriptObject(reader, object, mono_object_get_class(object));
        // End gives the position reached. Tests compare it with the size of the input, so a reader
        // that stops early or skips a field fails even when the values it did read are right.
        size_t end = reader.End();
        return reader.HasFailed() ? -1 : long(end);
    }

    // Builds the tree from the class, with or without an instance. The fields become children of
    // the "Base" root, which is why the paths given to Child start at a field name.
    static TypeTree Describe(MonoClass* klass, MonoObject* instance = nullptr)
    {
        TypeTree tree;
        TypeTreeTransfer transfer(tree, 0, nullptr, 0);
        transfer.BeginField("Base", "Script", nullptr, 0);
        TransferScriptObject(transfer, instance, klass);
        transfer.EndField();
        return tree;
    }

    static std::vector<std::string> ChildNames(const TypeTree& node)
    {
        std::vector<std::string> names;
        for (const TypeTree& child : node.m_Children)
            names.push_back(child.m_Name);
        return names;
    }

    static const TypeTree& Child(const TypeTree& node, const char* path)
    {
        const TypeTree* found = FindTypeTreeChildByPath(node, path);
        EXPECT_NE(nullptr, found) << path;
        // A missing path yields an empty node instead of a null reference, so the checks that
        // follow fail normally and the test goes on. It is static because the returned reference
        // must outlive the call.
        static TypeTree none;
        return found != nullptr ? *found : none;
    }
};

// Builds the expected stream by chained calls. Add appends a value unpadded, while Byte appends
// one byte and then pads, which is how a lone small value or the last byte of a packed run is
// stored.
struct Bytes
{
    std::vector<UInt8> data;
    template<class T>
    Bytes& Add(T value)
    {
        // The size comes from the type of the argument: Add(0.5f) appends four bytes and Add(1.5)
        // eight. Integers are given an explicit type so that their width can be seen.
        const UInt8* raw = (const UInt8*)&value;
        data.insert(data.end(), raw, raw + sizeof(T));
        return *this;
    }
    Bytes& Byte(UInt8 value)
    {
        data.push_back(value);
        // Padding is counted from the start of the stream. After a four-byte count and four packed
        // bytes, Byte(5) lands at offset 8 and three zeros bring the size to 12.
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
};

// Maps every reference it is shown to ID + offset and remembers what it saw.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    explicit RecordingFunctor(SInt32 offset) : m_Offset(offset) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override
    {
        // The ID is recorded before it is mapped, and zero is recorded as well, so the size of the
        // list counts null references too. Zero stays zero, because a null reference must not turn
        // into a real ID.
        seen.push_back({instanceID, metaFlags});
        return instanceID == 0 ? 0 : instanceID + m_Offset;
    }
    std::vector<std::pair<SInt32, int>> seen;

private:
    SInt32 m_Offset;
};

// Without writeBack the functor just sees the references. With it, the IDs it returns are stored
// in the object, and the transfer may fill null fields as a reader would.
void Remap(MonoObject* object, GenerateIDFunctor& functor, bool writeBack)
{
    PointerRemapTransfer remap(0, writeBack);
    remap.SetGenerateIDFunctor(&functor);
    TransferScriptObject(remap, object, mono_object_get_class(object));
}

TEST_F(ScriptFieldTest, StoredFormOfEachKindInDeclarationOrder)
{
    MonoObject* layout = New("Layout");
    // Mono's field offset counts from the start of the object, header included, so it can be added
    // to the object pointer. Each element is set to its own index in memory, which makes the
    // stored order visible: the first row comes out as 0, 4, 8, 12.
    float* matrix = (float*)((char*)layout + mono_field_get_offset(Field(layout, "matrix")));
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);

    Bytes expected;
    // The two flags and the small value take four bytes each, the int ends at 16 and the float at
    // 20, so the double starts at offset 20. Values are thus aligned to four bytes, not to their
    // own size. The closing zero is the length of the null string.
    expected.Byte(1).Byte(0).Byte(7).Add<SInt32>(-2).Add(0.5f).Add(1.5).Add<SInt32>(0);
    // One byte-sized enum, padded, then an int-sized one. The short-sized enum leaves no bytes
    // here and is reported in the log instead.
    expected.Byte(1).Add<SInt32>(2).Add(1.0f).Add(2.0f).Add(3.0f).Add<UInt32>(0x04030201);
    // Held column by column, stored row by row.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            expected.Add(float(column * 4 + row));
    expected.Add(1.0f).Add(2.0f).Add(3.0f).Add(1.0f).Add(2.0f).Add(3.0f).Add<UInt32>(5);
    // The 5 is the value inside the leaf. That field starts out null, so the number comes from the
    // object which the writer creates and stores there.
    expected.Add<SInt32>(5).Add<SInt32>(9);

    ConsoleCapture log;
    std::vector<UInt8> written = Write(layout);
    EXPECT_EQ(expected.data, written);
    EXPECT_EQ(1u, log.Count("Unsupported enum type: shortSuit"));
    EXPECT_NE(nullptr, Get<MonoObject*>(layout, "leaf")) << "a null nested object is filled by the writer";

    // What one instance wrote, another reads back to the same bytes.
    MonoObject* copy = New("Layout");
    // Both fields are moved away from their defaults first. Otherwise a reader that did nothing
    // would still leave an equal copy.
    Set<SInt32>(copy, "number", 0);
    SetObject(copy, "text", ScriptingStringFromStdString("replaced"));
    EXPECT_EQ(long(written.size()), Read(copy, written));
    EXPECT_EQ(-2, Get<SInt32>(copy, "number"));
    MonoString* text = Get<MonoString*>(copy, "text");
    ASSERT_NE(nullptr, text) << "a stored null string reads back empty";
    EXPECT_EQ(0, mono_string_length(text));
    EXPECT_EQ(written, Write(copy));
    // Three transfers have run under this capture: the first write, the read and the second write.
    EXPECT_EQ(3u, log.Count("Unsupported enum type: shortSuit")) << "every transfer reports it";
}

TEST_F(ScriptFieldTest, TypeTreeNodesOfEachKind)
{
    ConsoleCapture log;
    TypeTree tree = Describe(Class("Layout"), New("Layout"));
    // shortSuit is absent, in step with the stream. A node without bytes, or bytes without a node,
    // would shift what follows when the data is read by its tree.
    std::vector<std::string> expected = {"flag",  "flag2",    "small",  "number", "ratio",  "precise",
                                         "text",  "byteSuit", "intSuit", "position", "tint", "matrix",
                                         "bounds", "mask",    "leaf",   "kept"};
    EXPECT_EQ(expected, ChildNames(tree));

    const TypeTree& flag = Child(tree, "flag");
    EXPECT_EQ("UInt8", flag.m_Type);
    EXPECT_EQ(1, flag.m_ByteSize);
    // The align flag is masked out because it is checked by itself on the next line. The
    // comparison then pins down the remaining flags exactly.
    EXPECT_EQ(0x0900, flag.m_MetaFlag & ~kAlignAfterFlag);
    EXPECT_TRUE(flag.m_MetaFlag & kAlignAfterFlag);
    EXPECT_EQ(0x0800, Child(tree, "small").m_MetaFlag & ~kAlignAfterFlag);
    EXPECT_EQ("int", Child(tree, "number").m_Type);
    EXPECT_EQ("double", Child(tree, "precise").m_Type);
    EXPECT_EQ(8, Child(tree, "precise").m_ByteSize);
    EXPECT_EQ("string", Child(tree, "text").m_Type);
    // The align flag sits on the Array node below the string, since the padding follows the
    // characters and not the length.
    EXPECT_TRUE(Child(tree, "text.Array").m_MetaFlag & kAlignAfterFlag);
    EXPECT_EQ("char", Child(tree, "text.Array.data").m_Type);
    EXPECT_EQ("UInt8", Child(tree, "byteSuit").m_Type);
    EXPECT_EQ("int", Child(tree, "intSuit").m_Type);
    EXPECT_EQ("Vector3f", Child(tree, "position").m_Type);
    EXPECT_TRUE(Child(tree, "position").m_MetaFlag & 0x200000);
    EXPECT_EQ(12, Child(tree, "position").m_ByteSize);
    EXPECT_EQ("ColorRGBA", Child(tree, "tint").m_Type);
    EXPECT_EQ(2, Child(tree, "tint").m_Version);
    EXPECT_EQ("UInt32", Child(tree, "tint.rgba").m_Type);
    EXPECT_EQ("Matrix4x4f", Child(tree, "matrix").m_Type);
    EXPECT_EQ("e01", std::next(Child(tree, "matrix").m_Children.begin())->m_Name);
    EXPECT_EQ("AABB", Child(tree, "bounds").m_Type);
    EXPECT_EQ("Vector3f", Child(tree, "bounds.m_Extent").m_Type);
    EXPECT_EQ("BitField", Child(tree, "mask").m_Type);
    EXPECT_EQ(0x400001, Child(tree, "mask.m_Bits").m_MetaFlag & 0x400001);
    EXPECT_EQ("Leaf", Child(tree, "leaf").m_Type);
    EXPECT_EQ("int", Child(tree, "leaf.value").m_Type);
    EXPECT_EQ(1u, log.Count("Unsupported enum type: shortSuit"));
}

TEST_F(ScriptFieldTest, PrivateFieldsNeedAnAttributeAndBaseFieldsComeFirst)
{
    MonoObject* all = New("AllPrivate");
    EXPECT_EQ((Bytes().Add<SInt32>(4).Add<SInt32>(6).data), Write(all));

    MonoObject* derived = New("Derived");
    EXPECT_EQ((Bytes().Add<SInt32>(1).Add<SInt32>(2).data), Write(derived));
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), ChildNames(Describe(Class("Derived"))));
}

TEST_F(ScriptFieldTest, ArraysAndListsOfEachElementKind)
{
    MonoObject* arrays = New("Arrays");
    ConsoleCapture log;
    std::vector<UInt8> written = Write(arrays);
    Bytes expected;
    // An array is a count followed by its elements, and the list after it has the same form.
    expected.Add<SInt32>(3).Add<SInt32>(1).Add<SInt32>(2).Add<SInt32>(3);
    expected.Add<SInt32>(3).Add<SInt32>(1).Add<SInt32>(2).Add<SInt32>(3);
    // Bytes are packed behind the count and padded once at the end: 4 + 5 + 3 makes 12 bytes.
    expected.Add<SInt32>(5).Add<UInt8>(1).Add<UInt8>(2).Add<UInt8>(3).Add<UInt8>(4).Byte(5);
    expected.Add<SInt32>(1).Byte(1);
    // Strings are padded one by one: the count takes 4 bytes, "a" takes 8, the empty entry 4 and
    // "ccc" 8, so 24 in all.
    expected.Add<SInt32>(3).Add<SInt32>(1).Byte('a').Add<SInt32>(0).Add<SInt32>(3);
    expected.Add<UInt8>('c').Add<UInt8>('c').Byte('c');
    expected.Add<SInt32>(0);
    // Both leaves are stored as 5, including the element that starts out null and is filled during
    // the write.
    expected.Add<SInt32>(2).Add<SInt32>(5).Add<SInt32>(5);
    expected.Add<SInt32>(1).Add(1.0f).Add(2.0f);
    expected.Add<SInt32>(1).Add<SInt32>(1);
    EXPECT_EQ(expected.data, written);
    EXPECT_EQ(1u, log.Count("Unsupported enum type: shortSuits"));

    MonoObject* leaves = Get<MonoObject*>(arrays, "leaves");
    MonoArray* items = nullptr;
    // A List keeps its elements in the private array _items and its length in _size. The tests
    // look at these two directly to see what the transfer did.
    mono_field_get_value(leaves, mono_class_get_field_from_name(mono_object_get_class(leaves), "_items"), &items);
    EXPECT_NE(nullptr, mono_array_get(items, MonoObject*, 1)) << "null script-class elements are filled";

    TypeTree tree = Describe(Class("Arrays"), arrays);
    EXPECT_EQ((std::vector<std::string>{"ints", "intList", "bytes", "bools", "strings", "nothing", "leaves", "points",
                                        "suits"}),
              ChildNames(tree));
    EXPECT_EQ("vector", Child(tree, "ints").m_Type);
    EXPECT_EQ("int", Child(tree, "ints.Array.data").m_Type);
    EXPECT_EQ(-1, Child(tree, "ints").m_ByteSize);
    EXPECT_TRUE(Child(tree, "bytes.Array").m_MetaFlag & kAlignAfterFlag);
    EXPECT_EQ(0x0900, Child(tree, "bools").m_MetaFlag & 0x0F00);
    EXPECT_EQ("string", Child(tree, "strings.Array.data").m_Type);
    // Lists of script classes are named differently from other arrays: the field's node bears the
    // element class, and the element's node is "Generic Mono".
    EXPECT_EQ("Leaf", Child(tree, "leaves").m_Type);
    EXPECT_EQ("Generic Mono", Child(tree, "leaves.Array.data").m_Type);
    EXPECT_EQ("int", Child(tree, "leaves.Array.data.value").m_Type);
    EXPECT_EQ("Vector2f", Child(tree, "points.Array.data").m_Type);

    // Read into a fresh instance whose own arrays differ.
    MonoObject* copy = New("Arrays");
    // With this field null, the reader has to create the array and cannot just fill an existing
    // one.
    SetObject(copy, "bytes", nullptr);
    EXPECT_EQ(long(written.size()), Read(copy, written));
    MonoArray* nothing = Get<MonoArray*>(copy, "nothing");
    ASSERT_NE(nullptr, nothing) << "a null array reads back empty";
    EXPECT_EQ(0u, mono_array_length(nothing));
    MonoObject* list = Get<MonoObject*>(copy, "intList");
    MonoArray* backing = nullptr;
    mono_field_get_value(list, mono_class_get_field_from_name(mono_object_get_class(list), "_items"), &backing);
    EXPECT_EQ(3u, mono_array_length(backing)) << "the backing array has exactly the stored count";
    EXPECT_EQ(3, Get<SInt32>(list, "_size"));
    MonoArray* strings = Get<MonoArray*>(copy, "strings");
    ASSERT_EQ(3u, mono_array_length(strings));
    EXPECT_EQ("", ScriptingStringToStdString(mono_array_get(strings, MonoString*, 1)));
    EXPECT_EQ(written, Write(copy));
}

// A null list field holds a list after every visitor, also when its
// elements are of a kind that is not stored.
TEST_F(ScriptFieldTest, NullListsOfUnstoredKindsHoldAListAfterEveryVisitor)
{
    const char* const visitors[] = {"writer", "reader", "type tree"};
    // The visitor pointers come from this same array, so comparing addresses below is enough to
    // tell which one is running.
    for (const char* visitor : visitors)
    {
        // Each visitor gets a new object. With a shared one, the first visitor's lists would hide
        // a later visitor that creates none.
        MonoObject* lists = New("UnstoredLists");
        ConsoleCapture log;
        if (visitor == visitors[0])
            EXPECT_TRUE(Write(lists).empty());
        else if (visitor == visitors[1])
            EXPECT_EQ(0, Read(lists, std::vector<UInt8>()));
        else
            Describe(Class("UnstoredLists"), lists);
        for (const char* field : {"doubles", "longs", "shortSuits"})
            EXPECT_NE(nullptr, Get<MonoObject*>(lists, field)) << visitor << " " << field;
    }
}

// Nested objects are only those of the script assemblies the manager
// loaded: under a manager that loaded none, the fixture's nested field is
// neither described nor filled, whatever folder its assembly is in.
TEST_F(ScriptFieldTest, OnlyTheManagersScriptAssembliesAreNestedInto)
{
    ConsoleCapture log;
    // Shows first that the field is described under the normal manager, so its absence below can
    // be put down to the swap.
    EXPECT_EQ("Leaf", Child(Describe(Class("Layout")), "leaf").m_Type);
    MonoManager* empty = Object::Produce<MonoManager>();
    SetContextManager(ManagerContext::kMonoManager, empty);
    MonoObject* layout = New("Layout");
    Write(layout);
    std::vector<std::string> names = ChildNames(Describe(Class("Layout")));
    // The results are collected under the empty manager, and the normal one is restored before the
    // empty one is deleted. The context would otherwise point at a destroyed manager.
    SetContextManager(ManagerContext::kMonoManager, &Manager());
    DeleteObject(empty);
    EXPECT_EQ(nullptr, Get<MonoObject*>(layout, "leaf"));
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), std::string("leaf")));
}

// The style class's Apply runs on an object whose style part was just read,
// by the reader or by the remapper writing back; the writer, a remapper that
// only collects and the type tree leave it alone. The fixture's probe class
// stands in for the style class, so the calls can be counted.
TEST_F(ScriptFieldTest, TheStyleClassAppliesOnceItsPartIsRead)
{
    CommonScriptingClasses& classes = Manager().GetCommonClasses();
    // The class table is shared with the other tests, and a failed ASSERT returns early. The
    // destructor puts the real style class back on either way out.
    struct Restore
    {
        CommonScriptingClasses& classes;
        MonoClass* style;
        ~Restore() { classes.guiStyle = style; }
    } restore{classes, classes.guiStyle};
    MonoClass* probe = Class("StyleProbe");
    ASSERT_NE(nullptr, probe);
    classes.guiStyle = probe;
    // Mono keeps static fields per domain, so the counter is read through the class's vtable and
    // not through an object.
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), probe);
    MonoClassField* counter = mono_class_get_field_from_name(probe, "applied");
    ASSERT_NE(nullptr, counter);
    auto applied = [&] {
        int value = 0;
        mono_field_static_get_value(vtable, counter, &value);
        return value;
    };
    MonoObject* holder = New("HoldsStyle");
    RecordingFunctor functor(0);
    // The counter is static and may already be above zero, so the checks compare against this
    // starting value.
    const int before = applied();
    std::vector<UInt8> bytes = Write(holder);
    EXPECT_EQ(before, applied()) << "writer";
    Describe(Class("HoldsStyle"), holder);
    EXPECT_EQ(before, applied()) << "type tree";
    Remap(holder, functor, false);
    EXPECT_EQ(before, applied()) << "remapper collecting";
    EXPECT_EQ(long(bytes.size()), Read(holder, bytes));
    EXPECT_EQ(before + 1, applied()) << "reader";
    Remap(holder, functor, true);
    EXPECT_EQ(before + 2, applied()) << "remapper writing back";
}

TEST_F(ScriptFieldTest, AnArrayAndAListOfOneElementTypeAreStoredAlike)
{
    // An equal stream and an equal tree together mean that data stored from an array field can be
    // read into a list field of the same name, and the other way round.
    EXPECT_EQ(Write(New("OnlyInts")), Write(New("OnlyList")));
    EXPECT_TRUE(CompareTypeTrees(Describe(Class("OnlyInts")), Describe(Class("OnlyList"))));
}

TEST_F(ScriptFieldTest, AListSizeBeyondItsBackingArrayIsNotWalkedPast)
{
    MonoObject* holder = New("OnlyList");
    MonoObject* list = Get<MonoObject*>(holder, "ints");
    MonoArray* backing = nullptr;
    mono_field_get_value(list, mono_class_get_field_from_name(mono_object_get_class(list), "_items"), &backing);
    // Puts the list into a state where _size claims 100 more elements than the backing array has.
    // The count written must be cut to the array's length: with a backing array of 4 that is a
    // count of 4 and 20 bytes in total.
    Set<SInt32>(list, "_size", SInt32(mono_array_length(backing)) + 100);
    std::vector<UInt8> written = Write(holder);
    SInt32 count = 0;
    ASSERT_GE(written.size(), 4u);
    memcpy(&count, written.data(), 4);
    EXPECT_EQ(SInt32(mono_array_length(backing)), count);
    EXPECT_EQ(4 + 4 * mono_array_length(backing), written.size());
}

TEST_F(ScriptFieldTest, StoredCountsBeyondTheStreamAreRefused)
{
    std::vector<UInt8> written = Write(New("OnlyInts"));
    // Times four bytes per element this is exactly 2^32, which wraps to zero in 32 bits. A size
    // check done in 32-bit arithmetic would let this count through.
    SInt32 huge = 0x40000000;
    // The array is the class's sole stored field, so its count is the first four bytes of the
    // stream.
    memcpy(written.data(), &huge, 4);
    MonoObject* copy = New("OnlyInts");
    ConsoleCapture log;
    Read(copy, written);
    EXPECT_EQ(0u, mono_array_length(Get<MonoArray*>(copy, "ints"))) << "no array of the claimed size";
    EXPECT_TRUE(log.Contains("Array size 1073741824")) << log.Text();

    // The same for elements of a script class, bounded by their stored size.
    std::vector<UInt8> arrays = Write(New("Arrays"));
    // The count of leaves lies behind ints, intList, bytes, bools, strings and the empty array: 16
    // + 16 + 12 + 8 + 24 + 4 = 80. A change to the fields of Arrays or to their default contents
    // moves this offset.
    size_t leavesAt = 16 + 16 + 12 + 8 + 24 + 4;
    memcpy(arrays.data() + leavesAt, &huge, 4);
    MonoObject* other = New("Arrays");
    Read(other, arrays);
    // The new instance begins with two leaves, so a size of zero shows that the refused count
    // emptied the list.
    EXPECT_EQ(0, Get<SInt32>(Get<MonoObject*>(other, "leaves"), "_size"));
    EXPECT_EQ(2u, log.Count("Array size 1073741824"));
}

TEST_F(ScriptFieldTest, NestingEndsAtTheDepthLimitWithAWarning)
{
    ConsoleCapture log;
    MonoObject* root = New("CycleRoot");
    std::vector<UInt8> written = Write(root);
    // Levels 1 to 7 store their "after" field behind their nested one; the
    // level-8 object ends its walk at its nested field.
    EXPECT_EQ(7u * 4, written.size());
    EXPECT_EQ(1u, log.Count("Serialization depth limit 7 exceeded at 'CycleB.next'"));
    MonoObject* copy = New("CycleRoot");
    // The reader must stop at the same level as the writer. If it went one level deeper or less
    // deep, the trailing fields would be taken from the wrong place.
    EXPECT_EQ(long(written.size()), Read(copy, written));
    EXPECT_EQ(2u, log.Count("Serialization depth limit 7 exceeded"));

    // An array of its own class is cut too, and only that field: the
    // deepest level still describes its tail.
    TypeTree tree = Describe(Class("ArrayCycle"));
    // Puts eight element steps in front of "tail", which leads from the root to the deepest object
    // still described.
    std::string path = "tail";
    for (int level = 0; level < 8; ++level)
        path = "children.Array.data." + path;
    EXPECT_EQ("int", Child(tree, path.c_str()).m_Type);
    EXPECT_EQ(3u, log.Count("Serialization depth limit 7 exceeded"));
}

TEST_F(ScriptFieldTest, StylesAndOffsetsAreStoredAsTheirNativeValues)
{
    MonoObject* styled = New("Styled");
    // In order: the style, the offset, a count with one style, and a count with one offset, 664
    // bytes together.
    std::vector<UInt8> written = Write(styled);
    // An empty-named style takes 312 bytes, an offset 16.
    EXPECT_EQ(312u + 16 + 4 + 312 + 4 + 16, written.size());
    MonoObject* style = Get<MonoObject*>(styled, "style");
    ASSERT_NE(nullptr, style) << "a null style field is filled";
    ASSERT_NE(nullptr, GetScriptGUIStyle(style));
    GetScriptGUIStyle(style)->m_Name = "box";
    GetScriptGUIStyle(style)->m_FontSize = 13;
    GetScriptGUIStyle(style)->m_Normal.background = 55;
    GetScriptGUIStyle(style)->m_Font = 77;
    GetScriptRectOffset(Get<MonoObject*>(styled, "offset"))->bottom = 4;
    written = Write(styled);
    // The name "box" adds three characters and one byte of padding, so the first style grows from
    // 312 to 316. Its length field was already there when the name was empty.
    EXPECT_EQ(316u + 16 + 4 + 312 + 4 + 16, written.size());
    SInt32 background[2];
    // Offset 8 skips the name's length and its four padded bytes. A reference is stored as two
    // ints, with the instance ID in the first and zero in the second.
    memcpy(background, written.data() + 8, 8);
    EXPECT_EQ(55, background[0]);
    EXPECT_EQ(0, background[1]);

    MonoObject* copy = New("Styled");
    EXPECT_EQ(long(written.size()), Read(copy, written));
    GUIStyle* read = GetScriptGUIStyle(Get<MonoObject*>(copy, "style"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ("box", read->m_Name);
    EXPECT_EQ(13, read->m_FontSize);
    EXPECT_EQ(4, GetScriptRectOffset(Get<MonoObject*>(copy, "offset"))->bottom);

    // The remapper passes the textures and the font through the functor
    // and, writing back, fills null elements.
    RecordingFunctor functor(1000);
    Remap(styled, functor, true);
    EXPECT_EQ(1055, GetScriptGUIStyle(style)->m_Normal.background);
    EXPECT_EQ(1077, GetScriptGUIStyle(style)->m_Font);
    // Only two references were set, 55 and 77. The other sixteen are null and still reach the
    // functor.
    ASSERT_EQ(18u, functor.seen.size()) << "nine references in each of the two styles";
    EXPECT_EQ(0x0800, functor.seen[0].second & 0x0800);
    MonoArray* offsets = Get<MonoArray*>(styled, "offsets");
    EXPECT_NE(nullptr, mono_array_get(offsets, MonoObject*, 0));

    TypeTree tree = Describe(Class("Styled"));
    EXPECT_EQ("GUIStyle", Child(tree, "style").m_Type);
    EXPECT_EQ(26u, Child(tree, "style").m_Children.size());
    EXPECT_EQ("PPtr<Texture2D>", Child(tree, "style.m_Normal.m_Background").m_Type);
    EXPECT_EQ("PPtr<Font>", Child(tree, "style.m_Font").m_Type);
    EXPECT_EQ("int", Child(tree, "offset.m_Left").m_Type);
    EXPECT_EQ("GUIStyle", Child(tree, "styles.Array.data").m_Type);
}

TEST_F(ScriptFieldTest, CurvesAreStoredAsTheirNativeCurve)
{
    MonoObject* curved = New("Curved");
    // Every visitor fills a null curve field, the type tree and the remapper
    // too, and moves nothing else.
    RecordingFunctor functor(1000);
    Remap(curved, functor, true);
    EXPECT_TRUE(functor.seen.empty());
    MonoObject* curveObject = Get<MonoObject*>(curved, "curve");
    ASSERT_NE(nullptr, curveObject);
    AnimationCurve* curve = GetScriptAnimationCurve(curveObject);
    ASSERT_NE(nullptr, curve);
    // The accessor looks at the object's class and returns null for a foreign one, so callers can
    // pass it an object of unknown type.
    EXPECT_EQ(nullptr, GetScriptAnimationCurve(New("Curved"))) << "not a curve object";

    Keyframe keys[2] = {Keyframe(0, 1), Keyframe(2, 3)};
    keys[1].inSlope = 0.5f;
    curve->Assign(keys, keys + 2);
    curve->SetPostWrapMode(2);
    std::vector<UInt8> written = Write(curved);
    Bytes expected;
    expected.Add<SInt32>(2);
    // Four floats per key: time, value, in slope and out slope. The 0.5 is thus the in slope of
    // the second key.
    for (float f : {0.0f, 1.0f, 0.0f, 0.0f, 2.0f, 3.0f, 0.5f, 0.0f})
        expected.Add(f);
    // The curve does not store wrap modes as the numbers passed to it. The first 2 is the
    // untouched m_PreInfinity, the 1 is the m_PostInfinity that results from wrap mode 2, and the
    // 5 is the next field. Reading back through GetPostWrapMode gives 2 again.
    expected.Add<SInt32>(2).Add<SInt32>(1).Add<SInt32>(5);
    EXPECT_EQ(expected.data, written);

    MonoObject* copy = New("Curved");
    ASSERT_EQ(long(written.size()), Read(copy, written));
    AnimationCurve* read = GetScriptAnimationCurve(Get<MonoObject*>(copy, "curve"));
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(2, read->GetKeyCount());
    EXPECT_EQ(0.5f, read->GetKey(1).inSlope);
    EXPECT_EQ(2, read->GetPostWrapMode());
    EXPECT_EQ(5, Get<int>(copy, "after"));

    TypeTree tree = Describe(Class("Curved"));
    const TypeTree& node = Child(tree, "curve");
    EXPECT_EQ("AnimationCurve", node.m_Type);
    EXPECT_EQ(2, node.m_Version);
    EXPECT_EQ(kScriptFieldMetaFlags, node.m_MetaFlag & kScriptFieldMetaFlags);
    EXPECT_EQ((std::vector<std::string>{"m_Curve", "m_PreInfinity", "m_PostInfinity"}), ChildNames(node));
    EXPECT_EQ("Keyframe", Child(tree, "curve.m_Curve.Array.data").m_Type);
    EXPECT_EQ("int", Child(tree, "curve.m_PostInfinity").m_Type);
    EXPECT_EQ(1, Child(tree, "curve.m_PostInfinity").m_MetaFlag & 1);
    EXPECT_EQ("int", Child(tree, "after").m_Type);
}

TEST_F(ScriptFieldTest, GradientsAreStoredAsTheirNativeGradient)
{
    MonoObject* graded = New("Graded");
    RecordingFunctor functor(1000);
    Remap(graded, functor, true);
    EXPECT_TRUE(functor.seen.empty());
    Gradient* gradient = GetScriptGradient(Get<MonoObject*>(graded, "gradient"));
    ASSERT_NE(nullptr, gradient) << "a null gradient field is filled";
    EXPECT_EQ(nullptr, GetScriptGradient(New("Graded"))) << "not a gradient object";

    // The two lists have different lengths on purpose: colour and alpha keys are counted and timed
    // separately but share the packed entries.
    const GradientColorKey colors[3] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.5f},
                                        {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    gradient->SetKeys(colors, 3, alphas, 2);
    std::vector<UInt8> written = Write(graded);
    // Eight packed keys, eight colour and eight alpha times, the two counts
    // and the alignment, then the next field.
    ASSERT_EQ(size_t(68 + 4), written.size());
    // Each packed key holds a colour key's red, green and blue with the alpha key of the same
    // index: 255 from the first, 0 from the second. The comparison stops after eleven bytes
    // because the third entry has no alpha key of its own.
    EXPECT_EQ((std::vector<UInt8>{255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255}),
              std::vector<UInt8>(written.begin(), written.begin() + 11));
    EXPECT_EQ(3, written[64]);
    EXPECT_EQ(2, written[65]);
    EXPECT_EQ(6, written[68]);

    MonoObject* copy = New("Graded");
    ASSERT_EQ(long(written.size()), Read(copy, written));
    Gradient* read = GetScriptGradient(Get<MonoObject*>(copy, "gradient"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(3, read->m_NumColorKeys);
    // Times are stored as 16-bit fractions of 65535: 0.5 gives 32767.5, which is rounded up to
    // 32768.
    EXPECT_EQ(32768, read->m_ColorTimes[1]);
    EXPECT_EQ(6, Get<int>(copy, "after"));

    TypeTree tree = Describe(Class("Graded"));
    const TypeTree& node = Child(tree, "gradient");
    EXPECT_EQ("GradientNEW", node.m_Type);
    EXPECT_EQ(kScriptFieldMetaFlags, node.m_MetaFlag & kScriptFieldMetaFlags);
    EXPECT_EQ("ColorRGBA", Child(tree, "gradient.key0").m_Type);
    EXPECT_EQ("UInt8", Child(tree, "gradient.m_NumAlphaKeys").m_Type);
}

TEST_F(ScriptFieldTest, ReferencesPassThroughTheRemapperAndUnknownOnesReadAsNull)
{
    MonoClass* objectClass = Manager().GetCommonClasses().engineObject;
    ASSERT_NE(nullptr, objectClass);
    MonoObject* refs = New("References");
    // Allocated without running a constructor. The test needs no more than an instance ID, and no
    // native object stands behind it.
    MonoObject* first = mono_object_new(mono_domain_get(), objectClass);
    MonoObject* second = mono_object_new(mono_domain_get(), objectClass);
    SetScriptingObjectFields(first, 1234, nullptr);
    SetScriptingObjectFields(second, 1236, nullptr);
    SetObject(refs, "target", first);
    // Storing a reference in a managed array goes through this macro so that the garbage collector
    // learns of it.
    mono_array_setref(Get<MonoArray*>(refs, "targets"), 0, second);

    Bytes expected;
    // The target as ID and zero, the count of 2, the second object's pair, a null pair for the
    // untouched element, and the plain int 11.
    expected.Add<SInt32>(1234).Add<SInt32>(0).Add<SInt32>(2).Add<SInt32>(1236).Add<SInt32>(0);
    expected.Add<SInt32>(0).Add<SInt32>(0).Add<SInt32>(11);
    std::vector<UInt8> written = Write(refs);
    EXPECT_EQ(expected.data, written);

    // An offset of zero leaves the IDs as they are, so this pass just shows which references are
    // visited and in what order.
    RecordingFunctor looking(0);
    Remap(refs, looking, false);
    ASSERT_EQ(3u, looking.seen.size());
    EXPECT_EQ(1234, looking.seen[0].first);
    EXPECT_EQ(1236, looking.seen[1].first);
    EXPECT_EQ(0, looking.seen[2].first);
    EXPECT_EQ(0x0800, looking.seen[0].second & 0x0800);
    EXPECT_EQ(first, Get<MonoObject*>(refs, "target")) << "nothing is stored without write-back";

    MonoObject* copy = New("References");
    EXPECT_EQ(long(written.size()), Read(copy, written));
    EXPECT_EQ(nullptr, Get<MonoObject*>(copy, "target")) << "an object that cannot be found reads as null";
    // The field behind the references still gets its value, so a lookup that finds nothing does
    // not disturb the position in the stream.
    EXPECT_EQ(11, Get<SInt32>(copy, "after"));

    TypeTree tree = Describe(Class("References"));
    EXPECT_EQ("PPtr<$Object>", Child(tree, "target").m_Type);
    EXPECT_EQ(kHideInEditorMask, Child(tree, "target.m_FileID").m_MetaFlag & kHideInEditorMask);
    EXPECT_EQ("PPtr<$Object>", Child(tree, "targets.Array.data").m_Type);
}

TEST_F(ScriptFieldTest, ReferenceTypeNames)
{
    char buffer[128];
    EXPECT_STREQ("PPtr<$Enemy>", FormatPPtrTypeName(buffer, sizeof(buffer), Class("Enemy")));
    char small[10];
    // Nine characters and the terminator fill the ten bytes. The class name is shortened, not the
    // closing bracket, so the result remains a well-formed type name.
    EXPECT_STREQ("PPtr<$En>", FormatPPtrTypeName(small, sizeof(small), Class("Enemy")));
    // The size passed is 4, less than the fixed part "PPtr<$>" needs by itself, so the result is
    // an empty string and not a fragment.
    EXPECT_STREQ("", FormatPPtrTypeName(small, 4, Class("Enemy"))) << "too small a buffer stays within it";
    EXPECT_FALSE(ClassRequestsPrivateFieldSerialization(Class("Enemy")));
    EXPECT_TRUE(ClassRequestsPrivateFieldSerialization(Class("AllPrivate")));
}
} // namespace
