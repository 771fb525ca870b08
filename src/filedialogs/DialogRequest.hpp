#pragma once
// What one file dialog is asked to show, in the extension's own terms: plain
// UTF-8 texts read from the program's values once, before the dialog opens.

#include <functional>
#include <string>
#include <vector>

namespace filedialogs {

struct DialogRequest {
  // One entry of the file-type list: its description and its patterns ("*.csav").
  struct Filter {
    std::string description;
    std::vector<std::string> patterns;
  };

  bool save = false;  // the save-file dialog, else the open-file dialog
  std::string title;
  std::string message;
  // The name the save dialog starts with; a pattern ("*.csav") names no file
  // and is left out.
  std::string initialName;
  std::vector<Filter> filters;
  // The folder the dialog opens in (empty: the dialog's own choice).
  std::string startFolder;
  // The program's window as the desktop names it ("x11:0x3a00007"; empty: none).
  std::string parentWindow;

  // The initial name when it names a file, else "".
  std::string concreteInitialName() const;
};

// Called while a dialog is open, every few milliseconds: keeps the program's
// window answering the desktop. False asks the dialog to close (the program
// is quitting); the dialog then answers as cancelled.
using KeepWaiting = std::function<bool()>;

}  // namespace filedialogs
