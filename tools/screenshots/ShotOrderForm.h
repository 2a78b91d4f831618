// The older order form in screenshots: a sample security as its queries
// would fill it.
#pragma once

#include <memory>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_form/ETradeWTView.h"

namespace kivshots {

inline void FillOrderFormSample(ETradeWTView* form, const QString& code, const QString& name, const QString& price,
                                const QString& funds, const QString& most) {
    OrderFormModel& m = form->model();
    if (!m.client()) {
        auto client = KivTC50ClientInfo::create();
        client->setMainzjzh(ZHInfo());
        m.setClient(client);
    }
    auto shareholder = std::make_shared<GDInfo>();
    shareholder->setGddm(code.startsWith(QLatin1Char('6')) ? QStringLiteral("A123456789")
                                                           : QStringLiteral("0123456789"));
    m.client()->setGdinfo({shareholder});
    m.selectGddm(0);
    m.setText(OfControl::CodeField, code);
    m.setText(OfControl::NameLabel, name);
    m.setText(OfControl::PriceField, price);
    m.setText(OfControl::FundsField, funds);
    m.setText(OfControl::MaxField, most);
    m.setText(OfControl::QtyField, QStringLiteral("1000"));
    form->refresh();
}

}  // namespace kivshots
