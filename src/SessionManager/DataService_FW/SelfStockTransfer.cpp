// CSelfStockSyncTask: the download and upload of a file, and their answers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/SyncPacking.h"
#include "SessionManager/DataService_FW/UserFileName.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/FileUtil.h"
#include "SessionManager/quote/JsonRef.h"
#include "feature/ixanswer.h"
#include "feature/ixrequest.h"
#include "litejson/json.h"
#include "security/md5.h"
#include "vezeveza/datetime.h"

using namespace kiv::mobile;

namespace {

constexpr std::size_t kDownRequestSize = 1024;
constexpr std::size_t kUpRequestSize = 8192;
// Room of the downloaded data, and of the inflated data ("PriCS.dat" may
// inflate to 1 MiB).
constexpr std::size_t kDataRoom = 65536;
constexpr std::size_t kFormulaSetRoom = 1048576;
constexpr int kTransferDataChanged = 100;
constexpr const char* kDataChangedText = R"({"DataType":1})";
constexpr const char* kOverLimitText = "您的自选股数量超过限制，请删除部分后重试";

bool IsName(const char* pszName, const char* pszWanted) { return std::strcmp(Safe(pszName), pszWanted) == 0; }

std::string WithLineEnds(std::string text) {
    // Each "\r\r" pair becomes "\r\n" in place, so the length stays the same. The search resumes
    // after the repaired pair: "A\r\rB" turns into "A\r\nB", and "\r\r\r" into "\r\n\r".
    for (std::size_t pos = 0; (pos = text.find("\r\r", pos)) != std::string::npos; pos += 2) text[pos + 1] = '\n';
    return text;
}

// What failed, for an answer whose return number is not 0: the server's
// message, or what was wrong with the answer itself.
std::string FailureText(CIXAnswer& answer, const std::string& body, const char* pszStep, int nReturn) {
    // The order matters: a message from the server wins, then an empty body, then a body that did
    // not parse. The return number is quoted only when the answer was readable but carried no text
    // of its own.
    std::string message = answer.GetErrmsg(127);
    if (!message.empty()) return message;
    char szText[128];
    if (body.empty()) {
        clibSnprintf(szText, sizeof szText, "自选股%s失败:服务器应答为空", pszStep);
    } else if (!answer.IsOpen()) {
        clibSnprintf(szText, sizeof szText, "自选股%s失败:服务器应答无法解析", pszStep);
    } else {
        clibSnprintf(szText, sizeof szText, "自选股%s失败:服务器返回%d", pszStep, nReturn);
    }
    return szText;
}

std::string MD5Hex(const std::string& bytes) {
    // 32 hexadecimal digits and the terminating zero.
    char szMD5[33] = {};
    MD5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size()), szMD5);
    return szMD5;
}

std::string TransferTimeText(const std::string& seconds) {
    char szTime[32] = {};
    // atoll reads an empty or non-numeric text as 0, so a missing change time is formatted as
    // second 0 rather than rejected.
    clibTimeToDateTimeStr(static_cast<time_t>(std::atoll(seconds.c_str())), szTime, sizeof szTime);
    return szTime;
}

}  // namespace

void CSelfStockSyncTask::Send(const char* pszFuncName, const char* pBody, int nLength) {
    // EndRunUnsent may delete this task, so Send has to be the last thing its callers do. SendDown
    // and SendUp both end with it.
    if (!m_pSelfStockDS->SendTQL(pszFuncName, pBody, nLength)) m_pSelfStockDS->EndRunUnsent();
}

std::string CSelfStockSyncTask::TransferName() {
    char szName[260];
    // Built only from the user id and the group, so Upload and SendUp arrive at the same name
    // without passing it along. User "123" with the group list gives "123_blocknew.cfg.dat".
    clibSnprintf(szName, sizeof szName, "%s_%s.dat", m_pSelfStockDS->GetRunContext().strUserID.c_str(),
                 m_szCurentGroup);
    return szName;
}

