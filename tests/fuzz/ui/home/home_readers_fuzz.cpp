// Fuzz target of the readers of the home folder's files the start-up reads:
// the first byte picks the file, the rest is its content, written into a
// home folder of the target's own and read by the model that owns it:
//
//   0  syscfg/UIConfig.xml      the screen layout (FrameConfigInfo)
//   1  syscfg/size_set.xml      the sizes (KivSizeSet)
//   2  skin/black/color_set.xml the colours of a skin (KivColorSet)
//   3  syscfg/timecfg.ini       the trading hours (timecfgInfo)
//   4  config/mgrule.xml        the daylight-saving switches, with a fixed
//                               trading-hours file
//   5  a formula dictionary     a property list read as an import
//                               (FormulaRecordFromDictionary)
//
// Besides "no crash, no sanitizer report" it checks that trading-hour rows
// hold two to four sections, minutes of at most two days and no count an
// overflow could give, and that an imported formula's fixed fields stay
// terminated and its counts within the record.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <QDir>

#include "quote/core/MgRule.h"
#include "quote/core/UserFormulaDict.h"
#include "quote/core/timecfgInfo.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"

namespace {

const char kTimeCfg[] =
    "'US',????,2130,2900\n'WI',DJI,2230,2900\n'WI',FTSE,1600,2430\n'SH',??????,0930,1130,0000,0000,1300,1500\n";

// The caches folder of the process, holding "home/"; removed at exit.
struct FuzzHome {
    FuzzHome() : root(std::filesystem::temp_directory_path() / ("kiv-home-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "home" / "syscfg");
        std::filesystem::create_directories(root / "home" / "config");
        std::filesystem::create_directories(root / "home" / "skin" / "black");
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, QString::fromStdString(root.string()));
        KivUtil::SetSkinCfg(QList<KivColorCfg>{KivColorCfg{QStringLiteral("black"), QStringLiteral("black"), {}, 0}});
    }
    ~FuzzHome() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Write(const char* name, const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(root / "home" / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    std::filesystem::path root;
};

void CheckRows(const timecfgInfo& info) {
    for (const Timecfgmx& row : info.timecfgs()) {
        if (row.secNum < 2 || row.secNum > 4) std::abort();
        const qsizetype n = row.timeArray.size();
        if (n != 2 && n != 4 && n != 8 && n != 10) std::abort();
        for (const QString& minute : row.timeArray) {
            const int value = minute.toInt();
            if (value < -60 || value > 2 * 1440 + 99) std::abort();
        }
        if (row.allMinNum < -3000 || row.allMinNum > 4 * 3000) std::abort();
    }
}

void Layout() {
    FrameConfigInfo layout;
    for (const QString& id : {QStringLiteral("HQ"), QStringLiteral("Trade"), QStringLiteral("ZXG")}) {
        (void)layout.GetFrameItem(id);
        (void)layout.GetOpenItem(id);
        (void)layout.GetToolItem(id);
    }
}

void Sizes() {
    const KivSizeSet sizes;
    (void)sizes.GetFont(QStringLiteral("Default"), QStringLiteral("Font"));
    (void)sizes.GetSize(QStringLiteral("SCGrid"), QStringLiteral("RowHeight"));
    (void)sizes.GetBoldFont(QStringLiteral("SCGrid"), QStringLiteral("Font"));
}

void Colours() {
    const KivColorSet colours;
    if (colours.SkinCount() != 1) std::abort();
    (void)colours.GetColor(QStringLiteral("SCGrid"), QStringLiteral("BackColor"), 0);
}

void Formula(const std::uint8_t* data, std::size_t size) {
    auto value =
        kiv::platform::parsePropertyList(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!value || value.value().typeId() != QMetaType::QVariantMap) return;
    const auto record = kiv::quote::FormulaRecordFromDictionary(value.value().toMap());
    if (!record) return;
    const tag_INDEXINFO& r = record->record;
    if (!std::memchr(r.acCode, 0, sizeof r.acCode) || !std::memchr(r.acName, 0, sizeof r.acName)) std::abort();
    if (r.nParaNum > kMaxFormulaParams) std::abort();
    for (int i = 0; i < r.nParaNum; ++i) {
        if (!std::memchr(r.aPara[i].acParaName, 0, sizeof r.aPara[i].acParaName)) std::abort();
    }
    (void)kiv::quote::FormulaDictionary(&r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzHome* home = new FuzzHome;
    if (size < 1) return 0;
    const std::uint8_t selector = data[0] % 6;
    ++data;
    --size;
    switch (selector) {
        case 0:
            home->Write("syscfg/UIConfig.xml", data, size);
            Layout();
            break;
        case 1:
            home->Write("syscfg/size_set.xml", data, size);
            Sizes();
            break;
        case 2:
            home->Write("skin/black/color_set.xml", data, size);
            Colours();
            break;
        case 3: {
            home->Write("syscfg/timecfg.ini", data, size);
            timecfgInfo info;
            info.loadTimeCfgFromFile();
            CheckRows(info);
            break;
        }
        case 4: {
            home->Write("config/mgrule.xml", data, size);
            home->Write("syscfg/timecfg.ini", reinterpret_cast<const std::uint8_t*>(kTimeCfg), sizeof kTimeCfg - 1);
            timecfgInfo info;
            info.loadTimeCfgFromFile();
            CheckRows(info);
            break;
        }
        default: Formula(data, size); break;
    }
    return 0;
}
