// Internal calls of TavroEngine.TerrainData and of the terrain collider's
// data property. Managed arrays are reached through the runtime's element
// addresses and checked against their real dimensions: a block outside the
// grid or an array of another size is refused with a TavroException and
// nothing is touched.

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Terrains/TerrainsBindingsAreas.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Resolves the managed receiver to its native terrain data. Callers test the result for null and
// leave early with 0, null, a zero vector, false or no effect, so no native method is called
// through a null pointer.
TerrainData* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<TerrainData>(self);
}

// Gives the managed object for a native one, using the existing wrapper if there is one and
// creating it otherwise. A null native object becomes a managed null, so getters can pass on an
// unset texture or terrain data directly.
ScriptingObjectPtr Wrap(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

// Turns a managed reference into the instance ID a PPtr is built from. A null reference, or one
// that yields no native T, gives 0, which means "no object" in the rest of these bindings too.
template<class T>
InstanceID IDOf(ScriptingObjectPtr object)
{
    T* native = ScriptingObjectToObject<T>(object);
    return native != nullptr ? native->GetInstanceID() : 0;
}

// A block of the grid: inside, and not of negative size.
bool BlockInside(int xBase, int yBase, int width, int height, int gridWidth, int gridHeight)
{
    // The bound is written as gridWidth - width and not as xBase + width, so huge arguments from a
    // script cannot overflow the sum; width is known to be non-negative by then. On a grid 513
    // wide, a block of width 10 fits at xBase 503 (columns 503 to 512) but not at 504. An empty
    // block passes, even at xBase 513.
    return xBase >= 0 && yBase >= 0 && width >= 0 && height >= 0 && xBase <= gridWidth - width &&
           yBase <= gridHeight - height;
}

// The elements of a managed array of the given dimensions and element class,
// or null after raising (nothing has been touched then).
template<class T>
T* CheckedArray(ScriptingArrayPtr array, ScriptingClassPtr elementClass, const std::vector<int>& dimensions,
                const char* what)
{
    // A null array is refused even when the block is empty, because this test comes before the
    // element count is known.
    if (array == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return nullptr;
    }
    // The rank comes first because the loop below asks for one dimension per expected entry; with
    // matches already false it asks for none. The element class must be the very same class, so an
    // int array is not accepted where floats are expected, although both have elements of 4 bytes.
    bool matches = GetScriptingArrayRank(array) == int(dimensions.size()) &&
                   GetArrayElementClass(GetClassOfObject(reinterpret_cast<ScriptingObjectPtr>(array))) == elementClass;
    // Dimensions are compared one by one and not by total size, so a transposed array is refused.
    // For a block of width 3 and height 2 the callers pass {2, 3}; an array of [3, 2] also holds 6
    // elements but fails at d = 0.
    for (size_t d = 0; matches && d < dimensions.size(); d++)
        matches = GetScriptingArrayDimension(array, int(d)) == dimensions[d];
    if (!matches)
    {
        // Builds the expected shape for the message, outermost dimension first, for example "2, 3"
        // for a block 3 wide and 2 high.
        std::string shape;
        for (size_t d = 0; d < dimensions.size(); d++)
            shape += (d != 0 ? ", " : "") + std::to_string(dimensions[d]);
        RaiseTavroExceptionFormat("The %s array does not match the block: it must be [%s].", what, shape.c_str());
        return nullptr;
    }
    // The product is formed in size_t, so it is not limited to the range of int.
    size_t count = 1;
    for (int d : dimensions)
        count *= size_t(d);
    // An array that matches but has no elements also gives null, this time without an exception.
    // Callers therefore treat null simply as "stop": either an exception is pending or there is
    // nothing to write.
    return count != 0 ? static_cast<T*>(GetScriptingArrayStart(array, int(sizeof(T)))) : nullptr;
}

// ---- creation and users ----

void TerrainData_CUSTOM_ctor(ScriptingObjectPtr self)
{
    // Backs the managed constructor. The native object is created and brought to its default state
    // first, and tied to the managed one only after that, so a failed creation leaves self
    // unconnected.
    TerrainData* data = Object::Produce<TerrainData>();
    if (data == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    data->Reset();
    // Comes after Reset, so the resolution of 0 is what remains, whatever Reset chose. A script
    // gives the map its real resolution later through heightmapResolution.
    data->GetHeightmap().SetResolution(0);
    // From here on Self can find the native data for this managed object. The awake call follows
    // the connection, so code it runs can already get from the native object to its managed one.
    ConnectScriptingObjectToNative(self, data);
    data->OnAwake(4);
}

// Users are game objects. The managed argument is converted to the native object here, and the
// terrain data compares native users, not managed wrappers.
ScriptingBool TerrainData_HasUser(ScriptingObjectPtr self, ScriptingObjectPtr user)
{
    TerrainData* data = Self(self);
    return data != nullptr && data->HasUser(ScriptingObjectToObject<Tavro::GameObject>(user));
}

void TerrainData_AddUser(ScriptingObjectPtr self, ScriptingObjectPtr user)
{
    if (TerrainData* data = Self(self))
        data->AddUser(ScriptingObjectToObject<Tavro::GameObject>(user));
}

void TerrainData_RemoveUser(ScriptingObjectPtr self, ScriptingObjectPtr user)
{
    if (TerrainData* data = Self(self))
        data->RemoveUser(ScriptingObjectToObject<Tavro::GameObject>(user));
}

// ---- height map ----

int TerrainData_get_heightmapWidth(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetHeightmap().GetWidth() : 0;
}

// Width and height are read separately, while the managed resolution property is served by the
// width getter; see the registration table.
int TerrainData_get_heightmapHeight(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetHeightmap().GetHeight() : 0;
}

void TerrainData_set_heightmapResolution(ScriptingObjectPtr self, int resolution)
{
    if (TerrainData* data = Self(self))
        data->GetHeightmap().SetResolution(resolution);
}

// The vector is returned by value here, whereas the size accessors below pass it through a
// pointer. The managed declarations must use the same form as the function they are bound to.
Vector3f TerrainData_get_heightmapScale(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetHeightmap().GetScale() : Vector3f::zero;
}

// The result goes out through the pointer. When Self gives null, value is not written and keeps
// what the caller had in it.
void TerrainData_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* value)
{
    if (TerrainData* data = Self(self))
        *value = data->GetHeightmap().GetSize();
}

void TerrainData_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value)
{
    if (TerrainData* data = Self(self))
        data->GetHeightmap().SetSize(*value);
}

