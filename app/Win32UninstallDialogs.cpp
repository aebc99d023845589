#include "app/Win32UninstallDialogs.h"

#include "app/Utilities.h"
#include "records/InstallInfo.h"
#include "removal/FinishDialog.h"
#include "removal/ProgressDialog.h"
#include "removal/RebootDialog.h"
#include "removal/SystemRemovalSteps.h"
#include "removal/WaitingDialogs.h"
#include "resources/resource.h"

namespace {

// A modeless waiting dialog without owner, destroyed with this object.
template <class TDialog>
class CWaitingWindow : public IWaitingWindow {
 public:
  explicit CWaitingWindow(CInstallInfo& info) { m_dialog.m_pInfo = &info; }
  ~CWaitingWindow() override { m_dialog.DestroyWindow(); }

  void Show(const std::string& prompt) override {
    m_dialog.m_strPrompt = prompt;
    if (m_dialog.GetHwnd()) {
      // Shown already: the one window takes the new prompt.
      m_dialog.SetItemText(IDC_MAIN_TEXT, prompt.empty() ? LoadText(1019, m_dialog.m_pInfo) : prompt);
      return;
    }
    if (!m_dialog.CreateModeless()) return;
    m_dialog.CenterWindow();
    UpdateWindow(m_dialog.GetHwnd());
    ShowWindow(m_dialog.GetHwnd(), SW_SHOW);
  }

 private:
  TDialog m_dialog;
};

}  // namespace

bool CWin32UninstallDialogs::RunProgressDialog(CInstallInfo& info) {
  CSystemRemovalSteps steps;
  CSdUnCopyFileDlg dialog(steps);
  dialog.m_pInfo = &info;
  return dialog.DoModal() == IDOK;
}

int CWin32UninstallDialogs::RunFinishPage(const std::string& title, const std::string& appName, CInstallInfo& info,
                                          bool error) {
  CSdUnInstallFinishDlg page;
  page.m_strTitle = title;
  page.m_strAppName = appName;
  page.m_pInfo = &info;
  page.m_bError = error ? 1 : 0;
  page.DoModal();
  return page.m_nState;
}

int CWin32UninstallDialogs::RunRebootPage(const std::string& title, CInstallInfo& info) {
  CSdUninstallRebootDlg page;
  page.m_strTitle = title;
  page.m_strAppName = info.GetAppName();
  page.m_pInfo = &info;
  page.DoModal();
  return page.m_nState;
}

std::unique_ptr<IWaitingWindow> CWin32UninstallDialogs::CreateWaitingWindow(EWaitingWindow kind, CInstallInfo& info) {
  if (kind == EWaitingWindow::kWithBanner) return std::make_unique<CWaitingWindow<CBannerWaitingDlg>>(info);
  return std::make_unique<CWaitingWindow<CWaitingDlg>>(info);
}
