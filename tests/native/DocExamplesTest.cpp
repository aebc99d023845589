// The complete examples of docs/VexScript.md, run as the reference says they
// run: each "vex" block is a program and the "expect" block after it says
// what it needs ("Given ..." lines), how it is run ("Run: ...") and what it
// leaves behind. A program runs with the host object "Uninstall" over the
// stand-ins, either by a call of one function or as the whole scripted
// uninstall from a scrambled "ms.dll". An example whose outcome differs from
// its block fails, and so does a doc without examples.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/UninstallApp.h"
#include "app/UninstallHost.h"
#include "script/runtime/NumberText.h"
#include "tests/fakes/FakeSystem.h"
#include "tests/fakes/FakeUninstallDialogs.h"
#include "tests/native/ScriptCases.h"

#ifndef VEXSCRIPT_DOC_PATH
#error "VEXSCRIPT_DOC_PATH must name docs/VexScript.md"
#endif

namespace {

typedef std::vector<std::string> Texts;

// The installation every example runs in: the uninstall folder C:\App with
// the program and its record, which names one installed file and selects
// the script; C:\Temp as the temporary folder.
const char kRecordPath[] = "C:\\App\\Setup.qsf";
const char kInstalledFile[] = "C:\\Program Files\\Demo\\a.txt";
const char kRecord[] =
    "[Comm]\r\nAppName=Demo\r\nUnInstallFolder=C:\\App\\\r\nsfentype=2\r\nsftype=2\r\n"
    "[CopyFile]\r\nItem1=C:\\Program Files\\Demo\\a.txt\r\n";

struct CExample {
  int line = 0;  // of the "```vex" fence, counted from 1
  std::string script;
  Texts expect;
};

std::string TrimRight(const std::string& text) {
  size_t end = text.find_last_not_of(" \t\r");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The text after a prefix, blanks at both ends removed.
std::string After(const std::string& text, const std::string& prefix) {
  std::string rest = text.substr(prefix.size());
  size_t begin = rest.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : TrimRight(rest.substr(begin));
}

// Splits "left<separator>right" at the first separator; false without one.
bool SplitAt(const std::string& text, const std::string& separator, std::string& left, std::string& right) {
  size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  left = TrimRight(text.substr(0, at));
  right = After(text.substr(at), separator);
  return true;
}

// Every "```vex" block with the "```expect" block that must follow it.
// Problems of the document itself are reported as failures.
std::vector<CExample> ReadExamples(std::istream& doc) {
  std::vector<CExample> examples;
  Texts lines;
  for (std::string line; std::getline(doc, line);) lines.push_back(TrimRight(line));
  size_t i = 0;
  // The lines of the block that opens at lines[i], up to its closing fence.
  auto block = [&](Texts& out) {
    const size_t open = i;
    for (++i; i < lines.size() && lines[i] != "```"; ++i) out.push_back(lines[i]);
    if (i >= lines.size()) ADD_FAILURE() << "VexScript.md:" << open + 1 << ": the block never closes";
    ++i;
  };
  while (i < lines.size()) {
    if (lines[i] != "```vex") {
      ++i;
      continue;
    }
    CExample example;
    example.line = static_cast<int>(i) + 1;
    Texts script;
    block(script);
    for (const std::string& line : script) example.script += line + "\n";
    while (i < lines.size() && lines[i].empty()) ++i;
    if (i >= lines.size() || lines[i] != "```expect") {
      ADD_FAILURE() << "VexScript.md:" << example.line << ": a vex block without an expect block after it";
      continue;
    }
    block(example.expect);
    examples.push_back(example);
  }
  return examples;
}

// What one example expects, read from its block.
struct CExpectation {
  // How it runs: a function's name, or "uninstall" for the scripted uninstall.
  std::string run = "Main";
  int loaded = 1;
  int result = 1, error = 0, code = 0, line = 0;
  std::string word;
  std::string state = "continue";
  std::string removed = "no";
  std::string restart = "no";
  Texts shown, messages, started;
  // Checked only where listed: "name = text" lines of globals, registry
  // values and keys, services.
  std::vector<std::pair<std::string, std::string>> globals;
  std::vector<std::pair<std::string, std::string>> registry;  // key path, "name = text" or "no key"
  std::vector<std::pair<std::string, std::string>> services;  // name, state
};

// Applies a "Given" line to the stand-ins; false for a line it does not know.
bool ApplyGiven(const std::string& given, CFakePlatform& fake, CFakeUninstallDialogs& dialogs) {
  std::string subject, value;
  if (StartsWith(given, "answers:")) {
    std::istringstream answers(After(given, "answers:"));
    for (std::string answer; std::getline(answers, answer, ',');) fake.ui.m_answers.push_back(ReadIntText(answer));
    return true;
  }
  if (StartsWith(given, "restart page:")) {
    const std::string answer = After(given, "restart page:");
    dialogs.m_nRebootState = answer == "closed" ? 3 : 5;
    dialogs.m_bRebootYes = answer == "Yes";
    return answer == "Yes" || answer == "No" || answer == "closed";
  }
  if (StartsWith(given, "finish page:")) {
    const std::string answer = After(given, "finish page:");
    dialogs.m_nFinishState = answer == "closed" ? 3 : 5;
    return answer == "Finish" || answer == "closed";
  }
  if (StartsWith(given, "registry key ")) {
    fake.registry.MakeKey(After(given, "registry key "));
    return true;
  }
  if (StartsWith(given, "registry ") && SplitAt(After(given, "registry "), ":", subject, value)) {
    std::string name, data;
    if (!SplitAt(value, " = ", name, data)) return false;
    if (StartsWith(data, "dword ")) {
      fake.registry.SetDword(subject, name, static_cast<uint32_t>(ReadIntText(After(data, "dword "))));
    } else {
      fake.registry.SetString(subject, name, data);
    }
    return true;
  }
  if (StartsWith(given, "service ") && SplitAt(After(given, "service "), ":", subject, value)) {
    CFakeServiceControl::Service& service =
        fake.services.Add(subject, "C:\\App\\" + subject + ".exe", value == "stopped" ? kServiceStopped : kServiceRunning);
    if (value == "slow") service.queriesToStop = 3;
    if (value == "stubborn") service.ignoresStop = true;
    return value == "running" || value == "stopped" || value == "slow" || value == "stubborn";
  }
  return false;
}

// Reads the expectation and applies its "Given" lines; unknown lines fail.
CExpectation ReadExpectation(const Texts& lines, CFakePlatform& fake, CFakeUninstallDialogs& dialogs) {
  CExpectation e;
  auto number = [](const std::string& line, const std::string& prefix) { return ReadIntText(After(line, prefix)); };
  std::string left, right;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (StartsWith(line, "Given ")) {
      EXPECT_TRUE(ApplyGiven(After(line, "Given "), fake, dialogs)) << "unknown: " << line;
    } else if (StartsWith(line, "Run:")) {
      e.run = After(line, "Run:");
    } else if (StartsWith(line, "Loaded:")) {
      e.loaded = number(line, "Loaded:");
    } else if (StartsWith(line, "Result:")) {
      e.result = number(line, "Result:");
    } else if (StartsWith(line, "ErrorCode:")) {
      e.code = number(line, "ErrorCode:");
    } else if (StartsWith(line, "ErrorLine:")) {
      e.line = number(line, "ErrorLine:");
    } else if (StartsWith(line, "ErrorWord:")) {
      e.word = After(line, "ErrorWord:");
    } else if (StartsWith(line, "Error:")) {
      e.error = number(line, "Error:");
    } else if (StartsWith(line, "State:")) {
      e.state = After(line, "State:");
    } else if (StartsWith(line, "Removed:")) {
      e.removed = After(line, "Removed:");
    } else if (StartsWith(line, "Restart:")) {
      e.restart = After(line, "Restart:");
    } else if (StartsWith(line, "Shown:")) {
      e.shown.push_back(After(line, "Shown:"));
    } else if (StartsWith(line, "Message ")) {
      e.messages.push_back(line);
    } else if (StartsWith(line, "Started:")) {
      e.started.push_back(After(line, "Started:"));
    } else if (StartsWith(line, "Registry ") && SplitAt(After(line, "Registry "), ":", left, right)) {
      e.registry.emplace_back(left, right);
    } else if (StartsWith(line, "Service ") && SplitAt(After(line, "Service "), ":", left, right)) {
      e.services.emplace_back(left, right);
    } else if (SplitAt(line + " ", " = ", left, right) && !left.empty() && left.find(' ') == std::string::npos) {
      // "name =" (trimmed at its end) expects empty text.
      e.globals.emplace_back(left, right);
    } else {
      ADD_FAILURE() << "unknown line: " << line;
    }
  }
  return e;
}

// The dialog log of the stand-ins in the words of the reference.
std::string DialogName(const std::string& entry) {
  struct CName {
    const char* log;
    const char* doc;
  };
  static const CName kNames[] = {
      {"progress", "progress dialog"},
      {"finish", "finish page"},
      {"reboot", "restart page"},
      {"close small", "waiting window closed"},
      {"close banner", "banner waiting window closed"},
      {"small:", "waiting window:"},
      {"banner:", "banner waiting window:"},
  };
  for (const CName& name : kNames) {
    if (StartsWith(entry, name.log)) return TrimRight(name.doc + entry.substr(std::string(name.log).size()));
  }
  return entry;
}

std::string MessageLine(const CShownMessage& message) {
  std::string line = "Message [" + message.caption + "]";
  if (message.type != kMbOk) line += " type " + std::to_string(message.type);
  return TrimRight(line + ": " + message.text);
}

std::string StartedLine(const CShellExecution& run) {
  std::string line = run.verb + " " + run.file;
  if (!run.parameters.empty()) line += " " + run.parameters;
  if (!run.folder.empty()) line += " in " + run.folder;
  return line;
}

std::string ServiceState(CFakeServiceControl& services, const std::string& name) {
  const CFakeServiceControl::Service* service = services.Find(name);
  if (!service) return "deleted";
  return service->state == kServiceStopped ? "stopped" : "running";
}

std::string RegistryOutcome(CFakeRegistry& registry, const std::string& key, const std::string& what) {
  if (what == "no key") return registry.HasKey(key) ? "key exists" : "no key";
  std::string name, text;
  if (!SplitAt(what, " = ", name, text)) return "not a value line";
  if (!registry.HasValue(key, name)) return name + " is not there";
  return name + " = " + registry.GetString(key, name);
}

std::string Scramble(const std::string& plain) {
  std::string out = plain;
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ 0xB7);
  return out;
}

