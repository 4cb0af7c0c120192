// A show's record of play options: scene holds, looping, the cursor, the annotation pen, what was
// embedded when the show was stored and the screen size of the machine that stored it, with the
// further values that the player keeps, copies and stores without interpreting them.
#pragma once

#include "modelcore/IdDescriptor.h"
#include "modelcore/StyleDescriptor.h"
#include "platform/framework.h"

class PlaySettings : public CObject {
    DECLARE_SERIAL(PlaySettings)
public:
    // Defaults, then a new descriptor of its class in each of the six slots.
    PlaySettings();
    // Defaults, then CopyFrom.
    PlaySettings(const PlaySettings& other);
    PlaySettings& operator=(const PlaySettings&) = delete;
    ~PlaySettings() override;

    // Every default, the descriptor slots null (not deleted) and the screen size of the display.
    BOOL SetDefaults();
    // Every field but unstored value A and the option bits; copies of the source's descriptors.
    void CopyFrom(const PlaySettings& other);

    // Each stores a new copy of the descriptor in its slot, deleting what the slot held; answers
    // whether the slot holds the copy.
    BOOL SetDescriptor1(const IdDescriptor& descriptor);
    BOOL SetDescriptor2(const StyleDescriptor& descriptor);
    BOOL SetDescriptor3(const IdDescriptor& descriptor);
    BOOL SetDescriptor4(const StyleDescriptor& descriptor);
    BOOL SetDescriptor5(const IdDescriptor& descriptor);
    BOOL SetDescriptor6(const StyleDescriptor& descriptor);
    BOOL ClearDescriptors();

    // The numbers, the texts and the screen size; loaded settings have no descriptors.
    void Serialize(CArchive& ar) override;

    // Values 1 to 6 and 12, 15 to 22 and the rest are kept and stored, not interpreted.
    LONG m_stored1To6[6] {};
    LONG m_nEmbedFonts = 0;
    LONG m_nEmbedMedia = 0;
    LONG m_nAutoAdvance = 0;
    LONG m_nLoop = 0;
    LONG m_nShowCursor = 0;
    LONG m_nStored12 = 0;
    // Neither stored nor copied.
    LONG m_nUnstoredA = 0;
    LONG m_nPenWidth = 0;
    COLORREF m_penColor = 0;
    LONG m_stored15To22[8] {};
    CString m_texts[3];
    LONG m_values26To29[4] {};
    CString m_text30;
    short m_values31And32[2] {};
    LONG m_value33 = 0;
    // Copied, not stored.
    CString m_unstoredText;
    // Neither stored nor copied.
    DWORD m_dwOptionBits = 0;
    // Copied, not stored.
    LONG m_nUnstoredB = 0;
    // Id, style, id, style, id, style descriptors; owned.
    CObject* m_descriptors[6] {};
    SIZE m_screenSize {};

private:
    template <typename Descriptor> BOOL SetDescriptor(int slot, const Descriptor& descriptor);
};

// Reads an object reference that must be PlaySettings (null allowed).
CArchive& ReadPlaySettings(CArchive& ar, PlaySettings*& settings);
CArchive& ReadInt32(CArchive& ar, LONG& value);
