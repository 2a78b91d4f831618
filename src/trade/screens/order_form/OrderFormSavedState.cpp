// What the order form does when it appears, when another screen hands it a
// security with the query grid's saved row, when a price is picked
// elsewhere, and when the collateral-transfer entry screen hands it the
// ordinary account's shareholder codes.
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_form/OrderFormModel.h"

namespace {

// The cell at a column index of a handed row; "" for an invalid index. A
// row not handed is an empty list: grid rows always hold their colour.
QString cellAt(const QStringList& row, int index) { return index >= 0 && index < row.size() ? row[index] : QString(); }

// A missing key arrives as an invalid variant and gives an empty list, which ProcessQueryInfo
// reads as no row handed over.
QStringList stringsOf(const QVariant& value) {
    QStringList out;
    for (const QVariant& cell : value.toList()) out << cell.toString();
    return out;
}

}  // namespace

// The state is reset before any query goes out, and also when no follow-ups are attached. Type 22
// fetches its own data instead of running the code queries; the others ask again for a complete
// code still in the field.
void OrderFormModel::onviewWillAppear() {
    onviewWillAppear2();
    if (!m_followUps) return;
    if (tradeTypes == 22) {
        m_followUps->getXJHKData();
        return;
    }
    requestFocus(OfControl::CodeField);
    if (text(OfControl::CodeField).size() == 6) m_followUps->QueryGpInfo();
    m_followUps->OnGetWcdbbl();
}

// Shared by the screen's appearance and SetZqInfo. It forgets the last values, returns to the
// default order mode, chooses the shareholder record and lets ProcessQueryInfo use up a handed
// row.
void OrderFormModel::onviewWillAppear2() {
    lastzqdm.reset();
    lastmaxzqdm.reset();
    lastprice.reset();
    lastkyzj.reset();

    ReinitSjwtfs();
    m_bsjwtflag = false;
    m_nsjfsindex = 0;
    // Text and m_nsjwtfsdm must change together. Both 10 and 0 are modes in which a snapshot may
    // suggest a price and a market change keeps the one entered.
    if (IsKcbPhForm()) {
        bkcbflag = true;
        m_priceModeText = QStringLiteral("盘后定价委托");
        m_nsjwtfsdm = 10;
    } else {
        m_priceModeText = QStringLiteral("限价委托");
        m_nsjwtfsdm = 0;
    }
    dealBorS();

    // Only the form's own account, still the active one, chooses the
    // shareholder record again.
    if (m_pclient && m_market && m_market->IsCurClient()) {
        const auto& list = m_pclient->gdinfo();
        const int n = static_cast<int>(list.size());
        // The list may have become shorter since the choice: index 2 with two records left goes
        // back to 0. An empty list gives a null record.
        if (ngdIndex < 0 || ngdIndex >= n) ngdIndex = 0;
        m_gdmx = n > 0 ? list[std::size_t(ngdIndex)] : nullptr;
    }
    if (m_gdmx && !m_gdmx->gddm().isEmpty()) m_text[OfControl::GddmCombo] = m_gdmx->gddm();
    ProcessQueryInfo();
    // Without a record the saved input is emptied, so no earlier shareholder code stays in it.
    inputSave.gddm = m_gdmx ? m_gdmx->gddm() : QString();
    inputSave.accoutType = static_cast<std::int16_t>(m_gdmx ? m_gdmx->zhlb() : 0);

    m_nsjfsindex = 0;
    m_bsjwtflag = false;
    m_text[OfControl::PriceUnit] = QStringLiteral("元");
}

// A security equal to the current one changes nothing, and its row is not taken either. Otherwise
// the order matters: the fields are cleared first, then SyncSaveDate stores the row, and
// onviewWillAppear2 fills fields from it. Clearing later would wipe the maximum just set.
void OrderFormModel::SetZqInfo(const QVariantMap& d) {
    const QString code = d.value(QStringLiteral("ZQCODE")).toString();
    if (code == m_strzqdm) return;
    m_text[OfControl::CodeField] = code;
    m_text[OfControl::NameLabel] = d.value(QStringLiteral("ZQNAME")).toString();
    for (OfControl c : {OfControl::PriceField, OfControl::FundsField, OfControl::MaxField}) m_text[c].clear();
    SyncSaveDate(d);
    onviewWillAppear2();
    if (code.size() == 6 && m_followUps) m_followUps->QueryGpInfo();
}