void RunExample(const CExample& example) {
  CFakePlatform fake;
  fake.clock.m_nStepPerRead = 50;  // so that waits for services come to an end
  fake.files.AddFile("C:\\App\\UnInstall.exe", "program");
  fake.files.m_strModulePath = "C:\\App\\UnInstall.exe";
  fake.files.AddFolder("C:\\Temp");
  fake.files.AddFile(kInstalledFile);
  fake.files.AddFile(kRecordPath, kRecord);
  CFakeUninstallDialogs dialogs;
  const CExpectation e = ReadExpectation(example.expect, fake, dialogs);

  CUninstallApp app;
  app.m_pDialogs = &dialogs;
  app.m_strModuleDir = "C:\\App";
  CScriptEngine& engine = app.m_engine;
  int result = 0;
  if (e.run == "uninstall") {
    EXPECT_EQ(e.loaded, 1) << "an uninstall run cannot tell whether the load failed";
    fake.files.AddFile("C:\\App\\ms.dll", Scramble(ScriptText(example.script)));
    result = app.RunUninstall();
  } else {
    app.m_info.m_strRecordPath = kRecordPath;
    app.m_info.LoadRecord();
    EXPECT_EQ(engine.LoadScriptText(ScriptText(example.script)), e.loaded) << "Loaded";
    engine.RegisterObject("Uninstall", new CUninstallHost(app));
    result = engine.CallFunction(e.run, nullptr);
  }

  EXPECT_EQ(result, e.result) << "Result";
  EXPECT_EQ(engine.m_nError, e.error) << "Error";
  EXPECT_EQ(engine.m_nErrorCode, e.code) << "ErrorCode";
  EXPECT_EQ(engine.m_nErrorLine, e.line) << "ErrorLine";
  EXPECT_EQ(engine.m_strErrorWord, e.word) << "ErrorWord";
  for (const auto& global : e.globals) EXPECT_EQ(GlobalText(engine, global.first), global.second) << global.first;

  Texts shown, messages, started;
  for (const std::string& entry : dialogs.m_log) shown.push_back(DialogName(entry));
  for (const CShownMessage& message : fake.ui.m_shown) messages.push_back(MessageLine(message));
  for (const CShellExecution& run : fake.shell.m_executions) started.push_back(StartedLine(run));
  EXPECT_EQ(shown, e.shown) << "Shown";
  EXPECT_EQ(messages, e.messages) << "Message";
  EXPECT_EQ(started, e.started) << "Started";
  EXPECT_EQ(app.m_info.m_nState == kStateCancelled ? "cancelled" : "continue", e.state) << "State";
  EXPECT_EQ(fake.files.Exists(kInstalledFile) ? "no" : "yes", e.removed) << "Removed";
  EXPECT_EQ(app.m_info.m_bReboot ? "yes" : "no", e.restart) << "Restart";
  for (const auto& key : e.registry) {
    EXPECT_EQ(RegistryOutcome(fake.registry, key.first, key.second), key.second) << "Registry " << key.first;
  }
  for (const auto& service : e.services) {
    EXPECT_EQ(ServiceState(fake.services, service.first), service.second) << "Service " << service.first;
  }
}

