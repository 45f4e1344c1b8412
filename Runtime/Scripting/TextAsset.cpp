/*
 * Implements the stored layout of a text asset and the filter that text passes on its way in.
 * Transfer names the fields once for whichever transfer type calls it. SetScriptText stores the
 * text, asks IsRuntimeAcceptedUTF8 about it and, on a refusal, replaces it with its low bytes.
 */
#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(TextAsset, kTextAssetClassID)
IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    // The binary transfers ignore the field names, so the order of these calls is the file layout.
    TransferName(transfer);
    // Stored files have the content before the path, unlike the declaration.
    transfer.Transfer(m_Script, "m_Script", kHideInEditorMask);
    transfer.Transfer(m_PathName, "m_PathName", kHideInEditorMask);
}

bool IsRuntimeAcceptedUTF8(const std::string& text)
{
    const unsigned char* p = (const unsigned char*)text.c_str();
    while (*p != 0)
    {
        unsigned char lead = *p;
        int follow;
        unsigned int codePoint;
        if (lead < 0x80)
        {
            ++p;
            continue;
        }
        // 0xC0 and 0xC1 could only begin overlong forms, so two-byte leads start at 0xC2 and need
        // no overlong test below. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            follow = 1;
            codePoint = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            follow = 2;
            codePoint = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            follow = 3;
            codePoint = lead & 0x07;
        }
        else
        {
            return false;
        }
        for (int i = 1; i <= follow; ++i)
        {
            // The terminating NUL fails this test too, so a sequence cut short by the end of the
            // text is refused before anything past it is read.
            if ((p[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((follow == 2 && codePoint < 0x800) || (follow == 3 && codePoint < 0x10000) || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        p += follow + 1;
    }
    return true;
}

bool TextAsset::SetScriptText(const std::string& text, bool keepAsIs)
{
    m_Script = text;
    if (keepAsIs || IsRuntimeAcceptedUTF8(text))
        return true;
    std::string kept;
    kept.reserve(text.size());
    // Unsigned matters: as signed chars, bytes from 0x80 up would be negative and pass the test.
    // The loop also covers what follows a NUL.
    for (unsigned char c : text)
        if (c < 127)
            kept.push_back((char)c);
    m_Script = kept;
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string kEmpty;
    return kEmpty;
}
