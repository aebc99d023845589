// Stand-ins for the dialogs of an uninstall: the progress dialog runs the
// real removal worker and steps (over whatever stand-ins are installed)
// without a window; the pages answer with set states; everything shown is
// written to one log, in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/UninstallDialogs.h"

struct CFinishCall {
  std::string title, appName;
  CInstallInfo* info = nullptr;
  bool error = true;
};

class CFakeUninstallDialogs : public IUninstallDialogs {
 public:
  bool RunProgressDialog(CInstallInfo& info) override;
  int RunFinishPage(const std::string& title, const std::string& appName, CInstallInfo& info, bool error) override;
  // Answers with m_nRebootState; state 5 with m_bRebootYes requests the restart.
  int RunRebootPage(const std::string& title, CInstallInfo& info) override;
  std::unique_ptr<IWaitingWindow> CreateWaitingWindow(EWaitingWindow kind, CInstallInfo& info) override;

  // False: the progress dialog ends otherwise than with OK and removes nothing.
  bool m_bProgressOk = true;
  int m_nProgressRuns = 0;
  std::vector<CFinishCall> m_finishCalls;
  int m_nFinishState = 5;
  std::vector<std::string> m_rebootTitles;
  int m_nRebootState = 5;
  bool m_bRebootYes = true;
  // "progress", "finish", "reboot", "small: <prompt>", "banner: <prompt>",
  // "close small", "close banner", in the order they happened.
  std::vector<std::string> m_log;
  // Waiting windows made and not yet destroyed.
  int m_nOpenWindows = 0;
};
