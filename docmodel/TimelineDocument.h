// The show document: everything read from a show file and the show file format itself. The file
// is a compound file with a main stream (the whole model), a header stream (kind flag and play
// settings), a list stream (one thumbnail stream number per scene) and numbered image streams
// (pixel records of images). The root storage stays open for the document's lifetime, because
// images read their pixels from it when first drawn.
#pragma once

#include <unordered_set>

#include "modelcore/Ref.h"
#include "platform/framework.h"
#include "render/ImageStreamDocument.h"

class AttributeHolder;
class EmbeddedFontList;
class ItemGroup;
class LinkedVisualKind14;
class OwnedObjectList;
class PlaySettings;
class RootGroup;
class TimelineItem;
class VisualItem;

// Strings of the refusal of a show stored with the other kind flag.
constexpr UINT IDP_SHOW_LACKS_KIND_FLAG = 61302;
constexpr UINT IDP_SHOW_HAS_KIND_FLAG = 61303;

// Stream names of a show file, and the name of image stream n.
constexpr LPCTSTR ShowHeaderStreamName = "ShowHeader";
constexpr LPCTSTR ShowListStreamName = "SceneList";
CString ShowImageStreamName(LONG number);

// Opens the named stream read-write and exclusive, creating it when it cannot be opened; a failure
// of both raises the file exception of the failed creation. The caller deletes the stream.
COleStreamFile* OpenOrCreateStream(LPCTSTR name, LPSTORAGE storage);

class TimelineDocument : public COleDocument, public ImageStreamDocument {
    DECLARE_DYNCREATE(TimelineDocument)
public:
    // The authoring values the player carries without interpreting them.
    static constexpr int AuthoringValueCount = 11;
    static constexpr int AuthoringPairCount = 3;

    TimelineDocument();
    TimelineDocument(const TimelineDocument&) = delete;
    TimelineDocument& operator=(const TimelineDocument&) = delete;
    // Empties the document, then deletes the owned-object list and the font list.
    ~TimelineDocument() override;

    // The framework's compound-file open, then ResetAfterOpen. 0 on failure, document emptied.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // The root group is made undo-free and attached to the document; it observes the stage holder
    // and the further holders.
    void ResetAfterOpen();
    // The main stream; storing also writes the header and list streams.
    void Serialize(CArchive& ar) override;
    // Writes object (the document when null) into a new main stream and commits the root storage.
    void SaveToStorage(CObject* object = nullptr) override;
    // Releases the model: holders unobserved, owned objects and arrays deleted, root released,
    // play settings deleted. The font list stays until the next show with fonts or destruction.
    void DeleteContents() override;

    // A failed open tells what happened to the named file (DescribeShowOpenFailure); saving
    // reports as the framework does.
    void ReportSaveLoadException(
        LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;

    // Saves under the path, or under a name asked for when the file is read-only or missing.
    BOOL DoFileSave() override;

    RootGroup* GetRootGroup() const { return m_pRoot; }
    // Takes over the caller's reference (the previous root is released).
    void SetRootGroup(RootGroup* root);
    ItemGroup* GetSceneGroup() const;
    ItemGroup* GetShowGroup() const;
    int GetSceneCount() const;
    // n <= 0 gives the first scene, n >= count the last; null without scenes.
    TimelineItem* GetScene(int n) const;
    // The root group's property items 328 and 324.
    LinkedVisualKind14* GetItem328() const;
    LinkedVisualKind14* GetItem324() const;

    PlaySettings* GetPlaySettings() const { return m_pPlaySettings; }
    // Takes ownership.
    void SetPlaySettings(PlaySettings* settings);
    // The holder whose size is the stage size (width, height in model lengths).
    AttributeHolder* GetStageHolder() const { return m_pStageHolder; }
    // Holds one reference on it.
    void SetStageHolder(AttributeHolder* holder);
    AttributeHolder* GetFurtherHolder(int index) const { return m_pFurtherHolders[index]; }
    OwnedObjectList* GetOwnedObjects() const { return m_pOwnedObjects; }
    // The three arrays of objects carried for authoring; the document owns their elements.
    CObArray& GetObjectArray(int index) { return m_objectArrays[index]; }
    EmbeddedFontList* GetFontList() const { return m_pFontList; }
    // Takes ownership; the list's fonts are stored with the document.
    void SetFontList(EmbeddedFontList* list);

    void SetKindFlag(BOOL flag) { m_nKindFlag = flag; }
    // Set by the playback window while the show runs.
    BOOL IsPlaying() const { return m_nPlaying; }
    void SetPlaying(BOOL playing) { m_nPlaying = playing; }

    const LONG* GetAuthoringValues() const { return m_authoringValues; }
    const LONG* GetAuthoringPairs() const { return m_authoringPairs[0]; }
    LONG GetNextImageStream() const { return m_nNextImageStream; }
    LONG GetFreeStackTop() const { return m_nFreeStackTop; }
    const CDWordArray& GetFreeStack() const { return m_freeStack; }

    // ImageStreamDocument.
    BOOL IsStreamingImages() const override { return m_nStreaming; }
    BOOL IsLazyLoadingImages() const override { return m_nLazyImages; }
    BOOL GetKindFlag() const override { return m_nKindFlag; }
    LPSTORAGE GetRootStorage() const override { return m_lpRootStg; }
    // The last freed number, else the next never-used one.
    LONG AllocImageStream() override;
    void FreeImageStream(LONG number) override;
    CString GetImageStreamName(LONG number) const override { return ShowImageStreamName(number); }

    // Replaces the font list by one loaded from the archive.
    int LoadFonts(CArchive& ar);
    // Stores the font list of the present contents (an empty one when there is none).
    int StoreFonts(CArchive& ar);
    // Whether the present contents carry fonts to store.
    BOOL HasFontsToStore() const;

protected:
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI);

    void SerializeFields(CArchive& ar);
    void LoadFields(CArchive& ar);
    // Header stream: the kind flag and the play settings' fields.
    void WriteHeaderStream(CArchive& ar);
    // List stream: the thumbnail stream number of each scene, -1 for none.
    void WriteSceneListStream(CArchive& ar);
    void BuildFrameStreamList(CDWordArray& numbers) const;
    // Lets every scene record its pictures on a screen-sized image, as the player draws it.
    void RenderSceneImages();
    void DeleteObjectArrays();
    void ObserveHolders(BOOL observe);

    LONG m_nKindFlag = 1;
    OwnedObjectList* m_pOwnedObjects;
    Ref<AttributeHolder> m_pStageHolder;
    Ref<AttributeHolder> m_pFurtherHolders[2];
    Ref<RootGroup> m_pRoot;
    LONG m_authoringValues[AuthoringValueCount] { 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3 };
    LONG m_authoringPairs[AuthoringPairCount][2] { { 63500, 63500 }, { 0, 0 }, { 0, 0 } };
    CObArray m_objectArrays[3];
    // The entries without a reference count that are the document's to delete.
    std::unordered_set<const CObject*> m_ownUncounted;
    PlaySettings* m_pPlaySettings = nullptr;
    LONG m_nValueAfterSettings = 0;
    LONG m_nPlaying = 0;
    EmbeddedFontList* m_pFontList = nullptr;
    // Whether the font list came with the present contents (it outlives their deletion).
    BOOL m_bFontListCurrent = FALSE;
    LONG m_nStreaming = 0;
    LONG m_nNextImageStream = 0;
    LONG m_nLazyImages = 1;
    CDWordArray m_freeStack;
    LONG m_nFreeStackTop = -1;

    DECLARE_MESSAGE_MAP()
};
