// The user formula file: what the store writes byte by byte, files written
// here field by field and read by the store, protected texts, refused and
// damaged files, and saves that fail.
#include "formula/calc_bars.h"
#include "formula/formula_cipher.h"
#include "formula/index_calc.h"
#include "formula/user_formula_file.h"
#include "formula_test_support.h"
#include "security/blowfish.h"
#include "support/temp_dir.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace formulatest {
namespace {

constexpr size_t kRecord = sizeof(tag_INDEXINFO);

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
int16_t I16(const std::vector<unsigned char>& b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }

// The published Blowfish state before any key schedule, blocks as two
// little-endian words.
void UnkeyedBlocks(std::vector<unsigned char>& bytes, size_t at, size_t length, bool encipher) {
    BlowfishContext ctx;
    BlowfishReset(&ctx);
    for (size_t p = at; p + 8 <= at + length; p += 8) {
        uint32_t l = U32(bytes, p), r = U32(bytes, p + 4);
        if (encipher) BlowfishEncryptBlock(&ctx, &l, &r);
        else BlowfishDecryptBlock(&ctx, &l, &r);
        for (int k = 0; k < 4; ++k) bytes[p + k] = static_cast<unsigned char>(l >> (8 * k));
        for (int k = 0; k < 4; ++k) bytes[p + 4 + k] = static_cast<unsigned char>(r >> (8 * k));
    }
}

// A file written field by field: records of lists 0-4 with their texts and
// further bytes.
struct FileRecord {
    FileRecord(std::string n, std::string t, std::string p = "", std::string h = "", int l = 0, int32_t f = 0)
        : name(std::move(n)), text(std::move(t)), para(std::move(p)), help(std::move(h)), list(l), further(f) {}
    std::string name, text, para, help;
    int list;
    int32_t further;
};

std::vector<unsigned char> BuildFile(const std::vector<FileRecord>& records, uint8_t version = 5) {
    std::vector<unsigned char> index, body, area;
    int16_t perList[5] = {};
    auto put16 = [](std::vector<unsigned char>& v, int16_t x) {
        v.push_back(static_cast<unsigned char>(x)), v.push_back(static_cast<unsigned char>(x >> 8));
    };
    auto put32 = [](std::vector<unsigned char>& v, uint32_t x) {
        for (int k = 0; k < 4; ++k) v.push_back(static_cast<unsigned char>(x >> (8 * k)));
    };
    for (const FileRecord& r : records) {
        ++perList[r.list];
        put16(index, static_cast<int16_t>(r.text.size()));
        put16(index, static_cast<int16_t>(r.para.size()));
        put16(index, static_cast<int16_t>(r.help.size()));
        put32(index, static_cast<uint32_t>(r.further));
        put32(index, 0);
        tag_INDEXINFO record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::strncpy(record.acCode, r.name.c_str(), sizeof record.acCode - 1);
        record.nSet = static_cast<uint8_t>(r.list);
        record.nDrawMode = 2;
        record.nDelStatus = kFormulaUser;
        const auto* raw = reinterpret_cast<const unsigned char*>(&record);
        body.insert(body.end(), raw, raw + kRecord);
        area.insert(area.end(), r.text.begin(), r.text.end());
        area.insert(area.end(), r.para.begin(), r.para.end());
        area.insert(area.end(), r.help.begin(), r.help.end());
        area.insert(area.end(), static_cast<size_t>(r.further > 0 ? r.further : 0), 'Z');
    }
    area.resize((area.size() + 7) / 8 * 8, 0);
    UnkeyedBlocks(area, 0, area.size(), true);
    const uint32_t count = static_cast<uint32_t>(records.size());
    std::vector<unsigned char> file;
    file.push_back(version);
    put32(file, count);
    put32(file, 69 + 14 * count);
    put32(file, 69 + 14 * count + static_cast<uint32_t>(kRecord) * count);
    put32(file, static_cast<uint32_t>(area.size()));
    for (int16_t n : perList) put16(file, n);
    file.resize(69, 0);
    file.insert(file.end(), index.begin(), index.end());
    file.insert(file.end(), body.begin(), body.end());
    file.insert(file.end(), area.begin(), area.end());
    return file;
}

class UserFileTest : public ::testing::Test {
protected:
    // A fresh engine on the folder's file; the previous one goes first
    // (saving), as the store is engine-wide.
    CMainCalcInterface& Engine() {
        calc_.reset();
        calc_ = std::make_unique<CMainCalcInterface>();
        EXPECT_TRUE(calc_->LoadUserFormulas(path_.c_str()));
        return *calc_;
    }
    int UserCount() { return calc_->GetGroupFormulaCount(0, kUserFormulaGroup); }
    tag_INDEXINFO* User(int k) { return calc_->GetGroupFormula(0, kUserFormulaGroup, k); }
    void Add(const std::string& name, const std::string& text, const char* help = nullptr, const char* para = nullptr,
             uint32_t status = 0, const char* password = nullptr) {
        Record r = MakeRecord(name, text, 0, "N 5");
        std::string gbkHelp = help ? G(help) : "", gbkPara = para ? G(para) : "";
        r->lpszHelp = help ? gbkHelp.data() : nullptr;
        r->lpszParaTxt = para ? gbkPara.data() : nullptr;
        r->nDelStatus |= status;
        if (password) SetFormulaPassword(*r, password);
        ASSERT_EQ(calc_->AddFormula(r.get()), 1) << name;
        r->lpszHelp = r->lpszParaTxt = nullptr;
    }

