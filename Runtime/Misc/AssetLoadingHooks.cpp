/*
 * Holds one process-wide pointer to the hook table; a null argument puts the all-null table back,
 * so callers test single entries but not the table.
 */
#include "Runtime/Misc/AssetLoadingHooks.h"

namespace
{
const AssetLoadingHooks kNoHooks = {};
const AssetLoadingHooks* gHooks = &kNoHooks;
} // namespace

void SetAssetLoadingHooks(const AssetLoadingHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &kNoHooks;
}

const AssetLoadingHooks& GetAssetLoadingHooks()
{
    return *gHooks;
}
