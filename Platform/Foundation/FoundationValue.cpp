/*
 * Builds, reads, compares, copies and prints trees of tagged values, and turns parsed JSON into
 * such trees. One class carries the fields for all kinds, and m_Kind, fixed by the factories, says
 * which of them mean anything. A dictionary is a vector of pairs searched front to back with
 * IsEqual, which in turn uses that lookup when it compares two dictionaries. Copying, comparing
 * and printing recurse through the children, so a collection must not contain itself.
 */
#include "Platform/Foundation/FoundationValue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace
{
// Escapes the quote and the backslash alone, so a"b comes out as "a\"b"; control characters and
// UTF-8 bytes pass through unchanged.
void AppendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

// The shortest text that reads back as the same value.
std::string FormatReal(double value)
{
    // The longest "%.17g" text of a finite double has 24 characters, as in
    // -1.2345678901234567e-308, so 64 leaves ample room.
    char buffer[64];
    // Seventeen significant digits bring back any finite double, so the loop finds an exact text
    // by then: 0.5 stops at precision 1, 1.5 at 2. A NaN equals nothing, itself included, so it
    // runs to the end and keeps the last text.
    for (int precision = 1; precision <= 17; precision++)
    {
        snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
        if (strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
}

// Tells which field holds a number's value: m_Double for "f" and "d", m_Integer for the other
// codes. The factories leave the other field at zero, so a reader has to ask this first.
bool IsRealCode(const char* code)
{
    return code[0] == 'f' || code[0] == 'd';
}
} // namespace

FoundationValuePtr FoundationValue::MakeNull() { return FoundationValuePtr(new FoundationValue(kNull)); }
FoundationValuePtr FoundationValue::MakeDictionary() { return FoundationValuePtr(new FoundationValue(kDictionary)); }
FoundationValuePtr FoundationValue::MakeArray() { return FoundationValuePtr(new FoundationValue(kArray)); }

FoundationValuePtr FoundationValue::MakeString(const std::string& utf8)
{
    FoundationValuePtr value(new FoundationValue(kString));
    value->m_Text = utf8;
    return value;
}

FoundationValuePtr FoundationValue::MakeData(const std::vector<uint8_t>& bytes)
{
    FoundationValuePtr value(new FoundationValue(kData));
    value->m_Bytes = bytes;
    return value;
}

FoundationValuePtr FoundationValue::MakeDate(double secondsSinceReferenceDate)
{
    FoundationValuePtr value(new FoundationValue(kDate));
    value->m_Double = secondsSinceReferenceDate;
    return value;
}

FoundationValuePtr FoundationValue::MakeNumber(char typeCode, int64_t integer, double real)
{
    FoundationValuePtr value(new FoundationValue(kNumber));
    // The second character stays 0 from the member's initializer, which keeps the code a
    // terminated string for GetObjCType.
    value->m_TypeCode[0] = typeCode;
    value->m_Integer = integer;
    value->m_Double = real;
    return value;
}

FoundationValuePtr FoundationValue::MakeBool(bool flag) { return MakeNumber('c', flag ? 1 : 0, 0.0); }
FoundationValuePtr FoundationValue::MakeShort(int16_t number) { return MakeNumber('s', number, 0.0); }
FoundationValuePtr FoundationValue::MakeInt(int32_t number) { return MakeNumber('i', number, 0.0); }
FoundationValuePtr FoundationValue::MakeInteger(int64_t number) { return MakeNumber('q', number, 0.0); }
// Widening a float to double is exact, so GetFloatValue returns the same float. Describe shows the
// widened value, though: 0.1f prints as f0.10000000149011612.
FoundationValuePtr FoundationValue::MakeFloat(float number) { return MakeNumber('f', 0, number); }
FoundationValuePtr FoundationValue::MakeDouble(double number) { return MakeNumber('d', 0, number); }

// The numeric readers also answer for kinds that are not numbers: their type code is empty, so
// m_Integer is read, which is 0. A date therefore reads as false or 0 here, not as its seconds.
bool FoundationValue::GetBoolValue() const
{
    return IsRealCode(m_TypeCode) ? m_Double != 0.0 : m_Integer != 0;
}

// A real loses its fraction toward zero (2.9 gives 2, -2.9 gives -2) and has to lie within 32
// bits, as C++ does not define the cast beyond. A wider integer keeps its low 32 bits: 4294967301
// gives 5.
int32_t FoundationValue::GetIntValue() const
{
    return IsRealCode(m_TypeCode) ? int32_t(m_Double) : int32_t(m_Integer);
}

int64_t FoundationValue::GetIntegerValue() const
{
    return IsRealCode(m_TypeCode) ? int64_t(m_Double) : m_Integer;
}

float FoundationValue::GetFloatValue() const
{
    return IsRealCode(m_TypeCode) ? float(m_Double) : float(m_Integer);
}

// Integers beyond 2^53 are rounded to the nearest double: 9007199254740993 reads as
// 9007199254740992.
double FoundationValue::GetDoubleValue() const
{
    return IsRealCode(m_TypeCode) ? m_Double : double(m_Integer);
}

// A null pointer is dropped, not stored, which lets DeepCopy, IsEqual and Describe dereference
// elements without a check. To hold a null in an array, add MakeNull().
void FoundationValue::AddElement(const FoundationValuePtr& element)
{
    if (m_Kind == kArray && element)
        m_Elements.push_back(element);
}

// Keys match by IsEqual rather than by pointer, so a key made as i3 is found with d3. Values that
// are not dictionaries have no entries and give null.
FoundationValuePtr FoundationValue::GetValueForKey(const FoundationValuePtr& key) const
{
    if (!key)
        return nullptr;
    for (const auto& entry : m_Entries)
        if (entry.first->IsEqual(*key))
            return entry.second;
    return nullptr;
}

// Finds what the other overload would for a string key, but compares the text directly and so
// needs no temporary value.
FoundationValuePtr FoundationValue::GetValueForKey(const std::string& key) const
{
    for (const auto& entry : m_Entries)
        if (entry.first->m_Kind == kString && entry.first->m_Text == key)
            return entry.second;
    return nullptr;
}

// Null values are refused, so a null result from GetValueForKey means that the key is absent.
void FoundationValue::SetValueForKey(const FoundationValuePtr& key, const FoundationValuePtr& value)
{
    if (m_Kind != kDictionary || !key || !value)
        return;
    for (auto& entry : m_Entries)
        if (entry.first->IsEqual(*key))
        {
            // The first key object and its place in the order stay; only the value changes.
            entry.second = value;
            return;
        }
    m_Entries.emplace_back(key, value);
}

void FoundationValue::SetValueForKey(const std::string& key, const FoundationValuePtr& value)
{
    SetValueForKey(MakeString(key), value);
}

// The member-wise copy first shares its children with the original; the loops then swap each child
// for its own deep copy. Keys stay shared between both trees, so a value must not be changed once
// it serves as a key.
FoundationValuePtr FoundationValue::DeepCopy() const
{
    FoundationValuePtr copy(new FoundationValue(*this));
    for (auto& element : copy->m_Elements)
        element = element->DeepCopy();
    for (auto& entry : copy->m_Entries)
        entry.second = entry.second->DeepCopy();
    return copy;
}

bool FoundationValue::IsEqual(const FoundationValue& other) const
{
    if (m_Kind != other.m_Kind)
        return false;
    switch (m_Kind)
    {
        case kNull:
            return true;
        case kString:
            return m_Text == other.m_Text;
        case kData:
            return m_Bytes == other.m_Bytes;
        case kDate:
            return m_Double == other.m_Double;
        case kNumber:
            // One real operand makes the comparison a double one, so i3 equals d3. Two integers
            // compare on all 64 bits whatever their codes, so c1 equals i1.
            if (IsRealCode(m_TypeCode) || IsRealCode(other.m_TypeCode))
                return GetDoubleValue() == other.GetDoubleValue();
            return m_Integer == other.m_Integer;
        case kArray:
            if (m_Elements.size() != other.m_Elements.size())
                return false;
            for (size_t i = 0; i < m_Elements.size(); i++)
                if (!m_Elements[i]->IsEqual(*other.m_Elements[i]))
                    return false;
            return true;
        case kDictionary:
            if (m_Entries.size() != other.m_Entries.size())
                return false;
            // With equal counts, it is enough that each entry here has an equal value under the
            // same key there; insertion order plays no part.
            for (const auto& entry : m_Entries)
            {
                FoundationValuePtr value = other.GetValueForKey(entry.first);
                if (!value || !value->IsEqual(*entry.second))
                    return false;
            }
            return true;
    }
    return false;
}

std::string FoundationValue::Describe() const
{
    std::string out;
    switch (m_Kind)
    {
        case kNull:
            return "null";
        case kString:
            AppendQuoted(out, m_Text);
            return out;
        case kData:
        {
            out = "<";
            // Two hex digits and the terminator need three of these.
            char hex[4];
            for (uint8_t byte : m_Bytes)
            {
                snprintf(hex, sizeof(hex), "%02x", byte);
                out += hex;
            }
            return out + ">";
        }
        case kDate:
            return "@" + FormatReal(m_Double);
        case kNumber:
            return std::string(m_TypeCode) +
                   (IsRealCode(m_TypeCode) ? FormatReal(m_Double) : std::to_string(m_Integer));
        case kArray:
            out = "[";
            for (size_t i = 0; i < m_Elements.size(); i++)
                out += (i > 0 ? "," : "") + m_Elements[i]->Describe();
            return out + "]";
        case kDictionary:
        {
            std::vector<std::pair<std::string, std::string>> texts;
            for (const auto& entry : m_Entries)
                texts.emplace_back(entry.first->Describe(), entry.second->Describe());
            // Sorting the finished texts makes the output independent of insertion order, so it
            // can be compared as a string.
            std::sort(texts.begin(), texts.end());
            out = "{";
            for (size_t i = 0; i < texts.size(); i++)
                out += (i > 0 ? "," : "") + texts[i].first + ":" + texts[i].second;
            return out + "}";
        }
    }
    return out;
}

FoundationValuePtr FoundationValueFromJSON(const nlohmann::json& json)
{
    switch (json.type())
    {
        case nlohmann::json::value_t::null:
            return FoundationValue::MakeNull();
        case nlohmann::json::value_t::boolean:
            return FoundationValue::MakeBool(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        {
            // An unsigned number above INT64_MAX is clamped, as a plain conversion would turn it
            // negative: 18446744073709551615 becomes 9223372036854775807, not -1.
            int64_t number = json.is_number_unsigned() && json.get<uint64_t>() > uint64_t(INT64_MAX)
                                 ? INT64_MAX
                                 : json.get<int64_t>();
            // 2147483647 still becomes an "i", 2147483648 a "q".
            if (number >= INT32_MIN && number <= INT32_MAX)
                return FoundationValue::MakeInt(int32_t(number));
            return FoundationValue::MakeInteger(number);
        }
        case nlohmann::json::value_t::number_float:
            return FoundationValue::MakeDouble(json.get<double>());
        case nlohmann::json::value_t::string:
            return FoundationValue::MakeString(json.get<std::string>());
        case nlohmann::json::value_t::array:
        {
            FoundationValuePtr array = FoundationValue::MakeArray();
            for (const auto& element : json)
                array->AddElement(FoundationValueFromJSON(element));
            return array;
        }
        case nlohmann::json::value_t::object:
        {
            // The "$" forms count only as the sole entry and with a payload of the right type.
            // Anything else falls through to an ordinary dictionary, so {"$short": "x"} keeps
            // "$short" as a key.
            if (json.size() == 1)
            {
                const auto& first = *json.begin();
                const std::string& key = json.begin().key();
                if (key == "$short" && first.is_number())
                    return FoundationValue::MakeShort(int16_t(first.get<int>()));
                if (key == "$float" && first.is_number())
                    return FoundationValue::MakeFloat(first.get<float>());
                if (key == "$date" && first.is_number())
                    return FoundationValue::MakeDate(first.get<double>());
                if (key == "$data" && first.is_array())
                {
                    std::vector<uint8_t> bytes;
                    // An element that is not a number becomes 0, so later bytes keep their
                    // offsets: [1, "x", 255] gives <0100ff>.
                    for (const auto& byte : first)
                        bytes.push_back(byte.is_number() ? uint8_t(byte.get<int>()) : 0);
                    return FoundationValue::MakeData(bytes);
                }
            }
            FoundationValuePtr dictionary = FoundationValue::MakeDictionary();
            // nlohmann's default object iterates in sorted key order, so that becomes the
            // insertion order, not the order in the text.
            for (auto it = json.begin(); it != json.end(); ++it)
                dictionary->SetValueForKey(it.key(), FoundationValueFromJSON(it.value()));
            return dictionary;
        }
        default:
            return FoundationValue::MakeNull();
    }
}

FoundationValuePtr FoundationValueFromJSONText(const std::string& text)
{
    // The arguments mean no callback and no exceptions: bad syntax gives a discarded value instead
    // of a throw. The text "null" is valid and gives a null object, not a null pointer.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        return nullptr;
    return FoundationValueFromJSON(json);
}
