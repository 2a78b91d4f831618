// The frames of the bank transfer screen (ETradeBankView) for a mode, the
// password rows the chosen bank asks for and the currency row: one row of
// caption and input every 25 points from 40 below the top edge, the
// capital form of the amount beside the amount, the action button 30 below
// the last row. The measures are taken from the bottom edge, as the
// screen's rows are given, and handed out top-down.
//
// Thread-safety: plain functions.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

enum class BankControl {
    zzfsLabel,
    xzyhLabel,
    zjmmLabel,
    yhmmLabel,
    zzjeLabel,
    xzbzLabel,
    yhyeLabel,
    zzfsComboBox,
    xzyhComboBox,
    xzbzComboBox,
    zjmmText,
    yhmmText,
    zzjeText,
    zzjehzText,
    yhyeText,
    yhyecxInfoLabel,
    doneButton,
};

struct BankScreenLayout {
    // Top-down in the view; a control missing here is not shown.
    std::map<BankControl, QRectF> frames;
    // The control that takes the focus, and the inputs the Tab key walks
    // after the bank box.
    std::optional<BankControl> focus;
    std::vector<BankControl> keyChain;
    QString buttonText;
};

// Which passwords a bank's flag asks for: 0 none, 1 the fund password, 2
// the bank password, any other value both.
bool AsksFundPassword(int flag);
bool AsksBankPassword(int flag);

// Modes 10 (bank to securities), 11 (securities to bank) and 13 (bank
// balance); any other mode lays out nothing. merf: the edition that shows
// no balance but a hint.
BankScreenLayout LayOutBankScreen(int mode, double height, int passwordFlag, bool currencyRow, bool merf);
