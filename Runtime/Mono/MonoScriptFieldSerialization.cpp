/*
 * Moves the fields of managed script objects through four transfers: a writer, a reader, a pointer
 * remapper and a describer that builds a type tree. TransferScriptObject starts a FieldWalker,
 * which takes base classes first and sends each stored field to a handler chosen by its managed
 * type; nested classes and arrays recurse up to a depth limit. Values carry no names in the
 * stream, so writer, reader and type tree must agree on order, sizes and alignment. References to
 * objects still loading go into a locked list, which ResolveDeferredScriptReferences later empties
 * as far as it can.
 */
#include "Runtime/Mono/MonoScriptFieldSerialization.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Geometry/Gradient.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Static (constants included), read-only and not-serialized fields are never
// stored; a private or protected one only where its class or the field asks.
bool IsStoredField(ScriptingClassPtr klass, MonoClassField* field, bool serializeNonPublic,
                   const CommonScriptingClasses& classes)
{
    // 0xB0 joins the static (0x10), read-only (0x20) and not-serialized (0x80) bits. Constants are
    // static in metadata, so they need no bit of their own here.
    UInt32 flags = mono_field_get_flags(field);
    if ((flags & 0x00B0) != 0)
        return false;
    // The low bits hold the access level: private is 1, internal 3 and protected internal 5, all
    // caught by the odd bit, while protected is 4. Public is 6 and matches neither test.
    bool nonPublic = (flags & 1) != 0 || (flags & 0x0F) == 4;
    // The attribute look-up comes last, so it runs only for non-public fields whose class does not
    // already ask for them.
    return !nonPublic || serializeNonPublic || FieldHasAttribute(klass, field, classes.serializeField);
}

enum FieldKind
{
    kNone,
    kBool,
    kByte,
    kInt,
    kFloat,
    kDouble,
    kString,
    kVector2,
    kVector3,
    kVector4,
    kRect,
    kQuaternion,
    kMatrix4x4,
    kBounds,
    kColor,
    kColor32,
    kLayerMask,
    kReference,
    kAnimationCurve,
    kGradient,
    kRectOffset,
    kGUIStyle,
    kScriptClass, // a nested serializable class, or the elements of an array of one
};

enum
{
    kValueTypeMetaFlag = 0x200000,
    kBitFieldMetaFlags = 0x400001,
    // Includes the terminator: FormatPPtrTypeName fits up to 120 characters of a class name into
    // 128 bytes.
    kTypeNameBufferSize = 128,
    // Elements of a class that stores no bytes cannot be bounded by the
    // stream; more of them than this is taken for corrupt data.
    kMaxZeroSizedElements = 1 << 16,
};

// Before the manager exists this gives a set whose classes are cleared, so callers need no null
// check on the set but must expect null classes in it.
CommonScriptingClasses& Common()
{
    static CommonScriptingClasses none = [] {
        CommonScriptingClasses classes;
        ClearCommonScriptingClasses(classes);
        return classes;
    }();
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses() : none;
}

// These kinds take one byte each, so the places that move or describe them align afterwards to
// keep the next field in step.
bool IsByteKind(FieldKind kind)
{
    return kind == kBool || kind == kByte;
}

// The engine value types among value-type fields, tested in the order of
// the field kinds; kNone for any other value type.
FieldKind ValueTypeKind(MonoClass* klass, const CommonScriptingClasses& c)
{
    const struct
    {
        ScriptingClassPtr klass;
        FieldKind kind;
    } kTypes[] = {{c.vector3, kVector3},       {c.vector2, kVector2},   {c.vector4, kVector4}, {c.rect, kRect},
                  {c.quaternion, kQuaternion}, {c.matrix4x4, kMatrix4x4}, {c.bounds, kBounds}, {c.color, kColor},
                  {c.color32, kColor32},       {c.layerMask, kLayerMask}};
    // An engine class that was not resolved is null in the table and must not match, hence the
    // test before the comparison.
    for (const auto& type : kTypes)
        if (type.klass != nullptr && type.klass == klass)
            return type.kind;
    return kNone;
}

// Element kinds of arrays are tested in a different order, and double and
// Bounds elements are not stored.
FieldKind ElementValueKind(MonoClass* klass, const CommonScriptingClasses& c)
{
    // An array of Bounds thus ends as kNone in ArrayField and is left out, although a single
    // Bounds field is stored.
    FieldKind kind = ValueTypeKind(klass, c);
    return kind == kBounds ? kNone : kind;
}

// Lower bound in bytes for one stored element. ReadElementCount gets it to judge a claimed count,
// and a refused count reads as an empty array, so a value above the real size would lose good
// data. The default of 4 covers ints, floats, packed colours and masks, and the stored length of a
// string.
size_t MinStoredSize(FieldKind kind)
{
    switch (kind)
    {
    case kBool:
    case kByte: return 1;
    case kDouble: return 8;
    case kVector2: return 8;
    case kVector3: return 12;
    case kVector4:
    case kRect:
    case kQuaternion:
    case kColor: return 16;
    case kMatrix4x4: return 64;
    case kBounds: return 24;
    case kReference: return 8;
    case kRectOffset: return 16;
    case kGUIStyle: return 312;
    default: return 4;
    }
}

struct ValueNodeInfo
{
    const char* typeName;
    int metaFlags;
    int version;
    int childMetaFlags;
    int count;
    const char* const* names;
};

