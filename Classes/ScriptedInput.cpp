/*
 * Reads scripted events from a file and replays them by frame number as application input. Load
 * parses the lines into a list, PushEvents feeds out those that are due, and ServePauseTurn counts
 * down a pause that PushEvents began. Pauses act through the installed ScriptedApplication, which
 * this code does not own.
 */
#include "Classes/ScriptedInput.h"

#include <cstdio>
#include <cstring>

#include "Classes/ViewOrientation.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/UIKit/UIApplication.h"
#include "PlatformDependent/iPhonePlayer/HardwareKeyboard.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
ScriptedApplication* gApplication = nullptr;
} // namespace

void SetScriptedApplication(ScriptedApplication* application)
{
    gApplication = application;
}

bool ParseScriptedEvent(const char* line, ScriptedEvent& event)
{
    char kind[16];
    event.y = 0;
    event.text.clear();
    int consumed = 0;
    // `%n` is not counted in the result, hence the 2 and the separate check of `consumed`. "12
    // type hello" gives frame 12 and consumed 8, so the text is "hello".
    if (sscanf(line, "%ld %15s %n", &event.frame, kind, &consumed) == 2 && consumed > 0)
    {
        // The rest of the line, without its line end; an empty text is no event.
        std::string text(line + consumed);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (strcmp(kind, "type") == 0)
        {
            if (text.empty())
                return false;
            event.phase = kScriptedType;
            event.x = event.y = 0;
            event.text = text;
            return true;
        }
        if (strcmp(kind, "key") == 0)
        {
            event.phase = kScriptedKey;
            event.x = StringToKey(text);
            // An unknown name, or a key without a platform counterpart, makes the line no event.
            return event.x != 0 && PlatformKeyForKeyCode(event.x) != 0;
        }
    }
    // Parsed again with numbers: "40 pause 3" yields three fields, the other kinds below need
    // four.
    int fields = sscanf(line, "%ld %15s %d %d", &event.frame, kind, &event.x, &event.y);
    if (fields == 3 && strcmp(kind, "pause") == 0 && event.x > 0)
    {
        event.phase = kScriptedPause;
        return true;
    }
    if (fields != 4)
        return false;
    if (strcmp(kind, "resize") == 0)
    {
        event.phase = kScriptedResize;
        return true;
    }
    event.phase = strcmp(kind, "down") == 0 ? 0 : strcmp(kind, "move") == 0 ? 1 : strcmp(kind, "up") == 0 ? 3 : -1;
    return event.phase >= 0;
}

void ScriptedInput::Load(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "r");
    if (file == nullptr)
    {
        ErrorString(FormatToString("Cannot read the input events '%s'", path.c_str()));
        return;
    }
    char line[256];
    while (fgets(line, sizeof(line), file) != nullptr)
    {
        ScriptedEvent event;
        if (ParseScriptedEvent(line, event))
            m_Events.push_back(event);
    }
    fclose(file);
}

void ScriptedInput::PushEvents(long nextFrame)
{
    // Events go in file order: one whose frame lies ahead holds back those after it, and one whose
    // frame has passed goes in at once.
    while (m_NextEvent < m_Events.size() && m_Events[m_NextEvent].frame <= nextFrame)
    {
        const ScriptedEvent& event = m_Events[m_NextEvent++];
        if (event.phase == kScriptedPause)
        {
            if (gApplication == nullptr)
                continue;
            gApplication->ResignActive();
            m_PauseTurnsLeft = event.x;
        }
        else if (event.phase == kScriptedResize)
        {
            // The engine hears of a new size only when the surface took it, and gets the surface's
            // actual size.
            if (ResizeSystemSurface(event.x, event.y))
                SurfaceResized(GetSurfaceWidth(), GetSurfaceHeight());
        }
        else if (event.phase == kScriptedType)
            UIApplicationPushText(event.text);
        else if (event.phase == kScriptedKey)
            UIApplicationPushKeyPress(PlatformKeyForKeyCode(event.x));
        else
            UIApplicationPushMouseEvent(event.phase, event.x, event.y);
    }
}

bool ScriptedInput::ServePauseTurn()
{
    if (m_PauseTurnsLeft <= 0 || gApplication == nullptr)
        return false;
    // The frame is requested before the countdown, so "pause 3" asks for three frames and becomes
    // active after the third.
    gApplication->RequestFrame();
    if (--m_PauseTurnsLeft == 0)
        gApplication->BecomeActive();
    return true;
}