void CSelfStockSyncTask::SendDown(const char* pszGroup) {
    const CSelfStockDS::RunContext& run = m_pSelfStockDS->GetRunContext();
    const char* pszName = GetZXGFuncName(m_nKind, STEP_DOWN);
    // A file marked as changed is requested with an empty Version instead of the stored
    // "serverver". QSID 15 is the exception and sends the stored version even then. Without an app
    // core the change mark alone decides.
    const bool bChanged = StatusInt("Change") != 0 && (!m_pIAppCore || m_pIAppCore->GetQSID() != 15);
    CIXRequest request(pszName, kDownRequestSize);
    IXVERIFY(request.SetItemValue("KIVID", run.strUserID.c_str()));
    IXVERIFY(request.SetItemValue("GroupName", pszGroup));
    IXVERIFY(request.SetItemValue("Version", bChanged ? "" : StatusText("serverver", 63).c_str()));
    if (!run.strAppendParam.empty()) IXVERIFY(request.SetItemValue("AppendParam", run.strAppendParam.c_str()));
    IXVERIFY(request.AddEOL());
    IXVERIFY(request.SetEOR());
    FWLOG(XLOG_INFO, "下载(FileName=%s,Data=%s)", m_strFileName.c_str(), request.GetBuffer());
    Send(pszName, request.GetBuffer(), request.GetBufferUsedSize());
}

void CSelfStockSyncTask::OnAnswer(const char* pszClassName, const char* pszName, const char* pBody, int nLength) {
    // The second half of a file-store upload. m_data still holds the packed bytes and is still
    // over kMaxInlineData, so SendUp puts the file's FID into the request instead of the data.
    if (IsName(pszClassName, "CTAJob_TFSUpLoadEx")) {
        SendUp();
    } else if (IsName(pszClassName, "CTAJob_InetTQL")) {
        if (IsName(pszName, "ZXG:DownSelfStock") || IsName(pszName, "ZXG:DownPersonalized")) {
            OnDownAnswer(pszName, pBody, nLength);
        } else if (IsName(pszName, "ZXG:UpSelfStock") || IsName(pszName, "ZXG:UpPersonalized")) {
            OnUpAnswer(pszName, pBody, nLength);
        }
    }
}

void CSelfStockSyncTask::OnDownAnswer(const char* pszName, const char* pBody, int nLength) {
    // The body is copied by its length. A null pointer or a length of 0 or less becomes an empty
    // body, which FailureText reports as an empty answer when the return number is not 0.
    const std::string body(pBody && nLength > 0 ? std::string(pBody, static_cast<std::size_t>(nLength)) : "");
    FWLOG(XLOG_INFO, "下载(FileName=%s,Data=%s)", m_strFileName.c_str(), body.c_str());
    const CSelfStockDS::RunContext& run = m_pSelfStockDS->GetRunContext();
    ILocalCfg* pState = m_pSelfStockDS->GetStateCfg();
    // Upload sets this mark when a group is too large to send while bAutoSyncPriData is on. As
    // long as it reads non-zero, a download ends here before its answer is even opened, so the
    // server's copy does not replace the list that could not go up. The section is fixed, so one
    // oversized group holds back the downloads of every file.
    if (run.settings.bAutoSyncPriData && pState && pState->GetInt("PriChange/Status/zxg_1", "ExceedMax", -1, false)) {
        FWLOG(XLOG_INFO, "有历史数据上传未完成,放弃同步,下载(FileName=%s,Data=%s)", m_strFileName.c_str(),
              body.c_str());
        Complete(-1, "有历史数据上传未完成,放弃同步");
        return;
    }
    CIXAnswer answer;
    answer.Open(pszName, body.data(), body.size());
    const int nReturn = answer.GetReturnNo();
    if (nReturn != 0) {
        Complete(nReturn, FailureText(answer, body, "下载", nReturn).c_str());
        return;
    }
    // A successful answer without a data line completes the task with nothing to apply: the file,
    // the stored version and the hash stay as they were.
    if (answer.GetLineCount() < 1 || !answer.MoveToLine(1)) {
        Complete(0, "数据同步完成");
        return;
    }
    const std::string version = answer.Value("Version", 127);
    std::string data = answer.Value(m_nKind == KIND_GROUP ? "SelfStock" : "Personalized", kDataRoom - 1);
    const std::string deviceName = answer.Value("DeviceName", 127);
    std::string groupName = answer.Value("GroupName", 31);
    // The name in the answer only builds the file name reported for the run. Reading, merging and
    // status records go by m_szCurentGroup.
    if (groupName.empty()) groupName = m_szCurentGroup;
    const std::string remark = answer.Value("Remark", 255);
    const bool bFormulaSet = std::strcmp(m_szCurentGroup, "PriCS.dat") == 0;
    bool bPacked = false;
    std::string decoded;
    // Data that cannot be unpacked ends the task before any status is written. The old "serverver"
    // therefore stays in place and does not claim a version that never reached the file.
    if (!DecodeDownload(m_nKind, answer.LongValue("IFZip"), data, bFormulaSet ? kFormulaSetRoom : kDataRoom, decoded,
                        &bPacked)) {
        Complete(-1, "解压失败");
        return;
    }
    data.swap(decoded);
    SetStatus("DeviceName", deviceName.c_str());
    // Stored before the data is applied, because ApplyGroup may start an upload at once and SendUp
    // reads "serverver" back as the version its list is based on.
    SetStatus("serverver", version.c_str());

    if (m_nKind == KIND_GROUP) {
        // False means that Upload has taken over. It may already have completed and deleted this
        // task, so no member may be touched here, and the upload's own answer finishes the task.
        if (!ApplyGroup(groupName, data, bPacked)) return;
    } else {
        ApplyPersonalized(remark, data);
    }
    SetStatus("LastSyncMD5", m_strMD5.c_str());
    // Posted before Complete, because m_pIAppCore can no longer be read once the task is deleted.
    if (IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr)
        pAppInfo->PostAppMessage(kTransferDataChanged, kDataChangedText);
    Complete(0, "数据同步完成");
}