const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRectNames[] = {"x", "y", "width", "height"};
const char* const kColorNames[] = {"r", "g", "b", "a"};
// Named by row, then column, in the order in which TransferValueAt stores them: e01 is row 0,
// column 1.
const char* const kMatrixNames[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                    "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};

// TransferValueAt takes its float count from here too, so the described node and the moved bytes
// stay in step: for a Vector3, count 3 gives three leaves and 12 bytes. Kinds that are not plain
// floats get a null type name and count 0.
ValueNodeInfo FloatNodeInfo(FieldKind kind)
{
    switch (kind)
    {
    case kVector2: return {"Vector2f", kValueTypeMetaFlag, 0, 0, 2, kXYZW};
    case kVector3: return {"Vector3f", kValueTypeMetaFlag, 0, 0, 3, kXYZW};
    case kVector4: return {"Vector4f", kValueTypeMetaFlag, 0, 0, 4, kXYZW};
    case kQuaternion: return {"Quaternionf", kValueTypeMetaFlag, 0, 0, 4, kXYZW};
    case kRect: return {"Rectf", 0, 2, 0, 4, kRectNames};
    case kColor: return {"ColorRGBA", kValueTypeMetaFlag, 0, kHideInEditorMask, 4, kColorNames};
    case kMatrix4x4: return {"Matrix4x4f", 0, 0, 0, 16, kMatrixNames};
    default: return {nullptr, 0, 0, 0, 0, nullptr};
    }
}

// byteSize must be the number of bytes the binary transfers move for this value, as
// MinStoredSizeOfClass relies on the sizes in the tree.
void Leaf(TypeTreeTransfer& transfer, const char* name, const char* typeName, int byteSize, int metaFlags)
{
    transfer.BeginField(name, typeName, nullptr, metaFlags);
    transfer.SetLeafByteSize(byteSize);
    transfer.EndField();
}

void DescribeFloatNode(TypeTreeTransfer& transfer, const ValueNodeInfo& info, const char* name, int metaFlags)
{
    transfer.BeginField(name, info.typeName, nullptr, metaFlags | info.metaFlags);
    if (info.version != 0)
        transfer.SetVersion(info.version);
    for (int i = 0; i < info.count; ++i)
        Leaf(transfer, info.names[i], "float", 4, info.childMetaFlags);
    transfer.EndField();
}

void DescribeString(TypeTreeTransfer& transfer, const char* name, int metaFlags)
{
    transfer.BeginField(name, "string", nullptr, metaFlags);
    transfer.BeginArray("Array", "Array", nullptr, kHideInEditorMask);
    Leaf(transfer, "data", "char", 1, 0);
    transfer.EndArray();
    // Characters are single bytes, so the text can end anywhere; this marks that the next field
    // starts aligned.
    transfer.Align();
    transfer.EndField();
}

// The node of one value of a kind that needs no managed object to describe.
void DescribeValue(TypeTreeTransfer& transfer, FieldKind kind, const char* name, int metaFlags)
{
    // Each case has to mirror what TransferValueAt, or the value's own Transfer, puts into the
    // stream: the same parts in the same order and size.
    switch (kind)
    {
    case kBool:
    case kByte: Leaf(transfer, name, "UInt8", 1, metaFlags); break;
    case kInt: Leaf(transfer, name, "int", 4, metaFlags); break;
    case kFloat: Leaf(transfer, name, "float", 4, metaFlags); break;
    case kDouble: Leaf(transfer, name, "double", 8, metaFlags); break;
    case kString: DescribeString(transfer, name, metaFlags); break;
    case kBounds:
        transfer.BeginField(name, "AABB", nullptr, metaFlags);
        DescribeFloatNode(transfer, FloatNodeInfo(kVector3), "m_Center", 0);
        DescribeFloatNode(transfer, FloatNodeInfo(kVector3), "m_Extent", 0);
        transfer.EndField();
        break;
    case kColor32:
        transfer.BeginField(name, "ColorRGBA", nullptr, metaFlags);
        transfer.SetVersion(2);
        Leaf(transfer, "rgba", "UInt32", 4, kHideInEditorMask);
        transfer.EndField();
        break;
    case kLayerMask:
        transfer.BeginField(name, "BitField", nullptr, metaFlags);
        transfer.SetVersion(2);
        Leaf(transfer, "m_Bits", "UInt32", 4, kBitFieldMetaFlags);
        transfer.EndField();
        break;
    case kAnimationCurve:
    {
        // A default-constructed sample is enough, since only the layout is wanted; so a type tree
        // can be made without a script instance.
        AnimationCurve value;
        transfer.BeginField(name, "AnimationCurve", nullptr, metaFlags);
        value.TransferTypeTreeKeys(transfer);
        transfer.EndField();
        break;
    }
    case kGradient:
    {
        Gradient value;
        transfer.BeginField(name, Gradient::GetTypeString(), nullptr, metaFlags);
        value.Transfer(transfer);
        transfer.EndField();
        break;
    }
    case kRectOffset:
    {
        RectOffset value;
        transfer.BeginField(name, "RectOffset", nullptr, metaFlags);
        value.Transfer(transfer);
        transfer.EndField();
        break;
    }
    case kGUIStyle:
    {
        GUIStyle value;
        transfer.BeginField(name, "GUIStyle", nullptr, metaFlags);
        value.Transfer(transfer);
        transfer.EndField();
        break;
    }
    default:
        if (FloatNodeInfo(kind).typeName != nullptr)
            DescribeFloatNode(transfer, FloatNodeInfo(kind), name, metaFlags);
        break;
    }
}

// The stored form of a value that lies in managed memory as the engine
// value it is: written from and read into that memory directly.
template<class Visitor>
void TransferValueAt(Visitor& transfer, FieldKind kind, char* address)
{
    switch (kind)
    {
    case kBool:
    {
        // Managed memory may hold any non-zero byte for true; it is reduced to 1 before it is
        // written.
        UInt8 byte = *(UInt8*)address != 0 ? 1 : 0;
        transfer.TransferBasicData(byte);
        // A stored byte other than 0 or 1 must not become an invalid bool.
        *(UInt8*)address = byte != 0 ? 1 : 0;
        break;
    }
    case kByte: transfer.TransferBasicData(*(UInt8*)address); break;
    case kInt: transfer.TransferBasicData(*(SInt32*)address); break;
    case kFloat: transfer.TransferBasicData(*(float*)address); break;
    case kDouble: transfer.TransferBasicData(*(double*)address); break;
    case kColor32:
    case kLayerMask: transfer.TransferBasicData(*(UInt32*)address); break;
    case kMatrix4x4:
    {
        // Held column by column; stored row by row.
        float* values = (float*)address;
        // Row 0, column 1 is values[1 * 4 + 0] = values[4] in memory but the second float in the
        // stream, the one the tree names e01. The reader runs the same loops, so each float
        // returns to its place.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.TransferBasicData(values[column * 4 + row]);
        break;
    }
    // Needs its own case: FloatNodeInfo has no entry for bounds, so the default case would move
    // nothing. The six floats match the centre and extent nodes of the tree.
    case kBounds:
        for (int i = 0; i < 6; ++i)
            transfer.TransferBasicData(((float*)address)[i]);
        break;
    default:
    {
        int count = FloatNodeInfo(kind).count;
        for (int i = 0; i < count; ++i)
            transfer.TransferBasicData(((float*)address)[i]);
        break;
    }
    }
}

// The object is returned whether or not its constructor ran through; null means that it could not
// be allocated.
MonoObject* NewDefaultObject(MonoClass* klass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object != nullptr)
        RunDefaultConstructorLoggingException(object);
    return object;
}

// For fields of reference type only: mono_field_get_value writes the whole value to the address it
// gets, and there is room for one pointer here.
MonoObject* GetObjectField(MonoObject* instance, MonoClassField* field)
{
    MonoObject* value = nullptr;
    mono_field_get_value(instance, field, &value);
    return value;
}

// The field's value; a null one is replaced by a new default-constructed
// object of the class. Null without an instance.
MonoObject* GetOrCreateScriptFieldObject(MonoClass* klass, MonoClassField* field, MonoObject* instance)
{
    if (instance == nullptr)
        return nullptr;
    MonoObject* value = GetObjectField(instance, field);
    if (value == nullptr)
    {
        // This changes the script object even when it is only being written: a null nested object
        // is stored as a default one and does not read back as null.
        value = NewDefaultObject(klass);
        if (value != nullptr)
            mono_field_set_value(instance, field, value);
    }
    return value;
}

// The pointer a native-backed managed object keeps in its first instance
// field.
void* GetNativeValuePointer(MonoObject* object, MonoClass* expected)
{
    // The class test has to come first, because the pointer is read through a field of expected,
    // and an object of an unrelated class has no such field.
    if (object == nullptr || expected == nullptr || mono_object_isinst(object, expected) == nullptr)
        return nullptr;
    void* iterator = nullptr;
    // Only the first non-static field declared by expected is looked at. The managed class must
    // therefore keep its native pointer as its first instance field, or the callers would cast
    // some other value.
    while (MonoClassField* field = mono_class_get_fields(expected, &iterator))
    {
        if (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC)
            continue;
        void* pointer = nullptr;
        mono_field_get_value(object, field, &pointer);
        return pointer;
    }
    return nullptr;
}

// Walk stops below these classes, so their own fields, and those of their bases, are not stored
// here.
bool IsEngineBase(MonoClass* klass, const CommonScriptingClasses& c)
{
    return klass == c.monoBehaviour || klass == c.scriptableObject;
}

