/*
 * Reads a show file's storage in one pass for the preview. Open sets m_pStorage, on which the
 * other steps depend; ReadHeader then checks the kind and reads the settings, and on request
 * ReadFrameList fetches the image streams' numbers and LoadFrames fills m_frames from them.
 * StreamReader puts a loading archive over one stream at a time and releases both when a read
 * throws.
 */
#include "player/PreviewReader.h"

#include <string>

#include "docmodel/PlaySettings.h"
#include "docmodel/TimelineDocument.h"
#include "platform/framework/COleStreamFile.h"
#include "platform/storage/StgFunctions.h"
#include "platform/storage/StorageTypes.h"
#include "render/DibImage.h"

IMPLEMENT_DYNAMIC(PreviewReader, CObject)

namespace {

constexpr UINT ArchiveBufferSize = 512;
// The header's kind flag of a show the player plays.
constexpr LONG PlayableKind = 1;
// Compound files let a stream be opened only with exclusive sharing, whatever mode the storage
// has.
constexpr DWORD StreamMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
// Read-only, beside a document that holds the file open for playing or editing.
constexpr DWORD StorageMode = STGM_TRANSACTED | STGM_READ | STGM_SHARE_DENY_NONE;

// A loading archive over one named stream of the storage, without a document.
class StreamReader {
public:
    StreamReader(LPSTORAGE storage, LPCTSTR name)
    {
        CFileException error;
        if (!m_stream.OpenStream(storage, name, StreamMode, &error))
            AfxThrowFileException(error.m_cause, error.m_lOsError, name);
        m_archive = new CArchive(&m_stream, CArchive::load | CArchive::bNoFlushOnDelete, ArchiveBufferSize);
    }
    ~StreamReader()
    {
        // The archive is still here only if Close was not reached or threw. Abort releases it
        // without raising a second error while an exception unwinds.
        if (m_archive) {
            m_archive->Abort();
            delete m_archive;
        }
        m_stream.Abort();
    }
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    CArchive& Archive() { return *m_archive; }
    void Close()
    {
        // The archive goes before the stream it reads from.
        m_archive->Close();
        delete m_archive;
        m_archive = nullptr;
        m_stream.Close();
    }

private:
    COleStreamFile m_stream;
    CArchive* m_archive = nullptr;
};

// The platform's ANSI text (code page 1252) as the wide name the storage functions take.
std::u16string WideName(const char* text)
{
    static const char16_t high[32] = { 0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
        0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178 };
    std::u16string wide;
    for (const char* p = text; *p; ++p) {
        // Without the cast a signed char would turn 0xE9 negative. Byte 0x85 takes entry 5,
        // 0x2026, while 0xE9 is kept as 0x00E9.
        const auto c = static_cast<unsigned char>(*p);
        wide += c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c);
    }
    return wide;
}

} // namespace

PreviewReader::PreviewReader() = default;
PreviewReader::~PreviewReader() = default;

DibImage* PreviewReader::GetFrame(int index) const
{
    // PreviewWindow::Next relies on null past the end to know that there is no further thumbnail.
    return index >= 0 && index < int(m_frames.size()) ? m_frames[size_t(index)] : nullptr;
}

void PreviewReader::Open(LPCTSTR path, BOOL loadFrames)
{
    m_pStorage = nullptr;
    std::u16string name = WideName(path ? path : "");
    IStorage* storage = nullptr;
    HRESULT sc = StgOpenStorage(
        reinterpret_cast<const WCHAR*>(name.c_str()), nullptr, StorageMode, nullptr, 0, &storage);
    // A success code without a storage is reported as E_FAIL, so that the exception carries a
    // failure.
    if (FAILED(sc) || !storage)
        AfxThrowOleException(FAILED(sc) ? sc : E_FAIL);
    m_pStorage = adopt(storage);
    // The header comes first, so a show of the wrong kind is refused before its images are read.
    ReadHeader();
    if (loadFrames) {
        ReadFrameList();
        LoadFrames();
    }
    m_pStorage = nullptr;
}

void PreviewReader::ReadHeader()
{
    StreamReader reader(m_pStorage, ShowHeaderStreamName);
    m_pSettings = std::make_unique<PlaySettings>();
    try {
        LONG kind = 0;
        reader.Archive() >> kind;
        if (kind != PlayableKind)
            AfxThrowUserException();
        m_pSettings->Serialize(reader.Archive());
        reader.Close();
    } catch (CException*) {
        // Half-read settings are dropped, so GetSettings gives null after a failure.
        m_pSettings.reset();
        throw;
    }
}

void PreviewReader::ReadFrameList()
{
    StreamReader reader(m_pStorage, ShowListStreamName);
    m_frameStreams.RemoveAll();
    m_frameStreams.Serialize(reader.Archive());
    reader.Close();
}

void PreviewReader::LoadFrames()
{
    for (INT_PTR i = 0; i < m_frameStreams.GetSize(); ++i) {
        const LONG number = LONG(m_frameStreams[i]);
        // An entry of -1 has no image, and later ones move up: 4, -1, 7 gives frames 0 and 1. A
        // stream that fails to load ends the whole Open.
        if (number == -1)
            continue;
        if (Ref<DibImage> frame = LoadFrame(ShowImageStreamName(number)))
            m_frames.push_back(std::move(frame));
    }
}

Ref<DibImage> PreviewReader::LoadFrame(LPCTSTR name)
{
    StreamReader reader(m_pStorage, name);
    Ref<DibImage> image = adopt(new DibImage);
    image->LoadRecord(reader.Archive());
    reader.Close();
    return image;
}
