// A server's user id as a folder name.
#include <gtest/gtest.h>

#include "SessionManager/appcore/FolderName.h"

namespace {

TEST(FolderName, KeepsOnlySafeCharacters) {
    const struct {
        const char* pszID;
        const char* pszFolder;
    } rows[] = {
        {"12345", "12345"},
        {"KIV_a.b-C9", "KIV_a.b-C9"},
        {"../../evil\\x\n", ".._.._evil_x_"},
        {"a b;c$(d)", "a_b_c__d_"},
        {"\xE7\x94\xA8", "___"},
        {"...", "..."},
        {".", ""},
        {"..", ""},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(kiv::mobile::SafeFolderName(row.pszID), row.pszFolder) << row.pszID;
    EXPECT_EQ(kiv::mobile::SafeFolderName(nullptr), "");
}

}  // namespace
