// Realizing fonts: the installed-font test, writing and installing the temporary TrueType font,
// taking over a font realized before under the same name, and releasing.
#include "fonts/EmbeddedFontManager.h"

#include "fonts/FontManagerRecords.h"
#include "fonts/TempFontFile.h"
#include "fonts/TrueTypeWriter.h"
#include "platform/kernel/FileManagement.h"
#include "platform/text/FontEnumeration.h"
#include "platform/text/FontResources.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/WindowStyles.h"

#include <cstring>

namespace fontmanager {

namespace {
    constexpr uint16_t AuxFamilyName = 1, AuxTextMetrics = 2;
} // namespace

// Walks records made of a big-endian 16-bit length, which includes the 4-byte header, a 16-bit
// type and a body. The bytes 00 08 00 01 41 62 63 00 give the family name "Abc". Other types are
// stepped over by their length, and fields without a record stay zero.
FontDescriptor ReadFontDescriptor(const FontInfo& info)
{
    FontDescriptor d {};
    const uint8_t* p = info.auxData;
    uint32_t left = p ? info.auxSize : 0;
    while (left >= 4) {
        uint32_t length = uint32_t(p[0] << 8 | p[1]), type = uint32_t(p[2] << 8 | p[3]);
        // A length under 4 would make the body size wrap below zero, and a length of 0 would never
        // advance; one beyond the remaining bytes would read past the data.
        if (length < 4 || length > left)
            break;
        const uint8_t* body = p + 4;
        uint32_t size = length - 4;
        if (type == AuxFamilyName) {
            size_t n = 0;
            // Stops one byte short of the buffer to leave room for the terminator.
            while (n < size && n + 1 < sizeof d.familyName && body[n])
                ++n;
            std::memcpy(d.familyName, body, n);
            d.familyName[n] = 0;
        } else if (type == AuxTextMetrics) {
            // A short body is padded with zeros, so the fixed offsets below stay readable and
            // missing values come out as 0.
            uint8_t b[32] = {};
            std::memcpy(b, body, size < sizeof b ? size : sizeof b);
            int32_t* values[8] = { &d.ascent, &d.descent, &d.height, &d.internalLeading, &d.externalLeading,
                &d.averageWidth, &d.maximumWidth, &d.weight };
            // Eight big-endian 16-bit values fill bytes 10 to 25; 0x01 0x90 in the last pair gives
            // a weight of 400.
            for (int i = 0; i < 8; ++i)
                *values[i] = int32_t(b[10 + 2 * i] << 8 | b[11 + 2 * i]);
            d.italic = b[26];
            d.charSet = b[27];
            d.pitchAndFamily = b[28];
            d.reserved = b[29];
            d.furtherLength = int32_t(b[30] << 8 | b[31]);
        }
        p += length;
        left -= length;
    }
    return d;
}

namespace {

    // Passed through the enumeration's LPARAM, so it has to outlive the EnumFontFamilies call.
    struct InstalledSearch {
        const FontDescriptor* descriptor;
        int32_t found;
    };

    // The enumeration is already limited to the family name, so the remaining traits are compared
    // here. Returning 0 ends it at the first match, 1 asks for the next font.
    int CALLBACK MatchInstalledFont(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data)
    {
        auto* search = reinterpret_cast<InstalledSearch*>(data);
        const FontDescriptor& d = *search->descriptor;
        if (font->lfWeight == d.weight && font->lfItalic == d.italic && font->lfCharSet == d.charSet
            && font->lfPitchAndFamily == d.pitchAndFamily) {
            search->found = 1;
            return 0;
        }
        return 1;
    }

    // Leaves its answer in manager.installedTest, and depends on SelectForWriting having filled
    // the descriptor. Without a family name the answer is no.
    void IsFontInstalled(ManagerRecord& manager)
    {
        manager.installedTest = 0;
        if (!manager.descriptor.familyName[0])
            return;
        InstalledSearch search = { &manager.descriptor, 0 };
        HDC dc = GetDC(manager.window);
        EnumFontFamilies(
            dc, manager.descriptor.familyName, MatchInstalledFont, reinterpret_cast<LPARAM>(&search));
        ReleaseDC(manager.window, dc);
        manager.installedTest = search.found;
    }

