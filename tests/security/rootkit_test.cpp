/*
 * Tests a store that keeps four texts enciphered inside one 16,384-byte block and can check a
 * candidate against a stored text. Texts go in and come out through the public calls, while a
 * derived probe exposes the block and the slot offsets so that the stored bytes can be examined.
 * The probe also replaces the pause after repeated misses with a record of its length, which keeps
 * the tests fast. Further cases cover size limits, the miss count, the random layout and the
 * clearing on destruction.
 */
#include "security/rootkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "security/des.h"
#include "testutil.h"

namespace {

// A store whose pauses are recorded instead of slept, and whose layout the
// test can inspect.
class ProbedSandBox : public CSandBox {
public:
    std::vector<unsigned int> pauses;

    using CSandBox::Block;
    using CSandBox::Geometry;

    std::uint32_t TextOffset(int slot) const {
        std::uint32_t at = 0, text = 0;
        Geometry(slot, at, text);
        return text;
    }
    std::uint32_t SlotOffset(int slot) const {
        std::uint32_t at = 0, text = 0;
        Geometry(slot, at, text);
        return at;
    }

protected:
    void WaitAfterMisses(unsigned int milliseconds) override { pauses.push_back(milliseconds); }
};

// The marker text tells a refused read from a slot that reads as empty. The capacity includes the
// terminating NUL, and the 'X' filling means that a terminator has to come from the store itself.
std::string Get(const CSandBox& box, int slot, int capacity = 4096) {
    std::vector<char> out(static_cast<std::size_t>(capacity), 'X');
    if (!box.GetData(slot, out.data(), capacity)) return "<refused>";
    return out.data();
}

TEST(CSandBox, PutGetAndCheck) {
    ProbedSandBox box;
    ASSERT_TRUE(box.PutData(1, "trade password"));
    EXPECT_EQ(Get(box, 1), "trade password");
    EXPECT_TRUE(box.CheckData(1, "trade password", true));
    EXPECT_FALSE(box.CheckData(1, "trade passwore", false));
    box.Reset();
    EXPECT_FALSE(box.CheckData(1, "trade password", true));
    EXPECT_EQ(Get(box, 1), "");
    EXPECT_TRUE(box.pauses.empty());
}

TEST(CSandBox, EverySlotKeepsItsOwnText) {
    ProbedSandBox box;
    // 4,079 and 71 characters are the longest texts that fit slots 0 and 3 once the NUL is
    // counted, so a slot running into its neighbour would damage a text here.
    const std::string texts[4] = {std::string(4079, 'a'), "", std::string(300, 'c'),
                                  std::string(71, 'd')};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(box.PutData(slot, texts[slot].c_str())) << slot;
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Get(box, slot), texts[slot]) << slot;
        EXPECT_TRUE(box.CheckData(slot, texts[slot].c_str(), false)) << slot;
    }
    ASSERT_TRUE(box.PutData(2, "replaced"));
    EXPECT_EQ(Get(box, 2), "replaced");
    EXPECT_EQ(Get(box, 0), texts[0]);
    EXPECT_EQ(Get(box, 3), texts[3]);
}

TEST(CSandBox, TextIsEncipheredInD3desUnitsUnderTheBlockKey) {
    ProbedSandBox box;
    const std::string text(24, 'p');
    // Taken before the write, this copy shows which bytes the store changed and what stood behind
    // the text.
    std::vector<std::uint8_t> before(box.Block(), box.Block() + 16384);
    ASSERT_TRUE(box.PutData(1, text.c_str()));
    const std::uint32_t at = box.TextOffset(1);
    // Two units: the NUL starts the second; nothing after them changes.
    EXPECT_NE(std::memcmp(box.Block() + at + 24, before.data() + at + 24, 24), 0);
    EXPECT_EQ(std::memcmp(box.Block() + at + 48, before.data() + at + 48, 256), 0);
    std::uint8_t units[48];
    std::memcpy(units, box.Block() + at, 48);
    DESContext ctx;
    // The first 128 bytes of the block are the key, so the test can decipher the units without the
    // store's help.
    DESInitWithKeyBuffer(&ctx, box.Block(), 128, 3);
    ASSERT_TRUE(DESDecryptBuffer(&ctx, units, 48));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(units), 24), text);
    EXPECT_EQ(units[24], 0);
    // The 23 bytes after the NUL decipher to what the block held before, so the last unit is
    // filled up with existing contents and not with zeros.
    EXPECT_EQ(std::memcmp(units + 25, before.data() + at + 25, 23), 0);
}

