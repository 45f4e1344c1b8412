// Internal calls of TavroEngine.RectOffset, TavroEngine.GUIStyleState and
// TavroEngine.GUIStyle: the managed objects own (or, for a style's states
// and offsets, point into) the native values that their script fields are
// stored as; measuring and drawing hand the native style to the GUI.
//
// The finalizers run on the collector's thread: they only queue their
// record, which the main thread frees between frames, never inside a pass.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <mutex>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GUIContentConversion.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
// Remembers the concrete type of a queued record, which its void pointer no longer tells; the
// release needs it to run the right destructor.
enum RecordKind { kStyleRecord, kStateRecord, kOffsetRecord };

struct PendingRecord
{
    RecordKind kind;
    void* record;
};

// Guards the queue below, which the finalizer thread fills and the main thread empties.
std::mutex gReleaseMutex;
std::vector<PendingRecord> gPendingReleases;

// A null record is normal here: the object was never initialised or has been cleaned up already.
// It is dropped before the lock is taken.
void QueueRelease(RecordKind kind, void* record)
{
    if (record == nullptr)
        return;
    std::lock_guard<std::mutex> lock(gReleaseMutex);
    gPendingReleases.push_back({kind, record});
}

// Runs on the finalizer thread: the field is cleared first, so a second
// cleanup finds nothing to queue.
void QueueCleanup(ScriptingObjectPtr self, RecordKind kind)
{
    // The pointer has to be read before the field is cleared, or the record would be lost and
    // never freed.
    void* record = GetNativePointerField(self);
    SetNativePointerField(self, nullptr);
    QueueRelease(kind, record);
}

// Gives the native record without raising anything, for callers that treat a missing one as a
// plain case. The cast is unchecked, so T must match the type that the object's own Init stored.
template<class T>
T* Native(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<T*>(GetNativePointerField(self)) : nullptr;
}

