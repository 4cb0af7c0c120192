/*
 * Shows a dialog definition in a window and lets the mouse and keyboard change it. The window
 * procedures and helpers share the one State that S() returns: the definition, the drag under way,
 * the open text field and the result. A press picks an item and remembers it, moves apply the
 * distance to that remembered copy through the definition's own methods, and a repaint draws the
 * new state. A double click lays an edit control over the item, whose keys pass through EditProc
 * first. Closing the window posts the quit message that ends the caller's message loop, after
 * which the result can be read.
 */
#include "suite/brenna/DialogEditorWindow.h"

#include <cstring>

namespace brenna {

namespace {

    constexpr char ClassName[] = "BrennaDialogEditor";
    // Dialog units to pixels for the dialog font's 6 x 13 cell; the dialog's top left corner.
    constexpr int CellWidth = 6, CellHeight = 13, Left = 12, Top = 12, Caption = 18, Grip = 5;

    struct State {
        DialogDefinition definition;
        int dragging = -1; // the item moved or sized
        bool sizing = false;
        POINT start {};
        DialogItem before;
        int editing = -1;
        HWND edit = nullptr;
        WNDPROC editProc = nullptr;
        int result = 0;
    };

    // There is one state for the whole process, so only one editor can be open at a time. It
    // outlives the window, which lets DialogEditorResult read it afterwards.
    State& S()
    {
        static State state;
        return state;
    }

    int ToPixelsX(int units)
    {
        // Multiplying first keeps the fraction until the final division: 10 units across are 60 /
        // 4 = 15 pixels, and 10 units down are 130 / 8 = 16.
        return units * CellWidth / 4;
    }
    int ToPixelsY(int units)
    {
        return units * CellHeight / 8;
    }
    int ToUnitsX(int pixels)
    {
        // Division drops the remainder toward zero, so 12 pixels across give 8 units, but a single
        // pixel gives none.
        return pixels * 4 / CellWidth;
    }
    int ToUnitsY(int pixels)
    {
        return pixels * 8 / CellHeight;
    }

    RECT ItemRect(const DialogItem& item)
    {
        // The extra pixel is the dialog's left border. Size is converted apart from position, so a
        // control keeps its pixel size wherever it is moved: 40, 90, 50, 14 gives left 73, top
        // 176, right 148, bottom 198.
        int x = Left + 1 + ToPixelsX(item.x), y = Top + Caption + ToPixelsY(item.y);
        return RECT { x, y, x + ToPixelsX(item.width), y + ToPixelsY(item.height) };
    }

    std::string Upper(std::string text)
    {
        for (char& c : text)
            c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
        return text;
    }

    // Keywords are compared in upper case, since the definition keeps them as written. A kind
    // without a branch here, such as Text, shows just its title.
    void DrawItem(HDC dc, const DialogItem& item)
    {
        RECT r = ItemRect(item);
        std::string kind = Upper(item.keyword);
        std::string text = item.title;
        if (kind == "OKBUTTON" && !item.hasTitle)
            text = "OK";
        if (kind == "CANCELBUTTON" && !item.hasTitle)
            text = "Cancel";
        UINT format = DT_SINGLELINE | DT_VCENTER;
        if (kind == "OKBUTTON" || kind == "CANCELBUTTON" || kind == "PUSHBUTTON") {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
            format |= DT_CENTER;
        } else if (kind == "TEXTBOX" || kind == "LISTBOX" || kind == "COMBOBOX" || kind == "DROPLISTBOX") {
            FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        } else if (kind == "CHECKBOX" || kind == "OPTIONBUTTON") {
            // The box is at most 13 pixels high and centred: in a row of 22 pixels it starts 4
            // below the top. The text then begins 4 pixels to its right.
            int side = std::min<int>(13, int(r.bottom - r.top));
            RECT box { r.left, r.top + (r.bottom - r.top - side) / 2, r.left + side, 0 };
            box.bottom = box.top + side;
            FillRect(dc, &box, HBRUSH(GetStockObject(WHITE_BRUSH)));
            DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
            r.left += side + 4;
        } else if (kind == "GROUPBOX") {
            RECT frame = r;
            // The frame starts lower so that the title stands across its top edge. The inside is
            // not filled, which leaves controls drawn earlier visible.
            frame.top += 6;
            DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
            r.left += 6;
            r.bottom = r.top + 13;
            format = DT_SINGLELINE | DT_TOP;
        } else if (kind == "PICTURE") {
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        }
        if (!text.empty()) {
            SetBkMode(dc, TRANSPARENT);
            DrawText(dc, text.c_str(), int(text.size()), &r, format);
        }
    }

