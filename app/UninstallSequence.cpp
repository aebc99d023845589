#include "app/UninstallApp.h"
#include "app/Text.h"
#include "app/UninstallDialogs.h"
#include "app/UninstallHost.h"
#include "app/Utilities.h"
#include "system/FileSystem.h"
#include "system/Platform.h"
#include "system/Shell.h"
#include "system/UserInterface.h"

namespace {

// A banner bitmap of the module folder, or empty when there is none.
std::string BannerPath(const std::string& folder, const std::string& name) {
  std::string path = folder + "\\" + name;
  return FileExists(path) ? path : std::string();
}

}  // namespace

std::string QuoteFolderArgument(const std::string& folder) {
  std::string text = folder;
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return "\"" + text + "\"";
}

int CUninstallApp::RunUninstall() {
  m_info.m_strRecordPath = m_strModuleDir + "\\Setup.qsf";
  m_info.LoadRecord();
  m_strTopBarPath = BannerPath(m_strModuleDir, "TopBar.bmp");
  m_strLeftBarPath = BannerPath(m_strModuleDir, "LeftBar.bmp");
  std::string script = m_info.ReadMainScriptFile();
  int result = (!script.empty() && m_info.m_record.sftype() == 2) ? ScriptUninstall(script) : DefaultUninstall();
  if (m_info.m_nState == kStateContinue) {
    std::string folder = m_info.ReadUninstallFolder();
    if (!folder.empty()) LaunchFolderCleanup(folder);
  }
  return result;
}

int CUninstallApp::DefaultUninstall() {
  if (!m_pDialogs || !m_pDialogs->RunProgressDialog(m_info)) return 0;
  // The default path never reports a failure on its finish page.
  m_pDialogs->RunFinishPage(MakeUninstallTitle(&m_info), m_info.GetAppName(), m_info, false);
  return 1;
}

int CUninstallApp::ScriptUninstall(const std::string& scriptText) {
  // A load error stays in the engine: an "OnUninstall" read before it fails
  // with that error when it is called.
  m_engine.LoadScriptText(scriptText);
  m_engine.RegisterObject("Uninstall", new CUninstallHost(*this));
  if (!m_engine.FunctionExists("OnUninstall")) {
    DefaultUninstall();
    return 1;
  }
  m_engine.m_strVBScript = m_info.ReadSecondScriptFile();
  if (!RaiseEvent("OnUninstall")) return 0;
  // A script that cancelled gets no further events.
  for (const char* event : {"OnUninstallProcess", "OnUninstallFinish"}) {
    if (m_info.m_nState != kStateContinue) return 1;
    if (!RaiseEvent(event)) return 0;
  }
  return 1;
}

bool CUninstallApp::RaiseEvent(const std::string& name) {
  if (!m_engine.FunctionExists(name)) return true;
  m_engine.CallFunction(name, nullptr);
  if (m_engine.m_nError == 0) return true;
  ReportScriptError();
  return false;
}

void CUninstallApp::ReportScriptError() {
  std::string text = StrFormat("ErrorCode:%d , ErrorLine=%d , ErrorWord=%s", static_cast<int>(m_engine.m_nErrorCode),
                               static_cast<int>(m_engine.m_nErrorLine), m_engine.m_strErrorWord.c_str());
  Sys().ui->ShowMessageBox(text, "error", kMbOk);
}

void CUninstallApp::LaunchFolderCleanup(const std::string& folder) {
  IFileSystem& fs = *Sys().files;
  std::string program = fs.GetModuleFilePath();
  std::string temp = fs.GetTempFolder();
  if (program.empty() || temp.empty()) return;
  if (temp.back() != '\\') temp += '\\';
  std::string target = temp + "strQSTemp.exe";
  if (!fs.CopyFileOver(program, target)) return;
  Sys().shell->Execute("Open", target, QuoteFolderArgument(folder), "", kSwShow);
}