// Takes whole sample indices, while the interpolated variant below takes floating-point
// coordinates. Both fall back to 0 when there is no native object, which cannot be told from a
// real height of 0 by the value alone.
float TerrainData_GetHeight(ScriptingObjectPtr self, int x, int y)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetHeightmap().GetHeight(x, y) : 0.0f;
}

float TerrainData_GetInterpolatedHeight(ScriptingObjectPtr self, float x, float y)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetHeightmap().GetInterpolatedHeight(x, y) : 0.0f;
}

const char* const kHeightsOutOfBounds = "Trying to access out-of-bounds terrain height information.";

// Returns a new array of [height, width], rows first, so a script reads it as heights[y, x]. An
// empty block inside the map gives an empty array and not null; null comes back only when there is
// no terrain data or the block was refused.
ScriptingArrayPtr TerrainData_GetHeights(ScriptingObjectPtr self, int xBase, int yBase, int width, int height)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return nullptr;
    const Heightmap& heightmap = data->GetHeightmap();
    // The block is checked before the array is allocated, so a refused request, however large,
    // costs no managed memory.
    if (!BlockInside(xBase, yBase, width, height, heightmap.GetWidth(), heightmap.GetHeight()))
    {
        RaiseTavroExceptionFormat("%s", kHeightsOutOfBounds);
        return nullptr;
    }
    // Managed multidimensional arrays are stored with the last index running fastest. For width 3
    // and height 2 the array is [2, 3] with 6 floats, and element [1, 2] lies at 1 * 3 + 2 = 5.
    ScriptingArrayPtr array = NewScriptingArray2D(height, width, GetSystemSingleClass());
    // The product cannot be negative after the block check. An empty array is skipped, so the
    // address of a first element is not asked for where there is none.
    if (width * height > 0)
        heightmap.GetHeights(xBase, yBase, width, height, static_cast<float*>(GetScriptingArrayStart(array, 4)));
    return array;
}

// Shared body of both height setters. The order is: find the terrain data, check the block, check
// the array, copy, then write. The height map is not changed until all the checks have passed.
void SetHeightsChecked(ScriptingObjectPtr self, int xBase, int yBase, int width, int height,
                       ScriptingArrayPtr heights, bool delayLod)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return;
    Heightmap& heightmap = data->GetHeightmap();
    if (!BlockInside(xBase, yBase, width, height, heightmap.GetWidth(), heightmap.GetHeight()))
    {
        RaiseTavroExceptionFormat("%s", kHeightsOutOfBounds);
        return;
    }
    // The expected shape is {height, width}, the same order GetHeights produces, so an array read
    // with GetHeights can be passed back for the same block unchanged.
    const float* values = CheckedArray<float>(heights, GetSystemSingleClass(), {height, width}, "heights");
    if (values == nullptr)
        return;
    // The managed array may move while native code runs: work on a copy.
    const std::vector<float> copy(values, values + size_t(width) * height);
    // The height map reads from the native copy, which stays in place for the length of the call.
    // The copy is freed on return, so it must not be kept beyond it.
    heightmap.SetHeights(xBase, yBase, width, height, copy.data(), delayLod);
    // Trees stand on the ground, so their positions are recalculated once the new heights are in.
    // With delayLod set this is left out, which keeps repeated edits cheaper; a script can ask for
    // it later through RecalculateTreePositions.
    if (!delayLod)
        data->GetTreeDatabase().RecalculateTreePositions();
}

void TerrainData_Internal_SetHeights(ScriptingObjectPtr self, int xBase, int yBase, int width, int height,
                                     ScriptingArrayPtr heights)
{
    SetHeightsChecked(self, xBase, yBase, width, height, heights, false);
}

// Same checks and write as Internal_SetHeights, but the level-of-detail work is put off and the
// trees are not moved. ComputeDelayedLod is the call that catches up on the former.
void TerrainData_Internal_SetHeightsDelayLOD(ScriptingObjectPtr self, int xBase, int yBase, int width, int height,
                                             ScriptingArrayPtr heights)
{
    SetHeightsChecked(self, xBase, yBase, width, height, heights, true);
}

// Carries out the level-of-detail work put off by the delayed setter and returns the height map's
// list of integers to the script as a managed array.
ScriptingArrayPtr TerrainData_ComputeDelayedLod(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return nullptr;
    const std::vector<int> computed = data->GetHeightmap().ComputeDelayedLod();
    // The list is taken into a native vector first because its length must be known before the
    // managed array can be made. An empty list gives an empty array, not null, and the memcpy is
    // skipped for it.
    ScriptingArrayPtr array = NewScriptingArray(GetSystemInt32Class(), computed.size());
    if (!computed.empty())
        std::memcpy(GetScriptingArrayStart(array, 4), computed.data(), computed.size() * 4);
    return array;
}

float TerrainData_GetSteepness(ScriptingObjectPtr self, float x, float y)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetHeightmap().GetSteepness(x, y) : 0.0f;
}

Vector3f TerrainData_GetInterpolatedNormal(ScriptingObjectPtr self, float x, float y)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetHeightmap().GetInterpolatedNormal(x, y) : Vector3f::zero;
}

// The calculation is static and does not depend on this terrain, but self must still resolve to a
// native object; otherwise the answer is 0.
int TerrainData_GetAdjustedSize(ScriptingObjectPtr self, int size)
{
    return Self(self) != nullptr ? Heightmap::GetAdjustedSize(size) : 0;
}

// ---- waving grass and details ----

