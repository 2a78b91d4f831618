// A query grid on fakes: the recording trading link of the order form's
// tests, a table that keeps a selection, a recorder of row quotes, the
// scripted alerts, a colour table, the settings of an edition and a manual
// clock on a fixed day. The account is an ordinary or a credit customer
// with two shareholder codes and, beside them, one code of another market.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_form/OrderFormFakes.h"
#include "trade/screens/query/QueryGridModel.h"
#include "ui/platform/ManualClock.h"
#include "web/parse/parse_fixture.h"

namespace querytest {

using webtest::AnswerText;
using webtest::Column;

class FakeTable : public QueryGridTable {
public:
    void reloadData() override { ++reloads; }
    std::vector<int> selectedRows() const override { return selected; }
    void deselectRow(int row) override { std::erase(selected, row); }
    void layoutChanged() override { ++layouts; }

    std::vector<int> selected;
    int reloads = 0;
    int layouts = 0;
};

class FakeQuotes : public QueryGridQuotes {
public:
    void FetchHqInfo(int setcode, const QString& code, int levels) override {
        asked.push_back({setcode, code, levels});
    }
    struct Asked {
        int setcode;
        QString code;
        int levels;
    };
    std::vector<Asked> asked;
};

inline std::shared_ptr<GDInfo> Holder(const char* code, int zhlb, const char* zjzh = "") {
    auto record = std::make_shared<GDInfo>();
    record->setGddm(code);
    record->setGdmc("王五");
    record->setZhlb(zhlb);
    record->setZjzh(zjzh);
    return record;
}

// A logged-in customer: fund account 8800001 (credit) or 1000001, order
// channel 7, login account 200000001.
inline std::shared_ptr<KivTC50ClientInfo> Customer(bool credit, std::uint64_t qsid = 7100) {
    auto client = KivTC50ClientInfo::create();
    client->setQsid(qsid);
    JYInputSave input;
    input.setAccount("200000001");
    input.setAccoutType(9);
    client->setInputsave(input);
    ZHInfo main, customer;
    main.setAccount(credit ? "8800001" : "1000001");
    main.setXyjyflag(credit ? 1 : 0);
    customer.setAccount("200000001");
    customer.setWtfs(7);
    client->setMainzjzh(main);
    client->setKhh(customer);
    client->setGdinfo({Holder("A000000001", 1), Holder("0000000001", 0, "1000099")});
    client->setOthergdinfo({Holder("H000000001", 41)});
    return client;
}

// A manual clock on a trading morning, the program's clock while it lives.
struct FixedClock {
    FixedClock() { kiv::platform::Clock::install(&clock); }
    ~FixedClock() { kiv::platform::Clock::install(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    // Runs the timers due within that time.
    void run(int ms = 30) { clock.advance(std::chrono::milliseconds(ms)); }

    kiv::platform::ManualClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 30))};
};

// The requests sent: "function/parameter".
inline QStringList Sent(const ordertest::RecordingTradeLink& trade) {
    QStringList out;
    for (const auto& r : trade.sent) out << QString("%1/%2").arg(r.function).arg(r.param);
    return out;
}

// The fakes every trading screen's rig holds: the manual clock, the parser's
// home and colours, the settings of an edition, the customer (also the
// active account the screen asks for), the recording trading link and the
// scripted alerts.
struct ScreenFakes {
    explicit ScreenFakes(const char* edition = "KIV", bool credit = false, std::uint64_t qsid = 7100)
        : client(Customer(credit, qsid)), active(client) {
        custom.setM_qsjc(QString::fromUtf8(edition));
    }
    FuncBarModel::ActiveClient accounts() {
        return [this](int) { return active; };
    }
    // The bridge's error answer (a refused or lost request).
    static QVariantMap Failure(const char* text, int code = -1) {
        return {{"ERR_CODE", code}, {"ERR_TYPE", 4}, {"ERR_INFO", QString::fromUtf8(text)}};
    }
    QStringList sent() const { return Sent(trade); }
    void run(int ms = 30) { time.run(ms); }

    FixedClock time;
    webtest::ParserHome home;
    CustomSetting custom;
    std::shared_ptr<KivTC50ClientInfo> client;
    std::shared_ptr<KivTC50ClientInfo> active;
    ordertest::RecordingTradeLink trade;
    ordertest::FakeAlerts alerts;
};

struct GridRig : ScreenFakes {
    explicit GridRig(int tag, int tag2, const char* edition = "KIV", bool credit = false, std::uint64_t qsid = 7100)
        : ScreenFakes(edition, credit, qsid), model(tag, tag2, credit ? 1 : 0, &custom, home.colors(), accounts()) {
        model.setTradeLink(&trade);
        model.setAlertSink(&alerts);
        model.setTable(&table);
        model.setQuotes(&quotes);
    }
    void answer(const std::string& text, int param) { model.OnAnswer(webtest::Answer(text), QString::number(param)); }
    void fail(const char* text, int param, int code = -1) {
        model.OnAnswer(Failure(text, code), QString::number(param));
    }

    FakeTable table;
    FakeQuotes quotes;
    QueryGridModel model;
};

// A row of cells as the grid holds it (the colour is not compared).
inline QStringList Cells(const QVariantList& row) {
    QStringList out;
    for (int i = 0; i + 1 < row.size(); ++i) out << row[i].toString();
    return out;
}

// The grids' colours in the white skin: every colour of the grid, its
// header, the selection and the tip strip set apart from the others.
inline constexpr char kGridColours[] = R"(<Nodes>
  <SCGrid>
    <Node name="BackColor" R="10" G="10" B="10"/>
    <Node name="BackColor_Sel" R="0" G="0" B="200"/>
    <Node name="DivideColor" R="40" G="40" B="40"/>
  </SCGrid>
  <SCGridHead>
    <Node name="BackColor" R="30" G="30" B="30"/>
    <Node name="CtrlTxtColor" R="200" G="200" B="200"/>
    <Node name="ArrowColor" R="255" G="0" B="0"/>
    <Node name="DownLineColor" R="60" G="60" B="60"/>
  </SCGridHead>
  <TradeBar><Node name="WtcdSelColor" R="0" G="200" B="0"/></TradeBar>
  <TradeList><Node name="NoteTxtColor" R="255" G="255" B="0"/></TradeList>
</Nodes>)";

}  // namespace querytest
