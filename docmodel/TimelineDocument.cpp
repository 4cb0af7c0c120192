// The show document's lifetime, its model accessors, image-stream numbering and save commands.
#include "docmodel/TimelineDocument.h"

#include <unordered_set>

#include "docmodel/AttributeRecord.h"
#include "docmodel/EmbeddedFontList.h"
#include "docmodel/LoadedObjects.h"
#include "docmodel/OwnedObjectList.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/RootGroup.h"
#include "docmodel/ShowClasses.h"
#include "docmodel/ShowOpenFailure.h"
#include "docmodel/VisualItem.h"

IMPLEMENT_DYNCREATE(TimelineDocument, COleDocument)

BEGIN_MESSAGE_MAP(TimelineDocument, COleDocument)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
END_MESSAGE_MAP()

namespace {

constexpr int FreeStackInitialSize = 10;
constexpr int FreeStackGrowth = 5;

// Counted objects are released once per entry; others that are the document's are deleted once,
// whatever the number of entries that name them.
void DisposeOwned(
    CObject* object, const std::unordered_set<const CObject*>& own, std::unordered_set<CObject*>& deleted)
{
    if (!object)
        return;
    if (object->IsKindOf(RUNTIME_CLASS(ChangeNotifier))) {
        static_cast<ChangeNotifier*>(object)->Release();
        return;
    }
    if (own.count(object) && deleted.insert(object).second)
        delete object;
}

// An entry without a reference count becomes the document's unless another object owns it.
void ClaimIfNobodysElse(CObject* object, std::unordered_set<const CObject*>& own)
{
    // The set is looked up first, so an object claimed during loading is not put to
    // ClaimUncountedObject again.
    if (object && !own.count(object) && ClaimUncountedObject(object))
        own.insert(object);
}

} // namespace

// Number 12 gives "Image12". Stored numbers lead back to their streams through this name, so
// changing the format would cut existing shows off from their images.
CString ShowImageStreamName(LONG number)
{
    CString name;
    name.Format("Image%ld", long(number));
    return name;
}

TimelineDocument::TimelineDocument()
    : m_pOwnedObjects(new OwnedObjectList)
{
    // Keeps every class a show may name in the program.
    int classCount = 0;
    ShowClasses(&classCount);
    EnableCompoundFile(TRUE);
    // Ten slots exist from the start, but none holds a free number yet: the depth of the stack is
    // told by m_nFreeStackTop, which begins at -1, not by the array's size.
    m_freeStack.SetSize(FreeStackInitialSize, FreeStackGrowth);
}

TimelineDocument::~TimelineDocument()
{
    // Must come before the deletes, because it walks the owned-object list. It leaves both lists
    // allocated, so they are freed here.
    DeleteContents();
    delete m_pOwnedObjects;
    delete m_pFontList;
}

BOOL TimelineDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    if (!COleDocument::OnOpenDocument(lpszPathName))
        return FALSE;
    ResetAfterOpen();
    return TRUE;
}

void TimelineDocument::ReportSaveLoadException(
    LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    if (bSaving) {
        COleDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
        return;
    }
    // Serialize shows its own message about the kind flag before it raises a user exception, so a
    // second box is not shown.
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;
    AfxMessageBox(DescribeShowOpenFailure(lpszPathName, e), MB_ICONEXCLAMATION);
}

void TimelineDocument::ResetAfterOpen()
{
    // LoadFields accepts a null root, and then there is nothing to attach or observe.
    if (!m_pRoot)
        return;
    m_pRoot->SetUndoContext(nullptr);
    m_pRoot->SetDocument(this);
    if (m_pStageHolder)
        m_pStageHolder->SetUndoContext(nullptr);
    for (AttributeHolder* holder : m_pFurtherHolders)
        if (holder)
            holder->SetUndoContext(nullptr);
    ObserveHolders(TRUE);
}

void TimelineDocument::ObserveHolders(BOOL observe)
{
    // The root is the observer in each pairing, so registering and unregistering both need it
    // still set.
    if (!m_pRoot)
        return;
    AttributeHolder* holders[] = { m_pStageHolder, m_pFurtherHolders[0], m_pFurtherHolders[1] };
    for (AttributeHolder* holder : holders) {
        if (!holder)
            continue;
        if (observe)
            holder->AddObserver(m_pRoot, 0);
        else
            holder->RemoveObserver(m_pRoot);
    }
}

void TimelineDocument::DeleteContents()
{
    // Needs the root and the holders in their members, so it runs before the holders are moved out
    // and the root is cleared.
    ObserveHolders(FALSE);
    // Released after the owned objects and the root.
    Ref<AttributeHolder> holders[]
        = { std::move(m_pStageHolder), std::move(m_pFurtherHolders[0]), std::move(m_pFurtherHolders[1]) };
    // Entries a failed load left unclaimed are claimed first, so that none goes with a counted
    // entry released before it (a time a behaviour shares).
    for (int i = 0; i < m_pOwnedObjects->GetCount(); ++i)
        ClaimIfNobodysElse(m_pOwnedObjects->GetAt(i), m_ownUncounted);
    for (CObArray& array : m_objectArrays) {
        for (int i = 0; i < array.GetSize(); ++i)
            ClaimIfNobodysElse(array[i], m_ownUncounted);
    }
    std::unordered_set<CObject*> deleted;
    // An entry may also name the play settings. Listing them as deleted already keeps DisposeOwned
    // off them, and they go once, at the end.
    if (m_pPlaySettings)
        deleted.insert(m_pPlaySettings);
    for (int i = 0; i < m_pOwnedObjects->GetCount(); ++i)
        DisposeOwned(m_pOwnedObjects->GetAt(i), m_ownUncounted, deleted);
    m_pOwnedObjects->RemoveAll();
    for (CObArray& array : m_objectArrays) {
        for (int i = 0; i < array.GetSize(); ++i)
            DisposeOwned(array[i], m_ownUncounted, deleted);
        array.RemoveAll();
    }
    // The addresses are stale now. Left in the set, one could match a new object at the same
    // address and make it look like the document's.
    m_ownUncounted.clear();
    m_pRoot = nullptr;
    for (Ref<AttributeHolder>& holder : holders)
        holder = nullptr;
    delete m_pPlaySettings;
    m_pPlaySettings = nullptr;
    // The list object stays allocated, but with the flag off HasFontsToStore and StoreFonts do not
    // write it with the next contents.
    m_bFontListCurrent = FALSE;
}

