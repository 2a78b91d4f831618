// EKivBaseInfoView_mini: the compact base-information panel: always the
// same eight caption/value pairs (limits, turnover rate, total value,
// volume, amount, P/E and P/B) in two columns and four rows, with the full
// panel's value texts. No screen of this program places it.
//
// Thread-safety: main thread.
#pragma once

#include <QRectF>

#include "quote/panels/EKivBaseInfoView.h"

class EKivBaseInfoView_mini : public EKivBaseInfoView {
    Q_OBJECT
public:
    EKivBaseInfoView_mini(const QRect& frame, BaseInfoCore* core, const QString& code, std::int64_t setcode, int defnum,
                          int resnum, KivGgBaseDelegate* basedele);

    // The eight field records.
    void GenPzxx();
    void initlabelEx() override;
    // The view's frame; the labels are laid out again.
    void setFrame(const QRect& frame);
    void showBase(const EKivSinHqInfo& info, const QString& gglb) override;
    void showlabel(const EKivSinHqInfo& info);
    bool IsGetLableInfo(int tag) const override;
    int GetPosFromIndex(int tag) const override;
    void SetTop(float top) { m_ftop = top; }
    float m_ftopValue() const { return m_ftop; }
    void changeScheme() override;

    // The frame of a label's pair in a panel of that size (rows of a
    // quarter of the height below the top, at least 10 high).
    static QRectF PairFrame(int tag, float width, float height, float edge, float top);

private:
    float m_ftop = 0;
};
