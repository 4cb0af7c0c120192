/*
 * Builds a timeline document from a text description, read line by line. BuildShow splits each
 * line into words for a single ShowBuilder, which keeps a stack of open containers and the object
 * made last: commands that make something put it in the innermost container, and commands that
 * modify go to the last object. While a drawing is open, its lines go to the drawing instead.
 * Times and motions wait until the input ends, when Finish hands times down from holder to held
 * and turns the collected keys into motions. WriteShow does the same with a document of its own
 * and then saves it.
 */
#include "tools/mkshow/ShowDescription.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "docmodel/AttributeRecord.h"
#include "docmodel/CelGroup.h"
#include "docmodel/EmbeddedFontList.h"
#include "docmodel/FrameToCelTable.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/LinkedVisual.h"
#include "docmodel/MediaFileItem.h"
#include "docmodel/PathMotion.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/RectShape.h"
#include "docmodel/RootGroup.h"
#include "docmodel/SequenceSegment.h"
#include "docmodel/SoundItem.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/VisualKind9.h"
#include "media/WaveClip.h"
#include "media/WaveSound.h"
#include "modelcore/Ref.h"
#include "render/DibImage.h"
#include "render/DisplayPalette.h"
#include "render/MetafilePicture.h"
#include "render/SharedPalette.h"
#include "render/TransitionRenderer.h"
#include "tools/mkshow/DescriptionWords.h"
#include "tools/mkshow/DrawnPicture.h"
#include "tools/mkshow/EmfPicture.h"
#include "tools/mkshow/LinkedContents.h"
#include "tools/mkshow/PngPicture.h"

namespace mkshow {

namespace {

    // Model lengths of one pixel of a picture at 96 pixels per inch.
    constexpr LONG UnitsPerPixel = 254000 / 96;
    // A scale factor is kept as a whole number of ten-millionths, so a factor of 1.5 becomes
    // 15000000.
    constexpr double UnitScale = 10000000.0;

    // The WAVE files of generated tones, removed when the builder program ends.
    class ToneFiles {
    public:
        // A path whose file was never written does no harm here, since remove just returns false
        // for it.
        ~ToneFiles()
        {
            for (const std::filesystem::path& file : m_files)
                std::filesystem::remove(file);
        }
        // Hands out a path only; the caller writes the file. The process id keeps builders running
        // side by side apart and the index keeps the tones of one run apart: process 812 gets
        // mkshow-tone-812-0.wav, then mkshow-tone-812-1.wav.
        std::filesystem::path Add()
        {
            char name[64];
            std::snprintf(name, sizeof name, "mkshow-tone-%d-%zu.wav", int(::getpid()), m_files.size());
            m_files.push_back(std::filesystem::temp_directory_path() / name);
            return m_files.back();
        }

    private:
        // Its length is also the number of the next file, so entries must stay in place while the
        // program runs.
        std::vector<std::filesystem::path> m_files;
    };

    // The list is made on first use and lives until the program exits, not just for one BuildShow
    // call. A sound that goes by its file name can thus still find the file when the document is
    // saved after the build.
    ToneFiles& Tones()
    {
        static ToneFiles tones;
        return tones;
    }

    // Appends the low bytes of the value, least significant first, as WAVE headers and samples
    // need: 22050 (0x5622) in four bytes gives 22 56 00 00. At most 4 bytes may be asked for,
    // because shifting a DWORD by 32 bits or more is undefined.
    void PutLe(std::string& out, DWORD value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char(value >> (8 * i)));
    }

