#pragma once
// A file dialog shown by a dialog program of the desktop (zenity, kdialog):
// the program is started with an argument vector (never through a shell),
// prints the chosen path on its standard output and tells a cancel by its
// exit status. While it runs, the caller's KeepWaiting is called every
// 16 ms, and the wait sleeps in between whatever the program prints; when
// that asks to stop, the program is ended and the dialog answers as
// cancelled. A program that prints more than kMaxAnswerBytes is ended too,
// and the dialog has failed: no path is that long. The program ends with the game: it is sent SIGTERM
// when the game's process dies.

#include <cstddef>
#include <string>
#include <vector>

#include "filedialogs/DialogAnswer.hpp"
#include "filedialogs/DialogRequest.hpp"

namespace filedialogs {

class ProgramDialog {
 public:
  enum Program { Zenity, Kdialog };
  // The longest answer a program may print (its one path and line end).
  static constexpr size_t kMaxAnswerBytes = 64 * 1024;

  // The whole argument vector, the program's name first.
  static std::vector<std::string> arguments(Program program, const DialogRequest& request);
  // The answer of a program that ended with `waitStatus` (as waitpid gives
  // it) after printing `output`.
  static DialogAnswer parseAnswer(Program program, int waitStatus, const std::string& output);
  // The program's file found on PATH (empty: not installed).
  static std::string find(const std::string& name);
  // Runs `file` with `argv`; Unavailable when it cannot be started.
  static DialogAnswer run(Program program, const std::string& file, const std::vector<std::string>& argv,
                          const KeepWaiting& keepWaiting);
  // All of the above for the request.
  static DialogAnswer show(Program program, const DialogRequest& request, const KeepWaiting& keepWaiting);

  static const char* name(Program program) { return program == Zenity ? "zenity" : "kdialog"; }
};

}  // namespace filedialogs
