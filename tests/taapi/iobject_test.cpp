// Set and Get carry their variable arguments to the virtual forms intact,
// also when a derived class hands an unknown key on to its base.
#include "taapi/iobject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Two small objects store what SetV receives and hand it back through GetV, while the tests reach
// them through a kiv::IObject reference with the variadic Set and Get. The derived object answers
// Block itself and passes other keys on to its base, which answers Pair. Each va_arg type must
// match what the caller passed, because the list carries no type information.
class BaseObject : public kiv::IObject {
public:
    BOOL SetV(const char* key, va_list args) override {
        if (std::string(key) == "Pair") {
            first = va_arg(args, int);
            wide = va_arg(args, std::int64_t);
            return TRUE;
        }
        return FALSE;
    }
    BOOL GetV(const char* key, va_list args) override {
        if (std::string(key) == "Pair") {
            *va_arg(args, int*) = first;
            *va_arg(args, std::int64_t*) = wide;
            return TRUE;
        }
        return FALSE;
    }
    int Release() override { return --refs; }

    int first = 0;
    std::int64_t wide = 0;
    int refs = 1;
};

class DerivedObject : public BaseObject {
public:
    BOOL SetV(const char* key, va_list args) override {
        if (std::string(key) == "Block") {
            const char* data = va_arg(args, const char*);
            const int length = va_arg(args, int);
            block.assign(data, length);
            return TRUE;
        }
        // Nothing has been read from args on this path, so the base starts at the first value
        // after the key.
        return BaseObject::SetV(key, args);
    }
    BOOL GetV(const char* key, va_list args) override {
        if (std::string(key) == "Block") {
            *va_arg(args, const char**) = block.data();
            *va_arg(args, int*) = static_cast<int>(block.size());
            return TRUE;
        }
        return BaseObject::GetV(key, args);
    }
    std::string block;
};

TEST(IObject, ValuesReachTheVirtualFormsInOrder) {
    DerivedObject object;
    kiv::IObject& face = object;
    // The length 3 keeps the byte behind the embedded zero; reading up to the terminator would
    // store one character.
    EXPECT_TRUE(face.Set("Block", "a\0b", 3));
    // The second value needs 41 bits, so passing it on as 32 bits would show.
    EXPECT_TRUE(face.Set("Pair", -7, std::int64_t{0x123456789AB}));

    const char* data = nullptr;
    int length = 0;
    EXPECT_TRUE(face.Get("Block", &data, &length));
    ASSERT_EQ(length, 3);
    EXPECT_EQ(std::string(data, 3), std::string("a\0b", 3));

    int first = 0;
    std::int64_t wide = 0;
    EXPECT_TRUE(face.Get("Pair", &first, &wide));
    EXPECT_EQ(first, -7);
    EXPECT_EQ(wide, 0x123456789AB);
}

TEST(IObject, UnknownKeyLeavesOutputsAlone) {
    DerivedObject object;
    kiv::IObject& face = object;
    int value = 42;
    EXPECT_FALSE(face.Set("Nothing", 1));
    EXPECT_FALSE(face.Get("Nothing", &value));
    EXPECT_EQ(value, 42);
    // refs starts at 1, so one Release gives 0; it only counts, which suits an object on the
    // stack.
    EXPECT_EQ(face.Release(), 0);
}

}  // namespace
