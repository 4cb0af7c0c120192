// A page of the show: a group whose children are the page's objects, with a page size, a
// background graphic stretched over the stage, an optional master page drawn behind it and an
// optional layout page. Scenes and the other page kinds derive from it.
#pragma once

#include "docmodel/ItemGroup.h"

class AttributeHolder;
class DibImage;
class GraphicItem;

// Whatever answers the time at which a page selects its children.
class PageTimeSource {
public:
    virtual ~PageTimeSource() = default;
    virtual const TimeValue* GetTime() const = 0;
};

class VisualItem : public ItemGroup {
    DECLARE_SERIAL(VisualItem)
public:
    static constexpr LONG PropRememberedSize = 284;
    static constexpr LONG PropMaster = 304;
    static constexpr LONG PropNoBackground = 308;
    static constexpr LONG PropBackground = 312;
    static constexpr LONG PropInheritedStyle = 316;
    static constexpr LONG PropFirstDesignated = 320;
    static constexpr LONG PropSecondDesignated = 324;
    static constexpr LONG PropFirstAttached = 328;
    static constexpr LONG PropFirstAttachedValue = 332;
    static constexpr LONG PropSecondAttached = 336;
    static constexpr LONG PropSecondAttachedValue = 340;
    static constexpr LONG PropLayoutVisual = 364;
    static constexpr LONG PropKeepLayout = 368;
    static constexpr LONG PropPageSizeHolder = 372;

    // Pages are chained through their masters and layout pages no deeper than this.
    static constexpr int MaxChainLength = 256;
    // Masters drawn or commanded from within other masters' children deeper than this are left
    // out; no show nests them so.
    static constexpr int MaxMasterNesting = 64;

    // Spans 0:00:00 to 0:00:10, with a selection of its own.
    VisualItem();
    // The group copy, then the defaults (so the copy has the default times), then CopyFrom.
    VisualItem(const VisualItem& other);
    VisualItem& operator=(const VisualItem&) = delete;
    // Clears every reference through its setter and releases the cached image.
    ~VisualItem() override;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;
    // The page's own references and values, then the group part. A chain of masters or layout
    // pages that comes back to a page fails the load.
    void Serialize(CArchive& ar) override;

    // The background layer (the background, or the first one along the master chain, and the
    // master's children at no time), then the page's own children.
    BOOL Draw(DrawRequest* request) override;
    // The inherited style, layout page and master, the layout, a re-fit to a new page size, then
    // the object's refresh.
    BOOL Refresh() override;
    // The children, then the master, then the background.
    BOOL HandleEvent(int command, DrawRequest* request) override;
    // A designated child is forgotten, an attached graphic loses its owner; then the group's removal.
    BOOL RemoveChild(TimelineItem* item) override;

    using ItemGroup::OnNotify;
    // Drops the cached image when the page or its master changes; a change of the master, of the
    // layout page or of an attached graphic is passed on as the page's own.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // Takes the page's layout from a layout page: nothing to take for a plain page. Answers 1.
    virtual BOOL ApplyLayout(VisualItem* layout);
    // A page query that only the editing side asks: 1 for a page.
    virtual BOOL PageEditQuery(LONG argument);
    // Adds every child inside the rectangle at the source's time to the page's selection.
    virtual BOOL SelectChildrenInside(const PageTimeSource* timeSource, const RECT& rect);

    // Draws the background fitted to the stage, or the first background along the master chain.
    BOOL DrawBackground(DrawRequest* request);
    // Scales the children from the remembered size to the holder's size by its scale mode.
    BOOL FitChildrenToSize();
    // The style set on the page, else the one along the chain of layout pages.
    DocumentObject* GetInheritedStyle() const;

    // Each records its property and answers 1; setting the value held does nothing. A master or
    // layout page that would close a chain back to this page is refused (answers 0).
    BOOL SetMaster(VisualItem* master);
    BOOL SetBackground(GraphicItem* background);
    BOOL SetLayoutVisual(VisualItem* layout);
    BOOL SetInheritedStyle(DocumentObject* style);
    BOOL SetDesignatedChild(int index, GraphicItem* child);
    BOOL SetAttachedGraphic(int index, GraphicItem* graphic);
    BOOL SetAttachedValue(int index, LONG value);
    BOOL SetNoBackground(BOOL flag);
    BOOL SetKeepLayout(BOOL flag);
    BOOL SetRememberedSize(LONG width, LONG height);
    // Keeps a new holder sharing the given holder's record; a first holder sets the remembered
    // size, so it never causes a re-fit.
    BOOL SetPageSizeHolder(AttributeHolder* holder);
    void ReleaseCachedImage();

    VisualItem* GetMaster() const { return m_pMaster; }
    GraphicItem* GetBackground() const { return m_pBackground; }
    VisualItem* GetLayoutVisual() const { return m_pLayoutVisual; }
    GraphicItem* GetDesignatedChild(int index) const { return m_pDesignated[index]; }
    GraphicItem* GetAttachedGraphic(int index) const { return m_pAttached[index]; }
    LONG GetAttachedValue(int index) const { return m_nAttachedValues[index]; }
    BOOL HasNoBackground() const { return m_bNoBackground; }
    BOOL KeepsLayout() const { return m_bKeepLayout; }
    CSize GetRememberedSize() const { return m_rememberedSize; }
    AttributeHolder* GetPageSizeHolder() const { return m_pPageSizeHolder; }
    DibImage* GetCachedImage() const { return m_pCachedImage; }
    // Takes the caller's reference.
    void SetCachedImage(DibImage* image);
    LONG GetStoredValueA() const { return m_nStoredValues[0]; }
    LONG GetStoredValueB() const { return m_nStoredValues[1]; }

protected:
    // Whether a page is on the chain of masters (or of layout pages) that starts at first.
    static BOOL ChainReaches(const VisualItem* first, const VisualItem* page, BOOL layoutChain);

private:
    // What the page is busy with: a page reached again through its own master or children (a
    // damaged file can arrange that) is not entered twice for the same work.
    enum BusyWork : LONG { BusyDrawing = 0x1, BusyHandling = 0x2, BusyRefreshing = 0x4 };
    class BusyScope;

    void InitDefaults();
    void CopyFrom(const VisualItem& other);
    void ClearReferences();
    void NotifyPage(int code, LONG argument);
    void SerializeLoad(CArchive& ar);
    BOOL DrawBackgroundLayer(DrawRequest* request);
    void SwapNoticed(LONG& field, PropertyHandle* value, LONG argument);

    double m_scale[2];
    CSize m_rememberedSize;
    LONG m_nStoredValues[2];
    Ref<DibImage> m_pCachedImage;
    Ref<VisualItem> m_pMaster;
    BOOL m_bNoBackground = FALSE;
    Ref<GraphicItem> m_pBackground;
    Ref<DocumentObject> m_pInheritedStyle;
    Ref<GraphicItem> m_pDesignated[2];
    Ref<GraphicItem> m_pAttached[2];
    LONG m_nAttachedValues[2] {};
    Ref<VisualItem> m_pLayoutVisual;
    BOOL m_bKeepLayout = FALSE;
    Ref<AttributeHolder> m_pPageSizeHolder;
    LONG m_nBusy = 0;
};
