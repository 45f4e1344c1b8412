/*
 * Edits UTF-8 text at a byte cursor and routes SDL's keyboard events to the one editor holding the
 * focus. Becoming first responder stores the editor in a shared pointer; from then on
 * UIKeyboardHandleEvent turns text, composition and key events into calls on it. The cursor has to
 * stay on a character boundary, which the two stepping helpers keep. The view size is shared state
 * too, read when an editor announces the keyboard.
 */
#include "Platform/UIKit/UIKeyboard.h"

#include "Platform/SDL/SDLLibrary.h"

namespace
{
// Borrowed, not owned; null while no editor has the focus.
UITextEditor* gFirstResponder = nullptr;
float gViewWidth = 0.0f;
float gViewHeight = 0.0f;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Steps back one byte, then over continuation bytes to a lead byte. In "aé" (bytes 61 C3 A9),
// offset 3 goes to 2, then 1.
size_t PreviousCharacter(const std::string& text, size_t at)
{
    if (at == 0)
        return 0;
    --at;
    while (at > 0 && IsContinuation((unsigned char)text[at]))
        --at;
    return at;
}

size_t NextCharacter(const std::string& text, size_t at)
{
    if (at >= text.size())
        return text.size();
    ++at;
    while (at < text.size() && IsContinuation((unsigned char)text[at]))
        ++at;
    return at;
}

void StartTextInput()
{
    if (const SDLApi* sdl = StartedSDL(SDL_INIT_VIDEO))
        sdl->SDL_StartTextInput();
}

} // namespace

void UITextEditor::SetText(const std::string& text)
{
    m_Text = text;
    m_Composition.clear();
    // An offset into the old text could lie past the new end or inside a character, so the cursor
    // goes to the end.
    m_Cursor = m_Text.size();
}

std::string UITextEditor::DisplayText() const
{
    if (!secureTextEntry)
        return m_Text;
    std::string bullets;
    for (size_t i = 0; i < m_Text.size(); i = NextCharacter(m_Text, i))
        bullets += "\xE2\x80\xA2";
    return bullets;
}

bool UITextEditor::BecomeFirstResponder()
{
    if (gFirstResponder == this)
        return true;
    // The previous editor gives up the focus first, which also discards its unfinished
    // composition.
    if (gFirstResponder != nullptr)
        gFirstResponder->ResignFirstResponder();
    gFirstResponder = this;
    m_Composition.clear();
    // Does nothing when SDL video is unavailable; the editor still becomes first responder and its
    // delegate is still told.
    StartTextInput();
    // The physical keyboard covers none of the view: a strip of no height
    // along its bottom edge.
    if (delegate != nullptr)
        delegate->KeyboardDidShow(gViewWidth * 0.5f, gViewHeight, gViewWidth, 0.0f);
    return true;
}

void UITextEditor::ResignFirstResponder()
{
    if (gFirstResponder != this)
        return;
    gFirstResponder = nullptr;
    m_Composition.clear();
    // Typing stays on: without an editor the keyboard types into the
    // application (UIApplicationDelegate::TextTyped).
}

bool UITextEditor::IsFirstResponder() const
{
    return gFirstResponder == this;
}

// Inserts byte by byte, moving the cursor along so that multi-byte characters keep their order.
// Inserting "é" at offset 1 leaves the cursor at 3. Committed text replaces any composition, hence
// the clear.
void UITextEditor::InsertText(const std::string& utf8)
{
    m_Composition.clear();
    for (char c : utf8)
    {
        // A one-line field keeps no line breaks.
        if (!m_Multiline && (c == '\n' || c == '\r'))
            continue;
        m_Text.insert(m_Text.begin() + m_Cursor, c);
        ++m_Cursor;
    }
}

void UITextEditor::SetComposition(const std::string& utf8)
{
    m_Composition = utf8;
}

bool UITextEditor::PressKey(int key)
{
    switch (key)
    {
        case SDLK_BACKSPACE:
        {
            // At the start of the text the range is empty: nothing is erased, yet the key counts
            // as used.
            size_t from = PreviousCharacter(m_Text, m_Cursor);
            m_Text.erase(from, m_Cursor - from);
            m_Cursor = from;
            return true;
        }
        case SDLK_DELETE:
            m_Text.erase(m_Cursor, NextCharacter(m_Text, m_Cursor) - m_Cursor);
            return true;
        case SDLK_LEFT:
            m_Cursor = PreviousCharacter(m_Text, m_Cursor);
            return true;
        case SDLK_RIGHT:
            m_Cursor = NextCharacter(m_Text, m_Cursor);
            return true;
        case SDLK_HOME:
            m_Cursor = 0;
            return true;
        case SDLK_END:
            m_Cursor = m_Text.size();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (m_Multiline)
            {
                // Goes through InsertText so that the cursor moves and the composition is cleared
                // as for typed text.
                InsertText("\n");
                return true;
            }
            if (delegate != nullptr)
                delegate->TextEditorShouldReturn(*this);
            return true;
        case SDLK_ESCAPE:
            if (delegate != nullptr)
                delegate->TextEditorCancelled(*this);
            return true;
        default:
            return false;
    }
}

UITextEditor* UIKeyboardFirstResponder()
{
    return gFirstResponder;
}

void UIKeyboardSetViewSize(float width, float height)
{
    gViewWidth = width;
    gViewHeight = height;
}

float UIKeyboardViewWidth()
{
    return gViewWidth;
}

float UIKeyboardViewHeight()
{
    return gViewHeight;
}

bool UIKeyboardHandleEvent(const SDL_Event& event)
{
    // With no first responder the event is declined, leaving the caller to pass it on. Keys that
    // PressKey doesn't know are declined too.
    UITextEditor* editor = gFirstResponder;
    if (editor == nullptr)
        return false;
    switch (event.type)
    {
        case SDL_TEXTINPUT:
            editor->InsertText(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            editor->SetComposition(event.edit.text);
            return true;
        case SDL_KEYDOWN:
            return editor->PressKey(event.key.keysym.sym);
        case SDL_KEYUP:
            return true;
        default:
            return false;
    }
}