    void Paint(HWND window)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        const DialogDefinition& d = S().definition;
        // The extra pixels make room for the one-pixel frame and match the offsets in ItemRect. A
        // dialog of 200 by 120 units spans 12, 12 to 314, 226.
        RECT dialog { Left, Top, Left + 2 + ToPixelsX(d.width), Top + Caption + ToPixelsY(d.height) + 1 };
        FillRect(dc, &dialog, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &dialog, HBRUSH(GetStockObject(BLACK_BRUSH)));
        RECT caption { dialog.left + 1, dialog.top + 1, dialog.right - 1, dialog.top + Caption };
        FillRect(dc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        SetBkMode(dc, TRANSPARENT);
        caption.left += 4;
        DrawText(dc, d.title.c_str(), int(d.title.size()), &caption, DT_SINGLELINE | DT_VCENTER);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        for (const DialogItem& item : d.items)
            DrawItem(dc, item);
        RECT client;
        GetClientRect(window, &client);
        RECT help { 8, client.bottom - 20, client.right - 8, client.bottom - 4 };
        const char* hint = "Drag: move; drag a corner: size; double-click: text; Enter: done; Esc: cancel";
        DrawText(dc, hint, int(std::strlen(hint)), &help, DT_SINGLELINE | DT_VCENTER);
        SelectObject(dc, oldFont);
        EndPaint(window, &ps);
    }

    int ItemAt(POINT p)
    {
        const auto& items = S().definition.items;
        // Later items are drawn over earlier ones, so the search runs from the last to the first
        // and finds the one on top.
        for (size_t i = items.size(); i-- > 0;) {
            RECT r = ItemRect(items[i]);
            if (PtInRect(&r, p))
                return int(i);
        }
        return -1;
    }

