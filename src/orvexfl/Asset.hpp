#pragma once
// One resolved data path: a plain file, an entry of a packed archive (the
// byte range [start, end) of the archive file), or the one shared
// missing-asset record (no file), whose open() gives null.

#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"

namespace orvexfl {

class Asset : public rt::Object {
 public:
  RT_CLASS(Asset)

  Asset() = default;  // the missing-asset record
  explicit Asset(rt::String file, int32_t start = 0, int32_t end = -1)
      : file(std::move(file)), start(start), end(end) {}

  // The file to open: the data file itself or the archive holding the
  // entry; null only for the missing-asset record.
  rt::String file;
  // First byte of the entry in `file` (0 for a plain file).
  int32_t start = 0;
  // One past the entry's last byte; -1 for a whole (plain) file.
  int32_t end = -1;

  // A new, independent byte input over the asset (the caller closes it), or
  // null for the missing-asset record: the whole file, or a BoundedInput on
  // the archive entry. A file that cannot be opened throws "Cannot open file
  // <path>: <reason>"; a directory opens but its first read throws.
  rt::Ref<rt::io::Input> open();
  // All bytes of the asset, closing the input on every path; the missing
  // record throws "Cannot open asset: missing".
  rt::Ref<rt::io::Bytes> readAll();
};

}  // namespace orvexfl
