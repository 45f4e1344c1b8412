#pragma once

// The classes of the camera area: the render manager, cameras, scene
// settings with the renderer scene, occlusion portals and areas.
void RegisterCameraClasses();
