// The verification-code image: the form's four digits over a few noise
// lines; a click draws a new code.
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include <QWidget>

class KivYzmCode;

class KivYzmView final : public QWidget {
    Q_OBJECT
public:
    KivYzmView(KivYzmCode& code, QWidget* parent = nullptr);
    void setOnNewCode(std::function<void()> onNewCode) { m_onNewCode = std::move(onNewCode); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    KivYzmCode& m_code;
    std::function<void()> m_onNewCode;
};
