#pragma once
// Files and folders: existence, listing, creation, deletion, renaming.
//
// Paths are used as given ("/" separated, relative to the working folder or
// absolute); callers check paths built from outside input. Symbolic links
// are followed when asking (exists, isDirectory) but never when deleting: a
// recursive delete removes a link, not what it points to. Failures throw
// strings naming the operation, the path and the system's reason, e.g.
// "Cannot delete file data/x: No such file or directory".

#include <cstdint>
#include <vector>

#include "runtime/String.hpp"

namespace platform {

class FileSystem {
 public:
  // True for a file or a folder.
  static bool exists(const rt::String& path);
  static bool isDirectory(const rt::String& path);
  // The names in a folder (no "." or ".."), in the order the system gives
  // them: not sorted. Names that are not UTF-8 are repaired (U+FFFD).
  static std::vector<rt::String> readDirectory(const rt::String& path);
  // Creates the folder and every missing parent; an existing folder is fine.
  static void createDirectory(const rt::String& path);
  // Deletes a file (not a folder).
  static void deleteFile(const rt::String& path);
  // Deletes a folder with everything in it. The path must be a folder; the
  // empty path and "/" are refused.
  static void deleteDirectory(const rt::String& path);
  // Renames or moves a file or folder, replacing a file at the target.
  static void rename(const rt::String& from, const rt::String& to);
  // Size in bytes of a file.
  static int64_t fileSize(const rt::String& path);
};

}  // namespace platform
