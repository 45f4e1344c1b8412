/*
 * Exercises the scripting backend's functions on a running Mono runtime, using fixture classes and
 * a few classes of the core library. Expected answers are written out in the tests, except for the
 * large subclass comparison, which takes them from Mono itself. Every test calls Manager() before
 * it looks up a class, and asserts on lookups whose failure would make the later checks
 * meaningless.
 */
#include "Runtime/Scripting/Backend/ScriptingBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"

using namespace ScriptingTest;

namespace
{
ScriptingClassPtr CoreClass(const char* nameSpace, const char* name)
{
    return Manager().FindClass(nameSpace, name);
}
} // namespace

TEST(ScriptingBackend, ParameterClassesByIndex)
{
    Manager();
    // The last argument is the parameter count: StaticSum is found with 2, and the same name with
    // 3 gives null further down.
    BackendMethod sum = FindBackendMethod(FixtureClass("Derived"), "StaticSum", 2);
    BackendMethod takeBase = FindBackendMethod(FixtureClass("Calls"), "TakeBase", 1);
    BackendMethod concat = FindBackendMethod(FixtureClass("Calls"), "Concat", 2);
    ASSERT_NE(nullptr, sum);
    ASSERT_NE(nullptr, takeBase);
    ASSERT_NE(nullptr, concat);
    struct Case
    {
        BackendMethod method;
        int index;
        ScriptingClassPtr expected;
    };
    // StaticSum has two parameters, so 0 and 1 are its valid indices, 2 is one past the end and -1
    // lies before the start. Both outer values must give null. The last two rows use a fixture
    // class and a string, so an answer fixed to Int32 would not pass.
    const Case cases[] = {
        {sum, 0, GetSystemInt32Class()},
        {sum, 1, GetSystemInt32Class()},
        {sum, 2, nullptr},
        {sum, -1, nullptr},
        {takeBase, 0, FixtureClass("Base")},
        {concat, 1, CoreClass("System", "String")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GetBackendMethodParameterClass(c.method, c.index)) << c.index;

    // Both locals start with values that differ from the expected false and 2, so a call that
    // returned true without writing its results would be noticed.
    bool isInstance = true;
    int count = -1;
    ASSERT_TRUE(GetBackendMethodSignature(sum, isInstance, count));
    EXPECT_FALSE(isInstance);
    EXPECT_EQ(2, count);
    EXPECT_EQ(nullptr, FindBackendMethod(FixtureClass("Derived"), "StaticSum", 3));
    // A null class is a valid question with the answer null, so callers can pass on a failed class
    // lookup.
    EXPECT_EQ(nullptr, FindBackendMethod(nullptr, "StaticSum", -1));
}

TEST(ScriptingBackend, SubclassAndInterfaceQueries)
{
    Manager();
    ScriptingClassPtr string = CoreClass("System", "String");
    ScriptingClassPtr enumerable = CoreClass("System.Collections", "IEnumerable");
    // Stops here if the lookup failed, so that a missing class is not reported as a wrong
    // interface answer.
    ASSERT_NE(nullptr, enumerable);
    EXPECT_TRUE(ScriptingClassIsInterface(enumerable));
    EXPECT_FALSE(ScriptingClassIsInterface(string));
    EXPECT_FALSE(ScriptingClassIsInterface(nullptr));
    // Argument checks of invocations compare classes without interfaces.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(string, enumerable));
    // String implements IEnumerable but does not derive from it, so the same pair turns from true
    // to false once interfaces are left out.
    EXPECT_FALSE(ScriptingClassIsSubclassOf(string, enumerable, false));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(FixtureClass("Derived"), FixtureClass("Base"), false));
    // A class counts as its own subclass, even without interfaces.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(FixtureClass("Base"), FixtureClass("Base"), false));
    EXPECT_FALSE(ScriptingClassIsSubclassOf(nullptr, FixtureClass("Base")));
}

TEST(ScriptingBackend, SubclassQueriesAnswerAsTheRuntimeDoes)
{
    Manager();
    // Class targets are answered from the base-class chain; every pair, with
    // and without interfaces, must agree with the runtime's own check
    // (interfaces derive from System.Object there, arrays from System.Array).
    ScriptingClassPtr classes[] = {
        FixtureClass("Derived"), FixtureClass("Base"), FixtureClass("Unrelated"),
        CoreClass("System", "Object"), CoreClass("System", "String"), CoreClass("System", "ValueType"),
        CoreClass("System", "Int32"), CoreClass("System", "Enum"), CoreClass("System", "DayOfWeek"),
        CoreClass("System", "Array"), GetArrayClass(FixtureClass("Base"), 1),
        CoreClass("System.Collections", "IEnumerable"), CoreClass("System.Collections", "ICollection"),
    };
    // The 13 classes are paired with each other and with themselves, with and without interfaces,
    // which gives 13 * 13 * 2 = 338 comparisons. Mono returns an integer, so its answer is
    // converted to bool before comparing.
    for (ScriptingClassPtr klass : classes)
    {
        ASSERT_NE(nullptr, klass);
        for (ScriptingClassPtr parent : classes)
            for (bool interfaces : {true, false})
                EXPECT_EQ(bool(mono_class_is_subclass_of(klass, parent, interfaces)),
                          ScriptingClassIsSubclassOf(klass, parent, interfaces))
                    << mono_class_get_name(klass) << " of " << mono_class_get_name(parent) << " interfaces " << interfaces;
    }
}

