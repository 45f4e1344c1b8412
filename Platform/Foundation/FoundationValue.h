#pragma once
// Our small value kit in place of the platform's property-list objects:
// dictionaries, arrays, strings, data, dates, numbers and the null object,
// shared by reference as the platform's retained objects are. A number keeps
// the one-letter type code it was made with ("c" bool, "s" short, "i" int,
// "q" 64-bit integer, "f" float, "d" double), which is all a reader may ask
// of its kind. Dictionaries keep their keys in insertion order; a key may be
// any value (the platform's may), setting an equal key replaces its value.
//
// Values also come from JSON (payloads, the kits' settings): objects become
// dictionaries, arrays arrays, strings strings, integers "i" when they fit
// 32 bits and "q" otherwise, other numbers "d", booleans "c", null the null
// object. A one-entry object whose key is "$short", "$float", "$date" (seconds
// since the reference date 2001-01-01 UTC) or "$data" (an array of bytes)
// makes a value JSON has no form for.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class FoundationValue;
typedef std::shared_ptr<FoundationValue> FoundationValuePtr;

class FoundationValue
{
public:
    enum Kind
    {
        kNull,
        kDictionary,
        kArray,
        kString,
        kData,
        kDate,
        kNumber
    };
    typedef std::vector<std::pair<FoundationValuePtr, FoundationValuePtr>> Entries;

    static FoundationValuePtr MakeNull();
    static FoundationValuePtr MakeDictionary();
    static FoundationValuePtr MakeArray();
    static FoundationValuePtr MakeString(const std::string& utf8);
    static FoundationValuePtr MakeData(const std::vector<uint8_t>& bytes);
    static FoundationValuePtr MakeDate(double secondsSinceReferenceDate);
    static FoundationValuePtr MakeBool(bool value);
    static FoundationValuePtr MakeShort(int16_t value);
    static FoundationValuePtr MakeInt(int32_t value);
    static FoundationValuePtr MakeInteger(int64_t value);
    static FoundationValuePtr MakeFloat(float value);
    static FoundationValuePtr MakeDouble(double value);

    Kind GetKind() const { return m_Kind; }
    bool IsKind(Kind kind) const { return m_Kind == kind; }

    // Strings.
    const std::string& GetString() const { return m_Text; }
    // Data.
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
    // Dates.
    double GetTimeIntervalSinceReferenceDate() const { return m_Double; }
    // Numbers: the type code, and the value read as each kind would.
    const char* GetObjCType() const { return m_TypeCode; }
    bool GetBoolValue() const;
    int32_t GetIntValue() const;
    int64_t GetIntegerValue() const;
    float GetFloatValue() const;
    double GetDoubleValue() const;

    // Arrays.
    const std::vector<FoundationValuePtr>& GetElements() const { return m_Elements; }
    void AddElement(const FoundationValuePtr& element);
    void RemoveAllElements() { m_Elements.clear(); }
    // Dictionaries.
    const Entries& GetEntries() const { return m_Entries; }
    size_t GetCount() const { return m_Kind == kArray ? m_Elements.size() : m_Entries.size(); }
    FoundationValuePtr GetValueForKey(const FoundationValuePtr& key) const;
    FoundationValuePtr GetValueForKey(const std::string& key) const;
    void SetValueForKey(const FoundationValuePtr& key, const FoundationValuePtr& value);
    void SetValueForKey(const std::string& key, const FoundationValuePtr& value);

    // A new tree with every collection copied (strings, data, dates and
    // numbers are immutable and shared), as a mutable deep copy.
    FoundationValuePtr DeepCopy() const;
    bool IsEqual(const FoundationValue& other) const;

    // A one-line text of the tree for logs and tests: {"k":v,...} with the
    // keys sorted by their text, [v,...], "text", <0a0b>, @seconds, and the
    // number's type code before its value (i5, q4294967301, d1.5, c1).
    std::string Describe() const;

private:
    explicit FoundationValue(Kind kind) : m_Kind(kind) {}
    // A number of the one-letter type code holding the integer or the real.
    static FoundationValuePtr MakeNumber(char typeCode, int64_t integer, double real);

    Kind m_Kind;
    char m_TypeCode[2] = {0, 0};
    int64_t m_Integer = 0;
    double m_Double = 0.0;
    std::string m_Text;
    std::vector<uint8_t> m_Bytes;
    std::vector<FoundationValuePtr> m_Elements;
    Entries m_Entries;
};

// JSON to a value tree as the header says; null for text that is not JSON.
FoundationValuePtr FoundationValueFromJSON(const nlohmann::json& json);
FoundationValuePtr FoundationValueFromJSONText(const std::string& text);
