#include "tools/mkshow/ShowDescription.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "docmodel/AttributeRecord.h"
#include "docmodel/EmbeddedFontList.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/RectShape.h"
#include "docmodel/RootGroup.h"
#include "docmodel/SoundItem.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/VisualKind9.h"
#include "media/WaveClip.h"
#include "media/WaveSound.h"
#include "render/DibImage.h"
#include "render/DisplayPalette.h"
#include "render/SharedPalette.h"

namespace mkshow {

namespace {

    // The words of a line: single words or "quoted names"; '#' outside quotes ends the line.
    std::vector<std::string> SplitWords(const std::string& line)
    {
        std::vector<std::string> words;
        size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (c == '#')
                break;
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
                continue;
            }
            std::string word;
            if (c == '"') {
                size_t close = line.find('"', i + 1);
                if (close == std::string::npos)
                    throw std::invalid_argument("unclosed quote");
                word = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                while (
                    i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#')
                    word.push_back(line[i++]);
            }
            words.push_back(word);
        }
        return words;
    }

    LONG Number(const std::string& word)
    {
        size_t used = 0;
        long long value = std::stoll(word, &used, 0);
        if (used != word.size() || value < -0x80000000LL || value > 0xFFFFFFFFLL)
            throw std::invalid_argument("not a 32-bit number: " + word);
        return LONG(value);
    }

    // The WAVE files of generated tones, removed when the builder program ends.
    class ToneFiles {
    public:
        ~ToneFiles()
        {
            for (const std::filesystem::path& file : m_files)
                std::filesystem::remove(file);
        }
        std::filesystem::path Add()
        {
            char name[64];
            std::snprintf(name, sizeof name, "mkshow-tone-%d-%zu.wav", int(::getpid()), m_files.size());
            m_files.push_back(std::filesystem::temp_directory_path() / name);
            return m_files.back();
        }

    private:
        std::vector<std::filesystem::path> m_files;
    };

    ToneFiles& Tones()
    {
        static ToneFiles tones;
        return tones;
    }

