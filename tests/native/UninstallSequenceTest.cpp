// The uninstall sequence: record, banners, the default path with its two
// dialogs, and the temporary copy that deletes the uninstall folder.
#include <gtest/gtest.h>

#include "app/UninstallApp.h"
#include "app/UninstallDialogs.h"
#include "app/Utilities.h"
#include "tests/fakes/FakeSystem.h"
#include "tests/fakes/FakeUninstallDialogs.h"
#include "tests/native/ScriptCases.h"
#include "tests/shared/ScriptFiles.h"

namespace {

const char kRecordPath[] = "C:\\App\\Setup.qsf";

typedef std::vector<std::string> Texts;

class UninstallSequenceTest : public ::testing::Test {
 protected:
  UninstallSequenceTest() {
    app.m_pDialogs = &dialogs;
    app.m_strModuleDir = "C:\\App";
    fake.files.AddFile("C:\\App\\UnInstall.exe", "program");
    fake.files.AddFolder("C:\\Temp");
  }
  void Record(const std::string& comm, const std::string& rest = std::string()) {
    fake.files.AddFile(kRecordPath, "[Comm]\r\n" + comm + "\r\n" + rest);
  }
  CFakePlatform fake;
  CFakeUninstallDialogs dialogs;
  CUninstallApp app;
};

TEST(FolderArgument, TrailingBackslashesCannotEscapeTheQuote) {
  EXPECT_EQ(QuoteFolderArgument("C:\\App"), "\"C:\\App\"");
  EXPECT_EQ(QuoteFolderArgument("C:\\App\\"), "\"C:\\App\"");
  EXPECT_EQ(QuoteFolderArgument("C:\\App\\\\"), "\"C:\\App\"");
  EXPECT_EQ(QuoteFolderArgument("C:\\Program Files\\App"), "\"C:\\Program Files\\App\"");
}

TEST_F(UninstallSequenceTest, DefaultPathRemovesShowsFinishAndStartsTheCopy) {
  for (const char* folder : {"C:\\App", "C:\\App\\"}) {
    CFakePlatform local;
    local.files.AddFile("C:\\App\\UnInstall.exe", "program");
    local.files.AddFolder("C:\\Temp");
    local.files.AddFile("C:\\Program Files\\Demo\\a.txt");
    local.files.AddFile(kRecordPath, std::string("[Comm]\r\nAppName=Demo\r\nUnInstallFolder=") + folder +
                                         "\r\n[CopyFile]\r\nItem1=C:\\Program Files\\Demo\\a.txt\r\n");
    CFakeUninstallDialogs d;
    CUninstallApp a;
    a.m_pDialogs = &d;
    a.m_strModuleDir = "C:\\App";
    EXPECT_EQ(a.RunUninstall(), 1) << folder;
    EXPECT_EQ(a.m_info.m_strRecordPath, kRecordPath);
    EXPECT_FALSE(local.files.Exists("C:\\Program Files\\Demo\\a.txt")) << folder;
    ASSERT_EQ(d.m_finishCalls.size(), 1u);
    EXPECT_EQ(d.m_finishCalls[0].title, "Uninstall Demo");
    EXPECT_EQ(d.m_finishCalls[0].appName, "Demo");
    EXPECT_EQ(d.m_finishCalls[0].info, &a.m_info);
    EXPECT_FALSE(d.m_finishCalls[0].error);
    EXPECT_EQ(local.files.Content("C:\\Temp\\strQSTemp.exe"), "program");
    ASSERT_EQ(local.shell.m_executions.size(), 1u) << folder;
    const CShellExecution& run = local.shell.m_executions[0];
    EXPECT_EQ(run.verb, "Open");
    EXPECT_EQ(run.file, "C:\\Temp\\strQSTemp.exe");
    EXPECT_EQ(run.parameters, "\"C:\\App\"") << folder;
    EXPECT_EQ(run.folder, "");
    EXPECT_EQ(run.show, kSwShow);
  }
}

TEST_F(UninstallSequenceTest, ProgressDialogEndedOtherwiseSkipsTheFinishPage) {
  Record("AppName=Demo\r\nUnInstallFolder=C:\\App");
  dialogs.m_bProgressOk = false;
  EXPECT_EQ(app.RunUninstall(), 0);
  EXPECT_EQ(dialogs.m_nProgressRuns, 1);
  EXPECT_TRUE(dialogs.m_finishCalls.empty());
  EXPECT_EQ(fake.shell.m_executions.size(), 1u);
}

TEST_F(UninstallSequenceTest, NoCopyWithoutFolderOrAfterCancelOrFailedCopy) {
  struct Case {
    const char* name;
    const char* comm;
    bool cancelled;
    bool lockTarget;
  } cases[] = {
      {"no folder key", "AppName=Demo", false, false},
      {"empty folder", "UnInstallFolder=", false, false},
      {"cancelled by a script", "UnInstallFolder=C:\\App", true, false},
      {"copy fails", "UnInstallFolder=C:\\App", false, true},
  };
  for (const Case& c : cases) {
    CFakePlatform local;
    local.files.AddFile("C:\\App\\UnInstall.exe", "program");
    local.files.AddFolder("C:\\Temp");
    local.files.AddFile(kRecordPath, std::string("[Comm]\r\n") + c.comm + "\r\n");
    if (c.lockTarget) {
      local.files.AddFile("C:\\Temp\\strQSTemp.exe", "old");
      local.files.Lock("C:\\Temp\\strQSTemp.exe");
    }
    CFakeUninstallDialogs d;
    CUninstallApp a;
    a.m_pDialogs = &d;
    a.m_strModuleDir = "C:\\App";
    if (c.cancelled) a.m_info.SetCancelled();
    EXPECT_EQ(a.RunUninstall(), 1) << c.name;
    EXPECT_TRUE(local.shell.m_executions.empty()) << c.name;
  }
}

TEST_F(UninstallSequenceTest, BannerPathsNameExistingFilesOnly) {
  Record("AppName=Demo");
  fake.files.AddFile("C:\\App\\TopBar.bmp", "BM");
  fake.files.AddFolder("C:\\App\\LeftBar.bmp");
  app.RunUninstall();
  EXPECT_EQ(app.m_strTopBarPath, "C:\\App\\TopBar.bmp");
  EXPECT_EQ(app.m_strLeftBarPath, "");
}

TEST_F(UninstallSequenceTest, RecordIsNotReadAgain) {
  Record("AppName=Second");
  app.m_info.m_bLoaded = 1;
  app.RunUninstall();
  ASSERT_EQ(dialogs.m_finishCalls.size(), 1u);
  EXPECT_EQ(dialogs.m_finishCalls[0].appName, "");
  EXPECT_EQ(dialogs.m_finishCalls[0].title, "Uninstall ");
}

// Without a script that both "sfentype" and "sftype" select, the default path runs.
TEST_F(UninstallSequenceTest, ScriptFilesAloneDoNotLeaveTheDefaultPath) {
  fake.files.AddFile("C:\\App\\ms.dll", std::string("\xF1\xC2", 2));
  for (const char* comm : {"UnInstallFolder=C:\\App\r\nsfentype=0\r\nsftype=2",
                           "UnInstallFolder=C:\\App\r\nsfentype=2\r\nsftype=1"}) {
    CFakeUninstallDialogs d;
    CUninstallApp a;
    a.m_pDialogs = &d;
    a.m_strModuleDir = "C:\\App";
    Record(comm);
    EXPECT_EQ(a.RunUninstall(), 1) << comm;
    EXPECT_EQ(d.m_nProgressRuns, 1) << comm;
  }
}

TEST_F(UninstallSequenceTest, FinishTitleFromTheLanguageFile) {
  Record("AppName=Demo");
  fake.files.AddFile("C:\\App\\Setup.lr", "[Strings]\r\n1016=Entfernen: %s\r\n");
  app.m_info.m_language.Load("Setup", "C:\\App\\Setup.lr");
  app.RunUninstall();
  ASSERT_EQ(dialogs.m_finishCalls.size(), 1u);
  EXPECT_EQ(dialogs.m_finishCalls[0].title, "Entfernen: Demo");
  EXPECT_EQ(MakeUninstallTitle(nullptr), "Uninstall ");
}

TEST_F(UninstallSequenceTest, WithoutDialogsNothingIsRemoved) {
  fake.files.AddFile("C:\\Program Files\\Demo\\a.txt");
  Record("AppName=Demo", "[CopyFile]\r\nItem1=C:\\Program Files\\Demo\\a.txt\r\n");
  app.m_pDialogs = nullptr;
  EXPECT_EQ(app.RunUninstall(), 0);
  EXPECT_TRUE(fake.files.Exists("C:\\Program Files\\Demo\\a.txt"));
}

// From start-up: the confirmation answered Yes runs the whole sequence.
TEST_F(UninstallSequenceTest, ConfirmedStartUpUninstalls) {
  fake.files.AddFile("C:\\Program Files\\Demo\\a.txt");
  fake.files.AddFile("C:\\Program Files\\Demo\\UnInstall\\Setup.qsf",
                     "[Comm]\r\nAppName=Demo\r\nUnInstallFolder=C:\\Program Files\\Demo\\UnInstall\\\r\n"
                     "[CopyFile]\r\nItem1=C:\\Program Files\\Demo\\a.txt\r\n");
  fake.files.AddFile("C:\\Program Files\\Demo\\UnInstall\\UnInstall.exe", "program");
  fake.files.m_strModulePath = "C:\\Program Files\\Demo\\UnInstall\\UnInstall.exe";
  fake.ui.m_answers = {kIdYes};
  CUninstallApp a;
  a.m_pDialogs = &dialogs;
  a.InitInstance({});
  EXPECT_FALSE(fake.files.Exists("C:\\Program Files\\Demo\\a.txt"));
  ASSERT_EQ(fake.shell.m_executions.size(), 1u);
  EXPECT_EQ(fake.shell.m_executions[0].parameters, "\"C:\\Program Files\\Demo\\UnInstall\"");
  EXPECT_EQ(fake.shell.m_nRestarts, 0);
}


// ---- The scripted path

// Each event appends its letter to "trail": U, P and F.
const char kEvents[] =
    "Var string trail\n"
    "Function void OnUninstall()\n{\n  trail = trail + \"U\"\n  %U\n}\n"
    "Function void OnUninstallProcess()\n{\n  trail = trail + \"P\"\n  %P\n}\n"
    "Function void OnUninstallFinish()\n{\n  trail = trail + \"F\"\n  %F\n}\n";

// The events with a statement in each (%U, %P and %F; empty for none).
std::string Events(const std::string& u, const std::string& p, const std::string& f) {
  std::string text = kEvents;
  text.replace(text.find("%U"), 2, u);
  text.replace(text.find("%P"), 2, p);
  text.replace(text.find("%F"), 2, f);
  return text;
}

struct CScriptedCase {
  const char* what;
  std::string script;
  bool progressOk;
  int result;
  const char* trail;
  bool removed;
  bool copyStarted;
  const char* errorBox;  // nullptr: no message box
};

class ScriptedUninstallTest : public UninstallSequenceTest {
 protected:
  // A record that selects the script, the scrambled script, and one file.
  void Install(const std::string& script, const std::string& typeKeys = "sfentype=2\r\nsftype=2") {
    fake.files.AddFile("C:\\Program Files\\Demo\\a.txt");
    Record("AppName=Demo\r\nUnInstallFolder=C:\\App\\\r\n" + typeKeys,
           "[CopyFile]\r\nItem1=C:\\Program Files\\Demo\\a.txt\r\n");
    fake.files.AddFile("C:\\App\\ms.dll", Scramble(ScriptText(script)));
  }
};

TEST_F(ScriptedUninstallTest, EventsRemovalCancellingAndErrors) {
  const CScriptedCase cases[] = {
      {"removal in the first event", Events("Uninstall.UnInstall()", "", ""), true, 1, "UPF", true, true, nullptr},
      {"no removal asked for", Events("", "", ""), true, 1, "UPF", false, true, nullptr},
      {"cancelled in the first event", Events("Uninstall.UnInstall()\n  Uninstall.CancelUninstall()", "", ""), true,
       1, "U", true, false, nullptr},
      {"cancelled in the last event", Events("", "", "Uninstall.CancelUninstall()"), true, 1, "UPF", false, false,
       nullptr},
      {"a missing event is skipped",
       "Var string trail\nFunction void OnUninstall()\n{\n  trail = \"U\"\n}\n"
       "Function void OnUninstallFinish()\n{\n  trail = trail + \"F\"\n}\n",
       true, 1, "UF", false, true, nullptr},
      {"an error in the second event", Events("", "Uninstall.Bogus(1)", ""), true, 0, "UP", false, true,
       "ErrorCode:8 , ErrorLine=9 , ErrorWord=Uninstall.Bogus"},
      {"a failing call in an expression", "Var int n\n" + Events("n = Missing(1)", "", ""), true, 0, "U", false, true,
       "ErrorCode:3 , ErrorLine=5 , ErrorWord=Missing"},
      {"no first event: the default uninstall", "Function void Other()\n{\n}\n", true, 1, "<none>", true, true,
       nullptr},
      {"no first event, progress ended otherwise", "Function void Other()\n{\n}\n", false, 1, "<none>", false, true,
       nullptr},
      // The error state is sticky: the event stops after its first line,
      // which is the line reported, with the load error's code and word.
      {"a load error after the first event",
       "Function void OnUninstall()\n{\n  Uninstall.UnInstall()\n  Uninstall.CancelUninstall()\n}\n"
       "Function void bad(\n",
       true, 0, "<none>", true, true, "ErrorCode:10 , ErrorLine=2 , ErrorWord=void bad("},
      {"a load error before the first event: the default uninstall",
       "Function void bad(\nFunction void OnUninstall()\n{\n}\n", true, 1, "<none>", true, true, nullptr},
      {"endless recursion",
       "Function void Deep()\n{\n  Deep()\n}\nFunction void OnUninstall()\n{\n  Deep()\n}\n", true, 0, "<none>",
       false, true, "ErrorCode:16 , ErrorLine=2 , ErrorWord=Deep"},
  };
  for (const CScriptedCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFakePlatform local;
    local.files.AddFile("C:\\App\\UnInstall.exe", "program");
    local.files.AddFolder("C:\\Temp");
    local.files.AddFile("C:\\Program Files\\Demo\\a.txt");
    local.files.AddFile(kRecordPath,
                        "[Comm]\r\nAppName=Demo\r\nUnInstallFolder=C:\\App\\\r\nsfentype=2\r\nsftype=2\r\n"
                        "[CopyFile]\r\nItem1=C:\\Program Files\\Demo\\a.txt\r\n");
    local.files.AddFile("C:\\App\\ms.dll", Scramble(ScriptText(c.script)));
    CFakeUninstallDialogs d;
    d.m_bProgressOk = c.progressOk;
    CUninstallApp a;
    a.m_pDialogs = &d;
    a.m_strModuleDir = "C:\\App";
    EXPECT_EQ(a.RunUninstall(), c.result);
    EXPECT_EQ(GlobalText(a.m_engine, "trail"), c.trail);
    EXPECT_EQ(local.files.Exists("C:\\Program Files\\Demo\\a.txt"), !c.removed);
    EXPECT_EQ(local.shell.m_executions.size(), c.copyStarted ? 1u : 0u);
    if (c.errorBox) {
      ASSERT_EQ(local.ui.m_shown.size(), 1u);
      EXPECT_EQ(local.ui.m_shown[0].text, c.errorBox);
      EXPECT_EQ(local.ui.m_shown[0].caption, "error");
      EXPECT_EQ(local.ui.m_shown[0].type, unsigned(kMbOk));
    } else {
      EXPECT_TRUE(local.ui.m_shown.empty()) << local.ui.m_shown[0].text;
    }
  }
}

TEST_F(ScriptedUninstallTest, TheScriptRunsOnlyWhenBothTypesAre2) {
  for (const char* keys : {"sfentype=2\r\nsftype=1", "sfentype=1\r\nsftype=2", "sftype=2", "sfentype=2"}) {
    SCOPED_TRACE(keys);
    CFakePlatform local;
    local.files.AddFile("C:\\App\\UnInstall.exe", "program");
    local.files.AddFolder("C:\\Temp");
    local.files.AddFile(kRecordPath, std::string("[Comm]\r\nAppName=Demo\r\nUnInstallFolder=C:\\App\r\n") + keys);
    local.files.AddFile("C:\\App\\ms.dll", Scramble(ScriptText(Events("Uninstall.CancelUninstall()", "", ""))));
    CFakeUninstallDialogs d;
    CUninstallApp a;
    a.m_pDialogs = &d;
    a.m_strModuleDir = "C:\\App";
    EXPECT_EQ(a.RunUninstall(), 1);
    EXPECT_EQ(d.m_log, Texts({"progress", "finish"}));
    EXPECT_EQ(a.m_engine.FunctionExists("OnUninstall"), 0) << "the script was loaded";
    EXPECT_EQ(local.shell.m_executions.size(), 1u);
  }
}

TEST_F(ScriptedUninstallTest, TheSecondScriptIsGivenToTheEngineForVBScriptCalls) {
  Install(Events("", "", ""));
  fake.files.AddFile("C:\\App\\vs.dll", Scramble("Function F()\r\n  F = 1\r\nEnd Function\r\n"));
  app.RunUninstall();
  EXPECT_EQ(app.m_engine.m_strVBScript, "Function F()\r\n  F = 1\r\nEnd Function\r\n");
}

TEST_F(ScriptedUninstallTest, TheHostObjectIsRegisteredOnce) {
  Install(Events("", "", ""));
  app.RunUninstall();
  CScriptObject* host = app.m_engine.FindObject("Uninstall");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetInstanceName(), "Uninstall");
  EXPECT_EQ(host->RefCount(), 1);
}

