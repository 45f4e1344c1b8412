#pragma once
// The on-screen keyboard of scripts: one delegate serves every keyboard
// object a script makes and drives the one system keyboard (on a desktop,
// the physical keyboard through our kit's text editors) with an editing
// bar: a one-line field inside a toolbar with Done and Cancel, or a
// multi-line view above such a toolbar. Main thread only, except
// DestroyOnScreenKeyboardRequest, which any thread may call.
#include <cstdint>
#include <string>

#include "Platform/UIKit/UIKeyboard.h"

// UIKit's keyboard types: default, ASCII capable, numbers and punctuation,
// URL, number pad, phone pad, name phone pad, e-mail address.
const uint32_t kKeyboardTypeCount = 8;

struct OnScreenKeyboardRequest
{
    uint32_t keyboardType = 0;
    std::string placeholder;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

struct KeyboardArea
{
    float x = 0, y = 0, width = 0, height = 0;
};

class KeyboardDelegate : public UITextEditorDelegate
{
public:
    KeyboardDelegate();

    static KeyboardDelegate& Get();
    static KeyboardDelegate* GetIfCreated();

    void Show(uint32_t type, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& placeholder);
    void Hide();

    // The editing bar's buttons.
    void Done();
    void Cancel();

    std::string GetText(const OnScreenKeyboardRequest& request);
    void SetText(const OnScreenKeyboardRequest& request, const std::string& text);

    void BeforeRotation();
    void AfterRotation();

    bool TextEditorShouldReturn(UITextEditor& editor) override;
    void TextEditorCancelled(UITextEditor& editor) override;
    void KeyboardDidShow(float centerX, float centerY, float boundsWidth, float boundsHeight) override;
    void KeyboardWillHide() override;
    void KeyboardDidChangeFrame(const UIFrame& frame) override;

    std::string text;
    UITextEditor textView{true};
    UITextEditor textField{false};
    UITextEditor* inputView = nullptr;
    UIToolbar viewToolbar;
    UIToolbar fieldToolbar;
    UIToolbar* toolbar = nullptr;
    bool multiline = false;
    bool active = false;
    bool done = false;
    bool canceled = false;
    bool visible = false;

private:
    void LayoutKeyboardViews(float x, float y, float width, float height);
};

void CreateKeyboardDelegate();
void HideKeyboard();
void HideKeyboardIfPresent();
void BeforeKeyboardRotation();
void AfterKeyboardRotation();

// Makes a request (a keyboard type outside the table becomes the default
// one, with a warning), stores `text` in the delegate and shows the
// keyboard at once.
OnScreenKeyboardRequest* InitOnScreenKeyboardRequest(const std::string& text, const std::string& placeholder,
                                                     uint32_t keyboardType, bool autocorrection, bool multiline,
                                                     bool secure, bool alert);
// Frees the request on the main thread: at once there, else at the next
// keyboard call or frame.
void DestroyOnScreenKeyboardRequest(OnScreenKeyboardRequest* request);
// Frees the requests other threads gave up; main thread.
void FreePendingKeyboardRequests();
size_t PendingKeyboardRequestCount();

bool GetKeyboardHideInput();
void SetKeyboardHideInput(bool hide);
bool IsKeyboardInputHidden();
KeyboardArea GetKeyboardArea();
// The stored autorotation flags, indexes 1 to 4 (portrait, portrait upside
// down, landscape left, landscape right).
bool GetKeyboardAutorotation(int index);
void SetKeyboardAutorotation(int index, bool value);
bool IsKeyboardVisible();
