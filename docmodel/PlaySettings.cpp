/*
 * Fills a record of play options with defaults, copies it and moves it through an archive. Both
 * constructors begin with SetDefaults; the default one then creates a descriptor for each of the
 * six slots, while the copying one takes copies of those its source has. The slots own their
 * objects, and their class follows from the index: even slots hold an IdDescriptor, odd ones a
 * StyleDescriptor. Descriptors are not archived, and loading deletes those present.
 */
#include "docmodel/PlaySettings.h"

#include <algorithm>

IMPLEMENT_SERIAL(PlaySettings, CObject, 1)

namespace {

constexpr LONG DefaultStored1To6[6] = { 5, 0, 1, 1, 0, 1 };
constexpr LONG DefaultStored15To22[8] = { 5, 5, 5, 5, 8, 0, 2, 0 };
constexpr DWORD DefaultOptionBits = 0x1 | 0x2 | 0x8;

} // namespace

PlaySettings::PlaySettings()
{
    SetDefaults();
    m_descriptors[0] = new IdDescriptor;
    m_descriptors[1] = new StyleDescriptor;
    m_descriptors[2] = new IdDescriptor;
    m_descriptors[3] = new StyleDescriptor;
    m_descriptors[4] = new IdDescriptor;
    m_descriptors[5] = new StyleDescriptor;
}

PlaySettings::PlaySettings(const PlaySettings& other)
    : CObject()
{
    // CopyFrom passes over some fields, so the defaults go in first and those fields keep them.
    SetDefaults();
    CopyFrom(other);
}

PlaySettings::~PlaySettings()
{
    ClearDescriptors();
}

BOOL PlaySettings::SetDefaults()
{
    std::copy(std::begin(DefaultStored1To6), std::end(DefaultStored1To6), m_stored1To6);
    m_nEmbedFonts = 0;
    m_nEmbedMedia = 0;
    m_nAutoAdvance = 0;
    m_nLoop = 0;
    m_nShowCursor = 1;
    m_nStored12 = 0;
    m_nUnstoredA = 1;
    m_nPenWidth = 1;
    m_penColor = 255;
    std::copy(std::begin(DefaultStored15To22), std::end(DefaultStored15To22), m_stored15To22);
    for (CString& text : m_texts)
        text.Empty();
    std::fill(std::begin(m_values26To29), std::end(m_values26To29), 1);
    m_text30.Empty();
    m_values31And32[0] = m_values31And32[1] = 0;
    m_value33 = 0;
    m_unstoredText.Empty();
    m_dwOptionBits = DefaultOptionBits;
    m_nUnstoredB = 20;
    std::fill(std::begin(m_descriptors), std::end(m_descriptors), nullptr);
    HDC screen = GetDC(nullptr);
    m_screenSize.cx = GetDeviceCaps(screen, HORZRES);
    m_screenSize.cy = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    return TRUE;
}

void PlaySettings::CopyFrom(const PlaySettings& other)
{
    std::copy(std::begin(other.m_stored1To6), std::end(other.m_stored1To6), m_stored1To6);
    m_nEmbedFonts = other.m_nEmbedFonts;
    m_nEmbedMedia = other.m_nEmbedMedia;
    m_nAutoAdvance = other.m_nAutoAdvance;
    m_nLoop = other.m_nLoop;
    m_nShowCursor = other.m_nShowCursor;
    m_nStored12 = other.m_nStored12;
    m_nPenWidth = other.m_nPenWidth;
    m_penColor = other.m_penColor;
    std::copy(std::begin(other.m_stored15To22), std::end(other.m_stored15To22), m_stored15To22);
    for (int i = 0; i < 3; ++i)
        m_texts[i] = other.m_texts[i];
    std::copy(std::begin(other.m_values26To29), std::end(other.m_values26To29), m_values26To29);
    m_text30 = other.m_text30;
    m_values31And32[0] = other.m_values31And32[0];
    m_values31And32[1] = other.m_values31And32[1];
    m_value33 = other.m_value33;
    m_unstoredText = other.m_unstoredText;
    m_nUnstoredB = other.m_nUnstoredB;
    m_screenSize = other.m_screenSize;
    for (int slot = 0; slot < 6; ++slot) {
        // A slot that is null in the source leaves this object's slot as it was, so settings
        // copied from loaded ones can keep their own descriptors.
        if (!other.m_descriptors[slot])
            continue;
        // The parity test picks the real class for the unchecked cast; a slot filled with the
        // other class would be copied as the wrong type.
        if (slot % 2 == 0)
            SetDescriptor(slot, *static_cast<const IdDescriptor*>(other.m_descriptors[slot]));
        else
            SetDescriptor(slot, *static_cast<const StyleDescriptor*>(other.m_descriptors[slot]));
    }
}

