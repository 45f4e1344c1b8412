#pragma once

#include <climits>

// Everything one parse of shader text works on: the scanner's copy of the
// text and its line counter, the temporary strings of the tokens, the error
// list, the stack of inherited render states and the records being built.
// Each parse has its own, so parses on several threads share nothing but
// the name, tag and keyword registries (which lock).

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "External/lumerka/Library/ParserShader.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Graphics/ShaderErrors.h"

namespace Lumerka
{
class ShaderParseContext
{
public:
    ShaderParseContext(const char* text, size_t length, int apiType, ShaderErrors& errors);
    ~ShaderParseContext();
    ShaderParseContext(const ShaderParseContext&) = delete;
    ShaderParseContext& operator=(const ShaderParseContext&) = delete;

    // Scanner side (ShaderLexer.l).
    void* scanner = nullptr;
    char* buffer = nullptr; // the text, then two NUL bytes
    size_t length = 0;
    int line = 1;
    // Counts lines on, stopping at the largest number a line can have (a
    // "#line" directive may have set it there).
    void AddLines(int count)
    {
        line = count > 0 && line > INT_MAX - count ? INT_MAX : line + count;
    }
    char* AllocText(const char* text, size_t size);
    void FreeText(char* text);
    // Copies a token's text and releases it.
    std::string TakeText(char* text);
    // "Parse error: %s" at the current line.
    void Report(const char* message);

    // Parser side (ShaderParser.y).
    int apiType;
    ShaderErrors& errors;
    std::unique_ptr<ParserShader> shader;
    std::string shaderName;

    ParserState& Top() { return *states.back(); }
    void PushState();
    void PopState();
    std::deque<std::unique_ptr<ParserState>> states;

    ParserSubProgramList pendingPrograms[kParserProgramSlotCount];
    std::vector<std::unique_ptr<ParserBasePass>> pendingPasses;
    std::vector<ParserTextureStage> pendingStages;
    ParserTextureStage currentStage;
    ShaderTagMap pendingTags;
    ParserChannelBindings pendingBindings;
    ParserSubProgramList pendingSubPrograms;
    std::unique_ptr<ParserSubProgram> currentSubProgram;
    bool skipSubProgram = false;
    std::vector<std::string> pendingKeywords;
    std::unique_ptr<ParserGrabPass> currentGrab;
    int textureOptionTexGen = 0;
    std::string textureOptionMatrix;

private:
    StackAllocator m_TextAllocator;
};

// Scanner entry points over a context (ShaderLexer.l).
void StartShaderScanner(ShaderParseContext& context);
void FinishShaderScanner(ShaderParseContext& context);
} // namespace Lumerka
