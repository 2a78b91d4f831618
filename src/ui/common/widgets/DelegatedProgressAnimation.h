// DelegatedProgressAnimation: an animation that reports each step's value,
// interpolated in a straight line between start and end in the eased
// progress, to its progress delegate. It runs on the event loop:
// startAnimation() returns at once.
//
// Thread-safety: main thread.
#pragma once

#include <QObject>
#include <QVariantAnimation>

class DelegatedProgressAnimation;

class DelegatedProgressAnimationDelegate {
public:
    virtual ~DelegatedProgressAnimationDelegate() = default;
    virtual void delegatedProgressAnimation(DelegatedProgressAnimation* animation, double progress, double value) = 0;
};

class DelegatedProgressAnimation : public QObject {
    Q_OBJECT
public:
    // Eases in and out over durationMs.
    explicit DelegatedProgressAnimation(int durationMs, QObject* parent = nullptr);

    // Not owned; outlives the animation.
    DelegatedProgressAnimationDelegate* progressDelegate = nullptr;
    double start = 0;
    double end = 0;

    void startAnimation() { m_steps.start(); }
    void stopAnimation() { m_steps.stop(); }
    bool isAnimating() const { return m_steps.state() == QAbstractAnimation::Running; }
    int durationMs() const { return m_steps.duration(); }

    // Reports the value at progress (0 to 1) to the delegate.
    void setCurrentProgress(double progress);

signals:
    void finished();

private:
    QVariantAnimation m_steps;
};
