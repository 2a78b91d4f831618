// The capital reading of an amount of money, as the bank transfer screen
// shows it beside the amount typed: "(壹仟贰佰叁拾肆元伍角陆分)" for 1234.56.
//
// Thread-safety: plain function.
#pragma once

#include <string>

// GetHanMoney:format:bflag:. The value is first written with format, which
// must be "%.Nf" with N from 1 to 4 (the screen passes "%.2f"), so the
// format rounds it. The integer part is read in groups of four digits with
// the units 拾, 佰, 仟 and the group units 万, 亿, 兆, a 零 wherever zeros
// stand between digits, and "元" after it; the first three decimals as 角,
// 分 and 厘. The result is in parentheses; empty when nothing is read (0),
// for a negative value, another format, a written text longer than 29
// characters or an integer part of 17 or more digits. The money flag does
// not change the reading.
std::string GetHanMoney(double value, const std::string& format, bool moneyFlag);