bool CSelfStockSyncTask::ApplyGroup(const std::string& strGroupName, const std::string& strData, bool bPacked) {
    char szFileName[48];
    clibSnprintf(szFileName, sizeof szFileName, "%s.blk", strGroupName.c_str());
    // Packed data that inflated to nothing leaves the file alone; an empty
    // plain list empties it, unless the local list changed since the last
    // synchronisation.
    if (bPacked && strData.empty()) return true;
    // A list's lines end in CR LF; "\r\r" is a broken line end.
    const std::string server = WithLineEnds(strData.substr(0, std::strlen(strData.c_str())));
    const CSelfStockDS::RunContext& run = m_pSelfStockDS->GetRunContext();
    // A local list that changed since the last synchronisation is never
    // overwritten: its additions stay on top of the server's list.
    const bool bOntoServer = m_bMergeOnto || LocalListChanged();
    // MergeDown 1 takes precedence over everything else. With MergeDown 0, a list whose status has
    // Change 1 and Sync 0 is merged onto the server's list, while an unchanged one with
    // m_bMergeOnto false is overwritten.
    const CSelfStockDS::DownMerge merge = m_nMergeDown == 1 ? CSelfStockDS::DownMerge::kIntoLocal
                                          : bOntoServer     ? CSelfStockDS::DownMerge::kOntoServer
                                                            : CSelfStockDS::DownMerge::kOverwrite;
    bool bDiffers = false;
    // The returned text is what the file now holds, which after a merge need not equal the
    // server's list. bDiffers feeds the run's report and, for a merge onto the server's list,
    // decides whether an upload follows.
    const std::string written =
        m_pSelfStockDS->WriteDownloadedList(m_strPath, m_szCurentGroup, server, merge, &bDiffers);
    if (merge != CSelfStockDS::DownMerge::kOverwrite) {
        FWLOG(XLOG_INFO, "自选股下载合并(GroupName=%s,Mode=%d,Differs=%d)", m_szCurentGroup, static_cast<int>(merge),
              bDiffers ? 1 : 0);
    }
    m_pSelfStockDS->SetMergeChanged(bDiffers);
    m_pSelfStockDS->ReportRunResult(m_szCurentGroup, bDiffers ? 1 : 0, bDiffers ? 0 : 1, szFileName);
    // The hash handed over is that of the written text, not of the downloaded one, so it matches
    // the local file after a merge as well.
    if (IDataService* pCloud = m_pSelfStockDS->CloudService()) {
        FWLOG(XLOG_INFO, "自选股设置下载时间");
        pCloud->SetOpt("SetDownTime", m_szCurentGroup);
        pCloud->SetOpt("SetDownContent", m_szCurentGroup, MD5Hex(written).c_str());
    }
    if (IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr)
        pAppInfo->PostAppMessage(kTransferDataChanged, kDataChangedText);
    // Two separate reasons to upload. A merge into the local list goes up whenever bMergedAfterUp
    // is on and bAutoSyncPriData is off, whether or not anything differs. A merge onto the
    // server's list goes up only when it differs, so a list that ends up equal to the server's is
    // not sent back.
    const bool bUpload = (m_nMergeDown == 1 && run.settings.bMergedAfterUp && !run.settings.bAutoSyncPriData) ||
                         (merge == CSelfStockDS::DownMerge::kOntoServer && bDiffers);
    if (!bUpload) return true;
    // The merged list goes back to the server at once, with what the user
    // added meanwhile.
    ReadFileBytes(m_strPath, m_data);
    // Both the bytes and the hash must be renewed here. Upload may replace m_data with its packed
    // form, and OnUpAnswer stores m_strMD5 as the hash last synchronised, which has to describe
    // the merged file and not the one Decide read.
    m_strMD5 = MD5Hex(m_data);
    Upload();
    return false;
}

