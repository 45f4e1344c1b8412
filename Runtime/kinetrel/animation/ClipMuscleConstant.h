#pragma once

// A clip compiled for the state-machine runtime: its curves packed into a
// streamed and a dense part with the binding that names their values, the
// human pose difference it makes, reference transforms for root motion, loop
// and offset settings, and index tables. The animation clip stores and
// serializes it (as "m_MuscleClip"); the animator's runtime reads it in
// place. Every record and array of it lives in the clip's blob allocator.

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/kinetrel/ValueArray.h"
#include "Runtime/kinetrel/human/HumanPose.h"
#include "Runtime/kinetrel/memory/BlobTransfer.h"
#include "Runtime/kinetrel/memory/staticvector.h"

namespace kinetrel
{
namespace animation
{

// Curves stored as a stream of keys, interpreted by the runtime.
struct StreamedClip
{
    UInt32 dataSize = 0;
    OffsetPtr<UInt32> data;
    UInt32 curveCount = 0;

    DECLARE_SERIALIZE_NO_PPTR(StreamedClip)
};

// Curves sampled at a fixed rate: m_FrameCount frames of m_CurveCount values.
struct DenseClip
{
    int m_FrameCount = 0;
    UInt32 m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    UInt32 m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;

    DECLARE_SERIALIZE_NO_PPTR(DenseClip)
};

// A new one is all zeros: empty arrays, no binding.
struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    DECLARE_SERIALIZE_NO_PPTR(Clip)
};

struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    DECLARE_SERIALIZE_NO_PPTR(ValueDelta)
};

} // namespace animation
} // namespace kinetrel

// Stored ValueDelta entries are two floats each.
template<>
inline size_t SerializeTraits<kinetrel::animation::ValueDelta>::MinStreamSize()
{
    return 8;
}

namespace kinetrel
{
namespace animation
{

enum
{
    kClipMuscleIndexCount = 134,
};

struct ClipMuscleConstant
{
    ClipMuscleConstant();

    human::HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    staticvector<SInt32, kClipMuscleIndexCount> m_IndexArray;
    UInt32 m_AdditionalCurveIndexCount = 0;
    OffsetPtr<SInt32> m_AdditionalCurveIndexArray;
    UInt32 m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    DECLARE_SERIALIZE_NO_PPTR(ClipMuscleConstant)
};

// Blob construction in the allocator given; null when it has no memory.
ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator);
Clip* CreateClip(memory::Allocator& allocator);
ValueArrayConstant* CreateValueArrayConstant(memory::Allocator& allocator);

template<class TransferFunction>
void StreamedClip::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "data", dataSize, data);
    TRANSFER(curveCount);
}

template<class TransferFunction>
void DenseClip::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_FrameCount);
    TRANSFER(m_CurveCount);
    TRANSFER(m_SampleRate);
    TRANSFER(m_BeginTime);
    memory::TransferBlobArray(transfer, "m_SampleArray", m_SampleArraySize, m_SampleArray);
}

template<class TransferFunction>
void Clip::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StreamedClip);
    TRANSFER(m_DenseClip);
    TRANSFER(m_Binding);
}

template<class TransferFunction>
void ValueDelta::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Start);
    TRANSFER(m_Stop);
}

template<class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_DeltaPose);
    TRANSFER(m_StartX);
    TRANSFER(m_LeftFootStartX);
    TRANSFER(m_RightFootStartX);
    TRANSFER(m_MotionStartX);
    TRANSFER(m_MotionStopX);
    TRANSFER(m_AverageSpeed);
    TRANSFER(m_Clip);
    TRANSFER(m_StartTime);
    TRANSFER(m_StopTime);
    TRANSFER(m_OrientationOffsetY);
    TRANSFER(m_Level);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_AverageAngularSpeed);
    TRANSFER(m_IndexArray);
    memory::TransferBlobArray(transfer, "m_AdditionalCurveIndexArray", m_AdditionalCurveIndexCount,
                              m_AdditionalCurveIndexArray);
    memory::TransferBlobArray(transfer, "m_ValueArrayDelta", m_ValueArrayDeltaCount, m_ValueArrayDelta);
    TRANSFER(m_Mirror);
    TRANSFER(m_LoopBlend);
    TRANSFER(m_LoopBlendOrientation);
    TRANSFER(m_LoopBlendPositionY);
    TRANSFER(m_LoopBlendPositionXZ);
    TRANSFER(m_KeepOriginalOrientation);
    TRANSFER(m_KeepOriginalPositionY);
    TRANSFER(m_KeepOriginalPositionXZ);
    TRANSFER(m_HeightFromFeet);
    transfer.Align();
}

} // namespace animation
} // namespace kinetrel