#define TERRAIN_DETAIL_FLOAT(NAME, GET, SET)                                                                   \
    float TerrainData_get_##NAME(ScriptingObjectPtr self)                                                      \
    {                                                                                                          \
        TerrainData* data = Self(self);                                                                        \
        return data != nullptr ? data->GetDetailDatabase().GET() : 0.0f;                                       \
    }                                                                                                          \
    void TerrainData_set_##NAME(ScriptingObjectPtr self, float value)                                          \
    {                                                                                                          \
        if (TerrainData* data = Self(self))                                                                    \
            data->GetDetailDatabase().SET(value);                                                              \
    }
// Each use defines a getter and a setter whose names are pasted from the first argument, so
// wavingGrassStrength gives TerrainData_get_wavingGrassStrength and
// TerrainData_set_wavingGrassStrength. The registration table refers to those pasted names;
// renaming the argument here breaks the entries there.
TERRAIN_DETAIL_FLOAT(wavingGrassStrength, GetWavingGrassStrength, SetWavingGrassStrength)
TERRAIN_DETAIL_FLOAT(wavingGrassAmount, GetWavingGrassAmount, SetWavingGrassAmount)
TERRAIN_DETAIL_FLOAT(wavingGrassSpeed, GetWavingGrassSpeed, SetWavingGrassSpeed)
#undef TERRAIN_DETAIL_FLOAT

void TerrainData_INTERNAL_get_wavingGrassTint(ScriptingObjectPtr self, ColorRGBAf* value)
{
    // As with the size, the colour is passed through a pointer and is left as it was when there is
    // no terrain data.
    if (TerrainData* data = Self(self))
        *value = data->GetDetailDatabase().GetWavingGrassTint();
}

void TerrainData_INTERNAL_set_wavingGrassTint(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    if (TerrainData* data = Self(self))
        data->GetDetailDatabase().SetWavingGrassTint(*value);
}

// The detail map is square, so this one number also serves the managed detailWidth and
// detailHeight properties.
int TerrainData_get_detailResolution(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetDetailDatabase().GetResolution() : 0;
}

int TerrainData_get_detailResolutionPerPatch(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetDetailDatabase().GetPatchSamples() : 0;
}

// Resolution and samples per patch are set together in one call, unlike the height map and
// alphamap, whose resolution is a plain property.
void TerrainData_SetDetailResolution(ScriptingObjectPtr self, int resolution, int resolutionPerPatch)
{
    if (TerrainData* data = Self(self))
        data->GetDetailDatabase().SetDetailResolution(resolution, resolutionPerPatch);
}

void TerrainData_ResetDirtyDetails(ScriptingObjectPtr self)
{
    if (TerrainData* data = Self(self))
        data->GetDetailDatabase().ResetDirtyDetails();
}

void TerrainData_RemoveDetailPrototype(ScriptingObjectPtr self, int index)
{
    if (TerrainData* data = Self(self))
        data->GetDetailDatabase().RemoveDetailPrototype(index);
}

const char* const kDetailsOutOfBounds = "Trying to access out-of-bounds terrain detail information.";

// A block of detail cells inside the detail map, or false after raising.
bool DetailBlockInside(const DetailDatabase& details, int xBase, int yBase, int width, int height)
{
    // The same resolution is used for both sides because the detail map is square. With a
    // resolution of 512, a block 16 by 16 fits at (496, 496) but not at (497, 496). The caller
    // must return at once on false, as the exception has already been raised.
    const int resolution = details.GetResolution();
    if (BlockInside(xBase, yBase, width, height, resolution, resolution))
        return true;
    RaiseTavroExceptionFormat("%s", kDetailsOutOfBounds);
    return false;
}

// Returns the indices of the detail layers for a block as an int array. The database is asked
// twice: first without a buffer to learn the count, then with a buffer of exactly that size.
ScriptingArrayPtr TerrainData_GetSupportedLayers(ScriptingObjectPtr self, int xBase, int yBase, int width,
                                                 int height)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return nullptr;
    const DetailDatabase& details = data->GetDetailDatabase();
    // A null buffer means "count only". The second call must get the same block as this one, since
    // the vector is sized from this answer.
    const int count = details.GetSupportedLayers(xBase, yBase, width, height, nullptr);
    // A negative count is raised to 0 before the cast, because as a size_t it would become an
    // enormous length.
    std::vector<int> layers(size_t(std::max(count, 0)));
    if (count > 0)
        details.GetSupportedLayers(xBase, yBase, width, height, layers.data());
    // Made even when no layer was found, so a script can loop over the result without testing for
    // null.
    ScriptingArrayPtr array = NewScriptingArray(GetSystemInt32Class(), layers.size());
    if (!layers.empty())
        std::memcpy(GetScriptingArrayStart(array, 4), layers.data(), layers.size() * 4);
    return array;
}

// Returns one layer's values for a block as an int array of [height, width]. They are gathered in
// a native vector and then copied over in one go, so the database does not write into managed
// memory itself.
ScriptingArrayPtr TerrainData_GetDetailLayer(ScriptingObjectPtr self, int xBase, int yBase, int width, int height,
                                             int layer)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return nullptr;
    const DetailDatabase& details = data->GetDetailDatabase();
    if (!DetailBlockInside(details, xBase, yBase, width, height))
        return nullptr;
    // Filled with zeros, so any cell the database leaves alone reads as 0. The product is formed
    // in size_t, and both factors are non-negative after the block check.
    std::vector<int> counts(size_t(width) * size_t(height), 0);
    if (!counts.empty())
        details.GetLayer(xBase, yBase, width, height, layer, counts.data());
    // Allocated only after the database call, so no managed array has to be held while native code
    // fills the counts. The dimensions are rows first, matching what Internal_SetDetailLayer
    // expects back.
    ScriptingArrayPtr array = NewScriptingArray2D(height, width, GetSystemInt32Class());
    if (!counts.empty())
        std::memcpy(GetScriptingArrayStart(array, 4), counts.data(), counts.size() * 4);
    return array;
}