bool IsAcceptedScriptClass(MonoClass* klass)
{
    // Three tests must pass: marked serializable, not from the core library, and from a script
    // assembly. They depend on the class alone, so each visitor leaves out the same fields and the
    // stream holds no gap for them.
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_SERIALIZABLE) == 0)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    if (image == mono_get_corlib())
        return false;
    // Only the script assemblies the manager loaded: a class of any other
    // assembly (a class library, one a script opened itself) is never nested.
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) != MonoManager::kNotFound;
}

bool IsDelegateClass(MonoClass* klass, const CommonScriptingClasses& c)
{
    MonoClass* multicast = c.multicastDelegate;
    if (multicast == nullptr)
        multicast = mono_class_from_name(mono_get_corlib(), "System", "MulticastDelegate");
    // Fields of delegate type are left out before the nested-class test, which a delegate declared
    // in a script assembly could otherwise pass.
    return multicast != nullptr && mono_class_is_subclass_of(klass, multicast, false);
}

void ReportUnsupportedEnum(const char* fieldName)
{
    ErrorString(FormatToString("Unsupported enum type: %s", fieldName));
}

// The kind of an enum by its underlying type; reports the others.
FieldKind EnumKind(MonoClass* klass, const char* fieldName, bool quiet)
{
    // Only byte and int enums are stored, as their base type. An enum based on short gives kNone
    // and is left out, with an error unless the walk is quiet.
    int base = mono_type_get_type(mono_class_enum_basetype(klass));
    if (base == MONO_TYPE_U1)
        return kByte;
    if (base == MONO_TYPE_I4)
        return kInt;
    if (!quiet)
        ReportUnsupportedEnum(fieldName);
    return kNone;
}

// The managed object of a stored reference. Mended: the stored form records
// no class, so an object that the field's class cannot hold would have been
// stored into a typed field and cast wrongly by every script that reads it.
MonoObject* ResolveReference(SInt32 instanceID, MonoClass* fieldClass, bool threaded, const char* fieldName)
{
    // The instance test accepts the field's class and classes derived from it. threaded tells the
    // look-up that the caller runs on the loading thread.
    MonoObject* object = ScriptingObjectFromInstanceID(instanceID, threaded);
    if (object != nullptr && mono_object_isinst(object, fieldClass) == nullptr)
    {
        ErrorString(FormatToString("The object stored for the script field '%s' is a %s, which a field of type "
                                   "%s cannot hold; the field is left null.",
                                   fieldName, mono_class_get_name(mono_object_get_class(object)),
                                   mono_class_get_name(fieldClass)));
        return nullptr;
    }
    return object;
}

// A level's objects are read before any of them is in the world: a stored
// reference to one read later (or not yet integrated) finds nothing at read
// time. It is remembered here and set when the level's objects awake.
struct DeferredReference
{
    // Weak, so a waiting entry does not keep its holder alive. The handle has to be freed exactly
    // once, which ResolveDeferredScriptReferences does when it drops the entry.
    ScriptingGCHandle holder; // weak: the instance or array holding the reference
    MonoClassField* field;    // the field, or null for an array element
    int index;
    SInt32 id;
    MonoClass* klass;
    std::string name;
};

Mutex& DeferredMutex()
{
    static Mutex mutex;
    return mutex;
}

// Filled by reads, possibly on the loading thread, and emptied by ResolveDeferredScriptReferences;
// touch it only with DeferredMutex held.
std::vector<DeferredReference>& DeferredReferences()
{
    static std::vector<DeferredReference> references;
    return references;
}

// The object is part of a load still under way: read later in its file, or
// read and waiting for integration.
bool IsStillLoading(SInt32 instanceID)
{
    PersistentManager* persistent = GetPersistentManagerInstance();
    return persistent != nullptr && (persistent->GetRemapper().IsInPreallocatedRange(instanceID) ||
                                     persistent->IsInstanceIDBeingLoaded(instanceID));
}

void DeferReference(MonoObject* holder, MonoClassField* field, int index, SInt32 id, MonoClass* klass,
                    const char* name)
{
    DeferredReference reference{ScriptingGCHandleNewWeak(holder), field, index, id, klass, name != nullptr ? name : ""};
    Mutex::AutoLock lock(DeferredMutex());
    DeferredReferences().push_back(reference);
}

// The value a read stores for a reference: the object when it can be found,
// else null, remembering the reference when its object is still loading.
MonoObject* ReadReference(MonoObject* holder, MonoClassField* field, int index, SInt32 id, MonoClass* klass,
                          bool threaded, const char* name)
{
    MonoObject* value = ResolveReference(id, klass, threaded, name);
    // ID 0 is a stored null and is not remembered. An object that is merely missing leaves the
    // null for good, while one that is loading is remembered together with its holder.
    if (value == nullptr && id != 0 && holder != nullptr && IsStillLoading(id))
        DeferReference(holder, field, index, id, klass, name);
    return value;
}

SInt32 InstanceIDOf(MonoObject* object)
{
    return object != nullptr ? GetInstanceIDFromScriptingObject(object) : 0;
}

template<class Visitor>
class FieldWalker
{
public:
    // A quiet walk (sizing the elements of a stored array) reports nothing.
    FieldWalker(Visitor& transfer, bool quiet = false) : m_Transfer(transfer), m_Quiet(quiet) {}

    void Walk(const ScriptTransferContext& context);

private:
    // These four choose the branches at compile time. With if constexpr the other branches are not
    // instantiated, so calls meant for one kind of transfer, such as ReadElementCount or
    // IsWriteBack, do not have to exist in the others.
    static constexpr bool kWriter = std::is_same<Visitor, BinaryTransferWriter>::value;
    static constexpr bool kReader = std::is_same<Visitor, BinaryTransferReader>::value;
    static constexpr bool kRemap = std::is_same<Visitor, PointerRemapTransfer>::value;
    static constexpr bool kTypeTree = std::is_same<Visitor, TypeTreeTransfer>::value;

    // False when the walk of the context's class must end at this field.
    bool Field(const ScriptTransferContext& context, MonoClassField* field);
    void Value(FieldKind kind, MonoObject* instance, MonoClassField* field, const char* name);
    void String(MonoObject* instance, MonoClassField* field, const char* name);
    void Reference(MonoClass* klass, MonoObject* instance, MonoClassField* field, const char* name);
    void NativeValue(FieldKind kind, MonoClass* klass, MonoObject* instance, MonoClassField* field, const char* name);
    bool PrepareNested(MonoClass* klass, const ScriptTransferContext& context, MonoClassField* field,
                       ScriptTransferContext& out);
    void Nested(const ScriptTransferContext& child, const char* name);

    // One view of both containers. For an array of int the holder is the script object and the
    // length is the array's own; for a list of int the holder is the list, and the count comes
    // from its size, not from its backing array.
    struct ArrayCursor
    {
        MonoClass* elementClass;
        MonoObject* holder;        // the object holding the array: the script object or the list
        MonoClassField* field;     // the array field: the script's field or the list's backing array
        MonoClassField* countSlot; // a list's size, else null
        MonoArray* array;
        SInt32 count;
    };
    void ArrayField(const ScriptTransferContext& context, MonoClassField* field, MonoType* type, int code,
                    const char* name);
    SInt32 CurrentCount(ArrayCursor& cursor);
    void StoreArray(ArrayCursor& cursor, MonoArray* array, SInt32 count);
    MonoArray* EnsureArrayLength(ArrayCursor& cursor, SInt32 count);
    void ValueArray(FieldKind kind, ArrayCursor& cursor, const char* name);
    void ScriptClassArray(ArrayCursor& cursor, const ScriptTransferContext& context, const char* name);
    MonoObject* NextElement(ArrayCursor& cursor, SInt32 index);
    size_t MinStoredSizeOfClass(const ScriptTransferContext& element);
    void WarnDepthLimit(const ScriptTransferContext& context, const char* name);

