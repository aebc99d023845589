// UnInstall.exe end to end with an installation's script: a scrambled
// "ms.dll" beside the record drives the uninstall through the object
// "Uninstall". The scripts leave marks in the registry (SetRegStrValue) so
// that the test sees which events ran and what the dialogs reported.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/E2eSupport.h"
#include "tests/shared/ScriptFiles.h"

using namespace e2e;

namespace {

typedef std::vector<std::string> Texts;

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// One installation of "E2E Script <tag>": two files, a folder, a registry
// key, the Add/Remove Programs entry and the record with its script. The
// script's marks go to HKCU\Software\E2E Script Marks <tag>, which exists
// beforehand (SetRegStrValue creates no keys).
struct CScriptedInstall {
  CScriptedInstall(const std::string& tag, const std::string& script, const std::string& typeKeys =
                                                                          "sfentype=2\r\nsftype=2\r\n")
      : app("C:\\Program Files\\E2E Script " + tag),
        uninstall(app + "\\Uninst"),
        company("Software\\E2E Script Co " + tag),
        marks("Software\\E2E Script Marks " + tag),
        guid("{E2E05C00-0000-4000-8000-0000000000" + tag + "}"),
        name("E2E Script " + tag) {
    WriteText(app + "\\readme.txt", "read me");
    WriteText(app + "\\data\\state.ini", "[s]");
    SetRegString(HKEY_CURRENT_USER, company + "\\App", "Window", "1");
    SetRegString(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + guid, "DisplayName", name);
    SetRegString(HKEY_CURRENT_USER, marks, "", "");
    program = PlaceProgram(uninstall);
    WriteText(uninstall + "\\Setup.qsf",
              "[CopyFile]\r\nItem1=" + app + "\\readme.txt\r\nItem2=" + app + "\\data\\state.ini\r\nCount=2\r\n"
              "[CreateDir]\r\nItem1=" + app + "\\data\r\nCount=1\r\n"
              "[RegItem]\r\nItem1=Key,HKEY_CURRENT_USER," + company + ",App\r\nCount=1\r\n"
              "[Comm]\r\nUnInstallFolder=" + uninstall + "\r\nAppName=" + name + "\r\nGUID=" + guid +
              "\r\nDescPath=" + app + "\r\n" + typeKeys);
    WriteText(uninstall + "\\ms.dll", Scramble(WithCrLf(script)));
  }

  // The VexScript line that stores a text under the name in the marks key;
  // the text is a quoted literal or a variable's name.
  std::string Mark(const std::string& valueName, const std::string& text = "\"1\"") const {
    std::string path;
    for (char c : marks) {
      path += c;
      if (c == '\\') path += '\\';
    }
    return "SetRegStrValue(\"HKEY_CURRENT_USER\", \"" + path + "\", \"" + valueName + "\", " + text + ")";
  }
  Texts MarkNames() const {
    Texts names = RegValueNames(HKEY_CURRENT_USER, marks);
    names.erase(std::remove(names.begin(), names.end(), ""), names.end());
    return names;
  }
  bool Removed() const {
    return !Exists(app + "\\readme.txt") && !Exists(app + "\\data") &&
           !RegKeyExists(HKEY_CURRENT_USER, company + "\\App") &&
           !RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + guid);
  }
  bool Untouched() const {
    return Exists(app + "\\readme.txt") && Exists(app + "\\data\\state.ini") &&
           RegKeyExists(HKEY_CURRENT_USER, company + "\\App") &&
           RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + guid);
  }

  std::string app, uninstall, company, marks, guid, name, program;
};

// The three events, each leaving its mark first, with a statement of its own.
std::string Events(const CScriptedInstall& i, const std::string& onUninstall, const std::string& onProcess = "",
                   const std::string& onFinish = "") {
  return "Function void OnUninstall()\n{\n  " + i.Mark("OnUninstall") + "\n  " + onUninstall + "\n}\n" +
         "Function void OnUninstallProcess()\n{\n  " + i.Mark("OnUninstallProcess") + "\n  " + onProcess + "\n}\n" +
         "Function void OnUninstallFinish()\n{\n  " + i.Mark("OnUninstallFinish") + "\n  " + onFinish + "\n}\n";
}

// Builds the installation with a script made from it.
template <class TScript>
CScriptedInstall Install(const std::string& tag, TScript script, const std::string& typeKeys = "sfentype=2\r\nsftype=2\r\n") {
  CScriptedInstall probe(tag, "", typeKeys);
  WriteText(probe.uninstall + "\\ms.dll", Scramble(WithCrLf(script(probe))));
  return probe;
}

const std::vector<std::pair<std::string, std::string>> kDefaultAnswers = {
    {"Are you sure you want to uninstall", "press:Yes"},
    {"Program is uninstalling", "none"},
    {"Uninstall Wizard Complete", "press:Finish"}};

