#include "tests/fakes/FakeUninstallDialogs.h"

#include "records/InstallInfo.h"
#include "removal/RemovalWorker.h"
#include "removal/SystemRemovalSteps.h"

namespace {

class CQuietView : public IRemovalView {
  void SetStatus(const std::string&) override {}
  void SetProgressRange(uint16_t) override {}
  void SetProgressPos(int) override {}
  void ShowRemoveLabel(bool) override {}
};

class CFakeWaitingWindow : public IWaitingWindow {
 public:
  CFakeWaitingWindow(CFakeUninstallDialogs& dialogs, const std::string& name) : m_dialogs(dialogs), m_name(name) {
    ++m_dialogs.m_nOpenWindows;
  }
  ~CFakeWaitingWindow() override {
    --m_dialogs.m_nOpenWindows;
    m_dialogs.m_log.push_back("close " + m_name);
  }
  void Show(const std::string& prompt) override { m_dialogs.m_log.push_back(m_name + ": " + prompt); }

 private:
  CFakeUninstallDialogs& m_dialogs;
  std::string m_name;
};

}  // namespace

bool CFakeUninstallDialogs::RunProgressDialog(CInstallInfo& info) {
  ++m_nProgressRuns;
  m_log.push_back("progress");
  if (!m_bProgressOk) return false;
  CQuietView view;
  CSystemRemovalSteps steps;
  CRemovalWorker(info, view, steps).Run();
  return true;
}

int CFakeUninstallDialogs::RunFinishPage(const std::string& title, const std::string& appName, CInstallInfo& info,
                                         bool error) {
  m_finishCalls.push_back(CFinishCall{title, appName, &info, error});
  m_log.push_back("finish");
  return m_nFinishState;
}

int CFakeUninstallDialogs::RunRebootPage(const std::string& title, CInstallInfo& info) {
  m_rebootTitles.push_back(title);
  m_log.push_back("reboot");
  if (m_nRebootState == 5 && m_bRebootYes) info.m_bReboot = 1;
  return m_nRebootState;
}

std::unique_ptr<IWaitingWindow> CFakeUninstallDialogs::CreateWaitingWindow(EWaitingWindow kind, CInstallInfo&) {
  return std::make_unique<CFakeWaitingWindow>(*this, kind == EWaitingWindow::kSmall ? "small" : "banner");
}
