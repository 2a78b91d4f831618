// KivMRMCFormState: everything the buy and sell form of the order-entry
// screens knows and decides, without a window. The form's widget
// (KivMRMCControlViewController) builds the controls and mirrors this state
// into them after every change; user input comes back here.
//
// It holds what each control shows (texts, labels with their coloured
// value, placeholders, visibility, images, skin colours by name), the
// price-mode menu and the price-mode rules, the steps of price and quantity,
// the code lookup through the quote core, the checks of the order button
// with their messages, the confirmation and the result sheets, and the
// appearance by market kind, account and direction.
//
// The form follows only its own model: it connects to the model's signals
// (setNotification) and those connections end with the form. A confirmed
// order is taken as it stands when the confirmation opens, and exactly that
// order is sent on "确定"; a press while the confirmation is open does
// nothing; result sheets wait for each other.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "quote/core/RelayReceivers.h"
#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/KivMRMCFormTypes.h"

class KivTradeConfig_V2;

// The screen controller's side: each security the form looked up.
class NSViewPassValueDelegate {
public:
    virtual ~NSViewPassValueDelegate() = default;
    virtual void passData(const QVariantMap& security) = 0;
};

// The quote core as the form asks it for a security: false when no quote
// core is registered to answer. The answer reaches dest (a
// KivHqMmpReceiver) later on the main thread.
class MrmcQuoteDoor {
public:
    virtual ~MrmcQuoteDoor() = default;
    virtual bool FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                             const QVariant& param) = 0;
};

class KivMRMCFormState : public QObject, public KivHqMmpReceiver {
    Q_OBJECT
public:
    // The button tags of the four steps.
    enum StepTag { kPriceDown = 1002, kPriceUp = 1003, kQuantityDown = 2002, kQuantityUp = 2003 };
    // The tags of the three fields.
    enum FieldTag { kCodeTag = 1000, kPriceTag = 1000000, kQuantityTag = 1000001 };

    // The sizes of the group "TradeComponent" the build reads.
    struct Sizes {
        double LFONT = 0;  // "FontSub"
        double CFONT = 0;  // "FontInput"
        double LS = 0;     // "LabelSpace"
        double CH = 0;     // "ConfirmHeight"
    };
    static Sizes sizesOfSkin();

    explicit KivMRMCFormState(QObject* parent = nullptr);
    ~KivMRMCFormState() override;

    // ---- Collaborators ----
    KivAStockManager* manager() const { return m_manager.data(); }
    void setManager(KivAStockManager* manager) { m_manager = manager; }
    NSViewPassValueDelegate* vp_delegate() const { return m_vpDelegate; }
    void setVp_delegate(NSViewPassValueDelegate* delegate) { m_vpDelegate = delegate; }
    void setQuoteDoor(MrmcQuoteDoor* door) { m_quoteDoor = door; }
    void setSheetSink(MrmcSheetSink* sink) { m_sheets = sink; }
    std::uint64_t hostType() const { return m_hostType; }
    void setHostType(std::uint64_t hostType);
    KivTradeConfig_V2* cSetting() const { return m_cSetting; }

    // ---- Build and set-up ----
    // The build of the controls' texts, colours and visibility, once: later
    // calls do nothing. The row gap is m_fspan.
    bool isBuilt() const { return m_built; }
    void build(const Sizes& sizes);
    const Sizes& sizes() const { return m_sizes; }
    // Where every control lies.
    MrmcFrames frames() const;
    MrmcOrderRow orderRow() const { return m_orderRow; }
    // The appearance by class, account and direction (the build first).
    void initData();
    void changeScheme();
    // Follows the model's signals from now on.
    void setNotification();
    void viewWillAppear();

    // ---- Called by the screen controller ----
    void SetZqInfo(const QVariantMap& security);
    void ChangeWtPrice(const QString& price);
    void cleandata();
    void cleanScreen() {}

    // ---- The model's announcements ----
    void Manager_ShuaXin();
    void Manager_GotData();
    void Manager_ReturnResultData(const QVariantMap& result);

