// The account query grid in screenshots: answers of the trading server
// in their own form, a sample customer and the holdings with their funds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QVariantMap>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/ETradeUserInfoView.h"

namespace kivshots {

struct Column {
    int id;
    const char* title;
};

// An answer of the trading server: its total, the field line, the rows.
inline QVariantMap Answer(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows) {
    std::string text = "0|" + std::to_string(rows.size()) + "||\r\n";
    for (const Column& c : columns) text += 'F' + std::to_string(c.id) + "|" + c.title + "|0|";
    text += "\r\n";
    for (const auto& row : rows) {
        for (const std::string& cell : row) text += cell + "|";
        text += "\r\n";
    }
    return {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), QString::fromStdString(text)}};
}

inline std::shared_ptr<GDInfo> Holder(const char* code, int zhlb) {
    auto record = std::make_shared<GDInfo>();
    record->setGddm(code);
    record->setGdmc(QStringLiteral("王五"));
    record->setZhlb(zhlb);
    return record;
}

inline std::shared_ptr<KivTC50ClientInfo> Customer(bool credit) {
    auto client = KivTC50ClientInfo::create();
    ZHInfo main;
    main.setAccount(credit ? QStringLiteral("20001") : QStringLiteral("10001"));
    main.setXyjyflag(credit ? 1 : 0);
    client->setMainzjzh(main);
    client->setGdinfo({Holder("A000000001", 1), Holder("0000000001", 0)});
    client->setOthergdinfo({Holder("H000000001", 40)});
    return client;
}

inline const std::vector<Column> kHoldings = {
    {140, "证券代码"}, {141, "证券名称"}, {200, "股份余额"}, {201, "可用数量"}, {202, "成本价"},
    {203, "当前价"},   {205, "参考市值"}, {204, "参考盈亏"}, {123, "股东代码"}, {125, "帐号类别"}};
inline const std::vector<Column> kFunds = {{121, "资金帐号"}, {132, "币种"},     {300, "资金余额"},
                                           {301, "可用资金"}, {302, "可取资金"}, {161, "冻结资金"},
                                           {280, "在途资金"}, {205, "参考市值"}, {310, "总资产"}};

inline void Holdings(ETradeUserInfoView* grid, bool dollars) {
    QueryGridModel& m = grid->model();
    std::vector<std::vector<std::string>> rows = {
        {"600000", "浦发银行", "2000", "2000", "8.95", "9.12", "18240.00", "340.00", "A000000001", "1"},
        {"000001", "平安银行", "1000", "500", "11.20", "10.88", "10880.00", "-320.00", "0000000001", "0"}};
    std::vector<std::vector<std::string>> funds = {
        {"10001", "0", "125000.50", "118000.00", "118000.00", "7000.50", "0.00", "", ""}};
    if (dollars) {
        rows.push_back({"900901", "云赛B股", "5000", "5000", "0.510", "0.532", "2660.00", "110.00", "C000000001", "3"});
        funds.push_back({"10001", "1", "3200.125", "3100.000", "3100.000", "100.125", "0.00", "", ""});
    }
    m.OnAnswer(Answer(kHoldings, rows), QStringLiteral("146"));
    m.OnAnswer(Answer(kFunds, funds), QStringLiteral("10"));
}

}  // namespace kivshots