// Counterpart of GetDetailLayer, with the same [height, width] shape. The block is checked before
// the array, so when both are wrong the script sees the out-of-bounds message.
void TerrainData_Internal_SetDetailLayer(ScriptingObjectPtr self, int xBase, int yBase, int width, int height,
                                         int layer, ScriptingArrayPtr details)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return;
    DetailDatabase& database = data->GetDetailDatabase();
    if (!DetailBlockInside(database, xBase, yBase, width, height))
        return;
    const int* values = CheckedArray<int>(details, GetSystemInt32Class(), {height, width}, "details");
    if (values == nullptr)
        return;
    // The managed array may move while the users are told of the change.
    const std::vector<int> copy(values, values + size_t(width) * height);
    database.SetLayers(xBase, yBase, width, height, layer, copy.data());
}

// ---- managed records ----

// The fields of a managed record class, found once per name.
struct RecordFields
{
    // Null when the engine class was not found; the fields are then null as well, one for each
    // requested name.
    ScriptingClassPtr klass = nullptr;
    // In the order the names were given to FieldsOf. The getters and setters address them by
    // position, so changing a name list means changing the indices in both directions.
    std::vector<ScriptingFieldPtr> fields;
};

// Looks a class up once and then serves it from the cache. The cache is searched by class name
// alone: the list of field names counts only on the first call, so one class must always be
// requested with the same list. The small accessors such as SplatFields ensure that by keeping the
// list in one place.
const RecordFields& FieldsOf(const char* className, std::initializer_list<const char*> names)
{
    // Lives as long as the program and is shared by the record types below. It is a vector, so the
    // reference handed out stays valid only until an entry for another class name is added;
    // callers fetch it afresh on each call and do not store it.
    static std::vector<std::pair<std::string, RecordFields>> cache;
    for (auto& entry : cache)
        if (entry.first == className)
            return entry.second;
    RecordFields record;
    record.klass = FindEngineClass(className);
    // A null is stored for each name when the class is absent, so the positions still line up and
    // an index such as f.fields[11] stays within the vector.
    for (const char* name : names)
        record.fields.push_back(record.klass != nullptr ? GetScriptingField(record.klass, name) : nullptr);
    cache.emplace_back(className, record);
    return cache.back().second;
}

// Reads a field by value. T must have the size and layout of the managed field, because the
// runtime writes straight into value. With a null field the value-initialised result is returned,
// for example 0 or a null reference.
template<class T>
T ReadField(ScriptingObjectPtr object, ScriptingFieldPtr field)
{
    T value{};
    if (field != nullptr)
        GetScriptingFieldValue(object, field, &value);
    return value;
}

// Mirror of ReadField: the runtime copies from the address of value, so the native type must match
// the managed field's layout. T is deduced from the argument, which means that changing a native
// member's type also changes what is written here. A null field is skipped.
template<class T>
void WriteField(ScriptingObjectPtr object, ScriptingFieldPtr field, const T& value)
{
    if (field != nullptr)
        SetScriptingFieldValue(object, field, &value);
}

// Reads a reference to an engine object as an instance ID. Both a null reference and a managed
// object without a native side give 0, so an unassigned texture or prefab is stored as "none" and
// does not raise.
InstanceID ReadReference(ScriptingObjectPtr object, ScriptingFieldPtr field)
{
    ScriptingObjectPtr value = ReadField<ScriptingObjectPtr>(object, field);
    Object* native = value != nullptr ? ScriptingObjectToNativeObject(value) : nullptr;
    return native != nullptr ? native->GetInstanceID() : 0;
}

// Turns an ID back into a managed reference. ID 0 is written as null without a lookup, so a
// reference read as 0 by ReadReference comes back as null.
void WriteReference(ScriptingObjectPtr object, ScriptingFieldPtr field, InstanceID id)
{
    if (field != nullptr)
        SetScriptingFieldObject(object, field, id != 0 ? ScriptingObjectFromInstanceID(id) : nullptr);
}

// Every element of a managed record array, or false after raising for a
// null array or element.
bool ElementsOf(ScriptingArrayPtr array, std::vector<ScriptingObjectPtr>& out)
{
    // Setting prototypes to null is an error; to clear them a script passes an empty array, for
    // which this returns true with nothing added.
    if (array == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return false;
    }
    const int count = GetScriptingArraySize(array);
    for (int i = 0; i < count; i++)
    {
        // The whole array is checked before any field is read. If element 2 of 5 is null, out
        // already holds the two before it, but the callers discard it on false and the existing
        // prototypes stay as they were.
        ScriptingObjectPtr element = GetScriptingArrayObject(array, size_t(i));
        if (element == nullptr)
        {
            RaiseNullReferenceExceptionFormat("(null)");
            return false;
        }
        out.push_back(element);
    }
    return true;
}

// Field positions for splats: 0 texture, 1 normal map, 2 tile size, 3 tile offset. The getter and
// the setter both depend on this order.
const RecordFields& SplatFields()
{
    return FieldsOf("SplatPrototype", {"m_Texture", "m_NormalMap", "m_TileSize", "m_TileOffset"});
}

// Builds a new managed record for each splat on every call. The records are copies: a script that
// changes one must assign the array back through the setter before the terrain sees it.
ScriptingArrayPtr TerrainData_get_splatPrototypes(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return nullptr;
    const RecordFields& f = SplatFields();
    std::vector<ScriptingObjectPtr> objects;
    for (const SplatPrototype& splat : data->GetSplatDatabase().GetSplatPrototypes())
    {
        ScriptingObjectPtr object = ScriptingInstantiateObject(f.klass);
        WriteReference(object, f.fields[0], splat.texture.GetInstanceID());
        WriteReference(object, f.fields[1], splat.normalMap.GetInstanceID());
        WriteField(object, f.fields[2], splat.tileSize);
        WriteField(object, f.fields[3], splat.tileOffset);
        objects.push_back(object);
    }
    return NewScriptingObjectArray(f.klass, objects);
}

