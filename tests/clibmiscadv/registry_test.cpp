// The ini-file registry: values land in "lm.ini" or "cu.ini" of the working
// folder, in the forms the profile layer writes.
#include "clibmiscadv/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "vezeveza/check.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = clibGetTempDir();
        clibSetTempDir((dir_.path() + "/").c_str());
    }
    void TearDown() override { clibSetTempDir(saved_.c_str()); }

    kivtest::TempDir dir_;
    std::string saved_;
};

TEST_F(RegistryTest, RootsMapToTheirFilesInTheWorkingFolder) {
    char path[MAX_PATH];
    EXPECT_EQ(std::string(CRegistry::GetRootFile(HKEY_LOCAL_MACHINE, path, sizeof(path))),
              dir_.file("lm.ini"));
    EXPECT_EQ(std::string(CRegistry::GetRootFile(HKEY_CURRENT_USER, path, sizeof(path))),
              dir_.file("cu.ini"));
    EXPECT_STREQ(CRegistry::GetRootFile(7, path, sizeof(path)), "");

    CRegistry machine(HKEY_LOCAL_MACHINE, "Kiv\\TcApi");
    ASSERT_TRUE(machine.WriteString("Site", "trade-1"));
    ASSERT_TRUE(machine.WriteDword("Port", 7708));
    CRegistry user(HKEY_CURRENT_USER, "Kiv\\TcApi");
    ASSERT_TRUE(user.WriteString("Site", "trade-2"));
    EXPECT_EQ(ReadFile(dir_.file("lm.ini")), "[Kiv\\TcApi]\r\nSite=trade-1\r\nPort=7708\r\n");
    EXPECT_EQ(ReadFile(dir_.file("cu.ini")), "[Kiv\\TcApi]\r\nSite=trade-2\r\n");
}

TEST_F(RegistryTest, ValuesReadBackAndDefaultsStandInForMissingOnes) {
    CRegistry reg(HKEY_CURRENT_USER, "Kiv");
    char text[16];
    EXPECT_FALSE(reg.ReadString("Missing", text, sizeof(text), "fallback"));
    EXPECT_STREQ(text, "fallback");
    EXPECT_EQ(reg.ReadDword("Missing", 42u), 42u);
    ASSERT_TRUE(reg.WriteString("Name", "a long value that is cut"));
    EXPECT_TRUE(reg.ReadString("Name", text, sizeof(text)));
    EXPECT_STREQ(text, "a long value th");
    ASSERT_TRUE(reg.WriteDword("Count", 4000000000u));
    EXPECT_EQ(reg.ReadDword("Count", 0), 4000000000u);
    EXPECT_FALSE(reg.WriteString("Bad", "line\nbreak"));
    ASSERT_TRUE(reg.DeleteValue("Name"));
    EXPECT_FALSE(reg.ReadString("Name", text, sizeof(text)));
    ASSERT_TRUE(reg.DeleteKey());
    EXPECT_EQ(reg.ReadDword("Count", 9), 9u);
}

TEST_F(RegistryTest, BinaryValuesAreCheckedHexWithTheirSizeRecoverable) {
    CRegistry reg(HKEY_LOCAL_MACHINE, "Keys");
    const unsigned char blob[] = {0x00, 0x01, 0xAB, 0xFF, 0x10};
    ASSERT_TRUE(reg.WriteBinary("Blob", blob, sizeof(blob)));
    // Sum 0x1BB modulo 256 is 0xBB.
    EXPECT_EQ(ReadFile(dir_.file("lm.ini")), "[Keys]\r\nBlob=0001ABFF10BB\r\n");
    EXPECT_EQ(reg.GetBinarySize("Blob"), sizeof(blob));
    unsigned char out[5] = {};
    ASSERT_TRUE(reg.ReadBinary("Blob", out, sizeof(out)));
    EXPECT_EQ(0, std::memcmp(out, blob, sizeof(blob)));
    unsigned char wrongSize[4] = {9, 9, 9, 9};
    EXPECT_FALSE(reg.ReadBinary("Blob", wrongSize, sizeof(wrongSize)));
    EXPECT_EQ(wrongSize[0], 9);
    // A damaged check sum makes the value unreadable.
    ASSERT_TRUE(reg.WriteString("Blob", "0001ABFF1000"));
    EXPECT_EQ(reg.GetBinarySize("Blob"), 0u);
    EXPECT_FALSE(reg.ReadBinary("Blob", out, sizeof(out)));
}

TEST_F(RegistryTest, ObjectWithoutKeyRefusesEverything) {
    CRegistry reg;
    EXPECT_FALSE(reg.IsOpen());
    EXPECT_FALSE(reg.WriteString("A", "b"));
    EXPECT_FALSE(reg.Open(HKEY_CURRENT_USER, ""));
    EXPECT_FALSE(reg.Open(99, "Kiv"));
    EXPECT_FALSE(reg.DeleteKey());
    EXPECT_TRUE(reg.Open(HKEY_CURRENT_USER, "Kiv"));
    EXPECT_STREQ(reg.GetKey(), "Kiv");
}

}  // namespace
