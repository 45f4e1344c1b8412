#pragma once

// The classes of the asset-loading area: PreloadData, AssetBundle and
// ResourceManager. Handed to the class registry as one area.
void RegisterAssetClasses();
