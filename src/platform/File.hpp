#pragma once
// Whole-file reads and writes.
//
// Writes never leave a half-written file behind: the new content goes to a
// temporary file in the same folder, is synced to disk, and then renamed
// over the old file, after which the folder itself is synced. A crash at any
// moment leaves either the old or the new content under the name (and at
// worst a stray "<name>.tmp-<pid>-<n>" beside it). Appends are plain appends
// (log files) and do not create missing folders.
//
// Paths are used as given ("/" separated, relative to the working folder or
// absolute); callers check paths built from outside input. Failures throw
// strings: "Cannot read file <path>: <reason>", "Cannot write file <path>:
// <reason>".

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <sys/types.h>

#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace rt::io {
class Bytes;
}

namespace platform {

class File {
 public:
  static rt::Ref<rt::io::Bytes> getBytes(const rt::String& path);
  // The file's text; invalid UTF-8 is replaced (rt::io::Utf8).
  static rt::String getContent(const rt::String& path);
  // Replace the file's content atomically (see above); a null block writes an empty file.
  static void saveBytes(const rt::String& path, const rt::Ref<rt::io::Bytes>& bytes);
  static void saveContent(const rt::String& path, const rt::String& text);
  // Append to the file, creating the file (not its folder) when missing.
  static void append(const rt::String& path, const rt::String& text);
  static void appendBytes(const rt::String& path, const rt::Ref<rt::io::Bytes>& bytes);

  // The atomic replacement behind saveBytes: temporary file with the given
  // permission bits (before the umask), fsync, rename, fsync of the folder.
  static void writeAtomic(const std::string& path, const uint8_t* data, size_t size, mode_t mode = 0666);
  // The same for content given in pieces, written back to back without
  // joining them first (a large store writes its byte blocks from where they are).
  struct Piece {
    const uint8_t* data;
    size_t size;
  };
  static void writeAtomic(const std::string& path, const std::vector<Piece>& pieces, mode_t mode = 0666);

  // Called after the temporary file is complete and synced and just before
  // it replaces the target: the worst moment for a crash. Tests install one
  // to prove that the old content survives; null (the default) does nothing.
  using ReplaceHook = void (*)(const std::string& tempPath, const std::string& targetPath);
  static ReplaceHook setReplaceHook(ReplaceHook hook);
};

}  // namespace platform