bool CSelfStockSyncTask::LocalListChanged() {
    // Either sign is enough. Change 1 with Sync 1 counts as unchanged by the status record, yet a
    // single removed line still makes the list changed, so a plain overwrite cannot bring that
    // line back.
    return (StatusInt("Change") == 1 && StatusInt("Sync") == 0) ||
           !m_pSelfStockDS->RemovedLines(m_szCurentGroup).empty();
}

void CSelfStockSyncTask::ApplyPersonalized(const std::string& strRemark, const std::string& strData) {
    CJsonRef remark(JsonParseText(strRemark.c_str(), 936, 936));
    char szFileName[48];
    clibSnprintf(szFileName, sizeof szFileName, "%s", remark.MemberText("FileName").Str());
    if (m_nKind == KIND_GROUPLIST) {
        // The downloaded group list is not copied over the local file here. Each record becomes
        // one CreateGroup call with its name and key, and local groups that the list lacks are not
        // removed by this loop.
        for (int i = 0; i < BlockRecordCount(strData); ++i) {
            m_pSelfStockDS->SetOpt("CreateGroup", BlockRecordName(strData, i).c_str(),
                                   BlockRecordKey(strData, i).c_str());
        }
    } else {
        // The file is named by the server: it must stay in the user folder.
        std::string path;
        if (!MakeUserFilePath(m_pSelfStockDS->UserFolder().c_str(), szFileName, "", path)) {
            FWLOG(XLOG_WARN, "下载文件名非法,不写入(FileName=%s)", szFileName);
            return;
        }
        if (!WriteUserFile(path, strData)) FWLOG(XLOG_WARN, "写文件失败(%s)", path.c_str());
    }
    // Reached for both kinds, but not after a refused file name, which returns above.
    m_pSelfStockDS->ReportPriInfo(szFileName, 0, 1, szFileName);
}

