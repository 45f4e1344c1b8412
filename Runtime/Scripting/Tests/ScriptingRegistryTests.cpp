/*
 * Checks the method and type registries: look-ups by name and filter, record lifetime, per-class
 * tables of instance methods, batch look-ups and attribute queries. Each test calls Manager()
 * before it uses the fixture classes, then works on its own Registries. The counting factory and
 * provider sit beneath the registries, so their counters show whether an answer came from a cache
 * and whether each wrapped record was released. Since a registry keeps earlier answers, cases that
 * must not influence one another get a new Registries each.
 */
#include "Runtime/Scripting/ScriptingMethodRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/Backend/ScriptingMethodFactory_Mono.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

using namespace ScriptingTest;

namespace
{
// The runtime's factory, counting the records alive and the look-ups made.
class CountingFactory : public ScriptingMethodFactory_Mono
{
public:
    // Counted before forwarding, so a search that finds nothing counts too.
    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int flags) override
    {
        lookups++;
        return ScriptingMethodFactory_Mono::FindMethod(klass, name, flags);
    }
    // Every wrap adds one and every release takes one away, so a count of 0 after a clear means
    // that each record handed out has come back.
    ScriptingMethodPtr WrapMethod(BackendMethod method) override
    {
        alive++;
        return ScriptingMethodFactory_Mono::WrapMethod(method);
    }
    void ReleaseMethod(ScriptingMethodPtr method) override
    {
        alive--;
        ScriptingMethodFactory_Mono::ReleaseMethod(method);
    }
    int alive = 0;
    int lookups = 0;
};

// Counts the class look-ups that get past the type registry's cache and forwards them to the
// manager.
class CountingProvider : public IScriptingTypeProvider
{
public:
    ScriptingClassPtr FindClass(const char* nameSpace, const char* name) override
    {
        finds++;
        return Manager().FindClass(nameSpace, name);
    }
    // A type is the class pointer itself here. Nothing is allocated for it, which is why
    // ReleaseType has nothing to do.
    ScriptingTypePtr ClassToType(ScriptingClassPtr klass) override { return klass; }
    void ReleaseType(ScriptingTypePtr) override {}
    int finds = 0;
};

// The member order matters: the registries take the addresses of the provider and the factory, and
// the method registry also that of the type registry. Members are built in order of declaration
// and destroyed in reverse, so whatever is pointed to outlives its user.
struct Registries
{
    CountingProvider provider;
    CountingFactory factory;
    ScriptingTypeRegistry types{&provider};
    ScriptingMethodRegistry methods{&factory, &types};
};
} // namespace

TEST(ScriptingMethodRegistry, FirstLookupFixesTheCachedAnswer)
{
    Manager();
    Registries r;
    MonoClass* base = FixtureClass("Base");
    // "Update" takes a parameter: with "no parameters" nothing is found, and
    // that miss answers the later unfiltered look-up too.
    EXPECT_EQ(nullptr, r.methods.FindMethod(base, "Update", kScriptingMethodNoParameters));
    EXPECT_EQ(nullptr, r.methods.FindMethod(base, "Update", 0));

    ScriptingMethodPtr value = r.methods.FindMethod(base, "Value", 0);
    ASSERT_NE(nullptr, value);
    // The kept method is an instance method and passes this filter, so the same record answers.
    EXPECT_EQ(value, r.methods.FindMethod(base, "Value", kScriptingMethodInstanceOnly));
    // Read after the filtered look-up, so the check below covers just the plain repeat, which must
    // not reach the factory.
    int lookups = r.factory.lookups;
    EXPECT_EQ(value, r.methods.FindMethod(base, "Value", 0));
    EXPECT_EQ(lookups, r.factory.lookups);
}