template <typename Descriptor> BOOL PlaySettings::SetDescriptor(int slot, const Descriptor& descriptor)
{
    // The copy is made first: the descriptor given may be the one the slot holds.
    Descriptor* copy = new Descriptor(descriptor);
    // Deleting null does nothing, so an empty slot needs no test, and the virtual destructor of
    // CObject runs the right one for either class.
    delete m_descriptors[slot];
    m_descriptors[slot] = copy;
    return TRUE;
}

BOOL PlaySettings::SetDescriptor1(const IdDescriptor& descriptor)
{
    return SetDescriptor(0, descriptor);
}

BOOL PlaySettings::SetDescriptor2(const StyleDescriptor& descriptor)
{
    return SetDescriptor(1, descriptor);
}

BOOL PlaySettings::SetDescriptor3(const IdDescriptor& descriptor)
{
    return SetDescriptor(2, descriptor);
}

BOOL PlaySettings::SetDescriptor4(const StyleDescriptor& descriptor)
{
    return SetDescriptor(3, descriptor);
}

BOOL PlaySettings::SetDescriptor5(const IdDescriptor& descriptor)
{
    return SetDescriptor(4, descriptor);
}

BOOL PlaySettings::SetDescriptor6(const StyleDescriptor& descriptor)
{
    return SetDescriptor(5, descriptor);
}

BOOL PlaySettings::ClearDescriptors()
{
    for (CObject*& descriptor : m_descriptors) {
        delete descriptor;
        descriptor = nullptr;
    }
    return TRUE;
}

void PlaySettings::Serialize(CArchive& ar)
{
    // One table serves storing and loading, so both walk the numbers in the same order. That order
    // is the stored format: moving or inserting an entry makes existing archives read wrongly. The
    // colour is a 32-bit value, as LONG is on Windows, which is why it can travel as one.
    LONG* numbers[] = { &m_stored1To6[0], &m_stored1To6[1], &m_stored1To6[2], &m_stored1To6[3],
        &m_stored1To6[4], &m_stored1To6[5], &m_nEmbedFonts, &m_nEmbedMedia, &m_nAutoAdvance, &m_nLoop,
        &m_nShowCursor, &m_nStored12, &m_nPenWidth, reinterpret_cast<LONG*>(&m_penColor), &m_stored15To22[0],
        &m_stored15To22[1], &m_stored15To22[2], &m_stored15To22[3], &m_stored15To22[4], &m_stored15To22[5],
        &m_stored15To22[6], &m_stored15To22[7] };
    if (ar.IsStoring()) {
        for (LONG* number : numbers)
            ar << *number;
        for (const CString& text : m_texts)
            ar << text;
        for (LONG value : m_values26To29)
            ar << value;
        ar << m_text30;
        for (short value : m_values31And32)
            ar << LONG(value);
        ar << m_value33;
        ar << LONG(m_screenSize.cx) << LONG(m_screenSize.cy);
        return;
    }
    for (LONG* number : numbers)
        ar >> *number;
    for (CString& text : m_texts)
        ar >> text;
    for (LONG& value : m_values26To29)
        ar >> value;
    ar >> m_text30;
    for (short& value : m_values31And32) {
        LONG stored = 0;
        ar >> stored;
        // Storing widened the short with its sign, so -1 was written as 0xFFFFFFFF; the mask keeps
        // 0xFFFF, which becomes -1 again.
        value = short(stored & 0xFFFF);
    }
    ar >> m_value33;
    // The descriptors the default constructor made go here, since the archive carries none to
    // replace them.
    ClearDescriptors();
    LONG width = 0, height = 0;
    ar >> width >> height;
    m_screenSize.cx = width;
    m_screenSize.cy = height;
}

CArchive& ReadPlaySettings(CArchive& ar, PlaySettings*& settings)
{
    // ReadObject throws an archive exception for an object of another class, which makes the
    // unchecked cast valid.
    settings = static_cast<PlaySettings*>(ar.ReadObject(RUNTIME_CLASS(PlaySettings)));
    return ar;
}

CArchive& ReadInt32(CArchive& ar, LONG& value)
{
    return ar >> value;
}