// The record of self, or null after raising the null-reference exception.
template<class T>
T* NativeOrRaise(ScriptingObjectPtr self)
{
    T* value = Native<T>(self);
    if (value == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return value;
}

// Counterpart of NativeOrRaise for the calls that receive a raw style pointer in place of the
// managed object. It returns null after raising, so callers must still test the result.
GUIStyle* TargetOrRaise(void* target)
{
    if (target == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return static_cast<GUIStyle*>(target);
}

// Id 0 means no object and skips the lookup. An id whose object no longer exists also gives null,
// so a style that refers to a destroyed texture or font reads as having none.
ScriptingObjectPtr ObjectOfInstanceID(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = PPtr<Object>(id);
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

// TavroEngine.RectOffset

void RectOffset_Init(ScriptingObjectPtr self)
{
    // The managed object owns this allocation until Cleanup queues it. The old field value is not
    // looked at, so this is meant to run once per object.
    SetNativePointerField(self, new RectOffset());
}

// Only for an object whose record came from Init. A pointer obtained from
// GUIStyle_GetRectOffsetPtr lies inside a style, and deleting it separately would corrupt the
// heap.
void RectOffset_Cleanup(ScriptingObjectPtr self)
{
    QueueCleanup(self, kOffsetRecord);
}

// Generates the getter and setter of one edge; NAME serves both as the script's property name and
// as the native member, so the two must be spelled alike. The setter's parameter is called v
// because value already names the record.
#define RECT_OFFSET_PROPERTY(NAME)                                                   \
    int RectOffset_get_##NAME(ScriptingObjectPtr self)                               \
    {                                                                                \
        RectOffset* value = NativeOrRaise<RectOffset>(self);                         \
        return value != nullptr ? value->NAME : 0;                                   \
    }                                                                                \
    void RectOffset_set_##NAME(ScriptingObjectPtr self, int v)                       \
    {                                                                                \
        if (RectOffset* value = NativeOrRaise<RectOffset>(self))                     \
            value->NAME = v;                                                         \
    }
RECT_OFFSET_PROPERTY(left)
RECT_OFFSET_PROPERTY(right)
RECT_OFFSET_PROPERTY(top)
RECT_OFFSET_PROPERTY(bottom)
#undef RECT_OFFSET_PROPERTY

int RectOffset_get_horizontal(ScriptingObjectPtr self)
{
    RectOffset* value = NativeOrRaise<RectOffset>(self);
    // Wraps as the scripts' own int addition does instead of overflowing undefined.
    return value != nullptr ? (int)((UInt32)value->left + (UInt32)value->right) : 0;
}

int RectOffset_get_vertical(ScriptingObjectPtr self)
{
    RectOffset* value = NativeOrRaise<RectOffset>(self);
    // Unsigned addition wraps by definition: 2147483647 and 1 give -2147483648, the result a
    // script gets from its own unchecked addition.
    return value != nullptr ? (int)((UInt32)value->top + (UInt32)value->bottom) : 0;
}

// Grows the rectangle outwards. The width takes left as well as right because the origin has moved
// by left: (10, 20, 100, 50) with left 1, right 2, top 3 and bottom 4 becomes (9, 17, 103, 57).
// The new value is complete before it is stored, so result may point to the same rectangle as
// rect.
void RectOffset_INTERNAL_CALL_Add(ScriptingObjectPtr self, const Rectf* rect, Rectf* result)
{
    if (RectOffset* o = NativeOrRaise<RectOffset>(self))
        *result = Rectf(rect->x - o->left, rect->y - o->top, rect->width + o->left + o->right,
                        rect->height + o->top + o->bottom);
}

// The shrinking counterpart of Add, left to a shared helper. Without a native record the result
// stays unwritten.
void RectOffset_INTERNAL_CALL_Remove(ScriptingObjectPtr self, const Rectf* rect, Rectf* result)
{
    if (RectOffset* o = NativeOrRaise<RectOffset>(self))
        *result = SubtractRectOffset(*rect, *o);
}

// TavroEngine.GUIStyleState

void GUIStyleState_Init(ScriptingObjectPtr self)
{
    SetNativePointerField(self, new GUIStyleState());
}

// As with offsets, this is for states made by Init. One that points into a style belongs to that
// style and goes away with it.
void GUIStyleState_Cleanup(ScriptingObjectPtr self)
{
    QueueCleanup(self, kStateRecord);
}

// The state holds the texture as an instance ID, not as a pointer, so the object is looked up anew
// on each read.
ScriptingObjectPtr GUIStyleState_get_background(ScriptingObjectPtr self)
{
    GUIStyleState* state = NativeOrRaise<GUIStyleState>(self);
    return state != nullptr ? ObjectOfInstanceID(state->background) : nullptr;
}

void GUIStyleState_set_background(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    if (GUIStyleState* state = NativeOrRaise<GUIStyleState>(self))
        state->background = GetInstanceIDFromScriptingObject(texture);
}

void GUIStyleState_INTERNAL_get_textColor(ScriptingObjectPtr self, ColorRGBAf* value)
{
    if (GUIStyleState* state = NativeOrRaise<GUIStyleState>(self))
        *value = state->textColor;
}

void GUIStyleState_INTERNAL_set_textColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    if (GUIStyleState* state = NativeOrRaise<GUIStyleState>(self))
        state->textColor = *value;
}

// TavroEngine.GUIStyle

void GUIStyle_Init(ScriptingObjectPtr self)
{
    SetNativePointerField(self, new GUIStyle());
}

// Copies into the record that self already holds, so GUIStyle_Init must have run on it first. A
// missing source raises the exception, while a self without a record is left alone without one.
void GUIStyle_InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    GUIStyle* source = NativeOrRaise<GUIStyle>(other);
    GUIStyle* target = Native<GUIStyle>(self);
    if (target != nullptr && source != nullptr)
        *target = *source;
}

void GUIStyle_Cleanup(ScriptingObjectPtr self)
{
    QueueCleanup(self, kStyleRecord);
}

// Returns an address inside the style, not a copy, so writes through it change the style directly.
// It is valid only while the style's record lives, and the managed side must keep the style alive
// as long as it uses the pointer. An index outside 0 to kStateCount - 1 gives null without an
// exception.
void* GUIStyle_GetStyleStatePtr(ScriptingObjectPtr self, int index)
{
    GUIStyle* style = NativeOrRaise<GUIStyle>(self);
    if (style == nullptr || index < 0 || index >= GUIStyle::kStateCount)
        return nullptr;
    return &style->GetState(index);
}

// Copies the state's value into the style's own slot. The source record stays with its owner, and
// later changes to it do not reach the style.
void GUIStyle_AssignStyleState(ScriptingObjectPtr self, int index, void* source)
{
    GUIStyle* style = NativeOrRaise<GUIStyle>(self);
    if (style == nullptr)
        return;
    if (source == nullptr)
    {
        RaiseNullReferenceExceptionFormat("%s", "");
        return;
    }
    // The source is tested before the index, so a null source raises even when the index is out of
    // range; a bad index by itself is ignored.
    if (index >= 0 && index < GUIStyle::kStateCount)
        style->GetState(index) = *static_cast<GUIStyleState*>(source);
}

// The same arrangement as for the states: an interior pointer that the style owns, or null for an
// index out of range.
void* GUIStyle_GetRectOffsetPtr(ScriptingObjectPtr self, int index)
{
    GUIStyle* style = NativeOrRaise<GUIStyle>(self);
    if (style == nullptr || index < 0 || index >= GUIStyle::kOffsetCount)
        return nullptr;
    return &style->GetOffset(index);
}

// Copies the four edges by value, with the same order of checks as GUIStyle_AssignStyleState.
void GUIStyle_AssignRectOffset(ScriptingObjectPtr self, int index, void* source)
{
    GUIStyle* style = NativeOrRaise<GUIStyle>(self);
    if (style == nullptr)
        return;
    if (source == nullptr)
    {
        RaiseNullReferenceExceptionFormat("%s", "");
        return;
    }
    if (index >= 0 && index < GUIStyle::kOffsetCount)
        style->GetOffset(index) = *static_cast<RectOffset*>(source);
}

ScriptingStringPtr GUIStyle_get_name(ScriptingObjectPtr self)
{
    GUIStyle* style = NativeOrRaise<GUIStyle>(self);
    return style != nullptr ? ScriptingStringFromStdString(style->m_Name) : nullptr;
}

void GUIStyle_set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (GUIStyle* style = NativeOrRaise<GUIStyle>(self))
        style->m_Name = ScriptingStringToStdString(name);
}

