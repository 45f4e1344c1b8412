#pragma once

// The frame loop's delivery of mouse events to scene objects.

// Once per frame, after input: SendMouseEvents.DoSendMouseEvents when the
// build settings say some script uses mouse messages and the host has
// enabled the dispatch (the dispatcher reads the Input class, whose calls
// only a host with platform input registers).
void PlayerSendMouseEvents();
void SetMouseEventDispatchEnabled(bool enabled);
