#pragma once
// The file-dialog backend of the program: the file-dialog extension, a
// native extension loaded by its base name "filedialogs" (filedialogs.so
// beside the program) through the native-extension loader on the first
// dialog. The extension shows the desktop's own dialog (the desktop portal,
// else zenity, else kdialog; see src/filedialogs).
//
// While a dialog is open the main thread waits in the extension, which
// calls back app::ModalWait::pump every few milliseconds: the window goes
// on answering the desktop, the game's frames do not run, and the player's
// input is dropped; a quit request closes the dialog (cancelled). After it,
// ModalWait::finish drops the input queued as it closed.
//
// An open-file dialog that answers several files answers null, like a
// cancel. A dialog that failed (its program crashed or ended with a bad
// status, the portal broke) throws "The file dialog failed: " and the
// reason, so the caller shows its failure, not a cancel. Without the library
// every dialog answers null, and the first one says so once on the log.

#include <memory>

#include "platform/FileDialogs.hpp"
#include "runtime/Dynamic.hpp"

namespace platform {

class FileDialogsExtension : public FileDialogs::Backend {
 public:
  static constexpr const char* LIBRARY = "filedialogs";

  // Makes one and installs it as the backend of FileDialogs.
  static std::shared_ptr<FileDialogsExtension> install();

  rt::String show(const FileDialogs::Request& request) override;
  // Loads the library and its primitives (the first call only); false when they are missing.
  bool bind();

 private:
  // Throws when the extension says the dialog that answered null failed.
  void throwIfFailed();

  bool tried_ = false;
  bool bound_ = false;
  rt::Dynamic openFile_, saveFile_, setHost_, lastFailure_, wait_;
};

}  // namespace platform
