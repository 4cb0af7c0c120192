#include "docmodel/MediaFileItem.h"

#include <algorithm>
#include <cstdlib>

#include "docmodel/ArchiveKindFlag.h"
#include "docmodel/ItemGroup.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/ReferencedFileList.h"
#include "docmodel/TimelineDocument.h"
#include "modelcore/ChangeCode.h"
#include "modelcore/ObjectKind.h"
#include "render/DrawRequest.h"
#include "render/ImageResource.h"
#include "render/ImageStreamDocument.h"
#include "render/RenderContext.h"

IMPLEMENT_SERIAL(MediaFileItem, TimelineItem, 1)

namespace {

// The placeholder's text when the program's resources have none.
constexpr char DefaultPlaceholderText[] = "Media file";
// Where the placeholder's text starts inside the frame, in model units.
constexpr int PlaceholderTextInset = 5;

CString FileNamePart(const CString& path)
{
    int cut = std::max({ path.ReverseFind('\\'), path.ReverseFind('/'), path.ReverseFind(':') });
    return path.Mid(cut + 1);
}

CString FullPath(const CString& path)
{
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? CString(full) : path;
}

// The full path of the show file an archive reads or writes: its document's compound file, else
// the document's path; empty when there is neither.
CString ShowFile(const CArchive& ar)
{
    CString show;
    ImageStreamDocument* document = ImageStreamDocumentOf(ar);
    if (LPSTORAGE root = document ? document->GetRootStorage() : nullptr) {
        STATSTG stat {};
        if (root->Stat(&stat, STATFLAG_DEFAULT) == S_OK && stat.pwcsName) {
            // The name as given to the storage; one with a character outside Latin-1 is not used.
            CString name;
            bool latin = true;
            for (const WCHAR* c = stat.pwcsName; *c; ++c) {
                latin = latin && (*c < 0x80 || (*c >= 0xA0 && *c <= 0xFF));
                name += char(*c);
            }
            if (latin)
                show = name;
            CoTaskMemFree(stat.pwcsName);
        }
    }
    if (show.IsEmpty() && ar.m_pDocument)
        show = ar.m_pDocument->GetPathName();
    return show.IsEmpty() ? show : FullPath(show);
}

// The folder of the show file with its trailing separator; empty without a show file.
CString ShowFolder(const CString& showFile)
{
    return showFile.Left(showFile.GetLength() - FileNamePart(showFile).GetLength());
}

bool IsFullPath(const CString& path)
{
    return path.GetLength() > 0
        && (path[0] == '\\' || path[0] == '/' || (path.GetLength() > 1 && path[1] == ':'));
}

// Whether a relative path names a folder above the one it starts in.
bool Climbs(const CString& path)
{
    int start = 0;
    for (int i = 0; i <= path.GetLength(); ++i) {
        if (i < path.GetLength() && path[i] != '\\' && path[i] != '/')
            continue;
        if (path.Mid(start, i - start) == "..")
            return true;
        start = i + 1;
    }
    return false;
}

// Where a loaded name is played from: a relative name inside the show's folder (one that climbs
// out of it keeps only its file name), a full path as it stands.
CString PlayPath(const CString& path, const CString& folder)
{
    if (folder.IsEmpty() || path.IsEmpty() || IsFullPath(path))
        return path;
    return folder + (Climbs(path) ? FileNamePart(path) : path);
}

} // namespace

MediaFileItem::MediaFileItem() = default;

MediaFileItem::MediaFileItem(const MediaFileItem& other)
    : TimelineItem()
    , m_player(other.m_player)
    , m_strPath(other.m_strPath)
    , m_bLayoutPending(other.m_bLayoutPending)
    , m_bDisplayDirty(other.m_bDisplayDirty)
{
    CopyFrom(other);
}

MediaFileItem::~MediaFileItem()
{
    ReferencedFileList::Remove(m_strPath);
    // A player that a copy still holds keeps playing for it.
    if (m_player && m_player->GetRefCount() == 1) {
        m_player->Stop();
        m_player->Close();
    }
}

int MediaFileItem::GetKind() const
{
    return KindMediaFileItem;
}

BOOL MediaFileItem::IsKind(int kind) const
{
    return ObjectKindIncludes(KindMediaFileItem, kind);
}

TimelineItem* MediaFileItem::Clone() const
{
    return new MediaFileItem(*this);
}