void TerrainData_set_splatPrototypes(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    TerrainData* data = Self(self);
    std::vector<ScriptingObjectPtr> elements;
    // The terrain data is tested first, so the array is not looked at, and no second exception is
    // raised for it, when there is no native object.
    if (data == nullptr || !ElementsOf(array, elements))
        return;
    const RecordFields& f = SplatFields();
    std::vector<SplatPrototype> splats(elements.size());
    for (size_t i = 0; i < elements.size(); i++)
    {
        splats[i].texture = PPtr<Texture2D>(ReadReference(elements[i], f.fields[0]));
        splats[i].normalMap = PPtr<Texture2D>(ReadReference(elements[i], f.fields[1]));
        splats[i].tileSize = ReadField<Vector2f>(elements[i], f.fields[2]);
        splats[i].tileOffset = ReadField<Vector2f>(elements[i], f.fields[3]);
    }
    // The full list replaces the old one in a single call, after every record has been read. An
    // empty array therefore hands over an empty list.
    data->GetSplatDatabase().SetSplatPrototypes(splats);
}

// Field positions for trees: 0 prefab, 1 bend factor.
const RecordFields& TreePrototypeFields()
{
    return FieldsOf("TreePrototype", {"m_Prefab", "m_BendFactor"});
}

// Like the splat getter, this returns fresh copies, so editing a returned record does not change
// the tree database until the array is assigned.
ScriptingArrayPtr TerrainData_get_treePrototypes(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return nullptr;
    const RecordFields& f = TreePrototypeFields();
    std::vector<ScriptingObjectPtr> objects;
    for (const TreePrototype& prototype : data->GetTreeDatabase().GetTreePrototypes())
    {
        ScriptingObjectPtr object = ScriptingInstantiateObject(f.klass);
        WriteReference(object, f.fields[0], prototype.prefab.GetInstanceID());
        WriteField(object, f.fields[1], prototype.bendFactor);
        objects.push_back(object);
    }
    return NewScriptingObjectArray(f.klass, objects);
}

void TerrainData_set_treePrototypes(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    TerrainData* data = Self(self);
    std::vector<ScriptingObjectPtr> elements;
    if (data == nullptr || !ElementsOf(array, elements))
        return;
    const RecordFields& f = TreePrototypeFields();
    std::vector<TreePrototype> prototypes(elements.size());
    for (size_t i = 0; i < elements.size(); i++)
    {
        // Only the ID of the prefab is stored in the prototype; a prefab left null in the record
        // becomes ID 0.
        prototypes[i].prefab = PPtr<Tavro::GameObject>(ReadReference(elements[i], f.fields[0]));
        prototypes[i].bendFactor = ReadField<float>(elements[i], f.fields[1]);
    }
    // Reached only when every element was non-null, so a bad array cannot replace part of the
    // prototypes.
    data->GetTreeDatabase().SetTreePrototypes(prototypes);
}

// Field positions for details: 0 and 1 are references, 2 and 3 colours, 4 to 9 six floats, 10 and
// 11 integers. The float block must stay contiguous and in this order because both directions walk
// it with an index of 4 + i.
const RecordFields& DetailPrototypeFields()
{
    return FieldsOf("DetailPrototype",
                    {"m_Prototype", "m_PrototypeTexture", "m_HealthyColor", "m_DryColor", "m_MinWidth", "m_MaxWidth",
                     "m_MinHeight", "m_MaxHeight", "m_NoiseSpread", "m_BendFactor", "m_RenderMode",
                     "m_UsePrototypeMesh"});
}

ScriptingArrayPtr TerrainData_get_detailPrototypes(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return nullptr;
    const RecordFields& f = DetailPrototypeFields();
    std::vector<ScriptingObjectPtr> objects;
    for (const DetailPrototype& p : data->GetDetailDatabase().GetDetailPrototypes())
    {
        ScriptingObjectPtr object = ScriptingInstantiateObject(f.klass);
        WriteReference(object, f.fields[0], p.prototype.GetInstanceID());
        WriteReference(object, f.fields[1], p.prototypeTexture.GetInstanceID());
        WriteField(object, f.fields[2], p.healthyColor);
        WriteField(object, f.fields[3], p.dryColor);
        // The order follows names 4 to 9 of the field list: sizes[0] goes to m_MinWidth, and
        // sizes[4], the noise spread, to field 8, m_NoiseSpread. Swapping two entries would
        // exchange the values silently, since they are all floats.
        const float sizes[6] = {p.minWidth, p.maxWidth, p.minHeight, p.maxHeight, p.noiseSpread, p.bendFactor};
        for (int i = 0; i < 6; i++)
            WriteField(object, f.fields[4 + i], sizes[i]);
        WriteField(object, f.fields[10], p.renderMode);
        WriteField(object, f.fields[11], p.usePrototypeMesh);
        objects.push_back(object);
    }
    return NewScriptingObjectArray(f.klass, objects);
}

void TerrainData_set_detailPrototypes(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    TerrainData* data = Self(self);
    std::vector<ScriptingObjectPtr> elements;
    if (data == nullptr || !ElementsOf(array, elements))
        return;
    const RecordFields& f = DetailPrototypeFields();
    // Records made here keep the default lightmap factor.
    std::vector<DetailPrototype> prototypes(elements.size());
    for (size_t i = 0; i < elements.size(); i++)
    {
        DetailPrototype& p = prototypes[i];
        p.prototype = PPtr<Tavro::GameObject>(ReadReference(elements[i], f.fields[0]));
        p.prototypeTexture = PPtr<Texture2D>(ReadReference(elements[i], f.fields[1]));
        p.healthyColor = ReadField<ColorRGBAf>(elements[i], f.fields[2]);
        p.dryColor = ReadField<ColorRGBAf>(elements[i], f.fields[3]);
        // Pointers to the members in the same order as in the getter, so the loop can store each
        // float directly. For k = 5 it reads field 9, m_BendFactor, into p.bendFactor.
        float* sizes[6] = {&p.minWidth, &p.maxWidth, &p.minHeight, &p.maxHeight, &p.noiseSpread, &p.bendFactor};
        for (int k = 0; k < 6; k++)
            *sizes[k] = ReadField<float>(elements[i], f.fields[4 + k]);
        // Read as plain integers, so the managed fields must have the size of an int, even where
        // the managed side declares something else, such as an enumeration.
        p.renderMode = ReadField<int>(elements[i], f.fields[10]);
        p.usePrototypeMesh = ReadField<int>(elements[i], f.fields[11]);
    }
    data->GetDetailDatabase().SetDetailPrototypes(prototypes);
}

