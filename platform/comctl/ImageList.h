// Image lists: a row of equal-sized images, each with a mask when the list is made with ILC_MASK,
// added from bitmaps (cut into images of the list's width), icons, or a bitmap resource, and drawn
// on a DC.
#pragma once

#include "platform/user/UserTypes.h"

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLORDDB 0x00FE
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020

// ImageList_Draw styles. ILD_NORMAL fills the masked parts with the list's background colour,
// unless it is CLR_NONE; ILD_TRANSPARENT always lets them show through; ILD_MASK draws the mask.
#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_MASK 0x0010
#define ILD_IMAGE 0x0020

#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L

// The list holds `initial` images before it grows by `grow`; both only size its store here.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// The bitmap is cut into as many images as its width holds; the mask (monochrome, 1 where the
// image is see-through) is used by lists with ILC_MASK. Answers the first new index, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The mask is made from the pixels of one colour, which become see-through.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
// index -1 adds the icon; otherwise it replaces that image. Answers the index, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
#define ImageList_AddIcon(list, icon) ImageList_ReplaceIcon(list, -1, icon)
// index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// A bitmap resource cut into images `width` wide; maskColour CLR_NONE gives no mask.
HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, LPCSTR name, int width, int grow, COLORREF maskColour);
#define ImageList_LoadBitmapA ImageList_LoadBitmap
