/*
 * Records drawing commands into a metafile picture through GDI. The constructor opens the
 * recording and keeps its device context, Command picks a drawing method by the first word, and
 * Finish ends the recording and hands the picture over. The drawing methods share m_hdc and draw
 * in the order the commands arrive, so later shapes cover earlier ones. No command may follow
 * Finish, because the recording that m_hdc belongs to has ended by then.
 */
#include "tools/mkshow/DrawnPicture.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "render/MetafilePicture.h"
#include "tools/mkshow/DescriptionWords.h"

namespace mkshow {

namespace {

    // Reads four words from index first on; the caller has already checked that they exist. An
    // empty or reversed box is refused, so Gradient can count on an extent of at least 1.
    RECT Box(const std::vector<std::string>& words, size_t first)
    {
        RECT r { Number(words[first]), Number(words[first + 1]), Number(words[first + 2]),
            Number(words[first + 3]) };
        if (r.left >= r.right || r.top >= r.bottom)
            throw std::invalid_argument("a box is LEFT TOP RIGHT BOTTOM with left < right and top < bottom");
        return r;
    }

    BYTE Mix(BYTE from, BYTE to, int step, int steps)
    {
        // Dividing by steps - 1 makes the last step land exactly on the target: from 0 to 255 in
        // 64 steps, step 1 gives 4 and step 63 gives 255. The max avoids a division by zero for a
        // single step, which keeps the starting colour.
        return BYTE(from + (int(to) - int(from)) * step / std::max(steps - 1, 1));
    }

    // Selects a brush of the colour and no pen for the lifetime of the scope.
    class SolidFill {
    public:
        SolidFill(HDC dc, COLORREF colour)
            : m_hdc(dc)
            , m_brush(CreateSolidBrush(colour))
        {
            m_oldBrush = SelectObject(dc, m_brush);
            // Without a pen the shape gets no outline. The pen is a stock object, so the
            // destructor puts the old one back but deletes nothing for it.
            m_oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        }
        ~SolidFill()
        {
            // The brush has to leave the device context before it is deleted, since GDI does not
            // delete a selected object.
            SelectObject(m_hdc, m_oldPen);
            SelectObject(m_hdc, m_oldBrush);
            DeleteObject(m_brush);
        }
        SolidFill(const SolidFill&) = delete;
        SolidFill& operator=(const SolidFill&) = delete;

