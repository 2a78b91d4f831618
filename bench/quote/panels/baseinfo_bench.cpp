// showBase of an A-share quote into a 320-wide base-information panel whose
// breed configures every one of its 77 label slots, font fitting included,
// then one offscreen paint: the first fill of a new panel, and the steady
// state where each quote brings new prices (it runs on every quote and must
// stay under 2 ms). The floor: the same 77 texts set on plain QLabels and
// painted.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLabel>

#include "quote/panels/BaseInfoCore.h"
#include "quote/panels/EKivBaseInfoView.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/KivRgba.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"

namespace {

// A core with the shipped sizes' values and a breed filling positions 0 to
// 39, so every slot of the panel shows a field.
class BenchCore : public BaseInfoCore {
public:
    // Fills the sizes, fields and industry names once. The benchmarks make the core outside their
    // loops, so none of this is timed.
    BenchCore() {
        const std::pair<const char*, float> sizes[] = {{"GGHQ1_Edge", 8},
                                                       {"GGHQ2_Edge", 8},
                                                       {"GGHQ3_Edge", 8},
                                                       {"GGHQ1_SpaceTop", 6},
                                                       {"GGHQ2_SpaceTop", 6},
                                                       {"GGHQ3_SpaceTop", 6},
                                                       {"GGHQ2_FontNameHeight", 18},
                                                       {"GGHQ2_FontNumHeight", 16},
                                                       {"GGHQ2_Space1", 6},
                                                       {"GGHQ2_Space2", 4},
                                                       {"GGHQ3_FontNameHeight", 18},
                                                       {"GGHQ3_Space1", 6},
                                                       {"GGHQ3_Space2", 4},
                                                       {"GGHQ1_FontPriceHeight", 30},
                                                       {"GGHQ1_FontUpDownHeight", 16},
                                                       {"GGHQ1_Space", 6},
                                                       {"GGHQ22_ImgWidth", 64},
                                                       {"GGHQ22_FontNameHeight", 18},
                                                       {"GGHQ22_FontUpDownHeight", 16},
                                                       {"GGHQ22_SpaceIndustry", 6},
                                                       {"GGHQ1_WidthMax", 320},
                                                       {"GGHQ1_FontPrice", 26},
                                                       {"GGHQ1_FontUpDown", 12},
                                                       {"GGHQ2_FontName", 13},
                                                       {"GGHQ2_FontNum", 12},
                                                       {"GGHQ3_FontName", 13},
                                                       {"GGHQ3_FontNum", 12},
                                                       {"GGHQ22_FontName", 13},
                                                       {"GGHQ22_FontUpDown", 12}};
        for (const auto& [key, value] : sizes) SetSize(QLatin1String(key), value);
        // ids and names are parallel arrays of 20: entry k of one belongs to entry k of the other,
        // and an insertion must be made in both.
        const int ids[] = {9, 10, 36, 35, 15, 16, 53, 54, 20, 19, 18, 17, 1006, 1007, 110, 85, 37, 52, 38, 39};
        const char* names[] = {"成交量", "成交额",     "换手率", "量比",   "振幅",     "均价",     "涨停价",
                               "跌停价", "外盘",       "内盘",   "委比",   "市盈(动)", "市盈(静)", "市盈TTM",
                               "市净率", "每股净资产", "流通股", "总股本", "流通值",   "总市值"};
        const std::pair<int, int> header[] = {{0, 6}, {1, 12}, {2, 14}, {3, 3}, {4, 2}, {5, 4}, {6, 5}};
        for (const auto& [pos, id] : header) fields << Field(pos, QStringLiteral("头"), id);
        // The 33 positions from 7 to 39 share 20 fields, so the list starts over at position 27
        // ((27 - 7) % 20 = 0) and ends with entry 12 at position 39. Some fields therefore show
        // twice, which fills the slots without needing more quote values.
        for (int pos = 7; pos <= 39; ++pos) {
            const int k = (pos - 7) % 20;
            fields << Field(pos, QString::fromUtf8(names[k]), ids[k]);
        }
        // The two industry fields have negative positions, outside the run of 0 to 39.
        fields << Field(-5, QStringLiteral("行业"), 1003) << Field(-6, QStringLiteral("行业涨幅"), 1004);
        // One industry takes two entries, its name under the key and its code under the key with
        // "_code" added. Quote() sets belonghy to 1 to go with it.
        industries = {{"T0001", QStringLiteral("银行")}, {"T0001_code", QStringLiteral("880301")}};
    }
    static EKivGgPzxx Field(int pos, const QString& name, int id) {
        EKivGgPzxx f;
        f.pos = pos;
        f.name = name;
        f.index = id;
        return f;
    }
    // Finds the setter for a size by its key's name. KIV_SIZE_KEYS expands the macro once per
    // known key, giving a chain of comparisons of which the matching one calls its setter. A key
    // that is not in the list changes nothing and gives no error, so a misspelt entry in the
    // constructor's table goes unnoticed.
    void SetSize(const QString& key, float value) {
#define KIV_BENCH_SET(name, Setter, rate) \
    if (key == QLatin1String(#name)) positions.set##Setter(value);
        KIV_SIZE_KEYS(KIV_BENCH_SET)
#undef KIV_BENCH_SET
    }

    // The getters hand out addresses of the core's own members, so the core must outlive every
    // panel made on it. The benchmarks declare it before the panel, which destroys it after.
    CustomSetting* GetCustomSetting() override { return &custom; }
    PositionInfo* GetPosInfo() override { return &positions; }
    ColourInfo* GetColorInfo() override { return &colours; }
    SessionMgrBridge* GetSessionMgr() override { return nullptr; }
    // Every security belongs to the breed the benchmarks pass to showBase, and the count and list
    // below ignore the breed they are asked for.
    QString GetBreedTypeStr2(std::int16_t, const QString&) override { return QStringLiteral("AGG"); }
    int GetGgPzxxCount(const QString&) override { return static_cast<int>(fields.size()); }
    bool GetGgL2Hqflag() override { return false; }
    ColourInfo* GetColorInfo_Black() override { return nullptr; }
    EKivGetData* GetFxtColorData() override { return nullptr; }
    std::optional<QList<EKivGgPzxx>> GetGgPzxxList(const QString&) override { return fields; }
    QString GetGgPzxxText(const QString&) override { return {}; }
    const QMap<QString, QString>& GetGgHyDict() override { return industries; }
    // Makes a new grey 16 x 16 image on each call, whatever the name, so no skin files are read.
    // Its cost counts in a fill that asks for one.
    QImage GetKivSkinImg2(const QString&, const QString&) override {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        return image;
    }
    // From here on the watch list and fetch calls do nothing and give empty or negative results,
    // so a fill starts no outside work.
    std::int32_t IsRealInZxg(const QString&, std::int64_t) override { return 0; }
    void AddZXG(const QString&, std::int64_t, const QString&, const QString&) override {}
    void deleteZXGFromGroup(const QStringList&, const QString&, std::int64_t) override {}
    QStringList GetAllGroups() override { return {}; }
    bool FetchHqInfo(std::int32_t, const QString&, QObject*) override { return false; }
    // Every setting is reported as missing, so the caller's default applies.
    QString QsCfgValue(const QString&, const QString&, const QString& d) override { return d; }

    CustomSetting custom;
    ColourInfo colours;
    PositionInfo positions;
    QList<EKivGgPzxx> fields;
    QMap<QString, QString> industries;
};

// A full quote in which time, price, volume, amount and inside volume follow the tick; the rest is
// constant. Equal ticks give equal quotes, so the benchmarks can replay them.
EKivSinHqInfo Quote(int tick) {
    EKivSinHqInfo r;
    r.setcode = 1;
    r.gpname = QStringLiteral("浦发银行");
    r.hqdate = 20240517;
    r.hqtime = 103000 + tick;
    r.closeP = 7.86f;
    // The price climbs by 0.01 a tick and starts over every 40: 7.66 at tick 0, the close of 7.86
    // at tick 20, 8.05 at tick 39, then 7.66 again. Both falls and rises thus come up in a run.
    r.nowP = 7.86f + 0.01f * static_cast<float>(tick % 40 - 20);
    r.openP = 7.89f;
    r.maxP = 8.02f;
    r.minP = 7.75f;
    r.fjj = 7.9f;
    // Near 2.4e7 a float can hold only every second integer, and near 2.5e8 only every sixteenth.
    // The steps of 100 and 790 are well above that, so each tick still changes the value.
    r.volume = 23874512.0f + 100.0f * static_cast<float>(tick);
    r.amount = 2.4765e8f + 790.0f * static_cast<float>(tick);
    r.inside = 11020331u + static_cast<unsigned>(tick);
    r.outside = 12854181u;
    r.ActiveCapital = 2935208;
    r.J_zgb = 2935208;
    r.J_zsz = 2.33e11f;
    r.hsl = 0.81f;
    r.liangbi = 1.12f;
    r.wb = 23.5f;
    r.J_syl = 5.12f;
    r.J_jzc = 21.3f;
    r.fztj = 8.65f;
    r.fdtj = 7.07f;
    r.belonghy = 1;
    r.hyzaf = 1.26f;
    // One level on each side, taken from nowP, so it must come after the price is set.
    r.buyP = {r.nowP - 0.01f};
    r.buyV = {1820u};
    r.sellP = {r.nowP};
    r.sellV = {946u};
    return r;
}

// Clears the last picture before rendering; the clearing is timed along with the paint.
void Paint(QWidget& widget, QImage& image) {
    image.fill(Qt::transparent);
    widget.render(&image);
}

void BM_BaseInfoFill_First(benchmark::State& state) {
    BenchCore core;
    QImage image(320, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Making and destroying the panel are kept out of the timing, which leaves the first
        // showBase on untouched labels and the paint after it.
        state.PauseTiming();
        auto panel = std::make_unique<EKivBaseInfoView>(QRect(0, 0, 320, 600), &core, QStringLiteral("600000"), 1, 3, 7,
                                                        nullptr);
        state.ResumeTiming();
        panel->showBase(Quote(0), QStringLiteral("AGG"));
        Paint(*panel, image);
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BaseInfoFill_First)->Unit(benchmark::kMillisecond);

void BM_BaseInfoFill(benchmark::State& state) {
    BenchCore core;
    QImage image(320, 600, QImage::Format_ARGB32_Premultiplied);
    EKivBaseInfoView panel(QRect(0, 0, 320, 600), &core, QStringLiteral("600000"), 1, 3, 7, nullptr);
    // The first fill is done here, and the loop starts from tick 1, so each timed quote differs
    // from the one before it.
    panel.showBase(Quote(0), QStringLiteral("AGG"));
    int tick = 1;
    for (auto _ : state) {
        panel.showBase(Quote(tick++), QStringLiteral("AGG"));
        Paint(panel, image);
    }
}
BENCHMARK(BM_BaseInfoFill)->Unit(benchmark::kMillisecond);

// The fill alone, without the paint.
void BM_BaseInfoFill_NoPaint(benchmark::State& state) {
    // Set against BM_BaseInfoFill, which runs the same quotes, the difference is the cost of the
    // paint.
    BenchCore core;
    EKivBaseInfoView panel(QRect(0, 0, 320, 600), &core, QStringLiteral("600000"), 1, 3, 7, nullptr);
    panel.showBase(Quote(0), QStringLiteral("AGG"));
    int tick = 1;
    for (auto _ : state) panel.showBase(Quote(tick++), QStringLiteral("AGG"));
}
BENCHMARK(BM_BaseInfoFill_NoPaint)->Unit(benchmark::kMillisecond);

void BM_PlainLabels(benchmark::State& state) {
    BenchCore core;
    QImage image(320, 600, QImage::Format_ARGB32_Premultiplied);
    EKivBaseInfoView panel(QRect(0, 0, 320, 600), &core, QStringLiteral("600000"), 1, 3, 7, nullptr);
    // The panel is filled before its labels are copied, so that the frames and fonts read below
    // are those of a filled panel.
    panel.showBase(Quote(0), QStringLiteral("AGG"));
    // The texts of the panel, on plain labels at the panel's frames.
    QWidget plain;
    plain.resize(320, 600);
    std::vector<QLabel*> labels;
    for (NSLabel* source : panel.labelarr()) {
        // plain owns the labels as their parent and deletes them. They are kept in the order of
        // labelarr(), which the texts below share.
        auto* label = new QLabel(&plain);
        label->setGeometry(source->geometry());
        // A source label may have no font set; its copy then keeps the QLabel default.
        if (source->font()) label->setFont(*source->font());
        labels.push_back(label);
    }
    // The texts of 40 successive quotes, worked out beforehand.
    std::vector<std::vector<QString>> quotes;
    // 40 quotes are one full cycle of Quote()'s price, so replaying them in a ring goes on from
    // 8.05 or 7.66 just as successive ticks would.
    for (int tick = 1; tick <= 40; ++tick) {
        panel.showBase(Quote(tick), QStringLiteral("AGG"));
        std::vector<QString> texts;
        // The texts are copied out for each quote, since the next showBase overwrites them in the
        // panel.
        for (NSLabel* source : panel.labelarr()) texts.push_back(source->text());
        quotes.push_back(std::move(texts));
    }
    std::size_t n = 0;
    for (auto _ : state) {
        // Goes round the 40 prepared sets, so the loop pays for setting and painting texts but not
        // for formatting values or fitting fonts.
        const std::vector<QString>& texts = quotes[n++ % quotes.size()];
        // Label i takes text i, which holds because labels and texts were both gathered by walking
        // labelarr() of the same panel.
        for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->setText(texts[i]);
        Paint(plain, image);
    }
}
BENCHMARK(BM_PlainLabels)->Unit(benchmark::kMillisecond);

}  // namespace