    Visitor& m_Transfer;
    bool m_Quiet;
};

template<class Visitor>
void FieldWalker<Visitor>::Walk(const ScriptTransferContext& context)
{
    // Base classes come first, from the oldest down, so their fields lead in the stream. The
    // copied context keeps instance and depth: inheritance does not count towards the depth limit,
    // while the private-field setting is asked anew for each class.
    MonoClass* parent = mono_class_get_parent(context.klass);
    if (parent != nullptr && !IsEngineBase(parent, *context.classes))
    {
        ScriptTransferContext base = context;
        base.klass = parent;
        base.serializeNonPublic = ClassRequestsPrivateFieldSerialization(parent);
        Walk(base);
    }
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(context.klass, &iterator))
    {
        // Ends only this class's own fields. The fields of a derived class, whose walk called this
        // one for its base, still follow.
        if (!Field(context, field))
            break;
    }
    if constexpr (kReader || kRemap)
    {
        // Only passes that have changed the object call Apply: a read, and the remapper when it
        // writes back. For classes other than the GUI style the call does nothing.
        bool applies = kReader;
        if constexpr (kRemap)
            applies = m_Transfer.IsWriteBack();
        if (applies)
            CallGUIStyleApply(context);
    }
}

template<class Visitor>
void FieldWalker<Visitor>::WarnDepthLimit(const ScriptTransferContext& context, const char* name)
{
    if (m_Quiet)
        return;
    WarningString(FormatToString("Serialization depth limit %d exceeded at '%s.%s'. There may be an object "
                                 "composition cycle in one or more of your serialized classes.",
                                 int(kMaxScriptSerializationDepth), mono_class_get_name(context.klass), name));
}

template<class Visitor>
bool FieldWalker<Visitor>::Field(const ScriptTransferContext& context, MonoClassField* field)
{
    if (!IsStoredField(context.klass, field, context.serializeNonPublic, *context.classes))
        return true;

    const char* name = mono_field_get_name(field);
    MonoType* type = mono_field_get_type(field);
    int code = mono_type_get_type(type);
    MonoObject* instance = context.instance;
    // Types without a case, such as long, short and multi-dimensional arrays, are left out by each
    // visitor alike. The choice made here depends on declared types and not on values, which keeps
    // writer, reader and tree in step.
    switch (code)
    {
    case MONO_TYPE_BOOLEAN: Value(kBool, instance, field, name); break;
    case MONO_TYPE_U1: Value(kByte, instance, field, name); break;
    case MONO_TYPE_I4: Value(kInt, instance, field, name); break;
    case MONO_TYPE_R4: Value(kFloat, instance, field, name); break;
    case MONO_TYPE_R8: Value(kDouble, instance, field, name); break;
    case MONO_TYPE_STRING: String(instance, field, name); break;
    case MONO_TYPE_VALUETYPE:
    {
        MonoClass* klass = mono_class_from_mono_type(type);
        FieldKind kind = ValueTypeKind(klass, *context.classes);
        if (kind == kNone && mono_class_is_enum(klass))
            kind = EnumKind(klass, name, m_Quiet);
        if (kind != kNone)
            Value(kind, instance, field, name);
        break;
    }
    case MONO_TYPE_CLASS:
    {
        MonoClass* klass = mono_class_from_mono_type(type);
        const CommonScriptingClasses& c = *context.classes;
        // The order of the tests matters: an engine object is stored as a reference and a
        // native-backed value through its own Transfer, so both must be caught before the general
        // case would walk into the class.
        if (IsDelegateClass(klass, c))
            break;
        if (GetEngineClassIDOfScriptingClass(klass) != -1)
        {
            Reference(klass, instance, field, name);
            break;
        }
        if (klass == c.animationCurve && c.animationCurve != nullptr)
        {
            NativeValue(kAnimationCurve, klass, instance, field, name);
            break;
        }
        if (klass == c.gradient && c.gradient != nullptr)
        {
            NativeValue(kGradient, klass, instance, field, name);
            break;
        }
        if (klass == c.rectOffset && c.rectOffset != nullptr)
        {
            NativeValue(kRectOffset, klass, instance, field, name);
            break;
        }
        if (klass == c.guiStyle && c.guiStyle != nullptr)
        {
            NativeValue(kGUIStyle, klass, instance, field, name);
            break;
        }
        // A field of its own declaring class is never stored; longer cycles
        // end at the depth limit.
        if (klass == context.klass)
            break;
        // The top object has depth 0. With a limit of 7, say, an object at depth 8 is still
        // walked, but its own nested class fields are not. A cycle of A holding B holding A would
        // otherwise create new objects without end, as null fields are filled on the way.
        if (context.depth > kMaxScriptSerializationDepth)
        {
            // Mended: a composition cycle of serializable classes recursed
            // until the stack ran out; the walk of this class ends here.
            WarnDepthLimit(context, name);
            return false;
        }
        ScriptTransferContext child;
        if (PrepareNested(klass, context, field, child))
            Nested(child, name);
        break;
    }
    case MONO_TYPE_GENERICINST:
    case MONO_TYPE_SZARRAY: ArrayField(context, field, type, code, name); break;
    default: break;
    }
    return true;
}

template<class Visitor>
void FieldWalker<Visitor>::Value(FieldKind kind, MonoObject* instance, MonoClassField* field, const char* name)
{
    if constexpr (kTypeTree)
    {
        DescribeValue(m_Transfer, kind, name, kind == kBool ? kScriptBoolFieldMetaFlags : kScriptFieldMetaFlags);
        if (IsByteKind(kind))
            m_Transfer.Align();
    }
    else if constexpr (kWriter || kReader)
    {
        (void)name;
        // The offset counts from the start of the object, header included, so it is added to the
        // object pointer itself. The instance must not be null here; the entry points,
        // PrepareNested and ScriptClassArray see to that.
        TransferValueAt(m_Transfer, kind, (char*)instance + mono_field_get_offset(field));
        // Fields are aligned one by one: two bools in a row are each followed by padding and do
        // not share a word.
        if (IsByteKind(kind))
            m_Transfer.Align();
    }
    else
    {
        (void)kind, (void)instance, (void)field, (void)name;
    }
}

template<class Visitor>
void FieldWalker<Visitor>::String(MonoObject* instance, MonoClassField* field, const char* name)
{
    if constexpr (kTypeTree)
        DescribeString(m_Transfer, name, kScriptFieldMetaFlags);
    else if constexpr (kWriter)
    {
        std::string text = ScriptingStringToStdString((MonoString*)GetObjectField(instance, field));
        m_Transfer.Transfer(text, name);
    }
    else if constexpr (kReader)
    {
        std::string text;
        m_Transfer.Transfer(text, name);
        // The stored form has only the text and no mark for null. A string is an object, so its
        // pointer is passed as the value itself and not by address.
        mono_field_set_value(instance, field, ScriptingStringFromStdString(text));
    }
    else
    {
        (void)instance, (void)field, (void)name;
    }
}