TEST(ScriptingMethodRegistry, FiltersAndBaseClassSearch)
{
    Manager();
    Registries r;
    MonoClass* derived = FixtureClass("Derived");
    MonoClass* base = FixtureClass("Base");
    struct Case
    {
        MonoClass* klass;
        const char* name;
        int flags;
        bool found;
    } cases[] = {
        {derived, "OnlyInBase", 0, true},
        {derived, "OnlyInBase", kScriptingMethodNoBaseClasses, false},
        {derived, "StaticSum", kScriptingMethodStaticOnly, true},
        {derived, "StaticSum", kScriptingMethodInstanceOnly, false},
        {base, "Overloaded", kScriptingMethodNoParameters, true},
        {base, "Missing", 0, false},
    };
    for (const Case& c : cases)
    {
        // The pairs repeat with different flags, and the first look-up of a pair can fix later
        // answers. A new registry for each case makes its flags alone decide.
        Registries fresh;
        EXPECT_EQ(c.found, fresh.methods.FindMethod(c.klass, c.name, c.flags) != nullptr) << c.name << " " << c.flags;
    }
    // Each filter finds its own overload of one name, whichever comes first
    // in the class.
    MonoClass* mixed = FixtureClass("MixedOverloads");
    // With no flags the first overload in the class answers, here the static one with a parameter.
    // "Instance only" and "no parameters" both have to pass over it to reach the parameterless
    // instance method.
    struct Overload
    {
        int flags;
        bool isInstance;
        int parameters;
    } overloads[] = {
        {kScriptingMethodInstanceOnly, true, 0},
        {kScriptingMethodNoParameters, true, 0},
        {kScriptingMethodStaticOnly, false, 1},
        {0, false, 1},
    };
    for (const Overload& o : overloads)
    {
        Registries fresh;
        ScriptingMethodPtr pick = fresh.methods.FindMethod(mixed, "Pick", o.flags);
        ASSERT_NE(nullptr, pick) << o.flags;
        EXPECT_EQ(o.isInstance, pick->isInstance) << o.flags;
        EXPECT_EQ(o.parameters, GetParameterCount(pick)) << o.flags;
    }
    // Combined flags must all hold for one method. Pick has a static overload and a parameterless
    // one, but none that is both.
    EXPECT_EQ(nullptr, r.methods.FindMethod(mixed, "Pick", kScriptingMethodStaticOnly | kScriptingMethodNoParameters));

    // A base-class method is cached under both classes: the base look-up
    // afterwards asks the factory nothing.
    ScriptingMethodPtr fromDerived = r.methods.FindMethod(derived, "OnlyInBase", 0);
    // Read between the two look-ups, so it already includes the search through the derived class.
    int lookups = r.factory.lookups;
    EXPECT_EQ(fromDerived, r.methods.FindMethod(base, "OnlyInBase", 0));
    EXPECT_EQ(lookups, r.factory.lookups);
}

TEST(ScriptingMethodRegistry, UncachedLookupsDoNotLeakRecordsAndClearFreesAll)
{
    Manager();
    Registries r;
    MonoClass* derived = FixtureClass("Derived");
    ASSERT_NE(nullptr, r.methods.FindMethod(derived, "Value", 0));
    ScriptingMethodPtr sum = r.methods.FindMethod(derived, "StaticSum", 0);
    ASSERT_NE(nullptr, sum);
    // The unfiltered look-up keeps the one-parameter overload, so the "no parameters" look-ups in
    // the loop cannot be answered by that record.
    ScriptingMethodPtr withParameter = r.methods.FindMethod(FixtureClass("Base"), "Overloaded", 0);
    ASSERT_EQ(1, GetParameterCount(withParameter));
    // The baseline after three kept look-ups; growth from here on comes from the loop.
    int alive = r.factory.alive;
    ScriptingMethodPtr withoutParameter = nullptr;
    // The cached instance method fails "static only", so the pair is searched
    // afresh each time; so is a look-up of a cached static method that passes.
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(nullptr, r.methods.FindMethod(derived, "Value", kScriptingMethodStaticOnly));
        EXPECT_EQ(sum, r.methods.FindMethod(derived, "StaticSum", kScriptingMethodStaticOnly));
        ScriptingMethodPtr found = r.methods.FindMethod(FixtureClass("Base"), "Overloaded", kScriptingMethodNoParameters);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(0, GetParameterCount(found));
        // The first pass has nothing to compare with. Each later pass must return the record of
        // the pass before, not another wrapper for the same method.
        EXPECT_TRUE(withoutParameter == nullptr || withoutParameter == found);
        withoutParameter = found;
    }
    // Only the parameterless overload was new; its repeated finds share one record.
    EXPECT_EQ(alive + 1, r.factory.alive);
    // Clearing releases the records, so the method pointers collected above must not be used after
    // this.
    r.methods.Clear();
    EXPECT_EQ(0, r.factory.alive);
}

