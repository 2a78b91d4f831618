#include "trade/core/HqBaseDataChain.h"

#include <QTime>
#include <QVariant>

#include "ui/config/CustomSetting.h"
#include "ui/platform/Clock.h"

using namespace HqBaseDataCodec;

namespace {

constexpr int kStandardIndex = 1;
constexpr int kExtendedIndex = 2;
// The Shenzhen table goes with request index 2, the Shanghai one with 3.
constexpr int kMarketIndex[2] = {2, 3};
const QString kTimeCfgName = QStringLiteral("timecfg.ini");
// The host's morning preparation, in seconds of its day: 8:31 to 8:59.
constexpr int kInitFirst = (8 * 60 + 31) * 60;
constexpr int kInitLast = (8 * 60 + 59) * 60 + 59;
constexpr int kDaySeconds = 24 * 3600;
// Where the extended markets' table starts before their first page.
constexpr int kExtendedFirstCount = 100;

// Appends codes to a table of the settings; the settings let go of the
// table first, so it grows in place instead of being copied page by page.
void Append(CustomSetting& custom, QVariantList (CustomSetting::*get)() const, void (CustomSetting::*set)(QVariantList),
            const std::vector<StockInfoKey>& codes) {
    QVariantList table = (custom.*get)();
    (custom.*set)({});
    table.reserve(table.size() + static_cast<qsizetype>(codes.size()));
    for (const StockInfoKey& key : codes) table << QVariant::fromValue(key);
    (custom.*set)(std::move(table));
}

QDateTime LocalNow() { return kiv::platform::Clock::current().now(); }

}  // namespace

const QString HqBaseDataChain::kUpgradeText = QStringLiteral("检测到新版本,请到券商官网下载新版本,谢谢!");
const QString HqBaseDataChain::kForcedUpgradeText = QStringLiteral("您的版本需要更新,请到券商官网下载新版本,谢谢!");

HqBaseDataChain::HqBaseDataChain(Send standard, Send extended, QString timeCfgPath, QString programVersion, Hooks hooks)
    : m_standard(std::move(standard)),
      m_extendedSend(std::move(extended)),
      m_version(std::move(programVersion)),
      m_hooks(std::move(hooks)),
      m_download(std::move(timeCfgPath)) {}

bool HqBaseDataChain::getBaseInfo() {
    Status(QStringLiteral("正在获取服务器信息......"));
    if (m_standard && m_standard(BaseInfo4200(), kStandardIndex)) return true;
    Status(QStringLiteral("连接行情主站失败......"));
    if (m_hooks.sendFailed) m_hooks.sendFailed();
    return false;
}

bool HqBaseDataChain::getsfBaseInfo(std::uint64_t qsid) {
    Status(QStringLiteral("正在获取扩展市场行情主站服务器信息......"));
    if (m_extendedSend && m_extendedSend(ExtendedBase4623(qsid, m_version), kExtendedIndex)) return true;
    Status(QStringLiteral("连接扩展市场行情主站失败......"));
    if (m_hooks.sendFailed) m_hooks.sendFailed();
    return false;
}

void HqBaseDataChain::OnReceiveData(int function, int reqIndex, const QByteArray& answer) {
    switch (function) {
        case 4200: {
            const auto base = ReadBaseInfo4200(answer);
            if (!base) {
                Status(QStringLiteral("接收行情主站信息失败,错误号:%1").arg(-1));
                if (m_hooks.sendFailed) m_hooks.sendFailed();
                return;
            }
            Status(QStringLiteral("正在获取股票信息......"));
            OnBase(*base);
            return;
        }
        case 4623: {
            const bool standard = reqIndex == kStandardIndex;
            const auto base = ReadExtendedBase4623(answer, standard);
            if (!base || !base->ok) {
                const int error = base ? static_cast<int>(base->error) : -1;
                if (standard) {
                    Status(QStringLiteral("接收行情主站信息失败,错误号:%1").arg(error));
                    if (m_hooks.sendFailed) m_hooks.sendFailed();
                } else {
                    Status(QStringLiteral("接收扩展市场行情主站信息失败,错误号:%1").arg(error));
                    Success();
                }
                return;
            }
            if (standard) {
                StoreBase(base->base);
                if (!CheckVersion(base->major, base->minor, base->forceUpgrade)) return;
                AskCodes(0, false);
                return;
            }
            StoreExtendedBase(base->base);
            Status(QStringLiteral("正在获取扩展市场股票信息......"));
            Post(m_extendedSend, ExtendedCodes9205(0), kExtendedIndex);
            return;
        }
        case 4210: OnCodes(ReadCodes4210(answer), reqIndex, false); return;
        case 4682: OnCodes(ReadCodes4682(answer), reqIndex, true); return;
        case 4622: {
            const auto version = ReadVersion4622(answer);
            if (version && !CheckVersion(version->major, version->minor, version->quit)) return;
            Success();
            return;
        }
        case 9205: OnExtended(ReadExtendedCodes9205(answer)); return;
        case 4629: OnFileLength(ReadFileLength4629(answer)); return;
        case 4631: OnFilePart(ReadFilePart4631(answer)); return;
        default: return;
    }
}

