#pragma once
// Local persistent store: a named record of values kept on disk in the
// user's data folder ("settings" and "saves" of the game).
//
// `getLocal(name, localPath)` opens the store once per file and hands out the
// same object afterwards. Its file is
//   <System::dataDirectory()>/<localPath>/<name>.store
// (localPath null or "" means "cragmere"). The `data` record holds Bool,
// Int, Float, String, Bytes, null, and nested arrays, records and maps, in
// insertion order; writers change it and then call `flush`, which writes the
// whole store; `clear` empties it and deletes the file; the program calls
// `flushAll` as it exits.
//
// File format (version 2, always written): the line "cragmere-store 2", then
// the plain rt::Serializer text of `data` in which every byte block is
// written as {"$blob":[offset,length]}, then a line feed, then the blob
// section: the raw bytes of all blocks back to back, offsets counted from
// its start. The text never holds a raw line feed, so the first one ends it.
// Large byte blocks (save slots) thus cost a plain copy, not a text encoding.
// Version 1 files ("cragmere-store 1", the text with byte blocks as
// {"$bytes":"<base64>"}, a line feed) still read; the next flush rewrites
// them as version 2. Deterministic: equal records give equal files.
//
// Safety:
// - A flush never loses the previous contents: it writes a temporary file,
//   syncs it and renames it over the old one (platform::File::writeAtomic).
//   A failure throws and leaves the file as it was.
// - A store that cannot be read back (damaged or foreign content) opens
//   empty with a "Warning: " trace; the damaged file is renamed to
//   "<name>.store.damaged-<YYYYmmdd-HHMMSS>" and never overwritten. When the
//   file can be neither read nor moved aside, the store refuses to write
//   (flush throws) until it is cleared.
// - Names and local paths come from code but are checked anyway: an empty
//   name, a name holding "/", "\" or "..", a local path that is absolute or
//   holds ".." or "\", and any NUL character throw
//   "Invalid local store name: ..." / "Invalid local store path: ...".

#include <string>

#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"

namespace platform {

class SharedObject : public rt::Object {
 public:
  RT_CLASS(SharedObject)

  static constexpr const char* kDefaultPath = "cragmere";
  static constexpr const char* kHeader = "cragmere-store 2\n";    // the form written
  static constexpr const char* kHeaderV1 = "cragmere-store 1\n";  // older files, read only

  // The store's values; may be replaced wholesale (null flushes as empty).
  rt::Ref<rt::Anon> data;

  static rt::Ref<SharedObject> getLocal(const rt::String& name, const rt::String& localPath = rt::String());
  // Writes the whole store; returns "flushed". Failures throw.
  rt::String flush();
  // Removes every field of `data` and deletes the file.
  void clear();
  // Flushes every open store; failures are traced as warnings, never thrown.
  static void flushAll();
  // Forgets every open store without writing (tests; a later getLocal reads the files again).
  static void closeAll();

  const rt::String& name() const noexcept { return name_; }
  const std::string& filePath() const noexcept { return file_; }

  // Use getLocal; public for rt::make.
  SharedObject(rt::String name, std::string folder, std::string file);

 private:
  void load();
  void keepAside(const std::string& reason);

  rt::String name_;
  std::string folder_;
  std::string file_;
  std::string blocked_;  // why writing is refused; empty when it is allowed
};

}  // namespace platform
