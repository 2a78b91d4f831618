/*
 * Checks that bytes written to a file come back unchanged, and that an empty, absent or
 * unreachable file reads as null.
 */
#include "clibmiscadv/filebuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/temp_dir.h"
#include "vezeveza/memory.h"

namespace {

TEST(FileBuffer, WholeFileRoundTripAndMissingOrEmptyFiles) {
    kivtest::TempDir dir;
    std::string path = dir.file("cache.bin");
    // The zero byte and 0xFF would expose any handling of the data as text.
    const char data[] = {'a', '\0', 'b', '\xFF'};
    WriteBufferToFile(path.c_str(), data, sizeof(data));
    DWORD length = 99;
    BYTE* read = ReadFileToBuffer(path.c_str(), &length);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(length, sizeof(data));
    EXPECT_EQ(0, std::memcmp(read, data, sizeof(data)));
    // The caller owns the buffer that was read.
    clibFree(read);

    // Writing nothing empties the existing file, whose length then reads as 0.
    WriteBufferToFile(path.c_str(), nullptr, 0);
    EXPECT_EQ(ReadFileToBuffer(path.c_str(), &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(ReadFileToBuffer(dir.file("absent").c_str(), &length), nullptr);
    // A folder that does not exist: the write is dropped without a trace.
    WriteBufferToFile(dir.file("no/such/folder/file").c_str(), data, sizeof(data));
    EXPECT_EQ(ReadFileToBuffer(dir.file("no/such/folder/file").c_str(), nullptr), nullptr);
}

}  // namespace
