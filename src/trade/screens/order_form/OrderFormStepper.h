// OrderFormStepper: the small up/down control beside the order form's
// price, quantity and repayment fields. It starts at 50 and moves by 1 per
// click; the form tells an up click from a down click by the value.
//
// Thread-safety: main thread.
#pragma once

#include <QWidget>

class OrderFormStepper : public QWidget {
    Q_OBJECT
public:
    explicit OrderFormStepper(QWidget* parent = nullptr);

    double value() const { return m_value; }
    void stepUp() { step(1); }
    void stepDown() { step(-1); }

signals:
    void valueChanged(double value);

private:
    void step(double by);

    double m_value = 50;
};
