#include "tools/mkshow/LinkedContents.h"

#include <algorithm>
#include <stdexcept>

#include "docmodel/CelSourceGroup.h"
#include "docmodel/GroupKind7.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/LinkedVisual.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/RootGroup.h"
#include "docmodel/TimelineDocument.h"

namespace mkshow {

namespace {

    template <typename T> T* AddNamed(ItemGroup& parent, const std::string& name)
    {
        auto* item = new T;
        item->SetName(CString(name.c_str()));
        parent.InsertChild(item, nullptr, TRUE);
        item->Release();
        return item;
    }

    TimelineItem* FindByName(const ItemGroup& group, const std::string& name)
    {
        for (int i = 0; i < group.GetChildCount(); ++i) {
            if (std::string(group.ChildAt(i)->GetNameText()) == name)
                return group.ChildAt(i);
        }
        return nullptr;
    }

} // namespace

LinkedContents::LinkedContents(RootGroup& root, HolderList& holders)
    : m_root(root)
    , m_holders(holders)
{
}

TimelineItem* LinkedContents::AddReference(
    ItemGroup& container, const std::string& name, const std::string& scene, const RECT& stage)
{
    auto* item = AddNamed<ImageRefKind17>(container, name);
    item->SetBounds(stage, nullptr);
    item->SetFrameRect(stage);
    m_holders.emplace_back(item, &container);
    m_references.push_back({ item, scene });
    return item;
}

LinkedVisualKind14* LinkedContents::LayoutFor(bool second)
{
    // The layout pages live in a group of the root of their own, named as an aux group.
    if (!m_pLayouts) {
        m_pLayouts = AddNamed<AuxGroup>(m_root, "Layouts");
        m_root.SetAuxGroup(0, m_pLayouts);
    }
    LinkedVisualKind14* layout = second ? m_root.GetItem324() : m_root.GetItem328();
    if (!layout) {
        layout = AddNamed<LinkedVisualKind14>(*m_pLayouts, second ? "Layout B" : "Layout A");
        if (second)
            m_root.SetItem324(layout);
        else
            m_root.SetItem328(layout);
    }
    return layout;
}

LinkedVisual* LinkedContents::BeginContents(ItemGroup& container, const std::string& name, bool second)
{
    CelSourceGroup* source = second ? static_cast<CelSourceGroup*>(AddNamed<CelSourceGroupB>(container, name))
                                    : AddNamed<CelSourceGroupA>(container, name);
    m_holders.emplace_back(source, &container);
    int slot = second ? 1 : 0;
    if (!m_root.GetCelSourceGroup(slot))
        m_root.SetCelSourceGroup(slot, source);
    auto* page = AddNamed<LinkedVisualKind11>(*source, name);
    m_holders.emplace_back(page, source);
    page->SetLayoutVisual(LayoutFor(second));
    m_pages.push_back(page);
    return page;
}

void LinkedContents::AddSlot(ItemGroup& container, const RECT& picture)
{
    auto* page = dynamic_cast<LinkedVisual*>(&container);
    if (!page)
        throw std::invalid_argument("a slot belongs to a contents page");
    auto* layout = static_cast<LinkedVisualKind14*>(page->GetLayoutVisual());
    auto* placeholder = AddNamed<ImageRefKind17>(*layout, "Slot");
    placeholder->SetBounds(picture, nullptr);
    layout->AppendPair(placeholder, nullptr);
    // The page's slot is tied to the placeholder, so that the page finds it again in its layout.
    auto* slot = AddNamed<ImageRefKind17>(*page, "Scene");
    slot->SetBounds(picture, nullptr);
    slot->SetOwner(placeholder);
    m_holders.emplace_back(slot, page);
}

ItemGroup* LinkedContents::AddTiedGroup(
    ItemGroup& container, const std::string& name, const std::string& tiedTo)
{
    auto* group = AddNamed<GroupKind7A>(container, name);
    m_holders.emplace_back(group, &container);
    m_tiedGroups.push_back(group);
    if (!tiedTo.empty())
        m_ties.push_back({ group, tiedTo });
    return group;
}

void LinkedContents::Finish(ItemGroup& scenes, TimelineDocument& document)
{
    for (const Reference& reference : m_references) {
        TimelineItem* scene = FindByName(scenes, reference.scene);
        if (!scene)
            throw std::invalid_argument("no scene named " + reference.scene);
        if (!reference.item->SetReference(scene))
            throw std::invalid_argument("a reference to " + reference.scene + " would show itself");
    }
    for (const Tie& tie : m_ties) {
        auto other = std::find_if(m_tiedGroups.begin(), m_tiedGroups.end(),
            [&tie](ItemGroup* group) { return std::string(group->GetNameText()) == tie.other; });
        if (other == m_tiedGroups.end() || *other == tie.group)
            throw std::invalid_argument("no other tied group named " + tie.other);
        // The owner is held: a group that holds the tied one, or follows it through its own ties,
        // would hold it in a ring that is never freed.
        bool ring = tie.group->IsInside(*other);
        int steps = 0;
        for (DocumentObject* owner = *other; owner && !ring && steps < 100000;
             owner = owner->GetOwner(), ++steps)
            ring = owner == tie.group;
        if (ring)
            throw std::invalid_argument("tied group " + std::string(tie.group->GetNameText())
                + " cannot follow " + tie.other + ", which holds it");
        tie.group->SetOwner(*other);
    }
    // The pages take their pairs from the layout and their scenes from their groups, as they do
    // when the editor refreshes them; the model is attached to the document only for that, as
    // opening the show attaches it again.
    if (m_pages.empty())
        return;
    m_root.SetDocument(&document);
    for (LinkedVisual* page : m_pages)
        page->Refresh();
    m_root.SetDocument(nullptr);
}

} // namespace mkshow
