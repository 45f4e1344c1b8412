#include "External/lumerka/Library/ShaderParseContext.h"

#include <cstring>

#include "Runtime/Utilities/Word.h"

namespace Lumerka
{
ShaderParseContext::ShaderParseContext(const char* text, size_t textLength, int api, ShaderErrors& errorList)
    : length(textLength), apiType(api), errors(errorList), m_TextAllocator(0x8000, "ALLOC_TEMP_STRINGS")
{
    // The scanner works on its own copy: it writes into the buffer, and it
    // needs two NUL bytes after the text.
    buffer = new char[length + 2];
    if (length != 0)
        memcpy(buffer, text, length);
    buffer[length] = 0;
    buffer[length + 1] = 0;
}

ShaderParseContext::~ShaderParseContext()
{
    // Token texts still on the parser's stack after a failed parse go with
    // the allocator.
    states.clear();
    delete[] buffer;
}

char* ShaderParseContext::AllocText(const char* text, size_t size)
{
    char* copy = static_cast<char*>(m_TextAllocator.Allocate(size + 1, 1));
    memcpy(copy, text, size);
    copy[size] = 0;
    return copy;
}

void ShaderParseContext::FreeText(char* text)
{
    if (text != nullptr)
        m_TextAllocator.Deallocate(text);
}

std::string ShaderParseContext::TakeText(char* text)
{
    std::string copy(text != nullptr ? text : "");
    FreeText(text);
    return copy;
}

void ShaderParseContext::Report(const char* message)
{
    errors.AddError(FormatToString("Parse error: %s", message), line);
}

void ShaderParseContext::PushState()
{
    states.push_back(std::unique_ptr<ParserState>(new ParserState(Top())));
}

void ShaderParseContext::PopState()
{
    if (states.size() > 1)
        states.pop_back();
}
} // namespace Lumerka
