// What a message box shown on screen does with its text: how far its last
// painted line stands above its buttons, and whether the box gives the
// text all the room it needs.
#pragma once

class QMessageBox;

namespace kivtest {

struct MessageBoxFit {
    // Pixels between the lowest painted row of the text below the
    // headline and the top of the buttons.
    int band = 0;
    // The height of one line of that text.
    int lineSpacing = 0;
    // The text's label is as tall as its text needs at its width and lies
    // inside the box, and so do the buttons.
    bool wholeTextShown = false;
};

// The box must be shown and laid out; a box without a text below its
// headline, or without buttons, gives a band of 0 and wholeTextShown false.
MessageBoxFit measureMessageBox(QMessageBox& box);

// The visible message box, if one is on screen.
QMessageBox* shownMessageBox();

}  // namespace kivtest
