#pragma once

// Everything an internal call needs to take and give managed values, in one
// include, none of it the runtime's own headers:
// - handle types: ScriptingObjectPtr, ScriptingStringPtr, ScriptingArrayPtr,
//   ScriptingClassPtr and ScriptingBool in signatures (ScriptingTypes.h);
// - strings, managed to UTF-8 and back, and arrays of them (MonoUtility.h);
// - wrapper objects, engine object to managed wrapper and back, with the
//   conversions that raise for null, destroyed or wrongly typed arguments
//   (ScriptingObjectBridge.h);
// - arrays, boxing and unboxing, fields and class queries
//   (Backend/ScriptingBackend.h);
// - raising managed exceptions (MonoExceptions.h): the exception is set
//   pending and the raise function returns, so the internal call returns at
//   once and its locals' destructors run.

#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Scripting/ScriptingTypes.h"