void MediaFileItem::MakePlayer(const CString& playPath)
{
    m_player = adopt(new MciWindowPlayer);
    m_player->SetName(playPath);
    RECT source;
    m_player->ReadSourceRect(source);
    m_player->GetLength();
}

void MediaFileItem::SetPath(const CString& path)
{
    m_strPath = path;
    MakePlayer(path);
}

void MediaFileItem::SetPoster(ImageResource* poster)
{
    m_poster = adopt(poster);
}

void MediaFileItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CString stored = m_strPath;
        {
            StoringScope storing(*this);
            auto* document = dynamic_cast<TimelineDocument*>(ar.m_pDocument);
            PlaySettings* settings = document ? document->GetPlaySettings() : nullptr;
            if (document && ArchiveHasKindFlag(ar) && settings && settings->m_nEmbedMedia)
                stored = CollectMediaFile(ar);
            ar << stored;
        }
    } else {
        m_player = nullptr;
        m_strPath.Empty();
        m_bLayoutPending = TRUE;
        m_bDisplayDirty = FALSE;
        m_poster = nullptr;
        {
            StoringScope storing(*this);
            ar >> m_strPath;
        }
        MakePlayer(PlayPath(m_strPath, ShowFolder(ShowFile(ar))));
        m_bLayoutPending = FALSE;
        m_bDisplayDirty = TRUE;
    }
    TimelineItem::Serialize(ar);
}

CString MediaFileItem::CollectMediaFile(CArchive& ar)
{
    // Only the file name is stored, and the file goes into the show's own folder: nothing a show
    // names can put a file anywhere else, nor over the show itself.
    CString name = FileNamePart(m_strPath);
    if (name.IsEmpty() || name == "." || name == "..")
        AfxThrowArchiveException(CArchiveException::generic);
    const CString show = ShowFile(ar);
    CString folder = ShowFolder(show);
    if (folder.IsEmpty()) {
        folder = FullPath(".");
        if (folder.Right(1) != "\\")
            folder += "\\";
    }
    const CString destination = folder + name;
    if (destination.CompareNoCase(show) == 0)
        AfxThrowArchiveException(CArchiveException::generic);
    const CString source = FullPath(m_player ? m_player->GetName() : m_strPath);
    // A file that cannot be copied counts as collected when one of its name is beside the show.
    if (source.CompareNoCase(destination) != 0 && !CopyFileA(source, destination, FALSE)
        && GetFileAttributesA(destination) == INVALID_FILE_ATTRIBUTES)
        AfxThrowArchiveException(CArchiveException::generic);
    return name;
}

void MediaFileItem::LayOut(DrawRequest& request)
{
    RenderContext* context = request.m_pContext;
    if (!context || !context->m_pDC || !context->m_pSurface)
        return;
    const CSize extent = context->GetWindowExt();
    const CPoint viewportOrg = context->GetViewportOrg();
    const CPoint windowOrg = context->GetWindowOrg();
    // The playback window's own scale, centred on the screen.
    const int k = extent.cx != 0 ? std::abs(extent.cx) : int(UnitsPerInch);
    context->SetWindowExt(k, -k);
    context->SetViewportOrg(
        context->m_pDC->GetDeviceCaps(HORZRES) / 2, context->m_pDC->GetDeviceCaps(VERTRES) / 2);
    context->SetWindowOrg(0, 0);
    CRect rect = GetOwnBounds();
    if (m_bLayoutPending) {
        context->DeviceToLogicalRect(&rect);
        rect = CRect(0, 0, rect.Width(), rect.Height());
        TimelineItem::SetBounds(rect, nullptr);
        m_bLayoutPending = FALSE;
    } else {
        m_bDisplayDirty = FALSE;
    }
    CRect device = rect;
    context->LogicalToDeviceRect(&device);
    device.NormalizeRect();
    if (m_player)
        m_player->SetDisplayRect(device);
    context->SetWindowExt(extent);
    context->SetViewportOrg(viewportOrg.x, viewportOrg.y);
    context->SetWindowOrg(windowOrg);
}