// Copies member by member instead of assigning the whole record, because saveDate also holds the
// ordinary account's login from getDBPHZGDDMData, which must survive.
void OrderFormModel::SyncSaveDate(const QVariantMap& d) {
    // A missing record reads as one whose column indexes are all 0.
    const QVariant saved = d.value(QStringLiteral("saveDate"));
    DateSave s = saved.canConvert<DateSave>() ? saved.value<DateSave>() : DateSave();
    if (!saved.canConvert<DateSave>()) {
        for (auto setter :
             {&DateSave::setM_nkmslindex, &DateSave::setM_nzqdmindex, &DateSave::setM_nxgsg_nameindex,
              &DateSave::setM_nxgsg_sgjgindex, &DateSave::setM_nxgsg_sgxxindex, &DateSave::setM_nxgsg_msgsindex,
              &DateSave::setM_nxgsg_sgsxindex, &DateSave::setM_nxgsg_zhlbindex, &DateSave::setM_nxgsg_sclbindex,
              &DateSave::setM_nxgsg_zdksindex, &DateSave::setM_nxgsg_kcbxgsgedindex})
            (s.*setter)(0);
    }
    saveDate.setM_nzqdmindex(s.m_nzqdmindex());
    if (tradeTypes == 8) {
        // With fewer than two choices the record's shareholder is taken as it is. With more, it
        // has to equal an offered entry in zhlb, xw and gddm; if none does, the present choice
        // stays.
        if (DBPHZGDDMArray.size() < 2) {
            saveDate.setDBPHZ_ptgddm(s.DBPHZ_ptgddm());
            saveDate.setDBPHZ_xw(s.DBPHZ_xw());
            saveDate.setDBPHZ_zhlb(s.DBPHZ_zhlb());
            m_text[OfControl::PtGddmCombo] = s.DBPHZ_ptgddm();
        } else {
            for (int i = 0; i < DBPHZptgddmarr.size(); ++i) {
                const QVariantMap entry = DBPHZptgddmarr[i].toMap();
                if (entry.value(QStringLiteral("zhlb")).toString() == s.DBPHZ_zhlb() &&
                    entry.value(QStringLiteral("xw")).toString() == s.DBPHZ_xw() &&
                    entry.value(QStringLiteral("gddm")).toString() == s.DBPHZ_ptgddm()) {
                    takeOrdinaryShareholder(i);
                    break;
                }
            }
        }
    }
    saveDate.setXwdm(s.xwdm());
    saveDate.setXgsg_ed_sz(s.xgsg_ed_sz());
    saveDate.setXgsg_ed_sh(s.xgsg_ed_sh());
    saveDate.setXgsg_ed_shkcb(s.xgsg_ed_shkcb());
    saveDate.setM_nkmslindex(s.m_nkmslindex());
    saveDate.setM_nxgsg_nameindex(s.m_nxgsg_nameindex());
    saveDate.setM_nxgsg_sgjgindex(s.m_nxgsg_sgjgindex());
    saveDate.setM_nxgsg_sgxxindex(s.m_nxgsg_sgxxindex());
    saveDate.setM_nxgsg_msgsindex(s.m_nxgsg_msgsindex());
    saveDate.setM_nxgsg_sgsxindex(s.m_nxgsg_sgsxindex());
    saveDate.setM_nxgsg_zhlbindex(s.m_nxgsg_zhlbindex());
    saveDate.setM_nxgsg_sclbindex(s.m_nxgsg_sclbindex());
    saveDate.setM_nxgsg_zdksindex(s.m_nxgsg_zdksindex());
    saveDate.setM_nxgsg_kcbxgsgedindex(s.m_nxgsg_kcbxgsgedindex());
    // Both rows come from the message itself, not from the record, and replace whatever row was
    // still waiting.
    saveDate.setArrayDataDBPHZ(stringsOf(d.value(QStringLiteral("arrayDataDBPHZ"))));
    saveDate.setArrayData(stringsOf(d.value(QStringLiteral("arrayData"))));
}

