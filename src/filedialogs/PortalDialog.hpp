#pragma once
// A file dialog shown by the desktop portal: the FileChooser interface of
// org.freedesktop.portal.Desktop on the session bus (OpenFile, SaveFile).
// The call answers a request object; the dialog's end comes as that
// request's Response signal (0 chosen, with the files' URIs; 1 cancelled;
// anything else failed). Unavailable when there is no session bus or no
// portal on it (neither running nor startable).
//
// While the dialog is open the caller's KeepWaiting is called every 16 ms;
// when it asks to stop, the request is closed and the dialog answers as
// cancelled. The portal leaving the bus fails the dialog.

#include <string>

#include "filedialogs/DialogAnswer.hpp"
#include "filedialogs/DialogRequest.hpp"

namespace filedialogs {

class PortalDialog {
 public:
  static DialogAnswer show(const DialogRequest& request, const KeepWaiting& keepWaiting);
  // The local path of a "file://" URI, its %-escapes decoded; "" for any
  // other URI, a remote host, an escape that is broken or makes a NUL.
  static std::string pathOfUri(const std::string& uri);
  // The request object the portal makes for `token` on the connection
  // named `uniqueName` (":1.42" gives ".../request/1_42/<token>").
  static std::string requestPath(const std::string& uniqueName, const std::string& token);
};

}  // namespace filedialogs