BOOL MediaFileItem::Draw(DrawRequest* request)
{
    if (!request)
        return TRUE;
    if (request->m_pT1 && !IsActiveAt(request->m_pT1))
        return TRUE;
    if (m_bLayoutPending || m_bDisplayDirty)
        LayOut(*request);
    if ((m_player && m_player->IsPlaying()) || request->m_hWindow) {
        // The device paints its own window; its palette is what counts.
        if (m_player)
            m_player->RealizePalette();
        return TRUE;
    }
    const CRect& bounds = GetOwnBounds();
    if (m_poster) {
        RECT* savedBounds = request->m_pBounds;
        const DWORD savedFlags = request->m_dwFlags;
        RECT place = bounds;
        request->m_pBounds = &place;
        m_poster->Draw(request);
        request->m_pBounds = savedBounds;
        request->m_dwFlags
            = (request->m_dwFlags & ~DWORD(DrawFlagSelected)) | (savedFlags & DrawFlagSelected);
        return TRUE;
    }
    if (!request->m_pContext || !request->m_pContext->m_pSurface)
        return TRUE;
    DrawSurface* surface = request->m_pContext->m_pSurface;
    DrawSurfaceRectangle(surface, bounds.left, bounds.top, bounds.right, bounds.bottom);
    CString text;
    if (!text.LoadString(PlaceholderTextId))
        text = DefaultPlaceholderText;
    DrawSurfaceTextOut(surface, bounds.left + PlaceholderTextInset, bounds.top - PlaceholderTextInset, text,
        text.GetLength());
    return TRUE;
}

BOOL MediaFileItem::Update(DrawRequest* request)
{
    if (!request || !request->m_pT0 || !m_player)
        return TRUE;
    const TimeValue& t0 = *request->m_pT0;
    TimeValue* start = GetStartTime();
    TimeValue* end = GetEndTime();
    if (start && t0.IsSameAs(*start)) {
        // Before its start the item draws nothing, so its place may not be laid out yet; a playing
        // player keeps the place it has.
        if (m_bLayoutPending || m_bDisplayDirty)
            LayOut(*request);
        m_player->Play();
    } else if (end && t0.IsSameAs(*end)) {
        m_player->Stop();
        m_player->Close();
        if (request->m_pContext && request->m_hWindow) {
            CRect area;
            GetBounds(area, nullptr);
            request->m_pContext->LogicalToDeviceRect(&area);
            area.NormalizeRect();
            ::InvalidateRect(request->m_hWindow, &area, FALSE);
        }
    }
    return TRUE;
}

BOOL MediaFileItem::HandleEvent(int command, DrawRequest* request)
{
    switch (command) {
    case PlayStart:
        if (m_player)
            m_player->Open(m_player->GetName(), request ? request->m_hWindow : nullptr);
        EnableNotices(FALSE);
        break;
    case PlayStop:
        if (m_player) {
            m_player->Stop();
            m_player->Close();
        }
        EnableNotices(TRUE);
        break;
    case PlayPause:
        if (m_player)
            m_player->Pause();
        EnableNotices(TRUE);
        break;
    case PlayResume:
        // Only a paused player plays again: one that has not started waits for its start time. A
        // paused player keeps its place, so a moved item's player is stopped (which keeps its
        // position) and laid out again first.
        if (m_player && m_player->IsPaused()) {
            if (m_bDisplayDirty && request) {
                m_player->Stop();
                LayOut(*request);
            }
            m_player->Play();
        } else if (m_bDisplayDirty && request) {
            Draw(request);
        }
        EnableNotices(TRUE);
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL MediaFileItem::SetBounds(const RECT& rect, const TimeValue* time)
{
    const CRect& current = GetOwnBounds();
    if (rect.right - rect.left != current.Width() || rect.bottom - rect.top != current.Height())
        return FALSE;
    TimelineItem::SetBounds(rect, time);
    if (ItemGroup* container = GetContainer())
        container->SetRelayoutNeeded(TRUE);
    m_bDisplayDirty = TRUE;
    return TRUE;
}

BOOL MediaFileItem::TransformBy(const AffineTransform& transform, const TimeValue*)
{
    const CRect current = GetOwnBounds();
    POINT corner { current.left, current.top };
    transform.MapPoints(&corner, 1);
    CRect moved = current;
    moved.OffsetRect(corner.x - current.left, corner.y - current.top);
    TimelineItem::SetBounds(moved, nullptr);
    m_bDisplayDirty = TRUE;
    return TRUE;
}

void MediaFileItem::OnNotify(ChangeNotifier*, int code, LONG, ChangeNotifier* source)
{
    if (source && code == NotifyAfterChange && AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeProperty, this);
}

BOOL MediaFileItem::RegisterFile()
{
    ReferencedFileList::Add(m_strPath);
    return TRUE;
}

BOOL MediaFileItem::UnregisterFile()
{
    ReferencedFileList::Remove(m_strPath);
    return TRUE;
}
