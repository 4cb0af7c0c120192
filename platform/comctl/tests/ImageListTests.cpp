/*
 * Draws from image lists onto gray off-screen canvases and reads single pixels back, so the tests
 * judge what a caller would see. Strip supplies blue cells with a red centre in the odd ones, so a
 * pixel tells which image was drawn and where; gray left on a Canvas means nothing was painted
 * there. The tests go from cutting and indexing through masks to icons and bitmap resources.
 * Strip's bitmaps belong to the caller, which deletes them after use.
 */
#include <gtest/gtest.h>

#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

constexpr COLORREF Blue = RGB(0, 0, 255), Gray = RGB(128, 128, 128), Red = RGB(255, 0, 0);

// A memory DC on a gray bitmap in the screen's format.
class Canvas {
public:
    Canvas(int width = 64, int height = 32)
    {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
        // compatible with it would have no colours.
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all { 0, 0, width, height };
        HBRUSH gray = CreateSolidBrush(Gray);
        FillRect(m_dc, &all, gray);
        DeleteObject(gray);
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while selected, so the old one goes back first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// A bitmap of `cells` cells 8 x 8: cell n is blue with a red centre 4 x 4 when n is odd.
HBITMAP Strip(int cells)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8 * cells, 8);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int n = 0; n < cells; ++n) {
        RECT cell { 8 * n, 0, 8 * n + 8, 8 };
        HBRUSH blue = CreateSolidBrush(Blue);
        FillRect(dc, &cell, blue);
        DeleteObject(blue);
        if (n % 2) {
            // Cell 1 spans x 8 to 15, and its centre covers x 10 to 13 and y 2 to 5.
            RECT centre { 8 * n + 2, 2, 8 * n + 6, 6 };
            HBRUSH red = CreateSolidBrush(Red);
            FillRect(dc, &centre, red);
            DeleteObject(red);
        }
    }
    // A bitmap can be selected into one DC at a time, so it is released before the caller gets it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

TEST(ImageLists, BitmapsAreCutIntoImagesOfTheListsWidth)
{
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24, 2, 2);
    ASSERT_NE(list, nullptr);
    HBITMAP strip = Strip(3);
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), 0);
    // The first strip took indexes 0 to 2. The list was created for 2 images, so these calls also
    // make it grow.
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), 3) << "the index of the first new image";
    EXPECT_EQ(ImageList_GetImageCount(list), 6);
    int width = 0, height = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &width, &height));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 8);
    Canvas canvas;
    // Image 1 drawn at 10, 10 has its red centre at 12 to 15 both ways and ends before x = 18,
    // which explains the three pixels read.
    EXPECT_TRUE(ImageList_Draw(list, 1, canvas.dc(), 10, 10, ILD_NORMAL));
    EXPECT_EQ(canvas.At(10, 10), Blue) << "without a mask the image is copied whole";
    EXPECT_EQ(canvas.At(13, 13), Red);
    EXPECT_EQ(canvas.At(18, 10), Gray) << "one image wide";
    // With six images, 6 is the first index past the end.
    EXPECT_FALSE(ImageList_Draw(list, 6, canvas.dc(), 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 5);
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas.dc(), 30, 10, ILD_NORMAL));
    // The former image 1 is now image 0. Had nothing moved, this pixel would be blue.
    EXPECT_EQ(canvas.At(33, 13), Red) << "the others moved up";
    // Index -1 removes all images and leaves the list usable.
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    HBITMAP narrow = CreateBitmap(4, 8, 1, 32, nullptr);
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1) << "narrower than one image";
    DeleteObject(narrow);
    EXPECT_TRUE(ImageList_Destroy(list));
    // A stale handle must be recognised and refused by each of these calls.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), -1) << "a destroyed list";
    DeleteObject(strip);
    EXPECT_EQ(ImageList_Create(0, 8, ILC_COLOR, 1, 1), nullptr);
}

