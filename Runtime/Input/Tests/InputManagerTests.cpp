#include "Runtime/Input/InputManager.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Input/TimeManager.h"

namespace
{
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InputManager::RegisterClass();
        Object::InitializeAllClasses();
        input = Object::Produce<InputManager>();
        GetTimeManager().ResetTime();
    }
    void TearDown() override
    {
        DeleteObject(input);
        Object::CleanupAllClasses();
    }
    // One frame of dt seconds: axes are evaluated, then the frame ends.
    void Frame(float dt)
    {
        GetTimeManager().NextFrame(dt);
        input->ProcessInput();
    }
    void EndFrame() { input->EndFrame(); }
    // A whole frame as the player loop runs it.
    void Step(float dt)
    {
        Frame(dt);
        EndFrame();
    }

    InputManager* input = nullptr;
};
} // namespace

TEST(KeyNames, NamesAndCodesMapBothWays)
{
    struct Case
    {
        int code;
        const char* name;
    };
    const Case named[] = {{32, "space"}, {97, "a"}, {48, "0"}, {36, "$"}, {256, "[0]"}, {270, "[+]"},
                          {282, "f1"}, {296, "f15"}, {323, "mouse 0"}, {330, "joystick button 0"},
                          {331, "joystick button 1"}, {350, "joystick 1 button 0"}, {569, "joystick 11 button 19"},
                          {160, "world 0"}, {255, "world 95"}, {313, "alt gr"}};
    for (const Case& c : named)
    {
        EXPECT_EQ(c.name, KeyToString(c.code));
        EXPECT_EQ(c.code, StringToKey(c.name));
    }
    for (int unnamed : {0, 37, 65, 90, 123, 297, 299, 570, -1})
        EXPECT_EQ("", KeyToString(unnamed)) << unnamed;
    for (const char* unknown : {"Space", "joystick 0 button 1", "", "mouse 7"})
        EXPECT_EQ(0, StringToKey(unknown)) << unknown;
}

TEST_F(InputManagerTest, KeyAxisRisesSnapsAndFallsBack)
{
    const int right = StringToKey("right");
    const int left = StringToKey("left");
    input->SetKeyState(right, true);
    Step(0.1f);
    EXPECT_NEAR(0.3f, input->GetAxis("Horizontal"), 1e-5f);
    EXPECT_EQ(1.0f, input->GetAxisRaw("Horizontal"));
    for (int i = 0; i < 5; i++)
        Step(0.1f);
    EXPECT_EQ(1.0f, input->GetAxis("Horizontal"));

    // Both held: frozen, raw 0.
    input->SetKeyState(left, true);
    Step(0.1f);
    EXPECT_EQ(1.0f, input->GetAxis("Horizontal"));
    EXPECT_EQ(0.0f, input->GetAxisRaw("Horizontal"));

    // Only left while positive: snap to 0 first, then move down.
    input->SetKeyState(right, false);
    Step(0.1f);
    EXPECT_EQ(0.0f, input->GetAxis("Horizontal"));
    Step(0.1f);
    EXPECT_NEAR(-0.3f, input->GetAxis("Horizontal"), 1e-5f);

    // Released: gravity brings it back at the same rate.
    input->SetKeyState(left, false);
    Step(0.05f);
    EXPECT_NEAR(-0.15f, input->GetAxis("Horizontal"), 1e-5f);
    Step(0.1f);
    EXPECT_EQ(0.0f, input->GetAxis("Horizontal"));
}

TEST_F(InputManagerTest, JoystickAxesUseTheDeadZoneAndInvert)
{
    struct Case
    {
        float stored;
        float horizontal;
    };
    const Case cases[] = {{0.5f, (0.5f - 0.19f) / 0.81f}, {0.19f, 0.0f}, {0.18f, 0.0f}, {-2.0f, -1.0f}, {1.5f, 1.0f}};
    for (const Case& c : cases)
    {
        input->SetJoystickAxis(3, 0, c.stored);
        Frame(0.016f);
        EXPECT_NEAR(c.horizontal, input->GetAxis("Horizontal"), 1e-5f) << c.stored;
    }
    input->SetJoystickAxis(3, 0, 0.0f);
    input->SetJoystickAxis(2, 1, 0.5f);
    Frame(0.016f);
    EXPECT_NEAR(-(0.5f - 0.19f) / 0.81f, input->GetAxis("Vertical"), 1e-5f);
    // The stored raw value is inverted too; raw queries of joystick axes
    // answer the processed value.
    EXPECT_EQ(-0.5f, input->GetAxes()[10].m_RawValue);
    EXPECT_NEAR(-(0.5f - 0.19f) / 0.81f, input->GetAxisRaw("Vertical"), 1e-5f);
}

TEST_F(InputManagerTest, AKeyPressedAndReleasedBetweenFramesReadsForOneFrame)
{
    const int space = StringToKey("space");
    input->SetKeyState(space, true);
    input->SetKeyState(space, false);
    Frame(0.016f);
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_TRUE(input->GetKeyDown(space));
    EXPECT_TRUE(input->GetKeyUp(space));
    EXPECT_TRUE(input->GetButtonDown("Jump"));
    EXPECT_TRUE(input->GetButtonUp("Jump"));
    EndFrame();
    Frame(0.016f);
    EXPECT_FALSE(input->GetKey(space));
    EXPECT_FALSE(input->GetKeyDown(space));
    EXPECT_FALSE(input->GetKeyUp(space));
    EXPECT_FALSE(input->AnyKey());
    // Codes outside the table are ignored.
    input->SetKeyState(kKeyCodeCount, true);
    input->SetKeyState(-3, true);
    EXPECT_FALSE(input->AnyKey());
}

TEST_F(InputManagerTest, ResetRestoresTheFifteenDefaultAxes)
{
    input->GetAxes().clear();
    input->GetAxes().push_back(InputAxis("Custom"));
    input->Reset();
    ASSERT_EQ(15u, input->GetAxes().size());
    const char* names[] = {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y",
                           "Mouse ScrollWheel", "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump"};
    for (size_t i = 0; i < 15; i++)
        EXPECT_EQ(names[i], input->GetAxes()[i].m_Name);
    EXPECT_EQ(StringToKey("mouse 0"), input->GetAxes()[2].m_AltPositiveButton);
    EXPECT_TRUE(input->GetAxes()[10].m_Invert);
}