// Under Wine the test runs as a Windows program, which finds the source
// tree on drive Z:.
std::string DocPath() {
#ifdef _WIN32
  return std::string("Z:") + VEXSCRIPT_DOC_PATH;
#else
  return VEXSCRIPT_DOC_PATH;
#endif
}

TEST(DocExamples, EveryCompleteExampleDoesWhatTheReferenceSays) {
  std::ifstream doc(DocPath(), std::ios::binary);
  ASSERT_TRUE(doc.is_open()) << "cannot read " << DocPath();
  const std::vector<CExample> examples = ReadExamples(doc);
  ASSERT_FALSE(examples.empty()) << "no examples in " << DocPath();
  for (const CExample& example : examples) {
    SCOPED_TRACE("example at VexScript.md:" + std::to_string(example.line));
    RunExample(example);
  }
  std::cout << "[          ] " << examples.size() << " examples checked\n";
}

// Failures reported while the function runs, kept from the test's own result.
template <class F>
int CountFailures(F run) {
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    run();
  }
  return failures.size();
}

// The reader pairs each program with its expectation and reports a program
// that has none.
TEST(DocExamples, ReaderPairsEachProgramWithItsExpectation) {
  std::istringstream doc(
      "text\n```vex\nVar int n\nFunction void Main()\n{\n}\n```\n\n```expect\nn = 0\n```\n"
      "```vex  \nFunction void F()\n{\n}\n```\n```expect\nRun: F\nResult: 1\n```\n");
  const std::vector<CExample> examples = ReadExamples(doc);
  ASSERT_EQ(examples.size(), 2u);
  EXPECT_EQ(examples[0].line, 2);
  EXPECT_EQ(examples[0].script, "Var int n\nFunction void Main()\n{\n}\n");
  EXPECT_EQ(examples[0].expect, Texts{"n = 0"});
  EXPECT_EQ(examples[1].expect, Texts({"Run: F", "Result: 1"}));

  std::istringstream lonely("```vex\nFunction void Main()\n{\n}\n```\nno expectation\n");
  EXPECT_EQ(CountFailures([&] { EXPECT_TRUE(ReadExamples(lonely).empty()); }), 1);
}

// An expectation that the program does not meet, or cannot be read, fails.
TEST(DocExamples, AnOutcomeOtherThanTheExpectedOneFails) {
  struct CCase {
    Texts expect;
    int failures;
  };
  const CCase cases[] = {
      {{"n = 5"}, 0},
      {{"n = 4"}, 1},
      {{"n = 5", "Result: 0"}, 1},
      {{"n = 5", "ErrorWord: n"}, 1},
      {{"n = 5", "Shown: finish page"}, 1},
      {{"n = 5", "Message [Prompt]: Hello"}, 1},
      {{"n = 5", "Removed: yes"}, 1},
      {{"n = 5", "Given service Idle: stopped", "Service Idle: running"}, 1},
      {{"m = 5"}, 1},
      {{"n = 5", "Something else"}, 1},
      {{"n = 5", "Given weather: fine"}, 1},
  };
  for (const CCase& c : cases) {
    CExample example;
    example.script = "Var int n\nFunction void Main()\n{\n  n = 5\n}\n";
    example.expect = c.expect;
    EXPECT_EQ(CountFailures([&] { RunExample(example); }), c.failures) << ::testing::PrintToString(c.expect);
  }
}

}  // namespace
