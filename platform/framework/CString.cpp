/*
 * Keeps text in one std::string and lays the framework's rules over it, such as treating a null
 * text pointer as empty text. Slicing and editing go by the stored length, so zeros inside the
 * text survive, while comparing and the Find family read c_str() and stop at the first zero.
 * Between GetBuffer and ReleaseBuffer a caller writes into the text directly, and ReleaseBuffer
 * then settles the length. The archive operators write and read a length prefix before the
 * characters, and both sides must agree on its forms.
 */
#include "platform/framework/CString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/base/Strings.h"
#include "platform/framework/CArchive.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/ResourceHandle.h"

namespace {

std::string FromNullable(LPCSTR lpsz)
{
    return lpsz ? std::string(lpsz) : std::string();
}

// Accepts the space and codes 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return. The range test does not depend on the locale and copes with negative chars, which
// isspace may not be given.
bool IsTrimSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Largest string chunk read before more bytes prove the stored length real.
constexpr size_t StringReadChunk = 64 * 1024;

} // namespace

CString::CString(LPCSTR lpsz)
{
    // Null also passes IS_INTRESOURCE, because its high bits are zero, so it is ruled out first
    // and becomes empty text.
    if (lpsz && IS_INTRESOURCE(lpsz))
        LoadString(LOWORD(lpsz));
    else
        m_text = FromNullable(lpsz);
}

// Copies exactly nLength bytes, zeros included, so the source needs no terminator but must hold
// that many. A null pointer or a count of zero or less gives an empty string.
CString::CString(LPCSTR lpch, int nLength)
    : m_text(lpch && nLength > 0 ? std::string(lpch, size_t(nLength)) : "")
{
}

CString::CString(TCHAR ch, int nRepeat)
    : m_text(nRepeat > 0 ? size_t(nRepeat) : 0, ch)
{
}

CString& CString::operator=(LPCSTR lpsz)
{
    // The pointer is read as text here: a resource id is resolved in the constructor, not on
    // assignment. The copy is made before m_text changes, so lpsz may point into this same string.
    m_text = FromNullable(lpsz);
    return *this;
}

CString& CString::operator=(TCHAR ch)
{
    m_text.assign(1, ch);
    return *this;
}

void CString::Empty()
{
    // Swapping with a temporary gives the storage back, which clear() need not do.
    std::string().swap(m_text);
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR lpsz)
{
    if (lpsz)
        m_text += lpsz;
    return *this;
}