    // ---- The quote core's answer of a code lookup ----
    void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) override;
    // True when the answer is a security the quote core found.
    bool showLookupAnswer(const QVariantMap& result);

    // ---- The controls ----
    void OnSelBjfsMenu(int tag);
    void buttonClick(int tag);
    // A field's text as the user typed it.
    void setFieldText(MrmcControl field, const QString& text);
    // The price the user typed: the largest quantity follows it, as after a
    // step of the price.
    void priceTyped(const QString& text);
    // The code field's text changed by the user, and its editing ended.
    void controlTextDidChange(int tag, const QString& text);
    void controlTextDidEndEditing(int tag);
    void BuyBtnClick();
    void XYBtnClick() {}
    void controlTextDidBeginEditing() {}
    // A sheet's answer as an alert delegate hears it: the form's sheets
    // answer through their completions instead.
    void handleResult(int result, int tag) { static_cast<void>(result), static_cast<void>(tag); }
    void OnClickPkTick(std::int32_t index) { static_cast<void>(index); }

    // ---- The form's rules ----
    void ReInitBjfsMenu();
    void ReShowBjfs();
    void ResetSjLabel();
    // The price one step up (up) or down from price.
    float getPrice(float price, bool up) const;
    void sendAgreementChangePrice();
    MrmcRunText getAttributedString(const QString& value, int index) const;
    void clickOKbyASTOCK();
    bool checkTextfield();
    void btnXDClick();
    void showDetaiinformby(const QString& name, const QString& price);
    void KivAlertSureBtnClick();
    void sendJYWTSDX();
    // The operation name of the order and the text of its confirmation.
    QString operationName() const;
    QString confirmationText(const QString& name, const QString& price) const;
    // True while this form's confirmation is open.
    bool confirmationOpen() const { return m_confirmation.has_value(); }

    // ---- What the widget shows ----
    const MrmcControlState& control(MrmcControl c) const { return m_controls[static_cast<std::size_t>(c)]; }
    MrmcControlState& control(MrmcControl c) { return m_controls[static_cast<std::size_t>(c)]; }
    QString text(MrmcControl c) const { return control(c).text; }
    // The price-mode menu (none until the build made it) and whether the
    // price-mode button and its arrow pop it up.
    bool hasMenu() const { return m_menuExists; }
    const std::vector<MrmcMenuItem>& menuItems() const { return m_menu; }
    bool menuFlag() const { return m_menuFlag; }
    MrmcColour rootBackground() const { return MrmcColour::TradeBar("BackColor"); }
    // The control to give the keyboard focus, once.
    std::optional<MrmcControl> takeFocusRequest();
    // The selection to set in the price field (start, length), once.
    std::optional<std::pair<int, int>> takePriceSelection();

    // The protective-price state the forms of the process showed last.
    static bool lastProtective();
    static void setLastProtective(bool protective);

    // ---- Properties ----
    std::int32_t GPType = 0;
    QString m_strMSGS = QStringLiteral("100");
    QString m_minMRChangePrice = QStringLiteral("0.01");
    QString m_minMQChangePrice = QStringLiteral("0.01");
    QString zhangTNum = QStringLiteral("0.00");
    QString dieTNum = QStringLiteral("0.00");
    bool firstPrice = false;
    QStringList customXY;
    float m_fspan = 10.0f;
    double LFONT = 0;
    double CFONT = 0;
    QString KMNum = QStringLiteral("0");
    QString KYNum = QStringLiteral("0");
    QString ZFNum = QStringLiteral("0.00");

signals:
    // Something the widget shows changed.
    void changed();

private:
    // Emits changed() once the outermost call ends.
    class Change {
    public:
        explicit Change(KivMRMCFormState& form) : m_form(form) { ++m_form.m_changeDepth; }
        ~Change() {
            if (--m_form.m_changeDepth == 0) emit m_form.changed();
        }

    private:
        KivMRMCFormState& m_form;
    };

    bool buy() const;
    bool protective() const;
    // The names and codes of the list the exchange picks.
    const QStringList& modeNames(bool shenzhen) const;
    const QStringList& modeCodes(bool shenzhen) const;
    void setValueLabel(MrmcControl c, const QString& value, int index);
    void setPlaceholder(MrmcControl c, const QString& text, bool tipColour);
    void setHidden(std::initializer_list<MrmcControl> controls, bool hidden);
    void applyColours();
    void applyStepImages(bool hongKong);
    void appearanceAShare();
    void appearanceHongKong();
    void appearanceBond();
    void lookUp(const QString& code);
    void showSheet(const MrmcSheet& sheet, std::function<void(int)> done = {});
    void showNextResult();
    void requestFocus(MrmcControl c) { m_focus = c; }
    // The order to confirm, taken from the fields and the model now.
    std::optional<OrderEntryTicket> takeTicket();
    // The price lies outside the day's limits of the quote (false when
    // either limit is not known or the text is no price).
    bool outsideLimits(const QString& price) const;
    QString orderPrice() const;

    QPointer<KivAStockManager> m_manager;
    NSViewPassValueDelegate* m_vpDelegate = nullptr;
    MrmcQuoteDoor* m_quoteDoor = nullptr;
    MrmcSheetSink* m_sheets = nullptr;
    std::uint64_t m_hostType = 0;
    KivTradeConfig_V2* m_cSetting = nullptr;

    bool m_built = false;
    Sizes m_sizes;
    bool m_buyLook = true;
    MrmcOrderRow m_orderRow = MrmcOrderRow::Alone;
    std::array<MrmcControlState, kMrmcControlCount> m_controls;
    bool m_menuExists = false;
    bool m_menuFlag = false;
    std::vector<MrmcMenuItem> m_menu;
    std::optional<MrmcControl> m_focus;
    std::optional<std::pair<int, int>> m_priceSelection;

    std::vector<QMetaObject::Connection> m_modelConnections;
    std::optional<OrderEntryTicket> m_confirmation;
    std::deque<QVariantMap> m_results;
    bool m_resultOpen = false;
    int m_changeDepth = 0;
};
