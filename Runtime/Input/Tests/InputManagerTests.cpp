/*
 * Checks the key names, axis evaluation, key edges, default axes and stored form of the input
 * manager. The fixture gives each of its tests a freshly produced manager; a test writes raw state
 * with the setters, evaluates it with Frame or Step, and compares what the queries return. Frame
 * leaves the key edges readable and Step clears them. The storage test reads the written bytes
 * through StoredAxis, a separate description of the layout, so a mistake shared by InputAxis's
 * reading and writing would still show.
 */
#include "Runtime/Input/InputManager.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
// Classes must be registered before InitializeAllClasses, and both come before the manager is
// produced; teardown goes the other way, deleting the manager before the classes are cleaned up.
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
        // The time goes first because ProcessInput takes its delta time from the time manager. The
        // key edges stay set, so GetKeyDown can still be checked until EndFrame.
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
    // Many cases sit at the ends of the numbered ranges: 255 is 160 + 95, 296 is 281 + 15, 350 is
    // 330 + 20 and 569 is 330 + 20 * 11 + 19.
    const Case named[] = {{32, "space"}, {97, "a"}, {48, "0"}, {36, "$"}, {256, "[0]"}, {270, "[+]"},
                          {282, "f1"}, {296, "f15"}, {323, "mouse 0"}, {330, "joystick button 0"},
                          {331, "joystick button 1"}, {350, "joystick 1 button 0"}, {569, "joystick 11 button 19"},
                          {160, "world 0"}, {255, "world 95"}, {313, "alt gr"}};
    for (const Case& c : named)
    {
        EXPECT_EQ(c.name, KeyToString(c.code));
        EXPECT_EQ(c.code, StringToKey(c.name));
    }
    // Code 0, codes skipped inside the table (37, the capitals' ends 65 and 90, 123 just past 'z',
    // two between f15 and numlock) and the first codes outside it on either side.
    for (int unnamed : {0, 37, 65, 90, 123, 297, 299, 570, -1})
        EXPECT_EQ("", KeyToString(unnamed)) << unnamed;
    // Each misses for its own reason: a capital, a number on joystick 0, whose names have none, an
    // empty name, and a mouse button past 6.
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
    // Six steps of 0.3 would add up to 1.8; the clamp yields exactly 1, so equality is checked
    // without a tolerance.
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
    // A full step would carry -0.15 to 0.15; gravity stops at 0.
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
    // 0.19 lies on the edge of the dead zone and still gives 0, since (0.19 - 0.19) / 0.81 is 0.
    // -2 and 1.5 are clamped before any scaling.
    const Case cases[] = {{0.5f, (0.5f - 0.19f) / 0.81f}, {0.19f, 0.0f}, {0.18f, 0.0f}, {-2.0f, -1.0f}, {1.5f, 1.0f}};
    for (const Case& c : cases)
    {
        // Joystick 3 is written, but the default axis reads joystick 0, so this also covers the
        // merge in ProcessInput.
        input->SetJoystickAxis(3, 0, c.stored);
        Frame(0.016f);
        EXPECT_NEAR(c.horizontal, input->GetAxis("Horizontal"), 1e-5f) << c.stored;
    }
    input->SetJoystickAxis(3, 0, 0.0f);
    // The joystick's Vertical reads axis 1 and is inverted by default, so a stick at 0.5 comes out
    // near -0.38.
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
    // Both edges are recorded though the key ends up released; GetKey is true through the down
    // edge alone.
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
    // A lone custom axis makes the difference visible: if Reset only appended, the count would be
    // 16.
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

namespace
{
// An axis as it is stored: the buttons as key names, in the stored order.
struct StoredAxis
{
    std::string name, descriptiveName, descriptiveNegativeName;
    std::string negativeButton, positiveButton, altNegativeButton, altPositiveButton;
    float gravity = 0, dead = 0, sensitivity = 0;
    bool snap = false, invert = false;
    int type = 0, axis = 0, joyNum = 0;

    static const char* GetTypeString() { return "InputAxis"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order follows InputAxis::Transfer. One name serves all seven strings, so they are
        // told apart by position alone.
        for (std::string* text : {&name, &descriptiveName, &descriptiveNegativeName, &negativeButton, &positiveButton,
                                  &altNegativeButton, &altPositiveButton})
        {
            transfer.Transfer(*text, "text");
            transfer.Align();
        }
        transfer.Transfer(gravity, "gravity");
        transfer.Transfer(dead, "dead");
        transfer.Transfer(sensitivity, "sensitivity");
        transfer.Transfer(snap, "snap");
        transfer.Transfer(invert, "invert");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(axis, "axis");
        transfer.Transfer(joyNum, "joyNum");
    }
};
} // namespace

