#pragma once
// Internal calls of TavroEngine.WebCamTexture.
void RegisterWebCamTextureBindings();
