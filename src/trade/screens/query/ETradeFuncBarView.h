// ETradeFuncBarView: the function bar above a trading grid as a widget. It
// mirrors its FuncBarModel (texts, frames, the chosen dates, currency and
// bank) and forwards clicks and choices to it; the owner drives the model.
//
// Thread-safety: main thread.
#pragma once

#include <map>

#include <QWidget>

#include "trade/screens/query/FuncBarModel.h"

class NSLabel;
class QComboBox;
class QDateEdit;

class ETradeFuncBarView : public QWidget {
    Q_OBJECT
public:
    ETradeFuncBarView(FuncBarModel& model, QWidget* parent = nullptr);

    FuncBarModel& model() { return m_model; }
    QWidget* control(FbControl c) const;
    // Mirrors the model into the controls.
    void refresh();
    void changeScheme();
    void ProcessDarkMode();
    bool isDarkLook() const { return m_dark; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FuncBarModel& m_model;
    std::map<FbControl, QWidget*> m_controls;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QComboBox* m_bank = nullptr;
    QComboBox* m_currency = nullptr;
    bool m_dark = false;
    bool m_refreshing = false;
};
