#include "app/UninstallHost.h"

#include "app/Text.h"
#include "app/UninstallApp.h"
#include "app/Utilities.h"
#include "script/runtime/CallFrame.h"
#include "script/runtime/ScriptInterpreter.h"
#include "script/runtime/ValueSet.h"
#include "system/ServiceControl.h"

namespace {

const char kStateVariable[] = "@@LastDialogState";

// Waits for a stopped service with window messages let through, so that
// the waiting windows keep painting.
constexpr bool kPumpWhileWaiting = true;

}  // namespace

std::string DialogStateName(int state) {
  static const char* const kNames[] = {"Back", "Next", "Cancel", "RebootInstall", "Finish"};
  if (state < 1 || state > 5) return std::string();
  return kNames[state - 1];
}

// Looked up in this order; the first name that matches runs.
const CUninstallHost::CMethodEntry CUninstallHost::kMethods[] = {
    {"DoDialog", &CUninstallHost::DoDialog},
    {"UnInstall", &CUninstallHost::UnInstall},
    {"CancelUninstall", &CUninstallHost::CancelUninstall},
    {"ServiceIsRun", &CUninstallHost::ServiceIsRun},
    {"StopService", &CUninstallHost::StopService},
    {"StopServiceAndWait", &CUninstallHost::StopServiceAndWait},
    {"UnInstallService", &CUninstallHost::UnInstallService},
    {"RebootComputer", &CUninstallHost::RebootComputer},
    {"ShowSWaitingDlg", &CUninstallHost::ShowSWaitingDlg},
    {"CloseSWaitingDlg", &CUninstallHost::CloseSWaitingDlg},
    {"ShowWaitingDlg", &CUninstallHost::ShowWaitingDlg},
    {"CloseWaitingDlg", &CUninstallHost::CloseWaitingDlg},
};

CUninstallHost::CUninstallHost(CUninstallApp& app) : m_app(app) { SetInstanceName("Uninstall"); }

CUninstallHost::~CUninstallHost() {
  m_pBannerWaitDlg.reset();
  m_pWaitDlg.reset();
}

int32_t CUninstallHost::Invoke(const std::string& method, CCallFrame& frame) {
  for (const CMethodEntry& entry : kMethods) {
    if (EqualsNoCase(method, entry.name)) {
      (this->*entry.method)(frame);
      return 1;
    }
  }
  return 0;
}

void CUninstallHost::DoDialog(CCallFrame& frame) {
  int state = ShowDialog(frame.GetArgumentText(1, true));
  IScriptInterpreter* engine = frame.m_pInterpreter ? frame.m_pInterpreter : GetInterpreter();
  if (engine) engine->SetVariableText(kStateVariable, DialogStateName(state));
}

int CUninstallHost::ShowDialog(const std::string& name) {
  IUninstallDialogs* dialogs = m_app.m_pDialogs;
  CInstallInfo& info = m_app.m_info;
  if (!dialogs) return 0;
  // Only this name is matched with regard to letter case.
  if (name == "SdRemoveFile") {
    dialogs->RunProgressDialog(info);
    return 0;
  }
  // The finish page reports "Finish" after Finish and "Cancel" after Escape
  // or the close box, as the restart page does.
  if (EqualsNoCase(name, "SdUninstallFinish"))
    return dialogs->RunFinishPage(MakeUninstallTitle(&info), info.GetAppName(), info, false);
  if (EqualsNoCase(name, "SdUninstallReboot")) return dialogs->RunRebootPage(MakeUninstallTitle(&info), info);
  return 0;
}

void CUninstallHost::UnInstall(CCallFrame&) { m_app.DefaultUninstall(); }

void CUninstallHost::CancelUninstall(CCallFrame&) { m_app.m_info.SetCancelled(); }

void CUninstallHost::ServiceIsRun(CCallFrame& frame) {
  // Whether the service runs is not looked at: installed is enough.
  frame.SetResultTyped(ServiceExists(frame.GetArgumentText(1, true)) ? "1" : "0", VALUE_INT);
}

void CUninstallHost::StopService(CCallFrame& frame) {
  CServiceHandle service;
  if (service.Open(frame.GetArgumentText(1, true), kServiceAllAccess)) service.Stop();
}

void CUninstallHost::StopServiceAndWait(CCallFrame& frame) {
  CServiceHandle service;
  bool stopped = false;
  if (service.Open(frame.GetArgumentText(1, true), kServiceAllAccess)) {
    service.Stop();
    stopped = service.WaitForStopped(kPumpWhileWaiting);
  }
  frame.SetResultTyped(stopped ? "1" : "0", VALUE_INT);
}

void CUninstallHost::UnInstallService(CCallFrame& frame) { DeleteServiceByName(frame.GetArgumentText(1, true)); }

void CUninstallHost::RebootComputer(CCallFrame&) { m_app.m_info.m_bReboot = 1; }

void CUninstallHost::ShowSWaitingDlg(CCallFrame& frame) {
  ShowWaiting(m_pWaitDlg, EWaitingWindow::kSmall, PromptOf(frame));
}

void CUninstallHost::CloseSWaitingDlg(CCallFrame&) { m_pWaitDlg.reset(); }

void CUninstallHost::ShowWaitingDlg(CCallFrame& frame) {
  ShowWaiting(m_pBannerWaitDlg, EWaitingWindow::kWithBanner, PromptOf(frame));
}

void CUninstallHost::CloseWaitingDlg(CCallFrame&) { m_pBannerWaitDlg.reset(); }

void CUninstallHost::ShowWaiting(std::unique_ptr<IWaitingWindow>& window, EWaitingWindow kind,
                                 const std::string& prompt) {
  // A window that is shown already keeps its place and takes the new
  // prompt: a second window would outlive the object that closes it.
  if (!window && m_app.m_pDialogs) window = m_app.m_pDialogs->CreateWaitingWindow(kind, m_app.m_info);
  if (window) window->Show(prompt);
}

std::string CUninstallHost::PromptOf(const CCallFrame& frame) {
  CScriptVariable* argument = frame.GetArgument(1);
  if (!argument || argument->GetKind() != VALUE_REFERENCE || !frame.m_pInterpreter) return std::string();
  CScriptVariable* variable = frame.m_pInterpreter->FindVariable(argument->GetText());
  if (!variable || variable->GetKind() != VALUE_OBJECT) return std::string();
  CScriptObject* object = variable->GetScriptObject();
  if (!object || !EqualsNoCase(object->GetTypeName(), "CValueSet")) return std::string();
  // A class registered under that name need not be a value set.
  auto* set = dynamic_cast<CValueSet*>(object);
  return set ? set->GetValueText("Prompt") : std::string();
}