// ---- trees ----

ScriptingArrayPtr TerrainData_get_treeInstances(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return nullptr;
    const std::vector<TreeInstance>& trees = data->GetTreeDatabase().GetInstances();
    // Trees are copied as raw memory and not field by field as prototypes are, since there can be
    // very many. This works only while the native TreeInstance has exactly the layout of the
    // managed struct; a field added to one must be added to the other at the same place.
    ScriptingArrayPtr array = NewScriptingArray(FindEngineClass("TreeInstance"), trees.size());
    if (!trees.empty())
        std::memcpy(GetScriptingArrayStart(array, int(sizeof(TreeInstance))), trees.data(),
                    trees.size() * sizeof(TreeInstance));
    return array;
}

void TerrainData_set_treeInstances(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return;
    // Checked before the list is resized, so a null array leaves the existing trees in place.
    if (array == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return;
    }
    const int count = GetScriptingArraySize(array);
    // A reference to the database's own list: the resize and the copy below change the live trees
    // directly, not a copy.
    std::vector<TreeInstance>& trees = data->GetTreeDatabase().GetInstances();
    // Sets the new length in both directions; an array of length 0 removes all trees, and the copy
    // below is then skipped.
    trees.resize(size_t(count));
    if (count > 0)
        std::memcpy(trees.data(), GetScriptingArrayStart(array, int(sizeof(TreeInstance))),
                    size_t(count) * sizeof(TreeInstance));
    // The list was overwritten without going through the database's methods, so it has to be told
    // afterwards. This also runs for an empty array, as removing all trees is a change too.
    data->GetTreeDatabase().OnTreeInstancesReplaced();
}

// Refreshes the detail and tree prototypes; the splats are not part of this call.
void TerrainData_RefreshPrototypes(ScriptingObjectPtr self)
{
    if (TerrainData* data = Self(self))
    {
        data->GetDetailDatabase().RefreshPrototypes();
        data->GetTreeDatabase().RefreshPrototypes();
    }
}

void TerrainData_RemoveTreePrototype(ScriptingObjectPtr self, int)
{
    if (Self(self) != nullptr)
        ErrorString("Not implemented: use treePrototypes to set a new prototype array");
}

void TerrainData_RecalculateTreePositions(ScriptingObjectPtr self)
{
    if (TerrainData* data = Self(self))
        data->GetTreeDatabase().RecalculateTreePositions();
}

// Tests the list itself, so a script can ask whether there are trees without having the whole
// instance array copied.
ScriptingBool TerrainData_HasTreeInstances(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    return data != nullptr && !data->GetTreeDatabase().GetInstances().empty();
}

// The tree arrives as a pointer to the managed struct and is read with the native layout, so the
// layout rule for the instance array applies here as well.
void TerrainData_AddTree(ScriptingObjectPtr self, const TreeInstance* tree)
{
    if (TerrainData* data = Self(self))
        data->GetTreeDatabase().AddTree(*tree);
}

// Passes on the database's integer result, or 0 when there is no terrain data. The position is
// passed by address because it is a struct; the radius and the index go by value.
int TerrainData_INTERNAL_CALL_RemoveTrees(ScriptingObjectPtr self, const Vector2f* position, float radius,
                                          int prototypeIndex)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetTreeDatabase().RemoveTrees(*position, radius, prototypeIndex) : 0;
}

// ---- splats ----

int TerrainData_get_alphamapLayers(ScriptingObjectPtr self)
{
    TerrainData* data = Self(self);
    return data != nullptr ? data->GetSplatDatabase().GetDepth() : 0;
}

// Alphamap blocks outside the map are refused as height blocks are, with the
// same exception, so scripts handle both the same way.
const char* const kAlphamapsOutOfBounds = kHeightsOutOfBounds;

// Returns the splat weights of a block as [height, width, layers], so the weights of one cell lie
// next to each other. For width 3, height 2 and 4 layers that is 24 floats, and element [1, 2, 3]
// lies at (1 * 3 + 2) * 4 + 3 = 23.
ScriptingArrayPtr TerrainData_GetAlphamaps(ScriptingObjectPtr self, int x, int y, int width, int height)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return nullptr;
    SplatDatabase& splats = data->GetSplatDatabase();
    // The alphamap is square, so its resolution bounds both x and y.
    const int res = splats.GetAlphamapResolution();
    if (!BlockInside(x, y, width, height, res, res))
    {
        RaiseTavroExceptionFormat("%s", kAlphamapsOutOfBounds);
        return nullptr;
    }
    const int layers = splats.GetDepth();
    ScriptingArrayPtr array = NewScriptingArray3D(height, width, layers, GetSystemSingleClass());
    // The first factor is cast, so the whole product is formed in size_t. With no layers the
    // vector is empty, and the result is an array whose last dimension is 0.
    std::vector<float> weights(size_t(width) * height * layers);
    if (!weights.empty())
    {
        splats.GetAlphamaps(x, y, width, height, weights.data());
        std::memcpy(GetScriptingArrayStart(array, 4), weights.data(), weights.size() * 4);
    }
    return array;
}

// Counterpart of GetAlphamaps. The array must cover every layer: its last dimension has to equal
// the current depth, so an array read before the number of layers changed is refused.
void TerrainData_Internal_SetAlphamaps(ScriptingObjectPtr self, int x, int y, int width, int height,
                                       ScriptingArrayPtr map)
{
    TerrainData* data = Self(self);
    if (data == nullptr)
        return;
    SplatDatabase& splats = data->GetSplatDatabase();
    const int res = splats.GetAlphamapResolution();
    if (!BlockInside(x, y, width, height, res, res))
    {
        RaiseTavroExceptionFormat("%s", kAlphamapsOutOfBounds);
        return;
    }
    const int layers = splats.GetDepth();
    const float* values = CheckedArray<float>(map, GetSystemSingleClass(), {height, width, layers}, "alphamap");
    if (values == nullptr)
        return;
    // Copied out for the same reason as the heights: the database then works on memory the runtime
    // cannot move.
    const std::vector<float> copy(values, values + size_t(width) * height * layers);
    splats.SetAlphamaps(x, y, width, height, copy.data());
}

