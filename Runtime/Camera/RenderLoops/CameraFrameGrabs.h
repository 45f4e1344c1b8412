#pragma once

// The host of grab passes: what the current camera renders into is copied
// into temporary render textures of the pool (RenderBufferManager), at the
// camera's viewport, in the camera's HDR format when it renders HDR. The
// render loop hands the frame's named grabs back to the pool after each
// camera's render.

void InstallCameraFrameGrabs();
// Gives every grab back to the pool and removes the host.
void UninstallCameraFrameGrabs();
