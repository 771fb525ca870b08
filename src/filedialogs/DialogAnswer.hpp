#pragma once
// How a file dialog ended.

#include <string>
#include <utility>
#include <vector>

namespace filedialogs {

struct DialogAnswer {
  enum Kind {
    Chosen,       // the player chose `paths`
    Cancelled,    // the player closed the dialog without a choice
    Failed,       // the dialog broke, crashed or was killed (`reason` says how)
    Unavailable,  // this way of showing a dialog is missing here; the next one is tried
  };
  Kind kind = Cancelled;
  std::vector<std::string> paths;
  std::string reason;

  static DialogAnswer chosen(std::vector<std::string> paths) { return {Chosen, std::move(paths), {}}; }
  static DialogAnswer cancelled() { return {Cancelled, {}, {}}; }
  static DialogAnswer failed(std::string reason) { return {Failed, {}, std::move(reason)}; }
  static DialogAnswer unavailable(std::string reason) { return {Unavailable, {}, std::move(reason)}; }
};

}  // namespace filedialogs
