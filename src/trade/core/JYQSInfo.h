// The securities firms of eTrade.xml: a firm (JYQSInfo) with its login
// modes (JYQSLoginMode), branches (JYQSBranch) and branch map (Vyyb), whose
// ranges (YybRange) lead from the leading digits of an account to a branch.
//
// Lists hold their records by shared pointer: copy() of a firm gives new
// lists holding the same mode and branch records, and a new branch map
// whose range list is a new list holding the same ranges.
//
// Thread-safety: main thread, like the trading core that reads them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "ui/common/KivProperty.h"

class YybRange {
public:
    static constexpr int kMaxRanges = 10;

    // Stores only for an index from 0 to 9.
    void SetStartRange(int index, std::int32_t value);
    void SetEndRange(int index, std::int32_t value);
    // 0 for an index outside 0 to 9.
    std::int32_t GetStartRange(int index) const;
    std::int32_t GetEndRange(int index) const;
    // Appends the ranges of a "Prefix" text ("100-199;300-309;"): a piece
    // counts only when a ";" closes it, at most ten ranges are held, and a
    // piece without "-" is skipped.
    void ParsePrefix(const QString& prefix);

    KIV_PROPERTY(std::int32_t, id, Id, 0)
    KIV_PROPERTY(std::int32_t, nRealNum, NRealNum, 0)

private:
    std::array<std::int32_t, kMaxRanges> m_start{};
    std::array<std::int32_t, kMaxRanges> m_end{};
};

class Vyyb {
public:
    std::shared_ptr<Vyyb> copy() const { return std::make_shared<Vyyb>(*this); }

    KIV_PROPERTY(std::int32_t, maxaccountlen, Maxaccountlen, 0)
    KIV_PROPERTY(std::int32_t, mustaccountlen, Mustaccountlen, 0)
    KIV_PROPERTY(std::int32_t, headlen, Headlen, 0)
    // None until the map has ranges.
    KIV_PROPERTY(std::optional<std::vector<std::shared_ptr<YybRange>>>, yybrange, Yybrange, std::nullopt)
};

class JYQSLoginMode {
public:
    std::shared_ptr<JYQSLoginMode> copy() const { return std::make_shared<JYQSLoginMode>(*this); }

    KIV_PROPERTY(std::uint64_t, accounttype, Accounttype, 0)
    KIV_PROPERTY(QString, prompt, Prompt, QString())
    KIV_PROPERTY(QStringList, hosttypes, Hosttypes, QStringList())
};

class JYQSBranch {
public:
    std::shared_ptr<JYQSBranch> copy() const { return std::make_shared<JYQSBranch>(*this); }

    KIV_PROPERTY(QString, branchid, Branchid, QString())
    KIV_PROPERTY(QString, name, Name, QString())
    KIV_PROPERTY(std::uint64_t, hosttype, Hosttype, 0)
};

class JYQSInfo {
public:
    // New lists holding the same modes and branches; a copy of the branch
    // map with a new list of the same ranges.
    std::shared_ptr<JYQSInfo> copy() const;

    // branchid of the first branch of the host type; none when there is none.
    std::optional<QString> GetFirstBranchID(std::uint64_t hostType) const;
    // How many branches have the host type.
    std::uint64_t GetBranchNum(std::uint64_t hostType) const;

    KIV_PROPERTY(QString, classificationname, Classificationname, QString())
    KIV_PROPERTY(QString, qstag, Qstag, QString())
    KIV_PROPERTY(std::uint64_t, qsid, Qsid, 0)
    KIV_PROPERTY(QString, qsjc, Qsjc, QString())
    KIV_PROPERTY(QString, qsbs, Qsbs, QString())
    KIV_PROPERTY(QString, ptjysite, Ptjysite, QString())
    KIV_PROPERTY(QString, xyjysite, Xyjysite, QString())
    KIV_PROPERTY(QString, ggjysite, Ggjysite, QString())
    KIV_PROPERTY(QString, qhjysite, Qhjysite, QString())
    KIV_PROPERTY(QString, qqjysite, Qqjysite, QString())
    KIV_PROPERTY(QString, mnjysite, Mnjysite, QString())
    KIV_PROPERTY(std::vector<std::shared_ptr<JYQSLoginMode>>, jsqsloginmodes, Jsqsloginmodes, {})
    KIV_PROPERTY(std::vector<std::shared_ptr<JYQSBranch>>, jsqsbranchs, Jsqsbranchs, {})
    KIV_PROPERTY(std::shared_ptr<Vyyb>, vyybs, Vyybs, nullptr)
};

// The firms of an eTrade.xml text, in document order; none when the text
// is not XML or holds no "//Classification/ITEM".
std::optional<std::vector<std::shared_ptr<JYQSInfo>>> ParseTradeXML(const QByteArray& bytes);
