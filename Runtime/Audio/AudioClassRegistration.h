#pragma once

// The audio area's engine classes.
void RegisterAudioClasses();
