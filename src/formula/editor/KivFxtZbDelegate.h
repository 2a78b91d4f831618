// What the formula editor asks of the windows around it.
//
// Thread-safety: main thread.
#pragma once

// The indicator chooser that opened the editor: after a save the editor
// sets the reload flag, and reloads the chooser's formula table when the
// flag is set.
class KivFxtZbDelegate {
public:
    virtual ~KivFxtZbDelegate() = default;
    virtual void SetReloadFlag(int flag) = 0;
    virtual int GetReloadFlag() = 0;
    virtual void Reload() = 0;
};

// A view that hosts the editor and is told when the editor is done.
class KivGsEditDelegate {
public:
    virtual ~KivGsEditDelegate() = default;
    virtual void PopView() = 0;
};
