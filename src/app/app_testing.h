#pragma once
// Services for tests of the application: message boxes and a shell that record what they
// were asked, a fixed caption height, and a game folder of our own making. Tests only.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/disk_file_system.h"
#include "support/temp_folder.h"
#include "ui/application.h"
#include "ui/form.h"

namespace tarvik::app::testing {

struct ShownMessage {
  ui::Form* owner = nullptr;
  std::string title;
  std::string text;
  bool errorIcon = false;
  bool question = false;  // Ask: Yes and No
  // The splash window at the time: on screen, and above other windows.
  bool splashShowing = false;
  bool splashOnTop = false;
};

class RecordingMessages : public MessageBoxes {
 public:
  explicit RecordingMessages(AppState** state) : state_(state) {}
  void Show(ui::Form* owner, const std::string& text, const std::string& title) override { Record(owner, text, title, false); }
  void ShowError(ui::Form* owner, const std::string& text, const std::string& title) override {
    Record(owner, text, title, true);
  }
  // Answers the questions from answers, in order (No once they run out).
  bool Ask(ui::Form* owner, const std::string& text, const std::string& title) override {
    Record(owner, text, title, false);
    shown.back().question = true;
    if (asked >= answers.size()) return false;
    return answers[asked++];
  }
  // A three-way question is recorded as a message, and answered from threeWayAnswers, in
  // order (Cancel when they have run out).
  ui::DialogAnswer AskYesNoCancel(ui::Form* owner, const std::string& text, const std::string& title) override {
    Record(owner, text, title, false);
    shown.back().question = true;
    if (threeWayAnswers.empty()) return ui::DialogAnswer::daCancel;
    const ui::DialogAnswer answer = threeWayAnswers.front();
    threeWayAnswers.erase(threeWayAnswers.begin());
    return answer;
  }
  std::vector<ui::DialogAnswer> threeWayAnswers;
  std::vector<ShownMessage> shown;
  std::vector<bool> answers;
  std::size_t asked = 0;

 private:
  void Record(ui::Form* owner, const std::string& text, const std::string& title, bool icon);
  AppState** state_;
};

class RecordingShell : public Shell {
 public:
  struct Opened {
    std::string file, workDir;
  };
  std::vector<Opened> opened;
  std::vector<std::vector<std::string>> started;
  std::string browserCommand = "\"/opt/browser/browser\" %u";  // as the desktop registers it
  // Why the desktop refuses to open files; empty: it opens them.
  std::string openRefusal;
  OpenOutcome OpenFile(const std::string& file, const std::string& workDir) override {
    opened.push_back({file, workDir});
    return {openRefusal.empty(), openRefusal};
  }
  bool StartProgram(const std::vector<std::string>& commandLine) override {
    started.push_back(commandLine);
    return true;
  }
  // The platform's reading of the command, reduced to words and "%u" for the tests here.
  std::vector<std::string> HtmlBrowserCommandLine(const std::string& link) override {
    std::vector<std::string> words;
    std::istringstream in(browserCommand);
    for (std::string w; in >> w;) {
      if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
      words.push_back(w == "%u" ? link : w);
    }
    return words;
  }
};

// A folder chooser that answers from a script, one answer per showing (nothing: the player
// cancels), and notes where each showing opened.
class ScriptedChooser : public ui::FolderChooser {
 public:
  struct Shown {
    std::string title, startFolder;
  };
  std::vector<std::optional<std::string>> answers;
  std::vector<Shown> shown;
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override {
    shown.push_back({title, startFolder});
    if (shown.size() > answers.size()) {
      ADD_FAILURE() << "the chooser was shown more often than the script says";
      return std::nullopt;
    }
    return answers[shown.size() - 1];
  }
  // The file chooser: one answer per showing too (none picked: the player cancels).
  struct FilesShown {
    std::string title, startFolder, filterName;
    std::vector<std::string> patterns;
  };
  std::vector<std::vector<std::string>> fileAnswers;
  std::vector<FilesShown> filesShown;
  std::vector<std::string> ChooseFiles(const std::string& title, const std::string& startFolder,
                                       const std::string& filterName, const std::vector<std::string>& patterns) override {
    filesShown.push_back({title, startFolder, filterName, patterns});
    if (filesShown.size() > fileAnswers.size()) {
      ADD_FAILURE() << "the file chooser was shown more often than the script says";
      return {};
    }
    return fileAnswers[filesShown.size() - 1];
  }
};

class FixedMetrics : public SystemMetrics {
 public:
  explicit FixedMetrics(int caption) : caption_(caption) {}
  int CaptionHeight() override { return caption_; }

 private:
  int caption_;
};

// A fresh folder per test under the system's temporary folder (removed with all in it), a
// file layer started in it (as if the program were started there), and an AppState over
// recording services.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the state anew with the given caption height; the file layer starts in `dir`.
  void MakeState(int captionHeight = 18);
  // The demo game with n cars in `dir`.
  void WriteDemo(int cars);
  std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) const;
  void WriteBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) const;
  // Every file under the folder, as paths relative to it.
  std::vector<std::string> FilesUnder(const std::filesystem::path& p) const;

  tarvik::testing::TempFolder temp_{"app_test"};
  const std::filesystem::path root = temp_.path();  // the test's own temporary folder
  std::filesystem::path dir;                        // the folder the program is started in
  std::unique_ptr<DiskFileSystem> fs;
  std::unique_ptr<RecordingMessages> messages;
  std::unique_ptr<RecordingShell> shell;
  std::unique_ptr<FixedMetrics> metrics;
  std::unique_ptr<ScriptedChooser> chooser;
  std::unique_ptr<AppState> state;
  AppState* statePtr = nullptr;
};

}  // namespace tarvik::app::testing