// From start-up: a restart asked for by the script comes after the copy has been started.
TEST_F(ScriptedUninstallTest, RestartAfterTheScriptedPath) {
  struct Case {
    const char* call;
    bool yes;
    int restarts;
  } cases[] = {
      {"Uninstall.RebootComputer()", true, 1},
      {"Uninstall.DoDialog(\"SdUninstallReboot\")", true, 1},
      {"Uninstall.DoDialog(\"SdUninstallReboot\")", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + (c.yes ? " Yes" : " No"));
    CFakePlatform local;
    local.files.AddFile("C:\\App\\UnInstall.exe", "program");
    local.files.m_strModulePath = "C:\\App\\UnInstall.exe";
    local.files.AddFolder("C:\\Temp");
    local.files.AddFile(kRecordPath, "[Comm]\r\nAppName=Demo\r\nUnInstallFolder=C:\\App\r\nsfentype=2\r\nsftype=2\r\n");
    local.files.AddFile("C:\\App\\ms.dll", Scramble(ScriptText(Events("", "", c.call))));
    local.ui.m_answers = {kIdYes};
    CFakeUninstallDialogs d;
    d.m_bRebootYes = c.yes;
    CUninstallApp a;
    a.m_pDialogs = &d;
    a.InitInstance({});
    EXPECT_EQ(local.shell.m_executions.size(), 1u);
    EXPECT_EQ(local.shell.m_nRestarts, c.restarts);
    EXPECT_EQ(GlobalText(a.m_engine, "trail"), "UPF");
  }
}

}  // namespace
