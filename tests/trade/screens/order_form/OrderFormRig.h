// A form with its query chain on a fake trading session, quote link and
// alert sink, for an ordinary or a credit account with two Shanghai
// shareholder codes and one Shenzhen code.
#pragma once

#include <string>

#include "OrderFormFakes.h"
#include "trade/screens/order_form/OrderFormQueryChain.h"
#include "web/parse/parse_fixture.h"

namespace {

using webtest::AnswerText;

// A form with its query chain on a fake trading session and quote link.
struct Rig {
    explicit Rig(int tag, int type, bool credit = false, const char* edition = "KIV")
        : model(tag, type, credit ? 1 : 0), chain(model, &trade) {
        model.setEdition(edition);
        auto client = ordertest::account(credit);
        auto a = std::make_shared<GDInfo>();
        a->setGddm("A123456789");
        a->setZhlb(1);
        a->setXyjyflag(credit ? 1 : 0);
        auto b = std::make_shared<GDInfo>();
        b->setGddm("A987654321");
        b->setZhlb(1);
        b->setXyjyflag(credit ? 1 : 0);
        auto sz = std::make_shared<GDInfo>();
        sz->setGddm("0012345678");
        sz->setZhlb(0);
        sz->setXwdm("077700");
        sz->setXyjyflag(credit ? 1 : 0);
        client->setGdinfo({a, b, sz});
        model.setClient(client);
        model.setMarketInfo(&market);
        model.setQuoteLink(&quote);
        model.setFollowUps(&chain);
        model.setAlertSink(&alerts);
    }
    void type(const char* code) { model.codeTextDidChange(code); }
    void answer(const std::string& text, const char* param) { chain.OnTradeAnswer(webtest::Answer(text), param); }
    QStringList functions() const {
        QStringList out;
        for (const auto& r : trade.sent) out << QString("%1/%2").arg(r.function).arg(r.param);
        return out;
    }
    std::string section(int setcode, const char* code, int star = 0) {
        return AnswerText({{100, "市场"},
                           {140, "代码"},
                           {1228, "小数"},
                           {958, "国债"},
                           {962, "最小"},
                           {963, "买步"},
                           {964, "卖步"},
                           {166, "方式"},
                           {194, "名称"},
                           {133, "单位"}},
                          {{std::to_string(setcode), code, "2", "-1", star ? "200" : "100", star ? "1" : "100",
                            star ? "1" : "100", "", "", "0"}},
                          1);
    }

    ordertest::FakeMarket market;
    ordertest::FakeLink quote;
    ordertest::RecordingTradeLink trade;
    ordertest::FakeAlerts alerts;
    OrderFormModel model;
    OrderFormQueryChain chain;
};

}  // namespace
