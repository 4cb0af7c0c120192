// The outline fonts a show carries: read from the document's main stream, handed to the embedded
// font manager and realized as temporary system fonts for as long as the list lives. The list
// keeps each font's name and stored data, so that a document saved again keeps its fonts.
#pragma once

#include <vector>

#include "fonts/EmbeddedFontManager.h"
#include "platform/framework.h"

class EmbeddedFontList : public CObject {
    DECLARE_DYNCREATE(EmbeddedFontList)
public:
    // A stored list of more fonts than this is refused before anything is read.
    static constexpr LONG MaxFonts = 4096;

    EmbeddedFontList() = default;
    EmbeddedFontList(const EmbeddedFontList&) = delete;
    EmbeddedFontList& operator=(const EmbeddedFontList&) = delete;
    // Every font unrealized and removed, then the manager destroyed.
    ~EmbeddedFontList() override;

    // The count, the names, then each font's data through the font manager, which realizes it.
    // A manager that cannot be made, a count out of range or data the manager cannot read fail
    // the load with an archive exception, as the rest of the stream could not be found.
    void Load(CArchive& ar);
    // The form Load reads: the count, the names and the fonts' data as they were read.
    void Store(CArchive& ar) const;
    // Adds a font from its stored data (as a show builder does), realizing it; answers whether the
    // manager took it.
    BOOL AddFont(const CString& name, const std::vector<BYTE>& data);

    LONG GetCount() const { return m_nCount; }
    FontManagerHandle GetManager() const { return m_hManager; }
    EmbeddedFontHandle GetFontHandle(int index) const { return EmbeddedFontHandle(m_fontHandles[index]); }
    RealizedFontHandle GetRealizedHandle(int index) const
    {
        return RealizedFontHandle(m_realizedHandles[index]);
    }
    const CString& GetName(int index) const { return m_names[size_t(index)]; }

private:
    BOOL EnsureManager();
    // Adds and realizes the font whose data the reader gives; stores both handles at the index.
    BOOL AddThroughReader(int index, FontMgrReadProc reader, void* context);

    LONG m_nCount = 0;
    FontManagerHandle m_hManager = nullptr;
    // Pointer-wide handles, entry i of font i.
    std::vector<HGLOBAL> m_fontHandles;
    std::vector<HGLOBAL> m_realizedHandles;
    std::vector<CString> m_names;
    std::vector<std::vector<BYTE>> m_data;
};

// The font manager's reader over an archive: reads count bytes from the archive given as context.
int32_t ReadFontData(void* context, void* buffer, int32_t count);
