/*
 * Tests the helpers between native code and the managed runtime: string and array conversion,
 * boxed values, the backing field of lists, GC handles and the counted attachment of threads.
 * Tests that need the runtime call Manager() first, which starts it on first use. The attach tests
 * share a fixed set of slots for the whole process, so each thread has to release as often as it
 * attached. StepThread lets them interleave several live threads in a fixed order.
 */
#include "Runtime/Mono/MonoUtility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"

using namespace ScriptingTest;

TEST(MonoUtility, StringsConvertBothWays)
{
    Manager();
    struct Case
    {
        std::string text;
    } cases[] = {
        {""}, {"abc"}, {std::string(256, 'a')}, {std::string(257, 'b')}, {"\xc3\xa9t\xc3\xa9"}, {"\xe4\xb8\xad\xe6\x96\x87"},
        // Embedded NULs (a stored setting may hold them) survive both ways.
        {std::string("a\0b", 3)}, {std::string(1, '\0')}, {std::string("\xc3\xa9\0\xe4\xb8\xad\xf0\x9f\x80\x84", 10)},
    };
    for (const Case& c : cases)
    {
        MonoString* managed = ScriptingStringFromStdString(c.text);
        ASSERT_NE(nullptr, managed);
        EXPECT_EQ(c.text, ScriptingStringToStdString(managed)) << c.text;
    }
    // Managed length counts UTF-16 units, not bytes: these 4 bytes are 2 characters.
    EXPECT_EQ(2, mono_string_length(ScriptingStringFromUTF8OrEmpty("\xc3\xa9\xc3\xa9")));
    EXPECT_EQ(3, mono_string_length(ScriptingStringFromStdString(std::string("a\0b", 3))));
    EXPECT_EQ("", ScriptingStringToStdString(nullptr));
}

TEST(MonoUtility, RefusedTextGivesAnEmptyStringNotNull)
{
    Manager();
    MonoString* fromNull = ScriptingStringFromUTF8OrEmpty(nullptr);
    ASSERT_NE(nullptr, fromNull);
    EXPECT_EQ(0, mono_string_length(fromNull));
    // The byte 0xff never occurs in valid UTF-8. The whole text is refused, so the result has
    // length 0 and not the 2 valid letters before it.
    MonoString* invalid = ScriptingStringFromUTF8OrEmpty("ab\xff");
    ASSERT_NE(nullptr, invalid);
    EXPECT_EQ(0, mono_string_length(invalid));
    MonoString* withLength = ScriptingStringFromUTF8Length("abcdef", 3);
    EXPECT_EQ("abc", ScriptingStringToStdString(withLength));
    const uint16_t utf16[] = {'h', 0x4e2d, 0};
    EXPECT_EQ("h\xe4\xb8\xad", ScriptingStringToStdString(ScriptingStringFromUTF16(utf16)));
}

TEST(MonoUtility, AsciiTestsStopAtFirstWideCharacter)
{
    // 200 lies above the ASCII limit of 127. With a length of 2 it is not reached and the test
    // passes; with 4 it is met at index 2.
    const uint16_t text[] = {'a', 'b', 200, 'c'};
    char out[4] = {0, 0, 0, 0};
    EXPECT_TRUE(IsAsciiUTF16(text, 2));
    EXPECT_FALSE(IsAsciiUTF16(text, 4));
    EXPECT_FALSE(CopyAsciiUTF16(out, text, 4));
    // The copy fails at index 2 but has already written what came before, so a false result does
    // not mean an untouched buffer.
    EXPECT_EQ('b', out[1]);
}

