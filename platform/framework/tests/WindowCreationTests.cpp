/*
 * Tests how CWnd::CreateEx ties an object to its window when the window class has a procedure
 * other than the framework's. Windows write the messages they receive into a shared log, and the
 * tests compare that log with the exact order expected. They cover a plain creation, creations
 * nested inside a parent's WM_CREATE, and a creation that a hook refuses. The fixture empties the
 * log before each test, because it outlives them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework.h"

namespace {

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// A class whose procedure is the platform's default, not the framework's.
LPCTSTR PlainClass()
{
    // The static runs the registration once, at the first call. Registering the same class name a
    // second time would fail.
    static const char* name = [] {
        WNDCLASS wndClass {};
        wndClass.lpfnWndProc = &::DefWindowProc;
        wndClass.hInstance = AfxGetInstanceHandle();
        wndClass.lpszClassName = "FrameworkPlainClass";
        ::RegisterClass(&wndClass);
        return "FrameworkPlainClass";
    }();
    return name;
}

// Logs its creation messages and passes each on with Default, so the class's own procedure still
// does its part. It does not delete itself in PostNcDestroy, so tests can keep it on the stack and
// read its fields after the window is gone.
class CreatedWindow : public CWnd {
public:
    explicit CreatedWindow(std::string name)
        : m_name(std::move(name))
    {
    }
    void PostNcDestroy() override { Log().push_back(m_name + " post nc destroy"); }

    std::string m_name;
    // Taken during WM_NCCREATE. It equals the final handle only if the object was attached before
    // that message arrived.
    HWND m_handleAtNcCreate = nullptr;
    // Made in OnCreate: a child through CreateEx, then a window without an object.
    CreatedWindow* m_pInner = nullptr;
    HWND m_hWndUnowned = nullptr;

protected:
    afx_msg LRESULT OnGetMinMaxInfo(WPARAM, LPARAM)
    {
        Log().push_back(m_name + " getminmaxinfo");
        return Default();
    }
    afx_msg LRESULT OnNcCreate(WPARAM, LPARAM)
    {
        m_handleAtNcCreate = m_hWnd;
        Log().push_back(m_name + " nccreate");
        // The result has to be passed back: a WM_NCCREATE answered with 0 ends the creation.
        return Default();
    }
    afx_msg LRESULT OnNcCalcSize(WPARAM, LPARAM)
    {
        Log().push_back(m_name + " nccalcsize");
        return Default();
    }
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        Log().push_back(m_name + " create");
        // Both windows are made while this window's own creation is still under way. That shows
        // whether attaching keeps to the right object when creations overlap.
        if (m_pInner) {
            if (!m_pInner->CreateEx(0, PlainClass(), "Inner", WS_CHILD, 0, 0, 20, 20, m_hWnd, nullptr))
                return -1;
            m_hWndUnowned = ::CreateWindowEx(0, PlainClass(), nullptr, WS_CHILD, 0, 0, 10, 10, m_hWnd,
                nullptr, AfxGetInstanceHandle(), nullptr);
        }
        return CWnd::OnCreate(cs);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CreatedWindow, CWnd)
    ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    ON_MESSAGE(WM_NCCREATE, OnNcCreate)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
    ON_WM_CREATE()
END_MESSAGE_MAP()

LRESULT CALLBACK RefuseCreation(int code, WPARAM, LPARAM)
{
    // A nonzero answer to HCBT_CREATEWND makes the system give up the window. Other hook codes are
    // let through with 0.
    return code == HCBT_CREATEWND ? 1 : 0;
}

class WindowCreationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages left from an earlier test are handled before the log is cleared, so they cannot
        // add entries to the next one.
        platform::headless::PumpUntilIdle();
        Log().clear();
    }
    void TearDown() override { CWnd::DeleteTempMap(); }
};

TEST_F(WindowCreationTest, AWindowOfAnotherProcedureIsSubclassedBeforeItsFirstMessage)
{
    CreatedWindow window("frame");
    ASSERT_TRUE(
        window.CreateEx(0, PlainClass(), "Title", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr));
    EXPECT_EQ(window.m_handleAtNcCreate, window.m_hWnd);
    // WM_GETMINMAXINFO comes even before WM_NCCREATE for this overlapped window, so the object has
    // to be attached earlier still. The popup in the next test gets no such message.
    EXPECT_EQ(Log(),
        (std::vector<std::string> {
            "frame getminmaxinfo", "frame nccreate", "frame nccalcsize", "frame create" }));
    EXPECT_EQ(::GetWindowLongPtr(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
    CString title;
    window.GetWindowText(title);
    EXPECT_EQ(title, "Title") << "Default passed WM_NCCREATE on to the class's procedure";

    // Copied first, because DestroyWindow leaves m_hWnd null and the lookup below needs the old
    // value.
    HWND handle = window;
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
    EXPECT_EQ(Log().back(), "frame post nc destroy");
}

TEST_F(WindowCreationTest, CreationsNestInsideOnCreate)
{
    CreatedWindow outer("outer");
    CreatedWindow inner("inner");
    outer.m_pInner = &inner;
    ASSERT_TRUE(outer.CreateEx(0, PlainClass(), nullptr, WS_POPUP, 0, 0, 100, 80, nullptr, nullptr));
    // The inner entries come after "outer create", since the child is made inside that handler.
    // None goes to the wrong object.
    EXPECT_EQ(Log(),
        (std::vector<std::string> { "outer nccreate", "outer nccalcsize", "outer create", "inner nccreate",
            "inner nccalcsize", "inner create" }));
    EXPECT_EQ(CWnd::FromHandlePermanent(outer), &outer);
    EXPECT_EQ(CWnd::FromHandlePermanent(inner), &inner);
    EXPECT_EQ(inner.m_handleAtNcCreate, inner.m_hWnd);
    EXPECT_EQ(::GetParent(inner), outer.m_hWnd);
    ASSERT_NE(outer.m_hWndUnowned, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(outer.m_hWndUnowned), nullptr)
        << "a window created without CreateEx takes no object";
    // The window made directly keeps its class's procedure, though it was created while the outer
    // CreateEx was still running.
    EXPECT_EQ(
        ::GetWindowLongPtr(outer.m_hWndUnowned, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&::DefWindowProc));

    HWND later = ::CreateWindowEx(
        0, PlainClass(), nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(later), nullptr) << "the hook ends with the creation";
    ::DestroyWindow(later);

    // Only the parent is destroyed here. The child's object must be detached through its own
    // destruction messages.
    outer.DestroyWindow();
    EXPECT_EQ(inner.m_hWnd, nullptr) << "the child went with its parent";
}

TEST_F(WindowCreationTest, ACreationRefusedByAHookLeavesTheObjectUnattached)
{
    HHOOK refusal = ::SetWindowsHookEx(WH_CBT, &RefuseCreation, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(refusal, nullptr);
    CreatedWindow window("refused");
    EXPECT_FALSE(window.CreateEx(0, PlainClass(), nullptr, WS_POPUP, 0, 0, 100, 80, nullptr, nullptr));
    ::UnhookWindowsHookEx(refusal);
    EXPECT_EQ(window.m_hWnd, nullptr);
    // No message reached the object, and PostNcDestroy was not called for a window that never
    // existed.
    EXPECT_TRUE(Log().empty());

    ASSERT_TRUE(
        window.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, 100, 80, nullptr, nullptr))
        << "the object can be used again";
    EXPECT_EQ(::GetWindowLongPtr(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
    EXPECT_TRUE(window.DestroyWindow());
}

} // namespace
