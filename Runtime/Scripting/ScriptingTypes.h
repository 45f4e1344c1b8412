#pragma once

// Handle types through which engine code talks about managed things. With the
// one runtime this engine embeds, each is the runtime's own handle type; the
// scripting type of a class is the class itself.

#include <cstdint>

// The object model declares the runtime's object type as "struct MonoObject",
// while the runtime's own headers name that struct _MonoObject. One tag is
// used everywhere, so that both headers can be included together and
// signatures that take a MonoObject* mangle alike in every file.
#define _MonoObject MonoObject

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
typedef struct MonoObject MonoObject;
typedef struct _MonoString MonoString;
typedef struct _MonoArray MonoArray;
typedef struct _MonoException MonoException;
typedef struct _MonoImage MonoImage;
typedef struct _MonoDomain MonoDomain;
typedef struct MonoVTable MonoVTable;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoType MonoType;
typedef struct _MonoThread MonoThread;

typedef MonoClass* ScriptingClassPtr;
typedef MonoClass* ScriptingTypePtr;
typedef MonoMethod* BackendMethod;
// A method of a class named by its metadata token, the runtime's method
// object made only when asked for (ResolveBackendMethodRef); or, where the
// class's methods cannot be read from its metadata, the method object itself
// (token 0).
struct BackendMethodRef
{
    MonoClass* klass = nullptr;
    uint32_t token = 0;
    BackendMethod method = nullptr;
};
typedef MonoObject* ScriptingObjectPtr;
typedef MonoString* ScriptingStringPtr;
typedef MonoArray* ScriptingArrayPtr;
typedef MonoObject* ScriptingExceptionPtr;
typedef MonoImage* ScriptingImagePtr;
typedef MonoDomain* ScriptingDomainPtr;
typedef MonoClassField* ScriptingFieldPtr;

// A managed bool as internal calls take and return it, as wide as the
// runtime's own bool type of its embedding API (32 bits).
typedef int32_t ScriptingBool;

// A slot of the runtime's handle table that keeps a managed object alive.
typedef uint32_t ScriptingGCHandle;