template<class Visitor>
void FieldWalker<Visitor>::Reference(MonoClass* klass, MonoObject* instance, MonoClassField* field,
                                     const char* name)
{
    if constexpr (kTypeTree)
    {
        char typeName[kTypeNameBufferSize];
        SInt32 id = 0;
        TransferStoredReference(m_Transfer, id, name, FormatPPtrTypeName(typeName, sizeof(typeName), klass),
                                kScriptFieldMetaFlags);
        (void)instance, (void)field;
    }
    else if constexpr (kWriter)
    {
        SInt32 id = InstanceIDOf(GetObjectField(instance, field));
        m_Transfer.TransferReference(id);
        (void)klass, (void)name;
    }
    else if constexpr (kReader)
    {
        SInt32 id = 0;
        m_Transfer.TransferReference(id);
        // Index -1 together with a field marks this as a field reference, should it have to be
        // remembered for later.
        mono_field_set_value(instance, field,
                             ReadReference(instance, field, -1, id, klass, m_Transfer.IsOptionSet(kLoadingThread), name));
    }
    else
    {
        // The transfer may replace id. On a plain visit the result is dropped; only a write-back
        // stores the object of the new ID, and nothing is deferred here.
        SInt32 id = InstanceIDOf(GetObjectField(instance, field));
        m_Transfer.PushMetaFlags(kScriptFieldMetaFlags);
        m_Transfer.TransferReference(id);
        m_Transfer.PopMetaFlags();
        if (m_Transfer.IsWriteBack())
            mono_field_set_value(instance, field,
                                 ResolveReference(id, klass, m_Transfer.IsOptionSet(kLoadingThread), name));
    }
}

template<class Visitor>
void FieldWalker<Visitor>::NativeValue(FieldKind kind, MonoClass* klass, MonoObject* instance,
                                       MonoClassField* field, const char* name)
{
    // Runs in each visitor, so even a remapping pass fills a null field with a new object. In a
    // type tree walk the instance may be null, and then nothing is made.
    MonoObject* object = GetOrCreateScriptFieldObject(klass, field, instance);
    if constexpr (kTypeTree)
    {
        DescribeValue(m_Transfer, kind, name, kScriptFieldMetaFlags);
        (void)object;
    }
    else
    {
        (void)name;
        // A value whose constructor failed still moves its bytes, so the
        // fields after it stay in step with the stream.
        if (kind == kAnimationCurve)
        {
            AnimationCurve spare;
            AnimationCurve* value = GetScriptAnimationCurve(object);
            // Curves hold no references, so the remapper has nothing to visit in them; the same
            // goes for gradients and offsets below.
            if constexpr (!kRemap)
                (value != nullptr ? value : &spare)->Transfer(m_Transfer);
            (void)value, (void)spare;
        }
        else if (kind == kGradient)
        {
            Gradient spare;
            Gradient* value = GetScriptGradient(object);
            if constexpr (!kRemap)
                (value != nullptr ? value : &spare)->Transfer(m_Transfer);
            (void)value, (void)spare;
        }
        else if (kind == kRectOffset)
        {
            RectOffset spare;
            RectOffset* value = GetScriptRectOffset(object);
            if constexpr (!kRemap)
                (value != nullptr ? value : &spare)->Transfer(m_Transfer);
            (void)value, (void)spare;
        }
        else
        {
            // Styles are the one native value the remapper looks into, for the textures and fonts
            // they refer to. It has no stream to keep in step, so a missing value is skipped
            // there, while reader and writer move a spare.
            GUIStyle* value = GetScriptGUIStyle(object);
            if constexpr (kRemap)
            {
                m_Transfer.PushMetaFlags(kScriptFieldMetaFlags);
                if (value != nullptr)
                    value->Transfer(m_Transfer);
                m_Transfer.PopMetaFlags();
            }
            else if (value != nullptr)
                value->Transfer(m_Transfer);
            else
            {
                GUIStyle spare;
                spare.Transfer(m_Transfer);
            }
        }
    }
}

template<class Visitor>
bool FieldWalker<Visitor>::PrepareNested(MonoClass* klass, const ScriptTransferContext& context,
                                         MonoClassField* field, ScriptTransferContext& out)
{
    if (!IsAcceptedScriptClass(klass))
        return false;
    MonoObject* value = nullptr;
    // A null nested object is made now, so that its fields have somewhere to be read from or
    // written to. Only a type tree can do without an instance, because it describes classes alone.
    if (context.instance != nullptr)
    {
        value = GetOrCreateScriptFieldObject(klass, field, context.instance);
        if (value == nullptr)
            return false;
    }
    else if (!kTypeTree)
        return false;
    // The depth grows by one for each nesting; the private-field setting is the nested class's own
    // and does not come from the holder.
    out = {value, klass, ClassRequestsPrivateFieldSerialization(klass), context.classes, context.depth + 1};
    return true;
}

template<class Visitor>
void FieldWalker<Visitor>::Nested(const ScriptTransferContext& child, const char* name)
{
    // Only the type tree marks where a nested object begins and ends. In the binary stream its
    // fields simply follow one another, as if they belonged to the holder.
    if constexpr (kTypeTree)
    {
        m_Transfer.BeginField(name, mono_class_get_name(child.klass), nullptr, kScriptFieldMetaFlags);
        Walk(child);
        m_Transfer.EndField();
    }
    else if constexpr (kRemap)
    {
        (void)name;
        m_Transfer.PushMetaFlags(kScriptFieldMetaFlags);
        Walk(child);
        m_Transfer.PopMetaFlags();
    }
    else
    {
        (void)name;
        Walk(child);
    }
}

template<class Visitor>
void FieldWalker<Visitor>::ArrayField(const ScriptTransferContext& context, MonoClassField* field, MonoType* type,
                                      int code, const char* name)
{
    ArrayCursor cursor{nullptr, context.instance, field, nullptr, nullptr, 0};
    MonoObject* list = nullptr;
    MonoClass* arrayClass = nullptr;
    if (code == MONO_TYPE_SZARRAY)
        arrayClass = mono_class_from_mono_type(type);
    else
    {
        // Null means a generic type that is not a list: such a field is left out.
        MonoClassField* items = GetListItemsField(code, type);
        if (items == nullptr)
            return;
        MonoClass* listClass = mono_class_from_mono_type(type);
        MonoClassField* size = mono_class_get_field_from_name(listClass, "_size");
        // The size is read and written through an SInt32, so a field of any other type is refused.
        if (size == nullptr || mono_type_get_type(mono_field_get_type(size)) != MONO_TYPE_I4)
            return;
        // A new list is not yet put into the script's field. That happens at the end or in
        // keepList, so every later way out has to pass one of the two.
        if (context.instance != nullptr)
        {
            list = GetObjectField(context.instance, field);
            if (list == nullptr)
                list = NewDefaultObject(listClass);
            if (list == nullptr)
                return;
        }
        cursor.holder = list;
        cursor.field = items;
        cursor.countSlot = size;
        arrayClass = mono_class_from_mono_type(mono_field_get_type(items));
    }
    cursor.elementClass = mono_class_get_element_class(arrayClass);
    if (cursor.holder != nullptr)
        cursor.array = (MonoArray*)GetObjectField(cursor.holder, cursor.field);

    const CommonScriptingClasses& c = *context.classes;
    MonoClass* element = cursor.elementClass;
    // An enum reports as a value type here, not as its base, and so reaches the enum branch
    // further down.
    int elementCode = mono_type_get_type(mono_class_get_type(element));
    FieldKind kind = ElementValueKind(element, c);
    if (elementCode == MONO_TYPE_U1)
        kind = kByte;
    else if (elementCode == MONO_TYPE_I4)
        kind = kInt;
    else if (elementCode == MONO_TYPE_R4)
        kind = kFloat;
    else if (elementCode == MONO_TYPE_STRING)
        kind = kString;
    else if (kind != kNone)
    {
        // one of the engine value types
    }
    else if (elementCode == MONO_TYPE_BOOLEAN)
        kind = kBool;
    else if (element == c.rectOffset && c.rectOffset != nullptr)
        kind = kRectOffset;
    else if (element == c.guiStyle && c.guiStyle != nullptr)
        kind = kGUIStyle;
    // A null list field holds a list afterwards in every visitor, also
    // when its elements are of a kind that is not stored.
    auto keepList = [&]() {
        if (list != nullptr)
            mono_field_set_value(context.instance, field, list);
    };
    if (kind != kNone)
    {
    }
    else if (mono_class_is_enum(element))
    {
        kind = EnumKind(element, name, m_Quiet);
        if (kind == kNone)
            return keepList();
    }
    else if (GetEngineClassIDOfScriptingClass(element) != -1)
        kind = kReference;
    else if (elementCode == MONO_TYPE_CLASS && !IsDelegateClass(element, c) && IsAcceptedScriptClass(element))
    {
        if (context.depth > kMaxScriptSerializationDepth)
        {
            // Only this field is left out; the holder's later fields go on.
            WarnDepthLimit(context, name);
            return keepList();
        }
        kind = kScriptClass;
    }
    if (kind == kNone)
        return keepList();

    if (kind == kScriptClass)
        ScriptClassArray(cursor, context, name);
    else
        ValueArray(kind, cursor, name);
    if (list != nullptr)
        mono_field_set_value(context.instance, field, list);
}

