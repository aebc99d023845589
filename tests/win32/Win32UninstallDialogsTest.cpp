// The dialogs as the uninstall sequence and the host object for scripts use
// them on Windows: the waiting windows they make, shown again, and the
// restart page given the record's application name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/UninstallApp.h"
#include "app/Win32UninstallDialogs.h"
#include "resources/resource.h"
#include "tests/win32/DialogTestSupport.h"
#include "tests/win32/TempFolder.h"

namespace {

struct CFound {
  std::string title;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectByTitle(HWND hwnd, LPARAM param) {
  auto* found = reinterpret_cast<CFound*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && WindowTitle(hwnd) == found->title)
    found->windows.push_back(hwnd);
  return TRUE;
}

// The visible top-level windows of this process with that title.
std::vector<HWND> WindowsTitled(const std::string& title) {
  CFound found{title, {}};
  EnumWindows(CollectByTitle, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

std::string PromptOf(HWND window) {
  char text[256] = {};
  GetDlgItemTextA(window, IDC_MAIN_TEXT, text, sizeof(text));
  return text;
}

TEST(Win32UninstallDialogs, AWaitingWindowShownAgainTakesTheNewPromptAndGoesWithItsObject) {
  struct Case {
    EWaitingWindow kind;
    const char* title;
  } cases[] = {{EWaitingWindow::kSmall, "Waiting..."}, {EWaitingWindow::kWithBanner, "Install"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CUninstallApp app;
    CWin32UninstallDialogs dialogs;
    std::unique_ptr<IWaitingWindow> window = dialogs.CreateWaitingWindow(c.kind, app.m_info);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WindowsTitled(c.title).empty()) << "made, not shown yet";

    window->Show("Removing files...");
    DrainMessages();
    std::vector<HWND> shown = WindowsTitled(c.title);
    ASSERT_EQ(shown.size(), 1u);
    HWND hwnd = shown[0];
    EXPECT_EQ(PromptOf(hwnd), "Removing files...");
    RECT area, rect;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(hwnd, &rect);
    EXPECT_LE(std::abs((rect.left + rect.right) - (area.left + area.right)), 2) << "centred";

    window->Show("Almost done");
    DrainMessages();
    EXPECT_EQ(WindowsTitled(c.title), std::vector<HWND>{hwnd});
    EXPECT_EQ(PromptOf(hwnd), "Almost done");
    window->Show("");
    EXPECT_EQ(PromptOf(hwnd), "Waiting for uninstall...");

    window.reset();
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

// What the restart page said, read just before Finish was pressed.
std::string g_strRestartText;

void CALLBACK PressFinishOnTheRestartPage(HWND, UINT, UINT_PTR id, DWORD) {
  std::vector<HWND> pages = WindowsTitled("Restart Named App");
  if (pages.empty()) return;
  KillTimer(nullptr, id);
  g_strRestartText = PromptOf(pages[0]);
  PostMessageA(pages[0], WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST(Win32UninstallDialogs, RestartPageNamesTheApplicationOfTheRecord) {
  CTempFolder folder("restart_name");
  CUninstallApp app;
  app.m_info.m_strRecordPath = folder.WriteFile("Setup.qsf", "[Comm]\r\nAppName=Named App\r\n");
  app.m_info.LoadRecord();
  CWin32UninstallDialogs dialogs;
  g_strRestartText.clear();
  UINT_PTR timer = SetTimer(nullptr, 0, 50, PressFinishOnTheRestartPage);
  // The page ends with Finish ("Yes" is selected at first).
  int state = dialogs.RunRebootPage("Restart Named App", app.m_info);
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_strRestartText, "It will restart your computer to complete Named App installation.");
  EXPECT_EQ(state, 5);
  EXPECT_EQ(app.m_info.m_bReboot, 1);
}

}  // namespace
