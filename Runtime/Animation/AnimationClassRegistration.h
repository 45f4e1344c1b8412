#pragma once

// The classes of the animation area, handed to the class registry as one
// area: Motion and AnimationClip.
void RegisterAnimationClasses();
