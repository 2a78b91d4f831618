// EKivBaseInfoView: the base-information panel beside the charts of one
// security: a header (last price, change, short caption/value pairs,
// badges, the industry icon, the watch-list button) above a grid of
// caption/value pairs, configured per breed in config/breedhq.xml.
//
// The geometry comes from BaseInfoLayout, the texts and colours from
// BaseInfoValues; this class builds the views, fills them from each quote
// and answers clicks. Views are found again by their tags; labelarr keeps
// the field labels in slot order.
//
// The host (KivBaseInfoViewController) makes the panel through its display
// factory and feeds it with showBase. The host controller that receives
// industry clicks (vcdelegate) is held as a guarded reference.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QFont>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QRect>

#include "quote/core/RelayReceivers.h"
#include "quote/panels/BaseInfoLayout.h"
#include "quote/panels/BaseInfoValues.h"
#include "quote/panels/KivBaseInfoViewController.h"

class BaseInfoCore;
class ColourInfo;
class CustomSetting;
class KivNSImageView;
class NSLabel;
class PositionInfo;

// What the panel asks of its host besides the quote.
class KivGgBaseDelegate {
public:
    virtual ~KivGgBaseDelegate() = default;
    // Minutes of quote delay to announce; 0 for none.
    virtual int GetDelayHqNum2() = 0;
    // The extended order-book button was clicked.
    virtual void OnSuperPK() = 0;
};

class EKivBaseInfoView : public KivBaseInfoDisplay, public KivHqMmpReceiver {
    Q_OBJECT
public:
    // Builds the panel: header background, configuration, every label.
    // The core and the delegate are not owned and outlive the panel.
    EKivBaseInfoView(const QRect& frame, BaseInfoCore* core, const QString& code, std::int64_t setcode, int defnum,
                     int resnum, KivGgBaseDelegate* basedele);
    ~EKivBaseInfoView() override;

    // Removes and rebuilds every label and icon.
    virtual void initlabelEx();
    void OnExtraBase() { initlabelEx(); }
    void ResetLabel() {}
    static float GetDynaYTop() { return 0; }
    void SetBdPrice(float price) { m_underlyingPrice = price; }

    // Loads the field records of the current breed.
    void LoadPzxx();
    void ResetPzxx() { m_pzxxdict.clear(); }
    virtual int GetPosFromIndex(int slot) const;
    virtual bool IsGetLableInfo(int slot) const;
    QString showValue(const EKivGgPzxx& field, const EKivSinHqInfo& info) const;
    KivColour GetTextColor(const EKivGgPzxx& field, const EKivSinHqInfo& info) const;
    KivColour GetTextColor2(const EKivGgPzxx& field, const EKivSinHqInfo& info) const;
    // The breed places the industry row itself (position -5 configured).
    bool IsHaveYpFlag() const;

    // Writes the quote into the labels; qqflag: only the fields of the
    // underlying's price and the extra columns.
    void showlabel(const EKivSinHqInfo& info, bool qqflag);

    // The watch-list button.
    void OnSubViewZxg();
    void OnAddZxg();
    void OnDelZxg();

    // Clicks.
    void OnclickBase() {}
    void OnclickHy();
    void OnXcPk();
    void ResetSuperPKImage();

    // KivBaseInfoDisplay.
    void ReInit(const QString& code, std::int64_t setcode, int defnum, int resnum) override;
    std::optional<QString> GetHyName(std::int16_t hy) override;
    std::optional<QString> GetHyCode(std::int16_t hy) override;
    void showBase(const EKivSinHqInfo& info, const QString& gglb) override;
    void changeScheme() override;
    void reloadData();
    void ResetExtra();
    void InitHyDict() {}