    void BroadcastFontChange()
    {
        SendMessage(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    }

    // Takes the realized font out of the system and deletes its files.
    void Uninstall(RealizedRecord& record)
    {
        // An empty path means this record has no files of its own, which makes a repeated call, or
        // one for a font the system already had, do nothing.
        if (!record.fontFile[0])
            return;
        // The resource is removed before the files are deleted, because the system can keep them
        // in use while it is registered.
        RemoveFontResource(record.resourceFile);
        DeleteFile(record.fontFile);
        DeleteFile(record.resourceFile);
        record.fontFile[0] = record.resourceFile[0] = 0;
        BroadcastFontChange();
    }

    // Writes the selected font to a new temporary file and installs it; 0 or the error, with
    // nothing left behind on failure.
    int32_t WriteAndInstall(ManagerRecord& manager, RealizedRecord& record, const char* alternateName)
    {
        if (!TempFontCreate(record.fontFile, sizeof record.fontFile))
            return FONTMGR_ERR_INSTALL;
        TTWriteFont(manager.engine, record.fontName, alternateName);
        int32_t error = TTWriteLastError();
        // The file is closed even after a write error, so that it can be deleted below; the
        // writer's error takes precedence over one from closing.
        if (!TempFontClose() && !error)
            error = FONTMGR_ERR_INSTALL;
        if (!error && !MakeFontResourceName(record.fontFile, record.resourceFile, sizeof record.resourceFile))
            error = FONTMGR_ERR_INSTALL;
        // This call fails if the resource file already exists. Clearing the name then keeps the
        // cleanup below from deleting a file made by someone else.
        if (!error && !CreateScalableFontResource(0, record.resourceFile, record.fontFile, nullptr)) {
            record.resourceFile[0] = 0; // not ours to delete
            error = FONTMGR_ERR_INSTALL;
        }
        // The result is the number of fonts added, so zero is the failure.
        if (!error && AddFontResource(record.resourceFile) == 0)
            error = FONTMGR_ERR_INSTALL;
        if (error) {
            DeleteFile(record.fontFile);
            if (record.resourceFile[0])
                DeleteFile(record.resourceFile);
            record.fontFile[0] = record.resourceFile[0] = 0;
            return error;
        }
        BroadcastFontChange();
        return 0;
    }

    // The realized font this manager installed under the name, or null.
    HGLOBAL FindRealized(const ManagerRecord& manager, const char* name)
    {
        for (uint32_t i = 0; i < manager.realizedCount; ++i) {
            HGLOBAL handle = HandleAt(manager.realizedList, i);
            Locked<RealizedRecord> record(handle);
            // A set installed flag means the system had the font beforehand, so there are no files
            // here to take over.
            if (record && !record->installed && std::strcmp(record->fontName, name) == 0)
                return handle;
        }
        return nullptr;
    }

    // Selects the font and fills the descriptor; 0 or the engine's error.
    int SelectForWriting(ManagerRecord& manager, int16_t index, char (&name)[80])
    {
        // The identity matrix in 16.16 fixed point, where 0x10000 is 1, so outlines are written
        // unscaled.
        static const int32_t identity[4] = { 0x10000, 0, 0, 0x10000 };
        int result = TTWriteSetup(manager.engine, TempFontWrite, TempFontSeek, TempFontTell, identity, 0);
        // Each step runs only if those before it returned 0, and the first error is the one
        // reported.
        if (!result)
            result = FontEngineSelectSource(manager.engine, index);
        if (!result)
            result = FontEngineSelectFont(manager.engine, 0);
        FontInfo info {};
        FontStyle style {};
        uint16_t reference;
        if (!result)
            result = FontEngineGetFontInfo(manager.engine, &reference, &info, &style);
        if (result)
            return result;
        manager.descriptor = ReadFontDescriptor(info);
        std::strncpy(name, info.fontName ? info.fontName : "", sizeof name - 1);
        name[sizeof name - 1] = 0;
        return 0;
    }

    // Two realizations of one name share a record and a handle. A new record joins the list only
    // after its font is in place, so a failure leaves no half-finished entry there.
    RealizedFontHandle Realize(
        FontManagerHandle handle, ManagerRecord& manager, FontRecord& font, const FontRealizeOptions* options)
    {
        // GHND zeroes the memory, so a new record starts with empty paths and Uninstall can be
        // called on it at any stage.
        HGLOBAL fresh = GlobalAlloc(GHND, sizeof(RealizedRecord));
        if (!fresh) {
            manager.lastError = FONTMGR_ERR_REALIZED_MEMORY;
            return nullptr;
        }
        int32_t error = manager.engineOpen ? 0 : OpenEngineOverFonts(handle, manager);
        char name[80] = {};
        if (!error)
            error = SelectForWriting(manager, font.index, name);
        if (error) {
            TTWriteRelease();
            GlobalFree(fresh);
            manager.lastError = error;
            return nullptr;
        }

        HGLOBAL taken = FindRealized(manager, name);
        HGLOBAL used = taken ? taken : fresh;
        {
            Locked<RealizedRecord> record(used);
            if (taken) {
                // The earlier copy has to go before IsFontInstalled runs; otherwise the test could
                // find our own font and take it for one the system had.
                Uninstall(*record);
                ++record->references;
            }
            IsFontInstalled(manager);
            if (manager.installedTest)
                record->installed = 1;
            else {
                record->installed = 0;
                std::strcpy(record->fontName, name);
                error = WriteAndInstall(manager, *record, options ? options->alternateName : nullptr);
            }
            if (error && taken)
                --record->references; // the earlier holder keeps its use, now without a font
        }
        TTWriteRelease();
        // The earlier record carries the result, so the spare one is released.
        if (taken)
            GlobalFree(fresh);
        if (!error && !taken) {
            Locked<RealizedRecord> record(fresh);
            record->references = 1;
            // The record remembers its place in the list, which FontMgrUnrealizeFont uses to check
            // the handle and remove it.
            record->index = int16_t(manager.realizedCount);
            if (AppendHandle(manager.realizedList, manager.realizedCapacity, manager.realizedCount, fresh))
                ++manager.realizedCount;
            else {
                Uninstall(*record);
                error = FONTMGR_ERR_REALIZED_MEMORY;
            }
        }
        if (error) {
            // A record that was taken over is still in the list and held by its earlier user, so
            // only the new one is freed.
            if (!taken)
                GlobalFree(fresh);
            manager.lastError = error;
            return nullptr;
        }
        return used;
    }

} // namespace

} // namespace fontmanager

using namespace fontmanager;

RealizedFontHandle FontMgrRealizeFont(FontManagerHandle handle, int32_t, int32_t*,
    EmbeddedFontHandle fontHandle, const FontRealizeOptions* options)
{
    Locked<ManagerRecord> manager(handle);
    if (!manager)
        return nullptr;
    Locked<FontRecord> font(fontHandle);
    // The font's index must lie within this manager's fonts, as it selects the engine source to
    // write from.
    if (!font || font->index < 0 || font->index >= manager->fontCount) {
        manager->lastError = FONTMGR_ERR_FONT_HANDLE;
        return nullptr;
    }
    return Realize(handle, *manager, *font, options);
}

int32_t FontMgrUnrealizeFont(FontManagerHandle handle, RealizedFontHandle realized)
{
    Locked<ManagerRecord> manager(handle);
    if (!manager)
        return FONTMGR_ERR_MANAGER_HANDLE;
    {
        Locked<RealizedRecord> record(realized);
        // The list entry at the record's own index must be this same handle, which turns away
        // handles that belong to another manager.
        if (!record || record->index < 0 || uint32_t(record->index) >= manager->realizedCount
            || HandleAt(manager->realizedList, uint32_t(record->index)) != realized) {
            manager->lastError = FONTMGR_ERR_REALIZED_HANDLE;
            return FONTMGR_ERR_REALIZED_HANDLE;
        }
        // After two realizations of one name, the first release lowers the count from 2 to 1 and
        // the font stays installed.
        if (--record->references > 0)
            return 0;
        uint32_t index = uint32_t(record->index);
        RemoveHandleAt(manager->realizedList, manager->realizedCount, index);
        --manager->realizedCount;
        // Later handles have moved down one place, so their stored indexes must follow: with A, B
        // and C, removing B puts C at index 1. Otherwise C would be refused when it is released.
        for (uint32_t i = index; i < manager->realizedCount; ++i) {
            Locked<RealizedRecord> later(HandleAt(manager->realizedList, i));
            if (later)
                later->index = int16_t(i);
        }
        if (!record->installed)
            Uninstall(*record);
    }
    // Freed after the inner block, where the lock on the record ends.
    GlobalFree(realized);
    return 0;
}