TEST(ScriptingMethodRegistry, AllMethodsListsOwnMethodsBeforeBaseOnes)
{
    Manager();
    Registries r;
    std::vector<ScriptingMethodPtr> own, all;
    r.methods.AllMethods(FixtureClass("Derived"), own, kScriptingMethodNoBaseClasses | kScriptingMethodInstanceOnly);
    r.methods.AllMethods(FixtureClass("Derived"), all, kScriptingMethodInstanceOnly);
    std::vector<std::string> ownNames, allNames;
    for (ScriptingMethodPtr method : own)
        ownNames.push_back(GetMethodName(method));
    for (ScriptingMethodPtr method : all)
        allNames.push_back(GetMethodName(method));
    EXPECT_NE(ownNames.end(), std::find(ownNames.begin(), ownNames.end(), "Value"));
    EXPECT_EQ(ownNames.end(), std::find(ownNames.begin(), ownNames.end(), "OnlyInBase"));
    EXPECT_EQ(ownNames.end(), std::find(ownNames.begin(), ownNames.end(), "StaticSum"));
    // The longer list proves that base classes contributed. It also guards the comparison below,
    // which reads own.size() elements from the start of the full list.
    ASSERT_GT(all.size(), own.size());
    EXPECT_TRUE(std::equal(own.begin(), own.end(), all.begin())) << "own methods come first";
    size_t base = std::find(allNames.begin(), allNames.end(), "OnlyInBase") - allNames.begin();
    // Own methods fill the first positions. If there were 3 of them, at 0 to 2, a base method
    // could stand at 3 at the earliest.
    EXPECT_GE(base, own.size());
    // Wrapping a backend method that already has a record returns that record, so pointers can be
    // compared to tell methods apart.
    EXPECT_EQ(r.methods.GetOrWrapMethod(own[0]->method), own[0]);
    for (ScriptingMethodPtr method : all)
        EXPECT_TRUE(method->isInstance);
}

TEST(ScriptingMethodRegistry, InstanceMethodTablesAnswerAsTheFirstMethodOfEachName)
{
    Manager();
    Registries r;
    MonoClass* derived = FixtureClass("Derived");
    std::shared_ptr<const InstanceMethodTable> table = r.methods.GetInstanceMethods(derived);
    ASSERT_NE(nullptr, table);
    // Each name answers the first instance method of that name in the order
    // of AllMethods: own methods in metadata order, then each base class's.
    std::vector<ScriptingMethodPtr> all;
    r.methods.AllMethods(derived, all, kScriptingMethodInstanceOnly);
    std::set<std::string> names;
    for (ScriptingMethodPtr method : all)
    {
        // The insert succeeds just for the first method of a name, so later overloads and hidden
        // base methods are left out of the comparison.
        if (names.insert(GetMethodName(method)).second)
        {
            EXPECT_EQ(method, table->Find(GetMethodName(method))) << GetMethodName(method);
        }
    }
    const std::vector<InstanceMethodTable::Entry> entries = table->GetEntries();
    EXPECT_EQ(names.size(), entries.size());
    // Strictly ascending order of neighbours shows two things at once: the entries are sorted by
    // byte value, and no name occurs twice.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(strcmp(entries[i - 1].first, entries[i].first), 0);

    std::shared_ptr<const InstanceMethodTable> base = r.methods.GetInstanceMethods(FixtureClass("Base"));
    ASSERT_NE(nullptr, base);
    ASSERT_NE(nullptr, table->Find("Value"));
    EXPECT_NE(base->Find("Value"), table->Find("Value")) << "the override hides the base method";
    // A method that is not overridden has one record, shared by the tables of both classes.
    EXPECT_EQ(base->Find("OnlyInBase"), table->Find("OnlyInBase"));
    ASSERT_NE(nullptr, table->Find("Overloaded"));
    EXPECT_EQ(1, GetParameterCount(table->Find("Overloaded"))) << "the first overload in metadata order";
    // ToString is declared by the root class of the runtime, so the table reaches up the whole
    // chain of base classes.
    EXPECT_NE(nullptr, table->Find("ToString"));
    // Static methods have no entry. An absent name and a null name give null as well, and a null
    // class gives no table.
    EXPECT_EQ(nullptr, table->Find("StaticSum"));
    EXPECT_EQ(nullptr, table->Find("Missing"));
    EXPECT_EQ(nullptr, table->Find(nullptr));
    EXPECT_EQ(nullptr, r.methods.GetInstanceMethods(nullptr));

    // Built once: asked again, the registry hands out the same tables and
    // wraps no method anew.
    int alive = r.factory.alive;
    EXPECT_EQ(table, r.methods.GetInstanceMethods(derived));
    EXPECT_EQ(base, r.methods.GetInstanceMethods(FixtureClass("Base")));
    EXPECT_EQ(alive, r.factory.alive);
    // The local pointers still hold both tables, yet the method records inside them have been
    // released. Those tables must not be used to reach a method from here on.
    r.methods.Clear();
    EXPECT_EQ(0, r.factory.alive);
    // A clear leaves the registry usable: the next request builds the table again.
    EXPECT_NE(nullptr, r.methods.GetInstanceMethods(derived));
}

