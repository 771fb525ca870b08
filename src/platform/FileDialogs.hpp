#pragma once
// The system's open-file and save-file dialogs. Both are modal: the call
// returns once the player has closed the dialog, with the chosen path, or
// a null string when the player cancelled. Where no dialog is available
// (no backend installed, as in a headless run) every dialog answers as if
// cancelled. A backend may throw; callers treat that as a failed dialog.
//
// The backend is replaceable: the program installs FileDialogsExtension
// (the desktop's own dialogs); ScriptedFileDialogs answers from a queue for
// the tests.

#include <memory>
#include <string>
#include <vector>

#include "runtime/String.hpp"

namespace platform {

class FileDialogs {
 public:
  // The file types a dialog offers: parallel lists of descriptions
  // ("Save Files (*.sav)") and patterns ("*.sav").
  struct Filter {
    std::vector<std::string> descriptions;
    std::vector<std::string> extensions;
  };
  struct Request {
    bool save = false;  // the save-file dialog, else the open-file dialog
    rt::String title;
    rt::String message;
    rt::String defaultName;
    Filter filter;
  };
  class Backend {
   public:
    virtual ~Backend() = default;
    // The chosen path, or null when cancelled.
    virtual rt::String show(const Request& request) = 0;
  };

  static rt::String openFile(const rt::String& title, const rt::String& message, const rt::String& defaultName,
                             const Filter& filter);
  static rt::String saveFile(const rt::String& title, const rt::String& message, const rt::String& defaultName,
                             const Filter& filter);

  // Installs a backend (null: none, every dialog cancels); returns the one before.
  static std::shared_ptr<Backend> setBackend(std::shared_ptr<Backend> backend);
  static bool available();

 private:
  static rt::String show(const Request& request);
};

}  // namespace platform
