// The show file: the main stream's fields, the header and list streams, and the scene pictures
// recorded while a show is stored.
#include "docmodel/TimelineDocument.h"

#include <unordered_set>

#include "docmodel/AttributeRecord.h"
#include "docmodel/EmbeddedFontList.h"
#include "docmodel/LoadedObjects.h"
#include "docmodel/OwnedObjectList.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/RootGroup.h"
#include "modelcore/ModelUnits.h"
#include "modelcore/PlayCommand.h"
#include "render/DibImage.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"

namespace {

constexpr UINT StreamBufferSize = 512;
constexpr DWORD MainStreamMode = CFile::modeWrite | CFile::shareExclusive | CFile::modeCreate;
constexpr DWORD NamedStreamMode = CFile::modeReadWrite | CFile::shareExclusive;
// STGC_ONLYIFCURRENT makes the commit fail when someone else has committed changes to the storage
// in the meantime, instead of overwriting them.
constexpr DWORD CommitFlags = STGC_OVERWRITE | STGC_ONLYIFCURRENT;

// Sets a flag for the life of the scope, clearing it on every exit.
class FlagScope {
public:
    explicit FlagScope(LONG& flag)
        : m_flag(flag)
    {
        m_flag = 1;
    }
    // Clears the flag rather than restoring its former value, so scopes on the same flag must not
    // be nested.
    ~FlagScope() { m_flag = 0; }
    // A copy would clear the flag when it died, while the first scope was still running.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    LONG& m_flag;
};

// Each counted element gets the reference that the document releases when emptied. Another becomes
// the document's, once however many entries name it. Answers false for one that an object owns
// already: the document must not hold it, or it would be freed twice.
bool ClaimElement(CObject* element, std::unordered_set<const CObject*>& claimed)
{
    if (!element)
        return true;
    if (element->IsKindOf(RUNTIME_CLASS(ChangeNotifier))) {
        static_cast<ChangeNotifier*>(element)->AddRef();
        return true;
    }
    if (ClaimUncountedObject(element))
        claimed.insert(element);
    // The answer comes from the set, so a second entry naming the same object is accepted whatever
    // ClaimUncountedObject says about it.
    return claimed.count(element) != 0;
}

// Writes one named stream of the root storage through a storing archive of the document.
template <typename Writer>
void WriteNamedStream(LPCTSTR name, LPSTORAGE root, CDocument* document, Writer write)
{
    COleStreamFile* stream = OpenOrCreateStream(name, root);
    // bNoFlushOnDelete keeps the archive's destructor from writing buffered data while an
    // exception unwinds; the explicit Close does the flushing.
    CArchive ar(stream, CArchive::store | CArchive::bNoFlushOnDelete, StreamBufferSize);
    ar.m_pDocument = document;
    try {
        write(ar);
        ar.Close();
        stream->Close();
    } catch (CException*) {
        // The archive outlives the stream object in this function, so it must let go of the stream
        // through Abort before the stream is deleted. Abort, unlike Close, raises no exception
        // that would replace the one being passed on.
        stream->Abort();
        ar.Abort();
        delete stream;
        throw;
    }
    delete stream;
}

} // namespace

COleStreamFile* OpenOrCreateStream(LPCTSTR name, LPSTORAGE storage)
{
    auto* stream = new COleStreamFile;
    CFileException error;
    // The creation runs only when opening fails, and it reuses the same error object, so the
    // exception below carries the cause of the second failure.
    if (!stream->OpenStream(storage, name, NamedStreamMode, &error)
        && !stream->CreateStream(storage, name, NamedStreamMode, &error)) {
        delete stream;
        AfxThrowFileException(error.m_cause, error.m_lOsError, name);
    }
    return stream;
}

// The kind flag comes first, so a show of the other kind is refused before any of the model is
// read. When storing, the header and list streams follow the main fields, and SaveToStorage
// commits the storage only after this returns, so the three go out in one commit.
void TimelineDocument::Serialize(CArchive& ar)
{
    {
        // IsStreamingImages answers true for this block only; the flag is cleared before the two
        // further streams are written, and also when an exception leaves the block.
        FlagScope streaming(m_nStreaming);
        if (ar.IsStoring()) {
            ar << m_nKindFlag;
        } else {
            LONG kind = 0;
            ar >> kind;
            if (kind != m_nKindFlag) {
                AfxMessageBox(m_nKindFlag ? IDP_SHOW_LACKS_KIND_FLAG : IDP_SHOW_HAS_KIND_FLAG, MB_OK);
                // ReportSaveLoadException stays silent for a user exception, so the message above
                // is the only one shown.
                AfxThrowUserException();
            }
        }
        // Has to come before SerializeFields, so that pictures recorded by the scenes are there
        // when the model is written.
        if (m_nKindFlag && ar.IsStoring())
            RenderSceneImages();
        if (!m_nKindFlag)
            COleDocument::Serialize(ar);
        if (ar.IsStoring())
            SerializeFields(ar);
        else
            LoadFields(ar);
    }
    WriteHeaderStream(ar);
    WriteSceneListStream(ar);
}

