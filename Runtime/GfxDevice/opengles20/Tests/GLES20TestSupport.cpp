/*
 * Sends the console to a temporary file for the object's lifetime and reads it back.
 */
#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include "Runtime/Utilities/LogAssert.h"

ConsoleCapture::ConsoleCapture() : m_File(tmpfile())
{
    SetConsoleStream(m_File);
}

ConsoleCapture::~ConsoleCapture()
{
    // Detach first, so that nothing writes to a closed file.
    SetConsoleStream(nullptr);
    fclose(m_File);
}

std::string ConsoleCapture::Text()
{
    fflush(m_File);
    long size = ftell(m_File);
    std::string text(size_t(size > 0 ? size : 0), '\0');
    rewind(m_File);
    if (size > 0 && fread(&text[0], 1, size_t(size), m_File) != size_t(size))
        text.clear();
    // Later console writes must append after the text just read.
    fseek(m_File, 0, SEEK_END);
    return text;
}
