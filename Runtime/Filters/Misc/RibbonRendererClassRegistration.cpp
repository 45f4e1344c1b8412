/*
 * Registers the line and trail renderers under their class IDs, each with its own registration and
 * start-up callback and an empty cleanup, since neither class has anything global to release.
 */
#include "Runtime/Filters/Misc/RibbonRendererClassRegistration.h"

#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"

void RegisterRibbonRendererClasses()
{
    using namespace Tavro;
    Object::RegisterClassCallbacks(kLineRendererClassID, LineRenderer::RegisterClass, LineRenderer::InitializeClass,
                                   nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kTrailRendererClassID, TrailRenderer::RegisterClass, TrailRenderer::InitializeClass,
                                   nullptr, EmptyClassCallback);
}
