// EUSysConfig: the system configuration window's view ("SystemConfig",
// built in code). It offers the quote host of cluster "100" or the
// best-host switch, the quote refresh interval, and an HTTP proxy; the
// trading host lists and the lock time are there but hidden.
//
// The configuration is read once, at creation; later showings keep the
// user's edits. Done saves: the interval and lock time into CustomSetting
// (flushed), the host policy through the store, and the proxy into the
// TA-engine configuration only when one of its values changed. Cancel
// saves nothing. Both close the window: the shared KivWindowController
// when m_btwflag is set, else the application delegate's closeSysConfig.
//
// SysConfigWindowController holds the view in a window of its own.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QVariant>
#include <QWidget>

#include "app/SysConfigModel.h"
#include "ui/common/widgets/KivSharedWindowController.h"

class CustomSetting;
class KIVCoreSDKDelegate;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class EUSysConfig : public QWidget, public KivWndDelegate {
    Q_OBJECT
public:
    // Field tags.
    static constexpr int kHostTag = 1;
    static constexpr int kRefreshTag = 3;
    static constexpr int kLockTag = 4;
    static constexpr QSize kViewSize{514, 320};

    // Reads through the application delegate's session bridge and its
    // quote core's CustomSetting (KivSharedWindowController's
    // ApplicationDelegate()).
    explicit EUSysConfig(QWidget* parent = nullptr);
    // Reads through store and writes custom (not owned; may be null).
    EUSysConfig(std::unique_ptr<SysConfigStore> store, CustomSetting* custom, QWidget* parent = nullptr);
    ~EUSysConfig() override;

    void LoadTaAPIXml();
    // Hides and disables the trading host lists, the lock time and their
    // labels.
    void viewWillAppear();
    // Fills the controls from the model and the settings.
    void showInfo();

    void changeFindBest();
    void changeAutoRefresh();
    void changeHttpAgentFlag();
    // The end of editing of the field with that tag (3 interval, 4 lock).
    void controlTextDidEndEditing(int tag);

    void doneButtonClick();
    void cancelButtonClick();
    void saveRefreshPara();
    void SaveTaAPIXml_Proxy();

    void OnCloseWindowController() override {}

    bool m_btwflag() const { return m_shownInSharedWindow; }
    void setM_btwflag(bool flag) { m_shownInSharedWindow = flag; }
    // The trading core's current firm; none in this program.
    QVariant jyQSInfos() const { return m_qsInfos; }
    void setJyQSInfos(const QVariant& infos) { m_qsInfos = infos; }

    const SysConfigModel& model() const { return m_model; }
    const SysConfigProxy& proxy() const { return m_model.proxy(); }

    QComboBox* hqSiteComboBox() const { return m_hqSite; }
    QCheckBox* autoFindbest() const { return m_findBest; }
    QCheckBox* autoRefresh() const { return m_autoRefresh; }
    QLineEdit* refreshCountText() const { return m_refreshText; }
    QCheckBox* httpAgentFlag() const { return m_httpAgent; }
    QLineEdit* agentAddressText() const { return m_agentAddress; }
    QLineEdit* agentPortText() const { return m_agentPort; }
    QLineEdit* agentUserText() const { return m_agentUser; }
    QLineEdit* agentPasswordText() const { return m_agentPassword; }
    QComboBox* sfhqSiteComboBox() const { return m_sfhqSite; }
    QComboBox* jySiteComboBox() const { return m_jySite; }
    QComboBox* xyjySiteComboBox() const { return m_xyjySite; }
    QLabel* sfhqlabelText() const { return m_sfhqLabel; }
    QLabel* jylabelText() const { return m_jyLabel; }
    QLabel* xyjylabelText() const { return m_xyjyLabel; }
    QLineEdit* lockspanText() const { return m_lockText; }
    QLabel* jylockLabel1() const { return m_lockLabel1; }
    QLabel* jylockLabel2() const { return m_lockLabel2; }
    QPushButton* doneButton() const { return m_done; }
    QPushButton* cancelButton() const { return m_cancel; }

    void changeScheme();

private:
    void build();
    void fillHosts();
    void setProxyFieldsEnabled(bool enabled);
    void closeWindow();

    std::unique_ptr<SysConfigStore> m_store;
    CustomSetting* m_custom = nullptr;
    KIVCoreSDKDelegate* m_sdkDelegate = nullptr;
    SysConfigModel m_model;
    bool m_shownInSharedWindow = false;
    QVariant m_qsInfos;

    QComboBox* m_hqSite = nullptr;
    QCheckBox* m_findBest = nullptr;
    QCheckBox* m_autoRefresh = nullptr;
    QLineEdit* m_refreshText = nullptr;
    QCheckBox* m_httpAgent = nullptr;
    QLineEdit* m_agentAddress = nullptr;
    QLineEdit* m_agentPort = nullptr;
    QLineEdit* m_agentUser = nullptr;
    QLineEdit* m_agentPassword = nullptr;
    QComboBox* m_sfhqSite = nullptr;
    QComboBox* m_jySite = nullptr;
    QComboBox* m_xyjySite = nullptr;
    QLabel* m_sfhqLabel = nullptr;
    QLabel* m_jyLabel = nullptr;
    QLabel* m_xyjyLabel = nullptr;
    QLineEdit* m_lockText = nullptr;
    QLabel* m_lockLabel1 = nullptr;
    QLabel* m_lockLabel2 = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The window controller of the system configuration: adopts a window
// (500 by 320, titled and closable), puts a new EUSysConfig in it as its
// content.
class SysConfigWindowController : public QObject {
    Q_OBJECT
public:
    // The window is not owned; the view becomes its child.
    SysConfigWindowController(QWidget* window, KIVCoreSDKDelegate* sdk);
    void initPara();

    EUSysConfig* mainView() const { return m_mainView; }
    void setMainView(EUSysConfig* view) { m_mainView = view; }
    QWidget* window() const { return m_window; }

private:
    QWidget* m_window = nullptr;
    KIVCoreSDKDelegate* m_sdkDelegate = nullptr;
    EUSysConfig* m_mainView = nullptr;
};