void CSelfStockSyncTask::Upload() {
    const CSelfStockDS::RunContext& run = m_pSelfStockDS->GetRunContext();
    // Kept in plain form because m_data may be packed below, and OnUpAnswer needs readable lines
    // to settle the removed ones.
    if (m_nKind == KIND_GROUP) m_strUploadList = m_data;
    // Empty data stays empty: packed, it would overwrite the cloud's copy.
    const bool bEmpty = m_data.empty();
    // Size and setting matter only for watch-list groups. A group of 1,023 bytes goes plain even
    // with Zip on, and one of 1,024 is packed. A formula file of 10 bytes is packed regardless,
    // and the next block turns m_bZip back on for it.
    if (m_data.size() < kPackFrom) m_bZip = false;
    if (m_nKind != KIND_GROUP || (m_data.size() >= kPackFrom && m_bZip)) {
        std::string packed;
        // m_bZip takes the result, so that IFZip in the request always describes what m_data
        // really holds. If packing fails, the plain bytes stay and are sent as unpacked.
        m_bZip = ZipBase64(m_data, packed);
        if (m_bZip) m_data.swap(packed);
    }
    // The limit applies to the size after packing: a group of 7,000 bytes passes if it packs to
    // 3,000 and is refused if it stays plain. Exactly 6,144 bytes still go inline.
    if (m_data.size() <= kMaxInlineData) {
        // bEmpty was taken before packing, since even empty data packs to a text that is not
        // empty. Testing m_data here would miss an empty formula file.
        if (bEmpty && !run.settings.bAllowUpEmpty) {
            m_pSelfStockDS->ReportPriInfo(m_szCurentGroup, 0, 1, m_strFileName.c_str());
            Complete(0, "分组为空,不需要上传");
            return;
        }
        SendUp();
        return;
    }
    if (m_nKind == KIND_GROUP) {
        // The mark written here is the one OnDownAnswer checks, so from now on downloads are given
        // up while bAutoSyncPriData is on.
        if (run.settings.bAutoSyncPriData) {
            m_pSelfStockDS->ReportPriInfo(m_szCurentGroup, 0, 1, m_strFileName.c_str());
            if (ILocalCfg* pState = m_pSelfStockDS->GetStateCfg())
                pState->SetInt("PriChange/Status/zxg_1", "ExceedMax", 1, -1, true);
        }
        Complete(0, kOverLimitText);
        return;
    }
    // Larger group lists and formula files go to the file store first.
    std::string local = Safe(m_pIAppCore ? m_pIAppCore->GetTmpPath() : "");
    if (!local.empty() && local.back() != '/') local += '/';
    local += m_strFileName;
    // With the earlier copy gone, a write that fails does not leave the bytes of a previous upload
    // under the name about to be sent.
    std::remove(local.c_str());
    if (!WriteFileReplacing(local.c_str(), m_data.data(), m_data.size()))
        FWLOG(XLOG_WARN, "写文件失败(%s)", local.c_str());
    // This must be the same text that SendUp later sends as FID. The upload request itself waits
    // until OnAnswer receives the file store's answer.
    const std::string route = "memtrans|" + TransferName();
    FWLOG(XLOG_INFO, "文件方式同步(TFSParam:RoutePaht=%s,LocalPath=%s)", route.c_str(), local.c_str());
    if (!m_pSelfStockDS->SendFile(route.c_str(), local.c_str())) m_pSelfStockDS->EndRunUnsent();
}