// LoadFields reads the same values in the same order. A field added, removed or moved here must
// change there too, or everything after it is misread.
void TimelineDocument::SerializeFields(CArchive& ar)
{
    // What the reader refuses to miss.
    if (!m_pPlaySettings)
        m_pPlaySettings = new PlaySettings;
    if (!m_pStageHolder) {
        Ref<AttributeRecord> record = adopt(new AttributeRecord);
        m_pStageHolder = adopt(new AttributeHolder(record));
    }
    m_pOwnedObjects->Serialize(ar);
    for (CObArray& array : m_objectArrays)
        array.Serialize(ar);
    // The value tells the reader whether a font list follows; without it LoadFields could not know
    // whether to call LoadFonts.
    LONG fontsPresent = HasFontsToStore();
    ar << fontsPresent;
    if (fontsPresent)
        StoreFonts(ar);
    ar.WriteObject(m_pRoot);
    for (LONG value : m_authoringValues)
        ar << value;
    for (const LONG(&pair)[2] : m_authoringPairs)
        ar << pair[0] << pair[1];
    ar.WriteObject(m_pPlaySettings);
    ar << m_nValueAfterSettings;
    ar << m_nNextImageStream << m_nFreeStackTop;
    m_freeStack.Serialize(ar);
    ar.WriteObject(m_pStageHolder);
}

void TimelineDocument::LoadFields(CArchive& ar)
{
    // Every entry read is claimed (or dropped), also when a read fails part way, so that emptying
    // the document releases what it holds exactly once; then a refused one fails the load.
    bool refused = false;
    auto claimOwned = [&] {
        // Runs from the end because RemoveAt shifts the later entries down; going forwards would
        // skip the entry after each removed one.
        for (int i = m_pOwnedObjects->GetCount() - 1; i >= 0; --i) {
            if (!ClaimElement(m_pOwnedObjects->GetAt(i), m_ownUncounted)) {
                m_pOwnedObjects->RemoveAt(i);
                refused = true;
            }
        }
    };
    auto claimArray = [&](CObArray& array) {
        for (int i = 0; i < array.GetSize(); ++i) {
            if (!ClaimElement(array[i], m_ownUncounted)) {
                // The slot is emptied rather than removed, so the other elements keep their
                // indexes.
                array.SetAt(i, nullptr);
                refused = true;
            }
        }
    };
    try {
        m_pOwnedObjects->Serialize(ar);
    } catch (...) {
        claimOwned();
        throw;
    }
    claimOwned();
    for (CObArray& array : m_objectArrays) {
        try {
            array.Serialize(ar);
        } catch (...) {
            claimArray(array);
            throw;
        }
        claimArray(array);
    }
    // Raised only after the list and all three arrays have been claimed, so DeleteContents meets
    // no entry in a half-settled state.
    if (refused)
        AfxThrowArchiveException(CArchiveException::badIndex);
    LONG fontsPresent = 0;
    ar >> fontsPresent;
    if (fontsPresent)
        LoadFonts(ar);
    RootGroup* root = nullptr;
    ReadRootGroup(ar, root);
    // Stored in the member before the next read, so that a failure further down leaves the root to
    // be released by DeleteContents.
    m_pRoot = Ref(root);
    for (LONG& value : m_authoringValues)
        ar >> value;
    for (LONG(&pair)[2] : m_authoringPairs)
        ar >> pair[0] >> pair[1];
    ReadPlaySettings(ar, m_pPlaySettings);
    if (!m_pPlaySettings)
        AfxThrowArchiveException(CArchiveException::generic);
    ar >> m_nValueAfterSettings;
    // Read into locals first; the members take these values only once the stack has passed its
    // check.
    LONG nextStream = 0;
    LONG stackTop = -1;
    ar >> nextStream >> stackTop;
    // Until the stack is read and its top checked, no number is free: images freed by a load that
    // fails here must not push onto a top the file made up.
    m_nFreeStackTop = -1;
    m_freeStack.Serialize(ar);
    // With ten slots read, tops from -1 (nothing free) to 9 pass. A larger one would make
    // AllocImageStream index past the array.
    if (stackTop < -1 || stackTop >= m_freeStack.GetSize())
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_nNextImageStream = nextStream;
    m_nFreeStackTop = stackTop;
    AttributeHolder* stage = nullptr;
    ReadAttributeHolder(ar, stage);
    // A show without a stage holder is refused; SerializeFields creates one when needed, so shows
    // stored here have it.
    if (!stage)
        AfxThrowArchiveException(CArchiveException::generic);
    SetStageHolder(stage);
}

