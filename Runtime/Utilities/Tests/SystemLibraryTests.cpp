/*
 * Exercises loading functions by name from system libraries that are opened at run time. A
 * SystemLibrary is opened first, then its functions fill a table of pointers or an array of stub
 * slots, and both are filled completely or left alone. Failures come back as text in an error
 * string, except for the open-once table, which reports to the console. The cases need libm.so.6,
 * and one needs libz.so.1, on the machine that runs them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/Utilities/StubLibrary.h"
#include "Runtime/Utilities/SystemLibrary.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// The loader gets only an address, a list of names and a count, so the members must be plain
// pointers in the same order as kMathNames.
struct MathApi
{
    double (*cos)(double) = nullptr;
    double (*sqrt)(double) = nullptr;
};
const char* const kMathNames[] = {"cos", "sqrt"};

TEST(SystemLibrary, FillsTheTableFromTheLibrariesOpened)
{
    SystemLibrary library;
    std::string error;
    // The function is found in the second library when the first lacks it.
    ASSERT_TRUE(library.Open({"libz.so.1", "libm.so.6"}, error)) << error;
    MathApi api;
    ASSERT_TRUE(LoadSystemLibraryFunctions(library, kMathNames, &api, 2, error)) << error;
    EXPECT_DOUBLE_EQ(api.sqrt(81.0), 9.0);
    EXPECT_DOUBLE_EQ(api.cos(0.0), 1.0);
    // Opening again keeps what is open.
    EXPECT_TRUE(library.Open({"libnot-there.so.9"}, error));
}

TEST(SystemLibrary, AMissingLibraryOpensNoneOfThem)
{
    SystemLibrary library;
    std::string error;
    // The first library does exist; it must be let go again when the second fails, so IsOpen is
    // false and a lookup of cos finds nothing.
    EXPECT_FALSE(library.Open({"libm.so.6", "libnot-there.so.9"}, error));
    EXPECT_NE(error.find("could not load libnot-there.so.9"), std::string::npos) << error;
    EXPECT_FALSE(library.IsOpen());
    error.clear();
    EXPECT_EQ(library.Find("cos", error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(SystemLibrary, AMissingFunctionLeavesTheTableUntouched)
{
    SystemLibrary library;
    std::string error;
    ASSERT_TRUE(library.Open({"libm.so.6"}, error)) << error;
    const char* const names[] = {"cos", "no_such_function_here"};
    MathApi api;
    EXPECT_FALSE(LoadSystemLibraryFunctions(library, names, &api, 2, error));
    EXPECT_EQ(error, "no function no_such_function_here in libm.so.6");
    // The lookup of cos succeeds before the second name fails, yet its pointer is not stored.
    EXPECT_EQ(api.cos, nullptr);
    EXPECT_EQ(api.sqrt, nullptr);
}

// Opened once for the process: the table a second time without opening
// anew, and a library that cannot be opened said once, then null each time.
struct OnceMathApi
{
    double (*cos)(double) = nullptr;
    double (*sqrt)(double) = nullptr;
};
struct MissingApi
{
    double (*cos)(double) = nullptr;
};

TEST(SystemLibrary, ATableOpenedOnceIsKeptAndAFailureSaidOnce)
{
    const OnceMathApi* math = OpenSystemLibraryTableOnce<OnceMathApi>({"libm.so.6"}, kMathNames, "no maths");
    ASSERT_NE(math, nullptr);
    EXPECT_DOUBLE_EQ(math->sqrt(16.0), 4.0);
    // The same table type returns the same address, and the missing library is never reported
    // because the first result is kept.
    EXPECT_EQ(math, OpenSystemLibraryTableOnce<OnceMathApi>({"libnot-there.so.9"}, kMathNames, "no maths"));

    // MissingApi is a separate type because the kept result belongs to the type; OnceMathApi would
    // return its filled table here.
    const char* const names[] = {"cos"};
    ConsoleCapture console;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(nullptr, OpenSystemLibraryTableOnce<MissingApi>({"libnot-there.so.9"}, names, "Test kit: no cosines"));
    EXPECT_EQ(1, console.Count("Test kit: no cosines: could not load libnot-there.so.9"));
}
} // namespace

// Stub slots are bound all at once from the names, or left as they were.
TEST(StubLibrary, BindsEverySlotOrNone)
{
    SystemLibrary library;
    std::string error;
    ASSERT_TRUE(library.Open({"libm.so.6"}, error)) << error;
    // The address of error serves as a non-null marker that no function lookup returns, so an
    // untouched slot can be recognised.
    void* slots[2] = {&error, &error};
    // The names lie in one literal separated by null characters, and the count tells how many to
    // read.
    ASSERT_TRUE(BindStubSlots(library, "sqrt\0cos", slots, 2, error)) << error;
    EXPECT_DOUBLE_EQ(reinterpret_cast<double (*)(double)>(slots[0])(81.0), 9.0);
    EXPECT_DOUBLE_EQ(reinterpret_cast<double (*)(double)>(slots[1])(0.0), 1.0);

    void* kept[3] = {&error, &error, &error};
    // The middle name is missing, so this covers both a slot already resolved and one not yet
    // reached.
    EXPECT_FALSE(BindStubSlots(library, "sqrt\0not_a_function\0cos", kept, 3, error));
    EXPECT_NE(error.find("no function not_a_function"), std::string::npos) << error;
    for (void* slot : kept)
        EXPECT_EQ(&error, slot);
}