// Turns the handed row into field texts and then empties it, so a row is used once. Types other
// than 8 and 24 are left alone.
void OrderFormModel::ProcessQueryInfo() {
    if (tradeTypes == 8) {
        m_text[OfControl::MaxField] = cellAt(saveDate.arrayDataDBPHZ(), saveDate.m_nkmslindex());
        saveDate.setArrayDataDBPHZ({});
        return;
    }
    if (tradeTypes != 24) return;
    if (saveDate.arrayData().isEmpty()) {
        for (OfControl c : {OfControl::NameLabel, OfControl::SgjgField, OfControl::SgxxField, OfControl::SgsxField})
            m_text[c].clear();
        // The same unit of 100 is used below when the row has no such column.
        xgsgMSGS = 100;
        return;
    }
    const QStringList row = saveDate.arrayData();
    m_text[OfControl::NameLabel] = cellAt(row, saveDate.m_nxgsg_nameindex());
    m_text[OfControl::SgjgField] = cellAt(row, saveDate.m_nxgsg_sgjgindex());
    m_text[OfControl::SgxxField] = cellAt(row, saveDate.m_nxgsg_sgxxindex());
    const int unit = saveDate.m_nxgsg_msgsindex();
    xgsgMSGS = unit >= 0 && unit < row.size() ? row[unit].toInt() : 100;
    const QString upper = cellAt(row, saveDate.m_nxgsg_sgsxindex());
    m_text[OfControl::SgsxField] = upper;
    if (isEdition("MERF") || isEdition("KUSN")) {
        QString kind = cellAt(row, saveDate.m_nxgsg_zhlbindex());
        const int zhlb = saveDate.m_nxgsg_zhlbindex();
        // Without a zhlb column the market name decides: a text starting with 深圳 gives "0",
        // anything else "1".
        if (zhlb < 0 || zhlb >= row.size())
            kind = cellAt(row, saveDate.m_nxgsg_sclbindex()).startsWith(QStringLiteral("深圳")) ? QStringLiteral("0")
                                                                                                : QStringLiteral("1");
        // Stays "0" for a kind that is neither "0" nor "1", which brings the maximum down to 0.
        QString quota = QStringLiteral("0");
        if (kind == QLatin1String("0")) {
            quota = saveDate.xgsg_ed_sz();
        } else if (kind == QLatin1String("1")) {
            const QString code = cellAt(row, saveDate.m_nzqdmindex());
            // KCB codes have a quota of their own, separate from the rest of kind "1".
            const bool star = m_market && m_market->GetBreedTypeStr2(1, code) == QLatin1String("KCB");
            quota = star ? saveDate.xgsg_ed_shkcb() : saveDate.xgsg_ed_sh();
        }
        // The smaller of the issue's upper limit and the account's quota: 10000 against 6500 shows
        // 6500.
        m_text[OfControl::MaxField] = upper.toLongLong() < quota.toLongLong() ? upper : quota;
    } else {
        // Other editions compare the row's own maximum with the upper limit, so 5000 against 12000
        // shows 5000. A missing column counts as 0.
        const int most = saveDate.m_nxgsg_zdksindex();
        const QString m = most >= 0 && most < row.size() ? row[most] : QStringLiteral("0");
        m_text[OfControl::MaxField] = m.toLongLong() < upper.toLongLong() ? m : upper;
    }
    saveDate.setArrayData({});
}

void OrderFormModel::ChangeWtPrice(const QString& price) {
    // While m_bsjwtflag is set a picked price is ignored, unless the security is a KCB one.
    if (m_bsjwtflag && !bkcbflag) return;
    m_text[OfControl::PriceField] = price;
    requestFocus(OfControl::PriceField);
}

// Replaces the earlier choices and login as a whole. Both lists are filled side by side, since
// takeOrdinaryShareholder uses one index for the entry and its label.
void OrderFormModel::getDBPHZGDDMData(const QVariantList& list, const QString& ptzh, const QString& ptmm) {
    DBPHZptgddmarr.clear();
    DBPHZGDDMArray.clear();
    ForgetOrdinaryPassword();
    saveDate.setDBPHZ_dfkhh(ptzh);
    saveDate.setDBPHZ_dfmm(ptmm);
    // A single entry is no choice: the lists stay empty, the combo is cleared and SyncSaveDate
    // later takes the shareholder from the handed record.
    if (list.size() >= 2) {
        for (const QVariant& item : list) {
            const QVariantMap entry = item.toMap();
            DBPHZptgddmarr << entry;
            DBPHZGDDMArray << QStringLiteral("%1 %2").arg(GetGDTypeStr(entry.value(QStringLiteral("zhlb")).toInt()),
                                                          entry.value(QStringLiteral("gddm")).toString());
        }
    }
    if (DBPHZGDDMArray.size() >= 2) takeOrdinaryShareholder(0);
    else m_text[OfControl::PtGddmCombo].clear();
}
