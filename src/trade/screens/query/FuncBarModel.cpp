/*
 * Holds the state behind the function bar: which controls have a frame, their texts, the chosen
 * dates, currency and bank, and the balance lines. setShowType lays out the pickers for a list
 * type from the left and leaves m_leftlimit where they end; resetbarView then puts the buttons and
 * the row count after them, so it has to run second, and both need m_size. Choices are stored in
 * saveDate or m_pyhmx, and LabelClick reports to the delegate when the list should be loaded. The
 * bank list is fetched through the trade link, and its answer picks the first bank and triggers a
 * refresh.
 */
#include "trade/screens/query/FuncBarModel.h"

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_form/OrderFormRequest.h"
#include "ui/common/FirmDate.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/FlippedGeometry.h"
#include "ui/platform/widgets/Fonts.h"
#include "web/parse/ParseRecv.h"

namespace {

using C = FbControl;

constexpr double kLabelWidth = 70;
constexpr double kPickerWidth = 105;
constexpr double kBankWidth = 200;
constexpr double kGap = 10;
constexpr double kButtonWidth = 40;
constexpr double kLineHeight = 25;
constexpr int kSecondsPerDay = 86400;
// The parameter of the bank-information request.
const QString kBankParam = QStringLiteral("3");

// Counts back in whole days of seconds from the firm's current time: 7 gives 604800 seconds. The
// 64-bit cast matters from 24856 days on, where the product no longer fits an int.
QDate daysBack(int n) { return kiv::firmdate::FirmNow().addSecs(-static_cast<qint64>(n) * kSecondsPerDay).date(); }

int dateNumber(const QDate& date) { return kiv::firmdate::DateNumber(date); }

bool oneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// The balance line of a currency in an edition's words; the fields in the
// order the format names them.
QString formatLine(const char* format, std::initializer_list<double> values) {
    // Each pass replaces the first remaining placeholder, from its percent sign to the next f:
    // "%.2f" with 12.5 becomes "12.50". Formatted numbers contain no percent sign, so the next
    // search lands on the next placeholder. Only the ASCII placeholder goes through asprintf,
    // which keeps the Chinese words out of the Latin-1 conversion. Surplus values are ignored.
    QString line = QString::fromUtf8(format);
    for (double v : values) {
        const int at = line.indexOf(QLatin1Char('%'));
        if (at < 0) break;
        const int end = line.indexOf(QLatin1Char('f'), at);
        const QString spec = line.mid(at, end - at + 1);
        line.replace(at, spec.size(), QString::asprintf(spec.toLatin1().constData(), v));
    }
    return line;
}

}  // namespace

FuncBarModel::FuncBarModel(int hostType, const CustomSetting* custom, ActiveClient accounts)
    : m_nhostype(hostType),
      latestDate(kiv::firmdate::FirmToday()),
      m_custom(custom),
      m_qsjc(custom ? custom->m_qsjc() : QString()),
      m_accounts(std::move(accounts)) {
    saveDate.setNzjlsBZ(3);
    // The account is remembered so that OnUserLogin can tell a change of account from a repeated
    // login.
    if (m_accounts) m_pclient = m_accounts(m_nhostype);
    startPicker = endPicker = latestDate;
    m_text[C::refreshButton] = QStringLiteral("刷新");
    m_text[C::chedanButton] = QStringLiteral("撤单");
    m_text[C::rmbInfoLabel] = QStringLiteral("人民币: ");
    m_text[C::gbInfoLabel] = QStringLiteral("港币: ");
    m_text[C::myInfoLabel] = QStringLiteral("美元: ");
    m_text[C::sDateLabel] = QStringLiteral("起始日期:");
    m_text[C::eDateLabel] = QStringLiteral("终止日期:");
    m_text[C::zjlsBzLabel] = QStringLiteral("币种:");
    m_text[C::bzComboBox] = m_zjlsbz.first();
}

// The usual number of days the query range reaches back; setShowType adjusts it for some list
// types.
int FuncBarModel::DayCount() const {
    if (isEdition("KUSN") || isEdition("LUBR") || isEdition("MERF")) return 31;
    return isEdition("RUVO") ? 8 : 7;
}

// Frames are stored with y counted up from the bar's bottom edge and flipped here for the widget.
// In a bar 30 high, a label stored at y 2 with height 22 comes out at y 6. A control without a
// stored frame gives an empty rectangle, meaning it is not placed.
QRectF FuncBarModel::frame(FbControl c) const {
    const auto it = m_frames.find(c);
    if (it == m_frames.end()) return {};
    return kiv::platform::flipRect(it->second, m_size.height());
}

