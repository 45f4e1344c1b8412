/*
 * Reads the JSON sources and gives checked access to their values. The parse functions accept only
 * an object of limited depth. SourceValue then wraps a node together with its path, so that a
 * refusal can say where the value stands and what it was. A missing key is not an error: the
 * getters return true and leave the output alone, so callers set defaults beforehand and test
 * IsMissing where a key is required. A wrapper only points at its node, so the parsed tree must
 * outlive it.
 */
#include "tools/DataBuild/SourceReader.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>

using nlohmann::json;

namespace
{
// Gives missing values a node to point at that lives as long as the program. It is a JSON null, so
// m_Missing is needed to tell it from a null written in the sources, which the getters refuse.
const json& MissingValue()
{
    static const json missing;
    return missing;
}

// The value as the sources write it, cut short: a message shows which value
// was refused, not a whole list.
std::string Describe(const json& value)
{
    const size_t kLongest = 60;
    // The replace handler substitutes invalid UTF-8; the default one would throw while a message
    // is being made.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kLongest)
        text = text.substr(0, kLongest) + "...";
    return text;
}
} // namespace

bool ParseSourceFile(const std::string& path, json& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseSourceText(text, path, out, error);
}

bool ParseSourceText(const std::string& text, const std::string& path, json& out, std::string& error)
{
    // The parser itself keeps its nesting on the heap; what it is kept from
    // building is a tree deeper than the limit.
    bool tooDeep = false;
    std::string topKey, tooDeepKey;
    json::parser_callback_t limitDepth = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1 && parsed.is_string())
            topKey = parsed.get<std::string>();
        bool starts = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        // The outermost value starts at depth 0, so kMaxSourceDepth nested levels pass and the
        // next one is dropped.
        if (starts && depth >= kMaxSourceDepth)
        {
            // Only the first offence sets the key, so the message names the top-level entry where
            // the limit was first passed.
            if (!tooDeep)
                tooDeepKey = topKey;
            tooDeep = true;
            // False discards this value but does not stop the parser, so the flag must be tested
            // after the parse.
            return false;
        }
        return true;
    };
    try
    {
        out = json::parse(text, limitDepth, true);
    }
    catch (const json::exception& e)
    {
        error = "malformed JSON in " + path + ": " + e.what();
        return false;
    }
    if (tooDeep)
    {
        // The key is empty when no top-level key came first, as in a text that is nested arrays
        // only.
        error = path + ": " + (tooDeepKey.empty() ? std::string("the sources") : "\"" + tooDeepKey + "\"") +
                " nest deeper than " + std::to_string(kMaxSourceDepth) + " levels";
        return false;
    }
    if (!out.is_object())
    {
        error = "malformed JSON in " + path + ": the sources must be an object";
        return false;
    }
    return true;
}

SourceValue::SourceValue(const json& value, const std::string& path) : m_Value(&value), m_Path(path), m_Missing(false)
{
}

SourceValue SourceValue::Named(const std::string& path) const
{
    SourceValue named = *this;
    named.m_Path = path;
    return named;
}

// Looks up a member and extends the path: "shader" under "assets[2]" gives "assets[2].shader". On
// a missing or non-object value the result is missing too, so lookups can be chained without a
// test at each step.
SourceValue SourceValue::operator[](const std::string& key) const
{
    std::string path = m_Path.empty() ? key : m_Path + "." + key;
    if (m_Value->is_object())
    {
        json::const_iterator member = m_Value->find(key);
        if (member != m_Value->end())
            return SourceValue(*member, path);
    }
    SourceValue missing(MissingValue(), path);
    missing.m_Missing = true;
    return missing;
}

SourceValue SourceValue::operator[](size_t index) const
{
    std::string path = m_Path + "[" + std::to_string(index) + "]";
    if (m_Value->is_array() && index < m_Value->size())
        return SourceValue((*m_Value)[index], path);
    SourceValue missing(MissingValue(), path);
    missing.m_Missing = true;
    return missing;
}

// Zero for anything but a list, so a loop over a missing list does not run.
size_t SourceValue::Size() const
{
    return m_Value->is_array() ? m_Value->size() : 0;
}

// Builds path, value and problem into one message: the number 5 at "assets[3].name" gives
// "assets[3].name: 5 is not a string". A missing value is shown as "nothing".
std::string SourceValue::Refuse(const std::string& problem) const
{
    return m_Path + ": " + (m_Missing ? std::string("nothing") : Describe(*m_Value)) + " " + problem;
}