template<class Visitor>
SInt32 FieldWalker<Visitor>::CurrentCount(ArrayCursor& cursor)
{
    // A list's backing array is often longer than its content: size 3 in an array of 4 gives 3. A
    // size of 9 in that array gives 4, and -1 gives 0.
    int length = cursor.array != nullptr ? GetScriptingArraySize(cursor.array) : 0;
    if (cursor.countSlot == nullptr || cursor.holder == nullptr)
        return length;
    SInt32 size = 0;
    mono_field_get_value(cursor.holder, cursor.countSlot, &size);
    // Mended: a list size beyond its backing array (set by reflection or a
    // damaged object) would have been walked past the array's end.
    if (size < 0)
        return 0;
    return size > length ? length : size;
}

template<class Visitor>
void FieldWalker<Visitor>::StoreArray(ArrayCursor& cursor, MonoArray* array, SInt32 count)
{
    // Array and size are set together so that the list does not claim more than its new array
    // holds. The setter takes an object as a pointer but an int by address, hence the two forms.
    mono_field_set_value(cursor.holder, cursor.field, array);
    if (cursor.countSlot != nullptr)
        mono_field_set_value(cursor.holder, cursor.countSlot, &count);
    cursor.array = array;
}

template<class Visitor>
MonoArray* FieldWalker<Visitor>::EnsureArrayLength(ArrayCursor& cursor, SInt32 count)
{
    MonoArray* array = cursor.array;
    // An array of the right length is reused with its elements. Otherwise a new one is made with
    // zero or null elements and the old ones are dropped: a list with 3 entries in an array of 4
    // gets a new array of 3. A null array with count 0 becomes an empty array.
    if (array == nullptr || GetScriptingArraySize(array) != count)
        array = mono_array_new(mono_domain_get(), cursor.elementClass, (uintptr_t)count);
    if (array != nullptr)
        StoreArray(cursor, array, count);
    return array;
}

template<class Visitor>
void FieldWalker<Visitor>::ValueArray(FieldKind kind, ArrayCursor& cursor, const char* name)
{
    if constexpr (kTypeTree)
    {
        m_Transfer.BeginField(name, "vector", nullptr,
                              kind == kBool ? kScriptBoolFieldMetaFlags : kScriptFieldMetaFlags);
        m_Transfer.BeginArray("Array", "Array", nullptr, 0);
        if (kind == kReference)
        {
            char typeName[kTypeNameBufferSize];
            SInt32 id = 0;
            TransferStoredReference(m_Transfer, id, "data",
                                    FormatPPtrTypeName(typeName, sizeof(typeName), cursor.elementClass));
        }
        else
            DescribeValue(m_Transfer, kind, "data", 0);
        m_Transfer.EndArray();
        // Bytes are packed within the array and aligned once after it, as in the writer and the
        // reader below: 5 bools take 5 bytes and then the padding.
        if (IsByteKind(kind))
            m_Transfer.Align();
        m_Transfer.EndField();
        return;
    }
    else
    {
        (void)name;
        int elementSize = mono_class_array_element_size(cursor.elementClass);
        if constexpr (kWriter)
        {
            SInt32 count = CurrentCount(cursor);
            m_Transfer.TransferBasicData(count);
            for (SInt32 i = 0; i < count; ++i)
            {
                char* address = mono_array_addr_with_size(cursor.array, elementSize, i);
                MonoObject* element = nullptr;
                // Only for these kinds does the slot hold an object pointer; the others keep their
                // value in the slot itself.
                if (kind == kString || kind == kReference || kind == kRectOffset || kind == kGUIStyle)
                    element = *(MonoObject**)address;
                switch (kind)
                {
                case kString:
                {
                    std::string text = ScriptingStringToStdString((MonoString*)element);
                    m_Transfer.Transfer(text, "data");
                    break;
                }
                case kReference:
                {
                    SInt32 id = InstanceIDOf(element);
                    m_Transfer.TransferReference(id);
                    break;
                }
                case kRectOffset:
                {
                    // A null element is written as a default value, since the count already
                    // promised an entry and the stream has no mark for null.
                    RectOffset spare;
                    RectOffset* value = GetScriptRectOffset(element);
                    (value != nullptr ? value : &spare)->Transfer(m_Transfer);
                    break;
                }
                case kGUIStyle:
                {
                    GUIStyle spare;
                    GUIStyle* value = GetScriptGUIStyle(element);
                    (value != nullptr ? value : &spare)->Transfer(m_Transfer);
                    break;
                }
                default: TransferValueAt(m_Transfer, kind, address); break;
                }
            }
            if (IsByteKind(kind))
                m_Transfer.Align();
        }
        else if constexpr (kReader)
        {
            SInt32 count = 0;
            // A refused count is read as 0, and the field then gets an empty array and not null.
            if (!m_Transfer.ReadElementCount(count, MinStoredSize(kind)))
                count = 0;
            MonoArray* array = mono_array_new(mono_domain_get(), cursor.elementClass, (uintptr_t)count);
            if (array == nullptr)
                return;
            bool threaded = m_Transfer.IsOptionSet(kLoadingThread);
            // After a failure the loop ends but the array is still stored: the elements not
            // reached keep the zero or null that mono_array_new gave them.
            for (SInt32 i = 0; i < count && !m_Transfer.HasFailed(); ++i)
            {
                char* address = mono_array_addr_with_size(array, elementSize, i);
                switch (kind)
                {
                case kString:
                {
                    std::string text;
                    m_Transfer.Transfer(text, "data");
                    // Object elements go in through mono_array_setref so that the garbage
                    // collector learns of the store; plain values are written to their slot
                    // directly.
                    mono_array_setref(array, i, ScriptingStringFromStdString(text));
                    break;
                }
                case kReference:
                {
                    SInt32 id = 0;
                    m_Transfer.TransferReference(id);
                    mono_array_setref(array, i,
                                      ReadReference((MonoObject*)array, nullptr, int(i), id, cursor.elementClass,
                                                    threaded, name));
                    break;
                }
                case kRectOffset:
                {
                    MonoObject* element = NewDefaultObject(cursor.elementClass);
                    RectOffset spare;
                    RectOffset* value = GetScriptRectOffset(element);
                    (value != nullptr ? value : &spare)->Transfer(m_Transfer);
                    mono_array_setref(array, i, element);
                    break;
                }
                case kGUIStyle:
                {
                    MonoObject* element = NewDefaultObject(cursor.elementClass);
                    GUIStyle spare;
                    GUIStyle* value = GetScriptGUIStyle(element);
                    (value != nullptr ? value : &spare)->Transfer(m_Transfer);
                    mono_array_setref(array, i, element);
                    break;
                }
                default: TransferValueAt(m_Transfer, kind, address); break;
                }
            }
            if (IsByteKind(kind))
                m_Transfer.Align();
            if (cursor.holder != nullptr)
                StoreArray(cursor, array, count);
        }
        else
        {
            // The remapper: only references, and the styles' textures and
            // fonts, pass through the functor; the write-back also fills
            // null style and offset elements.
            if (kind != kReference && kind != kGUIStyle && kind != kRectOffset)
                return;
            SInt32 count = CurrentCount(cursor);
            // The values are first collected into copies, then transferred, and put back only on a
            // write-back, so a plain visit leaves the elements as they were.
            std::vector<SInt32> ids;
            std::vector<GUIStyle> styles;
            std::vector<RectOffset> offsets;
            for (SInt32 i = 0; i < count; ++i)
            {
                MonoObject* element = mono_array_get(cursor.array, MonoObject*, i);
                if (kind == kReference)
                    ids.push_back(InstanceIDOf(element));
                else if (kind == kGUIStyle)
                {
                    GUIStyle* value = GetScriptGUIStyle(element);
                    styles.push_back(value != nullptr ? *value : GUIStyle());
                }
                else
                {
                    RectOffset* value = GetScriptRectOffset(element);
                    offsets.push_back(value != nullptr ? *value : RectOffset());
                }
            }
            m_Transfer.PushMetaFlags(kScriptFieldMetaFlags);
            for (SInt32& id : ids)
                m_Transfer.TransferReference(id);
            for (GUIStyle& style : styles)
                style.Transfer(m_Transfer);
            m_Transfer.PopMetaFlags();
            if (!m_Transfer.IsWriteBack() || cursor.holder == nullptr)
                return;
            // This may replace the array by a new one with null elements. Nothing is lost, as the
            // IDs, styles and offsets were copied out before.
            MonoArray* array = EnsureArrayLength(cursor, count);
            if (array == nullptr)
                return;
            bool threaded = m_Transfer.IsOptionSet(kLoadingThread);
            for (SInt32 i = 0; i < count; ++i)
            {
                if (kind == kReference)
                {
                    mono_array_setref(array, i,
                                      ReadReference((MonoObject*)array, nullptr, int(i), ids[i], cursor.elementClass,
                                                    threaded, name));
                    continue;
                }
                MonoObject* element = mono_array_get(array, MonoObject*, i);
                if (element == nullptr)
                {
                    element = NewDefaultObject(cursor.elementClass);
                    mono_array_setref(array, i, element);
                }
                if (kind == kGUIStyle)
                {
                    if (GUIStyle* value = GetScriptGUIStyle(element))
                        *value = styles[i];
                }
                else if (RectOffset* value = GetScriptRectOffset(element))
                    *value = offsets[i];
            }
        }
    }
}

