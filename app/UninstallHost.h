// The object "Uninstall" that an installation's script calls: it shows the
// uninstaller's dialogs, runs the removal, cancels the rest of the
// uninstall, controls services, requests a restart and shows the waiting
// windows. The script engine holds it once it is registered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/UninstallDialogs.h"
#include "script/runtime/ScriptObject.h"

class CUninstallApp;

// The name "DoDialog" stores in "@@LastDialogState" for a dialog state:
// "Back", "Next", "Cancel", "RebootInstall", "Finish" for 1 to 5, else empty.
std::string DialogStateName(int state);

class CUninstallHost : public CScriptObject {
 public:
  // app: the application whose install information, dialogs and default
  // uninstall the methods use; it outlives the object.
  explicit CUninstallHost(CUninstallApp& app);
  // Closes the waiting window with banner, then the small one.
  ~CUninstallHost() override;

  // The methods of the table, names in any letter case; 0 for any other name.
  int32_t Invoke(const std::string& method, CCallFrame& frame) override;
  // The object has no member variables.
  CScriptVariable* FindMember(const std::string& name) override { return nullptr; }

  std::unique_ptr<IWaitingWindow> m_pWaitDlg;
  std::unique_ptr<IWaitingWindow> m_pBannerWaitDlg;

 private:
  typedef void (CUninstallHost::*Method)(CCallFrame& frame);
  struct CMethodEntry {
    const char* name;
    Method method;
  };
  static const CMethodEntry kMethods[];

  void DoDialog(CCallFrame& frame);
  void UnInstall(CCallFrame& frame);
  void CancelUninstall(CCallFrame& frame);
  void ServiceIsRun(CCallFrame& frame);
  void StopService(CCallFrame& frame);
  void StopServiceAndWait(CCallFrame& frame);
  void UnInstallService(CCallFrame& frame);
  void RebootComputer(CCallFrame& frame);
  void ShowSWaitingDlg(CCallFrame& frame);
  void CloseSWaitingDlg(CCallFrame& frame);
  void ShowWaitingDlg(CCallFrame& frame);
  void CloseWaitingDlg(CCallFrame& frame);

  // The dialog state of the named dialog after it was shown; 0 when the
  // name shows nothing or no dialog, or the progress dialog, has a state.
  int ShowDialog(const std::string& name);
  // Creates the window when it does not exist yet, then shows the prompt.
  void ShowWaiting(std::unique_ptr<IWaitingWindow>& window, EWaitingWindow kind, const std::string& prompt);
  // The "Prompt" of the CValueSet variable that argument 1 names; empty
  // for any other argument.
  static std::string PromptOf(const CCallFrame& frame);

  CUninstallApp& m_app;
};