TEST(CSandBox, GetDataCutsToTheCapacity) {
    CSandBox box;
    ASSERT_TRUE(box.PutData(0, "0123456789"));
    // Capacity 4 leaves room for three characters and the NUL. Capacity 1 has no room for a
    // character and is refused with the buffer untouched.
    EXPECT_EQ(Get(box, 0, 4), "012");
    EXPECT_EQ(Get(box, 0, 2), "0");
    char out[4] = "abc";
    EXPECT_FALSE(box.GetData(0, out, 1));
    EXPECT_FALSE(box.GetData(0, nullptr, 10));
    EXPECT_STREQ(out, "abc");
}

// Misses one to four pass without delay, the fifth pauses for 5,000 milliseconds and sets the
// count back to 0, so the next pause comes at the tenth.
TEST(CSandBox, FifthMissInARowPausesAndRestartsTheCount) {
    ProbedSandBox box;
    ASSERT_TRUE(box.PutData(1, "secret"));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(box.CheckData(1, "wrong", true));
    EXPECT_TRUE(box.pauses.empty());
    EXPECT_FALSE(box.CheckData(1, "wrong", true));
    ASSERT_EQ(box.pauses.size(), 1u);
    EXPECT_EQ(box.pauses[0], 5000u);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(box.CheckData(1, "wrong", true));
    EXPECT_EQ(box.pauses.size(), 1u);
    EXPECT_FALSE(box.CheckData(1, "wrong", true));
    EXPECT_EQ(box.pauses.size(), 2u);
}

// Misses made without waiting are still counted. The limit is therefore "five or more": after
// seven silent misses the eighth, which may wait, pauses at once.
TEST(CSandBox, WithoutWaitTheCountKeepsGrowing) {
    ProbedSandBox box;
    ASSERT_TRUE(box.PutData(1, "secret"));
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(box.CheckData(1, "wrong", false));
    EXPECT_TRUE(box.pauses.empty());
    EXPECT_FALSE(box.CheckData(1, "wrong", true));  // the eighth miss in a row
    EXPECT_EQ(box.pauses.size(), 1u);
    EXPECT_FALSE(box.CheckData(1, "wrong", true));  // counting again from 0
    EXPECT_EQ(box.pauses.size(), 1u);
}

TEST(CSandBox, AHitRestartsTheCount) {
    ProbedSandBox box;
    ASSERT_TRUE(box.PutData(1, "secret"));
    for (int i = 0; i < 4; ++i) box.CheckData(1, "wrong", true);
    EXPECT_TRUE(box.CheckData(1, "secret", true));
    for (int i = 0; i < 4; ++i) box.CheckData(1, "wrong", true);
    EXPECT_TRUE(box.pauses.empty());
}

