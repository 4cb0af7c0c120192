/*
 * Picks a fixed-point format for the current matrix and font box, then maps outline points through
 * it. SetUpScaling chooses the shifts first, since the coefficients, DeriveAxisAlignment and the
 * pixel box all depend on them. Results live in the context, where GeneralX and GeneralY read them
 * for each point. ComputeClipLimits needs the pixel box and fixed shift, so it must follow
 * SetUpScaling whenever a clip is set.
 */
#include "fonts/GlyphScaling.h"

#include "fonts/BitmapGlyphs.h"
#include "fonts/FixedMath.h"

#include <algorithm>
#include <cstdlib>

namespace fontengine {

namespace {

    // Halving v pairs with a divisor of r << (15 - k), so the result is v / 65536 * 2^k / r,
    // rounded to nearest. Negative values are divided by magnitude because integer division
    // truncates toward zero.
    int16_t Coefficient(int32_t v, int64_t divisor)
    {
        int64_t h = v >> 1;
        int64_t c = v >= 0 ? ((divisor >> 1) + h) / divisor : -(((divisor >> 1) - h) / divisor);
        return Clamp16(c);
    }

    // The box in force, in the units of the current physical font.
    void SizingBox(const FontEngineContext* context, int64_t box[4])
    {
        for (int i = 0; i < 4; ++i)
            box[i] = context->m_boxInForce[i];
        if (context->m_currentInstance < 0)
            return;
        uint16_t ri = At<InstanceSlot>(context, context->m_instanceTable)[context->m_currentInstance]
                          .outlineResolution;
        uint16_t r = context->m_outlineResolution;
        if (!ri || ri == r)
            return;
        // The ratio is 16.16: from 1000 to 2048 units, f is 134218 and a box edge of 500 becomes
        // 1024.
        int64_t f = ((int64_t(r) << 16) + ri / 2) / ri;
        for (int i = 0; i < 4; ++i)
            box[i] = (box[i] * f + 0x8000) >> 16;
    }

