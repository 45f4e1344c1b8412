#pragma once
// Scripts and GUI code written for a mouse work on touches: the first three
// touches hold the three mouse buttons and the mouse sits at the average of
// the touch positions. Runs once per frame after the touches are updated.
#include <vector>

struct EmulatedMouseEvent
{
    int type;  // 0 down, 1 up, 2 move, 3 drag
    float position[2];  // GUI coordinates: y from the top of the screen
    int button;
    float pressure;
    unsigned clickCount;
};

void UpdateMouseFromTouches();
// Once per frame after the touches are updated: the mouse emulation, then
// its events (drag or move, presses and releases) into the GUI's queue.
void QueueTouchEventsForGUI();
// The events of the frames since the last call, oldest first; the GUI
// event queue takes them from here.
void TakeEmulatedMouseEvents(std::vector<EmulatedMouseEvent>& out);
// Screen height in pixels for the GUI's y flip.
void SetMouseEmulationScreenHeight(float height);