// TYPE is the native member's type and MANAGED the type the script passes; the casts bridge the
// two. For the bool members, casting to bool makes a nonzero script value true. Integer values are
// stored without a range check, and the getter returns 0 when the record is missing.
#define GUI_STYLE_PROPERTY(TYPE, MANAGED, NAME, MEMBER)                              \
    MANAGED GUIStyle_get_##NAME(ScriptingObjectPtr self)                             \
    {                                                                                \
        GUIStyle* style = NativeOrRaise<GUIStyle>(self);                             \
        return style != nullptr ? (MANAGED)style->MEMBER : (MANAGED)0;               \
    }                                                                                \
    void GUIStyle_set_##NAME(ScriptingObjectPtr self, MANAGED value)                 \
    {                                                                                \
        if (GUIStyle* style = NativeOrRaise<GUIStyle>(self))                         \
            style->MEMBER = (TYPE)value;                                             \
    }
// The third argument forms the function name used in the table, the fourth the native member, and
// they need not match: clipping is stored in m_TextClipping.
GUI_STYLE_PROPERTY(SInt32, int, imagePosition, m_ImagePosition)
GUI_STYLE_PROPERTY(SInt32, int, alignment, m_Alignment)
GUI_STYLE_PROPERTY(bool, ScriptingBool, wordWrap, m_WordWrap)
GUI_STYLE_PROPERTY(SInt32, int, clipping, m_TextClipping)
GUI_STYLE_PROPERTY(float, float, fixedWidth, m_FixedWidth)
GUI_STYLE_PROPERTY(float, float, fixedHeight, m_FixedHeight)
GUI_STYLE_PROPERTY(bool, ScriptingBool, stretchWidth, m_StretchWidth)
GUI_STYLE_PROPERTY(bool, ScriptingBool, stretchHeight, m_StretchHeight)
GUI_STYLE_PROPERTY(SInt32, int, fontSize, m_FontSize)
GUI_STYLE_PROPERTY(SInt32, int, fontStyle, m_FontStyle)
GUI_STYLE_PROPERTY(bool, ScriptingBool, richText, m_RichText)
#undef GUI_STYLE_PROPERTY

