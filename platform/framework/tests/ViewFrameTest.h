// A test of the framework test application whose document is shown by one view of class View in a
// frame of its own, with a print folder for what it prints.
#pragma once

#include <memory>
#include <optional>

#include "FrameTestApp.h"

#include "platform/testing/Testing.h"

namespace frame_test {

template <typename View> class ViewFrameTest : public FrameAppTest {
protected:
    // Opens the document titled `title` in a frame titled `frameTitle` of the given rectangle, its
    // view made from `viewClass` (View's own).
    void OpenView(CRuntimeClass* viewClass, const char* title, const char* frameTitle, const CRect& rect)
    {
        m_doc = std::make_unique<TestDoc>();
        m_doc->m_bAutoDelete = FALSE;
        m_doc->SetTitle(title);
        CCreateContext context;
        context.m_pNewViewClass = viewClass;
        context.m_pCurrentDoc = m_doc.get();
        m_viewFrame = new CFrameWnd;
        ASSERT_TRUE(m_viewFrame->Create(
            nullptr, frameTitle, WS_OVERLAPPEDWINDOW, rect, nullptr, nullptr, 0, &context));
        m_viewFrameWnd = m_viewFrame->m_hWnd;
        m_viewFrame->InitialUpdateFrame(m_doc.get(), TRUE);
        Pump();
        m_view = dynamic_cast<View*>(m_viewFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
        ASSERT_NE(m_view, nullptr);
        Log().clear();
    }
    void TearDown() override
    {
        platform::testing::ForgetDialogActions();
        if (m_viewFrameWnd && ::IsWindow(m_viewFrameWnd))
            ::DestroyWindow(m_viewFrameWnd);
        m_doc.reset();
        m_folder.reset();
        FrameAppTest::TearDown();
    }

    std::unique_ptr<TestDoc> m_doc;
    CFrameWnd* m_viewFrame = nullptr;
    HWND m_viewFrameWnd = nullptr;
    View* m_view = nullptr;
    std::optional<platform::testing::PrintFolder> m_folder;
};

} // namespace frame_test
