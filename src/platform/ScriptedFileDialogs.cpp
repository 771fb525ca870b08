/*
 * Stands in as the dialog backend, recording each request and answering it from the front of a
 * queue, and puts the previous backend back on uninstall.
 */
#include "platform/ScriptedFileDialogs.hpp"

#include "runtime/Throw.hpp"

namespace platform {

std::shared_ptr<ScriptedFileDialogs> ScriptedFileDialogs::install() {
  auto d = std::make_shared<ScriptedFileDialogs>();
  d->before_ = FileDialogs::setBackend(d);
  d->installed_ = true;
  return d;
}

ScriptedFileDialogs::~ScriptedFileDialogs() = default;

void ScriptedFileDialogs::uninstall() {
  // Without this, a second call would install the already moved-from pointer.
  if (!installed_) return;
  installed_ = false;
  FileDialogs::setBackend(std::move(before_));
}

rt::String ScriptedFileDialogs::show(const FileDialogs::Request& request) {
  requests.push_back(request);
  if (onShow) onShow(request);
  if (answers.empty()) return rt::String();
  Answer a = answers.front();
  // Removed before a failure is thrown, so the next dialog gets the next answer.
  answers.pop_front();
  if (a.kind == Answer::Fail) rt::throwString(rt::String(a.text));
  return a.kind == Answer::Path ? rt::String(a.text) : rt::String();
}

}  // namespace platform