    // A chord of sine tones, faded in and out over 20 ms so that it starts and ends without a click.
    std::string ChordWave(double seconds, const std::vector<double>& hertz)
    {
        constexpr int Rate = 22050;
        // Half a second gives 11025 frames, and the fade is 441 frames at either end. The 600
        // second limit on tones keeps the result near 53 MB, well inside the 32-bit sizes of the
        // header.
        const int frames = int(seconds * Rate), fade = Rate / 50;
        std::string samples;
        for (int f = 0; f < frames; ++f) {
            double value = 0;
            for (double h : hertz)
                value += std::sin(2 * M_PI * h * f / Rate);
            // The smallest of full volume, the rising ramp and the falling ramp wins, so the first
            // and last frames are exactly 0. A tone shorter than two fades never reaches full
            // volume: 441 frames peak at 220/441, about half.
            double envelope = std::min({ 1.0, double(f) / fade, double(frames - 1 - f) / fade });
            // Dividing by the number of tones keeps the sum within 9000 either way, so it fits 16
            // bits however many tones are mixed. The list must not be empty; the tone command
            // makes sure of one frequency at least.
            auto sample
                = DWORD(uint16_t(int16_t(std::lround(9000 * envelope * value / double(hertz.size())))));
            // The same sample goes out twice, once for the left and once for the right channel.
            PutLe(samples, sample, 2);
            PutLe(samples, sample, 2);
        }
        std::string wave = "RIFF";
        // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk
        // and 8 for the data chunk's header make 36. Half a second has 44100 bytes of samples and
        // so writes 44136.
        PutLe(wave, DWORD(36 + samples.size()), 4);
        wave += "WAVEfmt ";
        // The format chunk: 16 bytes long, PCM, 2 channels, the rate, bytes per second, bytes per
        // frame, bits per sample. The last three follow from two channels of two bytes, so they
        // must change together with the sample loop above.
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

    // Makes a named group under the parent. The reference from new is released once the group is
    // inserted, so the returned pointer is borrowed and good only while the parent keeps the
    // group.
    template <typename Group = ItemGroup> Group* AddGroup(ItemGroup* parent, const std::string& name)
    {
        auto* group = new Group;
        group->SetName(CString(name.c_str()));
        parent->InsertChild(group, nullptr, TRUE);
        group->Release();
        return group;
    }

    // Transition kinds by name; numbers 1 to 39 are taken as they stand.
    const std::map<std::string, LONG>& EffectKinds()
    {
        // Kinds 4 to 16 have no name here and can only be given by number.
        static const std::map<std::string, LONG> kinds = {
            { "wipe", 1 },
            { "cells", 2 },
            { "dissolve", 3 },
            { "boxes", 17 },
            { "checkerboard", 18 },
            { "circle-in", 19 },
            { "circle-out", 20 },
            { "box-in", 21 },
            { "box-out", 22 },
            { "diamond-in", 23 },
            { "diamond-out", 24 },
            { "blinds", 25 },
            { "streaks", 26 },
            { "block-dissolve", 27 },
            { "random-blocks", 28 },
            { "random-bars", 29 },
            { "random-columns", 30 },
            { "split", 31 },
            { "bars", 32 },
            { "ripple", 33 },
            { "spiral", 34 },
            { "clock", 35 },
            { "pinwheel", 36 },
            { "strips", 37 },
            { "doors", 38 },
            { "random", 39 },
        };
        return kinds;
    }

    const std::map<std::string, LONG>& PlayModes()
    {
        static const std::map<std::string, LONG> modes = {
            { "first", PlayFirstCel },
            { "loop", PlayLoop },
            { "reverse", PlayReverse },
            { "pingpong", PlayPingPong },
            { "random", PlayRandom },
        };
        return modes;
    }

    // Pictures are made through the display palette, as the player makes them; the builder sets it up
    // when the program has none.
    class DisplayPaletteScope {
    public:
        // Each early return leaves m_bMade false, so the destructor then touches nothing. A
        // display palette that already exists is used as it is and stays its owner's.
        DisplayPaletteScope()
        {
            if (g_pDisplayPalette)
                return;
            // A shared palette made here is not taken down by the destructor, so a later build
            // finds it and uses it again.
            if (!g_pSharedPalette)
                g_pSharedPalette = SharedPaletteCreate(0, 0, 0, 0);
            if (!g_pSharedPalette)
                return;
            RealizeSharedPalette(g_pSharedPalette, nullptr);
            if (!g_pSharedPalette->palette)
                return;
            g_pDisplayPalette = new CPalette;
            // The CPalette only wraps the handle; the handle still belongs to the shared palette.
            g_pDisplayPalette->Attach(g_pSharedPalette->palette);
            m_bMade = true;
        }
        ~DisplayPaletteScope()
        {
            if (!m_bMade)
                return;
            // Detach has to come before delete: the CPalette destructor deletes the handle it
            // holds, which would leave the shared palette with a dead one.
            g_pDisplayPalette->Detach();
            delete g_pDisplayPalette;
            g_pDisplayPalette = nullptr;
        }
        // A copy would detach and delete the same global palette a second time.
        DisplayPaletteScope(const DisplayPaletteScope&) = delete;
        DisplayPaletteScope& operator=(const DisplayPaletteScope&) = delete;

    private:
        // True only when this scope made g_pDisplayPalette and so must remove it.
        bool m_bMade = false;
    };

    // Holds the state of one build. Its plain pointers into the document are borrowed, so the
    // document must outlive the builder, and an object noted in the lists must stay alive until
    // Finish has walked them.
    class ShowBuilder {
    public:
        // Sets up the fixed frame of a document before any command runs: the root with its scene,
        // show and work groups, the play settings and the stage record. The stage record and its
        // holder are released after being handed on, so m_stage and m_stageHolder are borrowed
        // from then on.
        ShowBuilder(TimelineDocument& document, std::vector<std::string> searchDirectories)
            : m_document(document)
            , m_search(std::move(searchDirectories))
        {
            auto* root = new RootGroup;
            m_document.SetRootGroup(root);
            m_scenes = AddGroup<AuxGroup>(root, "Scenes");
            root->SetSceneGroup(m_scenes);
            m_show = AddGroup(root, "Show");
            root->SetShowGroup(m_show);
            for (int i = 0; i < RootGroup::WorkGroupCount; ++i)
                root->SetWorkGroup(i, AddGroup<AuxGroup>(root, "Work"));
            // Needs the finished root, and is given the holder list because Linked itself notes no
            // holders.
            m_contents = std::make_unique<LinkedContents>(*root, m_holders);
            m_settings = new PlaySettings;
            m_document.SetPlaySettings(m_settings);
            m_stage = new AttributeRecord;
            m_stageHolder = new AttributeHolder(m_stage);
            m_stage->Release();
            m_document.SetStageHolder(m_stageHolder);
            m_stageHolder->Release();
        }

        // An open drawing takes all lines, so its "end" closes the drawing and not the group
        // around it. The words must not be empty, which BuildShow sees to by skipping blank lines.
        void Line(const std::vector<std::string>& words)
        {
            if (m_drawing) {
                if (words[0] == "end") {
                    Expect(words, 1);
                    FinishDrawing();
                } else {
                    m_drawing->Command(words);
                }
                return;
            }
            Command(words);
        }

        // Closes what is still open and gives every object without times of its own the times of
        // what holds it, then the motions their keys.
        void Finish()
        {
            // Groups left open at the end of the input are closed below, but a drawing has no item
            // until its "end", so a missing one is an error.
            if (m_drawing)
                throw std::invalid_argument("drawing without end");
            CloseGroups(0);
            // The order of the list matters: a holder comes before what it holds, so its times are
            // settled when they are copied. With times 0 to 100 on a group, an untimed group
            // inside it gets 0 to 100 first and then passes them to its own items. Scenes are not
            // in the list and keep the times they have.
            for (const auto& [item, holder] : m_holders) {
                if (m_timed.count(item))
                    continue;
                item->SetStartTime(holder->GetStartTime());
                item->SetEndTime(holder->GetEndTime());
            }
            // All keys of one object, position and scale alike, go into a single path. A cel group
            // without keys is here too and gets a motion with an empty path.
            for (auto& [item, keys] : m_keys) {
                MotionPath path;
                for (const Key& key : keys) {
                    TimeValue t;
                    t.SetFrames(key.frame);
                    if (key.scale)
                        path.SetScaleKey(t, key.value);
                    else
                        path.SetPositionKey(t, key.value);
                }
                auto* motion = new PathMotion(item);
                motion->SetPath(path);
                item->SetController(motion, TRUE);
                motion->Release();
            }
            // Runs last, once times and motions are in place.
            m_contents->Finish(*m_scenes, m_document);
        }

    private:
        struct Key {
            // Says how to read value: true for factors multiplied by UnitScale, false for an
            // offset in model lengths.
            bool scale;
            LONG frame;
            POINT value;
        };
        // A drawing being described, for a graphic item or a scene's background.
        struct PendingDrawing {
            std::string name;
            // Picks the target at "end": SetBackground when true, AddItem when false.
            bool background;
        };

        // Carries out one command outside a drawing. The counts given to Expect include the
        // command word, so "stage W H" is 3. A bad line throws, and what earlier lines made stays
        // in the document.
        void Command(const std::vector<std::string>& words)
        {
            const std::string& command = words[0];
            if (command == "kind") {
                Expect(words, 2);
                m_document.SetKindFlag(Number(words[1]));
            } else if (command == "stage") {
                // Backgrounds and references read the size at the moment they are made, so this
                // line has to come before them; a later one does not resize them.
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
                // Closes the groups of the previous scene first, so that they still get their
                // fitted bounds. CloseGroups leaves the old bottom container, which the next line
                // replaces.
                CloseGroups(0);
                m_containers.assign(1, scene);
                m_last = scene;
            } else if (command == "show") {
                Expect(words, 1);
                CloseGroups(0);
                m_containers.assign(1, m_show);
                // Unlike a scene, the show group does not become the last object: "times" or
                // "bounds" right after "show" throws until something has been made.
                m_last = nullptr;
            } else if (command == "group" || command == "cels") {
                Expect(words, 2);
                ItemGroup* holder = Container();
                ItemGroup* group
                    = command == "cels" ? AddGroup<CelGroup>(holder, words[1]) : AddGroup(holder, words[1]);
                // Noted before anything can be put inside, which keeps holders ahead of their
                // contents in the list.
                m_holders.emplace_back(group, holder);
                // A cel group shows its cels through its motion, which needs no keys.
                if (command == "cels")
                    m_keys.emplace_back(group, std::vector<Key> {});
                // From here on new objects go into this group. It is also the last object, but
                // only until something is made in it, so its own times, bounds and keys must be
                // given before its contents.
                m_containers.push_back(group);
                m_last = group;
            } else if (command == "end") {
                Expect(words, 1);
                // One container means only the scene or show group is open, and those are closed
                // by the next "scene" or "show", not by "end".
                if (m_containers.size() < 2)
                    throw std::invalid_argument("end without group");
                // Closes just the innermost group. The last object stays what it was, so a
                // following "times" still goes to the item made last inside the group, not to the
                // group.
                CloseGroups(m_containers.size() - 1);
            } else if (command == "times") {
                Expect(words, 3);
                TimeValue start;
                TimeValue end;
                start.SetFrames(Number(words[1]));
                end.SetFrames(Number(words[2]));
                Last()->SetStartTime(&start);
                Last()->SetEndTime(&end);
                // Marks the times as the object's own, so that Finish does not overwrite them with
                // its holder's.
                m_timed.insert(Last());
            } else if (command == "bounds") {
                Expect(words, 5);
                // The order is left, top, right, bottom, with y growing upwards, so top is
                // normally the larger number.
                CRect rect(Number(words[1]), Number(words[2]), Number(words[3]), Number(words[4]));
                // A media file item itself only moves; its place is given here.
                if (auto* media = dynamic_cast<MediaFileItem*>(Last()))
                    media->TimelineItem::SetBounds(rect, nullptr);
                else
                    Last()->SetBounds(rect, nullptr);
                // Keeps CloseGroups from replacing these bounds with the union of the children's.
                m_placed.insert(Last());
            } else if (command == "disabled") {
                Expect(words, 1);
                Last()->SetEnabled(FALSE);
            } else if (command == "picture") {
                Expect(words, 4);
                Picture(Number(words[1]), Number(words[2]), words[3]);
            } else if (command == "image") {
                Expect(words, 5);
                AddItem(
                    NewImageItem(words[1], SolidImage(Number(words[2]), Number(words[3]), Number(words[4]))));
            } else if (command == "png") {
                Expect(words, 3);
                // ReadPngPicture returns a reference for the caller, which adopt takes over
                // without adding another.
                AddItem(NewImageItem(words[1], adopt(ReadPngPicture(FindFile(words[2])))));
            } else if (command == "emf") {
                Expect(words, 3);
                EmfPicture emf = ReadEmfPicture(FindFile(words[2]));
                AddItem(NewItem(words[1], adopt(emf.picture), emf.width, emf.height));
            } else if (command == "drawing") {
                Expect(words, 4);
                // Switches Line to drawing mode. The item is made only at the matching "end", with
                // the name kept in m_pending.
                m_drawing = std::make_unique<DrawnPicture>(Number(words[2]), Number(words[3]));
                m_pending = PendingDrawing { words[1], false };
            } else if (command == "background") {
                Background(words);
            } else if (command == "reference" || command == "contents" || command == "slot"
                || command == "tied") {
                Linked(words);
            } else if (command == "thumbnail") {
                Thumbnail(words);
            } else if (command == "in" || command == "out") {
                Effect(words);
            } else if (command == "position" || command == "scale") {
                MotionKey(words);
            } else if (command == "sequence") {
                Sequence(words);
            } else if (command == "shape") {
                Expect(words, 6);
                const CRect rect(Number(words[1]), Number(words[2]), Number(words[3]), Number(words[4]));
                const LONG value = Number(words[5]);
                auto* shape = new RectShape;
                shape->SetRect(rect);
                shape->SetValue(value, FALSE);
                // Shapes go into the document's object array, not into a scene, so no container
                // need be open. The last object does not change either.
                m_document.GetObjectArray(0).Add(shape);
            } else if (command == "sound") {
                Expect(words, 3);
                AddSound(words[1], FindFile(words[2]));
            } else if (command == "media") {
                Expect(words, 3);
                AddMedia(words[1], FindFile(words[2]));
            } else if (command == "tone") {
                // The word count guarantees at least one frequency, which ChordWave relies on.
                if (words.size() < 4)
                    throw std::invalid_argument("tone takes a name, seconds and frequencies");
                // When the text is no number or is out of range, stod throws a kind of
                // logic_error, so BuildShow reports it with its line number like other mistakes.
                double seconds = std::stod(words[2]);
                std::vector<double> hertz;
                for (size_t i = 3; i < words.size(); ++i)
                    hertz.push_back(std::stod(words[i]));
                if (seconds <= 0 || seconds > 600)
                    throw std::invalid_argument("a tone lasts up to 600 seconds");
                std::filesystem::path file = Tones().Add();
                // The stream is a temporary, closed at the end of this statement, so the file is
                // complete on disk before AddSound reads its header.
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
            // Anything but 0 means the header could not be used; checking here stops the build
            // before an item is made.
            if (clip->ReadHeader(1) != 0)
                throw std::invalid_argument("not a WAVE file of 8 or 16 bits: " + file.string());
            auto sound = std::make_unique<WaveSound>();
            sound->SetClip(std::move(clip));
            sound->SetNameFromPath(name.c_str());
            sound->Open();
            // A static call, not tied to this sound, so it is made before the sound is handed to
            // its item.
            SoundObject::SetFormatAdaptation(1);
            Ref<SoundItem> item = adopt(new SoundItem);
            item->SetName(CString(name.c_str()));
            item->SetSound(std::move(sound));
            // Throws when no scene or show is open; the item is then freed by its Ref, since
            // nothing else holds it yet.
            ItemGroup* holder = Container();
            holder->InsertChild(item, nullptr, TRUE);
            m_holders.emplace_back(item, holder);
            m_last = item;
        }

        // A media file item playing the file, as large as its picture at 96 pixels per inch at the
        // stage's centre.
        void AddMedia(const std::string& name, const std::string& file)
        {
            Ref<MediaFileItem> item = adopt(new MediaFileItem);
            item->SetName(CString(name.c_str()));
            item->SetPath(CString(file.c_str()));
            // The size comes from the player, so the path must be set first.
            const RECT& source = item->GetPlayer()->GetDisplayRect();
            const LONG width = (source.right - source.left) * LONG(UnitsPerInch) / 96;
            const LONG height = (source.bottom - source.top) * LONG(UnitsPerInch) / 96;
            // A file without a picture size is taken as one that cannot be played.
            if (width <= 0 || height <= 0)
                throw std::invalid_argument("not a video the media devices play: " + file);
            // Subtracting the half from the whole keeps odd sizes exact: a width of 5 runs from -2
            // to 3, a height of 5 from 2 down to -3.
            item->TimelineItem::SetBounds(
                CRect(-width / 2, height / 2, width - width / 2, height / 2 - height), nullptr);
            ItemGroup* holder = Container();
            holder->InsertChild(item, nullptr, TRUE);
            m_holders.emplace_back(item, holder);
            m_last = item;
        }

        // Closes the open groups down to count containers; a group given no bounds takes the union
        // of its children's, as a group made around its objects has.
        void CloseGroups(size_t count)
        {
            // The limit of 1 protects the scene or show group at the bottom, so counts 0 and 1 do
            // the same, and an empty stack is left alone.
            while (m_containers.size() > std::max<size_t>(count, 1)) {
                // Works from the innermost group outwards, so an outer group's union already sees
                // the fitted bounds of the groups inside it.
                ItemGroup* group = m_containers.back();
                m_containers.pop_back();
                // An empty group has nothing to take a union of and keeps the bounds it has.
                if (!m_placed.count(group) && group->GetChildCount() > 0)
                    group->FitToChildren(nullptr);
            }
        }

        // The innermost open container, or an error before the first "scene" or "show". Callers
        // look it up before inserting, so a misplaced command adds nothing.
        ItemGroup* Container()
        {
            if (m_containers.empty())
                throw std::invalid_argument("no scene or show group to put it in");
            return m_containers.back();
        }

        // The object that modifying commands apply to: the one made last, even if the group
        // holding it has been closed since.
        TimelineItem* Last()
        {
            if (!m_last)
                throw std::invalid_argument("no scene, group or item to apply it to");
            return m_last;
        }

        // Gives the scene only while no group is open in it. With the show group at the bottom the
        // cast yields null, and an empty stack counts as no scene too.
        VisualItem* CurrentScene()
        {
            auto* page = m_containers.size() == 1 ? dynamic_cast<VisualItem*>(m_containers[0]) : nullptr;
            if (!page)
                throw std::invalid_argument("a background belongs to a scene");
            return page;
        }

        // A relative file name is found beside the description, then in the search directories.
        std::string FindFile(const std::string& name) const
        {
            std::filesystem::path file(name);
            if (file.is_absolute())
                return file.string();
            // The first directory that has the file wins, so an earlier one hides files of the
            // same name in later ones.
            for (const std::string& directory : m_search) {
                std::filesystem::path candidate = std::filesystem::path(directory) / file;
                if (std::filesystem::exists(candidate))
                    return candidate.string();
            }
            // A file found nowhere still gets a path, in the first directory, so the reader's
            // error can name a full place. With directories shows and lib, a.png found only in lib
            // gives lib/a.png, and in neither gives shows/a.png.
            return (std::filesystem::path(m_search.empty() ? "." : m_search.front()) / file).string();
        }

        void Settings(const std::vector<std::string>& words)
        {
            // The command word plus pairs makes an odd count. "settings" alone passes and changes
            // nothing.
            if (words.size() % 2 == 0)
                throw std::invalid_argument("settings takes key and value pairs");
            // Maps each key to the field it sets. The pen colour is written through a LONG
            // pointer, so its number is stored bit for bit with no conversion.
            const std::map<std::string, LONG*> keys = {
                { "autoadvance", &m_settings->m_nAutoAdvance },
                { "loop", &m_settings->m_nLoop },
                { "cursor", &m_settings->m_nShowCursor },
                { "penwidth", &m_settings->m_nPenWidth },
                { "pencolor", reinterpret_cast<LONG*>(&m_settings->m_penColor) },
                { "embedfonts", &m_settings->m_nEmbedFonts },
                { "embedmedia", &m_settings->m_nEmbedMedia },
            };
            // Pairs are applied from left to right, so a key given twice keeps its last value.
            for (size_t i = 1; i < words.size(); i += 2) {
                auto key = keys.find(words[i]);
                if (key == keys.end())
                    throw std::invalid_argument("unknown setting " + words[i]);
                *key->second = Number(words[i + 1]);
            }
        }

        void Font(const std::string& name, const std::string& path)
        {
            std::string file = FindFile(path);
            std::ifstream in(file, std::ios::binary);
            if (!in)
                throw std::invalid_argument("cannot read font file " + file);
            // The extra parentheses around the first iterator keep this from being read as a
            // function declaration.
            std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The list is made with the first font, so this builder gives none to a document whose
            // description names no font.
            if (!m_document.GetFontList())
                m_document.SetFontList(new EmbeddedFontList);
            if (!m_document.GetFontList()->AddFont(CString(name.c_str()), data))
                throw std::invalid_argument("the font manager refuses " + file);
        }

        void Picture(LONG width, LONG height, const std::string& fill)
        {
            // WHITENESS and BLACKNESS fill without a source or a brush, which is why only these
            // two colours are offered.
            DWORD rop = 0;
            if (fill == "white")
                rop = WHITENESS;
            else if (fill == "black")
                rop = BLACKNESS;
            else
                throw std::invalid_argument("a picture is white or black");
            TimelineItem* item = Last();
            Ref<DibImage> image = adopt(new DibImage);
            // One plane of 24 bits. Either step can fail, for instance on a size the bitmap cannot
            // have.
            if (!image->CreateBitmap(width, height, 1, 24) || !image->FillRect(nullptr, rop))
                throw std::invalid_argument("cannot make a picture of that size");
            // Leak gives up the local reference, so the item takes it over.
            item->SetCache(image.Leak());
        }

        // thumbnail W H 0xRRGGBB | thumbnail png PATH: the scene's picture in the open dialog's preview.
        void Thumbnail(const std::vector<std::string>& words)
        {
            // Checked before an image is read or made, so a misplaced line costs no file access.
            VisualItem* scene = CurrentScene();
            Ref<DibImage> image;
            if (words.size() == 3 && words[1] == "png")
                image = adopt(ReadPngPicture(FindFile(words[2])));
            else if (words.size() == 4)
                image = SolidImage(Number(words[1]), Number(words[2]), Number(words[3]));
            else
                throw std::invalid_argument("thumbnail takes W H 0xRRGGBB or png FILE");
            scene->SetThumbnail(image);
        }

        // background W H 0xRRGGBB | background png PATH | background drawing W H ... end
        void Background(const std::vector<std::string>& words)
        {
            // Called only for its exception. Without it a misplaced "background drawing" would be
            // noticed no sooner than at its "end", where SetBackground asks for the scene.
            CurrentScene();
            if (words.size() == 3 && words[1] == "png") {
                // The image's own size does not matter for its place, as SetBackground stretches
                // its bounds to the stage.
                SetBackground(NewImageItem("Background", adopt(ReadPngPicture(FindFile(words[2])))));
            } else if (words.size() == 4 && words[1] == "drawing") {
                // Tested before the plain form because both have four words; otherwise "drawing"
                // would be read as a width.
                m_drawing = std::make_unique<DrawnPicture>(Number(words[2]), Number(words[3]));
                m_pending = PendingDrawing { "Background", true };
            } else if (words.size() == 4) {
                SetBackground(NewImageItem(
                    "Background", SolidImage(Number(words[1]), Number(words[2]), Number(words[3]))));
            } else {
                throw std::invalid_argument("background takes W H 0xRRGGBB, png PATH or drawing W H");
            }
        }

        void SetBackground(const Ref<GraphicItem>& item)
        {
            VisualItem* page = CurrentScene();
            // The stage is centred on the origin with y upwards: a stage of 10 by 8 gives left -5,
            // top 4, right 5, bottom -4.
            CRect stage(-m_stage->m_nWidth / 2, m_stage->m_nHeight / 2, m_stage->m_nWidth / 2,
                -m_stage->m_nHeight / 2);
            item->SetBounds(stage, nullptr);
            // A background replaced by a later one lives until the build ends: what was noted of it
            // (its holder, its times) still names it.
            if (GraphicItem* replaced = page->GetBackground())
                m_replaced.emplace_back(replaced);
            page->SetBackground(item);
            // Lets Finish give the background the scene's times. The last object is not changed,
            // so a "times" line after a background still applies to what came before it.
            m_holders.emplace_back(item, page);
        }

        // reference NAME SCENE | contents NAME [second] ... end | slot L T R B | tied NAME [OTHER] ... end
        void Linked(const std::vector<std::string>& words)
        {
            const std::string& command = words[0];
            if (command == "reference") {
                Expect(words, 3);
                CRect stage(-m_stage->m_nWidth / 2, m_stage->m_nHeight / 2, m_stage->m_nWidth / 2,
                    -m_stage->m_nHeight / 2);
                // The reference gets the stage's rectangle as it is now, and becomes the last
                // object.
                m_last = m_contents->AddReference(*Container(), words[1], words[2], stage);
            } else if (command == "contents") {
                if (words.size() != 2 && !(words.size() == 3 && words[2] == "second"))
                    throw std::invalid_argument("contents takes a name and, for the second variant, second");
                // Pushed like a group, so objects that follow go inside and "end" closes it. The
                // last argument is true only for the second variant.
                m_containers.push_back(m_contents->BeginContents(*Container(), words[1], words.size() == 3));
                m_last = m_containers.back();
            } else if (command == "slot") {
                Expect(words, 5);
                // A slot does not become the last object, so modifying commands after it still go
                // to what was made before.
                m_contents->AddSlot(*Container(),
                    CRect(Number(words[1]), Number(words[2]), Number(words[3]), Number(words[4])));
            } else {
                if (words.size() != 2 && words.size() != 3)
                    throw std::invalid_argument("tied takes a name and the tied group it follows");
                m_containers.push_back(
                    m_contents->AddTiedGroup(*Container(), words[1], words.size() == 3 ? words[2] : ""));
                m_last = m_containers.back();
            }
        }

        void FinishDrawing()
        {
            // Moving the drawing out leaves m_drawing null, which puts Line back to ordinary
            // commands even if a later step here throws.
            std::unique_ptr<DrawnPicture> drawing = std::move(m_drawing);
            Ref<GraphicItem> item
                = NewItem(m_pending.name, adopt(drawing->Finish()), drawing->Width(), drawing->Height());
            if (m_pending.background)
                SetBackground(item);
            else
                AddItem(item);
        }

        void AddItem(const Ref<GraphicItem>& item)
        {
            ItemGroup* holder = Container();
            holder->InsertChild(item, nullptr, TRUE);
            // The entry follows the holder's own, so Finish can copy the times in one pass.
            m_holders.emplace_back(item, holder);
            m_last = item;
        }

        // in|out KIND FRAMES [steps N] [direction D]
        void Effect(const std::vector<std::string>& words)
        {
            // Command, kind and frames are three words, and each option adds a pair, so a valid
            // count is odd.
            if (words.size() < 3 || words.size() % 2 == 0)
                throw std::invalid_argument(words[0] + " takes KIND FRAMES and steps or direction values");
            LONG kind = 0;
            auto named = EffectKinds().find(words[1]);
            // Names come first; any other word must be a number, which is then checked against the
            // range.
            kind = named != EffectKinds().end() ? named->second : Number(words[1]);
            if (kind < 1 || kind > TransitionEffect::RandomKind)
                throw std::invalid_argument("a transition kind is 1 to 39 or a kind's name: " + words[1]);
            const LONG frames = Number(words[2]);
            if (frames < 1 || frames > 65535)
                throw std::invalid_argument("a transition lasts 1 to 65535 frames");
            // Without "steps" there is one step per frame. A transition of 5000 frames therefore
            // has to give its steps, as 5000 is over the limit of 4096.
            LONG steps = frames;
            LONG direction = 0;
            for (size_t i = 3; i < words.size(); i += 2) {
                if (words[i] == "steps")
                    steps = Number(words[i + 1]);
                else if (words[i] == "direction")
                    direction = Number(words[i + 1]);
                else
                    throw std::invalid_argument("unknown transition value " + words[i]);
            }
            if (steps < 1 || steps > 4096)
                throw std::invalid_argument("a transition has 1 to 4096 steps");
            TimelineItem* item = Last();
            Ref<TransitionRenderer> effect = adopt(new TransitionRenderer);
            // The effect's type value is its kind plus 3200, so "wipe" (1) becomes 3201.
            effect->SetTypeByValue(3200 + kind, 1);
            TimeValue duration;
            duration.SetFrames(frames);
            effect->SetDuration(duration);
            effect->SetStepCount(int(steps));
            effect->SetInEffect(words[0] == "in");
            PropertyHandle value = NewPropertyCell<LONG>(direction);
            // After the swap the handle holds the property's former value, which is why it is
            // freed next.
            effect->SwapProperty(TransitionEffect::PropDirection, &value);
            effect->FreePropertyCopy(TransitionEffect::PropDirection, value);
            // The item takes over a reference on each effect it is given, the kept one included.
            TransitionEffect* in = item->GetInEffect();
            TransitionEffect* out = item->GetOutEffect();
            // SetEffects is given both sides at once. The side that stays is passed back to it, so
            // it needs one more reference, or the item would later release it once too often; a
            // null side needs none.
            if (TransitionEffect* kept = words[0] == "in" ? out : in)
                kept->AddRef();
            if (words[0] == "in")
                item->SetEffects(effect.Leak(), out);
            else
                item->SetEffects(in, effect.Leak());
        }

        // position FRAME X Y (an offset in model lengths) | scale FRAME SX SY (factors)
        void MotionKey(const std::vector<std::string>& words)
        {
            Expect(words, 4);
            TimelineItem* item = Last();
            // Right after a "scene" line the last object is the scene itself, which takes no keys.
            // Groups and items pass this check.
            if (m_containers.size() == 1 && item == m_containers[0])
                throw std::invalid_argument("scenes do not move; give the keys to an item or a group");
            Key key { words[0] == "scale", Number(words[1]), {} };
            if (key.frame < 0)
                throw std::invalid_argument("a key's frame is 0 or later");
            if (key.scale)
                key.value
                    = POINT { LONG(Decimal(words[2]) * UnitScale), LONG(Decimal(words[3]) * UnitScale) };
            else
                key.value = POINT { Number(words[2]), Number(words[3]) };
            // Looks for keys the object already has, so that it ends up with one motion for all of
            // them. A cel group is always found, because it was entered without keys when it was
            // made.
            auto found
                = std::find_if(m_keys.begin(), m_keys.end(), [&](const auto& e) { return e.first == item; });
            if (found == m_keys.end())
                m_keys.emplace_back(item, std::vector<Key> { key });
            else
                found->second.push_back(key);
        }

        // sequence MODE FRAMES FIRST LAST: the cel group plays cels FIRST to LAST for FRAMES frames.
        void Sequence(const std::vector<std::string>& words)
        {
            Expect(words, 5);
            // The target is the innermost open group, not the last object, so sequences can follow
            // the cels they play.
            auto* cels = dynamic_cast<CelGroup*>(Container());
            if (!cels)
                throw std::invalid_argument("a sequence belongs to a cel group");
            auto mode = PlayModes().find(words[1]);
            if (mode == PlayModes().end())
                throw std::invalid_argument("a play mode is first, loop, reverse, pingpong or random");
            const LONG frames = Number(words[2]), first = Number(words[3]), last = Number(words[4]);
            if (frames < 1 || first < 0 || last < first)
                throw std::invalid_argument("a sequence lasts a frame or more over cels FIRST <= LAST");
            // "sequence loop 24 0 5" makes a segment over cels 0 to 5 that lasts 24 frames. FIRST
            // and LAST may be equal, for a single cel.
            auto* segment = new SequenceSegment(new FrameRange(first, last, FALSE));
            segment->SetPlayMode(mode->second);
            TimeValue duration;
            duration.SetFrames(frames);
            segment->SetDuration(duration);
            // The first sequence of a group makes its table; later ones are appended and so come
            // after it in the order written.
            FrameToCelTable* table = cels->GetCelTable();
            if (!table) {
                table = new FrameToCelTable;
                cels->SetCelTable(table);
            }
            table->AppendSegment(segment);
            table->MarkDirty();
        }

        // A 24-bit picture of one colour (0xRRGGBB).
        static Ref<DibImage> SolidImage(LONG width, LONG height, LONG colour)
        {
            if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
                throw std::invalid_argument("an image is 1 to 4096 pixels wide and high");
            // Rows of a DIB are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and get a
            // stride of 16. At the limit of 4096 each way the product with the height is about 50
            // million, which fits a LONG.
            LONG stride = (width * 3 + 3) & ~3;
            // GHND clears the memory, so header fields not set below and the padding bytes are 0.
            HGLOBAL dib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + SIZE_T(stride) * SIZE_T(height));
            auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
            header->biSize = sizeof(BITMAPINFOHEADER);
            header->biWidth = width;
            header->biHeight = height;
            header->biPlanes = 1;
            header->biBitCount = 24;
            header->biCompression = BI_RGB;
            header->biSizeImage = DWORD(stride * height);
            // A 24-bit DIB has no colour table, so the pixels start right behind the header.
            BYTE* bits = reinterpret_cast<BYTE*>(header + 1);
            for (LONG y = 0; y < height; ++y) {
                for (LONG x = 0; x < width; ++x) {
                    BYTE* pixel = bits + y * stride + x * 3;
                    // DIB pixels are stored blue, green, red: 0x112233 is written as 33 22 11.
                    pixel[0] = BYTE(colour);
                    pixel[1] = BYTE(colour >> 8);
                    pixel[2] = BYTE(colour >> 16);
                }
            }
            GlobalUnlock(dib);
            Ref<DibImage> image = adopt(new DibImage);
            // The result is kept so that the DIB memory is freed on failure as well, before the
            // exception.
            BOOL made = image->SetFromDib(dib);
            GlobalFree(dib);
            if (!made)
                throw std::invalid_argument("cannot make an image of that size");
            return image;
        }

        Ref<GraphicItem> NewImageItem(const std::string& name, Ref<DibImage> image)
        {
            // Read before the image is moved into the call below, after which this reference is
            // empty.
            const LONG width = image->GetWidth(), height = image->GetHeight();
            return NewItem(name, std::move(image), width, height);
        }

        // A graphic item showing the drawable, with its size in model lengths at 96 pixels per inch as
        // its bounds until bounds are given.
        static Ref<GraphicItem> NewItem(
            const std::string& name, Ref<ImageResource> drawable, LONG width, LONG height)
        {
            Ref<GraphicItem> item = adopt(new GraphicItem);
            item->SetName(CString(name.c_str()));
            // UnitsPerPixel is cut to 2645, so a picture of 100 by 50 pixels gets left 0, top
            // 132250, right 264500, bottom 0.
            item->SetBounds(CRect(0, height * UnitsPerPixel, width * UnitsPerPixel, 0), nullptr);
            // Passes the local reference on to the item.
            item->AttachDrawable(drawable.Leak());
            return item;
        }

        TimelineDocument& m_document;
        std::vector<std::string> m_search;
        AuxGroup* m_scenes;
        ItemGroup* m_show;
        PlaySettings* m_settings;
        AttributeRecord* m_stage;
        AttributeHolder* m_stageHolder;
        // The open containers, outermost first: the scene or show group at the bottom, then the
        // groups open inside it. Empty until the first "scene" or "show".
        std::vector<ItemGroup*> m_containers;
        // Objects whose bounds a "bounds" line gave.
        std::set<TimelineItem*> m_placed;
        std::set<TimelineItem*> m_timed;
        // Every object made, with what holds it, in the order made (holders first).
        std::vector<std::pair<TimelineItem*, TimelineItem*>> m_holders;
        // One entry per object, in order of its first key; cel groups are entered when made.
        std::vector<std::pair<TimelineItem*, std::vector<Key>>> m_keys;
        std::vector<Ref<GraphicItem>> m_replaced;
        // Set only between the start of a drawing and its "end"; Line tests it to decide who gets
        // a line.
        std::unique_ptr<DrawnPicture> m_drawing;
        // Has a meaning only while m_drawing is set.
        PendingDrawing m_pending;
        TimelineItem* m_last = nullptr;
        // Declared last and so destroyed first, while the holder list it was constructed with
        // still exists.
        std::unique_ptr<LinkedContents> m_contents;
    };

} // namespace

void BuildShow(
    std::istream& in, const std::vector<std::string>& searchDirectories, TimelineDocument& document)
{
    // Declared before the builder, so the palette is there for each picture made and goes only
    // after the builder is gone.
    DisplayPaletteScope palette;
    ShowBuilder builder(document, searchDirectories);
    std::string line;
    int number = 0;
    try {
        while (std::getline(in, line)) {
            // Blank lines count as well, so the number in a message matches the line in the
            // description.
            ++number;
            std::vector<std::string> words = SplitWords(line);
            if (!words.empty())
                builder.Line(words);
        }
        // Inside the try block, so mistakes found only at the end, such as an open drawing, carry
        // the number of the last line.
        builder.Finish();
    } catch (const std::logic_error& error) {
        throw std::runtime_error("line " + std::to_string(number) + ": " + error.what());
    }
}

void BuildShow(std::istream& in, const std::string& baseDirectory, TimelineDocument& document)
{
    BuildShow(in, std::vector<std::string> { baseDirectory }, document);
}

void WriteShow(std::istream& in, const std::vector<std::string>& searchDirectories, const std::string& path)
{
    // The document is local and saved only after a complete build, so a description with a mistake
    // throws before OnSaveDocument is reached.
    TimelineDocument document;
    BuildShow(in, searchDirectories, document);
    if (!document.OnSaveDocument(path.c_str()))
        throw std::runtime_error("cannot write " + path);
}

void WriteShow(std::istream& in, const std::string& baseDirectory, const std::string& path)
{
    WriteShow(in, std::vector<std::string> { baseDirectory }, path);
}

} // namespace mkshow
