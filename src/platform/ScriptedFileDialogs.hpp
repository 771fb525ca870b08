#pragma once
// A file-dialog backend that answers from a queue, for tests: each dialog
// takes the next answer (a path, a cancel, or a thrown failure) and is
// recorded in `requests`. With the queue empty a dialog cancels. While an
// instance is installed (install())
// it is the backend of FileDialogs; the backend holds it, so a test calls
// uninstall() when done.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileDialogs.hpp"

namespace platform {

class ScriptedFileDialogs : public FileDialogs::Backend, public std::enable_shared_from_this<ScriptedFileDialogs> {
 public:
  struct Answer {
    enum Kind { Path, Cancel, Fail } kind = Cancel;
    std::string text;  // the path, or the thrown text
  };

  // Makes one and installs it as the backend.
  static std::shared_ptr<ScriptedFileDialogs> install();
  ~ScriptedFileDialogs() override;
  void uninstall();

  void answerPath(const std::string& path) { answers.push_back({Answer::Path, path}); }
  void answerCancel() { answers.push_back({Answer::Cancel, {}}); }
  void answerFail(const std::string& text) { answers.push_back({Answer::Fail, text}); }

  rt::String show(const FileDialogs::Request& request) override;

  std::deque<Answer> answers;
  std::vector<FileDialogs::Request> requests;
  // Called while a dialog is "open" (tests look at the display state then).
  std::function<void(const FileDialogs::Request&)> onShow;

 private:
  std::shared_ptr<FileDialogs::Backend> before_;
  bool installed_ = false;
};

}  // namespace platform