template<class Visitor>
MonoObject* FieldWalker<Visitor>::NextElement(ArrayCursor& cursor, SInt32 index)
{
    // Null elements are replaced in the array itself, so the writer stores a default object for a
    // null one and the script's own array stays filled. The result is null only when no object
    // could be made, and the caller then skips the element.
    MonoObject* element = mono_array_get(cursor.array, MonoObject*, index);
    if (element == nullptr)
    {
        element = NewDefaultObject(cursor.elementClass);
        mono_array_setref(cursor.array, index, element);
    }
    return element;
}

template<class Visitor>
size_t FieldWalker<Visitor>::MinStoredSizeOfClass(const ScriptTransferContext& element)
{
    // Builds the type tree of the element class and takes its total size: an int and a Vector3
    // give 4 + 12 = 16. The walk is quiet because the real one reports the same problems, and it
    // needs no instance, only the class. The result is 0 for a class that stores no field.
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0, nullptr, 0);
    describe.BeginField("Base", "Generic Mono", nullptr, 0);
    FieldWalker<TypeTreeTransfer>(describe, true).Walk(element);
    describe.EndField();
    // A variable-sized element holds at least one stored count.
    return tree.m_ByteSize < 0 ? 4 : size_t(tree.m_ByteSize);
}

template<class Visitor>
void FieldWalker<Visitor>::ScriptClassArray(ArrayCursor& cursor, const ScriptTransferContext& context,
                                            const char* name)
{
    ScriptTransferContext element = {nullptr, cursor.elementClass,
                                     ClassRequestsPrivateFieldSerialization(cursor.elementClass), context.classes,
                                     context.depth + 1};
    if constexpr (kTypeTree)
    {
        m_Transfer.BeginField(name, mono_class_get_name(cursor.elementClass), nullptr, kScriptFieldMetaFlags);
        m_Transfer.BeginArray("Array", "Array", nullptr, 0);
        m_Transfer.BeginField("data", "Generic Mono", nullptr, 0);
        Walk(element);
        m_Transfer.EndField();
        m_Transfer.EndArray();
        m_Transfer.EndField();
    }
    else
    {
        (void)name;
        SInt32 count = 0;
        if constexpr (kWriter)
        {
            count = CurrentCount(cursor);
            m_Transfer.TransferBasicData(count);
        }
        else if constexpr (kReader)
        {
            size_t minSize = MinStoredSizeOfClass(element);
            // The smallest element size bounds the count by what the stream can hold. With size 0
            // that says nothing, so the fixed limit steps in: 65536 elements are still taken,
            // while 65537 read as none.
            if (!m_Transfer.ReadElementCount(count, minSize))
                count = 0;
            else if (minSize == 0 && count > kMaxZeroSizedElements)
            {
                ErrorString(FormatToString("The stored array '%s' claims %d elements of a class that stores "
                                           "nothing; it reads as empty.",
                                           name, count));
                count = 0;
            }
            // If the length already fits, the existing element objects are kept and read into in
            // place; else each element is made by NextElement.
            if (EnsureArrayLength(cursor, count) == nullptr)
                return;
        }
        else
        {
            count = CurrentCount(cursor);
            m_Transfer.PushMetaFlags(kScriptFieldMetaFlags);
        }
        for (SInt32 i = 0; i < count; ++i)
        {
            if constexpr (kReader)
            {
                // Elements after a failed read keep what they held, and no objects are made for
                // them.
                if (m_Transfer.HasFailed())
                    break;
            }
            element.instance = NextElement(cursor, i);
            if (element.instance != nullptr)
                Walk(element);
        }
        if constexpr (kRemap)
            m_Transfer.PopMetaFlags();
    }
}

template<class Visitor>
void TransferTop(Visitor& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    // The instance may be null only for a type tree; the other entry points return before they get
    // here. Nesting is counted from 0 at this object.
    ScriptTransferContext context = {instance, klass, ClassRequestsPrivateFieldSerialization(klass), &Common(), 0};
    FieldWalker<Visitor>(transfer).Walk(context);
}

bool HasAttribute(MonoCustomAttrInfo* attributes, ScriptingClassPtr attributeClass)
{
    // Takes over the attribute info and frees it, so the caller must not use it afterwards. Null
    // means that there are no attributes.
    if (attributes == nullptr)
        return false;
    bool has = mono_custom_attrs_has_attr(attributes, attributeClass) != 0;
    mono_custom_attrs_free(attributes);
    return has;
}
} // namespace

