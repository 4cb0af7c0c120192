/*
 * Passes font data through the embedded font manager and keeps names, bytes and handles in
 * parallel vectors. Load lets the manager pull the bytes from the archive and copies them on the
 * way, since the manager alone finds where a font ends; Store writes those bytes back unchanged.
 * AddFont feeds the manager from memory instead. The destructor releases as many entries as
 * m_nCount says, so the count and the vectors must stay in step.
 */
#include "docmodel/EmbeddedFontList.h"

#include "fonts/MemoryFontReader.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(EmbeddedFontList, CObject)

namespace {

// Reads from the archive and keeps a copy of what was read.
struct CapturingReader {
    CArchive* archive;
    std::vector<BYTE>* data;
};

int32_t ReadCapturing(void* context, void* buffer, int32_t count)
{
    auto* reader = static_cast<CapturingReader*>(context);
    int32_t done = ReadFontData(reader->archive, buffer, count);
    // Just the bytes that arrived are kept: if 100 are asked for and 60 read, 60 are added.
    if (done > 0) {
        const BYTE* bytes = static_cast<const BYTE*>(buffer);
        reader->data->insert(reader->data->end(), bytes, bytes + done);
    }
    return done;
}

} // namespace

int32_t ReadFontData(void* context, void* buffer, int32_t count)
{
    // A negative count would turn into a huge UINT in the call below.
    if (count <= 0)
        return 0;
    return int32_t(static_cast<CArchive*>(context)->Read(buffer, UINT(count)));
}

EmbeddedFontList::~EmbeddedFontList()
{
    if (!m_hManager)
        return;
    for (LONG i = 0; i < m_nCount; ++i) {
        FontMgrUnrealizeFont(m_hManager, m_realizedHandles[size_t(i)]);
        FontMgrRemoveFont(m_hManager, m_fontHandles[size_t(i)]);
    }
    FontMgrDestroy(m_hManager);
    m_hManager = nullptr;
}

BOOL EmbeddedFontList::EnsureManager()
{
    if (!m_hManager)
        m_hManager = FontMgrCreate(nullptr);
    return m_hManager != nullptr;
}

BOOL EmbeddedFontList::AddThroughReader(int index, FontMgrReadProc reader, void* context)
{
    // The context is a local of the caller, which lives only until the caller is done with this
    // font.
    EmbeddedFontHandle font
        = FontMgrAddFont(m_hManager, FONTMGR_SOURCE_READER, reinterpret_cast<void*>(reader), context, 0);
    int32_t zero = 0;
    RealizedFontHandle realized = font ? FontMgrRealizeFont(m_hManager, 0, &zero, font, nullptr) : nullptr;
    m_fontHandles[size_t(index)] = font;
    m_realizedHandles[size_t(index)] = realized;
    // A font that was added but not realized still counts as a success; its realized handle is
    // null.
    return font != nullptr;
}

void EmbeddedFontList::Load(CArchive& ar)
{
    if (!EnsureManager())
        AfxThrowArchiveException(CArchiveException::generic);
    LONG count = 0;
    ar >> count;
    // Tested before the resize, which would otherwise take its size from a damaged stream; 4096
    // passes and 4097 fails.
    if (count < 0 || count > MaxFonts)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<CString> names;
    names.resize(size_t(count));
    for (CString& name : names)
        ar >> name;
    // Fonts are counted as they are added, so that the destructor releases exactly those.
    for (LONG i = 0; i < count; ++i) {
        m_names.push_back(names[size_t(i)]);
        m_data.emplace_back();
        m_fontHandles.push_back(nullptr);
        m_realizedHandles.push_back(nullptr);
        m_nCount = i + 1;
        // The pointer into m_data stays valid because no entry is added to it while this font is
        // read.
        CapturingReader reader { &ar, &m_data.back() };
        // Without the font the end of its data, and so the rest of the stream, is unknown.
        if (!AddThroughReader(int(i), ReadCapturing, &reader))
            AfxThrowArchiveException(CArchiveException::generic);
    }
}

void EmbeddedFontList::Store(CArchive& ar) const
{
    ar << m_nCount;
    for (const CString& name : m_names)
        ar << name;
    // No lengths are written, as Load finds the end of each font by letting the manager read it.
    for (const std::vector<BYTE>& data : m_data)
        ar.Write(data.data(), UINT(data.size()));
}

BOOL EmbeddedFontList::AddFont(const CString& name, const std::vector<BYTE>& data)
{
    if (!EnsureManager() || m_nCount >= MaxFonts)
        return FALSE;
    m_names.push_back(name);
    m_data.push_back(data);
    m_fontHandles.push_back(nullptr);
    m_realizedHandles.push_back(nullptr);
    MemoryFontReader reader { data.data(), data.size() };
    // Bytes left over are a failure: stored again, they would be taken for the start of the next
    // font. The count rises only on success, so until then it is the index of the new entry.
    if (AddThroughReader(int(m_nCount), ReadMemoryFont, &reader) && reader.remaining == 0) {
        ++m_nCount;
        return TRUE;
    }
    // The handles are released before their entries go, and the vectors end as long as m_nCount
    // again.
    FontMgrUnrealizeFont(m_hManager, m_realizedHandles.back());
    FontMgrRemoveFont(m_hManager, m_fontHandles.back());
    m_names.pop_back();
    m_data.pop_back();
    m_fontHandles.pop_back();
    m_realizedHandles.pop_back();
    return FALSE;
}
