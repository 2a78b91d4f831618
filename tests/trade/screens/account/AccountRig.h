// The account screens on fakes: the order form's recording trading link
// and scripted alerts, the query grid's customer (an ordinary or a credit
// account), a colour table, the settings of an edition, a manual clock,
// and the screens' fields as maps of texts that record the focus.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "trade/screens/account/BankTransferModel.h"
#include "trade/screens/account/CollateralEntryModel.h"
#include "trade/screens/account/PasswordChangeModel.h"
#include "trade/screens/query/QueryGridRig.h"

namespace accounttest {

using querytest::AnswerText;

class FakeBankInputs : public BankInputs {
public:
    QString text(BankControl field) const override {
        const auto it = texts.find(field);
        return it == texts.end() ? QString() : it->second;
    }
    void clear(BankControl field) override { texts[field].clear(); }
    void focus(BankControl control) override { focused.push_back(control); }
    void refresh() override { ++refreshes; }

    std::map<BankControl, QString> texts;
    std::vector<BankControl> focused;
    int refreshes = 0;
};

class FakePasswordInputs : public PasswordInputs {
public:
    QString text(int field) const override {
        const auto it = texts.find(field);
        return it == texts.end() ? QString() : it->second;
    }
    void clear(int field) override {
        texts[field].clear();
        events.push_back("clear" + std::to_string(field));
    }
    void focus(int field) override {
        focused.push_back(field);
        events.push_back("focus" + std::to_string(field));
    }
    void refresh() override {}

    std::map<int, QString> texts;
    std::vector<int> focused;
    std::vector<std::string> events;
};

// Records alerts, and what the password fields held when each came.
class EventAlerts : public OrderFormAlertSink {
public:
    explicit EventAlerts(std::vector<std::string>& events) : m_events(events) {}
    void showAlert(const OrderFormAlert& alert) override {
        shown.push_back(alert);
        m_events.push_back("alert" + std::to_string(alert.tag));
    }
    std::vector<OrderFormAlert> shown;

private:
    std::vector<std::string>& m_events;
};

struct Rig : querytest::ScreenFakes {
    explicit Rig(const char* edition = "KIV", bool credit = false) : ScreenFakes(edition, credit) {}
    static QVariantMap Answer(const std::string& text) { return webtest::Answer(text); }
    // A refusal of the firm: its return number and reason.
    static QVariantMap Refusal(const std::string& reason) { return webtest::Answer("-51|0|" + reason + "|\r\n"); }
};

// The fields of a request as "id=value", a secure one marked "id*=value".
inline QStringList Fields(const OrderFormRequest& r) {
    QStringList out;
    for (const OrderFormField& f : r.fields) out << QString("%1%2=%3").arg(f.id).arg(f.secure ? "*" : "").arg(f.value);
    return out;
}

}  // namespace accounttest
