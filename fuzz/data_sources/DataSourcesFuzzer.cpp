// Any bytes as the data build's sources: parsed with the nesting limit, then
// every value walked and read as each kind the build reads (texts, flags,
// whole numbers of several widths and ranges, floats, doubles, lists of
// texts), keys and indices as the build's own lookups take them. Each input
// must end in values or a message naming the field, never a crash, a hang
// or an unchecked conversion.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/DataBuild/SourceReader.h"

namespace
{
void ReadEveryKind(const SourceValue& value)
{
    std::string error, text;
    bool flag = false;
    int number = 0;
    float single = 0.0f;
    double wide = 0.0;
    std::vector<std::string> texts;
    uint8_t byte = 0;
    uint16_t half = 0;
    int16_t shortNumber = 0;
    uint32_t word = 0;
    value.Get(text, error);
    value.Get(flag, error);
    value.Get(number, error);
    value.Get(single, error);
    value.Get(wide, error);
    value.Get(texts, error);
    value.GetInteger(byte, error);
    value.GetInteger(half, error);
    value.GetInteger(shortNumber, error);
    value.GetInteger(word, error);
    value.GetInteger(number, error, 0, 31);
    value.CheckList(error);
    value.CheckObject(error);
    value.Refuse("is fuzzed");
}

void Walk(const SourceValue& value, int depth)
{
    ReadEveryKind(value);
    if (depth > kMaxSourceDepth + 2)
        return;
    const nlohmann::json& json = value.Json();
    if (json.is_object())
    {
        for (auto it = json.begin(); it != json.end(); ++it)
            Walk(value[it.key()], depth + 1);
        // Lookups of members that are not there, and of the build's keys.
        for (const char* key : {"", "name", "levels", "components", "managers", "sharedAssets", "missing"})
            ReadEveryKind(value[key]);
    }
    else if (json.is_array())
    {
        for (size_t i = 0; i < value.Size(); ++i)
            Walk(value[i], depth + 1);
        ReadEveryKind(value[value.Size()]);
    }
    else
    {
        ReadEveryKind(value["key"]);
        ReadEveryKind(value[size_t(0)]);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json parsed;
    std::string error;
    if (!ParseSourceText(text, "fuzzed.json", parsed, error))
        return 0;
    Walk(SourceValue(parsed, ""), 0);
    return 0;
}