QString FuncBarModel::text(FbControl c) const {
    const auto it = m_text.find(c);
    return it == m_text.end() ? QString() : it->second;
}

void FuncBarModel::setDates(int startDaysBack, int endDaysBack) {
    startPicker = daysBack(startDaysBack);
    endPicker = daysBack(endDaysBack);
    storeDates();
}

// Keeps saveDate in step with the two pickers; code that changes a picker has to update both.
void FuncBarModel::storeDates() {
    saveDate.setNStartDate(dateNumber(startPicker));
    saveDate.setNEndDate(dateNumber(endPicker));
}

// Places one control at the running left edge and moves the edge past it. heightLess is taken off
// the bar's height, so a negative value makes the control taller: the currency box, with -2 and -2
// in a bar 30 high, starts at y -2 and is 32 high.
void FuncBarModel::placeLeft(FbControl c, double width, double bottom, double heightLess, double gap) {
    m_frames[c] = QRectF(m_leftlimit, bottom, width, m_size.height() - heightLess);
    m_leftlimit += width + gap;
}

void FuncBarModel::placeDates() {
    placeLeft(C::sDateLabel, kLabelWidth, 2, 8);
    placeLeft(C::sDate, kPickerWidth, 2, 4, kGap);
    placeLeft(C::eDateLabel, kLabelWidth, 2, 8);
    placeLeft(C::eDate, kPickerWidth, 2, 4, kGap);
}

void FuncBarModel::placeCurrency() {
    placeLeft(C::zjlsBzLabel, kLabelWidth, 2, 8);
    placeLeft(C::bzComboBox, kPickerWidth, -2, -2, kGap);
}

void FuncBarModel::setShowType(int type) {
    // Must be read before m_showType is overwritten. Default dates are set only on a change of
    // type, so laying out the same type again, for example after a resize, keeps the dates the
    // user picked.
    const bool changed = type != m_showType;
    m_showType = type;
    m_leftlimit = 5;
    // Drops the pickers of the previous type; the branches below place again just those the new
    // type uses.
    for (C c : {C::sDateLabel, C::sDate, C::eDateLabel, C::eDate, C::zjlsBzLabel, C::bzComboBox, C::bankComboBox})
        m_frames.erase(c);
    const int d = DayCount();
    const bool lscx = IsLscxFlag();
    const bool merf = isEdition("MERF"), ruvo = isEdition("RUVO");
    const auto dates = [&](int start, int end) {
        if (changed) setDates(start, end);
    };
    if (oneOf(type, {57, 119, 137})) {
        m_text[C::refreshButton] = QStringLiteral("查询");
        if (lscx) placeDates();
        // Most editions run from DayCount days back to today. MERF starts 7 days back instead of
        // 31, and RUVO runs from 8 days back to yesterday.
        dates(merf ? 7 : d, ruvo ? 1 : 0);
    } else if (oneOf(type, {58, 122, 136})) {
        m_text[C::refreshButton] = QStringLiteral("查询");
        if (lscx) placeDates();
        // These types normally end yesterday, with the start moved back a day to match: 8 to 1
        // where DayCount is 7. RUVO keeps its 8 to 1, and MERF runs from 31 days back to today.
        dates(merf || ruvo ? d : d + 1, merf ? 0 : 1);
    } else if (oneOf(type, {60, 108, 142, 144})) {
        // The button says "query" when there is a date range to choose and "refresh" when there is
        // none.
        m_text[C::refreshButton] = lscx ? QStringLiteral("查询") : QStringLiteral("刷新");
        if (lscx) {
            placeDates();
            if (isEdition("KUSN") || isEdition("LUBR") || merf) placeCurrency();
        }
        dates(d, 0);
    } else if (type == 61) {
        m_text[C::refreshButton] = QStringLiteral("查询");
        if (lscx) placeDates();
        dates(d, 0);
    } else if (type == 143) {
        m_text[C::refreshButton] = QStringLiteral("查询");
        if (lscx) {
            // These five editions get the dates without a bank box; elsewhere the box comes first
            // and pushes the dates right by 210.
            const bool hidden = ruvo || isEdition("JEMP") || isEdition("KUSN") || isEdition("LUBR") || merf;
            if (!hidden) {
                m_frames[C::bankComboBox] = QRectF(m_leftlimit, 0, kBankWidth, m_size.height());
                m_leftlimit += kBankWidth + kGap;
            }
            placeDates();
        }
        // The range is a fixed 7 days here, whatever DayCount says. If the bank list is not loaded
        // yet it is requested now, and OnBankAnswer then does the choosing.
        dates(7, 0);
        // A bank must be chosen for the list.
        if (m_bqueryyhflag && !m_pyhmx && !m_yhxxarr.empty()) chooseBank(m_yhxxarr.front());
        else if (!m_bqueryyhflag) QueryYhxx();
    } else if (oneOf(type, {2, 6, 7, 10, 12, 59, 100, 124, 138, 145, 146, 148, 211})) {
        m_text[C::refreshButton] = QStringLiteral("刷新");
    }
}

