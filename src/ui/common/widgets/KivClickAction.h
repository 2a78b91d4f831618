// The click model of the program's own views (labels, base views, image
// buttons): an interaction switch and a target/action pair. A mouse-up on
// an enabled view starts a one-shot timer of 21 ms; when it fires, the
// switch is tested again and the action is queued to the next turn of the
// event loop, where it runs on the target with the view as sender when the
// switch is still on and both target and action are set. A view disabled
// in the meantime therefore does not fire. KivClickableView puts the model,
// with the views' stored alpha, on a widget class.
//
// Thread-safety: main thread.
#pragma once

#include <chrono>
#include <functional>

#include <QMouseEvent>
#include <QPointer>

#include "ui/platform/widgets/ViewAlpha.h"

class QObject;

// A click action: receives the view clicked.
using KivAction = std::function<void(QObject* sender)>;

class KivClickAction {
public:
    static constexpr std::chrono::milliseconds kDelay{21};

    explicit KivClickAction(QObject* view) : m_view(view) {}

    bool userInteractionEnabled() const { return m_enabled; }
    void setUserInteractionEnabled(bool enabled) { m_enabled = enabled; }
    // The target is not owned; the action never runs after it is gone.
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    const KivAction& action() const { return m_action; }
    void setAction(KivAction action) { m_action = std::move(action); }

    // Handles a mouse-up: true when the view takes it (interaction
    // enabled; the action is then scheduled), false when the event goes on
    // to the base class.
    bool mouseUp();
    // The timer's end: queues the action when enabled and both are set.
    void OnAction();

private:
    QObject* m_view;
    bool m_enabled = false;
    QPointer<QObject> m_target;
    KivAction m_action;
};

// A view with the click model and a stored alpha: the base of the labels,
// base views and image views. Base is QWidget or one of its subclasses.
template <typename Base>
class KivClickableView : public Base, public kiv::platform::KeptAlpha {
public:
    using Base::Base;

    void setVisible(bool visible) override {
        Base::setVisible(visible);
        if (visible) shownWithAlpha(this);
    }

    // Stores the click target (not owned) and action on this view.
    void initWithTarget(QObject* target, KivAction action) {
        m_click.setTarget(target);
        m_click.setAction(std::move(action));
    }
    bool userInteractionEnabled() const { return m_click.userInteractionEnabled(); }
    void setUserInteractionEnabled(bool enabled) { m_click.setUserInteractionEnabled(enabled); }
    QObject* m_target() const { return m_click.target(); }
    void setM_target(QObject* target) { m_click.setTarget(target); }
    const KivAction& m_action() const { return m_click.action(); }
    void setM_action(KivAction action) { m_click.setAction(std::move(action)); }
    // The last alpha given (0 until one is); the view draws at that opacity.
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha) {
        m_alpha = alpha;
        setKeptAlpha(this, alpha);
    }
    // The alpha kept, the view drawn at opacity instead: no opacity effect
    // is made for an alpha that opacity overrides.
    void setAlpha(float alpha, double opacity) {
        m_alpha = alpha;
        setKeptAlpha(this, opacity);
    }
    // The timer's end of the click model, callable directly.
    void OnAction() { m_click.OnAction(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_click.mouseUp()) return event->accept();
        Base::mouseReleaseEvent(event);
    }

private:
    KivClickAction m_click{this};
    float m_alpha = 0;
};
