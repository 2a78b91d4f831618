// The formula editor without its window: a working copy of one formula
// record, and the page protocol that edits it. The page calls the editor
// by navigating to
//   kiv-frame:WebCall;;<not read>;;kivBjzb;;<JSON object>;;<answer function>
// (parts percent-encoded; the last one as GB 18030) whose object's "zbFunc"
// names the command: "getZbInfo", "checkAcCode", "resetAcCode",
// "setParam", "explainZb", "compileZb", "saveZb", "changeZb", "stickupZb"
// and "copyZb". An answer goes back as the script
//   function("","","",'answer text')
// through the evaluate callback.
//
// Calls are served only for the editor's own page (a file under the
// kivgsedit folder of the home folder's web application); any "kiv-frame"
// URL is refused as a navigation, served or not, and every other URL loads.
//
// The working record is the editor's own: its texts are its copies and it
// never keeps a compiled form; the store compiles and owns its records'.
// Saving adds it to the store (or replaces the stored formula of the same
// name); a save after a change of name deletes the old formula and puts the
// new name into the indicator quick lists and every breed's default panes.
//
// Main thread only.
#pragma once

#include <functional>

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "formula/editor/KivFxtZbDelegate.h"
#include "formula/indexinfo.h"

class CMainCalcInterface;
class KIVCoreSDKDelegateios;
class ZbxxInfo;

class KivGsEditBridge final : public KivGsEditDelegate {
public:
    // Where the editor takes the store, the indicator catalogue and the host
    // (which is told of saved formulas with "ADDUSERGS").
    struct Services {
        CMainCalcInterface* tcalc = nullptr;
        ZbxxInfo* zbxxs = nullptr;
        KIVCoreSDKDelegateios* sdk = nullptr;
    };

    // A new formula for an index below 1 (-1 gives nIndexNo -1; the draw
    // mode is 1 on the main chart, else 2), else a copy of the formula at
    // that index of the store's list of all formulas (none there: a new
    // one). A nonzero edit flag means the chooser opened the editor.
    KivGsEditBridge(const Services& services, int gsindex, int gseditflag, int mainzbflag);
    // A copy of the record (null: a new formula) that had the name oldgsname.
    KivGsEditBridge(const Services& services, const tag_INDEXINFO* gsinfo, const QString& oldgsname);
    ~KivGsEditBridge() override;
    KivGsEditBridge(const KivGsEditBridge&) = delete;
    KivGsEditBridge& operator=(const KivGsEditBridge&) = delete;

    // Runs script text in the page.
    void SetEvaluate(std::function<void(const QString& script)> evaluate) { m_evaluate = std::move(evaluate); }
    // The folder of the editor's page, an absolute path; call URLs from
    // pages elsewhere are refused.
    void SetPageFolder(const QString& folder);
    void SetFxtDelegate(KivFxtZbDelegate* chooser) { m_fxtdelegate = chooser; }

    // 1: the URL may load; 0: a call URL (served when it comes from the
    // editor's page and is well formed), which never loads.
    int urlCall(const QString& url, const QUrl& page);

    // Takes the call dictionary's "zbInfo" into the working record. True
    // when there is none (nothing changes) or it was taken; false, with
    // nothing changed, when it lacks a text, a name is too long or holds a
    // character GB 18030 cannot, or a parameter entry is not a dictionary
    // with its name.
    bool UpdateGsInfo(const QVariantMap& call);
    // Copies the record's fields and its own copies of the texts; the
    // destination's compiled form is left alone. Nothing when either is
    // null.
    static void UpdateGsInfo2(const tag_INDEXINFO* source, tag_INDEXINFO* destination);
    static QVariantMap GetGsDicts(const tag_INDEXINFO* record);
    // After a save: drops the formula of the old name when the name
    // changed, renames its references, has the chooser reload and tells
    // the host.
    void ProcessAfterSave();
    void UpdateNewZbName(const QString& newname, const QString& oldname);
    int ResetCyZbFlag(const QString& oldname, const QString& gsname);
    int ResetDefZbFlag(const QString& breed, const QString& oldname, const QString& gsname);
    // The chooser reloads when it opened the editor and asked for it.
    void PopView() override;

    // The record's JSON text as "getZbInfo" answers it.
    QString GetZbInfo() const;

    const tag_INDEXINFO& record() const { return *m_pgsinfo; }
    int m_nzbindex() const { return m_index; }
    int m_bgseditflag() const { return m_editFlag; }
    const QString& m_straccode() const { return m_oldName; }

private:
    void Dispatch(const QVariantMap& call, const QString& answerFunction);
    void Answer(const QString& function, const QString& text);
    QString CheckAcCode(const QVariantMap& call) const;
    void ResetAcCode(const QVariantMap& call);
    QString ExplainZb();
    QString CompileZb();
    void SaveZb();
    void ChangeZb();
    void ReleaseCompiled();

    Services m_services;
    tag_INDEXINFO* m_pgsinfo = nullptr;
    int m_index = -1;
    int m_editFlag = 0;
    QString m_oldName;
    QString m_pageFolder;
    KivFxtZbDelegate* m_fxtdelegate = nullptr;
    std::function<void(const QString&)> m_evaluate;
};