void HqBaseDataChain::OnFailedAnswer(int resultStat) {
    if (m_hooks.sendFailed) m_hooks.sendFailed();
    if (HostInitialising(LocalNow().time(), m_diff)) Status(QStringLiteral("行情主站正在进行初始化,请稍后再连接!"));
    else Status(resultStat < 0 ? QStringLiteral("未知错误") : QStringLiteral("接收行情主站信息超时"));
}

HqBaseDataChain::ClockDiff HqBaseDataChain::DiffOf(std::uint32_t hostDate, std::uint32_t hostTime,
                                                   const QDateTime& local) {
    if (!local.isValid()) return {};
    const QDate date = local.date();
    const QTime time = local.time();
    const auto field = [](std::uint32_t value, std::uint32_t scale) { return static_cast<int>(value / scale % 100); };
    return {static_cast<int>(hostDate / 10000) - date.year(),
            field(hostDate, 100) - date.month(),
            field(hostDate, 1) - date.day(),
            field(hostTime, 10000) - time.hour(),
            field(hostTime, 100) - time.minute(),
            field(hostTime, 1) - time.second()};
}

bool HqBaseDataChain::HostInitialising(const QTime& local, const ClockDiff& diff) {
    if (!local.isValid()) return false;
    const int seconds =
        (local.hour() + diff.hour) * 3600 + (local.minute() + diff.minute) * 60 + local.second() + diff.second;
    const int ofDay = (seconds % kDaySeconds + kDaySeconds) % kDaySeconds;
    return ofDay >= kInitFirst && ofDay <= kInitLast;
}

void HqBaseDataChain::StoreBase(const BaseInfo& base) {
    m_host = base;
    m_diff = DiffOf(base.date, base.time, LocalNow());
    m_counts[0] = base.szCount;
    m_counts[1] = base.shCount;
    m_codes[0].clear();
    m_codes[1].clear();
    if (!m_custom) return;
    m_custom->setSysYMD(static_cast<std::int32_t>(base.date));
    m_custom->setB_yesterday(base.yesterday);
    m_custom->setYearDiff(m_diff.year);
    m_custom->setMonthDiff(m_diff.month);
    m_custom->setDayDiff(m_diff.day);
    m_custom->setHourDiff(m_diff.hour);
    m_custom->setMinuteDiff(m_diff.minute);
    m_custom->setSecondDiff(m_diff.second);
    m_custom->setSzStockNum(static_cast<std::int32_t>(base.szCount));
    m_custom->setShStockNum(static_cast<std::int32_t>(base.shCount));
    m_custom->setSzStockRec(0);
    m_custom->setShStockRec(0);
    m_custom->setSzStockArray({});
    m_custom->setShStockArray({});
}

void HqBaseDataChain::StoreExtendedBase(const BaseInfo& base) {
    m_extendedHost = base;
    m_extended.clear();
    if (!m_custom) return;
    const ClockDiff diff = DiffOf(base.date, base.time, LocalNow());
    m_custom->setSfsysYMD(static_cast<std::int32_t>(base.date));
    m_custom->setSfb_yesterday(base.yesterday);
    m_custom->setSfyearDiff(diff.year);
    m_custom->setSfmonthDiff(diff.month);
    m_custom->setSfdayDiff(diff.day);
    m_custom->setSfhourDiff(diff.hour);
    m_custom->setSfminuteDiff(diff.minute);
    m_custom->setSfsecondDiff(diff.second);
    m_custom->setSfStockRec(0);
    m_custom->setSfStockNum(kExtendedFirstCount);
    m_custom->setSfStockArray({});
}

void HqBaseDataChain::OnBase(const BaseInfo& base) {
    StoreBase(base);
    AskCodes(0, false);
}