// The titles of the dialogs met, without the progress dialog ("Uninstall"):
// a small installation's progress dialog may come and go between two looks
// of the driver.
Texts Titles(const CRunResult& run) {
  Texts titles;
  for (const CDialogRecord& d : run.dialogs)
    if (d.title != "Uninstall") titles.push_back(d.title);
  return titles;
}

const Texts kAllEvents = {"OnUninstall", "OnUninstallFinish", "OnUninstallProcess"};

TEST(ScriptedUninstall, ScriptThatCallsUnInstallRemovesTheInstallationAndRaisesTheLaterEvents) {
  CScriptedInstall install = Install("A1", [](const CScriptedInstall& i) { return Events(i, "Uninstall.UnInstall()"); });
  CRunResult run = RunProgram("\"" + install.program + "\"", kDefaultAnswers, "scripted-removal");
  EXPECT_EQ(Titles(run), Texts({install.name, "Uninstall " + install.name})) << run.log;
  EXPECT_TRUE(install.Removed());
  EXPECT_EQ(install.MarkNames(), kAllEvents);
  EXPECT_TRUE(WaitUntilGone(install.uninstall, 10000)) << "the uninstall folder stayed";
}

TEST(ScriptedUninstall, ScriptThatDoesNotCallUnInstallRemovesNothingYetTheUninstallFolderGoes) {
  CScriptedInstall install = Install("A2", [](const CScriptedInstall& i) { return Events(i, ""); });
  CRunResult run = RunProgram("\"" + install.program + "\"", kDefaultAnswers, "scripted-no-removal");
  EXPECT_EQ(Titles(run), Texts({install.name})) << run.log;
  EXPECT_TRUE(install.Untouched());
  EXPECT_EQ(install.MarkNames(), kAllEvents);
  EXPECT_TRUE(WaitUntilGone(install.uninstall, 10000)) << "the uninstall folder stayed";
  EXPECT_TRUE(Exists(install.app));
}

TEST(ScriptedUninstall, CancelInTheFirstEventStopsTheLaterEventsAndKeepsTheUninstallFolder) {
  CScriptedInstall install = Install("A3", [](const CScriptedInstall& i) {
    return Events(i, "Uninstall.UnInstall()\n  Uninstall.CancelUninstall()");
  });
  CRunResult run = RunProgram("\"" + install.program + "\"", kDefaultAnswers, "scripted-cancel-first");
  EXPECT_EQ(Titles(run), Texts({install.name, "Uninstall " + install.name})) << run.log;
  EXPECT_TRUE(install.Removed());
  EXPECT_EQ(install.MarkNames(), Texts{"OnUninstall"});
  EXPECT_TRUE(Exists(install.uninstall + "\\UnInstall.exe"));
  EXPECT_TRUE(Exists(install.uninstall + "\\Setup.qsf"));
}

TEST(ScriptedUninstall, CancelInTheLastEventOnlyKeepsTheUninstallFolder) {
  CScriptedInstall install = Install("A4", [](const CScriptedInstall& i) {
    return Events(i, "Uninstall.UnInstall()", "", "Uninstall.CancelUninstall()");
  });
  CRunResult run = RunProgram("\"" + install.program + "\"", kDefaultAnswers, "scripted-cancel-last");
  EXPECT_EQ(Titles(run), Texts({install.name, "Uninstall " + install.name})) << run.log;
  EXPECT_TRUE(install.Removed());
  EXPECT_EQ(install.MarkNames(), kAllEvents);
  EXPECT_TRUE(Exists(install.uninstall + "\\UnInstall.exe"));
}

struct CErrorCase {
  const char* tag;
  const char* onUninstall;
  const char* extraLines;  // after the events
  const char* box;
};

class ScriptError : public ::testing::TestWithParam<CErrorCase> {};

TEST_P(ScriptError, ShowsTheErrorBoxAndRaisesNoFurtherEvents) {
  const CErrorCase& c = GetParam();
  CScriptedInstall install = Install(c.tag, [&c](const CScriptedInstall& i) {
    return Events(i, c.onUninstall) + c.extraLines;
  });
  CRunResult run = RunProgram("\"" + install.program + "\"",
                              {{"Are you sure you want to uninstall", "press:Yes"}, {"ErrorCode", "press:OK"}},
                              std::string("scripted-error-") + c.tag);
  ASSERT_EQ(run.dialogs.size(), 2u) << run.log;
  const CDialogRecord& box = run.dialogs[1];
  EXPECT_EQ(box.title, "error");
  EXPECT_EQ(box.Statics(), Texts{c.box});
  EXPECT_EQ(box.Buttons(), Texts{"OK"});
  EXPECT_EQ(run.exitCode, 0u) << "the program ended by itself";
  EXPECT_EQ(install.MarkNames(), Texts{"OnUninstall"});
  EXPECT_TRUE(install.Untouched());
  // The state stayed "continue": the copy still deletes the uninstall folder.
  EXPECT_TRUE(WaitUntilGone(install.uninstall, 10000)) << "the uninstall folder stayed";
}

