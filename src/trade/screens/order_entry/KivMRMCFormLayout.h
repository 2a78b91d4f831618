// The order form's layout: one column 280 points wide, 10 points from the
// left edge of the form, of seven rows (code, price mode, price, three quote
// labels, quantity, two quantity labels, order button), each control row CH
// high, each label row LS high, with the gap g above every row. The frames
// depend on nothing else but the order row: on a credit account the credit
// button takes the row's first 166.86 points and the order button its last
// 103.14, 10 points apart, both measured from the column's left edge.
//
// Thread-safety: a pure function.
#pragma once

#include "trade/screens/order_entry/KivMRMCFormTypes.h"

// The frame of every control, each in its parent's coordinates.
MrmcFrames MrmcLayout(double CH, double LS, double g, MrmcOrderRow row);

// The column's height: 7g + 5 CH + 2 LS.
double MrmcColumnHeight(double CH, double LS, double g);
