/*
 * Shows file dialogs through functions loaded from a native library. The first show binds them,
 * and later calls reuse that outcome, good or bad. Each dialog first hands the library a wait
 * callback and the parent window, then calls the open or save function with the request turned
 * into dynamic values. A null answer is checked against the library's last failure before it
 * counts as a cancel.
 */
#include "platform/FileDialogsExtension.hpp"

#include "platform/app/ModalWait.hpp"
#include "platform/ndll/Loader.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace platform {

namespace {

rt::Dynamic texts(const std::vector<std::string>& list) {
  auto a = rt::make<rt::DynArray>();
  for (const std::string& s : list) a->push(rt::Dynamic(rt::String(s)));
  return rt::Dynamic(a);
}

// The record the extension reads: `count`, `descriptions`, `extensions`.
rt::Dynamic filterRecord(const FileDialogs::Filter& f) {
  auto r = rt::make<rt::Anon>();
  // The count comes from the patterns, not the descriptions, so the two lists need equal lengths.
  r->set(rt::Atom("count"), rt::Dynamic(static_cast<int32_t>(f.extensions.size())));
  r->set(rt::Atom("descriptions"), texts(f.descriptions));
  r->set(rt::Atom("extensions"), texts(f.extensions));
  return rt::Dynamic(r);
}

// Drops the input queued while the dialog closed, on every way out.
struct AfterDialog {
  AfterDialog() = default;
  AfterDialog(const AfterDialog&) = delete;
  AfterDialog& operator=(const AfterDialog&) = delete;
  ~AfterDialog() { app::ModalWait::finish(); }
};

}  // namespace

std::shared_ptr<FileDialogsExtension> FileDialogsExtension::install() {
  auto backend = std::make_shared<FileDialogsExtension>();
  FileDialogs::setBackend(backend);
  return backend;
}

bool FileDialogsExtension::bind() {
  if (tried_) return bound_;
  // Set before loading starts, so a failed load is not tried again and its warning appears once.
  tried_ = true;
  try {
    const rt::String library(LIBRARY);
    // The last argument is the number of parameters and must match the argument lists in show:
    // three here, four for the save dialog, which also takes a default name.
    openFile_ = ndll::Loader::load(library, rt::String("fileDialogsOpenFile"), 3);
    saveFile_ = ndll::Loader::load(library, rt::String("fileDialogsSaveFile"), 4);
    setHost_ = ndll::Loader::load(library, rt::String("fileDialogsSetHost"), 2);
    // An older library lacks it: its failed dialogs answer as cancelled.
    try {
      lastFailure_ = ndll::Loader::load(library, rt::String("fileDialogsLastFailure"), 0);
    } catch (...) {
      lastFailure_ = rt::Dynamic();
    }
    wait_ = rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(app::ModalWait::pump()); }, 0));
    // Reached only when every required function has loaded; a throw on the way leaves it false,
    // and show then answers null without calling anything.
    bound_ = true;
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the file-dialog extension could not be loaded (" +
                                    rt::currentExceptionValue().toString().std() +
                                    "): every file dialog answers as cancelled")));
  }
  return bound_;
}

rt::String FileDialogsExtension::show(const FileDialogs::Request& request) {
  if (!bind()) return rt::String();
  const std::string parent = app::ModalWait::parentWindow();
  // Sent again for each dialog, since the parent window is asked for anew; null stands for no
  // parent.
  rt::callFunction(setHost_, {wait_, parent.empty() ? rt::Dynamic() : rt::Dynamic(rt::String(parent))});
  // Declared before the dialog call, so its destructor also runs when that call or throwIfFailed
  // throws.
  AfterDialog after;
  const rt::Dynamic filter = filterRecord(request.filter);
  if (request.save) {
    const rt::Dynamic file = rt::callFunction(
        saveFile_, {rt::Dynamic(request.title), rt::Dynamic(request.message), rt::Dynamic(request.defaultName), filter});
    // Null means either a cancel or a failure. This call throws for a failure and simply returns
    // for a cancel.
    if (file.isNull()) throwIfFailed();
    return file.isString() ? file.toString() : rt::String();
  }
  const rt::Dynamic files =
      rt::callFunction(openFile_, {rt::Dynamic(request.title), rt::Dynamic(request.message), filter});
  if (files.isNull()) throwIfFailed();
  // One file, or nothing: a choice of several is not one the caller can take.
  auto list = files.as<rt::DynArray>();
  // A list of two paths gives null just as an empty one does; only a single string gets through.
  if (!list || list->length() != 1 || !list->get(0).isString()) return rt::String();
  return list->get(0).toString();
}

void FileDialogsExtension::throwIfFailed() {
  if (lastFailure_.isNull()) return;
  const rt::Dynamic why = rt::callFunction(lastFailure_, {});
  if (why.isString()) rt::throwString(rt::String("The file dialog failed: " + why.toString().std()));
}

}  // namespace platform
