// The object "Uninstall" as scripts call it: the dialogs and the state name
// they leave, the removal, cancelling, services, the restart request and
// the waiting windows, against the stand-in dialogs and services.
#include <gtest/gtest.h>

#include "app/UninstallApp.h"
#include "app/UninstallHost.h"
#include "tests/fakes/FakeSystem.h"
#include "tests/fakes/FakeUninstallDialogs.h"
#include "tests/native/ScriptCases.h"

namespace {

typedef std::vector<std::string> Texts;

class UninstallHostTest : public ::testing::Test {
 protected:
  UninstallHostTest() {
    app.m_pDialogs = &dialogs;
    host = new CUninstallHost(app);
    app.m_engine.RegisterObject("Uninstall", host);
  }
  // Loads the lines and calls their Main; the call's result.
  int Run(const std::string& lines) {
    app.m_engine.LoadScriptText(ScriptText(lines));
    return app.m_engine.CallFunction("Main", nullptr);
  }
  std::string Global(const std::string& name) { return GlobalText(app.m_engine, name); }

  CFakePlatform fake;
  CFakeUninstallDialogs dialogs;
  CUninstallApp app;
  CUninstallHost* host = nullptr;  // held by the engine
};

TEST(DialogStateName, NamesOneToFive) {
  const Texts names = {"", "Back", "Next", "Cancel", "RebootInstall", "Finish", ""};
  for (int state = 0; state <= 6; ++state) EXPECT_EQ(DialogStateName(state), names[state]) << state;
  EXPECT_EQ(DialogStateName(-1), "");
}

TEST_F(UninstallHostTest, IsNamedUninstallWithoutTypeOrMembers) {
  EXPECT_EQ(host->GetInstanceName(), "Uninstall");
  EXPECT_EQ(host->GetTypeName(), "");
  EXPECT_EQ(host->GetInterpreter(), &app.m_engine);
  EXPECT_EQ(host->FindMember("Prompt"), nullptr);
  // A qualified name finds no member, so a script cannot read one.
  EXPECT_EQ(app.m_engine.FindVariable("Uninstall.Prompt"), nullptr);
}

TEST_F(UninstallHostTest, MethodNamesInAnyCaseUnknownOnesFailWithError8) {
  EXPECT_EQ(Run("Function void Main()\n{\n  uninstall.rebootcomputer()\n  Uninstall.CANCELUNINSTALL()\n"
                "  Uninstall.closeWaitingDlg()\n  Uninstall.Reboot()\n  Uninstall.RebootComputer()\n}\n"),
            0);
  EXPECT_EQ(app.m_info.m_bReboot, 1);
  EXPECT_EQ(app.m_info.m_nState, kStateCancelled);
  EXPECT_EQ(app.m_engine.m_nErrorCode, 8);
  EXPECT_EQ(app.m_engine.m_strErrorWord, "Uninstall.Reboot");
  EXPECT_EQ(app.m_engine.m_nErrorLine, 5);
}

struct CDialogCase {
  const char* what;
  const char* call;
  int finishState;
  int rebootState;
  bool rebootYes;
  Texts shown;
  const char* stateName;
  int reboot;
};

TEST_F(UninstallHostTest, DoDialogShowsTheNamedDialogAndStoresItsStateName) {
  const CDialogCase cases[] = {
      {"progress dialog", "Uninstall.DoDialog(\"SdRemoveFile\")", 5, 5, true, {"progress"}, "", 0},
      {"progress name in other letter case", "Uninstall.DoDialog(\"sdremovefile\")", 5, 5, true, {}, "", 0},
      {"finish page, Finish", "Uninstall.DoDialog(\"SDUNINSTALLFINISH\")", 5, 5, true, {"finish"}, "Finish", 0},
      {"finish page, Escape", "Uninstall.DoDialog(\"SdUninstallFinish\")", 3, 5, true, {"finish"}, "Cancel", 0},
      {"restart page, Finish with Yes", "Uninstall.DoDialog(\"sduninstallreboot\")", 5, 5, true, {"reboot"},
       "Finish", 1},
      {"restart page, Finish with No", "Uninstall.DoDialog(\"SdUninstallReboot\")", 5, 5, false, {"reboot"},
       "Finish", 0},
      {"restart page, closed", "Uninstall.DoDialog(\"SdUninstallReboot\")", 5, 3, true, {"reboot"}, "Cancel", 0},
      {"unknown name", "Uninstall.DoDialog(\"SdWelcome\")", 5, 5, true, {}, "", 0},
      {"no name", "Uninstall.DoDialog()", 5, 5, true, {}, "", 0},
      {"name in a variable", "Var string d\n  d = \"SdUninstallFinish\"\n  Uninstall.DoDialog(d)", 5, 5, true,
       {"finish"}, "Finish", 0},
  };
  for (const CDialogCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFakePlatform platform;
    CFakeUninstallDialogs d;
    d.m_nFinishState = c.finishState;
    d.m_nRebootState = c.rebootState;
    d.m_bRebootYes = c.rebootYes;
    CUninstallApp a;
    a.m_pDialogs = &d;
    a.m_engine.RegisterObject("Uninstall", new CUninstallHost(a));
    a.m_engine.LoadScriptText(ScriptText(std::string("Function void Main()\n{\n  ") + c.call + "\n}\n"));
    EXPECT_EQ(a.m_engine.CallFunction("Main", nullptr), 1);
    EXPECT_EQ(d.m_log, c.shown);
    EXPECT_EQ(GlobalText(a.m_engine, "@@LastDialogState"), c.stateName);
    EXPECT_EQ(a.m_info.m_bReboot, c.reboot);
  }
}

TEST_F(UninstallHostTest, DialogTitlesAndAnExistingStateVariable) {
  fake.files.AddFile("C:\\App\\Setup.qsf", "[Comm]\r\nAppName=Demo\r\n");
  app.m_info.m_strRecordPath = "C:\\App\\Setup.qsf";
  app.m_info.LoadRecord();
  EXPECT_EQ(Run("Var int @@LastDialogState\nFunction void Main()\n{\n  Uninstall.DoDialog(\"SdUninstallFinish\")\n"
                "  Uninstall.DoDialog(\"SdUninstallReboot\")\n}\n"),
            1);
  ASSERT_EQ(dialogs.m_finishCalls.size(), 1u);
  EXPECT_EQ(dialogs.m_finishCalls[0].title, "Uninstall Demo");
  EXPECT_EQ(dialogs.m_finishCalls[0].appName, "Demo");
  EXPECT_FALSE(dialogs.m_finishCalls[0].error);
  EXPECT_EQ(dialogs.m_rebootTitles, Texts{"Uninstall Demo"});
  // The script's own int variable takes the name converted into its kind.
  EXPECT_EQ(Global("@@LastDialogState"), "0");
}

TEST_F(UninstallHostTest, UnInstallRunsTheDefaultUninstall) {
  fake.files.AddFile("C:\\Program Files\\Demo\\a.txt");
  fake.files.AddFile("C:\\App\\Setup.qsf",
                     "[Comm]\r\nAppName=Demo\r\n[CopyFile]\r\nItem1=C:\\Program Files\\Demo\\a.txt\r\n");
  app.m_info.m_strRecordPath = "C:\\App\\Setup.qsf";
  app.m_info.LoadRecord();
  dialogs.m_bProgressOk = true;
  EXPECT_EQ(Run("Function void Main()\n{\n  Uninstall.UnInstall()\n}\n"), 1);
  EXPECT_EQ(dialogs.m_log, Texts({"progress", "finish"}));
  EXPECT_FALSE(fake.files.Exists("C:\\Program Files\\Demo\\a.txt"));
  // Its result is not passed on: a progress dialog ended otherwise is no error.
  dialogs.m_bProgressOk = false;
  EXPECT_EQ(app.m_engine.CallFunction("Main", nullptr), 1);
  EXPECT_EQ(dialogs.m_nProgressRuns, 2);
}

TEST_F(UninstallHostTest, ServiceMethods) {
  fake.services.Add("Idle", "C:\\App\\idle.exe", kServiceStopped);
  fake.services.Add("Busy", "C:\\App\\busy.exe").queriesToStop = 3;
  fake.services.Add("Stubborn", "C:\\App\\stubborn.exe").ignoresStop = true;
  fake.services.Add("Quick", "C:\\App\\quick.exe");
  fake.services.Add("Gone", "C:\\App\\gone.exe", kServiceStopped);
  fake.clock.m_nStepPerRead = 50;
  EXPECT_EQ(Run("Var int idle\nVar int missing\nVar int busy\nVar int stubborn\nVar int none\nVar string kind\n"
                "Function void Main()\n{\n"
                "  idle = Uninstall.ServiceIsRun(\"Idle\")\n"
                "  missing = Uninstall.ServiceIsRun(\"NoSuchService\")\n"
                "  Uninstall.StopService(\"Quick\")\n"
                "  Uninstall.StopService(\"NoSuchService\")\n"
                "  busy = Uninstall.StopServiceAndWait(\"Busy\")\n"
                "  stubborn = Uninstall.StopServiceAndWait(\"Stubborn\")\n"
                "  none = Uninstall.StopServiceAndWait(\"NoSuchService\")\n"
                "  Uninstall.UnInstallService(\"Gone\")\n}\n"),
            1);
  EXPECT_EQ(Global("idle"), "1") << "installed is enough, running or not";
  EXPECT_EQ(Global("missing"), "0");
  EXPECT_EQ(fake.services.Find("Quick")->stopRequests, 1);
  EXPECT_EQ(Global("busy"), "1");
  EXPECT_EQ(fake.services.Find("Busy")->state, uint32_t(kServiceStopped));
  EXPECT_EQ(Global("stubborn"), "0");
  EXPECT_EQ(fake.services.Find("Stubborn")->stopRequests, 1);
  EXPECT_EQ(Global("none"), "0");
  EXPECT_EQ(fake.services.Find("Gone"), nullptr);
  // Waited with messages let through, 500 ms between checks: twice for the
  // service that stops, 20 times for the stubborn one, never for the missing one.
  uint32_t waited = fake.clock.m_nNow - 1000;
  EXPECT_GE(waited, 22u * 500u);
  EXPECT_LT(waited, 23u * 600u);
  EXPECT_EQ(fake.clock.m_nSlept, 0u);
  EXPECT_GT(fake.ui.m_nPumped, 0);
  EXPECT_TRUE(fake.ui.m_shown.empty());
  EXPECT_EQ(fake.services.OpenHandleCount(), 0u);
}

TEST_F(UninstallHostTest, ServiceResultsAreIntegers) {
  fake.services.Add("Idle", "C:\\App\\idle.exe", kServiceStopped);
  EXPECT_EQ(Run("Var int n\nFunction void Main()\n{\n  n = Uninstall.ServiceIsRun(\"Idle\") + 41\n}\n"), 1);
  EXPECT_EQ(Global("n"), "42");
}

TEST_F(UninstallHostTest, UnInstallServiceTellsTheUserWhenTheManagerCannotBeOpened) {
  fake.services.Add("Svc", "C:\\App\\svc.exe", kServiceStopped);
  // The first open (the look whether it exists) succeeds, the next fails.
  fake.services.m_nManagerOpensLeft = 1;
  EXPECT_EQ(Run("Function void Main()\n{\n  Uninstall.UnInstallService(\"Svc\")\n}\n"), 1);
  EXPECT_EQ(fake.ui.m_shown.size(), 1u);
  EXPECT_NE(fake.services.Find("Svc"), nullptr);
}

TEST_F(UninstallHostTest, WaitingWindowsTakeThePromptOfAValueSet) {
  EXPECT_EQ(Run("Var CValueSet v\nVar CValueSet empty\nVar string s\nFunction void Main()\n{\n"
                "  v.SetValue(\"Prompt\", \"Removing files...\")\n"
                "  s = \"Prompt\"\n"
                "  Uninstall.ShowWaitingDlg(v)\n"
                "  Uninstall.ShowSWaitingDlg(s)\n"
                "  Uninstall.ShowSWaitingDlg(\"literal\")\n"
                "  Uninstall.ShowWaitingDlg(empty)\n"
                "  v.SetValue(\"Prompt\", \"Almost done\")\n"
                "  Uninstall.ShowWaitingDlg(v)\n"
                "  Uninstall.CloseSWaitingDlg()\n"
                "  Uninstall.CloseSWaitingDlg()\n}\n"),
            1);
  // One window each: showing it again only replaces the prompt.
  EXPECT_EQ(dialogs.m_log, Texts({"banner: Removing files...", "small: ", "small: ", "banner: ", "banner: Almost done",
                                  "close small"}));
  EXPECT_EQ(dialogs.m_nOpenWindows, 1);
  EXPECT_NE(host->m_pBannerWaitDlg, nullptr);
  EXPECT_EQ(host->m_pWaitDlg, nullptr);
}

TEST_F(UninstallHostTest, ClosingWithoutShowingDoesNothing) {
  EXPECT_EQ(Run("Function void Main()\n{\n  Uninstall.CloseWaitingDlg()\n  Uninstall.CloseSWaitingDlg()\n}\n"), 1);
  EXPECT_TRUE(dialogs.m_log.empty());
}

TEST(UninstallHostLifetime, TheEngineReleasesTheObjectWhichClosesTheBannerWindowThenTheSmallOne) {
  CFakePlatform platform;
  CFakeUninstallDialogs dialogs;
  {
    CUninstallApp app;
    app.m_pDialogs = &dialogs;
    app.m_engine.RegisterObject("Uninstall", new CUninstallHost(app));
    app.m_engine.LoadScriptText(ScriptText("Var CValueSet v\nFunction void Main()\n{\n  Uninstall.ShowSWaitingDlg(v)\n"
                                           "  Uninstall.ShowWaitingDlg(v)\n}\n"));
    EXPECT_EQ(app.m_engine.CallFunction("Main", nullptr), 1);
    EXPECT_EQ(dialogs.m_nOpenWindows, 2);
  }
  EXPECT_EQ(dialogs.m_nOpenWindows, 0);
  EXPECT_EQ(dialogs.m_log, Texts({"small: ", "banner: ", "close banner", "close small"}));
}

TEST(UninstallHostLifetime, WithoutDialogsNothingIsShownAndNoStateIsGiven) {
  CFakePlatform platform;
  CUninstallApp app;
  app.m_engine.RegisterObject("Uninstall", new CUninstallHost(app));
  app.m_engine.LoadScriptText(ScriptText("Var CValueSet v\nFunction void Main()\n{\n  Uninstall.ShowWaitingDlg(v)\n"
                                         "  Uninstall.DoDialog(\"SdUninstallReboot\")\n}\n"));
  EXPECT_EQ(app.m_engine.CallFunction("Main", nullptr), 1);
  EXPECT_EQ(GlobalText(app.m_engine, "@@LastDialogState"), "");
}

}  // namespace
