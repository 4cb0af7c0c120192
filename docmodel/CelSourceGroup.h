// The containers of linked pages: they hand the show's scenes out to the slots of their linked
// page children, page after page, and re-lay the pages out when a scene changes. Variant A answers
// the root group's layout page 328 and each scene's first companion, variant B page 324 and the
// second companion.
#pragma once

#include "docmodel/AuxGroup.h"

class LinkedVisual;
class LinkedVisualKind14;
class VisualKind9;

class CelSourceGroup : public AuxGroup {
    DECLARE_SERIAL(CelSourceGroup)
public:
    static constexpr LONG PropRefillFlag = 264;

    CelSourceGroup() = default;
    // The group copy and the refill flag.
    CelSourceGroup(const CelSourceGroup& other);
    CelSourceGroup& operator=(const CelSourceGroup&) = delete;

    using AuxGroup::OnNotify;
    // A scene's change re-lays out the page that shows it (and, for an insertion or removal, every
    // later page); any other notice as a group.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The group part, then the refill flag.
    void Serialize(CArchive& ar) override;

    // The layout page of the variant; none here.
    virtual LinkedVisualKind14* GetLayoutPage() const;
    // The object handed out with a scene; none here.
    virtual DocumentObject* GetCompanionOf(VisualKind9* scene) const;
    // A query that only the editing side asks: 0 here, 1 for the variants.
    virtual BOOL SourceEditQuery(LONG first, LONG second);
    // Makes object the scene's companion of the variant; nothing here.
    virtual void KeepCompanionOf(VisualKind9* scene, DocumentObject* object);

    BOOL SetRefillFlag(BOOL value);
    BOOL GetRefillFlag() const { return m_bRefillFlag; }
    // Fills the page when it is one of the group's children. Answers 1.
    BOOL FillLinkedVisual(LinkedVisual* page);
    // The slots of the page show the scenes that follow those of the linked pages before it;
    // slots past the last scene are emptied and disabled. 0 when the page is not a child or the
    // group has no document with a scene group.
    BOOL FillPage(LinkedVisual* page);
    // The index of the page's first scene: the slot counts of the linked pages before it.
    int FirstSceneOf(const LinkedVisual* page) const;

private:
    // Scenes keep their companions only while the show is open: a loaded group gives each scene
    // without one the object a slot of its pages showed with it.
    void RestoreCompanions();

    BOOL m_bRefillFlag = TRUE;
};

class CelSourceGroupA : public CelSourceGroup {
    DECLARE_SERIAL(CelSourceGroupA)
public:
    CelSourceGroupA() = default;
    CelSourceGroupA(const CelSourceGroupA& other) = default;

    TimelineItem* Clone() const override;
    BOOL SourceEditQuery(LONG first, LONG second) override;
    // The document's page 328.
    LinkedVisualKind14* GetLayoutPage() const override;
    // The scene's first companion.
    DocumentObject* GetCompanionOf(VisualKind9* scene) const override;
    void KeepCompanionOf(VisualKind9* scene, DocumentObject* object) override;
};

class CelSourceGroupB : public CelSourceGroup {
    DECLARE_SERIAL(CelSourceGroupB)
public:
    CelSourceGroupB() = default;
    CelSourceGroupB(const CelSourceGroupB& other) = default;

    TimelineItem* Clone() const override;
    BOOL SourceEditQuery(LONG first, LONG second) override;
    // The document's page 324.
    LinkedVisualKind14* GetLayoutPage() const override;
    // The scene's second companion.
    DocumentObject* GetCompanionOf(VisualKind9* scene) const override;
    void KeepCompanionOf(VisualKind9* scene, DocumentObject* object) override;
};
