// KivObserveCellView: one block of the observation page: the zone's title
// at the top left, the expand/fold button at the top right and below them
// the zone's quote list (KivMultiStockViewController) in observation
// mode, six rows without a header, not scrolling when the page says so.
// The first block's list selects its row by itself; the others only on a
// press.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "quote/lists/KivStockSectionCell.h"
#include "ui/common/widgets/KivTintButton.h"

class ColourInfo;
class KIVCoreSDKDelegate;
class KivListBridge;
class KivMultiStockViewController;

class KivObserveCellView : public QWidget {
    Q_OBJECT
public:
    // initWithDelegate:scrollEnable:stockType:index:; bridge is the list's
    // road to the quote session (the delegate's bridge when null).
    KivObserveCellView(KIVCoreSDKDelegate* delegate, bool scrollEnable, const KivStockSectionCell& record, int index,
                       KivListBridge* bridge = nullptr, QWidget* parent = nullptr);
    ~KivObserveCellView() override;

    void changeScheme();
    bool isFlipped() const { return true; }

    int m_nindex() const { return m_index; }
    QLabel* titleTextField() const { return m_title; }
    KivTintButton* rightButton() const { return m_button; }
    KivMultiStockViewController* stockView() const { return m_list.get(); }
    const QColor& m_backcolor() const { return m_back; }
    void setM_backcolor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();

    ColourInfo* m_colorInfo = nullptr;
    int m_index;
    QPointer<QLabel> m_title;
    QPointer<KivTintButton> m_button;
    std::unique_ptr<KivMultiStockViewController> m_list;
    QColor m_back;
};
