/*
 * Shows the credits as a modal dialog covering the screen: a sprite carries a panel of names up
 * and down, or a ticker strip about the upper part. ShowCreditsScreen keeps the state on its
 * stack, and g_state leads the dialog procedure to it. SetupScene builds a scene; a timer then
 * calls Tick, which moves everything, invalidates what changed, has it painted and draws flame and
 * fireworks on top. Mouse and keys change the state that later ticks read. Without input, IdleStep
 * plays the scenes by itself.
 */
#include "uiframework/CreditsScreen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "uiframework/CreditsFireworks.h"
#include "uiframework/CreditsList.h"
#include "uiframework/FrameworkIds.h"
#include "utilities/display.h"
#include "utilities/uiservices.h"

namespace {

constexpr UINT_PTR TimerId = 1;
constexpr UINT TickMs = 100;
// Counted in ticks of 100 ms, so the screen plays by itself after about five seconds.
constexpr int IdleLimit = 50;
constexpr int PhaseLifting = 50, PhaseLanding = 51;
constexpr int NamesGap = 44; // from the sprite's bottom to the names
constexpr int PanelSide = 8, PanelEdge = 1; // the text's inset in the panel
constexpr int FieldTop = 39;
constexpr int DropCount = 3;
constexpr int DropFall = 4;
constexpr COLORREF NamesColour = RGB(0, 0, 255), TickerColour = RGB(255, 255, 0);

struct Drop {
    int picture = -1; // -1: none yet
    int x = 0, y = 0;
    bool mirrored = false;
};

// The one credits screen of the program.
struct CreditsState {
    HWND window = nullptr;
    CreditsNames names;
    CreditsScene scene = CreditsTicker;
    int width = 0, height = 0; // the screen
    HBRUSH background = nullptr, panelBrush = nullptr;
    COLORREF backgroundColour = 0;
    HPEN pen = nullptr;
    HCURSOR pointer = nullptr, lift = nullptr;
    HBITMAP sprite = nullptr;
    int frameWidth = 0, spriteHeight = 0;
    RECT spriteRect {};
    // Positive is left and up, and it takes 5 before anything moves.
    int vx = 0, vy = 0;
    bool held = false;
    // Only the last arrow key since the previous tick is kept.
    UINT lastKey = 0;
    // 0 once the user has taken over, below IdleLimit while waiting, IdleLimit while the screen
    // plays by itself.
    int idle = 1;
    int phase = PhaseLifting;
    // Runs on across scenes; every second landing changes the scene.
    int landings = 0;
    bool namesPassed = false;
    unsigned ticks = 0;
    DWORD lastTick = 0;
    // Names panel (scenes 0 and 1).
    RECT panel {};
    int blockHeight = 0;
    bool scrolls = false;
    int scroll = 0;
    HFONT namesFont = nullptr;
    // Ticker (scene 2).
    HFONT tickerFont = nullptr;
    RECT strip {}; // relative to the sprite
    // In the ticker scene, the text's start counted from the strip's right edge. In the others it
    // gains one each tick and picks the sprite's frame.
    int tickerOffset = 0, tickerSpeed = 1;
    CreditsTickerQueue queue;
    // Falling pictures (scene 0).
    HBITMAP pictures[DropCount] = {};
    Drop drops[2];
    int nextDrop = 0, dropCount = 0;
    CreditsFireworks fireworks;
    const void* sound = nullptr;
    bool soundOn = true;
    BOOL savedScreenSaver = FALSE;
    bool cursorHidden = false;
};

// Set only while ShowCreditsScreen runs its dialog; it points to that call's local state.
CreditsState* g_state = nullptr;

int Width(const RECT& r)
{
    return r.right - r.left;
}
int Height(const RECT& r)
{
    return r.bottom - r.top;
}

RECT Offset(RECT r, int dx, int dy)
{
    OffsetRect(&r, dx, dy);
    return r;
}

// Deletes what SetupScene made and sets each handle to null, so it can run before a scene, after a
// failed one and at the end. The names font is a stock object and the cursors come from
// LoadCursor, so neither belongs here.
void FreeSceneObjects(CreditsState& s)
{
    for (HGDIOBJ* object : { reinterpret_cast<HGDIOBJ*>(&s.background),
             reinterpret_cast<HGDIOBJ*>(&s.panelBrush), reinterpret_cast<HGDIOBJ*>(&s.pen),
             reinterpret_cast<HGDIOBJ*>(&s.sprite), reinterpret_cast<HGDIOBJ*>(&s.tickerFont) }) {
        if (*object)
            DeleteObject(*object);
        *object = nullptr;
    }
    for (HBITMAP& picture : s.pictures) {
        if (picture)
            DeleteObject(picture);
        picture = nullptr;
    }
}

HFONT MakeTickerFont(HDC dc)
{
    auto make = [](const char* face) {
        return CreateFont(24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
    };
    HFONT font = make("Arial");
    char face[LF_FACESIZE] = "";
    HGDIOBJ old = SelectObject(dc, font);
    // CreateFont gives a substitute when a face is missing; GetTextFace tells which one was really
    // chosen.
    GetTextFace(dc, sizeof face, face);
    SelectObject(dc, old);
    if (strcmp(face, "Arial") != 0 && strcmp(face, "Display Sans Md") != 0) {
        DeleteObject(font);
        font = make("Display Sans Md");
    }
    return font;
}

int TextWidth(HDC dc, HFONT font, const std::string& text)
{
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size {};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    return size.cx;
}

// The panel hangs below the sprite, centred under it.
RECT PanelUnder(const CreditsState& s, const RECT& sprite)
{
    // s.panel gives only the size; the place follows the sprite. With the sprite's bottom at 600
    // the panel starts at 643 and its text at 644.
    RECT panel = s.panel;
    int x = (sprite.left + sprite.right) / 2 - Width(panel) / 2;
    int y = sprite.bottom + NamesGap - PanelEdge;
    OffsetRect(&panel, x - panel.left, y - panel.top);
    return panel;
}

// What the sprite and its names cover.
RECT GroupRect(const CreditsState& s)
{
    // The lines from sprite to panel need no rectangle of their own, as the union takes in the gap
    // they cross.
    RECT group = s.spriteRect;
    if (s.scene != CreditsTicker) {
        RECT panel = PanelUnder(s, s.spriteRect);
        UnionRect(&group, &group, &panel);
    }
    return group;
}

// Sets the scene up; false when its picture cannot be loaded.
bool SetupScene(CreditsState& s, CreditsScene scene)
{
    // The old scene's objects go first, as their handles are overwritten below. landings is left
    // alone because it counts across scenes.
    FreeSceneObjects(s);
    s.scene = scene;
    s.vx = s.vy = 0;
    s.ticks = 0;
    s.held = false;
    s.lastKey = 0;
    s.idle = 1;
    s.phase = PhaseLifting;
    s.namesPassed = false;
    s.tickerSpeed = 1;
    s.tickerOffset = 0;
    s.queue = CreditsTickerQueue {};
    s.scroll = 0;

    HDC screen = GetDC(s.window);
    COLORREF wanted = scene == CreditsDay ? RGB(0, 255, 255) : RGB(0, 0, 0);
    // Fireworks are erased dot by dot in this colour and the window with the brush, so both use
    // the one the display can really show.
    s.backgroundColour = GetNearestColor(screen, wanted);
    s.background = CreateSolidBrush(s.backgroundColour);
    s.panelBrush = CreateSolidBrush(GetDisplayColorCount() >= 16 ? RGB(255, 255, 128) : RGB(255, 255, 255));
    s.pen = CreatePen(PS_SOLID, 0, scene == CreditsDay ? RGB(0, 0, 0) : RGB(128, 128, 128));
    HINSTANCE resources = LibGetResourceInstance();
    s.pointer = LoadCursor(resources, MAKEINTRESOURCE(IDC_CREDITS_POINTER));
    s.lift = LoadCursor(resources, MAKEINTRESOURCE(IDC_CREDITS_LIFT));
    // The sprites' ids must follow each other in the order of CreditsScene.
    s.sprite = LoadBitmap(resources, MAKEINTRESOURCE(IDB_CREDITS_DAY + scene));
    // The callers end the dialog; what was made so far is freed in OnDestroy.
    if (!s.sprite) {
        ReleaseDC(s.window, screen);
        return false;
    }
    BITMAP bitmap {};
    GetObject(s.sprite, sizeof bitmap, &bitmap);
    // The frames stand side by side: a night bitmap 600 wide holds six of 100.
    s.frameWidth = bitmap.bmWidth / (scene == CreditsDay ? 3 : scene == CreditsNight ? 6 : 1);
    s.spriteHeight = bitmap.bmHeight;

    s.width = GetSystemMetrics(SM_CXSCREEN);
    s.height = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(s.window, HWND_TOP, 0, 0, s.width, s.height, SWP_NOACTIVATE);

    if (scene != CreditsTicker) {
        HGDIOBJ old = SelectObject(screen, s.namesFont);
        std::string text(s.names.text.data());
        RECT block { 0, 0, s.width, 0 };
        DrawText(screen, text.c_str(), -1, &block, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
        SelectObject(screen, old);
        s.blockHeight = Height(block);
        // The height left under a sprite at the top of the screen. A screen of 768 and a sprite of
        // 100 leave 624: names up to 622 high get a panel of their own height, longer ones fill
        // the room and scroll.
        int room = s.height - s.spriteHeight - NamesGap;
        s.scrolls = s.blockHeight > room - 2 * PanelEdge;
        int panelHeight = s.scrolls ? room : s.blockHeight + 2 * PanelEdge;
        s.panel = RECT { 0, 0, Width(block) + 2 * PanelSide, panelHeight };
        int x = (s.width - s.frameWidth) / 2;
        // With the sprite on the ground the panel lies wholly below the screen, to be drawn up
        // into view.
        s.spriteRect = RECT { x, s.height - s.spriteHeight, x + s.frameWidth, s.height };
    } else {
        s.tickerFont = MakeTickerFont(screen);
        TEXTMETRIC metrics {};
        HGDIOBJ old = SelectObject(screen, s.tickerFont);
        GetTextMetrics(screen, &metrics);
        SelectObject(screen, old);
        s.strip = RECT { 15, 58, 15 + s.frameWidth - 40, 58 + metrics.tmHeight };
        s.tickerSpeed = -4;
        int x = (s.width - s.frameWidth) / 2;
        s.spriteRect = RECT { x, 0, x + s.frameWidth, s.spriteHeight };
        s.queue.Refill(s.names.count);
    }
    ReleaseDC(s.window, screen);

    if (scene == CreditsDay) {
        for (int i = 0; i < DropCount; ++i)
            s.pictures[i] = LoadBitmap(resources, MAKEINTRESOURCE(IDB_CREDITS_DROP_FIRST + i));
        // The screen's height as y counts as already fallen, so the first picture need not wait
        // for these.
        for (Drop& drop : s.drops)
            drop = Drop { -1, 0, s.height, false };
        s.nextDrop = 0;
        s.dropCount = 0;
        s.fireworks.Setup(RECT {}, 0, 0, 0, s.backgroundColour);
    } else if (scene == CreditsNight) {
        RECT panel = PanelUnder(s, s.spriteRect);
        // Keeps rockets from rising through the names. The panel moves only up and down, so the
        // band holds for the whole scene.
        int band = GetSystemMetrics(SM_CXDLGFRAME) + 39;
        s.fireworks.Setup(RECT { 0, FieldTop, s.width, s.height }, panel.left - band, panel.right + band, 20,
            s.backgroundColour);
    } else {
        // The field starts 39 pixels under the lowest place the sprite reaches, which Tick sets at
        // twice its height.
        s.fireworks.Setup(
            RECT { 0, 2 * s.spriteHeight + FieldTop, s.width, s.height }, 0, 0, 30, s.backgroundColour);
    }
    // Resource memory stays valid while the module is loaded, as an asynchronous PlaySound from
    // memory needs, and has not to be freed. Without the resource the bursts are silent.
    HRSRC found = FindResource(resources, MAKEINTRESOURCE(IDR_CREDITS_SOUND), "WAVE");
    HGLOBAL loaded = found ? LoadResource(resources, found) : nullptr;
    s.sound = loaded ? LockResource(loaded) : nullptr;
    InvalidateRect(s.window, nullptr, TRUE);
    return true;
}

void DrawFlame(const CreditsState& s, HDC dc)
{
    int left = (s.spriteRect.left + s.spriteRect.right) / 2 - 2;
    int top = s.spriteRect.bottom - 13;
    // A chequered patch whose two colours swap each tick, as ticks enters the parity.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(
                dc, left + x, top + y, (s.ticks + unsigned(x + y)) % 2 ? RGB(255, 255, 0) : RGB(255, 0, 0));
}

int SpriteFrame(const CreditsState& s)
{
    if (s.scene == CreditsTicker)
        return 0;
    // A frame lasts two ticks: offsets 0 and 1 give frame 0, 4 and 5 frame 2, and 6 starts again.
    // At night the second three frames show the sprite while it is not held.
    int frame = (s.tickerOffset / 2) % 3;
    return s.scene == CreditsNight && !s.held ? frame + 3 : frame;
}

void PaintNames(const CreditsState& s, HDC dc, const RECT& panel)
{
    FillRect(dc, &panel, s.panelBrush);
    RECT text { panel.left + PanelSide, panel.top + PanelEdge, panel.right - PanelSide,
        panel.bottom - PanelEdge };
    int saved = SaveDC(dc);
    IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, NamesColour);
    HGDIOBJ oldFont = SelectObject(dc, s.namesFont);
    const char* names = s.names.text.data();
    // Scrolling moves the text up, and the second copy right below fills the space that opens, so
    // going back to 0 after a full block height shows no jump.
    RECT copy { text.left, text.top - s.scroll, text.right, text.top - s.scroll + s.blockHeight };
    DrawText(dc, names, -1, &copy, DT_CENTER | DT_NOPREFIX);
    if (s.scrolls) {
        OffsetRect(&copy, 0, s.blockHeight);
        DrawText(dc, names, -1, &copy, DT_CENTER | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
}

void PaintTicker(const CreditsState& s, HDC dc)
{
    RECT strip = Offset(s.strip, s.spriteRect.left, s.spriteRect.top);
    HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
    FillRect(dc, &strip, black);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, strip.left, strip.top, strip.right, strip.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TickerColour);
    HGDIOBJ oldFont = SelectObject(dc, s.tickerFont);
    std::string line = CreditsTickerLine(s.queue, s.names);
    // Offset 0 puts the text just outside the right edge; the clip hides what lies beyond the
    // strip.
    TextOut(dc, strip.left + Width(strip) + s.tickerOffset, strip.top, line.c_str(), int(line.size()));
    SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
}

// Draws from back to front: falling pictures, the two lines, the panel, the sprite, then ticker or
// flame. Rockets are not drawn here but by Step alone.
void Paint(const CreditsState& s, HDC dc)
{
    if (s.scene == CreditsDay) {
        HDC memory = CreateCompatibleDC(dc);
        for (const Drop& drop : s.drops) {
            if (drop.picture < 0 || !s.pictures[drop.picture])
                continue;
            BITMAP bitmap {};
            GetObject(s.pictures[drop.picture], sizeof bitmap, &bitmap);
            HGDIOBJ old = SelectObject(memory, s.pictures[drop.picture]);
            // A negative width draws leftwards, so the mirrored picture starts from its last
            // column.
            if (drop.mirrored)
                StretchBlt(dc, drop.x + bitmap.bmWidth - 1, drop.y, -bitmap.bmWidth, bitmap.bmHeight, memory,
                    0, 0, bitmap.bmWidth, bitmap.bmHeight, SRCCOPY);
            else
                BitBlt(dc, drop.x, drop.y, bitmap.bmWidth, bitmap.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
        }
        DeleteDC(memory);
    }
    if (s.scene != CreditsTicker) {
        RECT panel = PanelUnder(s, s.spriteRect);
        HGDIOBJ oldPen = SelectObject(dc, s.pen);
        int middle = (s.spriteRect.left + s.spriteRect.right) / 2;
        for (int x : { int(panel.left), int(panel.right) - 1 }) {
            MoveToEx(dc, middle, s.spriteRect.bottom - 1, nullptr);
            LineTo(dc, x, panel.top);
        }
        SelectObject(dc, oldPen);
        PaintNames(s, dc, panel);
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, s.sprite);
    BitBlt(dc, s.spriteRect.left, s.spriteRect.top, s.frameWidth, s.spriteHeight, memory,
        SpriteFrame(s) * s.frameWidth, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    if (s.scene == CreditsTicker)
        PaintTicker(s, dc);
    else if (s.held)
        DrawFlame(s, dc);
}

void SetCursorShown(CreditsState& s, bool shown)
{
    // ShowCursor counts its calls, so a repeated hide would need as many shows; only a change gets
    // through.
    if (shown == !s.cursorHidden)
        return;
    s.cursorHidden = !shown;
    ShowCursor(shown ? TRUE : FALSE);
}

// Ends idling until the dialog closes: only a scene change sets idle again, and that happens in
// IdleStep, which Tick skips at 0.
void EndIdle(CreditsState& s)
{
    s.idle = 0;
    SetCursorShown(s, true);
}

void DropNext(CreditsState& s)
{
    // The two slots take turns, the second one mirrored, while the three pictures go round.
    Drop& slot = s.drops[s.dropCount % 2];
    slot.picture = s.nextDrop;
    BITMAP bitmap {};
    // A picture that failed to load counts as zero by zero, and Paint skips it.
    if (s.pictures[slot.picture])
        GetObject(s.pictures[slot.picture], sizeof bitmap, &bitmap);
    slot.x = std::rand() % std::max(s.width - int(bitmap.bmWidth), 1);
    slot.y = -int(bitmap.bmHeight);
    slot.mirrored = s.dropCount % 2 == 1;
    s.nextDrop = (s.nextDrop + 1) % DropCount;
    ++s.dropCount;
}

bool DropsBelow(const CreditsState& s, int y)
{
    return std::all_of(std::begin(s.drops), std::end(s.drops), [&](const Drop& d) { return d.y > y; });
}

bool AtBottom(const CreditsState& s)
{
    return s.spriteRect.bottom >= s.height;
}

void SetHeld(CreditsState& s, bool held)
{
    if (held == s.held)
        return;
    s.held = held;
    // At night the frame depends on held, and for a sprite at rest Tick repaints only a corner.
    if (s.scene == CreditsNight)
        InvalidateRect(s.window, &s.spriteRect, FALSE);
}

// Plays the user's part once the wait is over: it holds and releases the sprite, turns from
// lifting to landing, changes the scene and sends up rockets or drops pictures. Tick calls it
// before the velocities are applied, so its choice counts in the same tick.
void IdleStep(CreditsState& s, DWORD sinceLast)
{
    if (s.idle < IdleLimit) {
        ++s.idle;
        if (s.idle < IdleLimit)
            return;
    }
    SetCursorShown(s, false);
    if (s.scene != CreditsTicker) {
        if (s.phase == PhaseLifting) {
            // Held adds one to vy each tick and free takes one off, so vy comes to swing between 5
            // and 24 and the group climbs a pixel a tick.
            if (s.vy <= 5)
                SetHeld(s, true);
            else if (s.vy >= 24)
                SetHeld(s, false);
            RECT panel = PanelUnder(s, s.spriteRect);
            // Lifting ends when the whole panel is on the screen and scrolling names have gone
            // round once.
            if (panel.top >= 0 && panel.bottom <= s.height && (!s.scrolls || s.namesPassed))
                s.phase = PhaseLanding;
        } else {
            // The same downwards: vy swings between -24 and -5, again a pixel a tick.
            if (s.vy < -23)
                SetHeld(s, true);
            else if (s.vy >= -5)
                SetHeld(s, false);
            // The next ascent waits until rockets or pictures are gone. That comes about because
            // nothing new is sent while the sprite's top is in the lower half.
            bool calm = s.scene == CreditsNight ? !s.fireworks.AnyFlying() : DropsBelow(s, s.height - 1);
            if (AtBottom(s) && calm) {
                // A scene gets two ascents, then day gives way to night and night to the ticker,
                // which stays.
                if (++s.landings % 2 == 0) {
                    if (!SetupScene(s, CreditsScene(s.scene + 1))) {
                        EndDialog(s.window, IDCANCEL);
                        return;
                    }
                    // SetupScene has put idle back to 1; the limit spares the next scene the wait.
                    s.idle = IdleLimit;
                } else {
                    s.phase = PhaseLifting;
                    s.namesPassed = false;
                }
            }
        }
    } else if (s.vx == 0 && s.vy == 0) {
        // Enough for one pixel a tick each way; the bouncing in Tick does the rest.
        s.vx = s.vy = 5;
    }
    if (s.spriteRect.top < s.height / 2) {
        // When a tick comes late, rockets are counted from y 39 instead of mid-screen. More of
        // them count then, so fewer are sent up on a slow display.
        int line = sinceLast > 2 * TickMs ? FieldTop : s.height / 2;
        if (s.scene == CreditsDay) {
            if (DropsBelow(s, line))
                DropNext(s);
        } else if (s.fireworks.FlyingBelow(line) < s.fireworks.Count() / 2) {
            // At most one a tick, until half the rockets are under the line: 10 of the night's 20.
            s.fireworks.Launch();
        }
    }
}

void ApplyKey(CreditsState& s)
{
    switch (s.lastKey) {
    case VK_LEFT:
        ++s.vx;
        break;
    case VK_RIGHT:
        --s.vx;
        break;
    case VK_UP:
        ++s.vy;
        break;
    case VK_DOWN:
        --s.vy;
        break;
    }
    s.lastKey = 0;
}

// Once the first name, with its four spaces, has left the strip, the line starts at the next one.
void AdvanceTicker(CreditsState& s)
{
    if (s.queue.places[0] < 0)
        return;
    HDC dc = GetDC(s.window);
    int width = TextWidth(dc, s.tickerFont, "    " + s.names.Line(s.queue.places[0]));
    ReleaseDC(s.window, dc);
    // Shifting the offset by the dropped width keeps the other names in place. With a strip of 300
    // and a name of 120, offset -424 becomes -304, and the second name starts 4 pixels left of the
    // strip before and after.
    if (Width(s.strip) + s.tickerOffset + width < 0) {
        s.tickerOffset += width;
        s.queue.Advance();
        s.queue.Refill(s.names.count);
    }
}

void Tick(CreditsState& s)
{
    DWORD now = GetTickCount();
    // The first tick of a scene has no earlier time to compare with. The unsigned difference stays
    // right when the tick count wraps.
    DWORD sinceLast = s.ticks ? now - s.lastTick : TickMs;
    s.lastTick = now;
    ++s.ticks;
    // Taken before anything moves, so that the old place can be erased.
    RECT before = GroupRect(s);
    s.tickerOffset += s.tickerSpeed;
    if (s.idle != 0) {
        IdleStep(s, sinceLast);
        if (!g_state || s.window == nullptr)
            return;
    }
    // Holding works as lift and letting go as weight, one unit a tick.
    if (s.scene != CreditsTicker)
        s.vy += s.held ? 1 : -1;
    else
        ApplyKey(s);
    s.vx = ClampCreditsVelocity(s.vx);
    s.vy = ClampCreditsVelocity(s.vy);
    int dx = CreditsMoveFor(s.vx), dy = CreditsMoveFor(s.vy);
    if (s.scene != CreditsTicker) {
        dx = 0;
        // A step past an edge is cut so that the sprite stops exactly on it.
        if (s.spriteRect.top + dy < 0)
            dy = -s.spriteRect.top;
        if (s.spriteRect.bottom + dy >= s.height) {
            dy = s.height - s.spriteRect.bottom;
            // On the ground vy sinks no further than -25, so holding for 30 ticks brings it to 5
            // and the first move up.
            s.vy = std::max(s.vy, -25);
        }
    } else {
        int floor = 2 * s.spriteHeight;
        // Turning the step as well as the velocity makes the sprite move away from the edge in
        // this very tick.
        if (s.spriteRect.left + dx < 0 || s.spriteRect.right + dx > s.width) {
            s.vx = -s.vx;
            dx = -dx;
        }
        if (s.spriteRect.top + dy < 0 || s.spriteRect.bottom + dy > floor) {
            s.vy = -s.vy;
            dy = -dy;
        }
        AdvanceTicker(s);
    }
    OffsetRect(&s.spriteRect, dx, dy);
    if (s.scrolls) {
        if (++s.scroll >= s.blockHeight) {
            s.scroll = 0;
            s.namesPassed = true;
        }
    }
    RECT after = GroupRect(s);
    // Takes the old and new place together, with erasing. The corner, panel and strip further down
    // are painted over in full and need none.
    if (dx || dy) {
        RECT both;
        UnionRect(&both, &before, &after);
        InvalidateRect(s.window, &both, TRUE);
    }
    if (s.scene != CreditsTicker) {
        // The frames differ in the sprite's lower right.
        RECT corner { s.spriteRect.right - s.frameWidth * 3 / 10,
            s.spriteRect.bottom - s.spriteHeight * 3 / 10, s.spriteRect.right, s.spriteRect.bottom };
        InvalidateRect(s.window, &corner, FALSE);
        if (s.scrolls) {
            RECT panel = PanelUnder(s, s.spriteRect);
            InvalidateRect(s.window, &panel, FALSE);
        }
    } else {
        RECT strip = Offset(s.strip, s.spriteRect.left, s.spriteRect.top);
        InvalidateRect(s.window, &strip, FALSE);
    }
    if (s.scene == CreditsDay) {
        for (Drop& drop : s.drops) {
            if (drop.picture < 0 || drop.y >= s.height)
                continue;
            BITMAP bitmap {};
            GetObject(s.pictures[drop.picture], sizeof bitmap, &bitmap);
            // Taller by one fall, so it covers both the old and the new place.
            RECT area { drop.x, drop.y, drop.x + bitmap.bmWidth, drop.y + bitmap.bmHeight + DropFall };
            drop.y += DropFall;
            InvalidateRect(s.window, &area, TRUE);
        }
    }
    // Painting has to happen now: flame and fireworks go straight onto the screen, and a later
    // repaint would wipe over them.
    UpdateWindow(s.window);
    HDC dc = GetDC(s.window);
    if (s.scene != CreditsTicker && s.held)
        DrawFlame(s, dc);
    if (s.scene != CreditsDay) {
        // However many bursts are due, one sound is started.
        int sounds = s.fireworks.Step(dc);
        if (sounds && s.soundOn && s.sound)
            PlaySound(static_cast<LPCSTR>(s.sound), nullptr, SND_MEMORY | SND_ASYNC);
    }
    ReleaseDC(s.window, dc);
}

void OnButton(CreditsState& s, bool down)
{
    if (down) {
        // With the mouse captured the release arrives wherever the pointer is, but no WM_SETCURSOR
        // comes, so the cursor is set here.
        SetCapture(s.window);
        SetCursor(s.lift);
        SetHeld(s, true);
        EndIdle(s);
    } else {
        if (GetCapture() == s.window)
            ReleaseCapture();
        SetHeld(s, false);
    }
}

void OnRightButton(CreditsState& s)
{
    if (s.idle != 0)
        EndIdle(s);
    if (s.scene == CreditsDay)
        DropNext(s);
    else
        s.fireworks.Launch();
}

void OnKey(CreditsState& s, UINT key)
{
    if (s.scene != CreditsTicker)
        return;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        s.lastKey = key;
        EndIdle(s);
        break;
    case VK_ADD:
        // Each press adds 2 pixels a tick to the left, up to the strip's width; the other key
        // slows the text to a standstill but never turns it round.
        s.tickerSpeed = std::max(s.tickerSpeed - 2, -Width(s.strip));
        break;
    case VK_SUBTRACT:
        s.tickerSpeed = std::min(s.tickerSpeed + 2, 0);
        break;
    }
}

void OnChar(CreditsState& s, char c)
{
    if (s.scene != CreditsTicker)
        return;
    int name = CreditsNameFromLetter(s.names, c);
    if (name < 0)
        return;
    // RestartAt leaves just this name and switches to list order, which then stays; Refill adds
    // the names that follow.
    s.queue.RestartAt(name);
    s.queue.Refill(s.names.count);
    s.tickerOffset = 0;
    RECT strip = Offset(s.strip, s.spriteRect.left, s.spriteRect.top);
    InvalidateRect(s.window, &strip, FALSE);
}

BOOL OnInitDialog(CreditsState& s)
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    bool alt = GetKeyState(VK_MENU) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    // Ctrl held while opening mutes the bursts.
    s.soundOn = GetKeyState(VK_CONTROL) >= 0;
    s.namesFont = HFONT(GetStockObject(ANSI_VAR_FONT));
    if (!SetupScene(s, CreditsSceneFor(alt, shift, now.wHour))) {
        // No timer runs yet and the screen saver is untouched; WM_DESTROY still frees what was
        // made.
        EndDialog(s.window, IDCANCEL);
        return TRUE;
    }
    s.savedScreenSaver = FALSE;
    SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &s.savedScreenSaver, 0);
    // Switched off only if it was on, and then OnDestroy turns it on again.
    if (s.savedScreenSaver)
        SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
    SetTimer(s.window, TimerId, TickMs, nullptr);
    // No controls: the screen itself takes the keys.
    SetFocus(s.window);
    // FALSE tells the dialog manager to leave the focus just set.
    return FALSE;
}

void OnDestroy(CreditsState& s)
{
    KillTimer(s.window, TimerId);
    PlaySound(nullptr, nullptr, 0);
    FreeSceneObjects(s);
    s.names = CreditsNames {};
    if (s.savedScreenSaver)
        SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
    // Undoes a hiding by IdleStep, as the cursor's count would outlast the dialog.
    SetCursorShown(s, true);
    if (GetCapture() == s.window)
        ReleaseCapture();
}

// Results for the sender, as for WM_ERASEBKGND, go into DWLP_MSGRESULT; the return value only says
// whether the message was handled.
INT_PTR CALLBACK CreditsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CreditsState* s = g_state;
    if (!s)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        s->window = window;
        return OnInitDialog(*s);
    case WM_TIMER:
        if (wParam == TimerId)
            Tick(*s);
        return TRUE;
    case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(window, &area);
        FillRect(HDC(wParam), &area, s->background);
        SetWindowLongPtr(window, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Paint(*s, dc);
        EndPaint(window, &paint);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButton(*s, true);
        return TRUE;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        OnButton(*s, false);
        // FALSE for WM_CANCELMODE lets its default handling run too.
        return message == WM_LBUTTONUP;
    case WM_RBUTTONDOWN:
        OnRightButton(*s);
        return TRUE;
    case WM_KEYDOWN:
        OnKey(*s, UINT(wParam));
        return TRUE;
    case WM_CHAR:
        OnChar(*s, char(wParam));
        return TRUE;
    case WM_GETDLGCODE:
        // Otherwise the dialog manager would take the arrows and characters for moving between
        // controls.
        SetWindowLongPtr(window, DWLP_MSGRESULT, DLGC_WANTARROWS | DLGC_WANTCHARS);
        return TRUE;
    case WM_SETCURSOR:
        SetCursor(s->held ? s->lift : s->pointer);
        SetWindowLongPtr(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        OnDestroy(*s);
        return FALSE;
    }
    (void)lParam;
    return FALSE;
}

} // namespace

