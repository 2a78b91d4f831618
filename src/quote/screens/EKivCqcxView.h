// The ex-rights list: the ex-rights and ex-dividend events of one
// security in a five-column table (date, bonus and transferred shares,
// cash dividend, rights issue, rights price) under a fixed header, the
// latest event on top and a blank row at the bottom, the row of the date
// set with setCurDate highlighted. The K-line chart shows it in a small
// window when an ex-rights mark is clicked.
//
// Every showing (OnViewWillAppear) registers the list in the quote core's
// registry as "KivGbbqView_<lock index>" and asks the quote server (4638);
// the answer comes back through the core's relay, so an answer after
// OnViewWillDisappear (or after the list is gone) reaches nobody. An
// answer for another security is dropped; between showings the rows of
// the last answer stay.
//
// KivCqcxViewCell: one row of five labels; with the header flag, the
// header.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include "quote/core/RelayReceivers.h"
#include "quote/panels/PanelRequest.h"

class HqResultData;
class KivVCProtocol;
class NSLabel;
class PanelCore;
class QScrollArea;

namespace kiv::screens {

class KivCqcxViewCell : public QWidget {
    Q_OBJECT
public:
    KivCqcxViewCell(const QRect& frame, PanelCore* sdk, QWidget* parent = nullptr);

    void setFrame(const QRect& frame);
    void layoutSubviews();
    // Shows the first five strings (nothing for fewer); a row whose date is
    // the highlighted one is drawn in the highlight colour.
    void SetInfo(const QStringList& info);
    void SetHeaderFlag(bool header);
    void setCurDate(std::int32_t date) { ndate = date; }
    void cleanscreen();
    void ChangeScheme();

    NSLabel* label(int k) const { return m_labels[static_cast<std::size_t>(k)]; }
    bool bheaderflag() const { return m_header; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PanelCore* m_SDKDelegate;
    std::vector<NSLabel*> m_labels;
    std::int32_t ndate = 0;
    bool m_header = false;
};

class EKivCqcxView : public QWidget, public KivGbbqViewReceiver {
    Q_OBJECT
public:
    static constexpr int kTableTag = 8124;
    static constexpr int kRowHeight = 20;

    // initWithFrame:curdate:sdk:; the date is not used (setCurDate sets
    // it). The core outlives the list; send hands the request to the
    // bridge (the core's bridge when empty).
    EKivCqcxView(const QRect& frame, std::int32_t curdate, PanelCore* sdk, QWidget* parent = nullptr,
                 kiv::panels::PanelRequestSender send = {});
    ~EKivCqcxView() override;

    void setCurDate(std::int32_t date) { ncurdate = date; }
    void setM_zqdm(const QString& code) { m_code = code; }
    void setM_nsetcode(std::int32_t setcode) { m_market = setcode; }
    const QString& m_zqdm() const { return m_code; }
    std::int32_t m_nsetcode() const { return m_market; }

    void OnViewWillAppear();
    void OnViewWillDisappear();
    void OnGbbqReceive(const QVariantMap& answer, const QVariant& option) override;
    // An answer of the auxiliary socket (4638 only).
    void OnReceiveData(int funcId, int reqId, const HqResultData& result);
    void ChangeScheme();
    void OnExit() {}

    // The table: its rows (answer rows + 1) and the cell of a row.
    int numberOfRowsInTableView() const { return static_cast<int>(m_rowsData.size()) + 1; }
    KivCqcxViewCell* cellOfRow(int row) const;
    KivCqcxViewCell* header() const { return m_pcqcxview; }
    const std::vector<QStringList>& m_cqcxarr() const { return m_rowsData; }
    bool m_bqueryflag() const { return m_queried; }
    std::int64_t m_nlockindex() const { return m_lockindex; }
    QString registryKey() const;

    KivVCProtocol* vcdelegate = nullptr;
    QString m_lastzqdm;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reloadData();
    void registerView();

    PanelCore* m_SDKDelegate;
    kiv::panels::PanelRequestSender m_send;
    std::int32_t ncurdate = 0;
    std::vector<QStringList> m_rowsData;
    bool m_queried = false;
    std::int64_t m_lockindex = 0;
    std::int32_t m_market = 0;
    QString m_code;
    KivCqcxViewCell* m_pcqcxview;
    QScrollArea* m_scroll;
    QWidget* m_table;
    std::vector<KivCqcxViewCell*> m_rows;
};

}  // namespace kiv::screens
