/*
 * Registers three asset-loading classes with the object system, giving each class ID its
 * RegisterClass function and leaving the other three callbacks null.
 */
#include "Runtime/Misc/AssetClassRegistration.h"

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"

void RegisterAssetClasses()
{
    Object::RegisterClassCallbacks(kPreloadDataClassID, PreloadData::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kAssetBundleClassID, AssetBundle::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kResourceManagerClassID, ResourceManager::RegisterClass, nullptr, nullptr, nullptr);
}
