// The price modes of the order form: the lists offered by exchange,
// edition and STAR flag, and the choice of one.
#include "trade/screens/order_form/OrderFormModel.h"

namespace {

struct Mode {
    const char* name;
    const char* code;
};

// Both lists are rewritten in one pass, so the same index gives a mode's name and its code.
void fill(QStringList& names, QStringList& codes, std::initializer_list<Mode> modes) {
    names.clear();
    codes.clear();
    for (const Mode& m : modes) {
        names << QString::fromUtf8(m.name);
        codes << QString::fromUtf8(m.code);
    }
}

constexpr Mode kLimit{"限价委托", "0"};
constexpr Mode kAfterHours{"盘后定价委托", "10"};

}  // namespace

// The first case that fits wins, so a single-mode edition offers only the limit order even for a
// STAR security, and m_setcode is forced to 1 only on the two STAR paths.
void OrderFormModel::ReinitSjwtfs() {
    if (IsKcbPhForm()) {
        m_setcode = 1;
        fill(m_shsjwtfsmc, m_nshsjwtfsdm, {kAfterHours});
        return;
    }
    if (isEdition("MERF") || (isEdition("VOLQ") && tradeTypes == 3)) {
        fill(m_szsjwtfsmc, m_nszsjwtfsdm, {kLimit});
        fill(m_shsjwtfsmc, m_nshsjwtfsdm, {kLimit});
        return;
    }
    fill(m_szsjwtfsmc, m_nszsjwtfsdm,
         {kLimit,
          {"对方最优价格", "1"},
          {"本方最优价格", "2"},
          {"即时成交剩余撤销", "3"},
          {"五档即成剩撤", "4"},
          {"全额成交或撤销", "5"}});
    if (bkcbflag) {
        m_setcode = 1;
        if (isEdition("VOLQ")) {
            fill(
                m_shsjwtfsmc, m_nshsjwtfsdm,
                {kLimit, {"对方最优价格", "1"}, {"本方最优价格", "2"}, {"五档即成剩撤", "4"}, {"五档即成转限价", "6"}});
        } else {
            fill(m_shsjwtfsmc, m_nshsjwtfsdm,
                 {kLimit,
                  {"对方最优价格", "1"},
                  {"本方最优价格", "2"},
                  {"五档即成剩撤", "4"},
                  {"五档即成转限价", "6"},
                  kAfterHours});
        }
        return;
    }
    fill(m_shsjwtfsmc, m_nshsjwtfsdm, {kLimit, {"五档即成剩撤", "4"}, {"五档即成转限价", "6"}});
}

QStringList OrderFormModel::PriceModeItems() const {
    if (bkcbflag || IsKcbPhForm() || m_setcode == 1) return m_shsjwtfsmc;
    if (m_setcode == 0) return m_szsjwtfsmc;
    return {};
}

void OrderFormModel::comboBoxSelectionDidChange(int index) {
    const QStringList& names = m_setcode != 0 ? m_shsjwtfsmc : m_szsjwtfsmc;
    const QStringList& codes = m_setcode != 0 ? m_nshsjwtfsdm : m_nszsjwtfsdm;
    if (index < 0 || index >= names.size()) return;
    m_nsjfsindex = index;
    m_priceModeText = names[index];
    m_nsjwtfsdm = codes[index].toInt();

    const bool wasMarket = m_bsjwtflag;
    // Code 10 on a STAR security counts as a priced mode: code 4 sets the flag, while code 0, or
    // code 10 with bkcbflag, clears it.
    m_bsjwtflag = m_nsjwtfsdm >= 1 && !(bkcbflag && m_nsjwtfsdm == 10);
    // The price is dropped on entering, changing or leaving a market mode; a move between two
    // priced modes keeps it.
    if (m_bsjwtflag || wasMarket) m_text[OfControl::PriceField].clear();
    m_text[OfControl::MaxField].clear();

    if (bkcbflag) {
        m_text[OfControl::TitlePrice] = m_bsjwtflag                 ? QStringLiteral("保护限价:")
                                        : (ntag == 0 || ntag == 27) ? QStringLiteral("买入价格:")
                                                                    : QStringLiteral("卖出价格:");
    }
    m_text[OfControl::PriceUnit] = marketModeRow() ? QString() : QStringLiteral("元");
    // This stores the opposite of the value OnGpMaxBuySell compares with, so its repeat check
    // fails and the next maximum query for a buy goes out even with unchanged inputs.
    nlastsjwtflag = m_bsjwtflag ? 0 : 1;

    if (!m_followUps) return;
    // A market mode asks the maximum at once; a priced one fetches the quote first, and
    // m_bOnlyRunOne lets that answer ask the maximum.
    if (m_bsjwtflag) {
        m_followUps->OnGpMaxBuySell();
    } else {
        m_bOnlyRunOne = true;
        m_followUps->OnQueryHq();
    }
}

// The market kind survives, not always the same mode: code 4 at Shanghai's index 1 becomes
// Shenzhen's index 1, which is code 1. The lists must already be rebuilt for the new security.
void OrderFormModel::KeepMarketModeAcrossSecurities() {
    if (!m_bsjwtflag || (m_nlastsetcode == m_setcode && m_blastkcbflag == bkcbflag)) return;
    m_nsjfsindex = 1;
    if (m_setcode != 0 && m_setcode != 1) return;
    const QStringList& names = m_setcode == 1 ? m_shsjwtfsmc : m_szsjwtfsmc;
    const QStringList& codes = m_setcode == 1 ? m_nshsjwtfsdm : m_nszsjwtfsdm;
    if (names.size() < 2) {
        m_bsjwtflag = false;
        m_nsjfsindex = 0;
    }
    m_priceModeText = names.value(m_nsjfsindex);
    m_nsjwtfsdm = codes.value(m_nsjfsindex).toInt();
}
