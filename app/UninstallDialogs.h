// The dialogs of an uninstall, as the uninstall sequence and the host object
// for scripts see them.
#pragma once

#include <memory>
#include <string>

class CInstallInfo;

// One of the two waiting windows a script shows while it works. The window
// lives until the object is destroyed.
class IWaitingWindow {
 public:
  virtual ~IWaitingWindow() = default;
  // Shows the window with the prompt (empty: the default text). A window
  // that is shown already only takes the new prompt.
  virtual void Show(const std::string& prompt) = 0;
};

enum class EWaitingWindow {
  kSmall,       // "Waiting..." (resource 2003)
  kWithBanner,  // the page with the top banner (resource 127)
};

class IUninstallDialogs {
 public:
  virtual ~IUninstallDialogs() = default;
  // Shows the progress dialog modally; its worker runs every removal step.
  // True when it ended with OK.
  virtual bool RunProgressDialog(CInstallInfo& info) = 0;
  // Shows the finish page modally; returns the page's dialog state.
  virtual int RunFinishPage(const std::string& title, const std::string& appName, CInstallInfo& info,
                            bool error) = 0;
  // Shows the restart page modally; returns its dialog state. Finish with
  // "Yes" selected sets the restart request of info.
  virtual int RunRebootPage(const std::string& title, CInstallInfo& info) = 0;
  // A waiting window of that kind, not shown yet.
  virtual std::unique_ptr<IWaitingWindow> CreateWaitingWindow(EWaitingWindow kind, CInstallInfo& info) = 0;
};
