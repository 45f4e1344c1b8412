#pragma once
// Scripted input for tests and demonstrations (--input-events FILE): one
// event a line, replayed before the frame it names.
//   "F down|move|up X Y"  a mouse event in window pixels, origin top-left
//   "F pause N"           the application resigns active for N turns of the
//                         run loop, then becomes active again
//   "F resize W H"        the window (or the headless framebuffer) takes a
//                         new size, as if its user had resized it
//   "F type TEXT"         TEXT (UTF-8, the rest of the line) is typed on the
//                         keyboard: into the on-screen keyboard's editor while
//                         one is open, else into the game (Input.inputString)
//   "F key NAME"          the key of that engine key name ("backspace",
//                         "return", "page up", "a") is pressed and released
// Lines of any other shape are skipped.
#include <string>
#include <vector>

struct ScriptedEvent
{
    long frame;
    // 0 down, 1 move, 3 up (the mouse's phases), or one of the kinds below.
    int phase;
    // The position; a pause's turns, a resize's width; a key's engine code.
    int x, y;
    // The typed text of a type event.
    std::string text;
};

// What a scripted pause asks of the application (the delegate, above this
// file): to resign active, a frame at each turn of the run loop meanwhile,
// and to become active again. The shell's wiring installs it once; without
// one a pause does nothing.
class ScriptedApplication
{
public:
    virtual ~ScriptedApplication() {}
    virtual void ResignActive() = 0;
    virtual void RequestFrame() = 0;
    virtual void BecomeActive() = 0;
};
void SetScriptedApplication(ScriptedApplication* application);

const int kScriptedPause = -2;
const int kScriptedResize = -3;
const int kScriptedType = -4;
const int kScriptedKey = -5;

// One line of the file; false for a line that is no event.
bool ParseScriptedEvent(const char* line, ScriptedEvent& event);

class ScriptedInput
{
public:
    // Reads the file's events; a file that cannot be read is an engine
    // error and leaves no events.
    void Load(const std::string& path);
    // Events scripted for the frame about to run go in before its event
    // intake.
    void PushEvents(long nextFrame);
    // A turn of the run loop inside a scripted pause: the frame is asked for
    // (and returns at once while resigned), and the last turn makes the
    // application active again. False, doing nothing, outside a pause.
    bool ServePauseTurn();

private:
    std::vector<ScriptedEvent> m_Events;
    size_t m_NextEvent = 0;
    int m_PauseTurnsLeft = 0;
};
