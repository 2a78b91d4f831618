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
#include "web/parse_fixture.h"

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

struct GridRig {
    explicit GridRig(int tag, int tag2, const char* edition = "KIV", bool credit = false, std::uint64_t qsid = 7100)
        : client(Customer(credit, qsid)),
          active(client),
          model(tag, tag2, credit ? 1 : 0, &settings(edition), home.colors(), [this](int) { return active; }) {
        model.setTradeLink(&trade);
        model.setAlertSink(&alerts);
        model.setTable(&table);
        model.setQuotes(&quotes);
    }
    CustomSetting& settings(const char* edition) {
        custom.setM_qsjc(QString::fromUtf8(edition));
        return custom;
    }
    void answer(const std::string& text, int param) { model.OnAnswer(webtest::Answer(text), QString::number(param)); }
    void fail(const char* text, int param, int code = -1) {
        model.OnAnswer({{"ERR_CODE", code}, {"ERR_TYPE", 4}, {"ERR_INFO", QString::fromUtf8(text)}},
                       QString::number(param));
    }
    // The requests sent: "function/parameter".
    QStringList sent() const {
        QStringList out;
        for (const auto& r : trade.sent) out << QString("%1/%2").arg(r.function).arg(r.param);
        return out;
    }
    // Runs the timers due within that time.
    void run(int ms = 30) { clock.advance(std::chrono::milliseconds(ms)); }

    kiv::platform::ManualClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 30))};
    struct ClockInstall {
        explicit ClockInstall(kiv::platform::ManualClock& c) { kiv::platform::Clock::install(&c); }
        ~ClockInstall() { kiv::platform::Clock::install(nullptr); }
    } installed{clock};
    webtest::ParserHome home;
    CustomSetting custom;
    std::shared_ptr<KivTC50ClientInfo> client;
    std::shared_ptr<KivTC50ClientInfo> active;
    ordertest::RecordingTradeLink trade;
    ordertest::FakeAlerts alerts;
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

}  // namespace querytest
