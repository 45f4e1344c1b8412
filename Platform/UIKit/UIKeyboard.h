#pragma once
// Text entry of our application kit on SDL2: text editors (a one-line field
// and a multi-line view), the toolbars beside them, and the keyboard, which
// on a desktop is the physical one reached through SDL's text input (UTF-8
// text, IME composition, editing keys). One editor at a time is the first
// responder; while one is, the pumped key and text events edit it.
#include <string>

union SDL_Event;

struct UIFrame
{
    float x = 0, y = 0, width = 0, height = 0;
};

// The editors' return key: the default one, or Done.
enum UIReturnKeyType
{
    kUIReturnKeyDefault = 0,
    kUIReturnKeyDone = 9
};

class UITextEditor;

// Receives what the user does in an editor and the keyboard's notifications.
class UITextEditorDelegate
{
public:
    virtual ~UITextEditorDelegate() {}
    // Return on a one-line editor; true ends the edit.
    virtual bool TextEditorShouldReturn(UITextEditor& editor) = 0;
    // Escape: the user gave the edit up.
    virtual void TextEditorCancelled(UITextEditor& editor) = 0;
    // The keyboard came up; its frame in view points (centre and bounds as
    // the keyboard reports them).
    virtual void KeyboardDidShow(float centerX, float centerY, float boundsWidth, float boundsHeight) = 0;
    virtual void KeyboardWillHide() = 0;
    virtual void KeyboardDidChangeFrame(const UIFrame& frame) = 0;
};

class UITextEditor
{
public:
    explicit UITextEditor(bool multiline) : m_Multiline(multiline) {}

    bool IsMultiline() const { return m_Multiline; }
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    // The IME's composition not yet committed, and the byte offset of the
    // insertion point in the text.
    const std::string& GetComposition() const { return m_Composition; }
    size_t GetCursor() const { return m_Cursor; }

    std::string placeholder;
    int keyboardType = 0;
    bool autocorrection = true;
    bool secureTextEntry = false;
    bool alertAppearance = false;
    int returnKeyType = kUIReturnKeyDefault;
    float fontSize = 18.0f;
    UIFrame frame;
    bool hidden = false;
    UITextEditorDelegate* delegate = nullptr;

    // The text as drawn: bullets for secure entry, one per character.
    std::string DisplayText() const;

    bool BecomeFirstResponder();
    void ResignFirstResponder();
    bool IsFirstResponder() const;

    // Editing (also reached by the pumped events).
    void InsertText(const std::string& utf8);
    void SetComposition(const std::string& utf8);
    // An SDL key (SDLK_*); true when the editor used it.
    bool PressKey(int key);

private:
    bool m_Multiline;
    std::string m_Text;
    std::string m_Composition;
    size_t m_Cursor = 0;
};

// A bar beside an editor with Done and Cancel.
struct UIToolbar
{
    UIFrame frame;
    bool hidden = true;
    bool inView = false;
};

// The editor that is first responder, or null.
UITextEditor* UIKeyboardFirstResponder();
// The view the keyboard reports against, in points; the shell sets it from
// its window.
void UIKeyboardSetViewSize(float width, float height);
float UIKeyboardViewWidth();
float UIKeyboardViewHeight();
// Hands one SDL event to the first responder; true when it took it.
bool UIKeyboardHandleEvent(const SDL_Event& event);
