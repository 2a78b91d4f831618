#include "trade/screens/order_form/OrderFormStepper.h"

#include <QToolButton>
#include <QVBoxLayout>

OrderFormStepper::OrderFormStepper(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setObjectName(arrow == Qt::UpArrow ? QStringLiteral("up") : QStringLiteral("down"));
        connect(button, &QToolButton::clicked, this, [this, arrow] { step(arrow == Qt::UpArrow ? 1 : -1); });
        layout->addWidget(button);
    }
}

void OrderFormStepper::step(double by) {
    m_value += by;
    emit valueChanged(m_value);
}
