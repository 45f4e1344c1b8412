/*
 * Builds a small engine around each GUI test and takes it down again, so that tests share no
 * objects or cached layouts. SetUp registers the classes, initializes them and then installs the
 * recording device; TearDown runs the other way, from cached layouts through objects and device to
 * the classes.
 */
#pragma once

// Objects for GUI tests: the registered engine classes, a recording device
// and a static font whose every glyph advances 10 (the space too) on lines
// of 16.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/FontClassRegistration.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/IMGUI/TextUtil.h"

class IMGUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterGraphicsClasses();
        RegisterMeshClasses();
        RegisterFontClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClassCallbacks();
        DeviceCaps = GfxDeviceCaps();
        m_Device = new GfxDeviceRecording();
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // Layouts own the meshes they made, so they go before the loop destroys the remaining
        // objects; in the other order a layout would delete a mesh that is already gone.
        TextMeshGenerator2::FlushAll();
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kObjectClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        DestroyGfxDevice();
        Object::CleanupAllClasses();
    }

    // Glyphs for ' ' and 'a'..'z', each 10 wide and 12 high.
    Font* NewFixedFont(float advance = 10.0F)
    {
        Font* font = Object::Produce<Font>();
        font->Reset();
        font->SetAsciiStartOffset(0);
        font->SetLineSpacing(16.0F);
        font->SetKerning(1.0F);
        std::vector<CharacterInfo>& rects = font->GetCharacterRects();
        for (int c = 32; c < 128; ++c)
        {
            CharacterInfo info;
            info.index = c;
            info.width = advance;
            // The height is negative because y grows downwards in a layout: the lower edge is
            // pen.y - 0 - (-12), 12 below the pen.
            info.vert = Rectf(0.0F, 0.0F, advance, -12.0F);
            info.uv = Rectf(0.01F * (c - 32), 0.0F, 0.01F, 0.1F);
            rects.push_back(info);
        }
        // The glyphs were pushed straight into the font's vector, so its lookup is rebuilt
        // afterwards.
        font->RebuildLookup();
        return font;
    }

    static UTF16Text Text(const std::u16string& s)
    {
        return UTF16Text(reinterpret_cast<const UInt16*>(s.data()), (int)s.size());
    }

    GfxDeviceRecording* m_Device = nullptr;
};
