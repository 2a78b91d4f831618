// Grid cells read by column: values around the length of the first,
// small read come back whole, as do empty and "(null)" ones.
#include <string>

#include <gtest/gtest.h>

#include "feature/ixwrapper.h"

namespace {

TEST(IXWrapperCells, ValuesOfEveryLengthComeBackWhole) {
    for (const std::size_t length : {0u, 1u, 510u, 511u, 512u, 513u, 4000u, 60000u}) {
        const std::string value(length, 'v');
        IXCommon ix;
        const std::string text = "0|1||\r\nF120|Code|0|F121|Name|0|\r\n" + value + "|(null)|\r\n";
        ASSERT_TRUE(ix.ReadInitHttp5XStr("0", text)) << length;
        ASSERT_TRUE(ix.MoveToFirst());
        const std::optional<std::string> read = ix.GetItemValue3_st(0, false, kIXEncodingGB18030);
        if (length == 0) {
            EXPECT_EQ(read, std::nullopt);
        } else {
            ASSERT_TRUE(read.has_value()) << length;
            EXPECT_EQ(read->size(), length);
        }
        EXPECT_EQ(ix.GetItemValue3_st(1, false, kIXEncodingGB18030), "") << "(null) reads as empty";
        EXPECT_EQ(ix.GetItemValue3_st(7, false, kIXEncodingGB18030), std::nullopt) << "no such column";
    }
}

}  // namespace
