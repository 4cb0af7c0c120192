/*
 * Keeps lists of equal-sized images as GDI bitmaps and draws them on a DC. A handle is the address
 * of an ImageListObject and is good while it stands in a shared set of live handles. Images are
 * added by way of plain 32-bit pixels: a bitmap or icon is read out, each pixel gets a see-through
 * flag, and the result is written to a colour bitmap and, with ILC_MASK, a mask, which drawing
 * combines by raster operations. The mutex guards the set, not the lists' contents, so one list
 * must not be changed from two threads at once.
 */
#include "platform/comctl/ImageList.h"

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/raster/raster.h"
#include "platform/user/IconsInternal.h"
#include "platform/user/user.h"

struct ImageListObject {
    int width = 0;
    int height = 0;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    // A bare pair of handles owned by the list: copying it shares the bitmaps and dropping it
    // frees nothing, so Free must come first.
    struct Image {
        HBITMAP colour = nullptr; // the screen's format; black where the mask is set
        HBITMAP mask = nullptr; // monochrome, 1 (white) where see-through; only with ILC_MASK
    };
    std::vector<Image> images;
};

namespace {

std::mutex& Mutex()
{
    // Allocated and not freed, so it stays usable while static objects are torn down at exit.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::set<HIMAGELIST>& Live()
{
    static auto* lists = new std::set<HIMAGELIST>;
    return *lists;
}

// The list of a live handle, or null.
ImageListObject* Lookup(HIMAGELIST handle)
{
    // The handle is compared before it is followed, so a null or destroyed one is caught here. The
    // lock ends with this call; the pointer lasts until ImageList_Destroy.
    std::lock_guard lock(Mutex());
    if (Live().count(handle))
        return reinterpret_cast<ImageListObject*>(handle);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

bool HasMask(const ImageListObject& list)
{
    return list.flags & ILC_MASK;
}

BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // The negative height asks for rows from the top down; 32-bit rows have no padding, so pixel
    // (x, y) lies at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A bitmap's pixels as 0x00RRGGBB, rows top down.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int& width, int& height)
{
    // An empty vector is the sign of failure: no bitmap, no area, or fewer rows read than asked
    // for.
    BITMAP b {};
    if (!GetObject(bitmap, sizeof b, &b) || b.bmWidth <= 0 || b.bmHeight <= 0)
        return {};
    width = b.bmWidth;
    height = b.bmHeight;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    BITMAPINFO info = TopDown32(width, height);
    HDC screen = GetDC(nullptr);
    int lines = GetDIBits(screen, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != height)
        return {};
    // BI_RGB gives the top byte no meaning; clearing it lets pixels be compared directly with a
    // key colour or 0xFFFFFF.
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

uint32_t Rgb(COLORREF c)
{
    // A COLORREF has red in its low byte, a DIB pixel has blue there: RGB(255, 0, 128) is 0x8000FF
    // and becomes 0xFF0080.
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// One image from a cell of pixels and its see-through flags.
ImageListObject::Image MakeImage(
    const ImageListObject& list, const std::vector<uint32_t>& colour, const std::vector<bool>& clear)
{
    ImageListObject::Image image;
    HDC screen = GetDC(nullptr);
    image.colour = CreateCompatibleBitmap(screen, list.width, list.height);
    std::vector<uint32_t> bits = colour;
    // See-through pixels must be black, because ImageList_Draw ORs the colours on and only zero
    // leaves the destination as it was.
    if (HasMask(list))
        for (size_t i = 0; i < bits.size(); ++i)
            if (clear[i])
                bits[i] = 0;
    BITMAPINFO info = TopDown32(list.width, list.height);
    SetDIBits(screen, image.colour, 0, UINT(list.height), bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (HasMask(list)) {
        image.mask = CreateBitmap(list.width, list.height, 1, 1, nullptr);
        // Rows of a DIB are padded to 32 bits: a width of 16 takes 4 bytes a row, a width of 33
        // takes 8.
        const int stride = ((list.width + 31) / 32) * 4;
        std::vector<BYTE> rows(size_t(stride) * size_t(list.height), 0);
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte
        // 1.
        for (int y = 0; y < list.height; ++y)
            for (int x = 0; x < list.width; ++x)
                if (clear[size_t(y) * size_t(list.width) + size_t(x)])
                    rows[size_t(y) * size_t(stride) + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
        // BITMAPINFO has room for one colour and a 1-bit DIB needs two. Entry 0 stays black from
        // the zeroing and entry 1 is white, so a set bit arrives as a 1 in the mask.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[2];
        } maskInfo {};
        maskInfo.header = info.bmiHeader;
        maskInfo.header.biBitCount = 1;
        maskInfo.header.biClrUsed = 2;
        maskInfo.colours[1] = RGBQUAD { 255, 255, 255, 0 };
        SetDIBits(nullptr, image.mask, 0, UINT(list.height), rows.data(),
            reinterpret_cast<BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS);
    }
    return image;
}

void Free(ImageListObject::Image& image)
{
    DeleteObject(image.colour);
    DeleteObject(image.mask);
}

// Cuts the bitmap into cells; a pixel is see-through where `clear` says so.
template <class Clear> int AddCells(HIMAGELIST handle, HBITMAP bitmap, Clear&& clear)
{
    ImageListObject* list = Lookup(handle);
    if (!list)
        return -1;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = PixelsOf(bitmap, width, height);
    if (pixels.empty() || width < list->width)
        return -1;
    int first = int(list->images.size());
    // Only whole cells are taken: a bitmap 50 wide cut into images of 16 gives cells at 0, 16 and
    // 32, and its last two columns are left out.
    for (int cell = 0; cell + list->width <= width; cell += list->width) {
        // When the bitmap is shorter than the list's images, the rows it lacks stay black and
        // opaque; surplus rows are ignored.
        std::vector<uint32_t> colour(size_t(list->width) * size_t(list->height), 0);
        std::vector<bool> see(colour.size(), false);
        for (int y = 0; y < list->height && y < height; ++y)
            for (int x = 0; x < list->width; ++x) {
                size_t at = size_t(y) * size_t(list->width) + size_t(x);
                colour[at] = pixels[size_t(y) * size_t(width) + size_t(cell + x)];
                see[at] = clear(cell + x, y, colour[at]);
            }
        list->images.push_back(MakeImage(*list, colour, see));
    }
    return first;
}

void Blit(HDC dc, int x, int y, const ImageListObject& list, HBITMAP bitmap, DWORD rop)
{
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, x, y, list.width, list.height, source, 0, 0, rop);
    // A bitmap can be selected into one DC at a time, so it is released here before the next Blit
    // or DeleteObject needs it.
    SelectObject(source, old);
    DeleteDC(source);
}

} // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow)
{
    if (width <= 0 || height <= 0 || initial < 0 || grow < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* list = new ImageListObject;
    list->width = width;
    list->height = height;
    list->flags = flags;
    list->images.reserve(size_t(initial));
    HIMAGELIST handle = reinterpret_cast<HIMAGELIST>(list);
    std::lock_guard lock(Mutex());
    Live().insert(handle);
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST handle)
{
    {
        std::lock_guard lock(Mutex());
        // The erase decides who frees the list: of two calls with the same handle, the second
        // finds nothing and answers FALSE.
        if (!Live().erase(handle))
            return FALSE;
    }
    auto* list = reinterpret_cast<ImageListObject*>(handle);
    for (auto& image : list->images)
        Free(image);
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    ImageListObject* list = Lookup(handle);
    return list ? int(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height)
{
    ImageListObject* list = Lookup(handle);
    if (!list || !width || !height)
        return FALSE;
    *width = list->width;
    *height = list->height;
    return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask)
{
    int maskWidth = 0, maskHeight = 0;
    std::vector<uint32_t> maskPixels;
    // Without a mask maskWidth stays 0, so the test below fails for each pixel and the images are
    // opaque, as are pixels outside a smaller mask.
    if (mask)
        maskPixels = PixelsOf(mask, maskWidth, maskHeight);
    return AddCells(handle, image, [&](int x, int y, uint32_t) {
        return x < maskWidth && y < maskHeight
            && maskPixels[size_t(y) * size_t(maskWidth) + size_t(x)] == 0xFFFFFF;
    });
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF maskColour)
{
    const uint32_t key = Rgb(maskColour);
    return AddCells(handle, image, [&](int, int, uint32_t pixel) { return pixel == key; });
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon)
{
    ImageListObject* list = Lookup(handle);
    if (!list || index < -1 || index >= int(list->images.size()))
        return -1;
    SIZE size {};
    if (!platform::IconSize(icon, size))
        return -1;
    // The icon's image and mask at the list's size.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, list->width, list->height);
    HBITMAP mask = CreateCompatibleBitmap(screen, list->width, list->height);
    ReleaseDC(nullptr, screen);
    RECT all { 0, 0, list->width, list->height };
    // The icon is drawn twice on black, once for its image and once for its mask, and scaled to
    // the list's size, so both can be read back as pixels.
    for (auto [bitmap, part] : { std::pair { colour, DI_IMAGE }, std::pair { mask, DI_MASK } }) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        DrawIconEx(dc, 0, 0, icon, list->width, list->height, 0, nullptr, UINT(part));
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    int w = 0, h = 0;
    std::vector<uint32_t> colourPixels = PixelsOf(colour, w, h), maskPixels = PixelsOf(mask, w, h);
    DeleteObject(colour);
    DeleteObject(mask);
    std::vector<bool> clear(colourPixels.size());
    for (size_t i = 0; i < clear.size(); ++i)
        clear[i] = maskPixels[i] == 0xFFFFFF;
    ImageListObject::Image image = MakeImage(*list, colourPixels, clear);
    if (index == -1) {
        list->images.push_back(image);
        return int(list->images.size()) - 1;
    }
    Free(list->images[size_t(index)]);
    list->images[size_t(index)] = image;
    return index;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index)
{
    ImageListObject* list = Lookup(handle);
    if (!list || index < -1 || index >= int(list->images.size()))
        return FALSE;
    if (index == -1) {
        for (auto& image : list->images)
            Free(image);
        list->images.clear();
        return TRUE;
    }
    Free(list->images[size_t(index)]);
    // Later images move down by one: after removing image 1, the former image 2 is found at 1.
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF colour)
{
    ImageListObject* list = Lookup(handle);
    if (!list)
        return CLR_NONE;
    COLORREF previous = list->background;
    list->background = colour;
    return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle)
{
    ImageListObject* list = Lookup(handle);
    return list ? list->background : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style)
{
    ImageListObject* list = Lookup(handle);
    if (!list || index < 0 || index >= int(list->images.size()))
        return FALSE;
    const ImageListObject::Image& image = list->images[size_t(index)];
    if (!HasMask(*list)) {
        Blit(dc, x, y, *list, image.colour, SRCCOPY);
        return TRUE;
    }
    // Copying a monochrome bitmap to a colour DC paints 0 bits in the text colour and 1 bits in
    // the background colour; black and white turn the mask into all-zero and all-one pixels.
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0)), back = SetBkColor(dc, RGB(255, 255, 255));
    if (style & ILD_MASK) {
        Blit(dc, x, y, *list, image.mask, SRCCOPY);
    } else {
        if (!(style & ILD_TRANSPARENT) && list->background != CLR_NONE) {
            RECT r { x, y, x + list->width, y + list->height };
            HBRUSH brush = CreateSolidBrush(list->background);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        // AND keeps the destination where see-through and blackens the rest; OR then adds the
        // image. Over 0x123456, a see-through pixel stays 0x123456 and an opaque 0xAABBCC comes
        // out as 0xAABBCC.
        Blit(dc, x, y, *list, image.mask, SRCAND);
        Blit(dc, x, y, *list, image.colour, SRCPAINT);
    }
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    return TRUE;
}

HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, LPCSTR name, int width, int grow, COLORREF maskColour)
{
    HBITMAP bitmap = LoadBitmap(instance, name);
    if (!bitmap)
        return nullptr;
    BITMAP b {};
    GetObject(bitmap, sizeof b, &b);
    HIMAGELIST list = width > 0 ? ImageList_Create(width, b.bmHeight,
                          maskColour == CLR_NONE ? ILC_COLOR : ILC_MASK, b.bmWidth / width, grow)
                                : nullptr;
    if (list) {
        int added = maskColour == CLR_NONE ? ImageList_Add(list, bitmap, nullptr)
                                           : ImageList_AddMasked(list, bitmap, maskColour);
        // Nothing was added, for instance because the bitmap is narrower than one image, so the
        // empty list is not handed out.
        if (added < 0) {
            ImageList_Destroy(list);
            list = nullptr;
        }
    }
    // The list holds copies made by MakeImage, so the loaded bitmap is no longer needed.
    DeleteObject(bitmap);
    return list;
}
