// ProgressOverlay: a translucent cover over a widget with a spinning busy
// indicator and an optional text, shown while a request runs. It follows
// the covered widget's size and takes the mouse and keyboard input meant
// for it. The spinner turns on the current Clock, so tests step it.
#pragma once

#include <QString>
#include <QWidget>

#include "ui/platform/Timer.h"

namespace kiv::platform {

class ProgressOverlay : public QWidget {
public:
    // The overlay on covered (made when there is none) with text, shown
    // and raised. covered owns it.
    static ProgressOverlay* showOn(QWidget* covered, const QString& text = {});
    // Hides and deletes the overlay on covered, if any.
    static void hideOn(QWidget* covered);
    // The overlay on covered, or nullptr.
    static ProgressOverlay* find(QWidget* covered);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // Which of the spinner's twelve spokes is brightest.
    int spinnerStep() const { return m_step; }

    static constexpr int kSpokes = 12;
    static constexpr Clock::Duration kStepInterval{80};

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit ProgressOverlay(QWidget* covered);

    QString m_text;
    int m_step = 0;
    Timer m_spin;
};

}  // namespace kiv::platform