CString& CString::operator+=(TCHAR ch)
{
    m_text += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, LPCSTR b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(LPCSTR a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, TCHAR b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(TCHAR a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

// Strings that differ only after an embedded zero compare as equal, and null compares as "". The
// comparison operators below rest on this method and share both rules.
int CString::Compare(LPCSTR lpsz) const
{
    return std::strcmp(m_text.c_str(), lpsz ? lpsz : "");
}

int CString::CompareNoCase(LPCSTR lpsz) const
{
    return _stricmp(m_text.c_str(), lpsz ? lpsz : "");
}

int CString::Collate(LPCSTR lpsz) const
{
    return lstrcmp(m_text.c_str(), lpsz ? lpsz : "");
}

CString CString::Mid(int nFirst) const
{
    // A negative nFirst makes the count too large, which the other overload cuts back: with 5
    // characters, Mid(-2) asks for 7 from -2 and gets all 5.
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const
{
    int length = GetLength();
    // The start is clamped first because the room left for the count depends on it. For "hello",
    // Mid(3, 10) keeps start 3 and cuts the count to 2, giving "lo"; a start past the end gives an
    // empty string.
    nFirst = std::clamp(nFirst, 0, length);
    nCount = std::clamp(nCount, 0, length - nFirst);
    return CString(m_text.data() + nFirst, nCount);
}

CString CString::Left(int nCount) const
{
    return CString(m_text.data(), std::clamp(nCount, 0, GetLength()));
}

CString CString::Right(int nCount) const
{
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(m_text.data() + GetLength() - nCount, nCount);
}

void CString::MakeUpper()
{
    // The counted form converts the whole stored length in place, past any embedded zero.
    CharUpperBuff(m_text.data(), DWORD(m_text.size()));
}

void CString::MakeLower()
{
    CharLowerBuff(m_text.data(), DWORD(m_text.size()));
}

void CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
}

int CString::Find(TCHAR ch, int nStart) const
{
    // The framework searches the terminated string: text after an embedded zero is not seen.
    const char* text = m_text.c_str();
    // The bound keeps text + nStart inside the terminated text. A start at the end finds nothing,
    // even for the zero character, which strchr otherwise matches at the terminator.
    if (nStart < 0 || size_t(nStart) >= std::strlen(text))
        return -1;
    const char* found = std::strchr(text + nStart, ch);
    return found ? int(found - text) : -1;
}

int CString::Find(LPCSTR lpszSub, int nStart) const
{
    const char* text = m_text.c_str();
    // Unlike the character search, a start exactly at the end is allowed: an empty lpszSub is
    // found there, so Find("", 3) in "abc" gives 3.
    if (!lpszSub || nStart < 0 || size_t(nStart) > std::strlen(text))
        return -1;
    const char* found = std::strstr(text + nStart, lpszSub);
    return found ? int(found - text) : -1;
}

int CString::ReverseFind(TCHAR ch) const
{
    const char* text = m_text.c_str();
    const char* found = std::strrchr(text, ch);
    return found ? int(found - text) : -1;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const
{
    const char* text = m_text.c_str();
    // A null set acts as an empty one, which matches nothing and gives -1.
    const char* found = std::strpbrk(text, lpszCharSet ? lpszCharSet : "");
    return found ? int(found - text) : -1;
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    int count = 0;
    for (char& ch : m_text) {
        if (ch == chOld) {
            ch = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew)
{
    size_t oldLength = lpszOld ? std::strlen(lpszOld) : 0;
    // An empty search text would match at each position without moving forward, so it replaces
    // nothing.
    if (oldLength == 0)
        return 0;
    std::string replacement = FromNullable(lpszNew);
    std::string result;
    int count = 0;
    size_t from = 0;
    // Matches are taken left to right without overlap, and the search resumes after the match in
    // the unchanged source, so replacement text is not searched again. Replacing "aa" by "b" in
    // "aaa" matches at 0, sets from to 2, and ends as "ba" with count 1.
    for (size_t at = m_text.find(lpszOld, 0, oldLength); at != std::string::npos;
         at = m_text.find(lpszOld, from, oldLength)) {
        result.append(m_text, from, at - from);
        result += replacement;
        from = at + oldLength;
        ++count;
    }
    // The tail after the last match is added once. m_text stays untouched until this swap, so
    // lpszOld may point into it.
    if (count) {
        result.append(m_text, from, std::string::npos);
        m_text.swap(result);
    }
    return count;
}

int CString::Remove(TCHAR ch)
{
    size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return int(before - m_text.size());
}

int CString::Insert(int nIndex, TCHAR ch)
{
    // An index below zero inserts at the front, and one past the end appends.
    m_text.insert(size_t(std::clamp(nIndex, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCSTR lpsz)
{
    m_text.insert(size_t(std::clamp(nIndex, 0, GetLength())), FromNullable(lpsz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    // A negative index becomes 0 without shortening nCount, so Delete(-2, 3) removes the first
    // three characters.
    nIndex = std::max(nIndex, 0);
    if (nCount > 0 && nIndex < GetLength())
        m_text.erase(size_t(nIndex), size_t(std::min(nCount, GetLength() - nIndex)));
    return GetLength();
}

void CString::TrimLeft()
{
    size_t first = 0;
    while (first < m_text.size() && IsTrimSpace(m_text[first]))
        ++first;
    m_text.erase(0, first);
}

void CString::TrimLeft(TCHAR chTarget)
{
    // When each character is the target the search gives npos, and min turns that into the full
    // length, so the string ends up empty.
    m_text.erase(0, std::min(m_text.find_first_not_of(chTarget), m_text.size()));
}

void CString::TrimLeft(LPCSTR lpszTargets)
{
    m_text.erase(0, std::min(m_text.find_first_not_of(FromNullable(lpszTargets)), m_text.size()));
}

void CString::TrimRight()
{
    size_t end = m_text.size();
    while (end > 0 && IsTrimSpace(m_text[end - 1]))
        --end;
    m_text.resize(end);
}

void CString::TrimRight(TCHAR chTarget)
{
    // The result is the index of the last character to keep, hence the + 1; npos means there is
    // none. With an empty or null set, the overload below keeps the text whole.
    size_t last = m_text.find_last_not_of(chTarget);
    m_text.resize(last == std::string::npos ? 0 : last + 1);
}

void CString::TrimRight(LPCSTR lpszTargets)
{
    size_t last = m_text.find_last_not_of(FromNullable(lpszTargets));
    m_text.resize(last == std::string::npos ? 0 : last + 1);
}

void CString::Format(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCSTR lpszFormat, va_list argList)
{
    // The first vsnprintf call uses up its argument list, so measuring works on a copy and leaves
    // argList for the real pass.
    va_list measure;
    va_copy(measure, argList);
    int length = std::vsnprintf(nullptr, 0, lpszFormat, measure);
    va_end(measure);
    if (length < 0) {
        Empty();
        return;
    }
    // One extra byte takes the terminator vsnprintf writes, and the resize drops it again.
    // Formatting into a separate string keeps arguments that point into this string's text valid
    // until the swap.
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), lpszFormat, argList);
    text.resize(size_t(length));
    m_text.swap(text);
}

BOOL CString::LoadString(UINT nID)
{
    // A string that fills the buffer may be longer: try again with more room.
    for (UINT size = 256;; size *= 2) {
        std::string buffer(size, '\0');
        int length = AfxLoadString(nID, buffer.data(), size);
        // A length of size - 1 means the buffer was filled, so 255 characters in the first 256
        // bytes lead to a retry with 512. At 0x10000 bytes the result is accepted as it is, which
        // ends the loop.
        if (UINT(length) < size - 1 || size >= 0x10000) {
            buffer.resize(size_t(length));
            m_text.swap(buffer);
            return length > 0;
        }
    }
}

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // Until ReleaseBuffer the string spans the whole buffer; the space added is zeroed.
    if (nMinBufLength > GetLength())
        m_text.resize(size_t(nMinBufLength));
    return m_text.data();
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    // Extra characters are zeros, a shorter length cuts the text, and a negative one empties it.
    m_text.resize(size_t(std::max(nNewLength, 0)));
    return m_text.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // The zero search is bounded by the stored size, because the caller may have filled the buffer
    // without a terminator. The min below means a given length can shorten the string but not
    // extend it.
    size_t length = nNewLength < 0 ? strnlen(m_text.data(), m_text.size()) : size_t(nNewLength);
    m_text.resize(std::min(length, m_text.size()));
}

bool operator==(const CString& a, const CString& b)
{
    return a.Compare(b) == 0;
}
bool operator==(const CString& a, LPCSTR b)
{
    return a.Compare(b) == 0;
}
bool operator==(LPCSTR a, const CString& b)
{
    return b.Compare(a) == 0;
}
bool operator!=(const CString& a, const CString& b)
{
    return a.Compare(b) != 0;
}
bool operator!=(const CString& a, LPCSTR b)
{
    return a.Compare(b) != 0;
}
bool operator!=(LPCSTR a, const CString& b)
{
    return b.Compare(a) != 0;
}
bool operator<(const CString& a, const CString& b)
{
    return a.Compare(b) < 0;
}
bool operator<(const CString& a, LPCSTR b)
{
    return a.Compare(b) < 0;
}
bool operator<(LPCSTR a, const CString& b)
{
    // With the plain pointer on the left the operands are swapped, so the test is mirrored: a < b
    // holds when b compares greater than a. The other ordering operators of this form do the same.
    return b.Compare(a) > 0;
}
bool operator>(const CString& a, const CString& b)
{
    return a.Compare(b) > 0;
}
bool operator>(const CString& a, LPCSTR b)
{
    return a.Compare(b) > 0;
}
bool operator>(LPCSTR a, const CString& b)
{
    return b.Compare(a) < 0;
}
bool operator<=(const CString& a, const CString& b)
{
    return a.Compare(b) <= 0;
}
bool operator<=(const CString& a, LPCSTR b)
{
    return a.Compare(b) <= 0;
}
bool operator<=(LPCSTR a, const CString& b)
{
    return b.Compare(a) >= 0;
}
bool operator>=(const CString& a, const CString& b)
{
    return a.Compare(b) >= 0;
}
bool operator>=(const CString& a, LPCSTR b)
{
    return a.Compare(b) >= 0;
}
bool operator>=(LPCSTR a, const CString& b)
{
    return b.Compare(a) <= 0;
}

CArchive& operator<<(CArchive& ar, const CString& string)
{
    // Lengths up to 254 take one byte, and 255 to 65533 take 0xFF and a WORD. 65534 already needs
    // the DWORD form, because as a WORD it would be 0xFFFE, which the reader rejects.
    DWORD length = DWORD(string.GetLength());
    if (length < 0xFF)
        ar << BYTE(length);
    else if (length < 0xFFFE)
        ar << BYTE(0xFF) << WORD(length);
    else
        ar << BYTE(0xFF) << WORD(0xFFFF) << length;
    ar.Write(LPCSTR(string), length);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& string)
{
    BYTE byteLength = 0;
    ar >> byteLength;
    DWORD length = byteLength;
    if (byteLength == 0xFF) {
        WORD wordLength = 0;
        ar >> wordLength;
        length = wordLength;
        // 0xFFFE marks a wide-character string, which this single-byte archive never holds.
        if (wordLength == 0xFFFE)
            AfxThrowArchiveException(CArchiveException::generic);
        if (wordLength == 0xFFFF)
            ar >> length;
    }
    // Read in chunks, so that a damaged length fails at the end of the data instead of
    // reserving memory the archive cannot fill.
    std::string text;
    // A length of 100000 is read as 65536 and then 34464 bytes. The target string is assigned
    // after the last chunk, so an exception on the way leaves its old text in place.
    while (text.size() < length) {
        size_t chunk = std::min<size_t>(length - text.size(), StringReadChunk);
        size_t start = text.size();
        text.resize(start + chunk);
        if (ar.Read(text.data() + start, UINT(chunk)) != chunk)
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    string = CString(text.data(), int(text.size()));
    return ar;
}
