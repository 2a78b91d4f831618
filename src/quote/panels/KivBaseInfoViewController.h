// KivBaseInfoViewController: the base-information panel of one security
// (item type GGBASEINFO). It keeps one quote record of the current
// security, fills it from the full quote (function 4651) asked for when
// the security is set and then every nGGReflushTime seconds (at least one)
// while the panel is on screen, hands it to its view and posts
// MSG_GGHQ_TITLE with the title dictionary after every answer.
//
// Each request carries the security it asks for; an answer for a security
// other than the current one is dropped, and a change of security clears
// the record, so old values never show under a new code.
//
// The view that shows the record is a KivBaseInfoDisplay made by the
// factory the program sets; until one is set a blank display stands in.
//
// Thread-safety: main thread (timer, bridge answers and view callbacks).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include "quote/core/records/EKivSinHqInfo.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class HqResultData;
class PanelCore;
class QTimer;

// The base-information view: the grid of a security's fields laid out by
// its breed.
class KivBaseInfoDisplay : public QWidget {
public:
    using QWidget::QWidget;
    // A new security: code, market, default and remaining rows.
    virtual void ReInit(const QString& code, std::int64_t setcode, int defnum, int resnum) = 0;
    // The industry's name and code; none for breeds without industries.
    virtual std::optional<QString> GetHyName(std::int16_t hy) = 0;
    virtual std::optional<QString> GetHyCode(std::int16_t hy) = 0;
    virtual void showBase(const EKivSinHqInfo& info, const QString& gglb) = 0;
    virtual void changeScheme() = 0;
};

class KivBaseInfoViewController : public KivMacBaseViewController, public KivGGInfosReceiver {
    Q_OBJECT
public:
    // The factory of the view: frame, core, code, market, default rows,
    // remaining rows and the controller (its delegate).
    using DisplayFactory = std::function<KivBaseInfoDisplay*(const QRect&, PanelCore*, const QString&, std::int64_t,
                                                             int, int, KivBaseInfoViewController*)>;
    static void SetDisplayFactory(DisplayFactory factory);

    // The core is not owned and outlives the controller.
    KivBaseInfoViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                              const std::optional<QVariantMap>& param, PanelCore* core);
    ~KivBaseInfoViewController() override;

    // Registered with the single-stock module at start; nothing to do.
    static void ActiveController() {}

    // Sets the security from the first dictionary ("ZQCODE", "ZQSETCODE")
    // and asks at once; an empty list changes nothing.
    void InitWithGGInfos(const QVariantList& ggInfos) override;
    void OnTime();
    void FetchBaseInfo();
    void ResetL2flag();
    // The bridge's answer; option names the security asked for.
    void OnHQBaseRecive(const QVariantMap& answer, const QVariant& option);
    // An answer of the auxiliary socket (function 4651 only).
    void OnReceiveData(int funcId, int reserved, const HqResultData& result);
    void OnGghq_Title();

    static float GetFixValue(float value, int xsflag);
    // The rows a breed's field count needs: (n - 7) / 3 rounded up, at most
    // 10, 0 below 8 fields.
    static int RowsForFieldCount(int nFields);
    // The title dictionary of a record.
    static QVariantMap TitleDictionary(const EKivSinHqInfo& info, const QString& gglb, std::int32_t setcode,
                                       const QString& zqdm, const QString& zqname);

    QVariantMap GetSecuAsDict() const;
    QVariantMap GetSecuAsDict1() const { return GetSecuAsDict(); }
    int IsDelayHq() const;
    int IsDelayHqEx() const { return IsDelayHq(); }
    int GetDelayHqNum() const;
    int GetDelayHqNum2() const;
    void ResizeGg(float) {}
    void ResizeGg2(float) {}
    void OnSuperPK() {}
    void OnGgGl() {}

    void changeScheme() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    const EKivSinHqInfo& sinHqInfo() const { return m_sinHqInfo; }
    const QString& m_zqdm() const { return m_code; }
    const QString& m_zqname() const { return m_name; }
    const QString& m_gglb() const { return m_breed; }
    std::int32_t m_setcode() const { return m_market; }
    std::int32_t m_ntarget() const { return m_target; }
    std::int32_t m_bLevel2() const { return m_level2; }
    std::int32_t m_ndefrow() const { return m_defrow; }
    std::int32_t m_nresetrow() const { return m_resetrow; }
    bool m_binitflag() const { return m_initflag; }
    // The refresh timer runs (only while the view is on screen).
    bool timerActive() const;
    // The target the next request goes to.
    std::int32_t RequestTarget() const;
    // The market field of the next request.
    std::int16_t RequestMarket() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    bool tirb() const;
    void applyAnswer(const QByteArray& data);

    PanelCore* m_core;
    QPointer<KivBaseInfoDisplay> m_ebaseInfo;
    EKivSinHqInfo m_sinHqInfo;
    QTimer* m_Timer = nullptr;
    bool m_bLeftScreen = false;  // shown, then taken off screen
    QString m_code = QStringLiteral("");
    QString m_name;
    QString m_breed = QStringLiteral("");
    std::int32_t m_market = 0;
    std::int32_t m_target = 0;
    std::int32_t m_level2 = 0;
    std::int32_t m_babLevel2 = 0;
    std::int32_t m_bggL2flag = 0;
    std::int32_t m_defrow = 0;
    std::int32_t m_resetrow = 0;
    bool m_initflag = false;
};
