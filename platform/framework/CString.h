// The framework's string of single-byte (or double-byte code page) characters, with value
// semantics: copies never share a buffer that one of them changes.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/base/WinTypes.h"

class CArchive;

class CString {
public:
    CString() = default;
    CString(const CString& other) = default;
    CString(CString&& other) noexcept = default;
    // A resource id made with MAKEINTRESOURCE loads that string (see LoadString).
    CString(LPCSTR lpsz);
    CString(LPCSTR lpch, int nLength);
    CString(TCHAR ch, int nRepeat = 1);
    ~CString() = default;

    CString& operator=(const CString& other) = default;
    CString& operator=(CString&& other) noexcept = default;
    CString& operator=(LPCSTR lpsz);
    CString& operator=(TCHAR ch);

    int GetLength() const { return int(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty();

    TCHAR GetAt(int nIndex) const { return m_text[size_t(nIndex)]; }
    TCHAR operator[](int nIndex) const { return m_text[size_t(nIndex)]; }
    void SetAt(int nIndex, TCHAR ch) { m_text[size_t(nIndex)] = ch; }
    operator LPCTSTR() const { return m_text.c_str(); }

    CString& operator+=(const CString& other);
    CString& operator+=(LPCSTR lpsz);
    CString& operator+=(TCHAR ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, TCHAR b);
    friend CString operator+(TCHAR a, const CString& b);

    // strcmp order; CompareNoCase folds ASCII case; Collate uses the platform's string order.
    int Compare(LPCSTR lpsz) const;
    int CompareNoCase(LPCSTR lpsz) const;
    int Collate(LPCSTR lpsz) const;

    // Out-of-range arguments are clamped to the string, as the framework does.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;

    // Case mapping through the active code page (double-byte characters are left alone).
    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    // Index of the first match at or after nStart, or -1.
    int Find(TCHAR ch, int nStart = 0) const;
    int Find(LPCSTR lpszSub, int nStart = 0) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCSTR lpszCharSet) const;

    // Answer the number of replacements or removals.
    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
    int Remove(TCHAR ch);
    // Answer the new length.
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCSTR lpsz);
    int Delete(int nIndex, int nCount = 1);

    void TrimLeft();
    void TrimLeft(TCHAR chTarget);
    void TrimLeft(LPCSTR lpszTargets);
    void TrimRight();
    void TrimRight(TCHAR chTarget);
    void TrimRight(LPCSTR lpszTargets);

    // Loads string nID through AfxLoadString; FALSE (and empty) when it is missing.
    BOOL LoadString(UINT nID);

    // printf formats, any length.
    void Format(LPCSTR lpszFormat, ...);
    void FormatV(LPCSTR lpszFormat, va_list argList);

    // A writable buffer of at least nMinBufLength characters plus the terminator; ReleaseBuffer
    // takes the new length, or the terminated length when -1.
    LPSTR GetBuffer(int nMinBufLength);
    LPSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);

private:
    std::string m_text;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCSTR b);
bool operator<(LPCSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCSTR b);
bool operator>(LPCSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCSTR b);
bool operator<=(LPCSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCSTR b);
bool operator>=(LPCSTR a, const CString& b);

// The archive's string form: a length byte below 255; 0xFF and a 16-bit length below 0xFFFE;
// 0xFF, 0xFFFF and a 32-bit length; then the characters.
CArchive& operator<<(CArchive& ar, const CString& string);
CArchive& operator>>(CArchive& ar, CString& string);