void CSelfStockSyncTask::SendUp() {
    const CSelfStockDS::RunContext& run = m_pSelfStockDS->GetRunContext();
    const char* pszName = GetZXGFuncName(m_nKind, STEP_UP);
    const int nQSID = m_pIAppCore ? m_pIAppCore->GetQSID() : 0;
    IAppInfo* pAppInfo = m_pIAppCore ? m_pIAppCore->GetAppInfo() : nullptr;
    CIXRequest request(pszName, kUpRequestSize);
    IXVERIFY(request.SetItemValue("KIVID", run.strUserID.c_str()));
    IXVERIFY(request.SetItemValue("GroupName", m_szCurentGroup));
    IXVERIFY(request.SetItemValue("DeviceName", m_pIAppCore ? m_pIAppCore->GetDeviceName() : ""));
    IXVERIFY(request.SetItemLongValue("IFZip", m_bZip ? 1 : 0));
    if (!run.strOID.empty() && nQSID == 16) {
        IXVERIFY(request.SetItemValue("OID", run.strOID.c_str()));
        IXVERIFY(request.SetItemValue("MachineInfo", pAppInfo ? pAppInfo->GetMachineInfo() : ""));
    }
    if (!run.strAppendParam.empty()) IXVERIFY(request.SetItemValue("AppendParam", run.strAppendParam.c_str()));
    // Remark carries the FileName member that ApplyPersonalized looks for in a download, where it
    // names the formula file to write.
    CJsonRef remark(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    remark.SetMember("FileName", JsonVariantCreateString(m_strFileName.c_str()));
    remark.SetMember("LastChangeTime",
                     JsonVariantCreateString(TransferTimeText(StatusText("LastChangeTime", 31)).c_str()));
    IXVERIFY(request.SetItemValue("Remark", remark.Text()));
    const int nChange = StatusInt("Change");
    // For QSID 55 a changed file goes up with an empty Version and no Change item. Everywhere else
    // the stored version is sent, together with Change reduced to 0 or 1.
    const bool bVersionEmptied = nChange != 0 && nQSID == 55;
    IXVERIFY(request.SetItemValue("Version", bVersionEmptied ? "" : StatusText("serverver", 63).c_str()));
    if (!bVersionEmptied) IXVERIFY(request.SetItemLongValue("Change", nChange != 0 ? 1 : 0));
    // The same limit as in Upload, so data that went to the file store is never also put inline,
    // and inline data never refers to a stored file.
    if (m_data.size() <= kMaxInlineData) {
        // Data at the limit leaves 2,048 of the 8,192 bytes for all other items. When SetItemValue
        // refuses the data, the upload ends with the over-limit text and nothing is sent.
        if (!request.SetItemValue(m_nKind == KIND_GROUP ? "SelfStock" : "Personalized", m_data.c_str())) {
            m_pSelfStockDS->ReportPriInfo(m_szCurentGroup, 0, 1, m_strFileName.c_str());
            if (ILocalCfg* pState = m_pSelfStockDS->GetStateCfg())
                pState->SetInt("PriChange/Status/zxg_1", "OutOffMax", 1, -1, true);
            Complete(0, kOverLimitText);
            return;
        }
    } else {
        IXVERIFY(request.SetItemValue("FID", ("memtrans|" + TransferName()).c_str()));
    }
    IXVERIFY(request.AddEOL());
    IXVERIFY(request.SetEOR());
    FWLOG(XLOG_INFO, "上传(FileName=%s,Req=%s)", m_strFileName.c_str(), request.GetBuffer());
    // This has to come before Send: the answer arrives on an engine thread, and OnUpAnswer follows
    // up with PutSyncDataKey for the same service.
    if (IDataService* pCloud = m_pSelfStockDS->CloudService()) {
        FWLOG(XLOG_INFO, "自选股设置下载时间");
        pCloud->SetOpt("SetSyncDataKey", m_szCurentGroup, 1);
    }
    Send(pszName, request.GetBuffer(), request.GetBufferUsedSize());
}

void CSelfStockSyncTask::OnUpAnswer(const char* pszName, const char* pBody, int nLength) {
    const std::string body(pBody && nLength > 0 ? std::string(pBody, static_cast<std::size_t>(nLength)) : "");
    FWLOG(XLOG_INFO, "上传(FileName=%s,Ans=%s)", m_strFileName.c_str(), body.c_str());
    CIXAnswer answer;
    answer.Open(pszName, body.data(), body.size());
    const int nReturn = answer.GetReturnNo();
    // Both stay empty when the upload failed or the answer has no data line. PutSyncDataKey below
    // is called in those cases too, with the empty texts.
    std::string version, groupName;
    if (nReturn == 0 && answer.MoveToLine(1)) {
        version = answer.Value("Version", 127);
        groupName = answer.Value("GroupName", 31);
    }
    if (IDataService* pCloud = m_pSelfStockDS->CloudService()) {
        FWLOG(XLOG_INFO, "自选股设置下载时间");
        pCloud->SetOpt("PutSyncDataKey", groupName.c_str(), 1, version.c_str());
    }
    if (nReturn != 0) {
        // A failure only raises the counter. "serverver" and "LastSyncMD5" keep their values, so
        // the next decision still starts from the last state both sides agreed on.
        const int nFails = StatusInt("SyncFailTimes") + 1;
        SetStatus("SyncFailTimes", nFails);
        FWLOG(XLOG_INFO, "自选股上传失败次数(%d)", nFails);
        Complete(nReturn, FailureText(answer, body, "上传", nReturn).c_str());
        return;
    }
    SetStatus("serverver", version.c_str());
    // The hash of the file before packing, which makes it comparable with the local file's bytes
    // later.
    SetStatus("LastSyncMD5", m_strMD5.c_str());
    if (m_nKind == KIND_GROUP) {
        // The cloud now holds the list sent: removals it lacks are settled.
        m_pSelfStockDS->KeepRemovedHeldBy(m_szCurentGroup, m_strUploadList);
        m_pSelfStockDS->ReportPriInfo(m_szCurentGroup, 0, 1, m_strFileName.c_str());
    } else {
        m_pSelfStockDS->ReportPriInfo(m_strFileName.c_str(), 0, 1, m_strFileName.c_str());
    }
    Complete(0, "数据同步完成");
}
