/*
 * Restores a frame's toolbars from bars.cfg and writes them back. Loading decodes the file into
 * LoadedBar entries, or takes the built-in descriptions when there is no usable file, then creates
 * the bars and lets DockLayout place them together. Saving turns each live bar into a record,
 * encodes them all and replaces the file in one step. Both depend on the library context for the
 * path, product and version: without it loading uses the defaults and saving fails.
 */
#include "uiframework/BarsCfgFile.h"

#include "uiframework/BarsCfgFormat.h"
#include "uiframework/DockLayout.h"
#include "uiframework/FrameBases.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/LibContext.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/ToolBarItem.h"
#include "uiframework/WTovikToolBar.h"

namespace {

// An id without a string gives an empty text, and one longer than 511 characters is cut.
CString LibraryString(UINT id)
{
    char buffer[512];
    int n = ::LoadString(LibGetResourceInstance(), id, buffer, int(sizeof buffer));
    return CString(buffer, n > 0 ? n : 0);
}

bool ReadOnly(DWORD attributes)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
    // count as read-only.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The whole file, read with others allowed to read only.
bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    HANDLE file = ::CreateFile(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes.clear();
    char buffer[512];
    DWORD got = 0;
    bool ok = true;
    // A successful read of 0 bytes is the end of the file; a failed read ends the loop with ok
    // false, and bytes then holds only a part.
    while ((ok = ::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0)
        bytes.append(buffer, got);
    ::CloseHandle(file);
    return ok;
}

// Writes a temporary file beside the target and renames it over the target.
bool ReplaceFileBytes(const std::string& path, const std::string& bytes)
{
    // The target keeps its old contents until the rename, so a failure while writing does not
    // damage it. Being in the same directory, the temporary file is on the same volume.
    std::string temporary = path + ".new";
    HANDLE file = ::CreateFile(
        temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure, and the data is flushed before the rename makes it the
    // real file.
    bool ok = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr)
        && written == bytes.size() && ::FlushFileBuffers(file);
    // CloseHandle stands first so that it runs even when the write has failed.
    ok = ::CloseHandle(file) && ok;
    if (ok)
        ok = ::MoveFileEx(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!ok)
        ::DeleteFile(temporary.c_str());
    return ok;
}

BarsCfgBar RecordOf(WTovikToolBar* bar)
{
    BarsCfgBar record;
    record.visible = (bar->GetStyle() & WS_VISIBLE) ? 1 : 0;
    record.barId = bar->GetBarId();
    record.wrapWidth = bar->m_wrapWidth;
    record.buttonSize = bar->GetButtonSize();
    CString title;
    bar->GetWindowText(title);
    record.title = LPCTSTR(title);
    record.previousPosition = bar->GetPreviousPosition();
    record.position = bar->GetPosition();
    // For a floating bar the rectangle is the remembered docked one and the point says where it
    // floats, read from the frame if it has one now. For a docked bar it is the other way round:
    // the rectangle is current, in the dock bar's coordinates, and the point is the remembered
    // one. Either way the record describes both places.
    if (record.position == PosFloating) {
        record.rect = bar->m_dockedRect;
        record.point = bar->m_floatingPoint;
        if (bar->IsFloating()) {
            CRect frame;
            bar->GetDockingFrame()->GetWindowRect(&frame);
            record.point = frame.TopLeft();
        }
    } else {
        CRect rect;
        bar->GetWindowRect(&rect);
        if (CDockBar* dock = GetDockBar(bar->m_frame, record.position))
            dock->ScreenToClient(&rect);
        record.rect = rect;
        record.point = bar->m_floatingPoint;
    }
    record.builtIn = bar->m_builtIn;
    record.locked = bar->m_locked;
    record.pressTracking = bar->m_pressTracking;
    record.listedWhenVisible = bar->m_listedWhenVisible;
    for (ToolBarItem* item : bar->Items()) {
        // The horizontal variant names the button whatever side it is docked at now, so that the
        // pair of variants comes back from the button table.
        UINT id = item->HorizontalId() ? item->HorizontalId() : item->GetCommandId();
        record.commands.push_back(id);
    }
    return record;
}

// The loaded fields of a bar from the file's record or from a built-in description.
struct LoadedBar {
    int visible;
    int barId;
    int wrapWidth;
    int buttonSize;
    std::string title;
    int previousPosition;
    UINT dockId;
    RECT rect;
    POINT point;
    int builtIn, locked, pressTracking, listedWhenVisible;
    std::vector<UINT> commands;
};

LoadedBar FromRecord(const BarsCfgBar& r)
{
    return { r.visible, r.barId, r.wrapWidth, r.buttonSize, r.title, r.previousPosition,
        PositionToDockId(r.position), r.rect, r.point, r.builtIn, r.locked, r.pressTracking,
        r.listedWhenVisible, std::vector<UINT>(r.commands.begin(), r.commands.end()) };
}

LoadedBar FromDefault(const ToolBarDefault& d)
{
    // A description has no previous position, so the opposite state stands in: a bar that starts
    // floating gets the top, a docked one gets floating.
    return { d.visible, d.barId, d.wrapWidth, d.buttonSize, d.title,
        d.dockId == AFX_IDW_DOCKBAR_FLOAT ? PosTop : PosFloating, d.dockId, d.rect, d.floatingPoint,
        d.builtIn, d.locked, d.pressTracking, d.listedWhenVisible, d.commands };
}

} // namespace

std::string BarsCfgPath()
{
    const LibContext* context = LibContextGet();
    if (!context)
        return std::string();
    // The parts are joined without a separator, so barsDirectory must end with its own.
    return context->barsDirectory + context->fileNamePrefix + "bars.cfg";
}

void ReportBarsCfgError(LPCSTR path, BOOL loading, int code)
{
    // The message is put together from prefix, path, cause and consequence. Code 3 while loading
    // says that later changes will not be saved, since the file is still read; the other codes
    // while loading say that the defaults are used. Any code but 1, 3 and 4 is reported as not
    // valid.
    UINT middle = code == 1 ? IDS_BARSCFG_CANNOT_OPEN
        : code == 3         ? IDS_BARSCFG_READ_ONLY
        : code == 4         ? IDS_BARSCFG_OTHER_VERSION
                            : IDS_BARSCFG_NOT_VALID;
    UINT tail = !loading ? IDS_BARSCFG_NOT_SAVED
        : code == 3      ? IDS_BARSCFG_NOT_SAVED_LATER
                         : IDS_BARSCFG_DEFAULTS_USED;
    CString text
        = LibraryString(IDS_BARSCFG_PREFIX) + CString(path) + LibraryString(middle) + LibraryString(tail);
    CString caption = LibraryString(loading ? IDS_BARSCFG_LOADING : IDS_BARSCFG_SAVING);
    ::MessageBox(nullptr, text, caption, MB_OK);
}

int LoadToolBars(CFrameWnd* frame, CWnd* owner)
{
    // The file is read and checked whole before any bar is made.
    std::vector<LoadedBar> loaded;
    bool fromFile = false;
    if (const LibContext* context = LibContextGet()) {
        std::string path = BarsCfgPath();
        DWORD attributes = ::GetFileAttributes(path.c_str());
        // A missing file is no error: the defaults are used without a message.
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            // Being read-only only brings a warning here, and loading goes on.
            if (ReadOnly(attributes))
                ReportBarsCfgError(path.c_str(), TRUE, 3);
            std::string bytes;
            if (!ReadFileBytes(path, bytes)) {
                ReportBarsCfgError(path.c_str(), TRUE, 1);
            } else {
                BarsCfgContents contents = DecodeBarsCfg(bytes, context->productName, context->versionString);
                if (contents.status == BarsCfgStatus::Ok) {
                    // Set apart from the number of bars, so a valid file that lists none gives no
                    // bars instead of the defaults.
                    fromFile = true;
                    for (const BarsCfgBar& record : contents.bars)
                        loaded.push_back(FromRecord(record));
                } else {
                    ReportBarsCfgError(
                        path.c_str(), TRUE, contents.status == BarsCfgStatus::OtherVersion ? 4 : 2);
                }
            }
        }
    }
    if (!fromFile)
        for (const ToolBarDefault& d : GetDefaultToolBars())
            loaded.push_back(FromDefault(d));