void TimelineDocument::SetRootGroup(RootGroup* root)
{
    // Unlike SetStageHolder, which adds a reference, this keeps the one the caller already holds;
    // the caller must not release it afterwards.
    m_pRoot = adopt(root);
}

void TimelineDocument::SetPlaySettings(PlaySettings* settings)
{
    // Setting the object already held must not delete it.
    if (settings != m_pPlaySettings)
        delete m_pPlaySettings;
    m_pPlaySettings = settings;
}

void TimelineDocument::SetStageHolder(AttributeHolder* holder)
{
    m_pStageHolder = Ref(holder);
}

void TimelineDocument::SetFontList(EmbeddedFontList* list)
{
    if (list != m_pFontList)
        delete m_pFontList;
    m_pFontList = list;
    // A null list removes the old one and leaves the document without fonts to store.
    m_bFontListCurrent = list != nullptr;
}

BOOL TimelineDocument::HasFontsToStore() const
{
    return m_bFontListCurrent && m_pFontList && m_pFontList->GetCount() > 0;
}

ItemGroup* TimelineDocument::GetSceneGroup() const
{
    return m_pRoot ? m_pRoot->GetSceneGroup() : nullptr;
}

ItemGroup* TimelineDocument::GetShowGroup() const
{
    return m_pRoot ? m_pRoot->GetShowGroup() : nullptr;
}

int TimelineDocument::GetSceneCount() const
{
    ItemGroup* scenes = GetSceneGroup();
    return scenes ? scenes->GetChildCount() : 0;
}

TimelineItem* TimelineDocument::GetScene(int n) const
{
    int count = GetSceneCount();
    // With no scenes the clamping below would end at index -1.
    if (count == 0)
        return nullptr;
    if (n < 0)
        n = 0;
    // With three scenes, 7 becomes 2, and -1 has already become 0.
    if (n >= count)
        n = count - 1;
    return GetSceneGroup()->ChildAt(n);
}

LinkedVisualKind14* TimelineDocument::GetItem328() const
{
    return m_pRoot ? m_pRoot->GetItem328() : nullptr;
}

LinkedVisualKind14* TimelineDocument::GetItem324() const
{
    return m_pRoot ? m_pRoot->GetItem324() : nullptr;
}

// Freed numbers are reused last in, first out. After 4 and then 7 are freed, the calls return 7,
// then 4, and after that m_nNextImageStream counts on.
LONG TimelineDocument::AllocImageStream()
{
    if (m_nFreeStackTop == -1)
        return m_nNextImageStream++;
    LONG number = LONG(m_freeStack[m_nFreeStackTop]);
    // The popped slot is overwritten, so the array, which is stored whole, does not keep a number
    // that is in use again.
    m_freeStack[m_nFreeStackTop] = DWORD(-1);
    --m_nFreeStackTop;
    return number;
}

// The number must be one that is in use, and must be freed once only: pushed twice, it would be
// handed to two images, which would then write to the same stream.
void TimelineDocument::FreeImageStream(LONG number)
{
    ++m_nFreeStackTop;
    // SetAtGrow lengthens the array when the stack outgrows its slots, so there is no fixed limit
    // on freed numbers.
    m_freeStack.SetAtGrow(m_nFreeStackTop, DWORD(number));
}

int TimelineDocument::LoadFonts(CArchive& ar)
{
    delete m_pFontList;
    // The member holds the new list before Load runs, so a read that raises an exception leaves an
    // object that the destructor can still delete.
    m_pFontList = new EmbeddedFontList;
    m_bFontListCurrent = TRUE;
    m_pFontList->Load(ar);
    return 0;
}

int TimelineDocument::StoreFonts(CArchive& ar)
{
    if (m_bFontListCurrent && m_pFontList) {
        m_pFontList->Store(ar);
        return 0;
    }
    // A list left over from earlier contents must not be written, so an empty one takes its place
    // in the archive.
    EmbeddedFontList empty;
    empty.Store(ar);
    return 0;
}

BOOL TimelineDocument::DoFileSave()
{
    // For a missing file GetFileAttributesA returns all bits set, so the read-only test succeeds
    // there too and the user is asked for a name.
    if (GetFileAttributesA(m_strPathName) & FILE_ATTRIBUTE_READONLY)
        return DoSave(nullptr) ? TRUE : FALSE;
    return DoSave(m_strPathName) ? TRUE : FALSE;
}

void TimelineDocument::OnFileSave()
{
    DoFileSave();
    if (m_nKindFlag)
        m_nKindFlag = 0;
}

void TimelineDocument::OnFileSaveAs()
{
    DoSave(nullptr, TRUE);
    if (m_nKindFlag)
        m_nKindFlag = 0;
}

void TimelineDocument::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsModified());
}