    // The underlying's quote: taken when it has at least 8 entries and
    // names the current option's underlying.
    bool OnHQMmpRecive2(const QVariantMap& result);
    void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) override;

    // The view of a tag; null when none.
    QWidget* viewWithTag(int tag) const;
    NSLabel* labelWithTag(int tag) const;
    const std::vector<NSLabel*>& labelarr() const { return m_labelarr; }
    NSLabel* pyslabel() const { return m_pyslabel; }

    // State.
    const QMap<int, EKivGgPzxx>& pzxxdict() const { return m_pzxxdict; }
    const QMap<QString, QString>& m_dictex() const { return m_dictexMap; }
    bool m_bzxgflag() const { return m_zxgflag; }
    bool m_bsubviewflag() const { return m_subviewflag; }
    bool m_bneedbdprice() const { return m_needbdprice; }
    bool m_bgqrflag() const { return m_gqrflag; }
    float m_fgqrleft() const { return m_gqrleft; }
    float m_fbdzqprice() const { return m_underlyingPrice; }
    int m_ndefaultnum() const { return m_defaultnum; }
    const QString& m_gglb() const { return m_breed; }
    const QString& m_zqdm() const { return m_code; }
    const QString& m_zqmc() const { return m_name; }
    std::int32_t m_nsetcode() const { return m_setcode; }
    const std::optional<EKivSinHqInfo>& m_info() const { return m_quote; }
    bool m_bextraflag() const { return true; }

    // The host controller of industry clicks (a KivVCProtocol QObject); the
    // program's host sets none.
    void setVcdelegate(QObject* host) { m_vcdelegate = host; }
    KivGgBaseDelegate* m_delegate() const { return m_base; }
    void setM_delegate(KivGgBaseDelegate* delegate) { m_base = delegate; }

protected:
    struct StateOnly {};
    // Sets the state only: no background, configuration or labels.
    EKivBaseInfoView(StateOnly, const QRect& frame, BaseInfoCore* core, const QString& code, std::int64_t setcode,
                     int defnum, int resnum, KivGgBaseDelegate* basedele);

    // A new label of the panel with the tag, registered and shown.
    NSLabel* AddLabel(const kiv::baseinfo::SlotSpec& spec, int tag);
    void Register(int tag, QWidget* view);
    void RemoveTagged(int tag);
    // The font of a size and bold key fitted to available width (never
    // below 8; a size key below 9 is used as it is).
    void FitFont(NSLabel* label, const QString& sizeKey, const QString& boldKey, float available);
    // The width of a text in a font of that size and weight (cached).
    float MeasureText(const QString& text, int size, bool bold);
    void PaintBackground();
    // Shows the grid rows the panel's height holds whole and hides the rest.
    void ShowGridRowsThatFit();
    void resizeEvent(QResizeEvent* event) override;
    // The header's background image of the skin now set.
    void PaintHeader();
    QString F(const QString& text) const;

    BaseInfoCore* m_core;
    ColourInfo* m_ColourInfo = nullptr;
    PositionInfo* m_PosInfo = nullptr;
    CustomSetting* m_custom = nullptr;
    QRect m_rect;
    std::vector<NSLabel*> m_labelarr;
    std::vector<NSLabel*> m_gridLabels;  // the grid's captions and values, in slot order
    QMap<int, EKivGgPzxx> m_pzxxdict;
    std::optional<EKivSinHqInfo> m_quote;
    QString m_breed;
    QString m_code;
    QString m_name;
    std::int32_t m_setcode = 0;

private:
    void BuildHeaderSpecials(const kiv::baseinfo::Metrics& m, bool positionMode);
    void ShowStatus(const EKivSinHqInfo& info);
    void ShowBadges(const EKivSinHqInfo& info);
    void AskUnderlying(const EKivSinHqInfo& info);
    void FinishLabel(NSLabel* label, int tag, bool positionMode, const EKivSinHqInfo& info);
    void FillIndustryPair(std::size_t& i, EKivGgPzxx field, const EKivSinHqInfo& info);
    void FillExtraColumns(const EKivSinHqInfo& info);
    kiv::baseinfo::ValueContext Context() const;
    bool Compact() const;

    KivGgBaseDelegate* m_base = nullptr;
    QPointer<QObject> m_vcdelegate;
    std::map<int, QPointer<QWidget>> m_tagged;
    QHash<QString, float> m_widths;
    QHash<int, QFont> m_fonts;  // by size * 2 + bold
    NSLabel* m_pyslabel = nullptr;
    KivNSImageView* m_backview = nullptr;
    QMap<QString, QString> m_dictexMap;
    int m_ndefnum = 0;
    int m_nresnum = 0;
    int m_defaultnum = 0;
    bool m_gqrflag = false;
    bool m_subviewflag = false;
    bool m_hyclickflag = false;
    bool m_bgflag = false;
    bool m_zxgflag = false;
    bool m_needbdprice = false;
    bool m_zxgPending = false;
    float m_gqrleft = 0;
    float m_underlyingPrice = -1;
};

// The display factory of the program's base-information controller: the
// full panel over the core, with the controller as its delegate.
KivBaseInfoViewController::DisplayFactory BaseInfoDisplayFactory(BaseInfoCore* core);