TEST(CSandBox, OverlongTextsAndOtherSlotsAreRefused) {
    ProbedSandBox box;
    ASSERT_TRUE(box.PutData(0, "kept?"));
    // 4,080 characters need 4,081 bytes with the NUL, one more than slots 0 to 2 hold; slot 3
    // holds 72 bytes.
    EXPECT_FALSE(box.PutData(0, std::string(4080, 'x').c_str()));
    EXPECT_EQ(Get(box, 0), "");  // a refused text empties the slot
    EXPECT_FALSE(box.PutData(0, std::string(5000, 'x').c_str()));
    EXPECT_FALSE(box.PutData(3, std::string(72, 'x').c_str()));
    EXPECT_FALSE(box.PutData(4, "x"));
    EXPECT_FALSE(box.PutData(-1, "x"));
    EXPECT_FALSE(box.PutData(1, nullptr));
    EXPECT_EQ(Get(box, 4), "<refused>");
    EXPECT_FALSE(box.CheckData(4, "x", true));
    EXPECT_FALSE(box.CheckData(1, nullptr, true));
    EXPECT_FALSE(box.CheckData(0, std::string(5000, 'x').c_str(), true));
    EXPECT_TRUE(box.pauses.empty());
}

TEST(CSandBox, UnwrittenSlotsReadEmptyAndNeverCheck) {
    ProbedSandBox box;
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Get(box, slot), "");
        // Six checks in a row would bring a pause if they counted as misses, so a check of an
        // unwritten slot does not count. Writing an empty text does make the slot checkable.
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(box.CheckData(slot, "", true));
    }
    EXPECT_TRUE(box.pauses.empty());
    ASSERT_TRUE(box.PutData(2, ""));
    EXPECT_TRUE(box.CheckData(2, "", true));
}

TEST(CSandBox, LayoutStaysInsideTheBlock) {
    // The layout differs between stores, so the limits are tried on twenty of them.
    for (int i = 0; i < 20; ++i) {
        ProbedSandBox box;
        const std::uint32_t base = box.SlotOffset(0);
        EXPECT_GE(base, 5u);
        EXPECT_LE(base, 999u);
        EXPECT_EQ(base % 2, 1u);
        // Slot 3 needs 72 bytes before the block ends, and each earlier slot needs 4,080 before
        // the next one begins.
        EXPECT_LE(box.TextOffset(3) + 72, 16384u);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_LE(box.TextOffset(slot) + 4080, box.SlotOffset(slot + 1));
        ASSERT_TRUE(box.PutData(3, std::string(71, 'z').c_str()));
        EXPECT_EQ(Get(box, 3), std::string(71, 'z'));
    }
}

// Stores made at the same moment must not share a layout or a key: neither
// may be derived from the clock.
TEST(CSandBox, StoresMadeAtOnceHaveTheirOwnSlotsAndKey) {
    std::vector<std::uint32_t> offsets;
    std::vector<std::string> keys;
    for (int i = 0; i < 4; ++i) {
        ProbedSandBox box;
        offsets.push_back(box.SlotOffset(1));
        // The explicit length keeps key bytes that follow a zero byte. The copy is needed because
        // the store is destroyed at the end of each pass.
        keys.push_back(std::string(reinterpret_cast<const char*>(box.Block()), 128));
    }
    bool movedOffset = false, changedKey = false;
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        // Two stores may agree on an offset by chance, so one difference among the three
        // comparisons is enough.
        movedOffset |= offsets[i] != offsets[0];
        changedKey |= keys[i] != keys[0];
    }
    EXPECT_TRUE(movedOffset);
    EXPECT_TRUE(changedKey);
}

// A destroyed store leaves its block cleared, keys and texts included.
TEST(CSandBox, DestructionClearsTheBlock) {
    // Placing the store in a local array keeps its memory readable after the destructor has run.
    // The block's offset is taken while the object still exists, and the destructor is called by
    // hand because no delete is involved.
    alignas(ProbedSandBox) unsigned char storage[sizeof(ProbedSandBox)];
    auto* box = new (storage) ProbedSandBox;
    ASSERT_TRUE(box->PutData(0, "secret-password"));
    const std::ptrdiff_t at = box->Block() - storage;
    box->~ProbedSandBox();
    const std::vector<unsigned char> block(storage + at, storage + at + 16384);
    EXPECT_EQ(block, std::vector<unsigned char>(16384, 0));
}

}  // namespace