    void PutOnClipboard(HWND window)
    {
        std::string text = S().definition.Text();
        if (!OpenClipboard(window))
            return;
        EmptyClipboard();
        // The zeroed extra byte ends the string, as CF_TEXT requires.
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, text.size() + 1)) {
            std::memcpy(GlobalLock(block), text.data(), text.size());
            GlobalUnlock(block);
            // On success the system owns the block and it must not be freed here; on failure it is
            // still ours. The result becomes 1 only once the clipboard has taken the text.
            if (SetClipboardData(CF_TEXT, block))
                S().result = 1;
            else
                GlobalFree(block);
        }
        CloseClipboard();
    }

    void EndEdit(HWND window, bool keep)
    {
        State& s = S();
        if (!s.edit)
            return;
        if (keep) {
            char text[256] = "";
            GetWindowText(s.edit, text, sizeof text);
            s.definition.SetTitle(size_t(s.editing), text);
        }
        // The state is cleared before the control is destroyed, so a nested call would return at
        // once. editProc stays set, because the control still receives messages through EditProc
        // while it is being destroyed.
        HWND edit = s.edit;
        s.edit = nullptr;
        s.editing = -1;
        DestroyWindow(edit);
        SetFocus(window);
        InvalidateRect(window, nullptr, TRUE);
    }

    LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            EndEdit(GetParent(edit), wParam == VK_RETURN);
            return 0;
        }
        // A single-line edit control would beep at these characters.
        if (message == WM_CHAR && (wParam == '\r' || wParam == 27))
            return 0;
        return CallWindowProc(S().editProc, edit, message, wParam, lParam);
    }

    void StartEdit(HWND window, int item)
    {
        State& s = S();
        if (item < 0 || !s.definition.items[size_t(item)].hasTitle)
            return;
        // The field covers the item but is at least 60 by 16 pixels, so small controls can still
        // be typed into.
        RECT r = ItemRect(s.definition.items[size_t(item)]);
        s.editing = item;
        s.edit = CreateWindow("EDIT", s.definition.items[size_t(item)].title.c_str(),
            WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
            std::max<int>(r.right - r.left, 60), std::max<int>(r.bottom - r.top, 16), window, nullptr,
            nullptr, nullptr);
        SendMessage(s.edit, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), 0);
        // The previous procedure is kept because EditProc hands on to it what it does not handle
        // itself.
        s.editProc = WNDPROC(SetWindowLongPtr(s.edit, GWLP_WNDPROC, LONG_PTR(&EditProc)));
        SendMessage(s.edit, EM_SETSEL, 0, -1);
        SetFocus(s.edit);
    }

    LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        State& s = S();
        // The casts to short keep the sign: while the mouse is captured, a point left of or above
        // the client area has negative coordinates.
        POINT p { short(LOWORD(lParam)), short(HIWORD(lParam)) };
        switch (message) {
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_LBUTTONDOWN: {
            // A press outside the field keeps the typed text. This comes before the hit test, so
            // the drag starts from an item with its new title.
            EndEdit(window, true);
            s.dragging = ItemAt(p);
            if (s.dragging >= 0) {
                s.before = s.definition.items[size_t(s.dragging)];
                RECT r = ItemRect(s.before);
                // Sizing needs the pointer within the last 5 pixels both across and down;
                // elsewhere on the item the drag moves it.
                s.sizing = p.x >= r.right - Grip && p.y >= r.bottom - Grip;
                s.start = p;
                SetCapture(window);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s.dragging >= 0 && GetCapture() == window) {
                // Distances count from the press and are added to the item as it was then, so
                // rounding does not build up over many small moves. Dragging by 12 and 13 pixels
                // takes an item at 40, 90 to 48, 98.
                int dx = ToUnitsX(p.x - s.start.x), dy = ToUnitsY(p.y - s.start.y);
                if (s.sizing)
                    s.definition.Resize(size_t(s.dragging), s.before.width + dx, s.before.height + dy);
                else
                    s.definition.Move(size_t(s.dragging), s.before.x + dx, s.before.y + dy);
                InvalidateRect(window, nullptr, TRUE);
            }
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == window)
                ReleaseCapture();
            s.dragging = -1;
            return 0;
        case WM_LBUTTONDBLCLK:
            StartEdit(window, ItemAt(p));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                // The clipboard is opened in this window's name, so the text must be put there
                // before the window is destroyed.
                PutOnClipboard(window);
                DestroyWindow(window);
            } else if (wParam == VK_ESCAPE) {
                DestroyWindow(window);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

} // namespace

HWND CreateDialogEditorWindow(HINSTANCE instance, DialogDefinition definition)
{
    // The definition must be in place before the window is made, since its size and its painting
    // are taken from it.
    S().definition = std::move(definition);
    WNDCLASS wc {};
    // Without CS_DBLCLKS no double click message would arrive. The redraw styles are needed
    // because the hint line follows the bottom of the client area.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
    wc.lpszClassName = ClassName;
    RegisterClass(&wc);
    const DialogDefinition& d = S().definition;
    // The sum leaves room for margins, window frame and hint. A dialog of 200 by 120 units needs
    // 364 by 307, and the width is raised to 480.
    int width = std::max(ToPixelsX(d.width) + 2 * Left + 40, 480);
    int height = std::max(ToPixelsY(d.height) + Caption + 2 * Top + 70, 200);
    return CreateWindow(ClassName, "brenna - Dialog Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, width,
        height, nullptr, nullptr, instance, nullptr);
}

int DialogEditorResult()
{
    return S().result;
}

} // namespace brenna
