// Fakes of the indicator chooser's and parameter editor's tests: a formula
// store of a few hand-made records in groups, a quote core with the
// shipped colours and sizes and an in-memory indicator catalogue, and a
// chart host that records what it is told.
#pragma once

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <deque>
#include <string>
#include <vector>

#include "charts/indicators/KivSelFxtZbDelegate.h"
#include "charts/indicators/ZbFormulaStore.h"
#include "charts/support/ChartFixture.h"
#include "formula/gbk_text.h"
#include "formula/indexinfo.h"
#include "quote/core/ZbxxInfo.h"
#include "ui/config/PositionInfo.h"

namespace zbtest {

// Values for the drawMode argument of FakeStore::add, which stores them as they are. kSub has no
// bit set, so a mask cannot find it; it shows only by the absence of the other two.
inline constexpr std::uint32_t kMain = 1, kOverPrice = 512, kSub = 0;

// Filled by position, so the default comes last, after both limits. The name must not be null,
// since add measures it with strlen.
struct Param {
    const char* name;
    float min, max, def;
};

// `records` and `groups` run in parallel: entry i of one belongs to entry i of the other, and add
// and DeleteFormula change both together. Records are held by pointer, so one handed out stays
// valid while others are added, and ends when its own formula is deleted.
class FakeStore : public ZbFormulaStore {
public:
    // Appends a formula (its name in UTF-8) to the group; answers its index.
    int add(const std::string& name, int group, std::uint32_t drawMode, std::vector<Param> params = {},
            const char* help = nullptr) {
        auto r = std::make_unique<tag_INDEXINFO>();
        std::memset(r.get(), 0, sizeof(tag_INDEXINFO));
        // Taken before the record is appended, so it equals the position the record is about to
        // get and the index that add returns.
        r->nIndexNo = static_cast<std::int16_t>(records.size());
        const std::string gbk = Utf8ToGbk(name);
        // At most one byte less than the field is copied into the zeroed record, so the text stays
        // terminated. The limit counts GBK bytes, not characters.
        std::memcpy(r->acCode, gbk.data(), std::min(gbk.size(), sizeof r->acCode - 1));
        const std::string desc = Utf8ToGbk(name + " 指标");
        std::memcpy(r->acName, desc.data(), std::min(desc.size(), sizeof r->acName - 1));
        r->nDrawMode = drawMode;
        r->nParaNum = static_cast<std::uint8_t>(params.size());
        for (std::size_t i = 0; i < params.size() && i < 16; ++i) {
            std::memcpy(r->aPara[i].acParaName, params[i].name,
                        std::min(std::strlen(params[i].name), sizeof r->aPara[i].acParaName - 1));
            r->aPara[i].nMin = params[i].min;
            r->aPara[i].nMax = params[i].max;
            r->aPara[i].nDefault = params[i].def;
        }
        if (help) {
            helps.push_back(Utf8ToGbk(help));
            // The record points into the stored string. A deque leaves its elements in place when
            // it grows at the end; a vector could move them and leave earlier help pointers
            // dangling.
            r->lpszHelp = helps.back().data();
        }
        records.push_back(std::move(r));
        groups.push_back(group);
        return static_cast<int>(records.size()) - 1;
    }

    int GetFormulaCount() const override {
        // Counts the calls of this method alone, so a test can tell whether the whole list was
        // asked for again; `reads` is mutable because the method is const.
        ++reads;
        return static_cast<int>(records.size());
    }
    const tag_INDEXINFO* GetFormula(int index) const override {
        return index >= 0 && index < static_cast<int>(records.size()) ? records[static_cast<std::size_t>(index)].get()
                                                                      : nullptr;
    }
    int GetGroupFormulaCount(int group) const override {
        return static_cast<int>(std::count(groups.begin(), groups.end(), group));
    }
    const tag_INDEXINFO* GetGroupFormula(int group, int index) const override {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (groups[i] == group && index-- == 0) return records[i].get();
        return nullptr;
    }
    bool DeleteFormula(const QString& name) override {
        // Noted before the search, so a name that matches no record is listed too.
        deleted << name;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (formulaName(*records[i]) != name) continue;
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
            // Closes the gap so that each record's number is its position again: with record 1
            // gone, the former record 2 becomes 1. Only the first record of that name goes.
            for (std::size_t j = 0; j < records.size(); ++j) records[j]->nIndexNo = static_cast<std::int16_t>(j);
            return true;
        }
        return false;
    }

    std::vector<std::unique_ptr<tag_INDEXINFO>> records;
    std::vector<int> groups;
    std::deque<std::string> helps;
    QStringList deleted;
    mutable int reads = 0;
};

// The store of the chooser's tests: fourteen formulas over seven groups.
inline void fillChooserStore(FakeStore& s) {
    // The numbers at the right are the indexes add returns on an empty store, so a formula put in
    // the middle shifts those after it.
    s.add("MA", 5, kMain);        // 0
    s.add("BOLL", 2, kMain);      // 1
    s.add("MACD", 2, kSub);       // 2
    s.add("KDJ", 1, kSub);        // 3
    s.add("RSI", 1, kSub);        // 4
    s.add("VOL", 4, kSub);        // 5
    s.add("OBV", 3, kSub);        // 6
    s.add("SAR", 8, kOverPrice);  // 7
    s.add("EXPMA", 5, kMain);     // 8
    s.add("DMI", 2, kSub);        // 9
    s.add("WR", 1, kSub);         // 10
    s.add("CCI", 1, kSub);        // 11
    s.add("MYMA", 15, kMain);     // 12
    s.add("MYOSC", 15, kSub);     // 13
}

// The home folder of home with the shipped size file.
inline QString withShippedSizes(const kivtest::TempHome& home) {
    std::ifstream shipped(KIV_SOURCE_DIR "/home/syscfg/size_set.xml", std::ios::binary);
    // Must be written before a PositionInfo is built on the returned folder.
    home.write("syscfg/size_set.xml", std::string(std::istreambuf_iterator<char>(shipped), {}));
    return QString::fromStdString(home.home());
}

class Core : public chartstest::FakeCore {
public:
    // `home` comes from the base class, so it exists before `sizes` is initialised from it.
    Core() : sizes(withShippedSizes(home)) {}
    PositionInfo* GetPosInfo() override { return &sizes; }
    // The interface wants a mutable pointer from a const method; the cast hands out the member
    // itself, so changes made through it stay in this core.
    ZbxxInfo* GetZbxxInfo() const override { return const_cast<ZbxxInfo*>(&zbxx); }
    void SetParms(const QVariantMap& message) override { messages.push_back(message); }

    PositionInfo sizes;
    ZbxxInfo zbxx;
    std::vector<QVariantMap> messages;
};

// One object stands in for both delegates, with separate counts, so a test can see which of the
// two was told of a parameter change.
class Host : public KivSelFxtZbDelegate, public KivSelZstZbDelegate {
public:
    void OnSelFxtZb(int index) override { chosen.push_back(index); }
    void DoAfterChangeFxtZbParam() override { ++fxtParams; }
    void DoAfterChangeZstZbParam() override { ++zstParams; }
    std::vector<int> chosen;
    int fxtParams = 0, zstParams = 0;
};

}  // namespace zbtest