void GUIStyle_INTERNAL_get_contentOffset(ScriptingObjectPtr self, Vector2f* value)
{
    if (GUIStyle* style = NativeOrRaise<GUIStyle>(self))
        *value = style->m_ContentOffset;
}

void GUIStyle_INTERNAL_set_contentOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    if (GUIStyle* style = NativeOrRaise<GUIStyle>(self))
        style->m_ContentOffset = *value;
}

void GUIStyle_INTERNAL_get_Internal_clipOffset(ScriptingObjectPtr self, Vector2f* value)
{
    if (GUIStyle* style = NativeOrRaise<GUIStyle>(self))
        *value = style->m_ClipOffset;
}

void GUIStyle_INTERNAL_set_Internal_clipOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    if (GUIStyle* style = NativeOrRaise<GUIStyle>(self))
        style->m_ClipOffset = *value;
}

// Like a state's background, the font is kept by id and resolved on each read.
ScriptingObjectPtr GUIStyle_get_font(ScriptingObjectPtr self)
{
    GUIStyle* style = NativeOrRaise<GUIStyle>(self);
    return style != nullptr ? ObjectOfInstanceID(style->m_Font) : nullptr;
}

void GUIStyle_set_font(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    if (GUIStyle* style = NativeOrRaise<GUIStyle>(self))
        style->m_Font = GetInstanceIDFromScriptingObject(font);
}

// This and the measuring and drawing calls below take the native style pointer itself. The managed
// caller must keep the owning object alive during the call, as the pointer alone does not tell the
// collector that it is in use.
float GUIStyle_Internal_GetLineHeight(void* target)
{
    GUIStyle* style = TargetOrRaise(target);
    return style != nullptr ? style->GetLineHeight() : 0.0F;
}

// The records the managed draw calls pass by reference.
struct DrawArguments
{
    // Order and size of the members must match the managed struct exactly, since the runtime
    // passes its address and nothing converts the fields.
    void* target;
    Rectf position;
    // The flags are int rather than bool so that each has a fixed four-byte width on both sides;
    // they are compared with zero when used.
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
};

// Not an extension of DrawArguments: the positions and colours sit before the flags, so the two
// records cannot stand in for each other.
struct DrawWithTextSelectionArguments
{
    void* target;
    Rectf position;
    int firstPos;
    int lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
    int drawSelectionAsComposition;
};

// The style is tested before the content is converted, so a missing style leaves the shared
// content record untouched. A null content is drawn as an empty one.
void GUIStyle_Internal_Draw(ScriptingObjectPtr content, const DrawArguments* arguments)
{
    if (GUIStyle* style = TargetOrRaise(arguments->target))
        style->Draw(arguments->position, ConvertToTempGUIContent(content), arguments->isHover != 0,
                    arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

// Takes a control ID in place of the hover, active and focus flags of GUIStyle_Internal_Draw,
// leaving those to the native style.
void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* target, const Rectf* position, ScriptingObjectPtr content,
                                           int controlID, ScriptingBool on)
{
    if (GUIStyle* style = TargetOrRaise(target))
        style->DrawForControlID(*position, ConvertToTempGUIContent(content), controlID, on != 0);
}

// Needs no style. It returns the time of the last input as the GUI manager recorded it, or 0 when
// there is no manager.
float GUIStyle_Internal_GetCursorFlashOffset()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetLastInputTime() : 0.0F;
}

void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(void* target, const Rectf* position, ScriptingObjectPtr content,
                                                int index, const ColorRGBAf* color)
{
    if (GUIStyle* style = TargetOrRaise(target))
        style->DrawCursor(*position, ConvertToTempGUIContent(content), index, *color);
}

// The native method wants the flags first and the positions and colours last, which is not the
// order of the record, so the arguments must be matched by meaning when either side changes.
void GUIStyle_Internal_DrawWithTextSelection(ScriptingObjectPtr content, const DrawWithTextSelectionArguments* a)
{
    if (GUIStyle* style = TargetOrRaise(a->target))
        style->DrawWithTextSelection(a->position, ConvertToTempGUIContent(content), a->isHover != 0,
                                     a->isActive != 0, a->on != 0, a->hasKeyboardFocus != 0,
                                     a->drawSelectionAsComposition != 0, a->firstPos, a->lastPos, a->cursorColor,
                                     a->selectionColor);
}

