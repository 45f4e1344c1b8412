#pragma once
// The OpenGL ES surface of the shell on our GL context layer: an SDL2
// window when a display exists (or headless on request), otherwise an EGL
// surfaceless context whose main framebuffer is an FBO.
#include <string>

bool CreateSurface(bool headless, int width, int height);
void DestroySurface();
// Rebuilds the surface at the new size; presents are dropped meanwhile.
bool RecreateSurface(int width, int height);
void PresentSurface();
bool SurfaceIsWindowed();
int GetSurfaceWidth();
int GetSurfaceHeight();
// Writes the main framebuffer as PNG.
bool WriteSurfacePNG(const std::string& path);
// Every GL call of the shell is checked; errors print and the frame goes on.
void CheckGLError(const char* file, int line);
void ClearSurface(float r, float g, float b);