    void TearDown() override {
        calc_.reset();
        SetFormulaKeyPrefix(kDefaultFormulaKeyPrefix);
    }

    kivtest::TempDir dir_;
    std::string path_ = dir_.file("PriGS.dat");
    std::unique_ptr<CMainCalcInterface> calc_;
};

TEST_F(UserFileTest, TheFileHoldsRecordsAndAnEncipheredTextArea) {
    Engine();
    Add("AAA", "X:MA(C,N);", "均线帮助", "Param#1日均线;");
    Add("BBB", "Y:AAA.X*2;");
    ASSERT_TRUE(calc_->SaveUserFormulas());
    const std::vector<unsigned char> file = ReadBytes(path_);
    const std::string texts = G("X:MA(C,N);Param#1日均线;均线帮助Y:AAA.X*2;");
    const size_t padded = (texts.size() + 7) / 8 * 8;
    ASSERT_EQ(file.size(), 69 + 2 * 14 + 2 * kRecord + padded);
    EXPECT_EQ(file[0], 5);
    EXPECT_EQ(U32(file, 1), 2u);
    EXPECT_EQ(U32(file, 5), 69u + 28);
    EXPECT_EQ(U32(file, 9), 69u + 28 + 2 * kRecord);
    EXPECT_EQ(U32(file, 13), padded);
    EXPECT_EQ(I16(file, 17), 2);
    for (size_t at = 19; at < 69; ++at) EXPECT_EQ(file[at], 0) << "reserved byte " << at;
    // Index: the three lengths, nothing further.
    EXPECT_EQ(I16(file, 69), static_cast<int16_t>(G("X:MA(C,N);").size()));
    EXPECT_EQ(I16(file, 71), static_cast<int16_t>(G("Param#1日均线;").size()));
    EXPECT_EQ(I16(file, 73), static_cast<int16_t>(G("均线帮助").size()));
    EXPECT_EQ(U32(file, 75), 0u);
    EXPECT_EQ(I16(file, 83), static_cast<int16_t>(G("Y:AAA.X*2;").size()));
    EXPECT_EQ(I16(file, 85), 0);
    // Records as in memory, without the addresses of their texts.
    for (int k = 0; k < 2; ++k) {
        const size_t r = 69 + 28 + k * kRecord;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[r + 3])), k ? "BBB" : "AAA");
        EXPECT_EQ(file[r + offsetof(tag_INDEXINFO, nType)], kUserFormulaGroup);
        for (size_t at = offsetof(tag_INDEXINFO, lpszDefTxt); at < offsetof(tag_INDEXINFO, nDelStatus); ++at) {
            EXPECT_EQ(file[r + at], 0) << "pointer byte " << at;
        }
    }
    std::vector<unsigned char> area(file.end() - static_cast<long>(padded), file.end());
    UnkeyedBlocks(area, 0, area.size(), false);
    EXPECT_EQ(std::string(area.begin(), area.begin() + static_cast<long>(texts.size())), texts);
    for (size_t at = texts.size(); at < padded; ++at) EXPECT_EQ(area[at], 0);
}

