// AccountModel: what the account screens' models share: the host type and
// the customer logged in on it when the model is made, the firm's edition,
// the settings and colours the answers are read with, the accounts to ask
// for the active customer, and the roads to their screen that AccountScreen
// hands in: the screen's fields (Inputs), its alerts and its trading link.
// AccountInputs: the screen's fields named by a Field, as the bank-transfer
// and password-change models read and change them.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <utility>

#include <QString>

#include "trade/screens/order_form/OrderFormCollaborators.h"
#include "trade/screens/query/FuncBarModel.h"
#include "ui/config/CustomSetting.h"

class KivColorSet;
class KivTC50ClientInfo;

template <class Field>
class AccountInputs {
public:
    virtual ~AccountInputs() = default;
    virtual QString text(Field field) const = 0;
    virtual void clear(Field field) = 0;
    virtual void focus(Field field) = 0;
    // What the screen shows of the model changed.
    virtual void refresh() = 0;
};

template <class Inputs>
class AccountModel {
public:
    using ActiveClient = FuncBarModel::ActiveClient;

    AccountModel(const AccountModel&) = delete;
    AccountModel& operator=(const AccountModel&) = delete;

    void setTradeLink(OrderFormTradeLink* link) { m_link = link; }
    void setAlertSink(OrderFormAlertSink* sink) { m_alerts = sink; }
    void setInputs(Inputs* inputs) { m_inputs = inputs; }
    bool isEdition(const char* code) const { return m_qsjc == QLatin1String(code); }

    std::shared_ptr<KivTC50ClientInfo> m_pclient;
    int m_nhostype;

protected:
    AccountModel(int hostType, const CustomSetting* custom, const KivColorSet* colors, ActiveClient accounts)
        : m_nhostype(hostType),
          m_custom(custom),
          m_colors(colors),
          m_qsjc(custom ? custom->m_qsjc() : QString()),
          m_accounts(std::move(accounts)) {
        if (m_accounts) m_pclient = m_accounts(m_nhostype);
    }
    ~AccountModel() = default;

    // The screen's, none until it hands them in.
    Inputs* m_inputs = nullptr;
    OrderFormAlertSink* m_alerts = nullptr;
    OrderFormTradeLink* m_link = nullptr;
    const CustomSetting* m_custom;
    const KivColorSet* m_colors;
    QString m_qsjc;
    ActiveClient m_accounts;
};
