// The list algebra of the watch-list synchronisation: a server list laid
// under the local additions, and the line sets.
#include <gtest/gtest.h>

#include <string>

#include "SessionManager/DataService_FW/ZxgMerge.h"

namespace {

TEST(ZxgMerge, TheLocalAdditionsGoOverTheServersListWithoutTheRemovedLines) {
    const struct {
        const char* note;
        const char* server;
        const char* local;
        const char* removed;
        const char* merged;
    } cases[] = {
        {"an addition on each side", "0000002\r\n1600000\r\n", "0000001\r\n1600000\r\n", "",
         "0000001\r\n0000002\r\n1600000\r\n"},
        {"the server's order, the local additions first", "1600519\r\n0000002\r\n1600000\r\n",
         "1600000\r\n0000009\r\n0000002\r\n", "", "0000009\r\n1600519\r\n0000002\r\n1600000\r\n"},
        {"an empty server list keeps the local list", "", "0000001\r\n1600000\r\n", "", "0000001\r\n1600000\r\n"},
        {"a line removed here does not come back", "0000002\r\n1600000\r\n", "0000001\r\n", "1600000\r\n",
         "0000001\r\n0000002\r\n"},
        {"a removed line the server lacks changes nothing", "0000002\r\n", "0000001\r\n", "31#00700\r\n",
         "0000001\r\n0000002\r\n"},
        {"repeats once, a last line without CR LF counts", "0000002\r\n0000002\r\n1600000", "0000001\r\n0000001", "",
         "0000001\r\n0000002\r\n1600000\r\n"},
        {"both empty", "", "", "", ""},
        {"Hong Kong lines", "31#00700\r\n", "31#09988\r\n", "", "31#09988\r\n31#00700\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(MergeOntoServerList(c.server, c.local, c.removed), c.merged) << c.note;
}

TEST(ZxgMerge, LineSets) {
    EXPECT_EQ(LinesNotIn("1600000\r\n0000001\r\n0000002\r\n", "0000001\r\n"), "1600000\r\n0000002\r\n");
    // An empty second text excludes nothing, yet the repeated line comes out once: the difference
    // is a set kept in order of first appearance.
    EXPECT_EQ(LinesNotIn("1600000\r\n1600000\r\n", ""), "1600000\r\n");
    EXPECT_EQ(LinesAlsoIn("1600000\r\n0000001\r\n", "0000001\r\n0000009\r\n"), "0000001\r\n");
    EXPECT_EQ(LinesAlsoIn("1600000\r\n", ""), "");
    // The second text lacks its last CR LF and still matches, so lines are compared and not raw
    // bytes.
    EXPECT_TRUE(SameLines("1600000\r\n0000001\r\n", "1600000\r\n0000001"));
    EXPECT_FALSE(SameLines("1600000\r\n0000001\r\n", "0000001\r\n1600000\r\n")) << "the order counts";
    EXPECT_FALSE(SameLines("1600000\r\n", "1600000\r\n0000001\r\n"));
}

}  // namespace