TEST_F(UserFileTest, FormulasComeBackAfterARestart) {
    Engine();
    Add("AAA", "X:MA(C,N);", "均线帮助", "Param#1日均线;");
    Add("BBB", "Y:AAA.X*2;");
    Engine();  // the first engine saved as it went
    ASSERT_EQ(UserCount(), 2);
    const tag_INDEXINFO* a = User(0);
    EXPECT_STREQ(a->acCode, "AAA");
    EXPECT_STREQ(a->lpszDefTxt, "X:MA(C,N);");
    EXPECT_EQ(std::string(a->lpszHelp), G("均线帮助"));
    EXPECT_EQ(std::string(a->lpszParaTxt), G("Param#1日均线;"));
    EXPECT_EQ(a->nParaNum + 0, 1);
    const float defaultValue = a->aPara[0].nDefault;
    EXPECT_EQ(defaultValue, 5);
    EXPECT_EQ(a->nIndexNo + 0, calc_->GetFormulaCount(0) - 2);
    EXPECT_TRUE(a->pCompiled != nullptr);
    EXPECT_EQ(User(1)->nIndexNo + 0, calc_->GetFormulaCount(0) - 1);
    EXPECT_TRUE(User(1)->pCompiled != nullptr);
    // Reload drops what was not saved.
    Add("CCC", "Z:C;");
    EXPECT_EQ(UserCount(), 3);
    EXPECT_TRUE(calc_->ReloadUserFormulas());
    EXPECT_EQ(UserCount(), 2);
}

TEST_F(UserFileTest, AnEmptyStoreWritesAHeaderAlone) {
    Engine();
    ASSERT_TRUE(calc_->SaveUserFormulas());
    const std::vector<unsigned char> file = ReadBytes(path_);
    ASSERT_EQ(file.size(), 69u);
    EXPECT_EQ(file[0], 5);
    EXPECT_EQ(U32(file, 1), 0u);
    Engine();
    EXPECT_EQ(UserCount(), 0);
    EXPECT_TRUE(calc_->SaveUserFormulas());
    EXPECT_FALSE(std::filesystem::exists(path_ + ".refused")) << "an empty file has nothing to keep";
}

TEST_F(UserFileTest, ANewerVersionIsRefusedAndKept) {
    std::vector<unsigned char> file = BuildFile({{"AAA", "X:C;"}}, 6);
    WriteBytes(path_, file);
    Engine();
    EXPECT_EQ(UserCount(), 0);
    ASSERT_TRUE(calc_->SaveUserFormulas());
    EXPECT_EQ(ReadBytes(path_ + ".refused"), file);
    EXPECT_EQ(ReadBytes(path_).size(), 69u);
    // Version 5 of the same file is read.
    calc_.reset();
    WriteBytes(path_, BuildFile({{"AAA", "X:C;"}}));
    Engine();
    EXPECT_EQ(UserCount(), 1);
}

TEST_F(UserFileTest, DamagedFilesAreRefusedWithoutLoss) {
    const std::vector<unsigned char> whole = BuildFile({{"AAA", "X:C;"}, {"BBB", "Y:O;"}});
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"header cut", std::vector<unsigned char>(whole.begin(), whole.begin() + 40)},
        {"records cut", std::vector<unsigned char>(whole.begin(), whole.begin() + 69 + 28 + 100)},
        {"text area cut", std::vector<unsigned char>(whole.begin(), whole.end() - 8)},
    };
    std::vector<unsigned char> zeroList = whole;
    zeroList[17] = 0;
    cases.push_back({"no list-0 records", zeroList});
    std::vector<unsigned char> huge = whole;
    huge[1] = huge[2] = huge[3] = 0xFF;
    cases.push_back({"count beyond 100000", huge});
    for (const Case& c : cases) {
        WriteBytes(path_, c.bytes);
        std::filesystem::remove(path_ + ".refused");
        Engine();
        EXPECT_EQ(UserCount(), 0) << c.what;
        calc_.reset();  // saves: the damaged file is kept aside
        EXPECT_EQ(ReadBytes(path_ + ".refused"), c.bytes) << c.what;
    }
}

