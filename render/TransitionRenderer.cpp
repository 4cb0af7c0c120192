/*
 * Draws the mask for one step of a transition through a routine chosen by kind from KindTable.
 * LoadKindResources builds what the kind needs, and DrawStep calls it again when the kind or step
 * count no longer matches. DrawStep then finds the step, has PrepareTarget fit the mask bitmap to
 * the rectangle, and runs the routine on a memory DC. Renderers share one tile sheet through a
 * global handle, which the last live renderer deletes; their other GDI objects are their own.
 */
#include "render/TransitionRenderer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "render/MaskedImage.h"
#include "render/StepMaskCanvas.h"

IMPLEMENT_SERIAL(TransitionRenderer, TransitionEffect, 1)

namespace {

constexpr WORD SharedSheetId = 395;
// Longer orders are not made: an order serves bars of h / (n + 1) pixels, which are empty long
// before this many, and a step count from a file must not decide how much is allocated.
constexpr LONG MaxOrderLength = 65536;

// Raised by both constructors and lowered by the destructor. A further constructor must raise it
// too, or the shared sheet would be deleted while still in use.
int g_liveRenderers = 0;
HBITMAP g_sharedSheet = nullptr;

struct SheetEntry {
    LONG kind;
    WORD sheet;
    LONG tiles;
};

// Kinds 3 to 16 dissolve through their own sheet; 3 and 38 share sheet 395.
const SheetEntry SheetTable[] = { { 3, SharedSheetId, 63 }, { 4, 401, 63 }, { 5, 404, 63 }, { 6, 397, 63 },
    { 7, 407, 63 }, { 8, 408, 31 }, { 9, 398, 63 }, { 10, 406, 63 }, { 11, 400, 63 }, { 12, 399, 63 },
    { 13, 403, 31 }, { 14, 405, 63 }, { 15, 396, 63 }, { 16, 402, 31 }, { 38, SharedSheetId, 63 } };

// Answers null for a kind that has no tile sheet, such as 1 or 17.
const SheetEntry* SheetFor(LONG kind)
{
    for (const SheetEntry& entry : SheetTable) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

} // namespace

// Indexed directly by kind, so row order matters. Row 0 has no routine and the random kind 39 has
// no row, which is why DrawStep checks for 1 to 38 first.
const TransitionRenderer::KindEntry TransitionRenderer::KindTable[39] = {
    { nullptr, -1 },
    { &TransitionRenderer::DrawWipe, -1 },
    { &TransitionRenderer::DrawCellFill, -1 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawPatternDissolve, 16 },
    { &TransitionRenderer::DrawBoxGrid, 16 },
    { &TransitionRenderer::DrawCheckerboard, 0 },
    { &TransitionRenderer::DrawCircleIn, 14 },
    { &TransitionRenderer::DrawCircleOut, 15 },
    { &TransitionRenderer::DrawBoxIn, 14 },
    { &TransitionRenderer::DrawBoxOut, 15 },
    { &TransitionRenderer::DrawDiamondIn, 14 },
    { &TransitionRenderer::DrawDiamondOut, 15 },
    { &TransitionRenderer::DrawBlinds, -1 },
    { &TransitionRenderer::DrawRandomStreaks, 1 },
    { &TransitionRenderer::DrawBlockDissolve, -1 },
    { &TransitionRenderer::DrawRandomBlocks, 16 },
    { &TransitionRenderer::DrawRandomBars, 16 },
    { &TransitionRenderer::DrawRandomColumns, 16 },
    { &TransitionRenderer::DrawSplitOpen, 11 },
    { &TransitionRenderer::DrawBarsFromEdges, 16 },
    { &TransitionRenderer::DrawRipple, 16 },
    { &TransitionRenderer::DrawSpiralSweep, -1 },
    { &TransitionRenderer::DrawClockSweep, -1 },
    { &TransitionRenderer::DrawPinwheel, 16 },
    { &TransitionRenderer::DrawInterleavedStrips, 16 },
    { &TransitionRenderer::DrawHalftoneDoors, 16 },
};

TransitionRenderer::TransitionRenderer()
{
    ++g_liveRenderers;
    LoadKindResources();
}

// Copies settings but no GDI handles, since both destructors would delete them. LoadKindResources
// makes the new renderer's own set, including freshly shuffled orders that need not match the
// source's.
TransitionRenderer::TransitionRenderer(const TransitionRenderer& other)
    : TransitionEffect(other)
    , m_hMemoryDC(CreateCompatibleDC(nullptr))
    , m_bRectChanged(TRUE)
    , m_nTileCount(other.m_nTileCount)
    , m_nDissolveCellWidth(other.m_nDissolveCellWidth)
    , m_nDissolveCellHeight(other.m_nDissolveCellHeight)
    , m_nBlockRows(other.m_nBlockRows)
    , m_nBlockColumns(other.m_nBlockColumns)
    , m_nGridColumns(other.m_nGridColumns)
    , m_nGridRows(other.m_nGridRows)
    , m_nSlatCount(other.m_nSlatCount)
    , m_nSpare(other.m_nSpare)
    , m_nBarOrderLength(other.m_nBarOrderLength)
    , m_nColumnOrderLength(other.m_nColumnOrderLength)
    , m_bRandom(other.m_bRandom)
{
    // The base constructor copied the source's rectangle, but this renderer has no mask bitmap
    // yet. Left in place, an equal rectangle would make PrepareTarget skip creating one and
    // DrawStep would answer null.
    SetRectEmpty(&m_rcTarget);
    ++g_liveRenderers;
    LoadKindResources();
}

TransitionRenderer::~TransitionRenderer()
{
    // Lowered before the test below, so the last renderer sees 0 and deletes the shared sheet.
    --g_liveRenderers;
    m_pMask = nullptr;
    if (m_hMemoryDC)
        DeleteDC(m_hMemoryDC);
    if (m_hPattern)
        DeleteObject(m_hPattern);
    FreeTileSheet();
    if (g_liveRenderers == 0 && g_sharedSheet) {
        DeleteObject(g_sharedSheet);
        g_sharedSheet = nullptr;
    }
}

TransitionEffect* TransitionRenderer::Clone() const
{
    return new TransitionRenderer(*this);
}

int TransitionRenderer::GetLiveCount()
{
    return g_liveRenderers;
}

HBITMAP TransitionRenderer::GetSharedSheet()
{
    return g_sharedSheet;
}

void TransitionRenderer::FreeTileSheet()
{
    // The shared sheet is never this renderer's to delete.
    if (m_hTileSheet && !m_bSharedSheet)
        DeleteObject(m_hTileSheet);
    m_hTileSheet = nullptr;
    m_bSharedSheet = FALSE;
}

void TransitionRenderer::SetLayoutWords()
{
    m_nDissolveCellWidth = 7;
    m_nDissolveCellHeight = 7;
    m_nBlockRows = 20;
    m_nBlockColumns = 10;
    m_nGridColumns = m_nKind == 36 ? 5 : 1;
    m_nGridRows = m_nGridColumns;
    m_nSlatCount = 10;
}

// Walks down from the end and swaps each entry with one at a strictly lower index. For {0, 1, 2}
// the result is {2, 1, 0} or {0, 2, 1}. Tables of up to two entries stay as they are, and the size
// test keeps an empty table from wrapping the unsigned index.
void TransitionRenderer::ShuffleIndexTable(std::vector<LONG>& table)
{
    for (size_t i = table.size() > 0 ? table.size() - 1 : 0; i >= 2; --i)
        std::swap(table[i], table[size_t(rand()) % i]);
}

void TransitionRenderer::LoadKindResources()
{
    // Clearing these flags marks the data that depends on kind or size as not yet made.
    m_bBlocksMade = m_bDissolveMade = m_bStreaksMade = m_bCheckerboardSized = FALSE;
    m_nSubKind = 1;
    // Remembered for ResourcesMatch, which lets DrawStep notice a kind or step count changed
    // without a reload, for example through SwapProperty.
    m_nResourceKind = m_nKind;
    m_nResourceSteps = m_nStepCount;
    SetLayoutWords();

    if (m_hPattern)
        DeleteObject(m_hPattern);
    m_hPattern = CreateBitmap(8, 8, 1, 1, nullptr);
    // Must run before m_hTileSheet and m_bSharedSheet are set again, because it uses the old pair
    // to decide whether to delete the bitmap.
    FreeTileSheet();
    m_blockCells.clear();
    m_dissolveCells.clear();
    m_streakOffsets.clear();
    m_barOrder.clear();
    m_columnOrder.clear();
    // Computed in 64 bits because a step count of 2147483647 plus one would overflow a LONG; the
    // stored lengths are then capped at 2147483647. Ten steps give orders of 11 entries, 0 to 10.
    int64_t length = int64_t(m_nStepCount) + 1;
    m_nBarOrderLength = m_nColumnOrderLength = LONG(std::min<int64_t>(length, INT32_MAX));

    m_nTileCount = m_nKind == 8 || m_nKind == 13 || m_nKind == 16 ? 31 : 63;
    if (const SheetEntry* entry = SheetFor(m_nKind)) {
        m_nTileCount = entry->tiles;
        if (entry->sheet == SharedSheetId) {
            if (!g_sharedSheet)
                g_sharedSheet = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(SharedSheetId));
            if (!g_sharedSheet)
                return;
            // Borrowed from the global handle. The flag below keeps FreeTileSheet from deleting it
            // under other renderers.
            m_hTileSheet = g_sharedSheet;
            m_bSharedSheet = TRUE;
        } else {
            m_hTileSheet = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(entry->sheet));
        }
    }

    // Up to 65535 steps get filled orders. Beyond that the vectors stay empty although the length
    // members still hold the large count, so the vectors' own size is the one to go by.
    if (length <= MaxOrderLength) {
        for (LONG i = 0; i < LONG(length); ++i) {
            m_barOrder.push_back(i);
            m_columnOrder.push_back(i);
        }
        ShuffleIndexTable(m_barOrder);
        ShuffleIndexTable(m_columnOrder);
    }

    // An existing mask is kept, since it depends on the rectangle and not on the kind. A new one
    // has no bitmap until PrepareTarget creates it.
    if (!m_pMask)
        m_pMask = adopt(new MaskedImage);
    if (!m_hMemoryDC)
        m_hMemoryDC = CreateCompatibleDC(nullptr);
}