double FuncBarModel::rowCountWidth(const QString& text) const {
    return sizeWithMyFont(text, kiv::platform::systemFont(18), m_custom ? m_custom->fiosversion() : 0).width();
}

// c indexes the balance arrays and the formats alike: 0 renminbi, 1 US dollar, 2 Hong Kong dollar.
// The values must be listed in the order in which the format names them, as formatLine fills them
// by position.
QString FuncBarModel::balanceLine(int c, bool anyEdition) const {
    const st_zjgfinfo& s = stzjgf;
    if (isEdition("VOLQ")) {
        static const char* const formats[] = {"人民币: 余额:%.2f  可用:%.2f  股票市值:%.2f  资产:%.2f  盈亏:%.2f",
                                              "美  元 : 余额:%.3f  可用:%.3f  股票市值:%.3f  资产:%.3f  盈亏:%.3f",
                                              "港  币 : 余额:%.2f  可用:%.2f  股票市值:%.2f  资产:%.2f  盈亏:%.2f"};
        return formatLine(formats[c], {s.ye[c], s.keyong[c], s.zsz[c], s.zzc[c], s.fdyk[c]});
    }
    if (isEdition("SAMB")) {
        static const char* const formats[] = {"人民币: 余额:%.2f  可用:%.2f  参考市值:%.2f  资产:%.2f  参考盈亏:%.2f",
                                              "美  元 : 余额:%.3f  可用:%.3f  参考市值:%.3f  资产:%.3f  参考盈亏:%.3f",
                                              "港  币 : 余额:%.2f  可用:%.2f  参考市值:%.2f  资产:%.2f  参考盈亏:%.2f"};
        return formatLine(formats[c], {s.ye[c], s.keyong[c], s.zsz[c], s.zzc[c], s.fdyk[c]});
    }
    // anyEdition skips this layout and the MERF one, but not the VOLQ and SAMB layouts above. LUBR
    // uses the long form with money in transit for Hong Kong dollars only; its other currencies
    // take the general format at the end.
    if (!anyEdition && (isEdition("KUSN") || (isEdition("LUBR") && c == 2))) {
        static const char* const formats[] = {
            "人民币: 余额:%.2f 可用:%.2f 可取:%.2f 在途:%.2f 参考市值:%.2f  资产:%.2f  参考盈亏:%.2f",
            "美  元 : 余额:%.2f 可用:%.2f 可取:%.2f 在途:%.2f 参考市值:%.2f  资产:%.2f  参考盈亏:%.2f",
            "港  币 : 余额:%.2f 可用:%.2f 可取:%.2f 在途:%.2f 参考市值:%.2f  资产:%.2f  参考盈亏:%.2f"};
        return formatLine(formats[c], {s.ye[c], s.keyong[c], s.kqzj[c], s.ztzj[c], s.zsz[c], s.zzc[c], s.fdyk[c]});
    }
    if (!anyEdition && isEdition("MERF")) {
        static const char* const formats[] = {
            "人民币: 余额:%.2f  可用:%.2f 可取:%.2f 参考市值:%.2f  资产:%.2f  盈亏:%.2f",
            "美  元 : 余额:%.3f  可用:%.3f 可取:%.2f 参考市值:%.3f  资产:%.3f  盈亏:%.3f",
            "港  币 : 余额:%.2f  可用:%.2f 可取:%.2f 参考市值:%.2f  资产:%.2f  盈亏:%.2f"};
        return formatLine(formats[c], {s.ye[c], s.keyong[c], s.kqzj[c], s.zsz[c], s.zzc[c], s.fdyk[c]});
    }
    static const char* const formats[] = {
        "人民币: 余额:%.2f  可用:%.2f  可取:%.2f  股票市值:%.2f  资产:%.2f  盈亏:%.2f",
        "美  元 : 余额:%.3f  可用:%.3f  可取:%.3f  股票市值:%.3f  资产:%.3f  盈亏:%.3f",
        "港  币 : 余额:%.2f  可用:%.2f  可取:%.2f  股票市值:%.2f  资产:%.2f  盈亏:%.2f"};
    return formatLine(formats[c], {s.ye[c], s.keyong[c], s.kqzj[c], s.zsz[c], s.zzc[c], s.fdyk[c]});
}