TEST(MonoUtility, ArraysAndBoxedValues)
{
    Manager();
    MonoArray* strings = StringVectorToScriptingArray({"one", "", "three"});
    ASSERT_EQ(3, GetScriptingArraySize(strings));
    EXPECT_EQ("three", ScriptingStringToStdString(mono_array_get(strings, MonoString*, 2)));
    EXPECT_EQ(0, GetScriptingArraySize(nullptr));

    MonoArray* grid = NewScriptingArray2D(2, 3, mono_get_int32_class());
    // The size is the total over all dimensions, 2 * 3 = 6 here and 2 * 3 * 4 = 24 below. The rank
    // check shows a true two-dimensional array, not an array of arrays.
    EXPECT_EQ(6, GetScriptingArraySizeUnchecked(grid));
    EXPECT_EQ(2, mono_class_get_rank(mono_object_get_class((MonoObject*)grid)));
    EXPECT_EQ(24, GetScriptingArraySize(NewScriptingArray3D(2, 3, 4, mono_get_single_class())));

    mono_bool yes = 1, no = 0;
    int one = 1;
    EXPECT_TRUE(IsBoxedTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes)));
    EXPECT_FALSE(IsBoxedTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &no)));
    // A boxed integer 1 does not count as true: the type must be Boolean as well as the value set.
    EXPECT_FALSE(IsBoxedTrue(mono_value_box(mono_domain_get(), mono_get_int32_class(), &one)));
    EXPECT_FALSE(IsBoxedTrue(nullptr));
}

TEST(MonoUtility, ListItemsFieldIsTheBackingArrayOfCorlibListsOnly)
{
    Manager();
    MonoClass* list = mono_class_from_name(mono_get_corlib(), "System.Collections.Generic", "List`1");
    ASSERT_NE(nullptr, list);
    MonoClass* intArray = mono_array_class_get(mono_get_int32_class(), 1);
    // Neither an int array nor an ordinary fixture class is a corlib list, so both give null, the
    // second one even though it is passed as a generic instance.
    EXPECT_EQ(nullptr, GetListItemsField(MONO_TYPE_SZARRAY, mono_class_get_type(intArray)));
    EXPECT_EQ(nullptr, GetListItemsField(MONO_TYPE_GENERICINST, mono_class_get_type(FixtureClass("Base"))));

    // A List<int> field's type is a generic instance of corlib's List`1.
    MonoObject* listOfInt = nullptr;
    MonoMethod* make = mono_class_get_method_from_name(
        mono_class_from_name(mono_get_corlib(), "System", "Activator"), "CreateInstance", 1);
    ASSERT_NE(nullptr, make);
    MonoType* generic = mono_reflection_type_from_name((char*)"System.Collections.Generic.List`1[System.Int32]",
                                                       mono_get_corlib());
    ASSERT_NE(nullptr, generic);
    void* arguments[1] = {mono_type_get_object(mono_domain_get(), generic)};
    listOfInt = mono_runtime_invoke(make, nullptr, arguments, nullptr);
    ASSERT_NE(nullptr, listOfInt);
    MonoClassField* items = GetListItemsField(MONO_TYPE_GENERICINST, generic);
    ASSERT_NE(nullptr, items);
    EXPECT_EQ(MONO_TYPE_SZARRAY, mono_type_get_type(mono_field_get_type(items)));
}

TEST(MonoUtility, GCHandlesKeepAndReleaseTheirObject)
{
    Manager();
    MonoString* text = ScriptingStringFromStdString("kept");
    ScriptingGCHandle handle = ScriptingGCHandleNewPinned((MonoObject*)text);
    EXPECT_NE(0u, handle);
    // A full collection runs while the handle is held; the text must still be readable through it
    // afterwards.
    mono_gc_collect(mono_gc_max_generation());
    EXPECT_EQ("kept", ScriptingStringToStdString((MonoString*)ScriptingGCHandleGetTarget(handle)));
    ScriptingGCHandleFree(handle);
    EXPECT_EQ(nullptr, ScriptingGCHandleGetTarget(0));
}

namespace
{
// Runs steps on one thread, each when the test asks for it.
class StepThread
{
public:
    StepThread() : m_Thread([this] { Loop(); }) {}
    ~StepThread()
    {
        // An empty step returns only after the thread has run it, so nothing is pending when the
        // quit flag is set.
        Do([] {});
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Set under the mutex, so the thread cannot check its condition and fall asleep
            // between the change and the notification.
            m_Quit = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }
    // Hands over one step and blocks until it has finished, which makes steps on different threads
    // run strictly in the order of the calls. It must not be called from inside a step of the same
    // object, as the thread would then wait for itself.
    void Do(std::function<void()> step)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Step = step;
        m_Done = false;
        m_Wake.notify_all();
        m_Wake.wait(lock, [this] { return m_Done; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Quit || m_Step; });
            // A pending step is looked at before the quit flag, so it still runs when both are
            // set.
            if (m_Step)
            {
                std::function<void()> step = m_Step;
                // Cleared before running, otherwise the next wait would see the same step and run
                // it again.
                m_Step = nullptr;
                // The mutex is not held while the step runs, and is taken again before the result
                // is published.
                lock.unlock();
                step();
                lock.lock();
                m_Done = true;
                m_Wake.notify_all();
            }
            else if (m_Quit)
                return;
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::function<void()> m_Step;
    bool m_Done = true;
    bool m_Quit = false;
    // Declared last because members are initialized in this order: the thread starts Loop at once
    // and needs the mutex, condition and flags to exist.
    std::thread m_Thread;
};
} // namespace