bool TransitionRenderer::ResourcesMatch() const
{
    return m_nResourceKind == m_nKind && m_nResourceSteps == m_nStepCount;
}

BOOL TransitionRenderer::PickRandomKind()
{
    // Starting from the random kind forces at least one draw. The remainder by 39 picks rows 0 to
    // 38, and row 0 is rejected, which leaves kinds 1 to 38.
    m_nKind = RandomKind;
    while (m_nKind == RandomKind || m_nKind == KindNone)
        m_nKind = EffectTypeTable[rand() % 39].kind;
    return TRUE;
}

BOOL TransitionRenderer::Restart()
{
    if (m_bRandom) {
        PickRandomKind();
        // Loaded at once because the resources on hand were made for the previous kind.
        LoadKindResources();
    }
    return TRUE;
}

int TransitionRenderer::GetTypeValue(int selector) const
{
    if (m_bRandom)
        return EffectTypeTable[RandomKind].nameId;
    return TransitionEffect::GetTypeValue(selector);
}

BOOL TransitionRenderer::SetTypeByValue(int value, int selector)
{
    BOOL found = TransitionEffect::SetTypeByValue(value, selector);
    Restart();
    return found;
}

void TransitionRenderer::ReleaseTarget()
{
    if (!m_hMaskBitmap)
        return;
    m_pMask = nullptr;
    m_hMaskBitmap = nullptr;
    // Emptying the rectangle makes the next DrawStep with a real rectangle build a new mask.
    SetRectEmpty(&m_rcTarget);
}

