/*
 * Exercises the undo history: objects record old values into the pending step, and undoing or
 * redoing that step swaps them with the current ones. The global UndoTracksLifetimes decides how
 * steps affect reference counts, so the fixtures save it and put it back, and the UndoTest cases
 * run under both settings. The history owns its steps and frees them when cleared or deleted,
 * which is why the tests watch counts around those calls. The last tests cover redo truncation and
 * the archive format.
 */
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "modelcore/ChangeHistoryList.h"
#include "modelcore/ChangeStep.h"
#include "modelcore/DocumentObject.h"
#include "modelcore/Ref.h"

using namespace model_test;

namespace {

// A history with one open step, under the chosen lifetime rule.
class UndoTest : public testing::TestWithParam<BOOL> {
protected:
    // The rule is set before the history and step exist, so everything in a test happens under one
    // setting.
    void SetUp() override
    {
        savedRule = UndoTracksLifetimes;
        UndoTracksLifetimes = GetParam();
        history = new ChangeHistoryList;
        step = new ChangeStep;
        history->AddTail(step);
    }
    void TearDown() override
    {
        // The history is freed while the tested rule still holds, since freeing steps can release
        // objects; only then is the saved rule restored.
        delete history;
        UndoTracksLifetimes = savedRule;
    }

    BOOL savedRule = TRUE;
    ChangeHistoryList* history = nullptr;
    ChangeStep* step = nullptr;
};

// The first SetKey records that there was no key map, and the second leaves that record alone.
// Undo therefore goes back to a null map and not to the value 1, while redo brings back 2.
TEST_P(UndoTest, StepKeepsTheValueFromBeforeTheFirstChange)
{
    auto* object = new DocumentObject;
    object->SetUndoContext(history);
    object->SetKey(5, 1);
    object->SetKey(5, 2);
    // Undo, redo and undo again alternate through the same step.
    step->Undo();
    EXPECT_TRUE(step->m_bUndone);
    EXPECT_EQ(object->GetKeyMap(), nullptr);
    step->Redo();
    EXPECT_FALSE(step->m_bUndone);
    EXPECT_EQ(object->GetKeyValue(5), 2);
    step->Undo();
    EXPECT_EQ(object->GetKeyMap(), nullptr);
    step->Redo();
    EXPECT_EQ(object->GetKeyValue(5), 2);
    history->Clear();
    // The count left over depends on the rule: joining a history alone gives 2 references when
    // lifetimes are tracked and 1 when they are not. The loop brings either down to one.
    while (object->GetRefCount() > 1)
        object->Release();
    object->Release();
}

TEST_P(UndoTest, NothingIsRecordedWithoutAnOpenPendingStep)
{
    struct Case {
        const char* name;
        std::function<void(ChangeHistoryList&)> prepare;
    } cases[] = {
        { "paused", [](ChangeHistoryList& h) { h.m_bPaused = TRUE; } },
        { "closed", [](ChangeHistoryList& h) { static_cast<ChangeStep*>(h.GetTail())->m_bClosed = TRUE; } },
        { "empty", [](ChangeHistoryList& h) { h.Clear(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* list = new ChangeHistoryList;
        auto* pending = new ChangeStep;
        list->AddTail(pending);
        auto* object = new DocumentObject;
        // The extra reference keeps the object alive when a case clears the history, which can
        // release what its steps held.
        object->AddRef();
        object->SetUndoContext(list);
        c.prepare(*list);
        // Taken after the preparation, so that only a change made by SetKey can show.
        LONG countBefore = object->GetRefCount();
        object->SetKey(1, 1);
        // In the empty case Clear has already freed the pending step, so the pointer may be used
        // only while the list still holds something.
        if (!list->IsEmpty()) {
            // Joining the history may itself have put values for the object into the step, so only
            // the key map entry is looked for.
            PropertyValueMap* values = pending->FindValues(object);
            PropertyHandle saved = nullptr;
            EXPECT_FALSE(values && values->Lookup(DocumentObject::PropKeyMap, saved));
        }
        EXPECT_EQ(object->GetRefCount(), countBefore);
        delete list;
        while (object->GetRefCount() > 1)
            object->Release();
        object->Release();
    }
}

TEST_P(UndoTest, ObjectWithoutAContextRecordsNothing)
{
    // The count of 1 at the end shows that adopt took over the initial reference without adding
    // another.
    auto object = adopt(new DocumentObject);
    object->SetKey(1, 1);
    EXPECT_TRUE(step->IsEmpty());
    EXPECT_EQ(object->GetRefCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothLifetimeRules, UndoTest, testing::Values(TRUE, FALSE));

class LifetimeRuleTest : public testing::Test {
protected:
    void SetUp() override { savedRule = UndoTracksLifetimes; }
    void TearDown() override { UndoTracksLifetimes = savedRule; }
    BOOL savedRule = TRUE;
};

// Tracks one object through a deletion that is undone and another through a deletion that becomes
// final. Joining raises the count from 1 to 2, Destroy lowers it to 1, and undoing that returns it
// to 2.
TEST_F(LifetimeRuleTest, TrackedDeletionLivesOnInItsStep)
{
    UndoTracksLifetimes = TRUE;
    auto* history = new ChangeHistoryList;
    auto* first = new ChangeStep;
    history->AddTail(first);
    auto* object = new DocumentObject;
    object->SetUndoContext(history);
    EXPECT_EQ(object->GetRefCount(), 2);
    auto* second = new ChangeStep;
    history->AddTail(second);
    object->Destroy();
    EXPECT_EQ(object->GetRefCount(), 1);
    // Undoing the deletion brings the count back; freeing the step then releases nothing.
    second->Undo();
    EXPECT_EQ(object->GetRefCount(), 2);
    // RemoveTail only detaches the step, so the test has to delete it.
    history->RemoveTail();
    delete second;
    EXPECT_EQ(object->GetRefCount(), 2);

    // A deletion kept in its step is final when the step goes.
    auto* third = new ChangeStep;
    history->AddTail(third);
    bool destroyed = false;
    // Reports its own destruction through the flag, since the object cannot be queried once it is
    // gone.
    struct Watch : DocumentObject {
        bool* flag;
        explicit Watch(bool* f)
            : flag(f)
        {
        }
        ~Watch() override { *flag = true; }
    };
    auto* watched = new Watch(&destroyed);
    watched->SetUndoContext(history);
    // A separate step keeps the deletion apart from the join, so the order in which the steps are
    // freed matters.
    history->AddTail(new ChangeStep);
    watched->Destroy();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(watched->GetRefCount(), 1);
    // Steps go from the head: the join, then the deletion.
    delete history;
    EXPECT_TRUE(destroyed);
    // The undone deletion left this object with both references, and the history no longer holds
    // any, so two releases end it.
    object->Release();
    object->Release();
}

// No step exists to hold the deletion, so the object pointer must not be used after Destroy.
TEST_F(LifetimeRuleTest, TrackedDeletionWithoutStepsEndsAtOnce)
{
    UndoTracksLifetimes = TRUE;
    auto* history = new ChangeHistoryList;
    auto* object = new DocumentObject;
    object->SetUndoContext(history);
    EXPECT_EQ(object->GetRefCount(), 2);
    object->Destroy();
    delete history;
}

TEST_F(LifetimeRuleTest, UntrackedValuesHoldTheirObjects)
{
    UndoTracksLifetimes = FALSE;
    auto* history = new ChangeHistoryList;
    history->AddTail(new ChangeStep);
    auto* object = new DocumentObject;
    object->SetUndoContext(history);
    EXPECT_EQ(object->GetRefCount(), 1);
    // The key map and the owner flag each add one reference when first recorded, giving 3. The
    // second owner change finds its value already saved and adds none.
    object->SetKey(1, 1);
    object->SetOwnerChanged(TRUE);
    object->SetOwnerChanged(FALSE);
    EXPECT_EQ(object->GetRefCount(), 3);
    object->Release();
    EXPECT_EQ(object->GetRefCount(), 2);
    // Freeing the step drops exactly those references: the object dies with it.
    delete history;
}

TEST(ChangeHistoryListTest, PendingStepAndRedoTail)
{
    auto* history = new ChangeHistoryList;
    ChangeStep* steps[4];
    for (auto*& s : steps) {
        s = new ChangeStep;
        history->AddTail(s);
    }
    EXPECT_EQ(history->PendingStep(), steps[3]);
    // With a position set, changes go to a step kept outside the list, and the same one is
    // returned on each call. Truncating then removes the step at the position and those after it,
    // leaving two of four.
    history->m_pPosition = steps[2];
    ChangeStep* aside = history->PendingStep();
    EXPECT_NE(aside, steps[3]);
    EXPECT_EQ(history->PendingStep(), aside);
    EXPECT_EQ(aside->m_nTag, 0);
    EXPECT_FALSE(aside->m_bClosed);

    history->TruncateRedoTail();
    EXPECT_EQ(history->GetCount(), 2);
    EXPECT_EQ(history->GetTail(), steps[1]);
    EXPECT_EQ(history->m_pPosition, nullptr);
    history->TruncateRedoTail();
    EXPECT_EQ(history->GetCount(), 2);

    // A position outside the list deletes nothing.
    ChangeStep stranger;
    // This step lives on the stack, so deleting it as part of a redo tail would corrupt memory.
    history->m_pPosition = &stranger;
    history->TruncateRedoTail();
    EXPECT_EQ(history->GetCount(), 2);
    EXPECT_EQ(history->m_pPosition, nullptr);
    history->Clear();
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_EQ(history->m_pAsideStep, nullptr);
    delete history;
}

TEST(ChangeHistoryListTest, StoredForm)
{
    ChangeHistoryList history;
    auto* step = new ChangeStep;
    step->m_nTag = 7;
    step->m_bClosed = TRUE;
    history.AddTail(step);
    history.AddTail(new ChangeStep);
    Bytes bytes = StoreBytes([&history](CArchive& ar) { history.Serialize(ar); });
    Bytes expected;
    AppendLong(expected, 10);
    AppendWord(expected, 2);
    AppendNewClass(expected, "ChangeStep");
    AppendLongs(expected, { 7, 1 });
    // The archive numbers the class 1 and the first step 2. The second step therefore names its
    // class by the tag 0x8001, the class bit plus index 1, instead of repeating the name.
    AppendWord(expected, 0x8001);
    AppendLongs(expected, { 0, 0 });
    EXPECT_EQ(bytes, expected);

    ChangeHistoryList loaded;
    EXPECT_EQ(LoadBytes(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), 0u);
    ASSERT_EQ(loaded.GetCount(), 2);
    auto* first = static_cast<ChangeStep*>(loaded.GetHead());
    EXPECT_EQ(first->m_nTag, 7);
    EXPECT_TRUE(first->m_bClosed);
}

// The list frees each step it holds, so accepting the same step twice would free it twice. The
// load stops at the repeat and keeps the one step already read.
TEST(ChangeHistoryListTest, StepNamedTwiceFailsTheLoad)
{
    Bytes bytes;
    AppendLong(bytes, 10);
    AppendWord(bytes, 2);
    AppendNewClass(bytes, "ChangeStep");
    AppendLongs(bytes, { 0, 0 });
    // The second reference is the first step again.
    AppendWord(bytes, 2);
    ChangeHistoryList loaded;
    EXPECT_EQ(
        LoadFailure(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::badIndex);
    EXPECT_EQ(loaded.GetCount(), 1);
}

} // namespace