TEST(ScriptingMethodRegistry, InstanceMethodTablesAgreeWithTheRuntimesWalk)
{
    Manager();
    // Classes whose own methods are read from the metadata, and one over a
    // generic instance, whose methods only the runtime's walk gives.
    for (const char* className : {"Derived", "AttributedDerived", "GenericDerived", "Attributed"})
    {
        // A new registry for each class means that its table is built without records left by the
        // class before.
        Registries r;
        std::shared_ptr<const InstanceMethodTable> table = r.methods.GetInstanceMethods(FixtureClass(className));
        ASSERT_NE(nullptr, table) << className;
        std::vector<ScriptingMethodPtr> all;
        // The full listing serves as the reference: for each name, the table must hold the very
        // record that comes first in it.
        r.methods.AllMethods(FixtureClass(className), all, kScriptingMethodInstanceOnly);
        std::set<std::string> names;
        for (ScriptingMethodPtr method : all)
        {
            if (names.insert(GetMethodName(method)).second)
            {
                EXPECT_EQ(method, table->Find(GetMethodName(method))) << className << "." << GetMethodName(method);
            }
        }
        EXPECT_EQ(names.size(), table->GetEntries().size()) << className;
    }
    Registries r;
    std::shared_ptr<const InstanceMethodTable> table = r.methods.GetInstanceMethods(FixtureClass("GenericDerived"));
    // Held and Update must be there and Made must not. The ASSERT on Update also protects the
    // dereference below.
    ASSERT_NE(nullptr, table->Find("Held"));
    EXPECT_EQ(nullptr, table->Find("Made"));
    ASSERT_NE(nullptr, table->Find("Update"));
    // The class that declares the method is GenericDerived itself, so its own Update wins over any
    // further up.
    EXPECT_EQ(FixtureClass("GenericDerived"), mono_method_get_class(table->Find("Update")->method));
}

