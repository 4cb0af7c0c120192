/*
 * Checks that LibContextInit fills one process-wide context with its own copies of the caller's
 * strings, completes the directories, and replaces the earlier contents when called again. Because
 * that context outlives a single test, its untouched state is recorded by a test environment
 * before the first test runs.
 */
#include <gtest/gtest.h>

#include "uiframework/LibContext.h"

namespace {

// Other tests' frames initialise the context too: what it was before any test ran is taken once,
// before the first test.
struct ContextAtStart : ::testing::Environment {
    void SetUp() override { untouched = LibContextGet() == nullptr; }
    static inline bool untouched = false;
};
// Registered during static initialisation, ahead of the test run. The test library takes ownership
// of the environment and deletes it.
const ::testing::Environment* const g_contextAtStart
    = ::testing::AddGlobalTestEnvironment(new ContextAtStart);

} // namespace

TEST(LibContextTest, KeepsOwnedCopiesAndEndsDirectoriesInABackslash)
{
    EXPECT_TRUE(ContextAtStart::untouched) << "before LibContextInit";
    EXPECT_EQ(ToolTipsEnabled(), 1);

    struct Case {
        const char* given;
        const char* kept;
    };
    // Null and empty both stay empty, since a lone backslash would mean the root. A forward slash
    // doesn't count as an ending, so "C:/bars/" still gets a backslash.
    const Case cases[] = {
        { nullptr, "" },
        { "", "" },
        { "C:\\BARS", "C:\\BARS\\" },
        { "C:\\BARS\\", "C:\\BARS\\" },
        { "C:/bars/", "C:/bars/\\" },
        { "d", "d\\" },
    };
    for (const Case& c : cases) {
        std::string bars = c.given ? c.given : "";
        LibInitInfo info;
        info.profilePath = "C:\\LAVRIN\\LAVRIN.INI";
        info.barsDirectory = c.given ? bars.c_str() : nullptr;
        info.secondDirectory = c.given ? bars.c_str() : nullptr;
        info.fileNamePrefix = "qvb";
        info.productName = "Lavrin";
        info.versionString = "6.00";
        info.iconId = 429;
        EXPECT_EQ(LibContextInit(&info), 1);
        // Changes the caller's buffer after the call. A context that had kept the pointer would no
        // longer show the expected directory below.
        bars.assign("overwritten");

        const LibContext* context = LibContextGet();
        ASSERT_NE(context, nullptr);
        SCOPED_TRACE(c.given ? c.given : "(null)");
        EXPECT_EQ(context->initialised, 1);
        EXPECT_EQ(context->barsDirectory, c.kept);
        EXPECT_EQ(context->secondDirectory, c.kept);
        EXPECT_EQ(context->profilePath, "C:\\LAVRIN\\LAVRIN.INI");
        EXPECT_EQ(context->fileNamePrefix, "qvb");
        EXPECT_EQ(context->productName, "Lavrin");
        EXPECT_EQ(context->versionString, "6.00");
        EXPECT_EQ(context->iconId, 429);
    }

    LibInitInfo empty;
    EXPECT_EQ(empty.profilePath, nullptr);
    EXPECT_EQ(empty.iconId, 0);
    LibContextInit(&empty);
    const LibContext* context = LibContextGet();
    EXPECT_EQ(context->productName, "") << "a second call overwrites the context";
    EXPECT_EQ(context->iconId, 0);
    ASSERT_NE(LibGetControlClasses(), nullptr) << "the framework's classes are handed to the library";
}