TEST(ScriptingBackend, SystemTypesAndBoxedValues)
{
    Manager();
    // Going from class to System.Type and back must end at the same class, and null must stay null
    // in both directions.
    ScriptingObjectPtr systemType = GetSystemTypeOfClass(FixtureClass("Derived"));
    ASSERT_NE(nullptr, systemType);
    EXPECT_EQ(FixtureClass("Derived"), GetClassOfSystemType(systemType));
    EXPECT_EQ(nullptr, GetSystemTypeOfClass(nullptr));
    EXPECT_EQ(nullptr, GetClassOfSystemType(nullptr));

    // Values are boxed from their address, so the native variable must have exactly the size of
    // the managed class. Unboxing gives a pointer to the value, hence the cast and dereference.
    int32_t number = -41;
    ScriptingObjectPtr boxedInt = BoxScriptingValue(GetSystemInt32Class(), &number);
    EXPECT_EQ(GetSystemInt32Class(), GetClassOfObject(boxedInt));
    EXPECT_EQ(-41, *(const int32_t*)UnboxScriptingObject(boxedInt));
    // 0.5 has an exact binary form, so comparing with EXPECT_EQ needs no tolerance.
    float half = 0.5f;
    ScriptingObjectPtr boxedFloat = BoxScriptingValue(GetSystemSingleClass(), &half);
    EXPECT_EQ(0.5f, *(const float*)UnboxScriptingObject(boxedFloat));
    EXPECT_TRUE(ScriptingObjectIsInstanceOf(boxedFloat, GetSystemObjectClass()));
    EXPECT_FALSE(ScriptingObjectIsInstanceOf(boxedFloat, GetSystemInt32Class()));
    EXPECT_FALSE(ScriptingObjectIsInstanceOf(nullptr, GetSystemObjectClass()));
}

TEST(ScriptingBackend, ObjectArraysKeepOrderAndElementClass)
{
    Manager();
    // The null in the middle shows that gaps keep their place, and the Derived object that the
    // element class stays the one asked for, Base, whatever the elements are.
    std::vector<ScriptingObjectPtr> objects = {ScriptingInstantiateObject(FixtureClass("Base")), nullptr,
                                               ScriptingInstantiateObject(FixtureClass("Derived"))};
    ScriptingArrayPtr array = NewScriptingObjectArray(FixtureClass("Base"), objects);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(3, GetScriptingArraySize(array));
    EXPECT_EQ(FixtureClass("Base"), GetArrayElementClass(GetClassOfObject((ScriptingObjectPtr)array)));
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i], GetScriptingArrayObject(array, i)) << i;

    // Length zero gives a real array object, not null, and it still has the class of a
    // one-dimensional byte array.
    ScriptingArrayPtr empty = NewScriptingArray(GetSystemByteClass(), 0);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, GetScriptingArraySize(empty));
    EXPECT_EQ(GetArrayClass(GetSystemByteClass(), 1), GetClassOfObject((ScriptingObjectPtr)empty));
    // Fills the gap at index 1, so the stored object can be told from the null that was there.
    SetScriptingArrayObject(array, 1, objects[0]);
    EXPECT_EQ(objects[0], GetScriptingArrayObject(array, 1));
}

TEST(ScriptingBackend, FieldsStoreReferencesAndValues)
{
    Manager();
    ScriptingClassPtr klass = FixtureClass("WithFields");
    ASSERT_NE(nullptr, klass);
    ScriptingObjectPtr holder = ScriptingInstantiateObject(klass);
    ScriptingFieldPtr reference = GetScriptingField(klass, "reference");
    ScriptingFieldPtr handle = GetScriptingField(klass, "handle");
    ASSERT_NE(nullptr, reference);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(nullptr, GetScriptingField(klass, "missing"));
    // Equal offsets would make the two fields overlap, and a write to one would destroy the other.
    EXPECT_NE(GetScriptingFieldOffset(reference), GetScriptingFieldOffset(handle));

    // A reference field takes the object, a value field a copy of the value:
    // mixing the two would store the address of a native local.
    ScriptingObjectPtr target = ScriptingInstantiateObject(FixtureClass("Derived"));
    SetScriptingFieldObject(holder, reference, target);
    ScriptingObjectPtr stored = nullptr;
    // For a reference field the runtime writes the object pointer itself into the variable, so the
    // variable's address is passed.
    GetScriptingFieldValue(holder, reference, &stored);
    EXPECT_EQ(target, stored);

    // The address of a local serves only as a recognisable pointer value; it is compared but not
    // followed through the field. The setter takes the address of the value, hence &native and not
    // native.
    void* native = &stored;
    SetScriptingFieldValue(holder, handle, &native);
    void* read = nullptr;
    GetScriptingFieldValue(holder, handle, &read);
    EXPECT_EQ(native, read);
    // Reads the reference again, because the write to the handle must have left its neighbour
    // unchanged.
    ScriptingObjectPtr storedAgain = nullptr;
    GetScriptingFieldValue(holder, reference, &storedAgain);
    EXPECT_EQ(target, storedAgain);
}