TEST(ScriptingMethodRegistry, LookupsTogetherAnswerAsEachAlone)
{
    Manager();
    Registries r;
    std::shared_ptr<const InstanceMethodTable> table = r.methods.GetInstanceMethods(FixtureClass("Derived"));
    ASSERT_NE(nullptr, table);
    // The name list below takes the first and the last entry, which an empty table does not have.
    ASSERT_FALSE(table->GetEntries().empty());
    // Names before the first entry and after the last, a name given twice
    // (both slots answered), absent ones between, a static method's, and one
    // that is a prefix of an entry's.
    const std::vector<std::string> names = {"Value",      "Overloaded", "AAA",    "zzz",       "OnlyInBase",
                                            "Value",      "StaticSum",  "Missing", "ToString", "Only",
                                            "GetHashCode", "", table->GetEntries().back().first, table->GetEntries().front().first};
    // Slots follow the order in which the names were given, not a sorted order: slot i answers
    // names[i].
    InstanceMethodNames together(names);
    ASSERT_EQ(names.size(), together.GetSlotCount());
    // Starts with 3 elements on purpose, so that the batch look-up has to resize it to the 14
    // names asked about.
    std::vector<ScriptingMethodPtr> found(3, nullptr);
    table->FindEach(together, found);
    ASSERT_EQ(names.size(), found.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(table->Find(names[i].c_str()), found[i]) << "'" << names[i] << "'";
    EXPECT_NE(nullptr, found[0]);
    // Slots 0 and 5 both ask for "Value". Slot 6 asks for the static method, which the table does
    // not hold.
    EXPECT_EQ(found[0], found[5]);
    EXPECT_EQ(nullptr, found[6]);

    // The base class keeps its answer for each set of names it is asked
    // about through the classes under it: another set, asked after, is
    // answered for its own names, and asking again answers the same.
    const std::vector<std::string> others = {"OnlyInBase", "Value", "Equals", "Missing"};
    InstanceMethodNames otherSet(others);
    // The second round repeats the set once its answers may have been kept, and must give the same
    // ones.
    for (int round = 0; round < 2; ++round)
    {
        table->FindEach(otherSet, found);
        ASSERT_EQ(others.size(), found.size());
        for (size_t i = 0; i < others.size(); ++i)
            EXPECT_EQ(table->Find(others[i].c_str()), found[i]) << "'" << others[i] << "' in round " << round;
    }
    std::shared_ptr<const InstanceMethodTable> base = r.methods.GetInstanceMethods(FixtureClass("Base"));
    // The base table is now asked directly with a set it has already seen through the derived
    // class. Slot 1 is "Value", which the derived class overrides, so an answer mixed up between
    // the two would show here.
    base->FindEach(otherSet, found);
    EXPECT_EQ(base->Find("Value"), found[1]);
    EXPECT_NE(table->Find("Value"), found[1]) << "the base's own method, not the override";

    InstanceMethodNames none(std::vector<std::string>{});
    // The vector still holds four answers from the last set; an empty set must bring it down to
    // none.
    table->FindEach(none, found);
    EXPECT_TRUE(found.empty());
}

TEST(ScriptingMethodRegistry, ConcurrentLookupsAgreeOnOneRecordPerMethod)
{
    Manager();
    Registries r;
    const char* names[] = {"Value", "OnlyInBase", "Overloaded", "StaticSum", "Missing", "Update"};
    // One list per thread, sized before the threads start, so that each thread appends to its own
    // list without a lock.
    std::vector<std::vector<ScriptingMethodPtr>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The index is captured by value, because the loop variable moves on while the thread
        // runs.
        threads.emplace_back([&, t] {
            ASSERT_NE(0u, AttachScriptingThread(mono_get_root_domain()));
            // Rounds 0, 3, 6 and so on pass flags 0, the others 1. Every thread follows the same
            // sequence, giving 200 * 6 = 1200 answers that can be compared position by position.
            for (int round = 0; round < 200; ++round)
                for (const char* name : names)
                    seen[t].push_back(r.methods.FindMethod(FixtureClass("Derived"), name, round % 3 == 0 ? 0 : 1));
            // Undoes the attach at the top of the thread's work, before the thread ends.
            ReleaseScriptingThreadAttach();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The lists hold record pointers, so equality means that the threads were given the same
    // records and not merely equal methods.
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(seen[0], seen[t]);
    r.methods.Clear();
    EXPECT_EQ(0, r.factory.alive);
}

TEST(ScriptingTypeRegistry, MissesAreCachedAndTypesAreTheirClasses)
{
    Manager();
    Registries r;
    EXPECT_EQ(nullptr, r.types.FindClass("HostFixture", "NoSuchClass"));
    EXPECT_EQ(nullptr, r.types.FindClass("HostFixture", "NoSuchClass"));
    // Two look-ups of the missing class cost one call to the provider, so the miss itself is kept.
    EXPECT_EQ(1, r.provider.finds);
    MonoClass* string = r.types.FindClass("System", "String");
    EXPECT_EQ(mono_get_string_class(), string);
    EXPECT_EQ(string, r.types.GetType(string));
    EXPECT_EQ(FixtureClass("Base"), r.types.FindClass("HostFixture", "Base"));
    r.types.Clear();
    EXPECT_EQ(nullptr, r.types.FindClass("HostFixture", "NoSuchClass"));
    // The calls add up as the first miss, String, Base, and the miss again after the clear: 4.
    // Turning a class into its type adds none.
    EXPECT_EQ(4, r.provider.finds);

    EXPECT_EQ(nullptr, GetScriptingTypeFromSystemType(r.types, nullptr));
    // Makes the managed System.Type object for Base, which must lead back to the same class
    // pointer.
    MonoObject* systemType = (MonoObject*)mono_type_get_object(mono_domain_get(), mono_class_get_type(FixtureClass("Base")));
    EXPECT_EQ(FixtureClass("Base"), GetScriptingTypeFromSystemType(r.types, systemType));
}

// The first attribute class asked about after a clear has its answers kept
// in the methods' records; any other is asked of the runtime each time, and
// a clear lets another class be the kept one.
TEST(ScriptingReflection, AttributeAnswersAreKeptForTheFirstClassAsked)
{
    Manager();
    Registries r;
    MonoClass* obsolete = mono_class_from_name(mono_get_corlib(), "System", "ObsoleteAttribute");
    MonoClass* stepThrough = mono_class_from_name(mono_get_corlib(), "System.Diagnostics", "DebuggerStepThroughAttribute");
    ASSERT_NE(nullptr, obsolete);
    ASSERT_NE(nullptr, stepThrough);
    ScriptingMethodPtr oldWay = r.methods.FindMethod(FixtureClass("Attributed"), "OldWay", 0);
    ScriptingMethodPtr stepped = r.methods.FindMethod(FixtureClass("Attributed"), "Stepped", 0);
    ASSERT_NE(nullptr, oldWay);
    ASSERT_NE(nullptr, stepped);

    // The first pass works out the answers and the second reads the kept ones; both must agree.
    for (int ask = 0; ask < 2; ++ask)
    {
        EXPECT_TRUE(r.methods.HasAttribute(oldWay, obsolete));
        EXPECT_FALSE(r.methods.HasAttribute(stepped, obsolete));
    }
    // The record holds 2 for "has the attribute" and 1 for "does not", so a kept "no" can be told
    // from a record that was not asked yet.
    EXPECT_EQ(2, oldWay->attributeAnswer.load());
    EXPECT_EQ(1, stepped->attributeAnswer.load());
    // Another class is answered by the runtime and leaves the kept answers.
    EXPECT_TRUE(r.methods.HasAttribute(stepped, stepThrough));
    EXPECT_FALSE(r.methods.HasAttribute(oldWay, stepThrough));
    // Still 2, although the question just asked about the other attribute was answered with no.
    EXPECT_EQ(2, oldWay->attributeAnswer.load());
    EXPECT_FALSE(r.methods.HasAttribute(nullptr, obsolete));
    EXPECT_FALSE(r.methods.HasAttribute(oldWay, nullptr));

    r.methods.Clear();
    // The clear released the old records, so the method has to be looked up again before it can be
    // asked about.
    stepped = r.methods.FindMethod(FixtureClass("Attributed"), "Stepped", 0);
    ASSERT_NE(nullptr, stepped);
    EXPECT_TRUE(r.methods.HasAttribute(stepped, stepThrough));
    // The other attribute class was asked about first this time, so its "yes" is the one that is
    // kept.
    EXPECT_EQ(2, stepped->attributeAnswer.load());
}

TEST(ScriptingReflection, NamesWithAttributeFollowTheTableEntries)
{
    Manager();
    MonoClass* obsolete = mono_class_from_name(mono_get_corlib(), "System", "ObsoleteAttribute");
    MonoClass* stepThrough = mono_class_from_name(mono_get_corlib(), "System.Diagnostics", "DebuggerStepThroughAttribute");
    ASSERT_NE(nullptr, obsolete);
    ASSERT_NE(nullptr, stepThrough);
    struct Case
    {
        const char* className;
        std::vector<std::string> names;
    };
    // A base method is named unless an own method of the class hides it, the
    // own method then counting by its own attribute; static methods are not
    // in the table.
    const Case cases[] = {
        {"AttributedDerived", {"Inherited", "Own"}},
        {"AttributedBase", {"Hidden", "Inherited"}},
        {"Attributed", {"OldWay"}},
        {"Derived", {}},
    };
    // Kept per class when the attribute is the one the registry answers, and
    // asked of every entry when another was asked about first: the same names.
    for (bool kept : {true, false})
    {
        // A new registry for each mode, because the first attribute asked about stays the kept one
        // until a clear.
        Registries r;
        if (!kept)
        {
            // Asking about another attribute first takes the kept place, so the questions about
            // the obsolete attribute below go the other way.
            EXPECT_EQ(1u, r.methods.GetNamesWithAttribute(FixtureClass("Attributed"), stepThrough).size());
        }
        // Asked twice so that, in the kept mode, the second pass is answered from what the first
        // one stored.
        for (int ask = 0; ask < 2; ++ask)
        {
            for (const Case& c : cases)
            {
                // AttributedBase gives Hidden and Inherited, while AttributedDerived gives
                // Inherited and Own: its own Hidden carries no attribute and so removes the name.
                // The pointers are turned into strings to compare text, not addresses.
                std::vector<const char*> names = r.methods.GetNamesWithAttribute(FixtureClass(c.className), obsolete);
                EXPECT_EQ(c.names, std::vector<std::string>(names.begin(), names.end()))
                    << c.className << (kept ? ", kept" : ", asked");
            }
        }
        // A null class or a null attribute gives an empty list, so callers can loop over the
        // result without a check.
        EXPECT_TRUE(r.methods.GetNamesWithAttribute(nullptr, obsolete).empty());
        EXPECT_TRUE(r.methods.GetNamesWithAttribute(FixtureClass("Attributed"), nullptr).empty());
    }
}

TEST(ScriptingReflection, ImagesThatCannotReferToASealedAttributeAreTold)
{
    Manager();
    MonoImage* corlib = mono_get_corlib();
    MonoImage* fixture = GetClassImage(FixtureClass("Attributed"));
    MonoClass* specialName = mono_class_from_name(corlib, "System.Runtime.CompilerServices", "SpecialNameAttribute");
    ASSERT_NE(nullptr, specialName);
    // The "cannot carry" answer expected for this attribute rests on its being sealed, so that is
    // confirmed first.
    ASSERT_NE(0u, mono_class_get_flags(specialName) & MONO_TYPE_ATTR_SEALED);
    struct Case
    {
        MonoImage* image;
        MonoClass* attribute;
        // False is a firm statement that no method of the image can have the attribute. True just
        // means that it has to be looked for, which is also the answer when the image or the
        // attribute is null.
        bool mayCarry;
    };
    const Case cases[] = {
        {corlib, FixtureClass("SealedMark"), false},   // sealed, of another image, never referred to
        {corlib, FixtureClass("OpenMark"), true},      // a derived class could be referred to instead
        {fixture, FixtureClass("SealedMark"), true},   // its own image
        {fixture, mono_class_from_name(corlib, "System", "ObsoleteAttribute"), true}, // referred to
        {fixture, specialName, false},
        {nullptr, specialName, true},
        {fixture, nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mayCarry, ImageMayCarryAttribute(c.image, c.attribute))
            << (c.image == corlib ? "corlib" : "fixture") << " / "
            << (c.attribute != nullptr ? mono_class_get_name(c.attribute) : "none");
}

TEST(ScriptingReflection, ClassAndMethodQueries)
{
    Manager();
    Registries r;
    ScriptingMethodPtr sum = r.methods.FindMethod(FixtureClass("Derived"), "StaticSum", 0);
    ASSERT_NE(nullptr, sum);
    // StaticSum takes two parameters, the first a 32-bit integer, and returns one.
    EXPECT_EQ(2, GetParameterCount(sum));
    EXPECT_FALSE(sum->isInstance);
    EXPECT_EQ(mono_get_int32_class(), GetFirstParameterType(r.types, sum));
    EXPECT_EQ(mono_get_int32_class(), GetReturnClass(sum));
    ScriptingMethodPtr empty = r.methods.FindMethod(FixtureClass("Calls"), "Empty", 0);
    // Both queries can give null, as they do for Empty, so a caller must check the class before
    // using it.
    EXPECT_EQ(nullptr, GetReturnClass(empty));
    EXPECT_EQ(nullptr, GetFirstParameterType(r.types, empty));
    // The order of arguments is the class asked about, then the possible ancestor; swapped, the
    // answer is false.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(FixtureClass("Derived"), FixtureClass("Base")));
    EXPECT_FALSE(ScriptingClassIsSubclassOf(FixtureClass("Base"), FixtureClass("Derived")));
    EXPECT_EQ(FixtureClass("Base"), GetParentClass(FixtureClass("Derived")));
    EXPECT_STREQ("HostFixture", GetClassNamespace(FixtureClass("Derived")));
    EXPECT_FALSE(MethodHasAttribute(sum, mono_class_from_name(mono_get_corlib(), "System", "ObsoleteAttribute")));
}
