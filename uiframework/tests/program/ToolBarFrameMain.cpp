// The toolbar tests' host as a program: "bars.cfg" in the current directory, the main frame at
// (0, 0, 640, 480); closing the frame saves the toolbars and ends the program.
#include "ToolBarTestFrame.h"

namespace {

class ToolBarFrameApp : public CWinApp {
public:
    ToolBarFrameApp()
        : CWinApp("Toolbar Frame")
    {
    }
    BOOL InitInstance() override
    {
        toolbar_test::InitTestLibrary("");
        return toolbar_test::OpenTestFrame(CRect(0, 0, 640, 480)) != nullptr;
    }
};

ToolBarFrameApp theApp;

} // namespace

int main()
{
    return AfxRunApplication();
}
