/*
 * Checks CArchive over a CMemFile: the bytes that scalars, counts, strings and raw blocks take,
 * and what happens on flush, end of data, abort and use in the wrong direction. The layout tests
 * store through Store, compare the image with hand-written bytes, then put bytes in a fresh file
 * and load them, so both directions are held to a fixed format and not merely to each other. A
 * file is declared before its archive, so it outlives the archive's destructor, which can still
 * write to it.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArchiveTestSupport.h"

using namespace archive_test;

namespace {

// Close must come before ContentsOf: until a flush, stored bytes may sit only in the archive's
// buffer and the image would be short.
template <typename Body> Bytes Store(Body body, int bufferSize = 4096)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store, bufferSize);
    body(ar);
    ar.Close();
    return ContentsOf(file);
}

// Takes over the caught exception: the cause is copied out before Delete, since the object may not
// be read afterwards. Call it once per exception.
int CauseOf(CException* e)
{
    int cause = static_cast<CArchiveException*>(e)->m_cause;
    e->Delete();
    return cause;
}

TEST(ArchiveStream, ScalarsAreLittleEndianWithTheFrameworkWidths)
{
    Bytes bytes = Store([](CArchive& ar) {
        ar << BYTE(0x01) << WORD(0x0302) << LONG(-2) << DWORD(0x07060504) << short(-3) << char('A') << 1.5f
           << 2.0 << LONGLONG(-1) << ULONGLONG(0x0102030405060708ULL);
        int i = 0x0A0B0C0D;
        UINT u = 0x11121314;
        ar << i << u;
    });
    Bytes expected = { 0x01, 0x02, 0x03, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x05, 0x06, 0x07, 0xFD, 0xFF, 'A' };
    // 1.5f is 0x3FC00000 in IEEE 754, stored low byte first; 2.0 below is 0x4000000000000000,
    // hence seven zeros and then 0x40.
    Append(expected, { 0x00, 0x00, 0xC0, 0x3F });
    Append(expected, { 0, 0, 0, 0, 0, 0, 0, 0x40 });
    Append(expected, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF });
    Append(expected, { 8, 7, 6, 5, 4, 3, 2, 1 });
    Append(expected, { 0x0D, 0x0C, 0x0B, 0x0A, 0x14, 0x13, 0x12, 0x11 });
    EXPECT_EQ(bytes, expected);

    CMemFile file;
    Fill(file, bytes);
    CArchive ar(&file, CArchive::load);
    BYTE by;
    WORD w;
    LONG l;
    DWORD dw;
    short s;
    char ch;
    float f;
    double d;
    LONGLONG ll;
    ULONGLONG ull;
    int i;
    UINT u;
    ar >> by >> w >> l >> dw >> s >> ch >> f >> d >> ll >> ull >> i >> u;
    EXPECT_EQ(by, 1);
    EXPECT_EQ(w, 0x0302);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(dw, 0x07060504u);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(ch, 'A');
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 2.0);
    EXPECT_EQ(ll, -1);
    EXPECT_EQ(ull, 0x0102030405060708ULL);
    EXPECT_EQ(i, 0x0A0B0C0D);
    EXPECT_EQ(u, 0x11121314u);
}

TEST(ArchiveStream, ScalarsCrossBufferBoundaries)
{
    // A 128-byte buffer and 3-byte steps put values across every refill.
    Bytes bytes = Store(
        [](CArchive& ar) {
            for (DWORD i = 0; i < 1000; ++i)
                ar << BYTE(i) << WORD(i) << DWORD(i * 7);
        },
        128);
    // A round stores 1 + 2 + 4 = 7 bytes. As 18 rounds fill 126 bytes, the 128-byte edge falls
    // between the two bytes of the next WORD.
    ASSERT_EQ(bytes.size(), 7000u);
    CMemFile file;
    Fill(file, bytes);
    CArchive ar(&file, CArchive::load, 128);
    for (DWORD i = 0; i < 1000; ++i) {
        BYTE by;
        WORD w;
        DWORD dw;
        ar >> by >> w >> dw;
        ASSERT_EQ(by, BYTE(i));
        ASSERT_EQ(w, WORD(i));
        ASSERT_EQ(dw, i * 7);
    }
}

TEST(ArchiveStream, ScalarPastTheEndIsEndOfFile)
{
    CMemFile file;
    Fill(file, { 1, 2, 3 });
    CArchive ar(&file, CArchive::load);
    WORD w;
    ar >> w;
    try {
        // One byte is left for a two-byte value, which must throw and not deliver half a WORD.
        ar >> w;
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(CauseOf(e), CArchiveException::endOfFile);
    }
}

TEST(ArchiveStream, ReadAnswersTheBytesRead)
{
    Bytes data(10000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = BYTE(i * 13);
    for (UINT request : { 5u, 300u, 4096u, 9999u, 10000u, 20000u }) {
        CMemFile file;
        Fill(file, data);
        CArchive ar(&file, CArchive::load, 256);
        BYTE first;
        ar >> first;
        Bytes out(request);
        // The extraction above already took one byte, so at most 9999 remain: a request for 20000
        // answers 9999 and does not throw, unlike an operator past the end.
        UINT expected = std::min<UINT>(request, 9999);
        EXPECT_EQ(ar.Read(out.data(), request), expected) << request;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + expected, data.begin() + 1)) << request;
    }
}

TEST(ArchiveStream, LargeWritesKeepTheirOrder)
{
    Bytes block(1000, 0x5A);
    Bytes bytes = Store(
        [&](CArchive& ar) {
            // Leaves one byte pending, so the block, larger than the 128-byte buffer, must not
            // reach the file ahead of it.
            ar << BYTE(1);
            ar.Write(block.data(), UINT(block.size()));
            ar << BYTE(2);
        },
        128);
    ASSERT_EQ(bytes.size(), 1002u);
    EXPECT_EQ(bytes.front(), 1);
    EXPECT_EQ(bytes[500], 0x5A);
    EXPECT_EQ(bytes.back(), 2);
}

TEST(ArchiveStream, CountsUseSixteenBitsThenThirtyTwo)
{
    struct Case {
        DWORD count;
        Bytes bytes;
    };
    // 0xFFFF is the escape that announces a DWORD, so the count 0xFFFF itself needs the long form:
    // FF FF, then FF FF 00 00.
    const Case cases[] = {
        { 0, { 0, 0 } },
        { 0xFFFE, { 0xFE, 0xFF } },
        { 0xFFFF, { 0xFF, 0xFF, 0xFF, 0xFF, 0, 0 } },
        { 0x12345678, { 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes) << c.count;
        CMemFile file;
        Fill(file, c.bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), c.count);
    }
}

TEST(ArchiveStream, StringLengthForms)
{
    struct Case {
        size_t length;
        Bytes prefix;
    };
    // A length byte of 0xFF leads to a WORD, and a WORD of 0xFFFF to a DWORD: 70000 is 0x00011170
    // and ends in 70 11 01 00. Length 65534 takes the DWORD form because 0xFFFE is refused as a
    // WORD length, as the damaged cases below show.
    const Case cases[] = {
        { 0, { 0 } },
        { 254, { 254 } },
        { 255, { 0xFF, 0xFF, 0x00 } },
        { 65533, { 0xFF, 0xFD, 0xFF } },
        { 65534, { 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 } },
        { 70000, { 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 } },
    };
    for (const Case& c : cases) {
        std::string text(c.length, 'x');
        // The distinct last character exposes lost or shifted text; the check keeps length - 1
        // from wrapping for the empty string.
        if (c.length)
            text[c.length - 1] = 'z';
        Bytes bytes = Store([&](CArchive& ar) { ar << CString(text.c_str()); });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
        CMemFile file;
        Fill(file, bytes);
        CArchive ar(&file, CArchive::load);
        CString loaded("previous");
        ar >> loaded;
        EXPECT_EQ(std::string(LPCSTR(loaded)), text);
    }
}

TEST(ArchiveStream, StringsKeepEmbeddedZeros)
{
    Bytes bytes = Store([](CArchive& ar) { ar << CString("a\0b", 3); });
    EXPECT_EQ(bytes, (Bytes { 3, 'a', 0, 'b' }));
    CMemFile file;
    Fill(file, bytes);
    CArchive ar(&file, CArchive::load);
    CString loaded;
    ar >> loaded;
    EXPECT_EQ(loaded.GetLength(), 3);
}

TEST(ArchiveStream, DamagedStringLengthsThrowWithoutReservingTheirSize)
{
    // In order: five characters promised with two present, 4096 with one, 4294967295 with two,
    // 0x80000000 with none, the 0xFFFE marker, and a WORD length cut in half. The test accepts any
    // cause.
    const Bytes cases[] = {
        { 5, 'a', 'b' },
        { 0xFF, 0x00, 0x10, 'a' },
        { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b' },
        { 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80 },
        { 0xFF, 0xFE, 0xFF, 0x01, 'a', 0 },
        { 0xFF, 0x01 },
    };
    for (const Bytes& bytes : cases) {
        CMemFile file;
        Fill(file, bytes);
        CArchive ar(&file, CArchive::load);
        CString loaded;
        try {
            ar >> loaded;
            ADD_FAILURE() << "no exception for " << bytes.size() << " bytes";
        } catch (CArchiveException* e) {
            e->Delete();
        }
    }
}

TEST(ArchiveStream, LoadingFlushGivesUnreadBytesBackToTheFile)
{
    CMemFile file;
    Fill(file, { 1, 2, 3, 4, 5, 6, 7, 8 });
    {
        CArchive ar(&file, CArchive::load);
        WORD w;
        ar >> w;
        ar.Close();
    }
    // Close has to move the file back over whatever the archive read ahead, so that the next
    // reader goes on at offset 2, right after the WORD.
    EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(ArchiveStream, StoringWritesOnlyOnFlushOrClose)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << DWORD(1);
    EXPECT_EQ(file.GetLength(), 0u);
    ar.Flush();
    EXPECT_EQ(file.GetLength(), 4u);
    ar << DWORD(2);
    ar.Close();
    EXPECT_EQ(file.GetLength(), 8u);
}

TEST(ArchiveStream, DeleteFlushesUnlessToldNotTo)
{
    struct Case {
        UINT mode;
        DWORD lengthAfterDelete;
    };
    // There is no Close in the loop: leaving the inner block runs the destructor, and the mode
    // decides whether that writes the four bytes.
    for (Case c : { Case { CArchive::store, 4 }, Case { CArchive::store | CArchive::bNoFlushOnDelete, 0 } }) {
        CMemFile file;
        {
            CArchive ar(&file, c.mode, 512);
            ar << DWORD(7);
        }
        EXPECT_EQ(file.GetLength(), c.lengthAfterDelete) << c.mode;
    }
}

TEST(ArchiveStream, AbortDropsTheBuffer)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << DWORD(7);
    ar.Abort();
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(ar.GetFile(), nullptr);
}

TEST(ArchiveStream, WrongDirectionThrows)
{
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    // The cause names what the archive is, not what was tried: extracting from a storing archive
    // reports writeOnly.
    WORD w = 0;
    try {
        storing >> w;
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(CauseOf(e), CArchiveException::writeOnly);
    }
    CArchive loading(&file, CArchive::load);
    try {
        loading << w;
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(CauseOf(e), CArchiveException::readOnly);
    }
    EXPECT_TRUE(storing.IsStoring());
    EXPECT_TRUE(loading.IsLoading());
}

TEST(ArchiveStream, CarriesItsDocument)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(ar.m_pDocument, nullptr);
    // The test compares this pointer but does not dereference it, so the address of another object
    // is enough.
    auto* document = reinterpret_cast<CDocument*>(&file);
    ar.m_pDocument = document;
    EXPECT_EQ(ar.m_pDocument, document);
}

} // namespace
