// What the formula editor asks of the windows around it.
//
// Thread-safety: main thread.
#pragma once

// The indicator chooser: after a save the editor sets the reload flag, and
// reloads the chooser's formula table when the flag is set. The chooser's
// own rows ask it the rest: a formula into (action 3) or out of (action 4)
// the common list, a formula's parameters, the deletion of a user formula,
// a new formula, and (in the edit segment) the formula editor for a user
// formula; those do nothing by default.
class KivFxtZbDelegate {
public:
    virtual ~KivFxtZbDelegate() = default;
    virtual void SetReloadFlag(int flag) = 0;
    virtual int GetReloadFlag() = 0;
    virtual void Reload() = 0;
    virtual void OnClickFxtZb(int /*nIndexNo*/, int /*action*/) {}
    virtual void OnClickGsParam(int /*nIndexNo*/) {}
    virtual void OnDelYhzb(int /*nIndexNo*/) {}
    virtual void OnClickNewGs() {}
    virtual void OnEditYhzb(int /*nIndexNo*/) {}
};

// A view that hosts the editor and is told when the editor is done.
class KivGsEditDelegate {
public:
    virtual ~KivGsEditDelegate() = default;
    virtual void PopView() = 0;
};
