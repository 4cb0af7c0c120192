/*
 * Cuts, joins and resolves Windows paths held in multibyte strings. A profile value is read,
 * joined to the profile file's directory, given a root by PathNormalize and then reduced component
 * by component in PathCollapseDots. That last function's answer travels back up and decides
 * whether the resolved path or the original value is used. Most outputs are caller buffers whose
 * size isn't passed, so callers must provide the room.
 */
#include "utilities/utils.h"

#include <cstring>
#include <string>

#include "platform/base/Strings.h"
#include "platform/kernel/Profile.h"

namespace {

// Testing the first character keeps the second from being read past the end of an empty string.
bool HasDrive(LPCSTR path)
{
    return path[0] != 0 && path[1] == ':';
}

enum class ComponentKind { Name, Current, Parent, Invalid };

// A component with its backslash, as PathNextComponent cuts it. A final ".." goes up like "..\".
ComponentKind KindOf(LPCSTR component, int length)
{
    if (component[0] != '.')
        return ComponentKind::Name;
    if (length == 2 && component[1] == '\\')
        return ComponentKind::Current;
    if ((length == 3 && component[1] == '.' && component[2] == '\\') || (length == 2 && component[1] == '.'))
        return ComponentKind::Parent;
    // Other names that begin with a dot, such as ".cfg\" or "...", end up here and make
    // PathCollapseDots give up.
    return ComponentKind::Invalid;
}

} // namespace

LPSTR StrRChrMB(LPCSTR string, int character)
{
    LPCSTR found = nullptr;
    // Scans forward because the second byte of a double-byte character can equal a backslash,
    // which a backward byte search would mistake for a separator. Searching for character 0 finds
    // nothing, as the loop stops at the terminator.
    for (LPCSTR p = string; *p; p = CharNext(p))
        if (*p == static_cast<char>(character))
            found = p;
    return const_cast<LPSTR>(found);
}

void PathEnsureBackslash(LPSTR path)
{
    LPSTR last = StrRChrMB(path, '\\');
    if (!last || last[1] != 0)
        lstrcat(path, "\\");
}

// The buffer needs length + 2 bytes. Length 0 yields "\", and a string that already ends in a
// backslash is not written to.
int PathEnsureBackslashAt(LPSTR string, int length)
{
    if (length > 0 && *CharPrev(string, string + length) == '\\')
        return length;
    string[length] = '\\';
    string[length + 1] = 0;
    return length + 1;
}

void PathJoinDirAndName(LPSTR out, LPCSTR directoryPath, LPCSTR namePath)
{
    char directory[MAX_PATH + 1];
    lstrcpyn(directory, directoryPath, MAX_PATH);
    // Without the final backslash _splitpath would take the last directory for a file name.
    // "C:\data" and "D:\old\a.txt" give "C:\data\a.txt". The extra byte in the buffer is for this
    // backslash.
    PathEnsureBackslash(directory);
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(directory, drive, dir, nullptr, nullptr);
    _splitpath(namePath, nullptr, nullptr, name, ext);
    _makepath(out, drive, dir, name, ext);
}

void PathSplitDirAndName(LPCSTR path, LPSTR directoryOut, LPSTR nameOut)
{
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(path, drive, dir, name, ext);
    if (directoryOut) {
        lstrcpy(directoryOut, drive);
        lstrcat(directoryOut, dir);
    }
    if (nameOut) {
        lstrcpyn(nameOut, name, MAX_PATH);
        int length = lstrlen(nameOut);
        // The extension, which includes its dot, gets what the name left of MAX_PATH, so a long
        // one is cut off rather than written past the limit.
        lstrcpyn(nameOut + length, ext, MAX_PATH - length);
    }
}

int ProfileGetPath(
    LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, int outSize, LPCSTR profileFile)
{
    char value[MAX_PATH];
    GetPrivateProfileString(section, key, defaultValue, value, MAX_PATH, profileFile);
    char base[MAX_PATH + 1];
    PathSplitDirAndName(profileFile, base, nullptr);
    PathEnsureBackslash(base);
    char resolved[MAX_PATH];
    PathResolveRelative(base, value, resolved);
    int length = lstrlen(resolved);
    // Equality also fails, because the terminator needs a byte. An empty result answers 0 too, but
    // is copied.
    if (length >= outSize)
        return 0;
    lstrcpy(out, resolved);
    return length;
}