    auto* list = new FrameToolBars;
    list->owner = owner ? owner : frame;
    SetFrameToolBars(frame, list);
    try {
        for (const LoadedBar& b : loaded) {
            auto* bar = new WTovikToolBar;
            // The bar is created without WS_VISIBLE, so the wish to show it is kept in this field.
            // Further down it is shown only if it is to be docked; a floating bar is not shown in
            // this loop.
            bar->m_visibleToRestore = b.visible;
            if (!bar->Create(frame, b.barId, WS_CHILD | CBRS_BORDER_3D, AFX_IDW_TOOLBAR)) {
                delete bar;
                return 0;
            }
            bar->EnableDocking(CBRS_ALIGN_ANY);
            bar->SetWrapWidth(b.wrapWidth);
            bar->SetButtonSize(b.buttonSize);
            bar->SetWindowText(b.title.c_str());
            // The place is only noted on the bar here; the placing waits for PlaceLoaded, when all
            // the bars exist.
            bar->m_loadedPreviousPosition = b.previousPosition;
            bar->m_loadedDockId = b.dockId;
            bar->m_loadedRect = b.rect;
            bar->m_loadedPoint = b.point;
            bar->m_builtIn = b.builtIn;
            bar->m_locked = b.locked;
            bar->m_pressTracking = b.pressTracking;
            bar->m_listedWhenVisible = b.listedWhenVisible;
            if (bar->m_visibleToRestore && b.dockId != AFX_IDW_DOCKBAR_FLOAT)
                bar->ShowWindow(SW_SHOWNA);
            // Each command goes in at the current end of the bar, which keeps the order of the
            // list.
            for (size_t i = 0; i < b.commands.size(); ++i)
                bar->InsertItem(int(bar->Items().size()), b.commands[i], nullptr);
            bar->RecalcSizes();
        }
    } catch (CException* e) {
        // Out of memory part-way: the bars made so far are laid out.
        e->Delete();
    }
    // The flag is global, so it must be cleared again once the bars are placed.
    g_layoutSuspended = TRUE;
    DockLayout layout;
    layout.Attach(frame, list);
    layout.PlaceLoaded();
    g_layoutSuspended = FALSE;
    return 1;
}

int SaveToolBars(CFrameWnd* frame)
{
    frame = frame ? frame : GetToolBarHostFrame();
    const LibContext* context = LibContextGet();
    if (!context)
        return 0;
    std::string path = BarsCfgPath();
    // Checked before anything is written, so that the user is told the real cause. A file that
    // does not exist yet passes, which lets the first save create it.
    if (ReadOnly(::GetFileAttributes(path.c_str()))) {
        ReportBarsCfgError(path.c_str(), FALSE, 3);
        return 0;
    }
    std::vector<BarsCfgBar> records;
    // A frame without a toolbar list gives no records, and the file is still written.
    if (FrameToolBars* list = GetFrameToolBars(frame))
        for (WTovikToolBar* bar : list->bars)
            records.push_back(RecordOf(bar));
    if (!ReplaceFileBytes(path, EncodeBarsCfg(context->productName, context->versionString, records))) {
        ReportBarsCfgError(path.c_str(), FALSE, 1);
        return 0;
    }
    return 1;
}
