#include <gtest/gtest.h>

#include <string>

#include "editor/WMacEdApp.h"

namespace {

TEST(EditorCommandLine, SwitchesBeforeBlanksAndTheLastPieceAsTheFile)
{
    struct Case {
        const char* line;
        int mode;
        BOOL splash;
        const char* file;
    };
    const Case cases[] = {
        { "", WMacEdApp::EditMode, TRUE, "" },
        { "D:\\A.QVB", WMacEdApp::EditMode, TRUE, "D:\\A.QVB" },
        { "/P D:\\A.QVB", WMacEdApp::PrintMode, TRUE, "D:\\A.QVB" },
        { "/R D:\\A.QVB", WMacEdApp::RunMode, TRUE, "D:\\A.QVB" },
        { "/r /n a.qvb", WMacEdApp::RunMode, FALSE, "a.qvb" },
        // A later print or run switch wins.
        { "/P /R a.qvb", WMacEdApp::RunMode, TRUE, "a.qvb" },
        { "/R /P a.qvb", WMacEdApp::PrintMode, TRUE, "a.qvb" },
        // A lone switch is examined; a switch in last place is only a file name that starts with '/'.
        { "/N", WMacEdApp::EditMode, FALSE, "" },
        { "/p", WMacEdApp::PrintMode, TRUE, "" },
        { "/P /N", WMacEdApp::PrintMode, TRUE, "" },
        { "a.qvb /R", WMacEdApp::EditMode, TRUE, "" },
        // Blanks split paths that are not quoted; empty pieces match nothing.
        { "/N My Scripts\\b.qvb", WMacEdApp::EditMode, FALSE, "Scripts\\b.qvb" },
        // A quoted file name at the end keeps its blanks; the pieces before it are switches.
        { "\"x y.qvb\"", WMacEdApp::EditMode, TRUE, "x y.qvb" },
        { "/P /n \"D:\\My Scripts\\b.qvb\"", WMacEdApp::PrintMode, FALSE, "D:\\My Scripts\\b.qvb" },
        { "/R  \"a.qvb\"", WMacEdApp::RunMode, TRUE, "a.qvb" },
        { "\"/R\"", WMacEdApp::EditMode, TRUE, "/R" },
        { "\"a\" \"b c\"", WMacEdApp::EditMode, TRUE, "b c" },
        // Quotes that do not open a piece, or a quote within the last piece, are kept as they stand.
        { "/N x\"y z.qvb\"", WMacEdApp::EditMode, FALSE, "z.qvb\"" },
        { "\"", WMacEdApp::EditMode, TRUE, "\"" },
        { "/P  a.qvb", WMacEdApp::PrintMode, TRUE, "a.qvb" },
        { "/PX a.qvb", WMacEdApp::EditMode, TRUE, "a.qvb" },
    };
    for (const Case& c : cases) {
        CString file = "unset";
        BOOL splash = TRUE;
        EXPECT_EQ(WMacEdApp::ParseCommandLine(c.line, file, splash), c.mode) << c.line;
        EXPECT_EQ(splash, c.splash) << c.line;
        EXPECT_EQ(std::string(LPCSTR(file)), c.file) << c.line;
    }
}

} // namespace
