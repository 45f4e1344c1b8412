#pragma once

// The classes of the game-code area: the delayed-call manager. The behaviour
// classes come with the script behaviour (RegisterScriptBehaviourClasses).
// Handed to the class registry as one area.
void RegisterGameCodeClasses();