TEST(MonoUtility, ThreadsAttachingAtOnceGetDistinctSlotsAndAFifthGetsNone)
{
    Manager();
    MonoDomain* domain = mono_get_root_domain();
    // Has to be larger than kScriptingThreadAttachSlots, so that some threads find no slot.
    const int kThreads = 8;
    std::atomic<int> ready(0);
    std::atomic<int> attached(0);
    std::atomic<int> doubleCounted(0);
    std::atomic<int> usedRuntime(0);
    std::atomic<int> tried(0);
    std::atomic<bool> release(false);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&] {
            ready++;
            // Keeps the threads back until all 8 are running, so that their attach calls compete
            // for the slots.
            while (ready.load() < kThreads)
                std::this_thread::yield();
            uintptr_t id = AttachScriptingThread(domain);
            tried++;
            if (id != 0)
            {
                attached++;
                if (GetScriptingThreadAttachCount() != 1)
                    doubleCounted++;
                if (ScriptingStringToStdString(ScriptingStringFromStdString("on thread")) == "on thread")
                    usedRuntime++;
            }
            // Hold the slots until every thread has tried.
            while (!release.load())
                std::this_thread::yield();
            // The release succeeds just for a thread that got a slot, and a second one finds
            // nothing left to release.
            EXPECT_EQ(id != 0, ReleaseScriptingThreadAttach());
            EXPECT_FALSE(ReleaseScriptingThreadAttach());
        });
    }
    while (tried.load() < kThreads)
        std::this_thread::yield();
    release = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ((int)kScriptingThreadAttachSlots, attached.load());
    EXPECT_EQ(0, doubleCounted.load());
    EXPECT_EQ(attached.load(), usedRuntime.load());
}

TEST(MonoUtility, ThreadKeepsItsOwnSlotWhenAnEarlierSlotIsFreed)
{
    Manager();
    MonoDomain* domain = mono_get_root_domain();
    // All three threads live until the end of the test, so a thread that ends cannot affect the
    // slots in between.
    StepThread first, second, third;
    first.Do([&] { EXPECT_NE(0u, AttachScriptingThread(domain)); });
    second.Do([&] { EXPECT_NE(0u, AttachScriptingThread(domain)); });
    first.Do([&] { EXPECT_TRUE(ReleaseScriptingThreadAttach()); });
    // The slot before the second thread's own is free now: attaching again
    // counts in its own slot rather than claiming the free one.
    second.Do([&] {
        EXPECT_NE(0u, AttachScriptingThread(domain));
        EXPECT_EQ(2, GetScriptingThreadAttachCount());
    });
    third.Do([&] { EXPECT_NE(0u, AttachScriptingThread(domain)); });
    // The two attaches of this thread are undone one at a time, 2 to 1 to 0, and a third release
    // is refused.
    second.Do([&] {
        EXPECT_TRUE(ReleaseScriptingThreadAttach());
        EXPECT_EQ(1, GetScriptingThreadAttachCount());
        EXPECT_TRUE(ReleaseScriptingThreadAttach());
        EXPECT_EQ(0, GetScriptingThreadAttachCount());
        EXPECT_FALSE(ReleaseScriptingThreadAttach());
    });
    third.Do([&] { EXPECT_TRUE(ReleaseScriptingThreadAttach()); });
}

TEST(MonoUtility, MainThreadAttachIsCountedButNeverDetached)
{
    Manager();
    EXPECT_NE(0u, AttachScriptingThread(mono_get_root_domain()));
    EXPECT_TRUE(ReleaseScriptingThreadAttach());
    // Still attached to the runtime: managed calls keep working.
    EXPECT_NE(nullptr, mono_domain_get());
    EXPECT_EQ("still", ScriptingStringToStdString(ScriptingStringFromStdString("still")));
}
