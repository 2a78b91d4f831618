// Periods and price adjustment: the breed bar files, the period bar and its
// more-periods menu, the clicks on the period, adjustment and indicator
// bars, and closing the crosshair.
#include <algorithm>

#include "charts/common/ChartInputShared.h"
#include "charts/kline/FxtInput.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/FileStampCache.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

namespace kiv::charts {

namespace {

// Serves both as the Type looked for in the file and as the tag of the resulting bar entry, by
// which ResetZqTitle recognises it.
const QString kMore = QStringLiteral("More");

QString attr(const kiv::platform::XmlNode& node, const char* name) {
    return GetAttributeStringValue(node, QString::fromLatin1(name));
}

}  // namespace

// AGG and BGG share one file: both lead to config/breedlable_ABGG.xml, while another class such as
// XYZ leads to breedlable_XYZ.xml. The home path is joined as it is, so it must end with a
// separator.
QString breedBarPath(const QString& homePath, const QString& gglb) {
    const bool shared = gglb == QLatin1String("AGG") || gglb == QLatin1String("BGG");
    return homePath + QStringLiteral("config/breedlable_%1.xml").arg(shared ? QStringLiteral("ABGG") : gglb);
}

namespace {

FxtBreedBar parseBreedBar(const QString& path) {
    FxtBreedBar out;
    const auto doc = kiv::platform::XmlDocument::parseFile(path);
    // A file that cannot be parsed gives a default bar, not an error, and GetBreedsArr then sees
    // empty lists.
    if (!doc) return out;
    for (const kiv::platform::XmlNode& item : doc.value().select(QStringLiteral("/Nodes/V2Mode/Item"))) {
        if (attr(item, "ID") != QLatin1String("FXTBAR1")) continue;
        const QStringList run = attr(item, "RunParam").split(QLatin1Char(':'));
        // The second field of RunParam is the count: "a:3:b" gives 3, and text that is no number
        // gives 0. It is taken even from an item without children, after which the search goes on.
        if (run.size() > 1) out.midCount = run[1].toInt();
        const std::vector<kiv::platform::XmlNode> children = item.select(QStringLiteral("./Item"));
        if (children.empty()) continue;
        for (const kiv::platform::XmlNode& child : children) {
            const QString type = attr(child, "Type");
            if (type == QLatin1String("Command")) {
                // Bar entries keep the file's order, and their position is the click index that
                // OnClick receives.
                out.bar.push_back({attr(child, "Title"), attr(child, "RunTag")});
            } else if (type == kMore && out.menu.empty()) {
                // The More entry stands in the bar itself while its commands go to the menu. Once
                // the menu has entries, a further More child is ignored.
                out.bar.push_back({attr(child, "Title"), kMore});
                for (const kiv::platform::XmlNode& entry : child.select(QStringLiteral("./Item")))
                    if (attr(entry, "Type") == QLatin1String("Command"))
                        out.menu.push_back({attr(entry, "Title"), attr(entry, "RunTag")});
            }
        }
        // The first FXTBAR1 item with children decides the bar; later ones are not read.
        break;
    }
    return out;
}

}  // namespace

FxtBreedBar readBreedBar(const QString& path) {
    // Every K-line chart made reads its market's file: each is parsed once
    // and again when it changes.
    static kiv::platform::FileStampCache<FxtBreedBar> parsed;
    // A missing result becomes an empty bar, so callers need no failure path.
    return parsed.get(path, parseBreedBar).value_or(FxtBreedBar{});
}

// Turns a tag into a period index and a multiplier. LAB_FXT_120 gives 8 and 120, while
// LAB_FXT_CUSTOM_MINUTE with a custom value of 45 gives 8 and 45. An unknown tag gives nothing and
// the caller picks the fallback: ResetPeriod keeps the current index, ResetPeriod2 takes 4.
std::optional<FxtPeriod> periodOfTag(const QString& tag, int customValue) {
    static const struct {
        const char* tag;
        int period;
        int mulnum;  // -1: the custom value
    } kTable[] = {
        {"LAB_FXT_1", 7, 0},
        {"LAB_FXT_5", 0, 0},
        {"LAB_FXT_15", 1, 0},
        {"LAB_FXT_30", 2, 0},
        {"LAB_FXT_60", 3, 0},
        {"LAB_FXT_120", 8, 120},
        {"LAB_FXT_MINN_120", 8, 120},
        {"LAB_FXT", 4, 0},
        {"LAB_FXT_Z", 5, 0},
        {"LAB_FXT_Y", 6, 0},
        {"LAB_FXT_3Y", 10, 0},
        {"LAB_FXT_12Y", 11, 0},
        {"LAB_FXT_CUSTOM_MINUTE", 8, -1},
        {"LAB_FXT_CUSTOM_DAY", 9, -1},
    };
    for (const auto& row : kTable)
        if (tag == QLatin1String(row.tag)) return FxtPeriod{row.period, row.mulnum < 0 ? customValue : row.mulnum};
    return std::nullopt;
}

// ---- Breed bar and period bar ----

FxtBreedBar FxtInput::GetBreedsArr(const QString& gglb) {
    FxtBreedBar breeds = readBreedBar(breedBarPath(KivUtil::GetHomePath(), gglb));
    // A count of -1 leaves the layout's own value in place.
    if (breeds.midCount != -1) layout_.m_nmidzqcount = breeds.midCount;
    // This flag is what breedMode, IsMidZqflag and OnClick test, so reading the bar also decides
    // how later clicks are understood. The caller has to keep the returned bar, as it is not
    // stored here.
    layout_.m_bvert_midzq =
        (!breeds.bar.empty() || !breeds.menu.empty()) && !layout_.m_bdgtlmode && !layout_.m_bownerperiodbar;
    return breeds;
}

// Selects between the period bar read from the file and the built-in one. m_bheriflag rules out
// the file's bar even when one was loaded.
bool FxtInput::breedMode() const { return layout_.m_bvert_midzq && !model_.m_bheriflag; }

void FxtInput::periodLabel(const QString& text, bool selected) {
    FxtLabel* label = layout_.board().get(QStringLiteral("m_zqlabel"));
    if (!label) return;
    const FxtLabelColours& c = layout_.colours;
    label->text = text;
    if (selected) {
        label->textColor = model_.m_bheriflag ? c.HQ_FXTZQSEG_SELTXTCOLOR : c.HQ_FXTZQSEG_BACKCOLOR_SEL;
        // A selected label outside m_bheriflag changes its text colour alone and keeps the
        // background it had.
        if (model_.m_bheriflag) label->background = c.HQ_FXTZQSEG_BACKCOLOR_SEL.value_or(Qt::transparent);
    } else {
        label->textColor = c.HQ_FXTZQSEG_TXTCOLOR;
        label->background = c.HQ_FXTZQSEG_BACKCOLOR.value_or(Qt::transparent);
    }
    host_->labelsChanged();
}

void FxtInput::ResetZqTitle(int fiveDayFlag) {
    FxtModel& m = model_;
    const bool breed = breedMode();
    // Title, tag and value of a menu entry share one index across these three arrays, so they must
    // be cleared and extended together; addMenu is the one place here that appends the built-in or
    // file entries.
    m.m_fzarr.clear();
    m.m_fzhtmlarr.clear();
    m.m_fzvaluearr.clear();
    const auto addMenu = [&m](const QString& title, const QString& tag) {
        m.m_fzarr << title;
        m.m_fzhtmlarr << tag;
        m.m_fzvaluearr << QStringLiteral("0");
    };
    if (!breed) {
        addMenu(QStringLiteral("1分"), QStringLiteral("LAB_FXT_1"));
        addMenu(QStringLiteral("120分"), QStringLiteral("LAB_FXT_120"));
        // The extra month entry pushes the quarter and year entries from 2 and 3 to 3 and 4.
        // menuIndexForPeriod relies on these positions, so both have to change together.
        if (m.m_bqqbdflag) addMenu(QStringLiteral("月K"), QStringLiteral("LAB_FXT_Y"));
        addMenu(QStringLiteral("季K"), QStringLiteral("LAB_FXT_3Y"));
        addMenu(QStringLiteral("年K"), QStringLiteral("LAB_FXT_12Y"));
        host_->segmentCheckMode(0);
    } else {
        for (const FxtBreedItem& item : m_vertbreedsarr.menu) addMenu(item.name, item.html);
        QStringList titles;
        layout_.vertBarItems.clear();
        for (const FxtBreedItem& item : m_vertbreedsarr.bar) {
            // Every tag goes in, even where the title stays blank, so that positions here match
            // those of the titles.
            layout_.vertBarItems << item.html;
            const bool blank = item.html == kMore || item.html == QLatin1String("BTN_FXT_FD") ||
                               item.html == QLatin1String("BTN_FXT_SX");
            titles << (blank ? QString() : item.name);
            if (item.html == kMore) m.m_strzq = item.name;
        }
        host_->segmentTitles(titles, 0);
        host_->segmentCheckMode(2);
        // The first bar entry becomes the current period as soon as the bar is built, whatever
        // period was set before.
        if (!m_vertbreedsarr.bar.empty()) ResetPeriod(m_vertbreedsarr.bar.front().html, 0);
        periodLabel(m.m_strzq, false);
        layout_.BringSubViews();
    }
    // Custom periods come after the entries added above, so they are requested once the menu
    // stands.
    m.addCustomPeriods(host_->GetParms(QVariantMap{{QStringLiteral("MSGTYPE"), QStringLiteral("GETZDZQDATA")}}));
    if (breed) return;
    m_bhave5zstflag = fiveDayFlag;
    // The order of these titles is the order of click numbers in OnClick. With 五日 present they run
    // 分时 0, 五日 1, the minute periods 2 to 5 and 日K 6; without it all after 分时 come one place
    // earlier.
    QStringList titles{QStringLiteral("分时")};
    if (fiveDayFlag) titles << QStringLiteral("五日");
    const bool fen = custom_.bminute_fen();
    for (const char* minutes : {"5", "15", "30", "60"})
        titles << QString::fromLatin1(minutes) + (fen ? QStringLiteral("分") : QStringLiteral("M"));
    titles << QStringLiteral("日K");
    titles << (m.m_bqqbdflag ? QStringList{QStringLiteral("标的"), QStringLiteral("周K")}
                             : QStringList{QStringLiteral("周K"), QStringLiteral("月K")});
    // Both numbers are the place of 日K, which is 6 with 五日 in front of it and 5 without.
    host_->segmentTitles(titles, fiveDayFlag ? 6 : 5);
}

// Returns the menu entry that stands for the current period, or -1 when the menu has none.
int FxtInput::menuIndexForPeriod() const {
    const FxtModel& m = model_;
    if (breedMode()) {
        for (std::size_t i = 0; i < m_vertbreedsarr.menu.size(); ++i)
            if (IsRightPeriod(m_vertbreedsarr.menu[i].html)) return static_cast<int>(i);
        return -1;
    }
    const auto custom = [&](const char* tag) {
        // The first four entries are built in, so the search for a custom period starts behind
        // them. It must match both tag and multiplier, as several custom entries may share a tag.
        for (qsizetype i = 4; i < m.m_fzhtmlarr.size() && i < m.m_fzvaluearr.size(); ++i)
            if (m.m_fzhtmlarr[i] == QLatin1String(tag) && m.m_fzvaluearr[i].toInt() == m.m_nmulnum)
                return static_cast<int>(i);
        return -1;
    };
    switch (m.periodIndex) {
        case 7: return 0;
        // A multiplier of 120 is the built-in entry 1; another value, such as 90, is looked up
        // among the custom minute entries.
        case 8: return m.m_nmulnum == 120 ? 1 : custom("LAB_FXT_CUSTOM_MINUTE");
        case 9: return custom("LAB_FXT_CUSTOM_DAY");
        case 10: return m.m_bqqbdflag ? 3 : 2;
        case 11: return m.m_bqqbdflag ? 4 : 3;
        default: return -1;
    }
}

// Brings the bar and the period label in line with periodIndex; it does not change the period.
// OnClick ends with it, so a new way to change the period needs this call too.
void FxtInput::ResetZqSegment() {
    FxtModel& m = model_;
    m.m_btouching = false;
    m.m_nlastreftime = 0;
    int pos = -1;
    if (breedMode()) {
        for (std::size_t i = 0; i < m_vertbreedsarr.bar.size() && pos < 0; ++i)
            if (IsRightPeriod(m_vertbreedsarr.bar[i].html)) pos = static_cast<int>(i);
    } else if (m.periodIndex >= 0 && m.periodIndex <= 6) {
        // The 标的 entry sits at 7, so the week period moves from 7 to 8 while the minute and day
        // periods keep their places.
        static const int kOption[] = {2, 3, 4, 5, 6, 8, 9};
        pos = m.m_bqqbdflag ? kOption[m.periodIndex] : m.periodIndex + 2;
    }
    host_->segmentMark(pos);
    // The menu is searched only when the bar has no place for the period, so at most one of them
    // shows the selection. Failing both, the label returns to its neutral caption.
    const int menu = pos == -1 ? menuIndexForPeriod() : -1;
    if (menu >= 0 && menu < m.m_fzarr.size()) periodLabel(m.m_fzarr[menu], true);
    else periodLabel(m.m_bheriflag ? QStringLiteral("周期") : m.m_strzq, false);
    layout_.BringSubViews();
    host_->labelsChanged();
}

void FxtInput::ResetPeriod(const QString& tag, int index) {
    FxtModel& m = model_;
    // The index points into the menu's values and matters for the custom tags alone; out of range
    // it counts as 0.
    const int value = index >= 0 && index < m.m_fzvaluearr.size() ? m.m_fzvaluearr[index].toInt() : 0;
    const std::optional<FxtPeriod> p = periodOfTag(tag, value);
    // An unknown tag leaves the period as it was, but the multiplier is set to 0 either way.
    if (p) m.periodIndex = p->periodIndex;
    m.m_nmulnum = p ? p->mulnum : 0;
}

// Leaves the model alone and asks the host to switch, unlike ResetPeriod. An unknown tag counts as
// period 4.
void FxtInput::ResetPeriod2(const QString& tag, int index) {
    const FxtModel& m = model_;
    const int value = index >= 0 && index < m.m_fzvaluearr.size() ? m.m_fzvaluearr[index].toInt() : 0;
    const FxtPeriod p = periodOfTag(tag, value).value_or(FxtPeriod{4, 0});
    static const char* const kWithMultiplier[] = {"LAB_FXT_120", "LAB_FXT_MINN_120", "LAB_FXT_CUSTOM_MINUTE",
                                                  "LAB_FXT_CUSTOM_DAY"};
    const bool multiplied = std::any_of(std::begin(kWithMultiplier), std::end(kWithMultiplier),
                                        [&](const char* t) { return tag == QLatin1String(t); });
    // Periods with a multiplier need the call that carries it: LAB_FXT_120 leads to
    // switchToFxt3(8, 120), while LAB_FXT_Z leads to switchToFxt2(5).
    if (multiplied) host_->switchToFxt3(p.periodIndex, p.mulnum);
    else host_->switchToFxt2(p.periodIndex);
}

bool FxtInput::IsRightPeriod(const QString& tag) const {
    const bool custom = tag == QLatin1String("LAB_FXT_CUSTOM_MINUTE") || tag == QLatin1String("LAB_FXT_CUSTOM_DAY");
    const std::optional<FxtPeriod> p = custom ? std::nullopt : periodOfTag(tag, 0);
    // Compares the period index and not the multiplier. Tags without a period here are treated as
    // period 4.
    return (p ? p->periodIndex : 4) == model_.periodIndex;
}

int FxtInput::GetZqIndex(const QString& tag) const {
    for (std::size_t i = 0; i < m_vertbreedsarr.bar.size(); ++i)
        if (m_vertbreedsarr.bar[i].html == tag) return static_cast<int>(i);
    return -1;
}

void FxtInput::OnSelFz(int index) {
    FxtModel& m = model_;
    if (index < 0 || index >= m.m_fzarr.size()) return;
    // An open pop-up is closed first, because isOpened would otherwise keep pointer input blocked
    // on the new chart.
    if (layout_.isOpened) OnClickAlpha2();
    m.m_btouching = false;
    ResetDrawNum();
    moveFlag = false;
    hideCrossSteps();
    host_->refreshShow();
    static const FxtPeriod kFixed[] = {{7, 0}, {8, 120}, {10, 0}, {11, 0}};
    if (index < 4) {
        m.periodIndex = kFixed[index].periodIndex;
        if (index == 1) m.m_nmulnum = 120;
    } else {
        const QString tag = index < m.m_fzhtmlarr.size() ? m.m_fzhtmlarr[index] : QString();
        const int value = index < m.m_fzvaluearr.size() ? m.m_fzvaluearr[index].toInt() : 0;
        if (tag == QLatin1String("LAB_FXT_CUSTOM_MINUTE") || tag == QLatin1String("LAB_FXT_CUSTOM_DAY")) {
            // Both custom tags carry their length in the value array, as a multiplier of minutes
            // for 8 and of days for 9.
            m.periodIndex = tag.endsWith(QLatin1String("MINUTE")) ? 8 : 9;
            m.m_nmulnum = value;
        }
    }
    periodLabel(m.m_fzarr[index], true);
    // Both describe the series being left, so they are reset before changeFXTPara asks for the new
    // one.
    m.m_ReadNum = 0;
    m_nmoreasked = -1;
    host_->changeFXTPara();
}

void FxtInput::OnFqClick() {
    FxtModel& m = model_;
    // A flag outside the three modes (from old settings) counts as none.
    const int current = m.fqFlag >= 0 && m.fqFlag <= 2 ? m.fqFlag : 0;
    // Steps through 0, 1, 2 and back to 0. A stored flag of 7 counts as 0, so the next click gives
    // 1.
    m.fqFlag = (current + 1) % 3;
    m.cursor = 0;
    m.m_btouching = false;
    moveFlag = false;
    hideCrossSteps();
    host_->refreshShow();
    m.m_ReadNum = 0;
    m_nmoreasked = -1;
    if (FxtLabel* label = layout_.board().get(QStringLiteral("m_fqlabel"))) {
        // With fewer texts than modes the label keeps its old text, and the mode changes all the
        // same.
        if (m.fqFlag < m.fqArray.size()) label->text = m.fqArray[m.fqFlag];
        host_->labelsChanged();
    }
    host_->changeFXTPara();
    // Saved and flushed at once, so the chosen adjustment outlives this chart.
    custom_.setM_nfqflag(m.fqFlag);
    custom_.flush();
}

void FxtInput::OnZqClick() {
    if (!model_.m_bheriflag && !layout_.m_bvert_midzq) return;
    // The period label only closes a pop-up that is open.
    if (layout_.isOpened) OnClickAlpha();
}

bool FxtInput::IsMinutePeriod() const {
    const int p = model_.periodIndex;
    // Indexes 0 to 3 are 5, 15, 30 and 60 minutes, 7 is one minute, and 8 covers 120 and custom
    // minutes. The rest are days or longer.
    return (p >= 0 && p <= 3) || p == 7 || p == 8;
}

bool FxtInput::IsMidZqflag() const { return layout_.m_bvert_midzq && vertical() && !model_.m_bheriflag; }

int FxtInput::GetPeriod() const {
    const int p = model_.periodIndex;
    const bool tirb = custom_.btirbflag();
    // The plain index is returned outside vertical layouts, except with m_bheriflag and btirbflag
    // together. Past this point day gives 1004; week gives 1005 with btirbflag and 5 without.
    if (!vertical() && !(tirb && model_.m_bheriflag)) return p;
    if (p == 4) return 1004;
    return tirb ? 1005 : p;
}

// ---- Clicks on the bars ----

void FxtInput::refetch(int period) {
    // The crosshair is taken down while the old period is still set; the new index and the cleared
    // read count must be in place before changeFXTPara runs. The multiplier is not touched, so
    // callers that need one set it beforehand.
    ResetDrawNum();
    moveFlag = false;
    hideCrossSteps();
    host_->refreshShow();
    model_.periodIndex = period;
    model_.m_ReadNum = 0;
    m_nmoreasked = -1;
    host_->changeFXTPara();
}

void FxtInput::toTimeShare(bool fiveDay) {
    // Vertical layouts ignore the request entirely, so neither the crosshair nor the read count
    // changes there.
    if (vertical()) return;
    ResetDrawNum();
    moveFlag = false;
    hideCrossSteps();
    host_->refreshShow();
    model_.m_ReadNum = 0;
    m_nmoreasked = -1;
    host_->segmentSelect(fiveDay ? 1 : 0);
    if (fiveDay) host_->switchToZst2();
    else host_->switchToZst();
}

void FxtInput::OnClick(int bar, int reqid) {
    FxtModel& m = model_;
    const int r = reqid;
    if (bar == 1) {
        const PeriodClickGuard guard(custom_);
        // A click the guard does not take returns before anything has changed, and so also skips
        // the closing steps at the end.
        if (!guard.taken()) return;
        m_bjzflag = false;
        CloseFxtCrosss();
        periodLabel(m.m_bheriflag ? QStringLiteral("周期") : m.m_strzq, false);
        m.m_btouching = false;
        m.m_nlastreftime = 0;
        layout_.BringSubViews();
        const bool qqbd = m.m_bqqbdflag;
        // With m_bqqbdviewflag the host is asked to switch charts; otherwise this chart loads the
        // period itself.
        const auto periodOrSwitch = [&](int k) {
            if (m_bqqbdviewflag) host_->switchToFxt2(k);
            else refetch(k);
        };
        if (layout_.m_bvert_midzq && !m.m_bheriflag) {
            const bool inside = r >= 0 && r < static_cast<int>(m_vertbreedsarr.bar.size());
            // A click outside the bar gives an empty tag, which the period lookup does not find.
            const QString tag = inside ? m_vertbreedsarr.bar[static_cast<std::size_t>(r)].html : QString();
            if (m_bqqbdviewflag) {
                ResetPeriod2(tag, r);
            } else {
                // Sets index and multiplier from the tag. refetch then writes the same index again
                // and leaves the multiplier, so 120 minutes keeps its 120.
                ResetPeriod(tag, r);
                const int period = m.periodIndex;
                refetch(period);
            }
        } else if (m_bhave5zstflag) {
            // Clicks 2 to 5 are periods 0 to 3 and click 6 is period 4. Clicks 7 to 10 mean 5, 6,
            // 10 and 11; with m_bqqbdflag, 7 opens 标的 and those four move to 8 to 11.
            if (r == 0 || r == 1) toTimeShare(r == 1);
            else if (r >= 2 && r <= 5) periodOrSwitch(r - 2);
            else if (r == 6) qqbd ? periodOrSwitch(4) : refetch(4);
            else if (!qqbd && r >= 7 && r <= 10) refetch(std::array{5, 6, 10, 11}[static_cast<std::size_t>(r - 7)]);
            else if (qqbd && r == 7 && !m_bqqbdviewflag) host_->switchToBdFxt();
            else if (qqbd && r >= 8 && r <= 11)
                periodOrSwitch(std::array{5, 6, 10, 11}[static_cast<std::size_t>(r - 8)]);
        } else {
            if (r == 0) toTimeShare(false);
            else if (r >= 1 && r <= 7) refetch(r - 1);
            else if (r == 8 || r == 9) refetch(r + 2);
        }
    } else if (bar == 2) {
        m.m_btouching = false;
        m.m_nlastreftime = 0;
        const auto adjust = [&](int flag) {
            moveFlag = false;
            hideCrossSteps();
            host_->refreshShow();
            m.fqFlag = flag;
            m.m_ReadNum = 0;
            m_nmoreasked = -1;
            host_->changeFXTPara();
        };
        // Click 1 removes the adjustment on any period. Clicks 0 and 2 set flags 1 and 2 for
        // period 4 alone; on other periods the flag becomes 0 without a new request.
        if (r == 1) adjust(0);
        else if ((r == 0 || r == 2) && m.periodIndex == 4) adjust(r == 0 ? 1 : 2);
        else if (r == 0 || r == 2) m.fqFlag = 0;
    } else if (bar == 3 && r >= 0 && r < m_zbywArray.size()) {
        const FxtCalcEngine* engine = m.calcEngine();
        const std::optional<int> found = engine ? engine->find(m_zbywArray[r]) : std::nullopt;
        // Choosing the indicator already shown returns at once, which saves the recalculation and
        // the redraw.
        if (found && *found == m.m_nbotzbindex) return;
        if (found) m.m_nbotzbindex = *found;
        if (layout_.titleArray.size() > 12) {
            FxtLabel& title = layout_.board().at(layout_.titleArray[12]);
            title.text = r < m_zbnameArray.size() ? m_zbnameArray[r] : QString();
            title.fontSize = 9;
            // Takes the largest size that leaves 2 units free. In a frame 50 wide, widths of 56,
            // 51 and 47 at sizes 12, 11 and 10 lead to 10; if none fits, 9 stays.
            for (const double size : {12.0, 11.0, 10.0}) {
                if (layout_.measure(title.text, size).width <= title.frame.width - 2) {
                    title.fontSize = size;
                    break;
                }
            }
        }
        m.calIt();
        host_->display(false);
    }
    // Runs after the bars' own handling, so the marked segment and the label follow the period
    // that the click left behind.
    ResetZqSegment();
    layout_.BringSubViews();
    host_->labelsChanged();
}

void FxtInput::CloseFxtCrosss() {
    // Makes the call harmless without a crosshair, so OnClick and OnHpClick can call it without
    // asking. The caption is not renewed here; keyDown does that itself.
    if (!cross.showFlag) return;
    hideCrossSteps();
    FxtLabelBoard& board = layout_.board();
    board.setAlpha(QStringLiteral("lDate"), 0);
    board.setAlpha(QStringLiteral("lZaf"), 0);
    board.setAlpha(board.viewWithTag(22), 0);
    FxtModel& m = model_;
    // The cursor returns to the newest bar in view, limited to the last bar read: a window from 90
    // with 20 slots and 100 bars read gives 99.
    m.cursor = std::min(m.m_LeftNum + m.m_DrawNum - 1, m.m_ReadNum - 1);
    host_->setTracking(false);
    host_->refreshShow();
    host_->hideFxtDetail();
    if (m.m_bheriflag && layout_.titleArray.size() > 11) board.setFrame(layout_.titleArray[11], FxtRect{});
    layout_.BringSubViews();
    host_->labelsChanged();
}

void FxtInput::OnClickAlpha() {
    FxtLabelBoard& board = layout_.board();
    for (const char* name : {"m_zqsegment", "m_prelabel", "m_nextlabel", "m_zqlabel"}) {
        const FxtLabel* l = board.get(QString::fromLatin1(name));
        // Only fully opaque labels come to the front; one that is hidden or faded keeps its place
        // in the order.
        if (l && l->alpha == 1.0f) board.bring(QString::fromLatin1(name));
    }
    // Pointer moves, presses and wheel notches are refused while this is set, so clearing it gives
    // the chart its input back.
    layout_.isOpened = false;
    host_->labelsChanged();
}

void FxtInput::OnClickAlpha2() { OnClickAlpha(); }

}  // namespace kiv::charts
