// The dialogs of an uninstall on Windows: the progress dialog with the
// removal steps over the real system, the finish and restart pages and the
// two waiting windows.
#pragma once

#include "app/UninstallDialogs.h"

class CWin32UninstallDialogs : public IUninstallDialogs {
 public:
  bool RunProgressDialog(CInstallInfo& info) override;
  int RunFinishPage(const std::string& title, const std::string& appName, CInstallInfo& info, bool error) override;
  int RunRebootPage(const std::string& title, CInstallInfo& info) override;
  std::unique_ptr<IWaitingWindow> CreateWaitingWindow(EWaitingWindow kind, CInstallInfo& info) override;
};