void FuncBarModel::resetbarView() {
    const double w = m_size.width(), h = m_size.height();
    // Without an account the old count and balances must not stay on screen; the cleared balances
    // lead to the single renminbi line below.
    if (!m_pclient) {
        ntotalline = 0;
        if (m_showType == 146) stzjgf = {};
    }
    const QString count = QStringLiteral("共%1条").arg(ntotalline);
    m_text[C::pageInfoLabel] = count;
    const double countWidth = rowCountWidth(count);
    if (m_showType != 146) {
        // The buttons follow the last picker. With no pickers m_leftlimit is 5, so refresh covers
        // 5 to 45 and the cancel button starts at 55.
        m_frames[C::refreshButton] = QRectF(m_leftlimit, 2, kButtonWidth, h - 4);
        if (oneOf(m_showType, {7, 120, 138}))
            m_frames[C::chedanButton] = QRectF(m_leftlimit + kButtonWidth + kGap, 2, kButtonWidth, h - 4);
        m_frames[C::pageInfoLabel] = QRectF(w - countWidth, 2, countWidth, h - 4);
        return;
    }
    // One line per currency with assets, from the top down: renminbi, US
    // dollar, Hong Kong dollar; without any, the renminbi line.
    const C lines[] = {C::rmbInfoLabel, C::myInfoLabel, C::gbInfoLabel};
    int rows = 0;
    for (int c = 0; c < 3; ++c) {
        // Only a positive asset total earns a line, and rows grows only then, so the lines close
        // up without holes. In a bar 75 high with renminbi and Hong Kong dollars, the first sits
        // at y 50 and the second at y 25.
        if (stzjgf.zzc[c] > 0) {
            m_frames[lines[c]] = QRectF(0, h - kLineHeight * (rows + 1), w, kLineHeight);
            m_text[lines[c]] = balanceLine(c, false);
            ++rows;
        } else {
            m_frames.erase(lines[c]);
            m_text[lines[c]].clear();
        }
    }
    // At least one line is shown, so the button and the count below have a row to share.
    if (rows == 0) {
        m_frames[C::rmbInfoLabel] = QRectF(0, h - kLineHeight, w, kLineHeight);
        m_text[C::rmbInfoLabel] = balanceLine(0, true);
        rows = 1;
    }
    const double bottom = h - kLineHeight * rows;
    m_frames[C::refreshButton] = QRectF(w - kButtonWidth, bottom + 2, kButtonWidth, kLineHeight);
    m_frames[C::pageInfoLabel] = QRectF(w - kButtonWidth - 5 - countWidth, bottom + 2, countWidth, kLineHeight);
    // The lowest line ends before the row count, which shares its row.
    for (C line : lines) {
        // The exact comparison of doubles works because the last line's y was computed from the
        // same height and row number as bottom. With width 400 and a count 60 wide, the line is
        // cut to 290 and the count starts at 295; the maximum keeps a very narrow bar from giving
        // a negative width.
        auto it = m_frames.find(line);
        if (it != m_frames.end() && it->second.y() == bottom)
            it->second.setWidth(std::max(0.0, w - kButtonWidth - 10 - countWidth));
    }
}

// Does nothing without a delegate. Choosing a bank, and in MERF a currency, also comes through
// here as if refresh had been pressed.
void FuncBarModel::LabelClick(int tag) {
    if (m_delegate) m_delegate->getButtonClick(tag);
}

void FuncBarModel::sDateChange(const QDate& date) {
    // Picking a date only stores it; no list is requested until a refresh is triggered.
    startPicker = date;
    saveDate.setNStartDate(dateNumber(date));
}

void FuncBarModel::eDateChange(const QDate& date) {
    endPicker = date;
    saveDate.setNEndDate(dateNumber(date));
}

void FuncBarModel::selectCurrency(int index) {
    // The index is checked against the names but also reads the codes, so both lists must have the
    // same length and order.
    if (index < 0 || index >= m_zjlsbz.size()) return;
    m_bzdm = m_zjlsbzdm[index].toInt();
    saveDate.setNzjlsBZ(m_bzdm);
    m_text[C::bzComboBox] = m_zjlsbz[index];
    if (isEdition("MERF")) LabelClick(kRefreshTag);
}

// The items keep the order of m_yhxxarr, because selectBank uses the chosen position as an index
// into it.
QStringList FuncBarModel::bankItems() const {
    QStringList items;
    for (const Yhxxmx& bank : m_yhxxarr) items << QStringLiteral("%1  %2").arg(bank.yhdm(), bank.yhmc());
    return items;
}

