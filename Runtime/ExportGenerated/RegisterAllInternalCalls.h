#pragma once

// Registers the internal calls of every bindings area; called once by
// InitializeScriptRuntime, before any managed code runs.
void RegisterAllInternalCalls();