// Uses the conversion that does not throw, so a null font reaches the native setter as a null
// pointer.
void GUIStyle_SetDefaultFont(ScriptingObjectPtr font)
{
    GUIStyle::SetDefaultFont(ScriptingObjectToObject<Font>(font));
}

// Goes from a character index to a position; GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex
// goes the other way, from a point to an index.
void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, const Rectf* position,
                                                            ScriptingObjectPtr content, int index, Vector2f* out)
{
    if (GUIStyle* style = TargetOrRaise(target))
        *out = style->GetCursorPixelPosition(*position, ConvertToTempGUIContent(content), index);
}

int GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(void* target, const Rectf* position,
                                                         ScriptingObjectPtr content, const Vector2f* point)
{
    GUIStyle* style = TargetOrRaise(target);
    return style != nullptr ? style->GetCursorStringIndex(*position, ConvertToTempGUIContent(content), *point) : 0;
}

int GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(void* target, ScriptingStringPtr text, float width)
{
    GUIStyle* style = TargetOrRaise(target);
    // A missing style gives -1 here, whereas the other measuring calls give 0, which in this case
    // would be a possible count.
    if (style == nullptr)
        return -1;
    int length = 0;
    const uint16_t* characters = GetScriptingStringUTF16(text, length);
    UTF16Text borrowed;
    // The string is borrowed directly and does not pass through the shared content record. The
    // characters belong to the managed string, so the text is used only within this call.
    borrowed.Borrow(characters, length);
    return style->GetNumCharactersThatFitWithinWidth(borrowed, width);
}

void GUIStyle_Internal_CalcSize(void* target, ScriptingObjectPtr content, Vector2f* out)
{
    if (GUIStyle* style = TargetOrRaise(target))
        *out = style->CalcSize(ConvertToTempGUIContent(content));
}

float GUIStyle_Internal_CalcHeight(void* target, ScriptingObjectPtr content, float width)
{
    GUIStyle* style = TargetOrRaise(target);
    return style != nullptr ? style->CalcHeight(ConvertToTempGUIContent(content), width) : 0.0F;
}

// Both widths come back through references to the caller's variables, and neither is written when
// the style is missing.
void GUIStyle_Internal_CalcMinMaxWidth(void* target, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    if (GUIStyle* style = TargetOrRaise(target))
        style->CalcMinMaxWidth(ConvertToTempGUIContent(content), *minWidth, *maxWidth);
}
} // namespace

// Main thread only, and outside a GUI pass, since a style still in use for drawing could otherwise
// be freed under it.
void ReleasePendingGUIStyleRecords()
{
    std::vector<PendingRecord> records;
    {
        std::lock_guard<std::mutex> lock(gReleaseMutex);
        // Swapping takes the whole queue and leaves an empty one, so the lock is held only briefly
        // and the finalizer thread does not wait while destructors run. Records queued from then
        // on are freed by the next call.
        records.swap(gPendingReleases);
    }
    for (const PendingRecord& pending : records)
    {
        // Deleting through a void pointer would be undefined, so each kind is cast back to its own
        // type first. A new kind needs a case here, or its records would leak.
        switch (pending.kind)
        {
        case kStyleRecord: delete static_cast<GUIStyle*>(pending.record); break;
        case kStateRecord: delete static_cast<GUIStyleState*>(pending.record); break;
        case kOffsetRecord: delete static_cast<RectOffset*>(pending.record); break;
        }
    }
}

// Takes the lock because the finalizer thread may be growing the vector at that moment. The number
// can be out of date as soon as it is returned.
size_t GetPendingGUIStyleRecordReleaseCount()
{
    std::lock_guard<std::mutex> lock(gReleaseMutex);
    return gPendingReleases.size();
}

