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
// File format (version 4, always written): the line "cragmere-store 4",
// then frames, each one line "<kind> <text length> <blob length> <crc32>\n"
// (decimal lengths, the CRC-32 of the payload in 8 lower-case hex digits),
// the payload (text then blobs) and a line feed. The first frame (kind "T")
// is the table: the rt::Serializer text of an array with one [name, place]
// pair per entry, in order, and no blobs; the place is where the entry's
// frame starts, in bytes from the end of the table frame (an Int, or an
// integral Float past the Int range). Then one frame (kind "E") per field of
// `data`: the plain serializer text of a record holding that one field, in
// which every byte block is written as {"$blob":[offset,length]}, then the
// raw bytes of the frame's blocks back to back, offsets counted from the
// first. Large byte blocks (save slots) thus cost a plain copy, not a text
// encoding; damage to one entry's frame loses that entry only, and as every
// entry is read at the place the table gives, no bytes inside a damaged
// frame (an imported slot's bytes, say) are ever taken for another entry.
// Older files still read and the next flush rewrites them as version 4:
// version 3 ("cragmere-store 3", the same frames with a table of names
// only), version 2 ("cragmere-store 2", the text of the whole record with
// blocks as {"$blob":[offset,length]}, a line feed, the blob section of all
// blocks) and version 1 ("cragmere-store 1", the text with blocks as
// {"$bytes":"<base64>"}, a line feed). Deterministic: equal records give
// equal files.
//
// Safety:
// - A flush never loses the previous contents: it writes a temporary file,
//   syncs it and renames it over the old one (platform::File::writeAtomic).
//   A failure throws and leaves the file as it was.
// - A store that cannot be read back whole (damaged or foreign content)
//   keeps every entry that still reads whole (`read`: frames whose checksum
//   holds, at the places the table gives, or, without a sound table or in
//   version 3, wherever a whole frame follows the damage; in older files,
//   fields whose text and byte blocks are complete)
//   and names the entries it lost in a "Warning: " trace and in `lost()`.
//   Reading checks about three times the file's size of payload at most, so
//   made-up frames (overlapping, each claiming the rest of the file) cannot
//   make opening a store slow: past that bound they count as damaged.
//   The damaged file is kept as "<name>.store.damaged-<YYYYmmdd-HHMMSS>" and
//   never overwritten: a store that recovered entries is rewritten at once
//   (the damaged file stays as a hard link, else it is renamed first), one
//   that recovered nothing opens empty with the file renamed aside. When the
//   file can be neither read nor kept aside, the store refuses to write
//   (flush throws) until it is cleared.
// - Names and local paths come from code but are checked anyway: an empty
//   name, a name holding "/", "\" or "..", a local path that is absolute or
//   holds ".." or "\", and any NUL character throw
//   "Invalid local store name: ..." / "Invalid local store path: ...".

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"

namespace platform {

class SharedObject : public rt::Object {
 public:
  RT_CLASS(SharedObject)

  static constexpr const char* kDefaultPath = "cragmere";
  static constexpr const char* kHeader = "cragmere-store 4\n";    // the form written
  static constexpr const char* kHeaderV3 = "cragmere-store 3\n";  // older files, read only
  static constexpr const char* kHeaderV2 = "cragmere-store 2\n";
  static constexpr const char* kHeaderV1 = "cragmere-store 1\n";

  // What a file's content reads as.
  struct Reading {
    rt::Ref<rt::Anon> data;        // the record, or the entries of it that read whole; never null
    std::string damage{};          // why the content is not a sound store; empty when it is one
    std::vector<rt::String> lost{};  // the entries known to be lost, in file order
    bool unnamedLost = false;      // entries whose names went with the damage may be lost too
  };
  // Reads a store file's content (any version, damaged or not); never throws.
  static Reading read(std::string_view content);
  // The file content `flush` writes for a record (null: an empty one).
  static std::string encode(const rt::Ref<rt::Anon>& data);

  // The store's values; may be replaced wholesale (null flushes as empty).
  rt::Ref<rt::Anon> data;

  static rt::Ref<SharedObject> getLocal(const rt::String& name, const rt::String& localPath = rt::String());
  // Writes the whole store; returns "flushed". Failures throw.
  rt::String flush();
  // Removes every field of `data` and deletes the file (and forgets what was lost).
  void clear();
  // Flushes every open store; failures are traced as warnings, never thrown.
  static void flushAll();
  // Forgets every open store without writing (tests; a later getLocal reads the files again).
  static void closeAll();

  const rt::String& name() const noexcept { return name_; }
  const std::string& filePath() const noexcept { return file_; }
  // What opening could not read back from a damaged file: the entries lost,
  // whether others whose names were lost may be missing, and where the
  // damaged file is kept (all empty when the file read whole).
  const std::vector<rt::String>& lost() const noexcept { return lost_; }
  // The player let a lost entry go (deleted it): it is no longer named lost.
  void forgetLost(const rt::String& name);
  bool unnamedLost() const noexcept { return unnamedLost_; }
  const std::string& keptAside() const noexcept { return aside_; }

  // Use getLocal; public for rt::make.
  SharedObject(rt::String name, std::string folder, std::string file);

 private:
  void load();
  void recover(const Reading& reading);
  bool keepAside(bool asLink);

  rt::String name_;
  std::string folder_;
  std::string file_;
  std::string blocked_;  // why writing is refused; empty when it is allowed
  std::vector<rt::String> lost_;
  bool unnamedLost_ = false;
  std::string aside_;
};

}  // namespace platform