int PathResolveRelative(LPCSTR baseDirectory, LPCSTR value, LPSTR out)
{
    char joined[MAX_PATH + 1];
    lstrcpyn(joined, baseDirectory, MAX_PATH);
    PathEnsureBackslash(joined);
    int baseLength = lstrlen(joined);
    // A value that cannot be joined within MAX_PATH is used as it stands.
    if (HasDrive(value) || baseLength + lstrlen(value) >= MAX_PATH) {
        lstrcpyn(out, value, MAX_PATH);
        return 0;
    }
    lstrcpy(joined + baseLength, value);
    // With base "C:\App" the value "..\Data\x.txt" resolves to "c:\data\x.txt". A value such as
    // "Data\x.txt" has nothing to collapse, so it comes back unjoined and in its own case.
    CharLower(joined);
    if (PathNormalize(out, joined))
        return 1;
    // PathNormalize may already have written to out, so the value is copied over it; value and out
    // must therefore be different buffers.
    lstrcpyn(out, value, MAX_PATH);
    return 0;
}

int PathNormalize(LPSTR out, LPCSTR path)
{
    if (!HasDrive(path))
        return 0;
    out[0] = path[0];
    out[1] = ':';
    out[2] = '\\';
    out[3] = 0;
    LPCSTR rest = path + 2;
    // The root was already written, and a backslash left here would count as a component of its
    // own. "C:x" becomes "C:\x", so out can be one character longer than path.
    if (*rest == '\\')
        ++rest;
    // Passing just the part after the root keeps ".." from ever removing the drive.
    return PathCollapseDots(out + 3, rest);
}

// "a\b\..\c" grows to "a\b\", drops back to "a\" and ends as "a\c". The buffers must not overlap,
// since path is measured again after out is written.
int PathCollapseDots(LPSTR out, LPCSTR path)
{
    std::string result;
    for (LPCSTR component = path; *component;) {
        int length = PathNextComponent(component, nullptr);
        ComponentKind kind = KindOf(component, length);
        if (kind == ComponentKind::Invalid || (kind == ComponentKind::Parent && result.empty())) {
            lstrcpy(out, path);
            return 0;
        }
        if (kind == ComponentKind::Name)
            result.append(component, length);
        if (kind == ComponentKind::Parent) {
            PathDropLastComponent(result.data());
            // The call above shortened the text by writing a terminator inside the string; without
            // the resize the next append would land behind it.
            result.resize(std::strlen(result.c_str()));
        }
        component += length;
    }
    std::memcpy(out, result.c_str(), result.size() + 1);
    // Components are only kept or removed whole, so equal lengths mean nothing changed.
    return result.size() != std::strlen(path) ? 1 : 0;
}

int PathNextComponent(LPCSTR path, LPSTR out)
{
    LPCSTR end = path;
    while (*end && *end != '\\')
        end = CharNext(end);
    if (*end == '\\')
        ++end;
    int length = int(end - path);
    if (out) {
        std::memcpy(out, path, length);
        out[length] = 0;
    }
    return length;
}

// "a\b" and "a\b\" both become "a\", and "a\" becomes empty. The backslash before the removed
// component stays, so another name can be appended directly.
int PathDropLastComponent(LPSTR path)
{
    if (!*path)
        return 0;
    LPSTR lastSeparator = nullptr;
    LPSTR previousSeparator = nullptr;
    LPSTR end = path;
    for (; *end; end = CharNext(end))
        if (*end == '\\') {
            previousSeparator = lastSeparator;
            lastSeparator = end;
        }
    // A trailing backslash belongs to the last component.
    LPSTR separator = (lastSeparator && lastSeparator + 1 == end) ? previousSeparator : lastSeparator;
    *(separator ? separator + 1 : path) = 0;
    return 1;
}

int MemCopy(void* destination, const void* source, SIZE_T length)
{
    // memmove allows the two ranges to overlap.
    std::memmove(destination, source, length);
    return 1;
}
