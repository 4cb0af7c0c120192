// The transition effect that shows carry: it owns the drawing resources of its kind and draws the
// step mask of a time on a rectangle, a 1-bit image as large as the rectangle, black where the
// picture is drawn in that step. Kinds 1 to 38 draw; 39 is the random kind, which picks one of
// them at each restart.
#pragma once

#include <vector>

#include "modelcore/Ref.h"
#include "render/FigureRows.h"
#include "render/TransitionEffect.h"

class MaskedImage;
class StepMaskCanvas;

class TransitionRenderer : public TransitionEffect {
    DECLARE_SERIAL(TransitionRenderer)
public:
    TransitionRenderer();
    TransitionRenderer(const TransitionRenderer& other);
    ~TransitionRenderer() override;

    TransitionEffect* Clone() const override;

    // The mask of the step of the time; null when nothing was drawn. The mask belongs to the
    // renderer and stays valid until the next draw with another rectangle.
    MaskedImage* DrawStep(const TimeValue* t, RECT* rect) override;
    // Rebuilds the resources (tile sheet, pattern, shuffled orders, mask image, memory DC) for the
    // current kind and step count.
    void LoadKindResources();
    // Draws rows of the kind table until one is a drawn kind; answers 1.
    BOOL PickRandomKind();
    // A random effect picks a new kind and loads its resources; answers 1.
    BOOL Restart() override;
    int GetTypeValue(int selector) const override;
    BOOL SetTypeByValue(int value, int selector) override;
    // Lets go of the mask image and empties the target rectangle.
    void ReleaseTarget() override;
    // The effect record, then the renderer's 13 words.
    void Serialize(CArchive& ar) override;

    BOOL IsRandom() const { return m_bRandom; }
    // Renderers alive in the program.
    static int GetLiveCount();
    // The program-wide tile sheet of kind 3 while any renderer holds it.
    static HBITMAP GetSharedSheet();

private:
    using KindRoutine = BOOL (TransitionRenderer::*)(const StepMaskCanvas&);
    struct KindEntry {
        KindRoutine draw;
        LONG forcedDirection; // -1: the stored direction
    };
    static const KindEntry KindTable[39];

    BOOL PrepareTarget(const RECT& rect);
    void FreeTileSheet();
    void SetLayoutWords();
    // Whether the resources were made for the current kind and step count.
    bool ResourcesMatch() const;
    static void ShuffleIndexTable(std::vector<LONG>& table);

    // Step positions: k and l, and the number of parts n + 1 the figures are measured in.
    double Parts() const { return double(m_nStepCount) + 1.0; }

    // Kinds, in TransitionBands.cpp, TransitionShapes.cpp and TransitionDissolves.cpp.
    BOOL DrawWipe(const StepMaskCanvas& canvas);
    BOOL DrawCellFill(const StepMaskCanvas& canvas);
    BOOL DrawCheckerboard(const StepMaskCanvas& canvas);
    BOOL DrawBlinds(const StepMaskCanvas& canvas);
    BOOL DrawSplitOpen(const StepMaskCanvas& canvas);
    BOOL DrawBarsFromEdges(const StepMaskCanvas& canvas);
    BOOL DrawPinwheel(const StepMaskCanvas& canvas);
    BOOL DrawInterleavedStrips(const StepMaskCanvas& canvas);
    BOOL DrawBoxGrid(const StepMaskCanvas& canvas);
    BOOL DrawCircleIn(const StepMaskCanvas& canvas);
    BOOL DrawCircleOut(const StepMaskCanvas& canvas);
    BOOL DrawBoxIn(const StepMaskCanvas& canvas);
    BOOL DrawBoxOut(const StepMaskCanvas& canvas);
    BOOL DrawDiamondIn(const StepMaskCanvas& canvas);
    BOOL DrawDiamondOut(const StepMaskCanvas& canvas);
    BOOL DrawRipple(const StepMaskCanvas& canvas);
    BOOL DrawSpiralSweep(const StepMaskCanvas& canvas);
    BOOL DrawClockSweep(const StepMaskCanvas& canvas);
    BOOL DrawPatternDissolve(const StepMaskCanvas& canvas);
    BOOL DrawHalftoneDoors(const StepMaskCanvas& canvas);
    BOOL DrawRandomStreaks(const StepMaskCanvas& canvas);
    BOOL DrawBlockDissolve(const StepMaskCanvas& canvas);
    BOOL DrawRandomBlocks(const StepMaskCanvas& canvas);
    BOOL DrawRandomBars(const StepMaskCanvas& canvas);
    BOOL DrawRandomColumns(const StepMaskCanvas& canvas);

    // Shared by the kinds above.
    // The rows of the diamond of a step, taken from those kept when they are that step's; false
    // when the diamond is not one run a row.
    bool DiamondRowsOf(const StepMaskCanvas& canvas, int step, double halfWidth, double halfHeight,
        std::vector<FigureRun>& rows);
    // Keeps the rows of the diamond of a step for the next step.
    void KeepDiamondRows(const StepMaskCanvas& canvas, int step, std::vector<FigureRun>& rows);
    BOOL DrawSweep(const StepMaskCanvas& canvas, bool growing);
    BOOL DrawOrderedBars(const StepMaskCanvas& canvas, const std::vector<LONG>& order, bool vertical);
    // Puts tile `tile` of the tile sheet into the pattern bitmap; answers a brush made from it.
    HBRUSH MakeTileBrush(int tile) const;
    // Remakes the streak offsets for the column count of the current rectangle.
    void FitStreakOffsets(int columns);
    int CheckerboardCell(int width, int height);

    HDC m_hMemoryDC = nullptr;
    BOOL m_bRectChanged = FALSE;
    BOOL m_bBlocksMade = FALSE;
    BOOL m_bDissolveMade = FALSE;
    BOOL m_bStreaksMade = FALSE;
    BOOL m_bCheckerboardSized = FALSE;
    BOOL m_bSharedSheet = FALSE;
    LONG m_nTileCount = 63;
    LONG m_nDissolveCellWidth = 7;
    LONG m_nDissolveCellHeight = 7;
    LONG m_nBlockRows = 20;
    LONG m_nBlockColumns = 10;
    LONG m_nGridColumns = 1;
    LONG m_nGridRows = 1;
    LONG m_nSlatCount = 10;
    LONG m_nSpare = 0;
    LONG m_nBarOrderLength = 0;
    LONG m_nColumnOrderLength = 0;
    std::vector<LONG> m_blockCells;
    std::vector<LONG> m_dissolveCells;
    std::vector<LONG> m_barOrder;
    std::vector<LONG> m_columnOrder;
    std::vector<LONG> m_streakOffsets;
    Ref<MaskedImage> m_pMask;
    HBITMAP m_hMaskBitmap = nullptr;
    HGDIOBJ m_hPreviousBitmap = nullptr;
    HBITMAP m_hPattern = nullptr;
    HBITMAP m_hTileSheet = nullptr;
    BOOL m_bRandom = FALSE;
    // The cell size of the checkerboard, this renderer's own.
    int m_nCheckerboardCell = 1;
    // The kind and step count the resources were made for.
    LONG m_nResourceKind = -1;
    LONG m_nResourceSteps = 0;
    // The rows of the diamond last drawn: in delta mode the next step is the difference between
    // that figure and its own, so only its own is found.
    struct KeptFigure {
        LONG kind = -1;
        int width = 0;
        int height = 0;
        LONG steps = 0;
        int step = -1;
        std::vector<FigureRun> rows;
    };
    KeptFigure m_keptDiamond;
};
