/*
 * Checks how the editor finds its texts at start-up: LoadResourceLibrary takes a program module,
 * loads the resource library for it and makes that library the source of resources. The tests
 * cover the good case, the texts inside the library, and two failures that each show one message
 * box and return false.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "EditorTestSupport.h"
#include "editor/EditorIds.h"
#include "editor/ResourceLibrary.h"
#include "platform/kernel/Modules.h"
#include "platform/kernel/Resources.h"

using namespace editor_test;

namespace {

class ResourceLibrary : public EditorTest { };

TEST_F(ResourceLibrary, StartUpMakesTheLibraryTheResourceModule)
{
    ResourceInstances instances;
    HINSTANCE program = GetModuleHandle(nullptr);
    ASSERT_TRUE(LoadResourceLibrary(program, instances));
    EXPECT_EQ(instances.windowClasses, program);
    // The two handles differ on purpose: window classes stay with the program while the resources
    // come from the library.
    EXPECT_EQ(instances.resources, GetModuleHandle("LAVINTL"));
    EXPECT_EQ(AfxGetResourceHandle(), instances.resources);
    EXPECT_TRUE(App().m_boxes.empty());
}

TEST_F(ResourceLibrary, HoldsEveryTextTheEditorLoadsById)
{
    HINSTANCE library = LoadLibrary("LAVINTL.DLL");
    ASSERT_NE(library, nullptr);
    for (UINT id : { IDR_SCRIPTTYPE, IDS_DEFAULT_FONT_FACE, IDP_LINE_TOO_LONG, IDS_TOP_LEVEL_NAME,
             IDP_STOP_RUN_TO_EDIT, IDS_COMMENT_PREFIX, IDS_MESSAGE_LINE_FORM }) {
        char text[256] = "";
        // LoadString returns the number of characters copied, so 0 means that the id has no text.
        EXPECT_GT(LoadString(library, id, text, sizeof(text)), 0) << "string " << id;
    }
    char form[64] = "";
    LoadString(library, IDS_MESSAGE_LINE_FORM, form, sizeof(form));
    int line = 0;
    EXPECT_EQ(std::sscanf("Line 12: Syntax error\n", form, &line), 1)
        << "reads the engine's compile messages";
    EXPECT_EQ(line, 12);

    CString message;
    CString format;
    format.LoadString(IDP_LINE_TOO_LONG);
    message.Format(format, 255);
    EXPECT_NE(std::string(message).find("255"), std::string::npos);

    CString docString;
    docString.LoadString(IDR_SCRIPTTYPE);
    CString piece;
    // The document string is split at line breaks and counted from 0: part 1 is the document name
    // and part 4 the file extension.
    AfxExtractSubString(piece, docString, 1);
    EXPECT_STREQ(piece, "Script");
    AfxExtractSubString(piece, docString, 4);
    EXPECT_STREQ(piece, ".qvb");
    FreeLibrary(library);
}

TEST_F(ResourceLibrary, AProgramWithoutTheLibraryNameStopsWithItsOwnHint)
{
    HINSTANCE program = LoadLibrary("EDTNONAME");
    ASSERT_NE(program, nullptr);
    ResourceInstances instances;
    EXPECT_FALSE(LoadResourceLibrary(program, instances));
    ASSERT_EQ(App().m_boxes.size(), 1u);
    EXPECT_EQ(App().m_boxes[0].prompt, "No library name.");
    // A failed load leaves the resource handle unset.
    EXPECT_EQ(instances.resources, nullptr);
    FreeLibrary(program);
}

TEST_F(ResourceLibrary, ALibraryThatCannotBeLoadedStopsStartUp)
{
    HINSTANCE program = LoadLibrary("EDTBADNAME");
    ASSERT_NE(program, nullptr);
    // Taken before the call, to show that a failed load does not switch the resource module.
    HINSTANCE before = AfxGetResourceHandle();
    ResourceInstances instances;
    EXPECT_FALSE(LoadResourceLibrary(program, instances));
    ASSERT_EQ(App().m_boxes.size(), 1u);
    EXPECT_EQ(App().m_boxes[0].prompt, "No library.");
    EXPECT_EQ(AfxGetResourceHandle(), before) << "the resource module stays as it was";
    FreeLibrary(program);
}

} // namespace
