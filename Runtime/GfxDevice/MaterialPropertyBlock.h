#pragma once

// Property values that override a material's for one draw without touching
// the material: a flat list of (name, shape, offset) entries over one float
// buffer. Adding a name twice keeps both entries, in call order; the device
// applies them in that order, so a draw reads the last one. A renderer hands
// its own copy to the device as the overrides of its next draw, and the
// device reads it through its property-sheet face. The reference count
// (under the block's own lock) lets the scripting layer release a block from
// the collector's finalizer thread.

#include <cstdint>

#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"

class MaterialPropertyBlock : public ShaderPropertySheet
{
public:
    struct Property
    {
        FastPropertyName name;
        uint8_t rows;
        uint8_t columns;
        int32_t arraySize;
        int32_t offset; // in floats, into the value buffer
    };
    typedef dynamic_array<Property> Properties;
    typedef dynamic_array<float> Values;

    MaterialPropertyBlock() : m_Properties(kMemDynamicArray), m_Values(kMemDynamicArray) {}
    MaterialPropertyBlock(const MaterialPropertyBlock&) = delete;
    MaterialPropertyBlock& operator=(const MaterialPropertyBlock&) = delete;

    // Both counts become 0; the storage stays.
    void Clear()
    {
        m_Properties.clear();
        m_Values.clear();
    }
    void AddProperty(FastPropertyName name, const float* values, int rows, int columns, int arraySize);
    void AddPropertyMatrix(FastPropertyName name, const float values[16]) { AddProperty(name, values, 4, 4, 1); }
    void AddPropertyVector(FastPropertyName name, const float values[4]) { AddProperty(name, values, 1, 4, 1); }
    void AddPropertyFloat(FastPropertyName name, float value) { AddProperty(name, &value, 1, 1, 1); }

    const Properties& GetProperties() const { return m_Properties; }
    const Values& GetValues() const { return m_Values; }
    // The entries a draw reads: this block's own, once filled by a copy.
    const Properties* GetCurrentProperties() const { return m_CurrentProperties; }

    // The last entry of the name: a float answers as a vector of four
    // copies (as a material's float does), a vector's first value as a
    // float; a matrix needs a 4 x 4 entry. A block holds no textures.
    bool GetFloat(int nameID, float& out) const override;
    bool GetVector(int nameID, Vector4f& out) const override;
    bool GetMatrix(int nameID, Matrix4x4f& out) const override;
    bool GetTexture(int, int, TextureBinding&) const override { return false; }

    // Reference counting for the scripting layer: a new block holds none.
    void AddRef();
    // Frees the block when the last reference goes; null is ignored.
    static void Release(MaterialPropertyBlock* block);
    int GetRefCount() const { return m_RefCount; }

private:
    // The last entry of that name, or null.
    const Property* FindLast(int nameID) const;

    friend void CopyVectorAndFloatArrays(MaterialPropertyBlock& receiver, const MaterialPropertyBlock& source);

    Properties m_Properties;
    Values m_Values;
    const Properties* m_CurrentProperties = nullptr;
    Mutex m_Lock;
    int m_RefCount = 0;
};

// The scripting layer's release from the collector's finalizer thread: off
// the main thread the release is queued, and the main thread runs the queue
// once per frame and whenever scripts make another block.
void ReleasePropertyBlockOnMainThread(MaterialPropertyBlock* block);
// Main thread only.
void ProcessPendingPropertyBlockReleases();
int GetPendingPropertyBlockReleaseCount();

// Hands a block to a draw: the receiver's own arrays take copies of the
// source's entries and values, and its current properties name them.
void CopyVectorAndFloatArrays(MaterialPropertyBlock& receiver, const MaterialPropertyBlock& source);
