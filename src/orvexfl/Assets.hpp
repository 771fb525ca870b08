#pragma once
// The one service through which the game reads its data files. A data path
// ("data/ui/ui.xml", relative to the working folder; "/" is the only
// separator) resolves to a plain file on disk or to an entry of a packed
// archive: a plain file that stands in the place of a directory and holds
// that directory's files and sub-directories. Callers get an Asset either
// way and open it as a byte input.
//
// Lookup (getAsset): the table of answers first (every path asked so far and
// every entry of every archive read so far); then a file or directory at the
// exact path; then, walking the path's "/" prefixes from the left, the first
// prefix that is a plain file is read as an archive (once per run) and the
// entry under the full path is the answer. A missing prefix, or no entry,
// gives the shared missing-asset record. A path's answer is kept: a missing
// path stays missing unless an archive read later holds it.
//
// Archive format (little-endian, no header): a directory level is a run of
// entries ended by a name length of 0xFFFF. Entry: u16 name length n, n
// bytes of UTF-8 name, i32 start; a negative start marks a sub-directory
// whose own level follows at once, otherwise an i32 end follows (the entry is
// the bytes [start, end) of the archive file). Entries are registered under
// archive path + "/" + [sub-directories + "/"] + name; a later entry of the
// same key wins. The smallest archive is FF FF.
//
// A directory is checked whole before anything is registered: an entry whose
// range is not 0 <= start <= end <= file size, a directory that ends early or
// nests deeper than kMaxDepth levels rejects the archive with "Bad archive
// <path>: <reason>", thrown out of the lookup that met it; nothing of it is
// registered and it is not marked as read (the next lookup tries again).
//
// Images decode through the platform (PNG) and are cached by path. reset()
// forgets every answer, archive and image: the data reload calls it so that
// changed files are seen.

#include "orvexfl/Asset.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl {

class Assets : public rt::Object {
 public:
  RT_CLASS(Assets)

  static constexpr int32_t kMaxDepth = 64;

  // Every path looked up, with its answer, and every archive entry read.
  static rt::Ref<rt::StringMap<rt::Ref<Asset>>> assets;
  // The single missing-asset record, made on first need.
  static rt::Ref<Asset> NO_ASSET;
  // The archive files whose directory has been read (always true).
  static rt::Ref<rt::StringMap<bool>> archives;
  // Decoded images by the path asked for.
  static rt::Ref<rt::StringMap<rt::Ref<platform::display::BitmapData>>> bitmapCache;

  // The answer for a path; never null.
  static rt::Ref<Asset> getAsset(const rt::String& path);
  // True when the path resolves to a file, an archive entry or a directory.
  static bool exists(const rt::String& path);
  // Resolves a path without asking the table for the path itself.
  static rt::Ref<Asset> makeAsset(const rt::String& path);
  // Reads the directory of the archive file at path into `assets` (see above).
  static void loadArchive(const rt::String& path);
  // The image at path, decoded; null (with the warning "Warning: Image
  // '<path>' does not exist!") when there is none. With cache, the same
  // bitmap for every call; without, a new one each time and the cache
  // untouched. Bad image data throws.
  static rt::Ref<platform::display::BitmapData> getBitmapData(const rt::String& path, bool cache = true);
  // As getBitmapData with the cache, but a PNG's pixels are decoded only
  // when first used (`BitmapData::fromBytesLater`): for images loaded in
  // bulk that may never be drawn, such as the tile sheets. A bad header
  // still throws here.
  static rt::Ref<platform::display::BitmapData> getBitmapDataLater(const rt::String& path);
  // Forgets every answer, archive and cached image (the data reload).
  static void reset();

 private:
  Assets() = default;
};

}  // namespace orvexfl
