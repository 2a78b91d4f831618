/*
 * Pins the breed class that GetZBSys_BreedType returns for pairs of a text and a set code.
 */
#include <gtest/gtest.h>

#include "charts/common/ChartBreed.h"

using kiv::charts::GetZBSys_BreedType;

// Rows with an empty text differ by code alone, so 31 gives BREED_HK and 13 gives BREED_QH.
TEST(ChartBreed, BreedClassTable) {
    const struct {
        const char* gglb;
        int setcode;
        const char* breed;
    } cases[] = {
        {"BKZS", 1, "BREED_ZS"},   {"HYBKZS", 0, "BREED_ZS"}, {"AGG", 1, "BREED_SZSH"}, {"", 31, "BREED_HK"},
        {"", 13, "BREED_QH"},      {"", 10, "BREED_FE"},      {"", 27, "BREED_IDX"},    {"", 5, "BREED_QQ"},
        {"", 33, "BREED_DAYLINE"}, {"", 44, "BREED_OT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetZBSys_BreedType(QString::fromLatin1(c.gglb), c.setcode), QString::fromLatin1(c.breed))
            << c.setcode << c.gglb;
}