const CErrorCase kErrorCases[] = {
    {"E1", "Uninstall.Bogus(1)", "", "ErrorCode:8 , ErrorLine=3 , ErrorWord=Uninstall.Bogus"},
    // Recursion without end stops at the depth limit, at the calling line.
    {"E2", "Deep()", "Function void Deep()\n{\n  Deep()\n}\n", "ErrorCode:16 , ErrorLine=17 , ErrorWord=Deep"},
};

INSTANTIATE_TEST_SUITE_P(Errors, ScriptError, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<CErrorCase>& info) {
                           return info.index == 0 ? std::string("UnknownMethod") : std::string("EndlessRecursion");
                         });

// Wine carries out a restart request by starting its session manager,
// wineboot.exe, with "--kill" (forced; without "--shutdown": a restart),
// which ends every program of the session. While this object lives, a
// recorder of ours takes its place (the file replaced, and the native file
// preferred to Wine's own for processes that start from now on), so that
// the test sees the request and lives on.
class CSessionEndRecorder {
 public:
  CSessionEndRecorder() {
    char system[MAX_PATH] = {0};
    GetSystemDirectoryA(system, MAX_PATH);
    m_strBoot = std::string(system) + "\\wineboot.exe";
    m_strSaved = m_strBoot + ".saved";
    m_strLog = TempFolder() + "\\session-end-requests.txt";
    DeleteFileA(m_strLog.c_str());
    EXPECT_TRUE(MoveFileExA(m_strBoot.c_str(), m_strSaved.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(CopyFileA((Here() + "\\session_end_recorder.exe").c_str(), m_strBoot.c_str(), FALSE));
    SetRegString(HKEY_CURRENT_USER, kOverrides, "wineboot.exe", "native");
  }
  ~CSessionEndRecorder() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kOverrides, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, "wineboot.exe");
      RegCloseKey(key);
    }
    DeleteFileA(m_strBoot.c_str());
    MoveFileExA(m_strSaved.c_str(), m_strBoot.c_str(), 0);
  }
  // The requests recorded, waiting a moment for one that is on its way.
  std::string Requests(DWORD waitMs) const {
    DWORD start = GetTickCount();
    while (!Exists(m_strLog) && GetTickCount() - start < waitMs) Sleep(100);
    Sleep(200);
    return ReadText(m_strLog);
  }

 private:
  static constexpr const char* kOverrides = "Software\\Wine\\DllOverrides";
  std::string m_strBoot, m_strSaved, m_strLog;
};

struct CRebootCase {
  const char* tag;
  const char* actions;
  const char* state;
  bool restart;
};

class RestartPage : public ::testing::TestWithParam<CRebootCase> {};

TEST_P(RestartPage, StoresTheStateAndFinishWithYesRestartsWindowsWhenTheProgramEnds) {
  const CRebootCase& c = GetParam();
  CSessionEndRecorder recorder;
  CScriptedInstall install = Install(c.tag, [](const CScriptedInstall& i) {
    return Events(i, "Uninstall.UnInstall()\n  Uninstall.DoDialog(\"SdUninstallReboot\")\n  " +
                         i.Mark("State", "@@LastDialogState"));
  });
  // The restart page has the finish page's heading: its own rule comes first.
  std::vector<std::pair<std::string, std::string>> answers = {{"restart your computer", c.actions}};
  answers.insert(answers.end(), kDefaultAnswers.begin(), kDefaultAnswers.end());
  CRunResult run = RunProgram("\"" + install.program + "\"", answers, std::string("scripted-restart-") + c.tag);
  ASSERT_EQ(Titles(run), Texts({install.name, "Uninstall " + install.name, "Uninstall " + install.name})) << run.log;
  const CDialogRecord& page = run.dialogs.back();
  EXPECT_EQ(page.title, "Uninstall " + install.name);
  EXPECT_EQ(page.Buttons(), Texts({"Yes,I want to restart my computer now.", "No,I will restart my computer later.",
                                   "< &Back", "Finish"}));
  EXPECT_EQ(RegString(HKEY_CURRENT_USER, install.marks, "State"), c.state);
  EXPECT_EQ(install.MarkNames(), Texts({"OnUninstall", "OnUninstallFinish", "OnUninstallProcess", "State"}));
  std::string requests = recorder.Requests(c.restart ? 10000 : 2000);
  if (c.restart) {
    EXPECT_NE(requests.find("wineboot.exe --kill"), std::string::npos) << requests;
    EXPECT_EQ(requests.find("--shutdown"), std::string::npos) << requests;
  } else {
    EXPECT_EQ(requests, "");
  }
  EXPECT_TRUE(WaitUntilGone(install.uninstall, 10000)) << "the uninstall folder stayed";
}

