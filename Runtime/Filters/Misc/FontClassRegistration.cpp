/*
 * Ties Font's registration, start-up and cleanup callbacks to kFontClassID, with the fourth slot
 * left empty.
 */
#include "Runtime/Filters/Misc/FontClassRegistration.h"

#include "Runtime/Filters/Misc/Font.h"

void RegisterFontClasses()
{
    Object::RegisterClassCallbacks(kFontClassID, Font::RegisterClass, Font::InitializeClass, nullptr,
                                   Font::CleanupClass);
}