    private:
        HDC m_hdc;
        HBRUSH m_brush;
        HGDIOBJ m_oldBrush;
        HGDIOBJ m_oldPen;
    };

} // namespace

DrawnPicture::DrawnPicture(LONG width, LONG height)
    : m_width(width)
    , m_height(height)
{
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        throw std::invalid_argument("a drawing is 1 to 4096 pixels wide and high");
    // The frame is in hundredths of a millimetre of the reference screen.
    HDC screen = GetDC(nullptr);
    // Pixels times the screen's width in hundredths of a millimetre, over its width in pixels: on
    // a screen of 1920 pixels and 508 mm, a width of 960 gives 960 * 50800 / 1920 = 25400. MulDiv
    // keeps the product in 64 bits and rounds the result.
    const LONG frameRight
        = MulDiv(width, GetDeviceCaps(screen, HORZSIZE) * 100, GetDeviceCaps(screen, HORZRES));
    const LONG frameBottom
        = MulDiv(height, GetDeviceCaps(screen, VERTSIZE) * 100, GetDeviceCaps(screen, VERTRES));
    ReleaseDC(nullptr, screen);
    m_pPicture = new MetafilePicture;
    CDC* dc = m_pPicture->BeginRecording(0, 0, frameRight, frameBottom);
    // A constructor that throws never gets its destructor run, so the picture is released here.
    if (!dc) {
        m_pPicture->Release();
        throw std::invalid_argument("cannot record a drawing");
    }
    m_hdc = dc->GetSafeHdc();
    // Text is drawn without a filled background box, leaving what lies behind it visible.
    SetBkMode(m_hdc, TRANSPARENT);
}

DrawnPicture::~DrawnPicture()
{
    // Null after a successful Finish, when the caller owns the picture; otherwise the unfinished
    // recording is ended and dropped.
    if (m_pPicture) {
        m_pPicture->EndRecording();
        m_pPicture->Release();
    }
}

void DrawnPicture::Command(const std::vector<std::string>& words)
{
    const std::string& command = words[0];
    if (command == "gradient")
        Gradient(words);
    else if (command == "rect" || command == "ellipse")
        Shape(words);
    else if (command == "polygon")
        Polygon(words);
    else if (command == "text")
        Text(words);
    else
        throw std::invalid_argument("unknown drawing command " + command);
}

MetafilePicture* DrawnPicture::Finish()
{
    m_pPicture->EndRecording();
    // A throw here leaves m_pPicture set, so the destructor still releases the picture.
    if (!m_pPicture->GetMetafile())
        throw std::invalid_argument("the drawing could not be recorded");
    return std::exchange(m_pPicture, nullptr);
}

void DrawnPicture::Fill(const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(m_hdc, &rect, brush);
    DeleteObject(brush);
}

// gradient LEFT TOP RIGHT BOTTOM FROM TO [down|across]: bands of colour from FROM to TO.
void DrawnPicture::Gradient(const std::vector<std::string>& words)
{
    if (words.size() != 7 && words.size() != 8)
        throw std::invalid_argument("gradient takes LEFT TOP RIGHT BOTTOM FROM TO and down or across");
    const RECT box = Box(words, 1);
    const COLORREF from = Colour(words[5]), to = Colour(words[6]);
    const std::string direction = words.size() == 8 ? words[7] : "down";
    if (direction != "down" && direction != "across")
        throw std::invalid_argument("a gradient runs down or across");
    const bool down = direction == "down";
    const LONG extent = down ? box.bottom - box.top : box.right - box.left;
    // At most 64 bands, and no more than there are pixels, so no band is empty.
    const int steps = int(std::min<LONG>(extent, 64));
    for (int i = 0; i < steps; ++i) {
        RECT band = box;
        // Each band ends where the next begins, so rounding leaves no gaps: an extent of 100 in 64
        // steps gives 0 to 1, 1 to 3, 3 to 4 and so on up to 100. FillRect leaves out the right
        // and bottom edges, so neighbours do not overlap.
        LONG a = LONG(extent * i / steps), b = LONG(extent * (i + 1) / steps);
        if (down) {
            band.top = box.top + a;
            band.bottom = box.top + b;
        } else {
            band.left = box.left + a;
            band.right = box.left + b;
        }
        Fill(band,
            RGB(Mix(GetRValue(from), GetRValue(to), i, steps), Mix(GetGValue(from), GetGValue(to), i, steps),
                Mix(GetBValue(from), GetBValue(to), i, steps)));
    }
}

// rect|ellipse LEFT TOP RIGHT BOTTOM COLOUR
void DrawnPicture::Shape(const std::vector<std::string>& words)
{
    Expect(words, 6);
    const RECT box = Box(words, 1);
    const COLORREF colour = Colour(words[5]);
    if (words[0] == "rect") {
        Fill(box, colour);
        return;
    }
    SolidFill fill(m_hdc, colour);
    // Without a pen the interior ends one pixel short; the box is the shape's outer edge.
    Ellipse(m_hdc, box.left, box.top, box.right + 1, box.bottom + 1);
}

// polygon COLOUR X Y X Y X Y ...
void DrawnPicture::Polygon(const std::vector<std::string>& words)
{
    // The command, the colour and three points make 8 words; whole X Y pairs keep the count even.
    if (words.size() < 8 || words.size() % 2 != 0)
        throw std::invalid_argument("polygon takes a colour and three or more X Y points");
    const COLORREF colour = Colour(words[1]);
    std::vector<POINT> points;
    for (size_t i = 2; i < words.size(); i += 2)
        points.push_back(POINT { Number(words[i]), Number(words[i + 1]) });
    // All words are read before the brush is made. The call below needs its :: because the member
    // of the same name hides the GDI function.
    SolidFill fill(m_hdc, colour);
    ::Polygon(m_hdc, points.data(), int(points.size()));
}

// text X Y HEIGHT COLOUR FONT TEXT [left|center]: a line of text in the named font with its top
// at Y, beginning (left) or centred (center) at X.
void DrawnPicture::Text(const std::vector<std::string>& words)
{
    if (words.size() != 7 && words.size() != 8)
        throw std::invalid_argument("text takes X Y HEIGHT COLOUR FONT TEXT and left or center");
    const std::string alignment = words.size() == 8 ? words[7] : "left";
    if (alignment != "left" && alignment != "center")
        throw std::invalid_argument("text is aligned left or center");
    const LONG height = Number(words[3]);
    if (height <= 0 || height > 4096)
        throw std::invalid_argument("a text height is 1 to 4096 pixels");
    // A negative height asks for the character height without internal leading; a positive one
    // would mean the whole cell.
    HFONT font = CreateFont(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, words[5].c_str());
    HGDIOBJ previous = SelectObject(m_hdc, font);
    SetTextColor(m_hdc, Colour(words[4]));
    const std::string& text = words[6];
    LONG x = Number(words[1]);
    // The width is measured with the new font already selected, as the extent depends on it. With
    // X at 200 and a text 81 pixels wide, drawing starts at 200 - 40 = 160.
    if (alignment == "center") {
        SIZE extent {};
        GetTextExtentPoint32(m_hdc, text.c_str(), int(text.size()), &extent);
        x -= extent.cx / 2;
    }
    TextOut(m_hdc, x, Number(words[2]), text.c_str(), int(text.size()));
    // The old font goes back first so that the new one is free to be deleted.
    SelectObject(m_hdc, previous);
    DeleteObject(font);
}

} // namespace mkshow