    void PutLe(std::string& out, DWORD value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char(value >> (8 * i)));
    }

    // A chord of sine tones, faded in and out over 20 ms so that it starts and ends without a click.
    std::string ChordWave(double seconds, const std::vector<double>& hertz)
    {
        constexpr int Rate = 22050;
        const int frames = int(seconds * Rate), fade = Rate / 50;
        std::string samples;
        for (int f = 0; f < frames; ++f) {
            double value = 0;
            for (double h : hertz)
                value += std::sin(2 * M_PI * h * f / Rate);
            double envelope = std::min({ 1.0, double(f) / fade, double(frames - 1 - f) / fade });
            auto sample
                = DWORD(uint16_t(int16_t(std::lround(9000 * envelope * value / double(hertz.size())))));
            PutLe(samples, sample, 2);
            PutLe(samples, sample, 2);
        }
        std::string wave = "RIFF";
        PutLe(wave, DWORD(36 + samples.size()), 4);
        wave += "WAVEfmt ";
        PutLe(wave, 16, 4);
        PutLe(wave, 1, 2);
        PutLe(wave, 2, 2);
        PutLe(wave, Rate, 4);
        PutLe(wave, Rate * 4, 4);
        PutLe(wave, 4, 2);
        PutLe(wave, 16, 2);
        wave += "data";
        PutLe(wave, DWORD(samples.size()), 4);
        return wave + samples;
    }

    template <typename Group = ItemGroup> Group* AddGroup(ItemGroup* parent, const std::string& name)
    {
        auto* group = new Group;
        group->SetName(CString(name.c_str()));
        parent->InsertChild(group, nullptr, TRUE);
        group->Release();
        return group;
    }

    // Pictures are made through the display palette, as the player makes them; the builder sets it up
    // when the program has none.
    class DisplayPaletteScope {
    public:
        DisplayPaletteScope()
        {
            if (g_pDisplayPalette)
                return;
            if (!g_pSharedPalette)
                g_pSharedPalette = SharedPaletteCreate(0, 0, 0, 0);
            if (!g_pSharedPalette)
                return;
            RealizeSharedPalette(g_pSharedPalette, nullptr);
            if (!g_pSharedPalette->palette)
                return;
            g_pDisplayPalette = new CPalette;
            g_pDisplayPalette->Attach(g_pSharedPalette->palette);
            m_bMade = true;
        }
        ~DisplayPaletteScope()
        {
            if (!m_bMade)
                return;
            g_pDisplayPalette->Detach();
            delete g_pDisplayPalette;
            g_pDisplayPalette = nullptr;
        }
        DisplayPaletteScope(const DisplayPaletteScope&) = delete;
        DisplayPaletteScope& operator=(const DisplayPaletteScope&) = delete;

    private:
        bool m_bMade = false;
    };

    class ShowBuilder {
    public:
        ShowBuilder(TimelineDocument& document, std::string baseDirectory)
            : m_document(document)
            , m_baseDirectory(std::move(baseDirectory))
        {
            auto* root = new RootGroup;
            m_document.SetRootGroup(root);
            m_scenes = AddGroup<AuxGroup>(root, "Scenes");
            root->SetSceneGroup(m_scenes);
            m_show = AddGroup(root, "Show");
            root->SetShowGroup(m_show);
            for (int i = 0; i < RootGroup::WorkGroupCount; ++i)
                root->SetWorkGroup(i, AddGroup<AuxGroup>(root, "Work"));
            m_settings = new PlaySettings;
            m_document.SetPlaySettings(m_settings);
            m_stage = new AttributeRecord;
            m_stageHolder = new AttributeHolder(m_stage);
            m_stage->Release();
            m_document.SetStageHolder(m_stageHolder);
            m_stageHolder->Release();
        }

        void Command(const std::vector<std::string>& words)
        {
            const std::string& command = words[0];
            if (command == "kind") {
                Expect(words, 2);
                m_document.SetKindFlag(Number(words[1]));
            } else if (command == "stage") {
                Expect(words, 3);
                m_stage->m_nWidth = Number(words[1]);
                m_stage->m_nHeight = Number(words[2]);
            } else if (command == "settings") {
                Settings(words);
            } else if (command == "font") {
                Expect(words, 3);
                Font(words[1], words[2]);
            } else if (command == "scene") {
                Expect(words, 2);
                auto* scene = AddGroup<VisualKind9>(m_scenes, words[1]);
                // Scenes are pages of the stage's size.
                scene->SetPageSizeHolder(m_stageHolder);
                CloseGroups(0);
                m_containers.assign(1, scene);
                m_last = scene;
            } else if (command == "show") {
                Expect(words, 1);
                CloseGroups(0);
                m_containers.assign(1, m_show);
                m_last = nullptr;
            } else if (command == "group") {
                Expect(words, 2);
                m_containers.push_back(AddGroup(Container(), words[1]));
                m_last = m_containers.back();
            } else if (command == "end") {
                Expect(words, 1);
                if (m_containers.size() < 2)
                    throw std::invalid_argument("end without group");
                CloseGroups(m_containers.size() - 1);
            } else if (command == "times") {
                Expect(words, 3);
                TimeValue start;
                TimeValue end;
                start.SetFrames(Number(words[1]));
                end.SetFrames(Number(words[2]));
                Last()->SetStartTime(&start);
                Last()->SetEndTime(&end);
            } else if (command == "bounds") {
                Expect(words, 5);
                CRect rect(Number(words[1]), Number(words[2]), Number(words[3]), Number(words[4]));
                Last()->SetBounds(rect, nullptr);
                m_placed.insert(Last());
            } else if (command == "disabled") {
                Expect(words, 1);
                Last()->SetEnabled(FALSE);
            } else if (command == "picture") {
                Expect(words, 4);
                Picture(Number(words[1]), Number(words[2]), words[3]);
            } else if (command == "image") {
                Expect(words, 5);
                auto* item = NewImageItem(words[1], Number(words[2]), Number(words[3]), Number(words[4]));
                Container()->InsertChild(item, nullptr, TRUE);
                item->Release();
                m_last = item;
            } else if (command == "background") {
                Expect(words, 4);
                auto* page = dynamic_cast<VisualItem*>(Container());
                if (!page || m_containers.size() != 1)
                    throw std::invalid_argument("a background belongs to a scene");
                CRect stage(-m_stage->m_nWidth / 2, m_stage->m_nHeight / 2, m_stage->m_nWidth / 2,
                    -m_stage->m_nHeight / 2);
                GraphicItem* item
                    = NewImageItem("Background", Number(words[1]), Number(words[2]), Number(words[3]));
                item->SetBounds(stage, nullptr);
                page->SetBackground(item);
                item->Release();
            } else if (command == "shape") {
                Expect(words, 6);
                auto* shape = new RectShape;
                shape->SetRect(CRect(Number(words[1]), Number(words[2]), Number(words[3]), Number(words[4])));
                shape->SetValue(Number(words[5]), FALSE);
                m_document.GetObjectArray(0).Add(shape);
            } else if (command == "sound") {
                Expect(words, 3);
                std::filesystem::path file(words[2]);
                if (file.is_relative())
                    file = std::filesystem::path(m_baseDirectory) / file;
                AddSound(words[1], file);
            } else if (command == "tone") {
                if (words.size() < 4)
                    throw std::invalid_argument("tone takes a name, seconds and frequencies");
                double seconds = std::stod(words[2]);
                std::vector<double> hertz;
                for (size_t i = 3; i < words.size(); ++i)
                    hertz.push_back(std::stod(words[i]));
                if (seconds <= 0 || seconds > 600)
                    throw std::invalid_argument("a tone lasts up to 600 seconds");
                std::filesystem::path file = Tones().Add();
                std::ofstream(file, std::ios::binary) << ChordWave(seconds, hertz);
                AddSound(words[1], file);
            } else {
                throw std::invalid_argument("unknown command " + command);
            }
        }

        // A sound item over a WAVE file; its sound is stored with the format-adaptation flag, so
        // that the player mixes in the sounds' own quality.
        void AddSound(const std::string& name, const std::filesystem::path& file)
        {
            auto clip = std::make_unique<WaveClip>();
            clip->SetFileName(CString(file.string().c_str()));
            if (clip->ReadHeader(1) != 0)
                throw std::invalid_argument("not a WAVE file of 8 or 16 bits: " + file.string());
            auto sound = std::make_unique<WaveSound>();
            sound->SetClip(std::move(clip));
            sound->SetNameFromPath(name.c_str());
            sound->Open();
            SoundObject::SetFormatAdaptation(1);
            auto* item = new SoundItem;
            item->SetName(CString(name.c_str()));
            item->SetSound(std::move(sound));
            Container()->InsertChild(item, nullptr, TRUE);
            item->Release();
            m_last = item;
        }

        // Closes the open groups down to count containers; a group given no bounds takes the union
        // of its children's, as a group made around its objects has.
        void CloseGroups(size_t count)
        {
            while (m_containers.size() > std::max<size_t>(count, 1)) {
                ItemGroup* group = m_containers.back();
                m_containers.pop_back();
                if (!m_placed.count(group) && group->GetChildCount() > 0)
                    group->FitToChildren(nullptr);
            }
        }

    private:
        static void Expect(const std::vector<std::string>& words, size_t count)
        {
            if (words.size() != count)
                throw std::invalid_argument(words[0] + " takes " + std::to_string(count - 1) + " values");
        }

        ItemGroup* Container()
        {
            if (m_containers.empty())
                throw std::invalid_argument("no scene or show group to put it in");
            return m_containers.back();
        }

        TimelineItem* Last()
        {
            if (!m_last)
                throw std::invalid_argument("no scene or group to apply it to");
            return m_last;
        }

        void Settings(const std::vector<std::string>& words)
        {
            if (words.size() % 2 == 0)
                throw std::invalid_argument("settings takes key and value pairs");
            const std::map<std::string, LONG*> keys = {
                { "autoadvance", &m_settings->m_nAutoAdvance },
                { "loop", &m_settings->m_nLoop },
                { "cursor", &m_settings->m_nShowCursor },
                { "penwidth", &m_settings->m_nPenWidth },
                { "pencolor", reinterpret_cast<LONG*>(&m_settings->m_penColor) },
                { "embedfonts", &m_settings->m_nEmbedFonts },
                { "embedmedia", &m_settings->m_nEmbedMedia },
            };
            for (size_t i = 1; i < words.size(); i += 2) {
                auto key = keys.find(words[i]);
                if (key == keys.end())
                    throw std::invalid_argument("unknown setting " + words[i]);
                *key->second = Number(words[i + 1]);
            }
        }

        void Font(const std::string& name, const std::string& path)
        {
            std::filesystem::path file(path);
            if (file.is_relative())
                file = std::filesystem::path(m_baseDirectory) / file;
            std::ifstream in(file, std::ios::binary);
            if (!in)
                throw std::invalid_argument("cannot read font file " + file.string());
            std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!m_document.GetFontList())
                m_document.SetFontList(new EmbeddedFontList);
            if (!m_document.GetFontList()->AddFont(CString(name.c_str()), data))
                throw std::invalid_argument("the font manager refuses " + file.string());
        }

        void Picture(LONG width, LONG height, const std::string& fill)
        {
            DWORD rop = 0;
            if (fill == "white")
                rop = WHITENESS;
            else if (fill == "black")
                rop = BLACKNESS;
            else
                throw std::invalid_argument("a picture is white or black");
            auto* image = new DibImage;
            if (!image->CreateBitmap(width, height, 1, 24) || !image->FillRect(nullptr, rop)) {
                image->Release();
                throw std::invalid_argument("cannot make a picture of that size");
            }
            Last()->SetCache(image);
        }

        // A graphic item showing a picture of one colour (0xRRGGBB), with the picture's size in model
        // lengths at 96 pixels per inch as its bounds until bounds are given.
        GraphicItem* NewImageItem(const std::string& name, LONG width, LONG height, LONG colour)
        {
            if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
                throw std::invalid_argument("an image is 1 to 4096 pixels wide and high");
            LONG stride = (width * 3 + 3) & ~3;
            HGLOBAL dib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + SIZE_T(stride) * SIZE_T(height));
            auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
            header->biSize = sizeof(BITMAPINFOHEADER);
            header->biWidth = width;
            header->biHeight = height;
            header->biPlanes = 1;
            header->biBitCount = 24;
            header->biCompression = BI_RGB;
            header->biSizeImage = DWORD(stride * height);
            BYTE* bits = reinterpret_cast<BYTE*>(header + 1);
            for (LONG y = 0; y < height; ++y) {
                for (LONG x = 0; x < width; ++x) {
                    BYTE* pixel = bits + y * stride + x * 3;
                    pixel[0] = BYTE(colour);
                    pixel[1] = BYTE(colour >> 8);
                    pixel[2] = BYTE(colour >> 16);
                }
            }
            GlobalUnlock(dib);
            auto* image = new DibImage;
            BOOL made = image->SetFromDib(dib);
            GlobalFree(dib);
            if (!made) {
                image->Release();
                throw std::invalid_argument("cannot make an image of that size");
            }
            auto* item = new GraphicItem;
            item->SetName(CString(name.c_str()));
            const LONG unitsPerPixel = 254000 / 96;
            item->SetBounds(CRect(0, height * unitsPerPixel, width * unitsPerPixel, 0), nullptr);
            item->AttachDrawable(image);
            return item;
        }

        TimelineDocument& m_document;
        std::string m_baseDirectory;
        AuxGroup* m_scenes;
        ItemGroup* m_show;
        PlaySettings* m_settings;
        AttributeRecord* m_stage;
        AttributeHolder* m_stageHolder;
        std::vector<ItemGroup*> m_containers;
        std::set<TimelineItem*> m_placed;
        TimelineItem* m_last = nullptr;
    };

} // namespace

void BuildShow(std::istream& in, const std::string& baseDirectory, TimelineDocument& document)
{
    DisplayPaletteScope palette;
    ShowBuilder builder(document, baseDirectory);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        try {
            std::vector<std::string> words = SplitWords(line);
            if (!words.empty())
                builder.Command(words);
        } catch (const std::logic_error& error) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + error.what());
        }
    }
    builder.CloseGroups(0);
}

void WriteShow(std::istream& in, const std::string& baseDirectory, const std::string& path)
{
    TimelineDocument document;
    BuildShow(in, baseDirectory, document);
    if (!document.OnSaveDocument(path.c_str()))
        throw std::runtime_error("cannot write " + path);
}

} // namespace mkshow