void RegisterGUIStyleBindings()
{
// Takes the class as well because this table serves three of them: CALL(GUIStyle, Init) gives
// "TavroEngine.GUIStyle::Init" and the function GUIStyle_Init.
#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}
    // A function left out of this table still compiles but is not registered under its script
    // name. The generated properties need their getter and setter listed separately.
    static const InternalCallEntry kCalls[] = {
        CALL(RectOffset, Init),
        CALL(RectOffset, Cleanup),
        CALL(RectOffset, get_left),
        CALL(RectOffset, set_left),
        CALL(RectOffset, get_right),
        CALL(RectOffset, set_right),
        CALL(RectOffset, get_top),
        CALL(RectOffset, set_top),
        CALL(RectOffset, get_bottom),
        CALL(RectOffset, set_bottom),
        CALL(RectOffset, get_horizontal),
        CALL(RectOffset, get_vertical),
        CALL(RectOffset, INTERNAL_CALL_Add),
        CALL(RectOffset, INTERNAL_CALL_Remove),
        CALL(GUIStyleState, Init),
        CALL(GUIStyleState, Cleanup),
        CALL(GUIStyleState, get_background),
        CALL(GUIStyleState, set_background),
        CALL(GUIStyleState, INTERNAL_get_textColor),
        CALL(GUIStyleState, INTERNAL_set_textColor),
        CALL(GUIStyle, Init),
        CALL(GUIStyle, InitCopy),
        CALL(GUIStyle, Cleanup),
        CALL(GUIStyle, GetStyleStatePtr),
        CALL(GUIStyle, AssignStyleState),
        CALL(GUIStyle, GetRectOffsetPtr),
        CALL(GUIStyle, AssignRectOffset),
        CALL(GUIStyle, get_name),
        CALL(GUIStyle, set_name),
        CALL(GUIStyle, get_imagePosition),
        CALL(GUIStyle, set_imagePosition),
        CALL(GUIStyle, get_alignment),
        CALL(GUIStyle, set_alignment),
        CALL(GUIStyle, get_wordWrap),
        CALL(GUIStyle, set_wordWrap),
        CALL(GUIStyle, get_clipping),
        CALL(GUIStyle, set_clipping),
        CALL(GUIStyle, INTERNAL_get_contentOffset),
        CALL(GUIStyle, INTERNAL_set_contentOffset),
        CALL(GUIStyle, INTERNAL_get_Internal_clipOffset),
        CALL(GUIStyle, INTERNAL_set_Internal_clipOffset),
        CALL(GUIStyle, get_fixedWidth),
        CALL(GUIStyle, set_fixedWidth),
        CALL(GUIStyle, get_fixedHeight),
        CALL(GUIStyle, set_fixedHeight),
        CALL(GUIStyle, get_stretchWidth),
        CALL(GUIStyle, set_stretchWidth),
        CALL(GUIStyle, get_stretchHeight),
        CALL(GUIStyle, set_stretchHeight),
        CALL(GUIStyle, get_font),
        CALL(GUIStyle, set_font),
        CALL(GUIStyle, get_fontSize),
        CALL(GUIStyle, set_fontSize),
        CALL(GUIStyle, get_fontStyle),
        CALL(GUIStyle, set_fontStyle),
        CALL(GUIStyle, get_richText),
        CALL(GUIStyle, set_richText),
        CALL(GUIStyle, Internal_GetLineHeight),
        CALL(GUIStyle, Internal_Draw),
        CALL(GUIStyle, INTERNAL_CALL_Internal_Draw2),
        CALL(GUIStyle, Internal_GetCursorFlashOffset),
        CALL(GUIStyle, INTERNAL_CALL_Internal_DrawCursor),
        CALL(GUIStyle, Internal_DrawWithTextSelection),
        CALL(GUIStyle, SetDefaultFont),
        CALL(GUIStyle, INTERNAL_CALL_Internal_GetCursorPixelPosition),
        CALL(GUIStyle, INTERNAL_CALL_Internal_GetCursorStringIndex),
        CALL(GUIStyle, Internal_GetNumCharactersThatFitWithinWidth),
        CALL(GUIStyle, Internal_CalcSize),
        CALL(GUIStyle, Internal_CalcHeight),
        CALL(GUIStyle, Internal_CalcMinMaxWidth),
    };
#undef CALL
    RegisterInternalCalls(kCalls);
}
