// The temporary store's tables, shared by its start-up and item code.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/CriticalSection.h"
#include "platform/mm/Mmio.h"

namespace playback::tempstore {

constexpr FOURCC StoreCode = mmioFOURCC('Q', 'T', 'M', 'P');
constexpr char Template[] = "0000.TVS";
constexpr int TemplateLength = 8;
constexpr int NameLength = 4;

struct Item {
    DWORD number;
    DWORD references;
    BYTE kind;
    BYTE flags;
    char name[NameLength];
    DWORD directory;
};

struct Directory {
    DWORD namePosition;
    std::string path; // the directory joined with the template
};

struct Store {
    int references = 0;
    std::vector<Item> items; // sorted by number
    std::vector<Directory> directories;
    HANDLE semaphore = nullptr;
    DWORD instance = 0;
};

Store& State();
CRITICAL_SECTION& Section();

// The directory's path with the four name characters in the template's place.
std::string PathWithName(const Directory& directory, const char* name);
// The index of the item with the number, or -1.
int FindItem(DWORD number);
bool FileExists(const std::string& path);
void DeleteStoreFile(const std::string& path);

} // namespace playback::tempstore
