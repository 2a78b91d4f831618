// EKivZbEditViewController: the indicator parameter editor. It shows one
// formula's name and description, a row per parameter (minimum, maximum and
// an editable value) and the formula's usage text in a scrolling column,
// over a strip 60 points high with "恢复默认值", "确 定" and "取 消". The
// standard layout and the TIRB edition's (setting btirbflag) differ in the
// rows' kinds and heights.
//
// The editor is thin over ZbEditModel, which keeps every value field's text,
// so a row that scrolls away and back, or is built again, shows the value
// as it stands. "确 定" saves through the model, tells the user when the
// catalogue could not be written, tells the host and closes the window;
// "取 消" closes it; "恢复默认值" refills the fields.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <vector>

#include <QRect>
#include <QWidget>

#include "charts/indicators/KivZbEditCells.h"
#include "charts/indicators/ZbEditModel.h"

class ColourInfo;
class CustomSetting;
class CMainCalcInterface;
class KIVCoreSDKDelegateios;
class KivSelFxtZbDelegate;
class KivSelZstZbDelegate;
class PositionInfo;
class QScrollArea;
class ZbFormulaStore;

class EKivZbEditViewController : public QWidget, public GsDefaultDelegate {
public:
    static constexpr int kStripHeight = 60;

    // initWithFrame:sdk:zbindex:zstflag: the formula at zbindex of the
    // store's list of all formulas (the quote core's engine's unless a store
    // is given).
    EKivZbEditViewController(const QRect& frame, KIVCoreSDKDelegateios* sdk, int zbindex, int zstflag,
                             ZbFormulaStore* store = nullptr, QWidget* parent = nullptr);
    ~EKivZbEditViewController() override;

    void setKIVCoreSDKDelegate(KIVCoreSDKDelegateios* sdk);
    void setFrame(const QRect& frame);
    void clearFocus() {}
    void cleanscreen() {}

    // GsDefaultDelegate.
    void OnSaveParam() override;
    void ReturnDefault() override;
    void OnCancelGsParam() override;
    static bool FlushUserParamToIniFile(const Zbxxmx& zbmx) {
        return kiv::charts::ZbEditModel::FlushUserParamToIniFile(zbmx);
    }

    // ---- Table: three sections, each a title row and its rows ----
    int GetSectionNum() const { return 3; }
    int numberOfRowsInSection(int section) const;
    int numberOfRowsInTableView() const;
    int GetSectionIndex(int row) const;
    int GetSectionFromRow(int row) const;
    int GetRowIndex(int row, int section) const;
    double heightOfRow(int row) const;

    void setM_delegate(KivSelFxtZbDelegate* host) { m_delegate = host; }
    void setM_zstdelegate(KivSelZstZbDelegate* host) { m_zstdelegate = host; }
    KivZBEditDelegate* m_gsmcDelegate() const { return m_gsmc; }
    KivZBEditDelegate* m_gsdescDelegate() const { return m_gsdesc; }
    KivZBEditDelegate* m_zbsysmDelegate() const { return m_zbsysm; }
    // The row showing parameter i ("dele4_<i>"); null when none.
    KivZBEditDelegate* parameterRow(int i) const;
    // The widget of a table row.
    QWidget* rowView(int row) const;

    kiv::charts::ZbEditModel& model() { return *m_model; }
    const QRect& m_rect() const { return m_frame; }
    int m_nzbIndex() const { return m_zbIndex; }
    QScrollArea* m_scrollView() const { return m_scroll; }
    KivZbEditCell6* buttons() const { return m_buttons; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutFor(const QSize& size);
    void viewDidLoad();
    // Builds the rows again, from the model's values.
    void buildRows();
    QWidget* viewForRow(int row);
    QWidget* titleRow(const QString& title);
    void closeWindow();
    bool tirb() const;

    KIVCoreSDKDelegateios* m_SDKDelegate = nullptr;
    const ColourInfo* m_ColourInfo = nullptr;
    const PositionInfo* m_PosInfo = nullptr;
    const CustomSetting* m_custom = nullptr;
    std::unique_ptr<ZbFormulaStore> m_ownStore;
    ZbFormulaStore* m_store = nullptr;
    std::unique_ptr<kiv::charts::ZbEditModel> m_model;
    int m_zbIndex = 0;
    bool m_bzstflag = false;
    QRect m_frame;
    QSize m_laidOut;
    KivSelFxtZbDelegate* m_delegate = nullptr;
    KivSelZstZbDelegate* m_zstdelegate = nullptr;
    KivZBEditDelegate* m_gsmc = nullptr;
    KivZBEditDelegate* m_gsdesc = nullptr;
    KivZBEditDelegate* m_zbsysm = nullptr;
    std::vector<KivZBEditDelegate*> pdeledicts;  // parameter i -> its row
    QScrollArea* m_scroll = nullptr;
    QWidget* m_tableView = nullptr;
    std::vector<QWidget*> m_rows;
    KivZbEditCell6* m_buttons = nullptr;
};
