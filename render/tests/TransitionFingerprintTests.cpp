// Step masks at full-screen and odd sizes, pinned by a fingerprint of their bits: the faster ways
// of drawing them must give the same masks as the plain figure drawing did.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "TransitionTestSupport.h"

using namespace transition_test;

namespace {

// The directions in which a kind is drawn for its fingerprint. They all feed one hash in this
// order, so adding, dropping or reordering a direction changes every pinned value of that kind.
// With seven steps per direction, kind 1 covers 8 * 7 = 56 masks, kind 35 covers 14, and a kind on
// the default covers 7.
std::vector<LONG> DirectionsOf(LONG kind)
{
    // A kind not listed is drawn in direction 0 only. One that gains further directions has to be
    // added here, or those stay unchecked while the test still passes.
    switch (kind) {
    case 1:
        return { 0, 1, 2, 3, 4, 5, 6, 7 };
    case 2:
    case 25:
        return { 0, 1, 2, 3 };
    case 34:
    case 35:
        return { 8, 9 };
    default:
        return { 0 };
    }
}

// FNV-1a over the pixel bits of each row (the padding past the width left out).
uint64_t MaskFingerprint(TransitionRenderer& renderer, int step, int width, int height, uint64_t hash)
{
    // The renderer is driven by time and not by step number, so the step is first turned into a
    // time that falls in it.
    TimeValue t = TimeOfStep(step);
    // Right and bottom are exclusive, so a rectangle from the origin covers exactly width by
    // height pixels, the same extent the loops below read.
    RECT rect { 0, 0, width, height };
    // The mask stays with the renderer and is not released here. In delta mode it depends on the
    // mask drawn before it, so the calls for one renderer have to follow the intended step order.
    MaskedImage* mask = renderer.DrawStep(&t, &rect);
    // A missing mask is folded into the hash instead of stopping the test, so no bits are read
    // from a bitmap that is not there and the remaining steps and table rows are still run.
    if (!mask || !mask->GetBitmap())
        return hash ^ 0xDEAD;
    // Bytes per row as GetBitmapBits lays them out for one bit per pixel, rounded up to a 16-bit
    // word: 1920 pixels take 240 bytes with no padding, 333 take 42 with 3 bits over, and 57 take
    // 8 with 7 bits over.
    const int stride = (width + 15) / 16 * 2;
    // Both factors are widened before multiplying; the largest mask needs 240 * 1080 = 259200
    // bytes.
    std::vector<BYTE> bits(size_t(stride) * size_t(height));
    GetBitmapBits(*mask->GetBitmap(), LONG(bits.size()), bits.data());
    for (int y = 0; y < height; ++y) {
        // One turn for each byte that holds at least one pixel. Stopping at the width and not at
        // the stride skips a padding byte that holds none: a row 20 pixels wide would use 3 of its
        // 4 bytes.
        for (int x = 0; x < width; x += 8) {
            BYTE byte = bits[size_t(y) * size_t(stride) + size_t(x / 8)];
            // The leftmost pixel is the highest bit, so the pixels of a partly used last byte are
            // its top bits. At width 333 the last x is 328, 5 pixels remain and the mask is 0xF8;
            // at 57 one remains and it is 0x80. At 1920 the last byte is full and is left as it
            // is. Without this, undefined padding bits could change the fingerprint of an
            // identical picture.
            if (width - x < 8)
                byte &= BYTE(0xFF << (8 - (width - x)));
            // The XOR comes before the multiplication, and the product is meant to wrap at 64
            // bits, which unsigned arithmetic defines. Each byte's effect depends on its place, so
            // the same bytes in another order give another hash.
            hash = (hash ^ byte) * 0x100000001B3ULL;
        }
    }
    // The result is the starting value for the next mask, which chains the masks of a kind into
    // one number.
    return hash;
}

// One expected result: the masks of a kind in one mode at one size, over all its directions and
// steps. The table has six rows for each kind from 1 to 38, two modes at three sizes.
struct Pinned {
    LONG kind;
    // 0 for whole masks, 1 for delta mode. Kinds 3 to 16 and 33 have the same fingerprints in
    // both, so the mode makes no difference to their masks; for the other kinds in the table the
    // two differ.
    int delta;
    // The widths cover a row that fills its bytes exactly and two that end inside a byte, and the
    // sizes include both wide and tall masks.
    int width;
    int height;
    // A mismatch says that some mask in the chain changed, but not which step or direction;
    // finding that out takes hashing the masks one at a time.
    uint64_t fingerprint;
};

// Steps drawn in this order for each direction of a kind, 20 steps in all; in delta mode each
// mask is what changed since the one before.
constexpr int StepOrder[] = { 1, 2, 9, 10, 19, 20, 5 };
// The steps in StepOrder have to lie between 1 and this count. They include the first and last
// step, neighbours such as 9 and 10, jumps ahead such as 2 to 9, and one jump back from 20 to 5,
// so delta mode is tried across each sort of change. Another count or order makes every pinned
// value obsolete.
constexpr int StepCount = 20;

// Draws the chosen steps in each direction of the kind and chains all the masks into one hash. The
// result can be repeated because the random sequence and the renderer both start afresh for each
// direction.
uint64_t KindFingerprint(LONG kind, int delta, int width, int height)
{
    // The starting value is set once, outside the loop, so the directions add to one hash instead
    // of replacing each other's.
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (LONG direction : DirectionsOf(kind)) {
        // Reseeding before the renderer is built makes any use of rand, in its construction or its
        // drawing, repeat from run to run. Doing it for each direction keeps one direction's draws
        // from shifting those of the next. The pinned values of kinds that use rand therefore also
        // depend on the runtime library's sequence.
        srand(1);
        // A new renderer for each direction has no earlier mask, so in delta mode step 1 does not
        // depend on the step 5 that ended the direction before.
        ConfiguredRenderer renderer(kind, StepCount, direction, delta);
        for (int step : StepOrder)
            hash = MaskFingerprint(renderer, step, width, height, hash);
    }
    return hash;
}

// Kind, delta mode, width, height, fingerprint of the masks of every direction in step order.
const Pinned PinnedMasks[] = {
    { 1, 0, 1920, 1080, 0x5CB3032139346C87ULL },
    { 1, 0, 333, 217, 0x1A76DD084BC8930EULL },
    { 1, 0, 57, 700, 0x838791E8DFE031C7ULL },
    { 1, 1, 1920, 1080, 0x345B4BA44EA7E52BULL },
    { 1, 1, 333, 217, 0x401F0D208E6927E1ULL },
    { 1, 1, 57, 700, 0x33A7C42DB90AE6D9ULL },
    { 2, 0, 1920, 1080, 0xFE083A7D9843171DULL },
    { 2, 0, 333, 217, 0x8EFDA56163C2E65EULL },
    { 2, 0, 57, 700, 0x7427817326DE7174ULL },
    { 2, 1, 1920, 1080, 0x60424347552F4209ULL },
    { 2, 1, 333, 217, 0x55DBFB9F045C9CCFULL },
    { 2, 1, 57, 700, 0x5235F81A359FEE5EULL },
    { 3, 0, 1920, 1080, 0xD9E1C3AE373C2825ULL },
    { 3, 0, 333, 217, 0x8165564D18EB573AULL },
    { 3, 0, 57, 700, 0x4F727296C6738EF3ULL },
    { 3, 1, 1920, 1080, 0xD9E1C3AE373C2825ULL },
    { 3, 1, 333, 217, 0x8165564D18EB573AULL },
    { 3, 1, 57, 700, 0x4F727296C6738EF3ULL },
    { 4, 0, 1920, 1080, 0x0E9CCF31C1B2E8A5ULL },
    { 4, 0, 333, 217, 0xEAEDD03BD6292E93ULL },
    { 4, 0, 57, 700, 0xF336335D9DACBC95ULL },
    { 4, 1, 1920, 1080, 0x0E9CCF31C1B2E8A5ULL },
    { 4, 1, 333, 217, 0xEAEDD03BD6292E93ULL },
    { 4, 1, 57, 700, 0xF336335D9DACBC95ULL },
    { 5, 0, 1920, 1080, 0xFB09B1F20F2BD9C5ULL },
    { 5, 0, 333, 217, 0xF717E91F54CAB594ULL },
    { 5, 0, 57, 700, 0xAE0EDD806C8BFFD3ULL },
    { 5, 1, 1920, 1080, 0xFB09B1F20F2BD9C5ULL },
    { 5, 1, 333, 217, 0xF717E91F54CAB594ULL },
    { 5, 1, 57, 700, 0xAE0EDD806C8BFFD3ULL },
    { 6, 0, 1920, 1080, 0x0BAEDACF381302A5ULL },
    { 6, 0, 333, 217, 0x70F1A31E677ACF83ULL },
    { 6, 0, 57, 700, 0x145E2AC45DE3BA92ULL },
    { 6, 1, 1920, 1080, 0x0BAEDACF381302A5ULL },
    { 6, 1, 333, 217, 0x70F1A31E677ACF83ULL },
    { 6, 1, 57, 700, 0x145E2AC45DE3BA92ULL },
    { 7, 0, 1920, 1080, 0x82BDB1D5BFC9D985ULL },
    { 7, 0, 333, 217, 0xB5160A0974D6BFE0ULL },
    { 7, 0, 57, 700, 0xF92E73B3D7D366E8ULL },
    { 7, 1, 1920, 1080, 0x82BDB1D5BFC9D985ULL },
    { 7, 1, 333, 217, 0xB5160A0974D6BFE0ULL },
    { 7, 1, 57, 700, 0xF92E73B3D7D366E8ULL },
    { 8, 0, 1920, 1080, 0x0CD141D9E7AFF8A5ULL },
    { 8, 0, 333, 217, 0x866680A7BACF33A4ULL },
    { 8, 0, 57, 700, 0x0406B621D6ACBCB9ULL },
    { 8, 1, 1920, 1080, 0x0CD141D9E7AFF8A5ULL },
    { 8, 1, 333, 217, 0x866680A7BACF33A4ULL },
    { 8, 1, 57, 700, 0x0406B621D6ACBCB9ULL },
    { 9, 0, 1920, 1080, 0xC139E79C433F85B5ULL },
    { 9, 0, 333, 217, 0x08C716BB36A0B059ULL },
    { 9, 0, 57, 700, 0xDCB765911286F3B4ULL },
    { 9, 1, 1920, 1080, 0xC139E79C433F85B5ULL },
    { 9, 1, 333, 217, 0x08C716BB36A0B059ULL },
    { 9, 1, 57, 700, 0xDCB765911286F3B4ULL },
    { 10, 0, 1920, 1080, 0xA7AD1CE527381865ULL },
    { 10, 0, 333, 217, 0x5F45398C9AF16A1AULL },
    { 10, 0, 57, 700, 0xDF1F8EFF8BC4F37DULL },
    { 10, 1, 1920, 1080, 0xA7AD1CE527381865ULL },
    { 10, 1, 333, 217, 0x5F45398C9AF16A1AULL },
    { 10, 1, 57, 700, 0xDF1F8EFF8BC4F37DULL },
    { 11, 0, 1920, 1080, 0x89CEAC184AA38025ULL },
    { 11, 0, 333, 217, 0xED206481B3D96BACULL },
    { 11, 0, 57, 700, 0xC6DA27BE4C5AAE3BULL },
    { 11, 1, 1920, 1080, 0x89CEAC184AA38025ULL },
    { 11, 1, 333, 217, 0xED206481B3D96BACULL },
    { 11, 1, 57, 700, 0xC6DA27BE4C5AAE3BULL },
    { 12, 0, 1920, 1080, 0xF659949E739291F5ULL },
    { 12, 0, 333, 217, 0xD18F41F2D98E48B5ULL },
    { 12, 0, 57, 700, 0x188CD8F24C7389E8ULL },
    { 12, 1, 1920, 1080, 0xF659949E739291F5ULL },
    { 12, 1, 333, 217, 0xD18F41F2D98E48B5ULL },
    { 12, 1, 57, 700, 0x188CD8F24C7389E8ULL },
    { 13, 0, 1920, 1080, 0x1F20F3114735D0A5ULL },
    { 13, 0, 333, 217, 0xADA468F5639CEEA6ULL },
    { 13, 0, 57, 700, 0xEBC32986665A8D79ULL },
    { 13, 1, 1920, 1080, 0x1F20F3114735D0A5ULL },
    { 13, 1, 333, 217, 0xADA468F5639CEEA6ULL },
    { 13, 1, 57, 700, 0xEBC32986665A8D79ULL },
    { 14, 0, 1920, 1080, 0x0139D6B88C6E5B85ULL },
    { 14, 0, 333, 217, 0xDC89BA27E16B86CCULL },
    { 14, 0, 57, 700, 0xA4A18A74CEB643E2ULL },
    { 14, 1, 1920, 1080, 0x0139D6B88C6E5B85ULL },
    { 14, 1, 333, 217, 0xDC89BA27E16B86CCULL },
    { 14, 1, 57, 700, 0xA4A18A74CEB643E2ULL },
    { 15, 0, 1920, 1080, 0xF924C18B9263BEE5ULL },
    { 15, 0, 333, 217, 0x47520F8BD876A340ULL },
    { 15, 0, 57, 700, 0x3A147090B64C21F4ULL },
    { 15, 1, 1920, 1080, 0xF924C18B9263BEE5ULL },
    { 15, 1, 333, 217, 0x47520F8BD876A340ULL },
    { 15, 1, 57, 700, 0x3A147090B64C21F4ULL },
    { 16, 0, 1920, 1080, 0xDDFAF4FAC384C3E5ULL },
    { 16, 0, 333, 217, 0x6F804C9E8861CC26ULL },
    { 16, 0, 57, 700, 0xB3642ADE36829A42ULL },
    { 16, 1, 1920, 1080, 0xDDFAF4FAC384C3E5ULL },
    { 16, 1, 333, 217, 0x6F804C9E8861CC26ULL },
    { 16, 1, 57, 700, 0xB3642ADE36829A42ULL },
    { 17, 0, 1920, 1080, 0xA9CF0D6D12D066E5ULL },
    { 17, 0, 333, 217, 0x7CA90922F7E808CAULL },
    { 17, 0, 57, 700, 0x04541FAD0C3FAC35ULL },
    { 17, 1, 1920, 1080, 0x5189C205521FA025ULL },
    { 17, 1, 333, 217, 0x9ADAA800B462CB42ULL },
    { 17, 1, 57, 700, 0xE52F9E9190DBFF25ULL },
    { 18, 0, 1920, 1080, 0x1BCE602DF60ABBE5ULL },
    { 18, 0, 333, 217, 0xE4F30442FCE7E624ULL },
    { 18, 0, 57, 700, 0x3554B7814216C681ULL },
    { 18, 1, 1920, 1080, 0xBDA7D25AD62F69EDULL },
    { 18, 1, 333, 217, 0xA715A6214BCA7E91ULL },
    { 18, 1, 57, 700, 0xF7AC457EA1EB31D1ULL },
    { 19, 0, 1920, 1080, 0xCA3B35FAAE2B856DULL },
    { 19, 0, 333, 217, 0x074FC7E7EE0EF151ULL },
    { 19, 0, 57, 700, 0xF52474E9B785DBBBULL },
    { 19, 1, 1920, 1080, 0x691571F48A627E50ULL },
    { 19, 1, 333, 217, 0x441120431562DE66ULL },
    { 19, 1, 57, 700, 0x7FCDF76A01601E09ULL },
    { 20, 0, 1920, 1080, 0x0C7543A6F87AE22BULL },
    { 20, 0, 333, 217, 0x91B72CADC271DAA3ULL },
    { 20, 0, 57, 700, 0x5EF2B544AADF525AULL },
    { 20, 1, 1920, 1080, 0x663561EFEC98F2F4ULL },
    { 20, 1, 333, 217, 0x3507A8B30068FAD5ULL },
    { 20, 1, 57, 700, 0xCE445A2ECD045421ULL },
    { 21, 0, 1920, 1080, 0xF8E7D7FB27E0F1D8ULL },
    { 21, 0, 333, 217, 0x8BD8F3A1BC4ED859ULL },
    { 21, 0, 57, 700, 0xC9873186EF48275BULL },
    { 21, 1, 1920, 1080, 0xDFDF91ECCFB003D4ULL },
    { 21, 1, 333, 217, 0x597767740EA86B09ULL },
    { 21, 1, 57, 700, 0x16BA09F7C8A231E9ULL },
    { 22, 0, 1920, 1080, 0xE11AE155C8B0E0ACULL },
    { 22, 0, 333, 217, 0xE476453347CAD65AULL },
    { 22, 0, 57, 700, 0x752CFA61931EEBF7ULL },
    { 22, 1, 1920, 1080, 0x74C1742EA9C41FF8ULL },
    { 22, 1, 333, 217, 0x2DB8520A212A563AULL },
    { 22, 1, 57, 700, 0x66833A375AC730B1ULL },
    { 23, 0, 1920, 1080, 0x174770E2897E04BCULL },
    { 23, 0, 333, 217, 0x316FD34EE49D4672ULL },
    { 23, 0, 57, 700, 0xD890F8695741EF6BULL },
    { 23, 1, 1920, 1080, 0x30E2D6B121FB0EBDULL },
    { 23, 1, 333, 217, 0x6239F0FCDCC1C3A7ULL },
    { 23, 1, 57, 700, 0x1AE3FB4E54A4ABA6ULL },
    { 24, 0, 1920, 1080, 0xE45E5098DB375CCBULL },
    { 24, 0, 333, 217, 0x59F13FD535545A1EULL },
    { 24, 0, 57, 700, 0x7D50AA0B3DA82AF3ULL },
    { 24, 1, 1920, 1080, 0xD5F0416537E83120ULL },
    { 24, 1, 333, 217, 0x7890C243844C7C5DULL },
    { 24, 1, 57, 700, 0x6008E98E2426D3D4ULL },
    { 25, 0, 1920, 1080, 0xF2D77122AF015265ULL },
    { 25, 0, 333, 217, 0x92E0FFEDC28A4B59ULL },
    { 25, 0, 57, 700, 0x0406789C1BFC2555ULL },
    { 25, 1, 1920, 1080, 0xA004E4F262D33C25ULL },
    { 25, 1, 333, 217, 0x6FAFD8D8FCB90EC5ULL },
    { 25, 1, 57, 700, 0x9CD0C543D0C994C5ULL },
    { 26, 0, 1920, 1080, 0x9D15BB423FA8B25DULL },
    { 26, 0, 333, 217, 0xFCFB54A371AC3954ULL },
    { 26, 0, 57, 700, 0xDC30C79FBA7BCDF3ULL },
    { 26, 1, 1920, 1080, 0xB03EED46CA802AE4ULL },
    { 26, 1, 333, 217, 0xCD9BA44A62E366CBULL },
    { 26, 1, 57, 700, 0xEF6FC1AB85CEADD4ULL },
    { 27, 0, 1920, 1080, 0xF3F6EB9978D97969ULL },
    { 27, 0, 333, 217, 0x00C9A9A311E7544EULL },
    { 27, 0, 57, 700, 0x5871E08A0639C5DFULL },
    { 27, 1, 1920, 1080, 0xA9DF72E522F4602AULL },
    { 27, 1, 333, 217, 0x09FD189716F9B655ULL },
    { 27, 1, 57, 700, 0x8EF6690F2C3D5DEFULL },
    { 28, 0, 1920, 1080, 0x29181EF2493C1AB5ULL },
    { 28, 0, 333, 217, 0x4906CFB15FCDD2F1ULL },
    { 28, 0, 57, 700, 0x1A7A4B90195D84D6ULL },
    { 28, 1, 1920, 1080, 0xDFFA712620742985ULL },
    { 28, 1, 333, 217, 0xD7C61E471BA0A95DULL },
    { 28, 1, 57, 700, 0xA9E7368A978DC4ABULL },
    { 29, 0, 1920, 1080, 0x81315736A0E6B745ULL },
    { 29, 0, 333, 217, 0x3066EEE3139E3712ULL },
    { 29, 0, 57, 700, 0x5773CFD885E6F425ULL },
    { 29, 1, 1920, 1080, 0x46AF4527C0CE6FE5ULL },
    { 29, 1, 333, 217, 0x429154D55600C782ULL },
    { 29, 1, 57, 700, 0x86FBA8546E0ACAA5ULL },
    { 30, 0, 1920, 1080, 0x8D53AE99681044E5ULL },
    { 30, 0, 333, 217, 0xF1AA55F66A6AD6B2ULL },
    { 30, 0, 57, 700, 0x693AFFA4BAE7D0CDULL },
    { 30, 1, 1920, 1080, 0xE37C0328737C8B35ULL },
    { 30, 1, 333, 217, 0x3E59DF6A65CFECB4ULL },
    { 30, 1, 57, 700, 0x4D76905826DF2ABDULL },
    { 31, 0, 1920, 1080, 0xB1605946ECC5F8A5ULL },
    { 31, 0, 333, 217, 0x40580538A9A23ACEULL },
    { 31, 0, 57, 700, 0x162C5771A9C03D25ULL },
    { 31, 1, 1920, 1080, 0xD35954078EF047E5ULL },
    { 31, 1, 333, 217, 0x96EAFDCE8AAE1E38ULL },
    { 31, 1, 57, 700, 0x0F221D84898FD7FDULL },
    { 32, 0, 1920, 1080, 0x943A961251268DE5ULL },
    { 32, 0, 333, 217, 0x07051EA9BEF34DFDULL },
    { 32, 0, 57, 700, 0x41DC31AA74DC9509ULL },
    { 32, 1, 1920, 1080, 0xB2B3C6E081CD4F65ULL },
    { 32, 1, 333, 217, 0x3E285EEB2420EA8DULL },
    { 32, 1, 57, 700, 0x6AF136AD971CB3B1ULL },
    { 33, 0, 1920, 1080, 0xEAA8EB41A2FF44CFULL },
    { 33, 0, 333, 217, 0x0A5E1CAEA890B51AULL },
    { 33, 0, 57, 700, 0xAD6969BD984A7074ULL },
    { 33, 1, 1920, 1080, 0xEAA8EB41A2FF44CFULL },
    { 33, 1, 333, 217, 0x0A5E1CAEA890B51AULL },
    { 33, 1, 57, 700, 0xAD6969BD984A7074ULL },
    { 34, 0, 1920, 1080, 0x7F80790EFB48BFC5ULL },
    { 34, 0, 333, 217, 0x3BBD10FAA1E0FB29ULL },
    { 34, 0, 57, 700, 0x0BBFADD0DD709945ULL },
    { 34, 1, 1920, 1080, 0x69BF8DF29A292305ULL },
    { 34, 1, 333, 217, 0xE84C5B47A3544625ULL },
    { 34, 1, 57, 700, 0x35A1351B43988841ULL },
    { 35, 0, 1920, 1080, 0xAEF77B6DC469DB05ULL },
    { 35, 0, 333, 217, 0xF40242E76E9D8AC4ULL },
    { 35, 0, 57, 700, 0x61420F97598CADD1ULL },
    { 35, 1, 1920, 1080, 0x0B73104AE075EEB3ULL },
    { 35, 1, 333, 217, 0x27F4EC331D6A8EC3ULL },
    { 35, 1, 57, 700, 0x35015DC638598551ULL },
    { 36, 0, 1920, 1080, 0x554AEEBEA084EECDULL },
    { 36, 0, 333, 217, 0xEB63503B97D13E83ULL },
    { 36, 0, 57, 700, 0xEAD20E6911AE329CULL },
    { 36, 1, 1920, 1080, 0xC9B81B27DBF1A325ULL },
    { 36, 1, 333, 217, 0x8273E57C33015D98ULL },
    { 36, 1, 57, 700, 0x98BF2517B97B89F1ULL },
    { 37, 0, 1920, 1080, 0xA61A95FC80771665ULL },
    { 37, 0, 333, 217, 0x882B8C193FCF926AULL },
    { 37, 0, 57, 700, 0x3DDF1AA7A2E04DEDULL },
    { 37, 1, 1920, 1080, 0x64A56F7E6D2778C5ULL },
    { 37, 1, 333, 217, 0x0A6C5258A22736DEULL },
    { 37, 1, 57, 700, 0xFED2493E36C8369DULL },
    { 38, 0, 1920, 1080, 0x300D3E25FB2E89A3ULL },
    { 38, 0, 333, 217, 0xC5A9A04A2E421C0AULL },
    { 38, 0, 57, 700, 0xC9AD30ABA27D7701ULL },
    { 38, 1, 1920, 1080, 0xF34D7869A3D06565ULL },
    { 38, 1, 333, 217, 0xEF1B0751D1C3AA70ULL },
    { 38, 1, 57, 700, 0x381FC15E697B9A55ULL },
};

} // namespace

// Recomputes the fingerprint of each row in the table and compares it with the pinned one. It
// shows only that the masks are unchanged, not that they are right, so a value should be replaced
// only when the change in the picture is intended.
TEST(TransitionFingerprint, MasksStayAsTheyWere)
{
    for (const Pinned& pinned : PinnedMasks) {
        uint64_t found = KindFingerprint(pinned.kind, pinned.delta, pinned.width, pinned.height);
        // The longest line from this table, such as one for kind 38 at 1920 by 1080, takes 45
        // characters and the terminator; snprintf would cut off anything beyond the buffer.
        char line[96];
        // The text has the form of a table row, so it can be pasted over the old one. The hash is
        // padded to 16 digits, which keeps leading zeros as in 0x00C9A9A311E7544E, and the casts
        // match the arguments to the types that %d and %llX expect.
        std::snprintf(line, sizeof line, "{ %d, %d, %d, %d, 0x%016llXULL },", int(pinned.kind), pinned.delta,
            pinned.width, pinned.height, static_cast<unsigned long long>(found));
        // EXPECT lets the loop go on after a mismatch, so one run lists every row that changed.
        // The line is printed only for rows that fail.
        EXPECT_EQ(found, pinned.fingerprint) << line;
    }
}
