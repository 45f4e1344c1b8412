#include "tools/Player/PlayerEngineHooks.h"

#include <string>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/Player/Player.h"

// The desktop player's engine has the device's camera texture among its
// classes, as the shell's has; the engine alone does not.
TEST(PlayerEngineHooks, TheStartedEngineHasTheDevicesCameraTexture)
{
    InitializeEngine();
    EXPECT_EQ(nullptr, Object::ClassIDToClassInfo(158));
    CleanupEngine();

    InstallPlayerEngineHooks();
    InitializeEngine();
    const ObjectClassInfo* info = Object::ClassIDToClassInfo(158);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(std::string("WebCamTexture"), info->className);
    EXPECT_EQ(158, Object::ClassNameToClassID("WebCamTexture"));
    CleanupEngine();
}
