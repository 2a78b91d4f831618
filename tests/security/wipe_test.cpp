// Wiping secrets: a container's characters, of whatever width, become zeros
// and the container is emptied; what lies past its size is not touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "security/wipe.h"

namespace {

// A text whose storage stays readable after it is emptied.
template <class Char>
struct KeptText {
    std::array<Char, 6> chars{};
    std::size_t n = 0;
    Char* data() { return chars.data(); }
    std::size_t size() const { return n; }
    void clear() { n = 0; }
};

template <class Char>
void ExpectWipedFirst(std::size_t n) {
    KeptText<Char> text;
    std::fill(text.chars.begin(), text.chars.end(), Char(0x7A7A));
    text.n = n;
    security::Wipe(text);
    EXPECT_EQ(text.size(), 0u);
    for (std::size_t i = 0; i < text.chars.size(); ++i)
        EXPECT_EQ(text.chars[i], i < n ? Char(0) : Char(0x7A7A))
            << "width " << sizeof(Char) << ", char " << i;
}

TEST(Wipe, ACharactersBytesAllBecomeZerosWhateverTheirWidth) {
    for (std::size_t n : {0u, 1u, 4u, 6u}) {
        ExpectWipedFirst<char>(n);
        ExpectWipedFirst<char16_t>(n);
        ExpectWipedFirst<char32_t>(n);
    }
}

TEST(Wipe, StandardContainersAreEmptied) {
    std::string text = "111111";
    security::Wipe(text);
    EXPECT_TRUE(text.empty());
    std::vector<char> bytes{'p', 'w', 'd'};
    security::Wipe(bytes);
    EXPECT_TRUE(bytes.empty());
    std::string none;
    security::Wipe(none);
    EXPECT_TRUE(none.empty());
}

TEST(Wipe, ARangeBecomesZerosAndNothingAround) {
    unsigned char block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    security::Wipe(block + 2, 4);
    const unsigned char expected[8] = {1, 2, 0, 0, 0, 0, 7, 8};
    EXPECT_TRUE(std::equal(std::begin(block), std::end(block), std::begin(expected)));
}

}  // namespace
