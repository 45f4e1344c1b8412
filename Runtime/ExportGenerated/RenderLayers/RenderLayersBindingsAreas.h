#pragma once

// The internal calls of the screen-space GUI (GUIElement, GUITexture,
// GUIText, GUILayer) and of Font, above the shaders: registered with the
// rendering API's areas, once, when the runtime has started.

class Font;

void RegisterGUIElementBindings();
void RegisterFontBindings();

// Every area above, in order; a second call does nothing.
void RegisterRenderLayersInternalCalls();

// After a font rebuilt its texture: the managed font's rebuild callback,
// when the font has a managed object and the scripts have the method.
void InvokeManagedFontTextureRebuildCallback(Font& font);