// The manager stores its axes under "m_Axes": each an "InputAxis" of
// version 3 whose four buttons are key names, an unnamed code written as ""
// and an unknown or empty name read as 0.
TEST_F(InputManagerTest, TheAxesAreStoredWithTheirButtonsAsKeyNames)
{
    TypeTree tree;
    TypeTreeTransfer typeTree(tree, 0, input, (SInt32)sizeof(InputManager));
    input->TransferTypeTree(typeTree);
    EXPECT_EQ("InputManager", tree.m_Type);
    const TypeTree* axes = FindTypeTreeChildByPath(tree, "m_Axes");
    ASSERT_NE(nullptr, axes);
    EXPECT_EQ("vector", axes->m_Type);
    EXPECT_EQ(2048, axes->m_MetaFlag & 2048);
    const TypeTree* element = FindTypeTreeChildByPath(tree, "m_Axes.Array.data");
    ASSERT_NE(nullptr, element);
    EXPECT_EQ("InputAxis", element->m_Type);
    EXPECT_EQ(3, element->m_Version);
    // Below "m_Axes" every field inherits its flag: an axis alone shows the
    // fields' own.
    InputAxis alone;
    TypeTree axisTree;
    TypeTreeTransfer axisTransfer(axisTree, 0, &alone, (SInt32)sizeof(InputAxis));
    axisTransfer.Transfer(alone, "Base");
    const TypeTree* axis = &axisTree;
    EXPECT_EQ("InputAxis", axis->m_Type);
    EXPECT_EQ(3, axis->m_Version);
    const struct
    {
        const char* name;
        const char* type;
        bool flagged;
    } fields[] = {{"m_Name", "string", false},        {"descriptiveName", "string", false},
                  {"descriptiveNegativeName", "string", false}, {"negativeButton", "string", true},
                  {"positiveButton", "string", true}, {"altNegativeButton", "string", false},
                  {"altPositiveButton", "string", false}, {"gravity", "float", false},
                  {"dead", "float", false},           {"sensitivity", "float", true},
                  {"snap", "bool", false},            {"invert", "bool", false},
                  {"type", "int", true},              {"axis", "int", false},
                  {"joyNum", "int", false}};
    // Asserted, not just expected, because the loop indexes fields by child and would run past the
    // array if there were more.
    ASSERT_EQ(sizeof(fields) / sizeof(fields[0]), axis->m_Children.size());
    size_t i = 0;
    for (const TypeTree& field : axis->m_Children)
    {
        EXPECT_EQ(fields[i].name, field.m_Name) << i;
        EXPECT_EQ(fields[i].type, field.m_Type) << fields[i].name;
        EXPECT_EQ(fields[i].flagged, (field.m_MetaFlag & 2048) != 0) << fields[i].name;
        i++;
    }

    InputAxis jump("Jump");
    // Covers the two ways to an empty name: negative is 0 and alternative negative is 37, a code
    // without a name.
    jump.MakeKeyAxis(StringToKey("space"), 0, StringToKey("joystick button 1"), 37);
    // Set after MakeKeyAxis, which would put the type back to kKeyOrButton.
    jump.m_Type = InputAxis::kJoystickAxis;
    jump.m_Axis = 2;
    jump.m_JoyNum = 3;
    input->GetAxes().assign(1, jump);
    std::vector<UInt8> bytes = WriteObjectBytes(*input);
    std::vector<StoredAxis> stored;
    // ReadValue's result must equal the byte count, so nothing may be left over: the manager
    // writes its axes and no more.
    ASSERT_EQ(long(bytes.size()), ReadValue(stored, bytes));
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ("Jump", stored[0].name);
    EXPECT_EQ("", stored[0].negativeButton);
    EXPECT_EQ("space", stored[0].positiveButton);
    EXPECT_EQ("", stored[0].altNegativeButton) << "37 has no name";
    EXPECT_EQ("joystick button 1", stored[0].altPositiveButton);
    EXPECT_EQ(3.0f, stored[0].gravity);
    EXPECT_EQ(3.0f, stored[0].sensitivity);
    EXPECT_TRUE(stored[0].snap);
    EXPECT_EQ(InputAxis::kJoystickAxis, stored[0].type);
    EXPECT_EQ(2, stored[0].axis);
    EXPECT_EQ(3, stored[0].joyNum);

    // Each button gets a different kind of name: wrong case, valid, unknown and empty. Reading
    // goes through the manager this time, into InputAxis.
    stored[0].negativeButton = "Space";
    stored[0].positiveButton = "left shift";
    stored[0].altNegativeButton = "no such key";
    stored[0].altPositiveButton = "";
    ASSERT_TRUE(ReadObjectBytes(*input, WriteValue(stored)));
    ASSERT_EQ(1u, input->GetAxes().size());
    const InputAxis& read = input->GetAxes()[0];
    EXPECT_EQ("Jump", read.m_Name);
    EXPECT_EQ(0, read.m_NegativeButton) << "names are lower case";
    EXPECT_EQ(StringToKey("left shift"), read.m_PositiveButton);
    // Rules out a match in which both sides of the line above are 0.
    EXPECT_NE(0, read.m_PositiveButton);
    EXPECT_EQ(0, read.m_AltNegativeButton);
    EXPECT_EQ(0, read.m_AltPositiveButton);
    // The last stored field arriving intact shows that reading stayed in step through the strings
    // and bools.
    EXPECT_EQ(3, read.m_JoyNum);
}