// Formulas the user saved, the file then damaged as a crash or a disk
// fault leaves it: the next engine has them from the last good copy the
// saves keep, and its save keeps the damaged file aside and writes the
// formulas whole again.
TEST_F(UserFileTest, ADamagedFileComesBackFromItsLastGoodCopy) {
    Engine();
    Add("AAA", "X:MA(C,N);", "均线帮助");
    Add("BBB", "Y:AAA.X*2;");
    calc_.reset();
    const std::vector<unsigned char> saved = ReadBytes(path_);
    ASSERT_EQ(ReadBytes(path_ + ".bak"), saved) << "the save keeps its copy";
    std::vector<unsigned char> random(saved.size());
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<unsigned char>((i * 151 + 7) & 0xFF);
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"cut to half", std::vector<unsigned char>(saved.begin(), saved.begin() + static_cast<long>(saved.size() / 2))},
        {"zeroed", std::vector<unsigned char>(saved.size(), 0)},
        {"random bytes", random},
        {"emptied", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path_, c.bytes);
        std::filesystem::remove(path_ + ".refused");
        Engine();
        ASSERT_EQ(UserCount(), 2);
        EXPECT_STREQ(User(0)->acCode, "AAA");
        EXPECT_STREQ(User(1)->lpszDefTxt, "Y:AAA.X*2;");
        calc_.reset();
        EXPECT_EQ(ReadBytes(path_ + ".refused"), c.bytes) << "the damaged file is kept";
        EXPECT_EQ(ReadBytes(path_), saved) << "written whole again";
    }
}

TEST_F(UserFileTest, OtherListsAndFurtherBytesAreSteppedOver) {
    WriteBytes(path_, BuildFile({{"AAA", "X:C;", "", "", 0, 8},
                                 {"BBB", "Y:O;", "P", "H"},
                                 {"CCC", "Z:H;", "", "", 1},
                                 {"DDD", "W:L;", "", "", 2}}));
    Engine();
    ASSERT_EQ(UserCount(), 2);
    EXPECT_STREQ(User(0)->lpszDefTxt, "X:C;");
    EXPECT_TRUE(User(0)->lpszParaTxt == nullptr);
    EXPECT_STREQ(User(1)->acCode, "BBB");
    EXPECT_STREQ(User(1)->lpszDefTxt, "Y:O;");
    EXPECT_STREQ(User(1)->lpszParaTxt, "P");
    EXPECT_STREQ(User(1)->lpszHelp, "H");
}

TEST_F(UserFileTest, AFormulaMayUseOneStoredAfterIt) {
    WriteBytes(
        path_,
        BuildFile(
            {{"AAA", "X:BBB.Y+1;"}, {"BBB", "Y:C;"}, {"CCC", "Z:NOSUCH(C);"}, {"DDD", "W:CCC.Z;"}, {"bbb", "V:O;"}}));
    Engine();
    // CCC does not compile, DDD uses it, the second bbb repeats a name.
    ASSERT_EQ(UserCount(), 2);
    EXPECT_STREQ(User(0)->acCode, "AAA");
    EXPECT_STREQ(User(1)->acCode, "BBB");
    CIndexCalc* calc = calc_->NewIndexCalc(1);
    std::vector<CallerBar> bars(3);
    for (int i = 0; i < 3; ++i) {
        bars[i] = CallerBar{};
        bars[i].date = 20240102 + i;
        bars[i].close = 10.0f + i;
    }
    calc->SetData("600000", 1, kPeriodDay, bars.data(), 3, 0);
    float* out = calc->AllocOutput(3);
    ASSERT_EQ(calc->CalcByIndex(0, User(0)->nIndexNo, &out, 0), 0);
    EXPECT_FLOAT_EQ(out[2], 13);
    calc->FreeOutput(out);
    calc_->DeleteIndexCalc(&calc);
}

