// ZbFormulaStore: the formula store as the indicator chooser and the
// parameter editor read it: the list of all formulas (list 0, where a
// formula's position is its index number), the groups of the chooser's
// sections (0-14 the system groups, 15 the user formulas), and the deletion
// of a user formula. EngineFormulaStore serves it from the formula engine
// and the quote core; tests hand in their own records.
//
// Thread-safety: main thread.
#pragma once

#include <QString>

class CMainCalcInterface;
class KIVCoreSDKDelegateios;
struct tag_INDEXINFO;

class ZbFormulaStore {
public:
    virtual ~ZbFormulaStore() = default;
    virtual int GetFormulaCount() const = 0;
    // Null outside 0 ... GetFormulaCount() - 1. The record stays the
    // store's.
    virtual const tag_INDEXINFO* GetFormula(int index) const = 0;
    virtual int GetGroupFormulaCount(int group) const = 0;
    virtual const tag_INDEXINFO* GetGroupFormula(int group, int index) const = 0;
    // Deletes the user formula of that name (and whatever refers to it):
    // whether it was deleted.
    virtual bool DeleteFormula(const QString& name) = 0;
};

class EngineFormulaStore : public ZbFormulaStore {
public:
    // The quote core's engine (GetTCalc); a null core or engine is an empty
    // store.
    explicit EngineFormulaStore(KIVCoreSDKDelegateios* sdk);

    int GetFormulaCount() const override;
    const tag_INDEXINFO* GetFormula(int index) const override;
    int GetGroupFormulaCount(int group) const override;
    const tag_INDEXINFO* GetGroupFormula(int group, int index) const override;
    // Through the quote core, which also sets the pane defaults naming the
    // formula back and rebuilds the indicator catalogue; false without one.
    bool DeleteFormula(const QString& name) override;

private:
    CMainCalcInterface* calc() const;

    KIVCoreSDKDelegateios* sdk_;
};

// A formula record's name (acCode) and description (acName) as text.
QString formulaName(const tag_INDEXINFO& record);
QString formulaDescription(const tag_INDEXINFO& record);