void HqBaseDataChain::AskCodes(int market, bool continuation) {
    const auto position = static_cast<std::uint32_t>(m_codes[market].size());
    const QByteArray body = continuation
                                ? Codes4682(static_cast<std::uint8_t>(market), position)
                                : Codes4210(static_cast<std::uint16_t>(market), static_cast<std::uint16_t>(position));
    Post(m_standard, body, kMarketIndex[market]);
}

void HqBaseDataChain::OnCodes(const std::vector<StockInfoKey>& codes, int reqIndex, bool continuation) {
    const int market = reqIndex == kMarketIndex[1] ? 1 : 0;
    if (reqIndex != kMarketIndex[0] && reqIndex != kMarketIndex[1]) return;
    auto& table = m_codes[market];
    table.insert(table.end(), codes.begin(), codes.end());
    // A page that brings nothing ends its table: asking again from the
    // same position would never get further.
    if (codes.empty()) m_counts[market] = static_cast<std::uint32_t>(table.size());
    if (m_custom) {
        const auto position = static_cast<std::int32_t>(table.size());
        const auto count = static_cast<std::int32_t>(m_counts[market]);
        if (market == 0) {
            m_custom->setSzStockRec(position);
            m_custom->setSzStockNum(count);
            Append(*m_custom, &CustomSetting::szStockArray, &CustomSetting::setSzStockArray, codes);
        } else {
            m_custom->setShStockRec(position);
            m_custom->setShStockNum(count);
            Append(*m_custom, &CustomSetting::shStockArray, &CustomSetting::setShStockArray, codes);
        }
    }
    const double all = static_cast<double>(m_counts[0]) + m_counts[1];
    const double done = static_cast<double>(m_codes[0].size() + m_codes[1].size());
    const double percent = all > 0 ? done * 100 / all : 100;
    Status((market == 0 ? QStringLiteral("正在获取深市股票信息%1％") : QStringLiteral("正在获取沪市股票信息%1％"))
               .arg(percent, 0, 'f', 0));
    if (table.size() < m_counts[market]) {
        AskCodes(market, continuation);
    } else if (market == 0) {
        AskCodes(1, continuation);
    } else {
        Status(QStringLiteral("正在检查版本信息......"));
        Post(m_standard, Version4622(), kStandardIndex);
    }
}

bool HqBaseDataChain::CheckVersion(std::uint16_t major, std::uint16_t minor, std::uint8_t quit) {
    if (!IsNewerVersion(major, minor, m_version)) return true;
    if (quit) {
        if (m_hooks.forcedUpgrade) m_hooks.forcedUpgrade(kForcedUpgradeText);
        return false;
    }
    if (m_hooks.upgrade) m_hooks.upgrade(kUpgradeText);
    return true;
}

void HqBaseDataChain::OnExtended(const std::vector<StockInfoKey>& codes) {
    m_extended.insert(m_extended.end(), codes.begin(), codes.end());
    if (m_custom) {
        const auto position = static_cast<std::int32_t>(m_extended.size());
        m_custom->setSfStockRec(position);
        if (position > m_custom->sfStockNum()) m_custom->setSfStockNum(position);
        Append(*m_custom, &CustomSetting::sfStockArray, &CustomSetting::setSfStockArray, codes);
    }
    if (!codes.empty()) {
        Status(QStringLiteral("正在获取扩展市场股票信息..."));
        Post(m_extendedSend, ExtendedCodes9205(static_cast<std::uint32_t>(m_extended.size())), kExtendedIndex);
        return;
    }
    Status(QStringLiteral("正在获取配置信息..."));
    Post(m_extendedSend, FileLength4629(kTimeCfgName), kStandardIndex);
}

void HqBaseDataChain::OnFileLength(const std::optional<FileLength>& length) {
    if (!length || m_download.begin(*length) != TimeCfgDownload::Start::Fetch) {
        Success();
        return;
    }
    Post(m_extendedSend, m_download.nextRequest(kTimeCfgName), kStandardIndex);
}

void HqBaseDataChain::OnFilePart(const std::optional<QByteArray>& part) {
    if (m_download.append(part) == TimeCfgDownload::Step::More) {
        Post(m_extendedSend, m_download.nextRequest(kTimeCfgName), kStandardIndex);
        return;
    }
    Success();
}

void HqBaseDataChain::Post(const Send& send, const QByteArray& body, int reqIndex) const {
    if (send && send(body, reqIndex)) return;
    if (m_hooks.sendFailed) m_hooks.sendFailed();
}

void HqBaseDataChain::Status(const QString& text) const {
    if (m_hooks.status) m_hooks.status(text);
}

void HqBaseDataChain::Success() const {
    if (m_hooks.success) m_hooks.success();
}