// Without an instance or a class nothing at all is moved, not even a placeholder, so writing and
// reading have to agree on whether there is a script object.
void TransferScriptObject(BinaryTransferWriter& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    if (instance != nullptr && klass != nullptr)
        TransferTop(transfer, instance, klass);
}

void TransferScriptObject(BinaryTransferReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    if (instance != nullptr && klass != nullptr)
        TransferTop(transfer, instance, klass);
}

void TransferScriptObject(PointerRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    if (instance != nullptr && klass != nullptr)
        TransferTop(transfer, instance, klass);
}

// A class is enough to describe the layout, so a null instance is allowed here.
void TransferScriptObject(TypeTreeTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    if (klass != nullptr)
        TransferTop(transfer, instance, klass);
}

void ReleaseScriptInstanceOfBehaviour(MonoBehaviour& behaviour)
{
    // A behaviour without an instance is left alone, pending delayed calls included.
    if (behaviour.GetInstance() == nullptr)
        return;
    // Delayed calls are cancelled while the instance still exists; left pending, they could come
    // due for a behaviour that has none.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelAllCallDelayed(behaviour.GetInstanceID());
    behaviour.ReleaseScriptInstance();
}

void ReleaseScriptInstancesOfScript(InstanceID script)
{
    std::vector<MonoBehaviour*> behaviours;
    // Gathers the behaviours before releasing any of them. They are matched by the script's
    // instance ID, so this can run from the script's destructor without using the script object.
    Object::FindObjectsOfType(behaviours);
    for (MonoBehaviour* behaviour : behaviours)
        if (behaviour->GetScriptInstanceID() == script)
            ReleaseScriptInstanceOfBehaviour(*behaviour);
}

bool ClassRequestsPrivateFieldSerialization(ScriptingClassPtr klass)
{
    ScriptingClassPtr attribute = Common().serializePrivateVariables;
    if (klass == nullptr || attribute == nullptr)
        return false;
    // Looks at klass alone, which is why Walk asks again for each base class.
    return HasAttribute(mono_custom_attrs_from_class(klass), attribute);
}

bool FieldHasAttribute(ScriptingClassPtr klass, MonoClassField* field, ScriptingClassPtr attributeClass)
{
    // The attribute class is null when it was not resolved; no field then counts as marked.
    if (klass == nullptr || field == nullptr || attributeClass == nullptr)
        return false;
    return HasAttribute(mono_custom_attrs_from_field(klass, field), attributeClass);
}

bool IsStoredScriptField(ScriptingClassPtr klass, ScriptingFieldPtr field, const CommonScriptingClasses& classes)
{
    return klass != nullptr && field != nullptr &&
           IsStoredField(klass, field, ClassRequestsPrivateFieldSerialization(klass), classes);
}

ScriptingFieldPtr FindStoredScriptField(ScriptingClassPtr klass, const char* name,
                                        const CommonScriptingClasses& classes)
{
    for (MonoClass* current = klass; current != nullptr && name != nullptr; current = mono_class_get_parent(current))
    {
        // The first field found under the name decides. If it is not stored the result is null,
        // even if a base class has a stored field of that name.
        if (MonoClassField* field = mono_class_get_field_from_name(current, name))
            return IsStoredScriptField(current, field, classes) ? field : nullptr;
    }
    return nullptr;
}

char* FormatPPtrTypeName(char* buffer, size_t bufferSize, ScriptingClassPtr klass)
{
    // 8 bytes are the fixed part: 6 for the opening, 1 for the closing bracket and 1 for the
    // terminator. A smaller buffer gets an empty string, and one of size 0 is not touched.
    if (bufferSize < 8)
    {
        if (bufferSize > 0)
            buffer[0] = '\0';
        return buffer;
    }
    const char* name = klass != nullptr ? mono_class_get_name(klass) : "";
    // Names longer than the buffer allows are cut: the node still reads as a
    // reference type, which is all a reader of the tree relies on.
    size_t room = bufferSize - 8;
    size_t length = strlen(name);
    if (length > room)
        length = room;
    memcpy(buffer, "PPtr<$", 6);
    memcpy(buffer + 6, name, length);
    // For a class named Light, of length 5, the bracket lands at index 11 and the terminator at
    // 12.
    buffer[6 + length] = '>';
    buffer[7 + length] = '\0';
    return buffer;
}

void CallGUIStyleApply(const ScriptTransferContext& context)
{
    // Called after each class that is walked, so it has to pick out the GUI style itself, by exact
    // class.
    if (context.instance == nullptr || context.classes == nullptr || context.classes->guiStyle == nullptr ||
        context.klass != context.classes->guiStyle)
        return;
    ScriptingInvocation invocation(context.classes->guiStyle, "Apply");
    invocation.object = context.instance;
    invocation.Invoke();
}

// Null comes back for a null object, for one of another class and while the class is not resolved.
// The cast relies on the class test in GetNativeValuePointer; the same holds for the three getters
// that follow.
AnimationCurve* GetScriptAnimationCurve(ScriptingObjectPtr object)
{
    return static_cast<AnimationCurve*>(GetNativeValuePointer(object, Common().animationCurve));
}

Gradient* GetScriptGradient(ScriptingObjectPtr object)
{
    return static_cast<Gradient*>(GetNativeValuePointer(object, Common().gradient));
}

RectOffset* GetScriptRectOffset(ScriptingObjectPtr object)
{
    return static_cast<RectOffset*>(GetNativeValuePointer(object, Common().rectOffset));
}

GUIStyle* GetScriptGUIStyle(ScriptingObjectPtr object)
{
    return static_cast<GUIStyle*>(GetNativeValuePointer(object, Common().guiStyle));
}

void ResolveDeferredScriptReferences()
{
    std::vector<DeferredReference> pending;
    {
        Mutex::AutoLock lock(DeferredMutex());
        if (DeferredReferences().empty())
            return;
        // Taking the whole list leaves the lock free while objects are looked up, so a loading
        // thread can go on adding entries.
        pending.swap(DeferredReferences());
    }
    std::vector<DeferredReference> waiting;
    for (DeferredReference& reference : pending)
    {
        MonoObject* holder = ScriptingGCHandleGetTarget(reference.holder);
        // The holder was collected, so there is nothing left to set; only the handle remains to be
        // freed.
        if (holder == nullptr)
        {
            ScriptingGCHandleFree(reference.holder);
            continue;
        }
        // Found now, or never to be found; a load still under way keeps its
        // references for its own awake.
        Object* found = LookUpObjectInIDMap(reference.id);
        if (found == nullptr && IsStillLoading(reference.id))
        {
            // The handle is not freed here, as the entry goes back on the list and needs it next
            // time.
            waiting.push_back(reference);
            continue;
        }
        MonoObject* value = found != nullptr ? ResolveReference(reference.id, reference.klass, false,
                                                                reference.name.c_str())
                                             : nullptr;
        // If nothing was found or the object does not fit, the field keeps the null that the read
        // gave it, or whatever was set since.
        if (value != nullptr)
        {
            if (reference.field != nullptr)
                mono_field_set_value(holder, reference.field, value);
            else if (reference.index >= 0 && uintptr_t(reference.index) < mono_array_length((MonoArray*)holder))
                mono_array_setref((MonoArray*)holder, reference.index, value);
        }
        ScriptingGCHandleFree(reference.holder);
    }
    if (waiting.empty())
        return;
    Mutex::AutoLock lock(DeferredMutex());
    std::vector<DeferredReference>& references = DeferredReferences();
    // Appended and not assigned, because new entries may have been added since the swap.
    references.insert(references.end(), waiting.begin(), waiting.end());
}
