// The order-entry form in screenshots: a sample security as its model's
// answers would bring it, shown by the form.
#pragma once

#include <QString>
#include <QVariantMap>

#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"

namespace kivshots {

struct OrderEntrySample {
    int vtype = 1;
    int host = 0;
    int sttype = 1;
    int stype_h = 1;
    int setcode = 1;
    bool star = false;
    QString code, name, price, quantity, maximum, funds, up, down, change, rate;
    int mode = 0;  // a pick of the price-mode menu
};

inline OrderEntrySample AShareBuySample() {
    OrderEntrySample s;
    s.code = "600000";
    s.name = "浦发银行";
    s.price = "10.25";
    s.quantity = "1000";
    s.maximum = "9700 股";
    s.funds = "100000.00 元";
    s.up = "11.28";
    s.down = "9.23";
    s.change = "1.49%";
    return s;
}

inline OrderEntrySample AShareSellSample() {
    OrderEntrySample s = AShareBuySample();
    s.vtype = 2;
    s.setcode = 0;
    s.code = "000001";
    s.name = "平安银行";
    s.price = "12.08";
    s.quantity = "500";
    s.maximum = "1000 股";
    s.up = "13.29";
    s.down = "10.87";
    s.change = "-0.82%";
    return s;
}

// The model on the sample's security, its price modes rebuilt.
inline void SetSampleSecurity(KivAStockManager& model, const OrderEntrySample& s) {
    model.setSttype(s.sttype);
    model.setCode(s.code);
    model.setExchangeNameCode(s.setcode);
    model.setBkcbflag(s.star);
    model.setStype_h(s.stype_h);
    model.ReinitSjwtfs();
}

// What the model's answers bring for the sample, shown by the form.
inline void ShowSampleAnswers(KivAStockManager& model, KivMRMCControlViewController& form, const OrderEntrySample& s) {
    if (s.mode != 0) form.state().OnSelBjfsMenu(s.mode);
    form.SetZqInfo({{"ZQCODE", s.code}, {"ZQNAME", s.name}});
    model.setM_labelZQName(s.name);
    model.setPresentPrice(s.price);
    model.setNumlimit(s.stype_h == 2 ? 3 : 2);
    QVariantMap summary{{"涨幅", s.change}, {"涨停", s.up}, {"跌停", s.down}};
    model.setSummaryData(summary);
    model.setLabelMaxNum(s.maximum);
    model.setLabelPurchasingPower(s.funds);
    model.setM_labelHL(s.rate);
    if (s.stype_h == 2) {
        model.setM_strMSGS(QStringLiteral("100"));
        model.setM_minMRChangePrice(QStringLiteral("0.200"));
    }
    emit model.Manager_ShuaXin();
    emit model.Manager_GotData();
    if (s.mode != 0) form.state().setFieldText(MrmcControl::PriceField, s.price);
    form.state().setFieldText(MrmcControl::BuyAmountField, s.quantity);
}

}  // namespace kivshots
