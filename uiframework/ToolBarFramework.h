// The toolbar framework's shared state and host entry points: the host's button table, the image
// strips and font every button uses, the built-in toolbar descriptions, and the registry mapping
// each host frame to the toolbars it holds; position codes and dock bar ids.
#pragma once

#include <string>
#include <vector>

#include "platform/framework.h"

class ToolBarItem;
class WTovikToolBar;
class ButtonImageStrips;

// One row of the host's button table. Several rows may share a command id: look-ups take the first.
struct ToolBarButtonDesc {
    UINT commandId; // 0 makes a separator
    UINT alternateId; // the variant shown while docked left or right; 0 = none
    ToolBarItem* (*factory)(); // a new, uninitialised item
    UINT imageRow; // 1000 and above: row (value - 1000) of the framework's strips
    UINT imageColumn;
};

// One built-in toolbar as the host registered it.
struct ToolBarDefault {
    std::string title;
    int barId = 0;
    int builtIn = 1;
    int locked = 0;
    int visible = 0;
    int listedWhenVisible = 0;
    int pressTracking = 0;
    RECT rect {};
    POINT floatingPoint { 100, 100 };
    int wrapWidth = 0;
    int buttonSize = 0;
    UINT dockId = 0;
    std::vector<UINT> commands;
};

// Flags of AddDefaultToolBar.
constexpr UINT ToolBarVisible = 1;
constexpr UINT ToolBarLocked = 2;
constexpr UINT ToolBarPressTracking = 4;
constexpr UINT ToolBarListedWhenVisible = 8;
constexpr UINT ToolBarDockBottom = 0x100;
constexpr UINT ToolBarDockLeft = 0x200;
constexpr UINT ToolBarDockRight = 0x400;
constexpr UINT ToolBarFloating = 0x800;
// The top of a rectangle that no position was given for.
constexpr LONG NoBarPosition = LONG(0x80000000);

// A frame's toolbars in creation order, and the window their commands go to.
struct FrameToolBars {
    std::vector<WTovikToolBar*> bars;
    CWnd* owner = nullptr;
};

UINT PositionToDockId(int position);
int DockIdToPosition(UINT dockId);

void InitToolBarFramework(const ToolBarButtonDesc* table, int rows, UINT hostLarger, UINT hostSmaller,
    UINT frameworkLarger, UINT frameworkSmaller, LPCSTR option, const UINT* flyouts, int flyoutCount,
    UINT optionWord, int locked);
void TermToolBarFramework();
void AddDefaultToolBar(LPCSTR title, int barId, const UINT* commands, int count, UINT flags,
    const POINT* position, int wrapWidth);
// The host's flyout table: entries of three words (command id, flyout bar id, unused), and their count.
const UINT* GetFlyoutTable(int* count);
// 1 and copies of the first default with that bar id; 0 when there is none.
int GetDefaultToolBar(int barId, std::string& title, std::vector<UINT>& commands);
const std::vector<ToolBarDefault>& GetDefaultToolBars();

// A null frame means the toolbar host frame.
void DestroyFrameToolBars(CFrameWnd* frame);
FrameToolBars* GetFrameToolBars(CFrameWnd* frame);
void SetFrameToolBars(CFrameWnd* frame, FrameToolBars* list);
int HasFrameToolBars(CFrameWnd* frame);
CWnd* GetFrameToolBarOwner(CFrameWnd* frame);
WTovikToolBar* FindToolBarById(int barId, CFrameWnd* frame);
WTovikToolBar* FindToolBarByTitle(LPCSTR title, CFrameWnd* frame);
// The smallest id from 1 to 999 no bar of the frame has, or 0.
int FindFreeBarId(CFrameWnd* frame);
void ShowToolBar(WTovikToolBar* bar, BOOL show, BOOL delay);
int ShowToolBarById(int barId, BOOL show, CFrameWnd* frame);
// Both lists end with a 0 id.
int ShowHideToolBars(const int* show, const int* hide, CFrameWnd* frame);

// The button table: a new item from the first row with the command id (uninitialised), or null.
ToolBarItem* LookupButtonDesc(UINT commandId);
const ToolBarButtonDesc* FindButtonDesc(UINT commandId);
// Initialises the item from its table row for the orientation (1 horizontal); 0 without a row.
int InitItemFromButtonDesc(
    WTovikToolBar* bar, ToolBarItem* item, UINT commandId, UINT otherId, int orientation);

ButtonImageStrips* GetButtonImageStrips();
CFont* GetToolBarFont();
// Customization switch (1 at start; a host may clear it before InitToolBarFramework) and the lock.
extern int g_toolBarCustomization;
int ToolBarFrameworkLocked();
