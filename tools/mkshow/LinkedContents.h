// The show builder's pages that show other scenes: image references to named scenes, contents
// pages (a cel source group with one linked page whose slots, built from a layout page's
// placeholders, show the show's scenes in order) and groups tied child by child to other groups.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

class AuxGroup;
class CelSourceGroup;
class ImageRefKind17;
class ItemGroup;
class LinkedVisual;
class LinkedVisualKind14;
class RootGroup;
class TimelineDocument;
class TimelineItem;

namespace mkshow {

class LinkedContents {
public:
    // Every object made is reported with what holds it, so that it takes the holder's times.
    using HolderList = std::vector<std::pair<TimelineItem*, TimelineItem*>>;

    LinkedContents(RootGroup& root, HolderList& holders);

    // An image reference in the container showing the scene of that name, as large as the stage
    // unless given bounds. The scene is looked for when the show is finished.
    TimelineItem* AddReference(
        ItemGroup& container, const std::string& name, const std::string& scene, const RECT& stage);
    // A contents page in the container, in a cel source group of the first (or, with second, the
    // second) variant; the slots that follow go into it. Answers the page.
    LinkedVisual* BeginContents(ItemGroup& container, const std::string& name, bool second);
    // A slot of the page: where a scene's picture goes.
    void AddSlot(ItemGroup& page, const RECT& picture);
    // A group of the tied kind in the container; with a name, tied to the tied group of that name.
    ItemGroup* AddTiedGroup(ItemGroup& container, const std::string& name, const std::string& tiedTo);

    // Points the references at their scenes, ties the groups and fills the contents pages;
    // throws std::invalid_argument for a scene or group that is not there.
    void Finish(ItemGroup& scenes, TimelineDocument& document);

private:
    struct Reference {
        ImageRefKind17* item;
        std::string scene;
    };
    struct Tie {
        ItemGroup* group;
        std::string other;
    };

    LinkedVisualKind14* LayoutFor(bool second);

    RootGroup& m_root;
    HolderList& m_holders;
    AuxGroup* m_pLayouts = nullptr;
    std::vector<Reference> m_references;
    std::vector<Tie> m_ties;
    std::vector<ItemGroup*> m_tiedGroups;
    std::vector<LinkedVisual*> m_pages;
};

} // namespace mkshow