#define TERRAIN_SPLAT_INT(NAME, GET)                                                                             \
    int TerrainData_get_##NAME(ScriptingObjectPtr self)                                                        \
    {                                                                                                          \
        TerrainData* data = Self(self);                                                                        \
        return data != nullptr ? data->GetSplatDatabase().GET() : 0;                                           \
    }
// These define getters only. The two resolutions have setters written out below, while the texture
// count is read-only for scripts.
TERRAIN_SPLAT_INT(alphamapResolution, GetAlphamapResolution)
TERRAIN_SPLAT_INT(baseMapResolution, GetBaseMapResolution)
TERRAIN_SPLAT_INT(alphamapTextureCount, GetAlphaTextureCount)
#undef TERRAIN_SPLAT_INT

void TerrainData_set_alphamapResolution(ScriptingObjectPtr self, int resolution)
{
    if (TerrainData* data = Self(self))
        data->GetSplatDatabase().SetAlphamapResolution(resolution);
}

void TerrainData_set_baseMapResolution(ScriptingObjectPtr self, int resolution)
{
    if (TerrainData* data = Self(self))
        data->GetSplatDatabase().SetBaseMapResolution(resolution);
}

// Does nothing visible unless the base map was marked; SetBasemapDirty is how a script sets or
// clears that mark.
void TerrainData_RecalculateBasemapIfDirty(ScriptingObjectPtr self)
{
    if (TerrainData* data = Self(self))
        data->GetSplatDatabase().RecalculateBasemapIfDirty();
}

void TerrainData_SetBasemapDirty(ScriptingObjectPtr self, ScriptingBool dirty)
{
    // The managed boolean arrives as an integer-like value; the comparison turns any non-zero
    // value into true.
    if (TerrainData* data = Self(self))
        data->GetSplatDatabase().SetBasemapDirty(dirty != 0);
}

// Returns the managed wrapper of one alphamap texture, or null when the database has none to give
// for that index.
ScriptingObjectPtr TerrainData_GetAlphamapTexture(ScriptingObjectPtr self, int index)
{
    TerrainData* data = Self(self);
    return data != nullptr ? Wrap(data->GetSplatDatabase().GetAlphaTexture(index)) : nullptr;
}

// ---- the terrain collider ----

ScriptingObjectPtr TerrainCollider_get_terrainData(ScriptingObjectPtr self)
{
    TerrainCollider* collider = ScriptingObjectToObjectOrThrow<TerrainCollider>(self);
    return collider != nullptr ? Wrap(collider->GetTerrainData()) : nullptr;
}

// Assigning null is allowed: IDOf then gives 0 and the collider receives an empty PPtr. Only the
// collider itself has to resolve to a native object.
void TerrainCollider_set_terrainData(ScriptingObjectPtr self, ScriptingObjectPtr terrainData)
{
    if (TerrainCollider* collider = ScriptingObjectToObjectOrThrow<TerrainCollider>(self))
        collider->SetTerrainData(PPtr<TerrainData>(IDOf<TerrainData>(terrainData)));
}
} // namespace

