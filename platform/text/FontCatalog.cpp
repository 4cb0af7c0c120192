/*
 * Keeps the list of font faces the mapper can choose from: those installed on the host, Windows
 * names standing for some of them, and fonts added at run time. Installed files are read once, on
 * the first call to Faces; added resources are counted by name and can be removed again. The
 * public methods take the one mutex, and the generation number rises whenever the set of added
 * faces changes, which tells FontObject::Realize to map again.
 */
#include "platform/text/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <strings.h>

#include "platform/text/FontFace.h"
#include "platform/text/FontTypes.h"

namespace platform {

namespace {

    // A Windows face name and the installed family that stands in for it. An empty `rasterSizes`
    // leaves the name a scalable font; otherwise it is presented as a raster font with just those
    // sizes.
    struct WindowsFace {
        const char* name;
        const char* substitute;
        std::vector<RasterSize> rasterSizes;
        bool boldOnly = false;
    };

    const std::vector<WindowsFace>& WindowsFaces()
    {
        static const std::vector<WindowsFace> faces = {
            { "Arial", "Liberation Sans", {} },
            { "Times New Roman", "Liberation Serif", {} },
            { "Courier New", "Liberation Mono", {} },
            { "Lucida Console", "DejaVu Sans Mono", {} },
            { "MS Sans Serif", "Liberation Sans",
                { { 13, 11 }, { 16, 13 }, { 20, 16 }, { 24, 19 }, { 29, 24 }, { 37, 32 } } },
            { "MS Shell Dlg", "Liberation Sans",
                { { 13, 11 }, { 16, 13 }, { 20, 16 }, { 24, 19 }, { 29, 24 }, { 37, 32 } } },
            { "Small Fonts", "Liberation Sans",
                { { 3, 2 }, { 5, 4 }, { 6, 5 }, { 8, 6 }, { 10, 8 }, { 11, 9 } } },
            { "System", "Liberation Sans", { { 16, 13 } }, true },
            { "Courier", "Liberation Mono", { { 13, 11 }, { 16, 13 }, { 20, 16 } } },
            { "Fixedsys", "DejaVu Sans Mono", { { 15, 12 } } },
        };
        return faces;
    }

    // Installed TrueType and OpenType files, in path order so that the search order is the same
    // on every run.
    std::vector<std::pair<std::string, int>> InstalledFiles()
    {
        std::vector<std::pair<std::string, int>> files;
        if (!FcInit())
            return files;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            FcChar8* format = nullptr;
            int index = 0;
            // These strings belong to the font set, so they are copied into std::string before the
            // set is destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            // A pattern without an index leaves it at 0, the file's first face.
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch)
                continue;
            std::string kind = reinterpret_cast<const char*>(format);
            // Named instances of variable fonts carry their instance in the upper bits.
            if ((kind != "TrueType" && kind != "CFF") || (index >> 16) != 0)
                continue;
            files.emplace_back(reinterpret_cast<const char*>(file), index);
        }
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        std::sort(files.begin(), files.end());
        // Removes only neighbouring duplicates, so it depends on the sort before it.
        files.erase(std::unique(files.begin(), files.end()), files.end());
        return files;
    }

    std::shared_ptr<FaceRecord> Scalable(const std::string& family, std::shared_ptr<FontFace> face)
    {
        auto record = std::make_shared<FaceRecord>();
        record->family = family;
        record->face = std::move(face);
        record->fontType = TRUETYPE_FONTTYPE;
        return record;
    }

} // namespace

BYTE FaceRecord::CharSet() const
{
    return Description().symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
}

FontCatalog& FontCatalog::Instance()
{
    // Never deleted, so that the catalogue can still be used while other static objects are being
    // destroyed.
    static FontCatalog* catalog = new FontCatalog();
    return *catalog;
}

// Expects the caller to hold m_mutex, as Faces does. Files that do not open are left out, and
// fonts installed after the first call are not noticed.
void FontCatalog::LoadInstalled()
{
    if (m_loaded)
        return;
    m_loaded = true;
    for (const auto& [path, index] : InstalledFiles())
        if (auto face = FontFace::Open(path, index))
            m_installed.push_back(Scalable(face->Description().family, face));
    // Gathered apart because adding to m_installed inside the loop over it would invalidate its
    // iterators. Going in last, these names also come after an installed family of the same name.
    std::vector<std::shared_ptr<const FaceRecord>> windows;
    for (const WindowsFace& w : WindowsFaces()) {
        // There is no stop at the first match: each installed style of the substitute gets its own
        // record, so a regular and a bold "Liberation Sans" give two "Arial" records sharing their
        // faces.
        for (const auto& installed : m_installed) {
            if (strcasecmp(installed->family.c_str(), w.substitute) != 0)
                continue;
            const FaceDescription& d = installed->Description();
            if (w.boldOnly && d.weight < FW_BOLD)
                continue;
            auto record = Scalable(w.name, installed->face);
            if (!w.rasterSizes.empty()) {
                record->fontType = RASTER_FONTTYPE;
                record->rasterSizes = w.rasterSizes;
                // Only an upright face of normal weight is listed for a raster name, or an upright
                // bold one for a bold-only name; the other styles stay in the catalogue unlisted.
                record->listed = !d.italic && (w.boldOnly || d.weight == FW_NORMAL);
            }
            windows.push_back(record);
        }
    }
    m_installed.insert(m_installed.end(), windows.begin(), windows.end());
}

std::vector<std::shared_ptr<const FaceRecord>> FontCatalog::Faces()
{
    std::lock_guard lock(m_mutex);
    LoadInstalled();
    std::vector<std::shared_ptr<const FaceRecord>> faces;
    // The latest resource comes first and installed fonts last. The result is a copy holding
    // shared pointers, so its records outlive a later RemoveResource.
    for (auto it = m_resources.rbegin(); it != m_resources.rend(); ++it)
        faces.insert(faces.end(), it->faces.begin(), it->faces.end());
    faces.insert(faces.end(), m_installed.begin(), m_installed.end());
    return faces;
}

unsigned FontCatalog::Generation()
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

int FontCatalog::AddResource(const std::string& name, const std::string& fontPath, bool hidden)
{
    std::lock_guard lock(m_mutex);
    // Adding a known name again only raises its count: the path and `hidden` are not looked at,
    // and the generation stays, since the faces are the same.
    for (Resource& r : m_resources)
        if (r.name == name) {
            ++r.count;
            return int(r.faces.size());
        }
    Resource resource;
    resource.name = name;
    resource.count = 1;
    int count = FontFace::FaceCount(fontPath);
    for (int i = 0; i < count; ++i) {
        auto face = FontFace::Open(fontPath, i);
        if (!face)
            continue;
        auto record = Scalable(face->Description().family, face);
        record->listed = !hidden;
        resource.faces.push_back(record);
    }
    // A file that yields no face is not recorded, so a later RemoveResource of that name answers
    // false.
    if (resource.faces.empty())
        return 0;
    int added = int(resource.faces.size());
    m_resources.push_back(std::move(resource));
    ++m_generation;
    return added;
}

bool FontCatalog::RemoveResource(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_resources.begin(); it != m_resources.end(); ++it) {
        if (it->name != name)
            continue;
        // A resource added twice survives the first removal and goes with the second. The iterator
        // is invalid after the erase, so the loop must be left at once.
        if (--it->count == 0) {
            m_resources.erase(it);
            ++m_generation;
        }
        return true;
    }
    return false;
}

} // namespace platform