TEST_F(UserFileTest, TheFiveHundredAndFirstFormulaIsLeftOut) {
    std::vector<FileRecord> records;
    for (int i = 0; i < 501; ++i) records.push_back({"U" + std::to_string(i), "X:C;"});
    WriteBytes(path_, BuildFile(records));
    Engine();
    EXPECT_EQ(UserCount(), 500);
    EXPECT_STREQ(User(499)->acCode, "U499");
}

TEST_F(UserFileTest, ProtectedTextsAndPasswordsNeverLieInTheClear) {
    Engine();
    const std::string text = "X:C*20+1;";  // 9 bytes
    Add("PPP", text, nullptr, nullptr, kFormulaProtected, "secret");
    ASSERT_TRUE(calc_->SaveUserFormulas());
    std::vector<unsigned char> file = ReadBytes(path_);
    ASSERT_EQ(file.size(), 69 + 14 + kRecord + 16);
    std::vector<unsigned char> area(file.end() - 16, file.end());
    UnkeyedBlocks(area, 0, area.size(), false);
    for (size_t k = 0; k < text.size(); ++k) {
        EXPECT_NE(area[k], static_cast<unsigned char>(text[k])) << "text byte " << k << " left plain";
    }
    // The password bytes are not the password under the public state.
    std::vector<unsigned char> password(file.begin() + 69 + 14 + offsetof(tag_INDEXINFO, lpszPassword),
                                        file.begin() + 69 + 14 + offsetof(tag_INDEXINFO, lpszPassword) + 16);
    std::vector<unsigned char> opened = password;
    UnkeyedBlocks(opened, 0, 16, false);
    EXPECT_NE(std::string(opened.begin(), opened.begin() + 6), "secret");
    EXPECT_NE(std::string(password.begin(), password.begin() + 6), "secret");

    Engine();
    ASSERT_EQ(UserCount(), 1);
    EXPECT_EQ(std::string(User(0)->lpszDefTxt), text);
    EXPECT_EQ(GetFormulaPassword(*User(0)), "secret");
    EXPECT_TRUE(User(0)->pCompiled != nullptr);
    // Another key prefix cannot read the text.
    calc_.reset();
    SetFormulaKeyPrefix("another prefix");
    Engine();
    EXPECT_EQ(UserCount(), 0);
}

TEST(FormulaCipher, ProtectedTextsOfEveryLengthComeBack) {
    for (size_t length = 0; length <= 25; ++length) {
        std::string text;
        for (size_t k = 0; k < length; ++k) text += static_cast<char>('A' + k);
        std::string sealed = text;
        EncipherProtectedText(sealed.data(), sealed.size(), "pw");
        if (length) {
            EXPECT_NE(sealed, text) << length;
        }
        std::string other = sealed;
        DecipherProtectedText(other.data(), other.size(), "other");
        if (length) {
            EXPECT_NE(other, text) << length;
        }
        DecipherProtectedText(sealed.data(), sealed.size(), "pw");
        EXPECT_EQ(sealed, text) << length;
    }
}

TEST_F(UserFileTest, AFailedSaveLeavesTheFileAsItWas) {
    Engine();
    Add("AAA", "X:C;");
    ASSERT_TRUE(calc_->SaveUserFormulas());
    const std::vector<unsigned char> before = ReadBytes(path_);
    // A help text too long for the file's 16-bit lengths.
    const std::string longHelp(40000, 'h');
    Add("BBB", "Y:C;", longHelp.c_str());
    EXPECT_FALSE(calc_->SaveUserFormulas());
    EXPECT_EQ(ReadBytes(path_), before);
    calc_.reset();
    EXPECT_EQ(ReadBytes(path_), before);
    // A path that names a folder cannot be written.
    std::filesystem::create_directory(dir_.file("folder"));
    CMainCalcInterface calc;
    ASSERT_TRUE(calc.LoadUserFormulas(dir_.file("folder").c_str()));
    EXPECT_FALSE(calc.SaveUserFormulas());
}

}  // namespace
}  // namespace formulatest
