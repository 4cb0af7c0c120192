/*
 * Reads and writes settings in one of two stores, chosen at each call by whether m_pszRegistryKey
 * is set. Without it the private profile file is used; with it GetSectionKey opens a chain of keys
 * below HKEY_CURRENT_USER and the value is handled there. SetRegistryKey switches the store, so it
 * has to come before the first access meant for the registry. Reads fall back to the caller's
 * default when the key or value cannot be had.
 */
#include "platform/framework/CWinApp.h"

#include <vector>

#include "platform/kernel/Profile.h"
#include "platform/kernel/Registry.h"
#include <cstring>

namespace {

// An open registry key, closed with the holder.
class RegistryKey {
public:
    // Takes over the key, which may be null when opening it failed.
    explicit RegistryKey(HKEY key)
        : m_key(key)
    {
    }
    ~RegistryKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    // A copy would close the same key twice.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key;
};

HKEY CreateSubKey(HKEY parent, LPCTSTR name)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opens the key when it exists and creates it otherwise, so even reading a setting leaves its
    // section key behind.
    if (RegCreateKeyEx(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
            &disposition)
        != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    // The application name must be set by now; when none was given to the constructor, AfxWinInit
    // is what sets it.
    m_strProfileName = m_pszAppName ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    // The holders close the two outer keys on return, which does not affect the innermost key
    // handed to the caller.
    RegistryKey software(CreateSubKey(HKEY_CURRENT_USER, "Software"));
    if (!software.get())
        return nullptr;
    RegistryKey company(CreateSubKey(software.get(), m_pszRegistryKey));
    if (!company.get())
        return nullptr;
    return CreateSubKey(company.get(), m_pszProfileName);
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    RegistryKey app(GetAppRegistryKey());
    if (!app.get())
        return nullptr;
    return CreateSubKey(app.get(), lpszSection);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (!m_pszRegistryKey)
        return GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    RegistryKey section(GetSectionKey(lpszSection));
    if (!section.get())
        return UINT(nDefault);
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof(value);
    // The type and size must both fit: an entry stored as text, such as "12", gives the default
    // and is not converted.
    if (RegQueryValueEx(section.get(), lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size)
            != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof(value))
        return UINT(nDefault);
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (!m_pszRegistryKey) {
        CString text;
        text.Format("%d", nValue);
        return WritePrivateProfileString(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    RegistryKey section(GetSectionKey(lpszSection));
    if (!section.get())
        return FALSE;
    // Negative numbers keep their bits: -1 is stored as 0xFFFFFFFF and GetProfileInt returns that
    // as a UINT.
    DWORD value = DWORD(nValue);
    return RegSetValueEx(
               section.get(), lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value))
        == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    CString fallback(lpszDefault ? lpszDefault : "");
    if (!m_pszRegistryKey) {
        // Grows the buffer until the value fits (a value that fills it may have been cut).
        for (DWORD size = 256;; size *= 2) {
            std::vector<char> buffer(size);
            DWORD length = GetPrivateProfileString(
                lpszSection, lpszEntry, fallback, buffer.data(), size, m_pszProfileName);
            // With 256 bytes a length of 255 may mean a cut value, so the next pass uses 512. At
            // 0x100000 bytes the growth stops and the text is taken as read.
            if (length < size - 1 || size >= 0x100000)
                return CString(buffer.data(), int(length));
        }
    }
    RegistryKey section(GetSectionKey(lpszSection));
    if (!section.get())
        return fallback;
    DWORD type = 0;
    DWORD size = 0;
    // The first query asks only for the type and the size in bytes.
    if (RegQueryValueEx(section.get(), lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return fallback;
    // Registry text may be stored without its terminator; the extra zero byte ends it in any case.
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueEx(
            section.get(), lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size)
        != ERROR_SUCCESS)
        return fallback;
    return CString(buffer.data());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!m_pszRegistryKey)
        return WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (!lpszEntry) {
        RegistryKey app(GetAppRegistryKey());
        // A section is a subkey, so it is deleted through its parent. RegDeleteKey refuses a key
        // that has subkeys, and a missing section also gives FALSE.
        return app.get() && RegDeleteKey(app.get(), lpszSection) == ERROR_SUCCESS;
    }
    RegistryKey section(GetSectionKey(lpszSection));
    if (!section.get())
        return FALSE;
    if (!lpszValue)
        return RegDeleteValue(section.get(), lpszEntry) == ERROR_SUCCESS;
    // The size counts the terminator: "abc" is stored as 4 bytes.
    return RegSetValueEx(section.get(), lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
               DWORD(std::strlen(lpszValue) + 1))
        == ERROR_SUCCESS;
}