void FuncBarModel::chooseBank(std::optional<Yhxxmx> bank) {
    // The choice is a copy of the entry, so it stays valid when the bank list is cleared or read
    // again.
    m_pyhmx = std::move(bank);
    if (m_pyhmx) m_bankTitle = QStringLiteral("%1  %2").arg(m_pyhmx->yhdm(), m_pyhmx->yhmc());
}

void FuncBarModel::selectBank(int index) {
    // A position outside the list, such as -1 for no selection, drops the choice, and GetYhdm is
    // then empty. The refresh follows in both cases.
    if (index >= 0 && index < int(m_yhxxarr.size())) chooseBank(m_yhxxarr[std::size_t(index)]);
    else m_pyhmx.reset();
    LabelClick(kRefreshTag);
}

QString FuncBarModel::GetYhdm() const { return m_pyhmx ? m_pyhmx->yhdm() : QString(); }

void FuncBarModel::OnUserLogin() {
    const std::shared_ptr<KivTC50ClientInfo> active = m_accounts ? m_accounts(m_nhostype) : nullptr;
    const bool other = active != m_pclient;
    m_pclient = active;
    // The account is updated in any case, but the banks are fetched again only if the account
    // changed and a list had been loaded for the old one. A list never loaded is left for
    // setShowType to request.
    if (!other || !m_bqueryyhflag) return;
    m_yhxxarr.clear();
    m_bqueryyhflag = false;
    m_bankTitle.clear();
    QueryYhxx();
}

void FuncBarModel::QueryYhxx() {
    // Sends only while the remembered account is still the active one, so banks are not requested
    // for an account that has been switched away.
    if (!m_pclient || !m_accounts || m_accounts(m_nhostype) != m_pclient || !m_link) return;
    OrderFormRequest request;
    request.function = 908;
    request.param = kBankParam;
    // The result can be ignored: if sending fails, m_bqueryyhflag stays false and the next layout
    // of type 143 asks again.
    static_cast<void>(m_link->TCJYCall5xHJob(request));
}

void FuncBarModel::OnReceiveData(const QVariantMap& answer, const QString& option) {
    // The request's parameter comes back as the option and tells the bank answer from answers to
    // other requests.
    if (option != kBankParam) return;
    ParseRecv p(m_custom, &KivColorSet::sharedInstance());
    p.parseit(answer);
    OnBankAnswer(p);
}

void FuncBarModel::OnBankAnswer(const ParseRecv& p) {
    if (p.IsTimeOut()) {
        if (m_alerts)
            m_alerts->showAlert({QStringLiteral("提示"),
                                 QStringLiteral("查询银行信息失败，错误信息:%1,%2").arg(p.psErrorNum, p.psErrorData),
                                 {QStringLiteral("确定")},
                                 0});
        return;
    }
    // A timeout or failed answer leaves m_bqueryyhflag unset, so the list can be requested again.
    // A successful one counts as loaded even if it names no bank.
    if (!getYHXXInfo(p)) return;
    m_bqueryyhflag = true;
    if (m_yhxxarr.empty()) {
        m_pyhmx.reset();
        return;
    }
    // The bank must be chosen before the refresh, so that a delegate asking GetYhdm gets the new
    // code.
    chooseBank(m_yhxxarr.front());
    LabelClick(kRefreshTag);
}

bool FuncBarModel::getYHXXInfo(const ParseRecv& p) { return ReadBankLinks(p, m_yhxxarr); }

bool FuncBarModel::ReadBankLinks(const ParseRecv& p, std::vector<Yhxxmx>& list) {
    if (!p.bsucflag) return false;
    // Success without rows returns true and leaves the list as it was; the list is cleared only
    // when there are rows to replace it.
    if (p.nrownum < 1) return true;
    list.clear();
    for (int row = 0; row < p.nrownum; ++row) {
        // A fresh entry per row keeps values from carrying over. Numeric fields that are empty or
        // not a number read as 0. Rows are added in answer order, so the bank chosen by default is
        // the first one in the answer.
        Yhxxmx bank;
        bank.setYhdm(p.getFieldData(row, 1101));
        bank.setYhmc(p.getFieldData(row, 1102));
        bank.setYhzh(p.getFieldData(row, 1103));
        bank.setNbz(p.getFieldData(row, 132).toInt());
        bank.setZjzh(p.getFieldData(row, 121));
        bank.setNzrmmflag(p.getFieldData(row, 1120).toInt());
        bank.setNzcmmflag(p.getFieldData(row, 1121).toInt());
        bank.setNyemmflag(p.getFieldData(row, 1123).toInt());
        list.push_back(bank);
    }
    return true;
}