// Answers whether the rectangle changed. All four edges are compared, so a rectangle that moved
// without changing size also gets a new mask.
BOOL TransitionRenderer::PrepareTarget(const RECT& rect)
{
    if (EqualRect(&rect, &m_rcTarget))
        return FALSE;
    // Cleared first so that a failed Create leaves null, which DrawStep checks. The handle belongs
    // to the MaskedImage and is not deleted here.
    m_hMaskBitmap = nullptr;
    m_pMask = adopt(new MaskedImage);
    if (m_pMask->Create(rect.right - rect.left, rect.bottom - rect.top))
        m_hMaskBitmap = *m_pMask->GetBitmap();
    m_rcPreviousTarget = m_rcTarget;
    m_rcTarget = rect;
    return TRUE;
}

MaskedImage* TransitionRenderer::DrawStep(const TimeValue* t, RECT* rect)
{
    if (!t || !rect)
        return nullptr;
    // A kind or step count changed since the resources were made (an undone change, a new kind).
    if (!ResourcesMatch())
        LoadKindResources();
    // Taken after the reload and before drawing, because the kind routines take no step argument.
    m_nCurrentStep = StepAt(t);
    m_bRectChanged = PrepareTarget(*rect);
    if (!m_hMaskBitmap || !m_hMemoryDC)
        return nullptr;
    m_hPreviousBitmap = SelectObject(m_hMemoryDC, m_hMaskBitmap);
    BOOL drawn = FALSE;
    if (m_nKind >= 1 && m_nKind <= 38) {
        const KindEntry& entry = KindTable[m_nKind];
        // A forced direction overwrites the stored one, so GetDirection and Serialize report it
        // from then on. Kind 19, for instance, sets 14, while kind 1 has -1 and keeps what was
        // stored.
        if (entry.forcedDirection >= 0)
            m_nDirection = entry.forcedDirection;
        StepMaskCanvas canvas(m_hMemoryDC, rect->right - rect->left, rect->bottom - rect->top);
        drawn = (this->*entry.draw)(canvas);
    }
    // Updated after the routine has run, so during drawing m_nLastStep still holds the step of the
    // previous draw.
    m_nLastStep = m_nCurrentStep;
    // GDI lets a bitmap be selected into one DC at a time, so the mask is taken out again before
    // callers use it.
    SelectObject(m_hMemoryDC, m_hPreviousBitmap);
    // Completes batched GDI calls, so that code reading the mask's bits directly finds the
    // finished drawing.
    GdiFlush();
    return drawn ? m_pMask : nullptr;
}

void TransitionRenderer::Serialize(CArchive& ar)
{
    TransitionEffect::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_bSharedSheet << m_nTileCount << m_nDissolveCellWidth << m_nDissolveCellHeight << m_nBlockRows
           << m_nBlockColumns << m_nGridColumns << m_nGridRows << m_nSlatCount << m_nSpare
           << m_nBarOrderLength << m_nColumnOrderLength << m_bRandom;
        return;
    }
    // The layout words are fixed for each kind; LoadKindResources sets them again.
    BOOL sharedSheet;
    // The stored flag goes into a local and is dropped. m_bSharedSheet must keep describing the
    // sheet held now, because LoadKindResources frees that sheet by it; a value from the file
    // could get the shared sheet deleted. Of the words read here, m_nSpare and m_bRandom outlast
    // the reload.
    ar >> sharedSheet >> m_nTileCount >> m_nDissolveCellWidth >> m_nDissolveCellHeight >> m_nBlockRows
        >> m_nBlockColumns >> m_nGridColumns >> m_nGridRows >> m_nSlatCount >> m_nSpare >> m_nBarOrderLength
        >> m_nColumnOrderLength >> m_bRandom;
    LoadKindResources();
}
