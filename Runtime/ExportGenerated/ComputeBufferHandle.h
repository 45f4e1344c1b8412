#pragma once

// The device name of a managed compute buffer, for the bindings that hand
// buffers to property sheets and draws: 0 for a null buffer or one that was
// released (or refused at creation). Neither GL device makes storage behind
// the name. The compute bindings of the rendering API define it.

#include "Runtime/Scripting/ScriptingTypes.h"

int GetComputeBufferHandle(ScriptingObjectPtr buffer);
