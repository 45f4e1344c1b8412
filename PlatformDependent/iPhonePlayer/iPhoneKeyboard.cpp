/*
 * Drives a single shared keyboard delegate. A new request stores its text in the delegate and
 * calls Show, which picks the one-line or multi-line editor and gives it the focus; the keyboard
 * notifications then place the bar and keep active and visible up to date. Done and Cancel settle
 * the final text before Hide ends the edit. Requests hold only settings, so the text belongs to
 * the latest edit and not to a request.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"

#include <mutex>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Null until something first needs the keyboard; the rotation and visibility functions test for
// that instead of creating it.
KeyboardDelegate* gDelegate = nullptr;
bool gHideInput = false;
// What the last Show decided from gHideInput, the editor kind and the keyboard type. Changing
// gHideInput during an edit has no effect until the next Show.
bool gInputHidden = false;
KeyboardArea gArea;
bool gAutorotation[4] = {false, false, false, false};

// Guards gPending alone, the one piece of state here that other threads touch.
std::mutex gPendingLock;
std::vector<OnScreenKeyboardRequest*> gPending;

const float kToolbarHeight = 48.0f;

// Types 4, 5 and 6 (the pads) never hide the input.
bool TypeCanHideInput(uint32_t type)
{
    return type <= 3 || type == 7;
}

bool OnMainThread()
{
    return Thread::CurrentThreadIsMainThread();
}
} // namespace

KeyboardDelegate::KeyboardDelegate()
{
    textView.frame = UIFrame{0, 480, 480, 30};
    textView.delegate = this;
    textView.fontSize = 18.0f;
    textView.hidden = true;
    viewToolbar.frame = UIFrame{0, 160, 320, 64};
    viewToolbar.hidden = true;
    textField.frame = UIFrame{0, 0, 120, 30};
    textField.delegate = this;
    textField.fontSize = 20.0f;
    fieldToolbar.frame = UIFrame{0, 160, 320, 64};
    fieldToolbar.hidden = true;
}

KeyboardDelegate& KeyboardDelegate::Get()
{
    CreateKeyboardDelegate();
    return *gDelegate;
}

KeyboardDelegate* KeyboardDelegate::GetIfCreated()
{
    return gDelegate;
}

void KeyboardDelegate::Show(uint32_t type, bool autocorrection, bool multilineEdit, bool secure, bool alert,
                            const std::string& placeholder)
{
    FreePendingKeyboardRequests();
    // The old edit is closed while inputView and toolbar still point at its views. Hide sets done,
    // so the flags are reset only further down.
    if (active)
        Hide();
    multiline = multilineEdit;
    // With gHideInput on, a one-line edit of type 0 hides its input, while type 4 or any
    // multi-line edit keeps it shown.
    gInputHidden = gHideInput && !multiline && TypeCanHideInput(type);
    UITextEditor& editor = multiline ? textView : textField;
    if (!multiline)
    {
        editor.placeholder = placeholder;
        editor.returnKeyType = gInputHidden ? kUIReturnKeyDone : kUIReturnKeyDefault;
    }
    editor.SetText(text);
    editor.keyboardType = (int)type;
    editor.autocorrection = autocorrection;
    editor.secureTextEntry = secure;
    editor.alertAppearance = alert;
    inputView = &editor;
    toolbar = multiline ? &viewToolbar : &fieldToolbar;
    if (multiline)
        textView.hidden = false;
    toolbar->inView = true;
    done = false;
    canceled = false;
    active = true;
    // Comes last, so a notification raised from inside this call would find the editor, toolbar
    // and flags of the new edit.
    inputView->BecomeFirstResponder();
}

void KeyboardDelegate::KeyboardDidShow(float centerX, float centerY, float boundsWidth, float boundsHeight)
{
    if (inputView == nullptr)
        return;
    // Turns the centre into a top-left corner: centre (160, 372) with bounds 320 x 216 gives (0,
    // 264).
    LayoutKeyboardViews(centerX - boundsWidth * 0.5f, centerY - boundsHeight * 0.5f, boundsWidth, boundsHeight);
    toolbar->hidden = gInputHidden;
    active = true;
    visible = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const UIFrame& frame)
{
    if (toolbar != nullptr)
        toolbar->hidden = gInputHidden;
    active = true;
    visible = true;
    // A top edge at or below the bottom of the view means the keyboard has left the screen: with a
    // view height of 480, y = 480 hides and y = 264 lays out.
    if (frame.y >= UIKeyboardViewHeight())
    {
        active = false;
        visible = false;
        if (toolbar != nullptr)
            toolbar->hidden = true;
        textView.hidden = true;
        return;
    }
    LayoutKeyboardViews(frame.x, frame.y, frame.width, frame.height);
}

// Stacks the views upwards from the keyboard's top edge y. For y = 264 the toolbar starts at 216;
// a multi-line editor then starts at 116 when it is 100 high, or at 141 when it is 75 high. A
// one-line field only changes its width, 320 giving 166.
void KeyboardDelegate::LayoutKeyboardViews(float x, float y, float width, float height)
{
    // The status bar's share of the view: none on a desktop window.
    const float statusBar = 0.0f;
    if (!multiline)
    {
        fieldToolbar.frame = UIFrame{0, y - kToolbarHeight - statusBar, width, kToolbarHeight};
        textField.frame.width = width - 154.0f;
    }
    else
    {
        viewToolbar.frame = UIFrame{0, y - kToolbarHeight, width, kToolbarHeight};
        float editorHeight = GetScreenDPI() <= 300.0f ? 100.0f : 75.0f;
        textView.frame = UIFrame{0, y - kToolbarHeight - editorHeight, width, editorHeight};
        textView.hidden = false;
    }
    gArea = KeyboardArea{x, y, width, height};
}

void KeyboardDelegate::KeyboardWillHide()
{
    // Cleared before the null test, so the area reads as empty even when no edit was ever shown.
    gArea = KeyboardArea();
    if (inputView == nullptr)
        return;
    if (toolbar != nullptr)
        toolbar->hidden = true;
    textView.hidden = true;
    active = false;
    visible = false;
}

// Clears the visible state first and then gives up the focus. inputView and toolbar keep pointing
// at the last edit's views, and text is not written here, so it can still be read afterwards.
void KeyboardDelegate::Hide()
{
    KeyboardWillHide();
    if (inputView != nullptr)
        inputView->ResignFirstResponder();
    if (toolbar != nullptr)
        toolbar->inView = false;
    done = true;
}

void KeyboardDelegate::Done()
{
    // Must be read before Hide: once active is false, GetText returns this stored copy and no
    // longer asks the editor.
    if (inputView != nullptr)
        text = inputView->GetText();
    Hide();
}

void KeyboardDelegate::Cancel()
{
    // The editor forgets the abandoned text too, so reading it back after a
    // cancel gives the empty text.
    if (inputView != nullptr)
        inputView->SetText(std::string());
    text.clear();
    // A cancelled edit ends with both canceled and done set, because Hide adds done.
    canceled = true;
    Hide();
}

bool KeyboardDelegate::TextEditorShouldReturn(UITextEditor&)
{
    Done();
    return true;
}

void KeyboardDelegate::TextEditorCancelled(UITextEditor&)
{
    Cancel();
}

// The request only selects which editor to compare with the open one. A multi-line request asked
// about while the one-line field is open gets the stored text.
std::string KeyboardDelegate::GetText(const OnScreenKeyboardRequest& request)
{
    // The editor of the open edit gives its text even when the user emptied
    // it: keeping the last non-empty text made a field backspaced to nothing
    // show its old text until Done. Once the edit has ended, the text it
    // ended with (empty after Cancel) stands.
    const UITextEditor& editor = request.multiline ? textView : textField;
    if (active && inputView == &editor)
        text = editor.GetText();
    return text;
}

// Writes both the editor and the stored copy, so GetText returns the value whether or not the edit
// is still open.
void KeyboardDelegate::SetText(const OnScreenKeyboardRequest& request, const std::string& value)
{
    (request.multiline ? textView : textField).SetText(value);
    text = value;
}

// Hides the views but leaves visible set, which is how AfterRotation knows that there is something
// to bring back.
void KeyboardDelegate::BeforeRotation()
{
    if (!visible)
        return;
    if (multiline)
        textView.hidden = true;
    if (toolbar != nullptr)
        toolbar->hidden = true;
}

void KeyboardDelegate::AfterRotation()
{
    if (!visible)
        return;
    if (multiline)
        textView.hidden = false;
    if (toolbar != nullptr)
        toolbar->hidden = false;
    if (inputView != nullptr)
    {
        // Giving up and retaking the focus asks for the keyboard anew once the rotation is over.
        inputView->ResignFirstResponder();
        inputView->BecomeFirstResponder();
    }
}

void CreateKeyboardDelegate()
{
    if (gDelegate == nullptr)
        gDelegate = new KeyboardDelegate();
}

// Creates the delegate if needed and sets done even with no edit open; HideKeyboardIfPresent acts
// only on an active edit.
void HideKeyboard()
{
    KeyboardDelegate::Get().Hide();
}

void HideKeyboardIfPresent()
{
    if (gDelegate != nullptr && gDelegate->active)
        gDelegate->Hide();
}

void BeforeKeyboardRotation()
{
    if (gDelegate != nullptr)
        gDelegate->BeforeRotation();
}

void AfterKeyboardRotation()
{
    if (gDelegate != nullptr)
        gDelegate->AfterRotation();
}

OnScreenKeyboardRequest* InitOnScreenKeyboardRequest(const std::string& text, const std::string& placeholder,
                                                     uint32_t keyboardType, bool autocorrection, bool multiline,
                                                     bool secure, bool alert)
{
    // The type is unsigned, so one upper bound is enough: 7 passes, 8 becomes 0.
    if (keyboardType >= kKeyboardTypeCount)
    {
        WarningString(FormatToString("Keyboard type %u is not one of the keyboard types; the default keyboard is used",
                             keyboardType));
        keyboardType = 0;
    }
    OnScreenKeyboardRequest* request = new OnScreenKeyboardRequest();
    request->keyboardType = keyboardType;
    request->placeholder = placeholder;
    request->autocorrection = autocorrection;
    request->multiline = multiline;
    request->secure = secure;
    request->alert = alert;
    KeyboardDelegate& delegate = KeyboardDelegate::Get();
    // Stored before Show, which copies it into the editor.
    delegate.text = text;
    delegate.Show(keyboardType, autocorrection, multiline, secure, alert, placeholder);
    return request;
}

// The delegate keeps no pointer to a request, so freeing one neither closes the open edit nor
// changes its text.
void DestroyOnScreenKeyboardRequest(OnScreenKeyboardRequest* request)
{
    if (request == nullptr)
        return;
    if (OnMainThread())
    {
        delete request;
        return;
    }
    std::lock_guard<std::mutex> lock(gPendingLock);
    gPending.push_back(request);
}

void FreePendingKeyboardRequests()
{
    std::vector<OnScreenKeyboardRequest*> freeing;
    {
        std::lock_guard<std::mutex> lock(gPendingLock);
        // Swapping under the lock lets the deletes run outside it, so other threads wait only for
        // the swap.
        freeing.swap(gPending);
    }
    for (OnScreenKeyboardRequest* request : freeing)
        delete request;
}

size_t PendingKeyboardRequestCount()
{
    std::lock_guard<std::mutex> lock(gPendingLock);
    return gPending.size();
}

bool GetKeyboardHideInput()
{
    return gHideInput;
}

void SetKeyboardHideInput(bool hide)
{
    gHideInput = hide;
}

bool IsKeyboardInputHidden()
{
    return gInputHidden;
}

KeyboardArea GetKeyboardArea()
{
    return gArea;
}

bool GetKeyboardAutorotation(int index)
{
    // Indexes 1 to 4 map to slots 0 to 3; 0 or 5 reads as false, and the setter ignores them.
    return index >= 1 && index <= 4 ? gAutorotation[index - 1] : false;
}

void SetKeyboardAutorotation(int index, bool value)
{
    if (index >= 1 && index <= 4)
        gAutorotation[index - 1] = value;
}

bool IsKeyboardVisible()
{
    return gDelegate != nullptr && gDelegate->visible;
}
