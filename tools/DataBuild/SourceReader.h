#pragma once

// The data build's readable sources, read in place and checked where they
// are read. A value of the wrong kind, a number that does not fit its
// field's type (never wrapped, rounded to a whole number or made infinite)
// and nesting deeper than any source needs are refused with a message that
// names the field, as a path from the sources' root ("levels[0][2].tag"),
// and the value.

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The deepest nesting a sources file may have. The build's sources need
// about ten levels; refusing more while parsing keeps every later walk, and
// the JSON library's own recursive copies and printing, shallow.
const int kMaxSourceDepth = 32;

// Parses a sources file. False with the reason when it cannot be opened, is
// not JSON or nests deeper than kMaxSourceDepth.
bool ParseSourceFile(const std::string& path, nlohmann::json& out, std::string& error);
// The same for sources already in memory; `path` names them in messages.
bool ParseSourceText(const std::string& text, const std::string& path, nlohmann::json& out, std::string& error);

// A value of the parsed sources and where it is. It refers to the parsed
// document, which must outlive it.
class SourceValue
{
public:
    SourceValue(const nlohmann::json& value, const std::string& path);

    const nlohmann::json& Json() const { return *m_Value; }
    const std::string& Path() const { return m_Path; }
    // A member that is not there (or a member of a value that is not an
    // object): typed reads leave their default alone.
    bool IsMissing() const { return m_Missing; }
    // The same value, named otherwise in messages (a manager's class name).
    SourceValue Named(const std::string& path) const;

    SourceValue operator[](const std::string& key) const;
    SourceValue operator[](size_t index) const;
    // Elements of a list; 0 for a missing value.
    size_t Size() const;

    // The checks of a value's kind; a missing value passes.
    bool CheckList(std::string& error) const;
    bool CheckObject(std::string& error) const;

    // Typed reads: true and the value in `out`, or `out` unchanged when the
    // value is missing; false and the message in `error` when it does not
    // fit the type.
    bool Get(std::string& out, std::string& error) const;
    bool Get(bool& out, std::string& error) const;
    bool Get(int& out, std::string& error) const { return GetInteger(out, error); }
    bool Get(float& out, std::string& error) const;
    bool Get(double& out, std::string& error) const;
    bool Get(std::vector<std::string>& out, std::string& error) const;

    // A whole number within [min, max], of a type no wider than 32 bits.
    template<class T>
    bool GetInteger(T& out, std::string& error, T min = std::numeric_limits<T>::lowest(),
                    T max = std::numeric_limits<T>::max()) const
    {
        static_assert(std::numeric_limits<T>::is_integer && sizeof(T) <= 4, "a whole number of at most 32 bits");
        long long wide = 0;
        if (!GetWholeNumber(wide, min, max, error))
            return false;
        if (!m_Missing)
            out = static_cast<T>(wide);
        return true;
    }

    // "<path>: <value> <problem>", the message of every refusal.
    std::string Refuse(const std::string& problem) const;

private:
    bool GetWholeNumber(long long& out, long long min, long long max, std::string& error) const;

    const nlohmann::json* m_Value;
    std::string m_Path;
    bool m_Missing;
};