void TimelineDocument::SaveToStorage(CObject* object)
{
    COleStreamFile stream;
    CFileException error;
    // The mode includes modeCreate, so the former main stream is replaced and nothing of a longer
    // old one remains behind the new data.
    if (!stream.CreateStream(m_lpRootStg, szContents, MainStreamMode, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, szContents);
    CArchive ar(&stream, CArchive::store | CArchive::bNoFlushOnDelete, StreamBufferSize);
    ar.m_pDocument = this;
    try {
        if (object)
            object->Serialize(ar);
        else
            Serialize(ar);
        // Closing the archive flushes its buffer into the stream, so it must come before the
        // stream is closed and the storage committed.
        ar.Close();
        stream.Close();
        HRESULT sc = m_lpRootStg->Commit(CommitFlags);
        // Any result but S_OK counts as a failed save, even another success code.
        if (sc != S_OK)
            AfxThrowOleException(sc);
    } catch (CException*) {
        stream.Abort();
        ar.Abort();
        throw;
    }
}

void TimelineDocument::WriteHeaderStream(CArchive& ar)
{
    if (ar.IsLoading())
        return;
    WriteNamedStream(ShowHeaderStreamName, m_lpRootStg, this, [this](CArchive& header) {
        header << m_nKindFlag;
        // The settings cannot be null here, because SerializeFields, which runs earlier in the
        // same save, creates them when missing.
        m_pPlaySettings->Serialize(header);
    });
}

void TimelineDocument::WriteSceneListStream(CArchive& ar)
{
    if (ar.IsLoading())
        return;
    CDWordArray numbers;
    BuildFrameStreamList(numbers);
    WriteNamedStream(
        ShowListStreamName, m_lpRootStg, this, [&numbers](CArchive& list) { numbers.Serialize(list); });
}

// Entry i belongs to scene i, so a scene without a usable thumbnail still gets an entry.
void TimelineDocument::BuildFrameStreamList(CDWordArray& numbers) const
{
    ItemGroup* scenes = GetSceneGroup();
    if (!scenes)
        return;
    for (int i = 0; i < scenes->GetChildCount(); ++i) {
        TimelineItem* scene = scenes->ChildAt(i);
        // Ends the list instead of leaving a gap, so the entries already added keep matching their
        // scenes.
        if (!scene)
            break;
        ImageResource* thumbnail = scene->GetThumbnail();
        LONG number = -1;
        if (thumbnail && thumbnail->IsKindOf(RUNTIME_CLASS(DibImage)))
            number = static_cast<DibImage*>(thumbnail)->m_nStreamNumber;
        // The array holds DWORDs, so -1 is stored as 0xFFFFFFFF and has to be read back as a LONG.
        numbers.Add(DWORD(number));
    }
}

void TimelineDocument::RenderSceneImages()
{
    // A memory device context matching the screen; it is only asked for the colour planes and bits
    // per pixel of the bitmap made below.
    HDC screen = CreateCompatibleDC(nullptr);
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    int count = GetSceneCount();
    {
        // Declared before the context, and therefore destroyed after it, so the bitmap outlives
        // the device context that draws on it.
        Ref<DibImage> image = adopt(new DibImage);
        image->CreateBitmap(width, height, GetDeviceCaps(screen, PLANES), GetDeviceCaps(screen, BITSPIXEL));
        image->FillRect(nullptr, WHITENESS);

        RenderContext context;
        context.BeginCompatible(nullptr);
        CBitmap* previous = context.m_pDC ? context.m_pDC->SelectObject(image->GetBitmap()) : nullptr;
        CSize stage = m_pStageHolder ? m_pStageHolder->GetSize() : CSize(0, 0);
        if (context.m_pDC) {
            // Must come first: GDI ignores window and viewport extents in the default mapping
            // mode.
            context.m_pDC->SetMapMode(MM_ANISOTROPIC);
            context.SetViewportExt(
                context.m_pDC->GetDeviceCaps(LOGPIXELSX), context.m_pDC->GetDeviceCaps(LOGPIXELSY));
        }
        // One inch of model units covers one logical inch of pixels, for example 96 at 96 dots per
        // inch. The negative height makes y grow upwards.
        context.SetWindowExt(UnitsPerInch, -UnitsPerInch);
        // Puts the model's origin in the middle of the stage. For a stage of 8000 by 6000 the
        // offset is (-4000, 3000), which places that model point at the top left corner.
        context.OffsetWindowOrg(-stage.cx / 2, stage.cy / 2);
        image->EnsureResident();

        DrawRequest request(&context);
        // The clearing comes before the setting, so the two flags added stay on even if the mask
        // covers them.
        request.m_dwFlags
            = (request.m_dwFlags & ~DrawFlagsClearedForPlayback) | DrawFlagPlayback | DrawFlagBakePicture;
        for (int i = 0; i < count; ++i)
            GetScene(i)->HandleEvent(PlayStart, &request);

        // GDI cannot delete a bitmap that is still selected, so the former one goes back before
        // the image is destroyed.
        if (context.m_pDC)
            context.m_pDC->SelectObject(previous);
    }
    // TimelineItem::HandleEvent switches notices off at PlayStart, and PlayStop switches them on
    // again. The dirty mark comes afterwards, when notices can pass.
    for (int i = 0; i < count; ++i) {
        GetScene(i)->HandleEvent(PlayStop, nullptr);
        GetScene(i)->HandleEvent(PlayMarkDirty, nullptr);
    }
    DeleteDC(screen);
}