TEST(ImageLists, MaskedImagesLetTheBackgroundThrough)
{
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 2, 2);
    HBITMAP strip = Strip(2);
    // Blue becomes the see-through colour, so image 1 keeps just its red centre opaque.
    EXPECT_EQ(ImageList_AddMasked(list, strip, Blue), 0);
    struct Case {
        const char* what;
        COLORREF background;
        UINT style;
        COLORREF edge, centre;
    };
    const Case cases[] = {
        { "no background colour", CLR_NONE, ILD_NORMAL, Gray, Red },
        { "a background colour fills the mask", RGB(0, 255, 0), ILD_NORMAL, RGB(0, 255, 0), Red },
        { "transparent whatever the colour", RGB(0, 255, 0), ILD_TRANSPARENT, Gray, Red },
        { "the mask alone", CLR_NONE, ILD_MASK, RGB(255, 255, 255), RGB(0, 0, 0) },
    };
    for (const Case& c : cases) {
        ImageList_SetBkColor(list, c.background);
        EXPECT_EQ(ImageList_GetBkColor(list), c.background);
        // A new canvas for each case, so that nothing from the previous draw shows through.
        Canvas canvas;
        EXPECT_TRUE(ImageList_Draw(list, 1, canvas.dc(), 0, 0, c.style)) << c.what;
        EXPECT_EQ(canvas.At(0, 0), c.edge) << c.what;
        // The point 3, 3 lies in the red centre, which covers 2 to 5.
        EXPECT_EQ(canvas.At(3, 3), c.centre) << c.what;
    }
    // The caller's bitmap is left as it was.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    EXPECT_EQ(GetPixel(dc, 0, 0), Blue);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(strip);

    // An explicit mask: white where see-through.
    HBITMAP image = Strip(1);
    // One bit per pixel. Without initial bits the contents are undefined, so the whole mask is
    // filled before use.
    HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
    HDC maskDC = CreateCompatibleDC(nullptr);
    old = SelectObject(maskDC, mask);
    RECT all { 0, 0, 8, 8 }, left { 0, 0, 4, 8 };
    FillRect(maskDC, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    // Columns 0 to 3 turn white and see-through, and 4 to 7 stay black and opaque; the reads at x
    // = 1 and x = 6 check one of each.
    FillRect(maskDC, &left, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SelectObject(maskDC, old);
    DeleteDC(maskDC);
    // The strip already took indexes 0 and 1.
    EXPECT_EQ(ImageList_Add(list, image, mask), 2);
    ImageList_SetBkColor(list, CLR_NONE);
    Canvas canvas;
    ImageList_Draw(list, 2, canvas.dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.At(1, 1), Gray);
    EXPECT_EQ(canvas.At(6, 1), Blue);
    DeleteObject(image);
    DeleteObject(mask);
    ImageList_Destroy(list);
}

TEST(ImageLists, IconsAndBitmapResources)
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_AddIcon(list, LoadIcon(nullptr, IDI_HAND)), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, LoadIcon(nullptr, IDI_ASTERISK)), 0);
    // Replacing needs an existing index, and the list holds one image.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 3, LoadIcon(nullptr, IDI_ASTERISK)), -1);
    EXPECT_EQ(ImageList_AddIcon(list, HICON(UINT_PTR(0x1234))), -1) << "no icon";
    Canvas canvas;
    ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.At(0, 0), Gray) << "the icon's corner is see-through";
    EXPECT_NE(canvas.At(8, 8), Gray);
    ImageList_Destroy(list);

    // 15 is the width of one image and 7 the number of images to grow by; the height comes from
    // the bitmap. Blue is the see-through colour.
    list = ImageList_LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(500), 15, 7, Blue);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    Canvas states;
    ImageList_Draw(list, 2, states.dc(), 0, 0, ILD_NORMAL);
    // The corner is blue in the resource, so the canvas shows through.
    EXPECT_EQ(states.At(0, 0), Gray);
    EXPECT_EQ(states.At(7, 7), Red);
    ImageList_Destroy(list);
    // A resource that cannot be loaded yields no list.
    EXPECT_EQ(ImageList_LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(501), 15, 7, Blue), nullptr);
}

} // namespace
