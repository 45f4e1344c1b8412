/*
 * Points the console at a memory stream from construction to destruction, so a test can read back
 * what was logged.
 */
#pragma once

// Captures the console entries written while it lives, for exact-text tests.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

class ConsoleCapture
{
public:
    ConsoleCapture() : m_Stream(open_memstream(&m_Buffer, &m_Size)) { SetConsoleStream(m_Stream); }
    ~ConsoleCapture()
    {
        // The console leaves the stream before it closes; the buffer goes last, as fclose still
        // writes to it.
        SetConsoleStream(nullptr);
        fclose(m_Stream);
        free(m_Buffer);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string Text()
    {
        // open_memstream brings the buffer and size up to date on a flush.
        fflush(m_Stream);
        return std::string(m_Buffer, m_Size);
    }
    bool Contains(const std::string& text) { return Text().find(text) != std::string::npos; }
    size_t Count(const std::string& text)
    {
        std::string all = Text();
        size_t count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
            ++count;
        return count;
    }

private:
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    // Declared last, so the initializers above run before open_memstream fills both.
    FILE* m_Stream;
};