    // All four corners are mapped because rotation or shear can make any of them an extreme. One
    // pixel of margin is added on each side.
    void ComputePixelBox(FontEngineContext* context)
    {
        int64_t box[4];
        SizingBox(context, box);
        int32_t xs[2] = { Clamp16(box[0]), Clamp16(box[2]) };
        int32_t ys[2] = { Clamp16(box[1]), Clamp16(box[3]) };
        int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
        for (int32_t x : xs)
            for (int32_t y : ys) {
                minX = std::min<int32_t>(minX, GeneralX(context, x, y));
                maxX = std::max<int32_t>(maxX, GeneralX(context, x, y));
                minY = std::min<int32_t>(minY, GeneralY(context, x, y));
                maxY = std::max<int32_t>(maxY, GeneralY(context, x, y));
            }
        int32_t p = context->m_pixel;
        context->m_pixelBox[0] = Clamp16(minX - p);
        context->m_pixelBox[1] = Clamp16(minY - p);
        context->m_pixelBox[2] = Clamp16(maxX + p);
        context->m_pixelBox[3] = Clamp16(maxY + p);
    }

} // namespace

// The sum is 64-bit and clamped, so a far point saturates instead of wrapping. Offsets are added
// before the shift and so carry the coefficients' fraction bits. With xx 98, yx 0, no offset and
// shift 5, x = 500 gives 1531, about 5.98 pixels at 8 sub-pixel bits.
int16_t GeneralX(const FontEngineContext* context, int32_t x, int32_t y)
{
    const TransformState& t = context->m_transform;
    return Clamp16((int64_t(x) * t.xx + int64_t(y) * t.yx + context->m_outputRound + t.xOffset)
        >> context->m_outputShift);
}

int16_t GeneralY(const FontEngineContext* context, int32_t x, int32_t y)
{
    const TransformState& t = context->m_transform;
    return Clamp16((int64_t(x) * t.xy + int64_t(y) * t.yy + context->m_outputRound + t.yOffset)
        >> context->m_outputShift);
}

void SetUpScaling(FontEngineContext* context)
{
    const int32_t* c = context->m_matrix;
    int64_t m = 0;
    for (int i = 0; i < 4; ++i)
        m = std::max<int64_t>(m, std::llabs(int64_t(c[i])));
    m = (m + 0x8000) >> 16;
    int64_t r = context->m_outlineResolution;

    // Counts powers of four between r and m. For r = 1000 and m = 12, 48, 192 and 768 fit, giving
    // -3. The bounds also end the loop when m is 0.
    int16_t base = 0;
    for (int64_t t = r; m > t && base < 5; t *= 4)
        ++base;
    for (int64_t u = 4 * m; u <= r && base > -4; u *= 4)
        --base;
    context->m_depthBase = base;

    // One fraction bit is given up per halving needed to bring m below r, which holds coefficients
    // near 8192 at most until k reaches 0.
    int16_t k = 13;
    for (int64_t mm = m; mm >= r && k > 0; mm >>= 1)
        --k;

    int64_t box[4];
    SizingBox(context, box);
    int64_t cr[4];
    for (int i = 0; i < 4; ++i)
        cr[i] = (int64_t(c[i]) + 0x8000) >> 16;
    int64_t extent = 0;
    for (int64_t x : { box[0], box[2] })
        for (int64_t y : { box[1], box[3] })
            extent = std::max<int64_t>(
                { extent, std::llabs(x * cr[0] + y * cr[2]), std::llabs(x * cr[1] + y * cr[3]) });
    extent += 3;
    // Finds the most sub-pixel bits, up to 8, that keep the box within 16384 device units, half
    // the 16-bit range. At r = 1000 an extent of 200003 gives 6, as 7 would exceed r << 14.
    int16_t s = -1;
    while ((r << 14) >= extent && s < 8) {
        extent *= 2;
        ++s;
    }
    s = std::max<int16_t>(s, 0);
    // Products carry k fraction bits and must keep s, so the shift is the difference. It cannot be
    // negative, hence s drops to k.
    int16_t d = int16_t(k - s);
    if (d < 0) {
        s = k;
        d = 0;
    }
    context->m_coefficientShift = k;
    context->m_coefficientHalf = (1 << k) >> 1;
    context->m_subPixelBits = s;
    context->m_pixel = int16_t(1 << s);
    context->m_halfPixel = int16_t(context->m_pixel >> 1);
    context->m_pixelMask = int16_t(-context->m_pixel);
    context->m_outputShift = d;
    context->m_outputRound = (1 << d) >> 1;
    context->m_fixedShift = int16_t(16 - s);

    int64_t divisor = r << (15 - k);
    TransformState& t = context->m_transform;
    t.xx = Coefficient(c[0], divisor);
    t.xy = Coefficient(c[1], divisor);
    t.yx = Coefficient(c[2], divisor);
    t.yy = Coefficient(c[3], divisor);
    // Cleared before the two calls below, which read them; the pixel box is thus relative to the
    // glyph origin.
    t.xOffset = 0;
    t.yOffset = 0;
    DeriveAxisAlignment(context);
    context->m_originCorrection = 0;
    ComputePixelBox(context);
    SelectStrike(context);
    context->m_scaledSource = context->m_physicalSource;
}

void DeriveAxisAlignment(FontEngineContext* context)
{
    TransformState& t = context->m_transform;
    // Mode 4 is the general case; 0 and 1 take the same outline axis, 2 and 3 the other one, with
    // odd modes for a negative coefficient. Scales belong to the outline axis, so a quarter turn
    // fills yScale from yx.
    t.xMode = t.yMode = 4;
    t.xScale = t.yScale = 0;
    t.xMapOffset = t.yMapOffset = 0;
    t.xHinted = t.yHinted = 0;
    if (t.yx == 0) {
        t.xMode = t.xx >= 0 ? 0 : 1;
        t.xScale = int16_t(std::abs(t.xx));
        // The scale is a magnitude, so in a mirrored mode the offset is negated too: xx * x +
        // offset equals -(|xx| * x - offset).
        t.xMapOffset = t.xMode == 1 ? -t.xOffset : t.xOffset;
        t.xHinted = 1;
    } else if (t.xx == 0) {
        t.xMode = t.yx >= 0 ? 2 : 3;
        t.yScale = int16_t(std::abs(t.yx));
        t.yMapOffset = t.xMode == 3 ? -t.xOffset : t.xOffset;
        t.yHinted = 1;
    }
    if (t.xy == 0) {
        t.yMode = t.yy >= 0 ? 0 : 1;
        t.yScale = int16_t(std::abs(t.yy));
        t.yMapOffset = t.yMode == 1 ? -t.yOffset : t.yOffset;
        t.yHinted = 1;
    } else if (t.yy == 0) {
        t.yMode = t.xy >= 0 ? 2 : 3;
        t.xScale = int16_t(std::abs(t.xy));
        t.xMapOffset = t.yMode == 3 ? -t.yOffset : t.yOffset;
        t.xHinted = 1;
    }
    // Added after any negation, so the rounding term stays positive in mirrored modes.
    t.xMapOffset += context->m_outputRound;
    t.yMapOffset += context->m_outputRound;
}

void ComputeClipLimits(FontEngineContext* context)
{
    const FontClipRect& clip = context->m_spec.clip;
    int32_t* limits = context->m_clipLimits;
    // An all-zero rectangle means no clipping, so the limits are opened to the full range.
    if (!clip.xMin && !clip.yMin && !clip.xMax && !clip.yMax) {
        context->m_clip[0] = context->m_clip[1] = -32768;
        context->m_clip[2] = context->m_clip[3] = 32767;
        for (int i = 0; i < 8; i += 2) {
            limits[i] = -2147483647;
            limits[i + 1] = 2147483647;
        }
        return;
    }
    context->m_clip[0] = clip.xMin;
    context->m_clip[1] = clip.yMin;
    context->m_clip[2] = clip.xMax;
    context->m_clip[3] = clip.yMax;
    int sh = context->m_fixedShift;
    int64_t bxMin = int64_t(context->m_pixelBox[0]) << sh, byMin = int64_t(context->m_pixelBox[1]) << sh;
    int64_t bxMax = int64_t(context->m_pixelBox[2]) << sh, byMax = int64_t(context->m_pixelBox[3]) << sh;
    int64_t x0 = int64_t(clip.xMin) << 16, y0 = int64_t(clip.yMin) << 16;
    int64_t x1 = int64_t(clip.xMax) << 16, y1 = int64_t(clip.yMax) << 16;
    // These bound the glyph origin in 16.16 pixels. With a clip of 10 to 100 and a box of -1 to
    // 20, the box misses the clip below -10 or above 101 and lies within it from 11 to 80.
    // Differences can exceed 32 bits, hence the clamp.
    limits[CLIP_OUT_X_LOW] = Clamp32(x0 - bxMax);
    limits[CLIP_OUT_X_HIGH] = Clamp32(x1 - bxMin);
    limits[CLIP_OUT_Y_LOW] = Clamp32(y0 - byMax);
    limits[CLIP_OUT_Y_HIGH] = Clamp32(y1 - byMin);
    limits[CLIP_IN_X_LOW] = Clamp32(x0 - bxMin);
    limits[CLIP_IN_X_HIGH] = Clamp32(x1 - bxMax);
    limits[CLIP_IN_Y_LOW] = Clamp32(y0 - byMin);
    limits[CLIP_IN_Y_HIGH] = Clamp32(y1 - byMax);
}

} // namespace fontengine
