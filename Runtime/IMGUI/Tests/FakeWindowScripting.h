#pragma once

// Window functions as C++ callbacks for the window tests: a window's
// function handle is an index into `functions`.

#include <functional>
#include <vector>

#include "Runtime/IMGUI/GUIWindows.h"

struct FakeWindowScripting : GUIWindowScripting
{
    std::vector<std::function<void(const GUIWindow&)>> functions;
    std::vector<int> calls;
    int released = 0;

    GUIScriptHandle Add(std::function<void(const GUIWindow&)> f)
    {
        functions.push_back(std::move(f));
        return (GUIScriptHandle)functions.size();
    }
    void ReleaseHandle(GUIScriptHandle) override { ++released; }
    GUIStyle* GetStyle(GUIScriptHandle) override { return nullptr; }
    void CallWindowFunction(const GUIWindow& window) override
    {
        calls.push_back(window.id);
        if (window.function != 0 && window.function <= functions.size())
            functions[window.function - 1](window);
    }
};