const CRebootCase kRebootCases[] = {
    {"R1", "press:Finish", "Finish", true},
    {"R2", "radio:No,I will restart my computer later.;press:Finish", "Finish", false},
    {"R3", "escape", "Cancel", false},
};

std::string RebootCaseName(const ::testing::TestParamInfo<CRebootCase>& info) {
  const char* names[] = {"FinishWithYes", "FinishWithNo", "Escape"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Answers, RestartPage, ::testing::ValuesIn(kRebootCases), RebootCaseName);

TEST(ScriptedUninstall, ScriptTypesOtherThan2RunTheDefaultUninstallWithMsDllPresent) {
  for (const char* keys : {"sfentype=0\r\nsftype=2\r\n", "sfentype=2\r\nsftype=1\r\n"}) {
    SCOPED_TRACE(keys);
    std::string tag = keys[9] == '0' ? "T1" : "T2";
    CScriptedInstall install = Install(
        tag, [](const CScriptedInstall& i) { return Events(i, "Uninstall.CancelUninstall()"); }, keys);
    CRunResult run = RunProgram("\"" + install.program + "\"", kDefaultAnswers, "default-with-ms-dll-" + tag);
    EXPECT_EQ(Titles(run), Texts({install.name, "Uninstall " + install.name})) << run.log;
    EXPECT_TRUE(install.Removed());
    EXPECT_TRUE(install.MarkNames().empty());
    EXPECT_TRUE(WaitUntilGone(install.uninstall, 10000)) << "the uninstall folder stayed";
  }
}

// The waiting windows show the prompt of a value set while the script
// waits for a service of the installation that takes a moment to stop.
TEST(ScriptedUninstall, WaitingWindowsShowThePromptWhileTheScriptStopsServices) {
  CScriptedInstall install = Install("W1", [](const CScriptedInstall& i) {
    return "Var CValueSet v\nVar int stopped\n" +
           Events(i,
                  "v.SetValue(\"Prompt\", \"Stopping the first service...\")\n  Uninstall.ShowWaitingDlg(v)\n"
                  "  stopped = Uninstall.StopServiceAndWait(\"E2EScriptSvcW1a\")\n  " +
                      i.Mark("FirstStopped", "stopped") +
                      "\n  Uninstall.CloseWaitingDlg()\n"
                      "  v.SetValue(\"Prompt\", \"Stopping the second service...\")\n  Uninstall.ShowSWaitingDlg(v)\n"
                      "  stopped = Uninstall.StopServiceAndWait(\"E2EScriptSvcW1b\")\n  " +
                      i.Mark("SecondStopped", "stopped") + "\n  Uninstall.CloseSWaitingDlg()\n  Uninstall.UnInstall()");
  });
  std::string service = install.app + "\\Service.exe";
  ASSERT_TRUE(CopyFileA((Here() + "\\svc_peer_slow_stop.exe").c_str(), service.c_str(), FALSE));
  ASSERT_TRUE(RegisterService("E2EScriptSvcW1a", "\"" + service + "\" a"));
  ASSERT_TRUE(RegisterService("E2EScriptSvcW1b", "\"" + service + "\" b"));
  DWORD first = StartServiceAndWait("E2EScriptSvcW1a");
  DWORD second = StartServiceAndWait("E2EScriptSvcW1b");
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);

  CRunResult run = RunProgram("\"" + install.program + "\"",
                              {{"Are you sure you want to uninstall", "press:Yes"},
                               {"Stopping the", "none"},
                               {"Program is uninstalling", "none"},
                               {"Uninstall Wizard Complete", "press:Finish"}},
                              "scripted-waiting");
  ASSERT_EQ(Titles(run), Texts({install.name, "Install", "Waiting...", "Uninstall " + install.name})) << run.log;
  EXPECT_EQ(run.dialogs[1].Control(2029)->text, "Stopping the first service...");
  EXPECT_EQ(run.dialogs[2].Control(2029)->text, "Stopping the second service...");
  EXPECT_EQ(RegString(HKEY_CURRENT_USER, install.marks, "FirstStopped"), "1");
  EXPECT_EQ(RegString(HKEY_CURRENT_USER, install.marks, "SecondStopped"), "1");
  EXPECT_FALSE(IsProcessAlive(first));
  EXPECT_FALSE(IsProcessAlive(second));
  EXPECT_TRUE(install.Removed());
  EXPECT_TRUE(WaitUntilGone(install.uninstall, 10000)) << "the uninstall folder stayed";
}

}  // namespace
