// The keyboard area's internal call as the script runtime binds it: under
// the property getter's own name, returning the rectangle by value.

#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/KeyboardBindings.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

namespace
{
struct Area
{
    float x, y, width, height;
};

TEST(KeyboardBindings, TheAreaIsTheGettersOwnCallAndComesBackByValue)
{
    RegisterKeyboardBindings();
    const void* function = FindRegisteredInternalCall("TavroEngine.TouchScreenKeyboard::get_area");
    ASSERT_NE(nullptr, function);
    Area area = reinterpret_cast<Area (*)()>(const_cast<void*>(function))();
    // No keyboard is shown.
    EXPECT_EQ(0.0f, area.x);
    EXPECT_EQ(0.0f, area.y);
    EXPECT_EQ(0.0f, area.width);
    EXPECT_EQ(0.0f, area.height);
}
} // namespace