INT_PTR ShowCreditsScreen(HWND owner)
{
    // Tested before the names are taken, so a second call does not use up a list prepared for
    // later.
    if (g_state)
        return -1;
    CreditsState state;
    // The names are handed over, so PrepareCreditsList must have succeeded before each showing.
    state.names = TakeCreditsList();
    if (state.names.count == 0)
        return -1;
    // Set before the dialog exists, since its messages need it from WM_INITDIALOG on. The call is
    // modal, so the local state outlives the window.
    g_state = &state;
    INT_PTR result = DialogBoxParam(
        LibGetResourceInstance(), MAKEINTRESOURCE(IDD_WELCOME_SCREEN), owner, &CreditsProc, 0);
    g_state = nullptr;
    return result;
}

// Copies the running screen's state; on false the view is left untouched.
bool GetCreditsView(CreditsView& view)
{
    if (!g_state || !g_state->window)
        return false;
    const CreditsState& s = *g_state;
    view.scene = s.scene;
    view.sprite = s.spriteRect;
    view.panel = s.scene != CreditsTicker ? PanelUnder(s, s.spriteRect) : RECT {};
    view.verticalVelocity = s.vy;
    view.horizontalVelocity = s.vx;
    view.held = s.held;
    view.idle = s.idle;
    view.phase = s.phase;
    view.tickerSpeed = s.tickerSpeed;
    view.tickerOffset = s.tickerOffset;
    view.tickerLine = s.scene == CreditsTicker ? CreditsTickerLine(s.queue, s.names) : std::string();
    view.soundOn = s.soundOn;
    view.cursorHidden = s.cursorHidden;
    return true;
}