bool SourceValue::CheckList(std::string& error) const
{
    if (m_Missing || m_Value->is_array())
        return true;
    error = Refuse("is not a list");
    return false;
}

bool SourceValue::CheckObject(std::string& error) const
{
    if (m_Missing || m_Value->is_object())
        return true;
    error = Refuse("is not an object");
    return false;
}

bool SourceValue::Get(std::string& out, std::string& error) const
{
    if (m_Missing)
        return true;
    if (!m_Value->is_string())
    {
        error = Refuse("is not a string");
        return false;
    }
    out = m_Value->get_ref<const std::string&>();
    return true;
}

bool SourceValue::Get(bool& out, std::string& error) const
{
    if (m_Missing)
        return true;
    if (!m_Value->is_boolean())
    {
        error = Refuse("is not true or false");
        return false;
    }
    out = m_Value->get<bool>();
    return true;
}

bool SourceValue::Get(float& out, std::string& error) const
{
    double wide = 0;
    if (!Get(wide, error))
        return false;
    // Get has succeeded without setting "wide", so going on would overwrite the caller's default
    // with 0.
    if (m_Missing)
        return true;
    // Tested before the cast, since a double beyond the float range has no defined conversion.
    // 1e39 is refused here.
    if (std::fabs(wide) > FLT_MAX)
    {
        error = Refuse("is outside the range of a float (-3.4028235e+38 to 3.4028235e+38)");
        return false;
    }
    out = static_cast<float>(wide);
    return true;
}

bool SourceValue::Get(double& out, std::string& error) const
{
    if (m_Missing)
        return true;
    if (!m_Value->is_number() || !std::isfinite(m_Value->get<double>()))
    {
        error = Refuse("is not a number");
        return false;
    }
    out = m_Value->get<double>();
    return true;
}

bool SourceValue::Get(std::vector<std::string>& out, std::string& error) const
{
    if (m_Missing)
        return true;
    if (!CheckList(error))
        return false;
    // Collected apart and swapped in at the end, so a bad item leaves the caller's list unchanged.
    std::vector<std::string> items(Size());
    for (size_t i = 0; i < items.size(); i++)
    {
        SourceValue item = (*this)[i];
        if (!item.m_Value->is_string())
        {
            error = item.Refuse("is not a string");
            return false;
        }
        items[i] = item.m_Value->get_ref<const std::string&>();
    }
    out.swap(items);
    return true;
}

// Reads a whole number between min and max, both included, and writes it only if it fits. The JSON
// library stores numbers in three forms, and each is compared in its own type to avoid wrapping.
bool SourceValue::GetWholeNumber(long long& out, long long min, long long max, std::string& error) const
{
    if (m_Missing)
        return true;
    const json& value = *m_Value;
    std::string range = "is outside the field's range " + std::to_string(min) + " to " + std::to_string(max);
    if (value.is_number_unsigned())
    {
        // The parser files every number without a sign here.
        unsigned long long number = value.get<unsigned long long>();
        // The signs of the bounds are tested before the casts, because a negative bound would turn
        // into a huge unsigned number. With min -5 and max 10, the value 3 passes: without the
        // test on min it would be compared with a number near 2^64 and refused.
        if (max < 0 || number > static_cast<unsigned long long>(max) ||
            (min > 0 && number < static_cast<unsigned long long>(min)))
        {
            error = Refuse(range);
            return false;
        }
        out = static_cast<long long>(number);
        return true;
    }
    // Reached only by negative integers when the tree comes from the parser.
    if (value.is_number_integer())
    {
        long long number = value.get<long long>();
        if (number < min || number > max)
        {
            error = Refuse(range);
            return false;
        }
        out = number;
        return true;
    }
    if (value.is_number_float())
    {
        // "3.0" and "1e3" are whole numbers; "1.5" is not.
        double number = value.get<double>();
        // Comparing with the truncated value finds a fraction: 1.5 truncates to 1 and is refused,
        // 1e3 stays 1000 and goes on to the range test.
        if (!std::isfinite(number) || number != std::trunc(number))
        {
            error = Refuse("is not a whole number");
            return false;
        }
        // Exact in a double: the bounds are at most 32 bits wide.
        if (number < static_cast<double>(min) || number > static_cast<double>(max))
        {
            error = Refuse(range);
            return false;
        }
        out = static_cast<long long>(number);
        return true;
    }
    error = Refuse("is not a whole number");
    return false;
}
