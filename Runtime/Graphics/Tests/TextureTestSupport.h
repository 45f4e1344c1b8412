/*
 * Gives each test the same global state: SetUp rebuilds the class registry, capabilities, sampler
 * defaults and device, and TearDown takes them down in reverse dependency order.
 */
#pragma once

// A fresh class registry with the graphics classes and a recording device
// for texture tests, and small image helpers.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

class TextureFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterGraphicsClasses();
        // Must run before InitializeAllClasses, so that classes added by a derived fixture are
        // initialised with the rest.
        RegisterMoreClasses();
        Object::InitializeAllClasses();
        // These globals outlive a test, so they are put back here. The limit is set without a
        // reload, as no texture exists yet.
        DeviceCaps = GfxDeviceCaps();
        DeviceCaps.maxTextureSize = 2048;
        ResetTextureSettingsToDefaults();
        Texture::SetMasterTextureLimit(0, false);
        m_Device = new GfxDeviceRecording();
        SetGfxDevice(m_Device);
    }
    // Fixtures of areas above the textures add their classes here.
    virtual void RegisterMoreClasses() {}
    void TearDown() override
    {
        // Objects go first, while the device still exists to take back their texture names. They
        // are gathered into a list because destroying them changes the registry being searched.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kObjectClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        DestroyGfxDevice();
        Object::CleanupAllClasses();
    }

    Texture2D* MakeTexture(int width, int height, int format, bool mipMap = false)
    {
        Texture2D* texture = Object::Produce<Texture2D>();
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(width, height, format, mipMap ? kTextureMipMap : 0, 1));
        return texture;
    }

    GfxDeviceRecording* m_Device = nullptr;
};