// The one function here visible to other sources; the bindings themselves sit in an unnamed
// namespace and are reached only through the addresses registered below.
void RegisterTerrainDataBindings()
{
    // Pairs each managed method name with a native function. The cast to const void* drops the
    // signature, so the compiler cannot notice a mismatch: a change to a function's parameters
    // must be made in the managed declaration too. Several names share a function:
    // heightmapResolution uses the width getter, detailWidth and detailHeight use
    // detailResolution, and alphamapWidth and alphamapHeight use alphamapResolution. The table is
    // static, so its entries outlive this call.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.TerrainData::.ctor", (const void*)&TerrainData_CUSTOM_ctor},
        {"TavroEngine.TerrainData::HasUser", (const void*)&TerrainData_HasUser},
        {"TavroEngine.TerrainData::AddUser", (const void*)&TerrainData_AddUser},
        {"TavroEngine.TerrainData::RemoveUser", (const void*)&TerrainData_RemoveUser},
        {"TavroEngine.TerrainData::get_heightmapWidth", (const void*)&TerrainData_get_heightmapWidth},
        {"TavroEngine.TerrainData::get_heightmapHeight", (const void*)&TerrainData_get_heightmapHeight},
        {"TavroEngine.TerrainData::get_heightmapResolution", (const void*)&TerrainData_get_heightmapWidth},
        {"TavroEngine.TerrainData::set_heightmapResolution", (const void*)&TerrainData_set_heightmapResolution},
        {"TavroEngine.TerrainData::get_heightmapScale", (const void*)&TerrainData_get_heightmapScale},
        {"TavroEngine.TerrainData::INTERNAL_get_size", (const void*)&TerrainData_INTERNAL_get_size},
        {"TavroEngine.TerrainData::INTERNAL_set_size", (const void*)&TerrainData_INTERNAL_set_size},
        {"TavroEngine.TerrainData::GetHeight", (const void*)&TerrainData_GetHeight},
        {"TavroEngine.TerrainData::GetInterpolatedHeight", (const void*)&TerrainData_GetInterpolatedHeight},
        {"TavroEngine.TerrainData::GetHeights", (const void*)&TerrainData_GetHeights},
        {"TavroEngine.TerrainData::Internal_SetHeights", (const void*)&TerrainData_Internal_SetHeights},
        {"TavroEngine.TerrainData::Internal_SetHeightsDelayLOD", (const void*)&TerrainData_Internal_SetHeightsDelayLOD},
        {"TavroEngine.TerrainData::ComputeDelayedLod", (const void*)&TerrainData_ComputeDelayedLod},
        {"TavroEngine.TerrainData::GetSteepness", (const void*)&TerrainData_GetSteepness},
        {"TavroEngine.TerrainData::GetInterpolatedNormal", (const void*)&TerrainData_GetInterpolatedNormal},
        {"TavroEngine.TerrainData::GetAdjustedSize", (const void*)&TerrainData_GetAdjustedSize},
        {"TavroEngine.TerrainData::get_wavingGrassStrength", (const void*)&TerrainData_get_wavingGrassStrength},
        {"TavroEngine.TerrainData::set_wavingGrassStrength", (const void*)&TerrainData_set_wavingGrassStrength},
        {"TavroEngine.TerrainData::get_wavingGrassAmount", (const void*)&TerrainData_get_wavingGrassAmount},
        {"TavroEngine.TerrainData::set_wavingGrassAmount", (const void*)&TerrainData_set_wavingGrassAmount},
        {"TavroEngine.TerrainData::get_wavingGrassSpeed", (const void*)&TerrainData_get_wavingGrassSpeed},
        {"TavroEngine.TerrainData::set_wavingGrassSpeed", (const void*)&TerrainData_set_wavingGrassSpeed},
        {"TavroEngine.TerrainData::INTERNAL_get_wavingGrassTint", (const void*)&TerrainData_INTERNAL_get_wavingGrassTint},
        {"TavroEngine.TerrainData::INTERNAL_set_wavingGrassTint", (const void*)&TerrainData_INTERNAL_set_wavingGrassTint},
        {"TavroEngine.TerrainData::get_detailWidth", (const void*)&TerrainData_get_detailResolution},
        {"TavroEngine.TerrainData::get_detailHeight", (const void*)&TerrainData_get_detailResolution},
        {"TavroEngine.TerrainData::get_detailResolution", (const void*)&TerrainData_get_detailResolution},
        {"TavroEngine.TerrainData::get_detailResolutionPerPatch", (const void*)&TerrainData_get_detailResolutionPerPatch},
        {"TavroEngine.TerrainData::SetDetailResolution", (const void*)&TerrainData_SetDetailResolution},
        {"TavroEngine.TerrainData::ResetDirtyDetails", (const void*)&TerrainData_ResetDirtyDetails},
        {"TavroEngine.TerrainData::GetSupportedLayers", (const void*)&TerrainData_GetSupportedLayers},
        {"TavroEngine.TerrainData::GetDetailLayer", (const void*)&TerrainData_GetDetailLayer},
        {"TavroEngine.TerrainData::Internal_SetDetailLayer", (const void*)&TerrainData_Internal_SetDetailLayer},
        {"TavroEngine.TerrainData::RemoveDetailPrototype", (const void*)&TerrainData_RemoveDetailPrototype},
        {"TavroEngine.TerrainData::get_detailPrototypes", (const void*)&TerrainData_get_detailPrototypes},
        {"TavroEngine.TerrainData::set_detailPrototypes", (const void*)&TerrainData_set_detailPrototypes},
        {"TavroEngine.TerrainData::get_treeInstances", (const void*)&TerrainData_get_treeInstances},
        {"TavroEngine.TerrainData::set_treeInstances", (const void*)&TerrainData_set_treeInstances},
        {"TavroEngine.TerrainData::get_treePrototypes", (const void*)&TerrainData_get_treePrototypes},
        {"TavroEngine.TerrainData::set_treePrototypes", (const void*)&TerrainData_set_treePrototypes},
        {"TavroEngine.TerrainData::RefreshPrototypes", (const void*)&TerrainData_RefreshPrototypes},
        {"TavroEngine.TerrainData::RemoveTreePrototype", (const void*)&TerrainData_RemoveTreePrototype},
        {"TavroEngine.TerrainData::RecalculateTreePositions", (const void*)&TerrainData_RecalculateTreePositions},
        {"TavroEngine.TerrainData::HasTreeInstances", (const void*)&TerrainData_HasTreeInstances},
        {"TavroEngine.TerrainData::AddTree", (const void*)&TerrainData_AddTree},
        {"TavroEngine.TerrainData::INTERNAL_CALL_RemoveTrees", (const void*)&TerrainData_INTERNAL_CALL_RemoveTrees},
        {"TavroEngine.TerrainData::get_alphamapLayers", (const void*)&TerrainData_get_alphamapLayers},
        {"TavroEngine.TerrainData::GetAlphamaps", (const void*)&TerrainData_GetAlphamaps},
        {"TavroEngine.TerrainData::Internal_SetAlphamaps", (const void*)&TerrainData_Internal_SetAlphamaps},
        {"TavroEngine.TerrainData::get_alphamapResolution", (const void*)&TerrainData_get_alphamapResolution},
        {"TavroEngine.TerrainData::set_alphamapResolution", (const void*)&TerrainData_set_alphamapResolution},
        {"TavroEngine.TerrainData::get_alphamapWidth", (const void*)&TerrainData_get_alphamapResolution},
        {"TavroEngine.TerrainData::get_alphamapHeight", (const void*)&TerrainData_get_alphamapResolution},
        {"TavroEngine.TerrainData::get_baseMapResolution", (const void*)&TerrainData_get_baseMapResolution},
        {"TavroEngine.TerrainData::set_baseMapResolution", (const void*)&TerrainData_set_baseMapResolution},
        {"TavroEngine.TerrainData::RecalculateBasemapIfDirty", (const void*)&TerrainData_RecalculateBasemapIfDirty},
        {"TavroEngine.TerrainData::SetBasemapDirty", (const void*)&TerrainData_SetBasemapDirty},
        {"TavroEngine.TerrainData::GetAlphamapTexture", (const void*)&TerrainData_GetAlphamapTexture},
        {"TavroEngine.TerrainData::get_alphamapTextureCount", (const void*)&TerrainData_get_alphamapTextureCount},
        {"TavroEngine.TerrainData::get_splatPrototypes", (const void*)&TerrainData_get_splatPrototypes},
        {"TavroEngine.TerrainData::set_splatPrototypes", (const void*)&TerrainData_set_splatPrototypes},
        {"TavroEngine.TerrainCollider::get_terrainData", (const void*)&TerrainCollider_get_terrainData},
        {"TavroEngine.TerrainCollider::set_terrainData", (const void*)&TerrainCollider_set_terrainData},
    };
    RegisterInternalCalls(entries);
}
