/*
 * Turns data paths into Asset records and bitmaps and remembers the answers in static tables made
 * on first use. getAsset asks its table, then makeAsset, which tests the disk and hands the first
 * plain file on the path to loadArchive; that fills the same table, where makeAsset then looks.
 * The image calls resolve through getAsset and share one bitmap cache. An archive marked as read
 * is not read again, so its entries must still be in the table.
 */
#include "orvexfl/Assets.hpp"

#include <utility>
#include <vector>

#include "platform/FileSystem.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/FileInput.hpp"

namespace orvexfl {

rt::Ref<rt::StringMap<rt::Ref<Asset>>> Assets::assets;
rt::Ref<Asset> Assets::NO_ASSET;
rt::Ref<rt::StringMap<bool>> Assets::archives;
rt::Ref<rt::StringMap<rt::Ref<platform::display::BitmapData>>> Assets::bitmapCache;

namespace {

rt::Ref<Asset> missing() {
  if (!Assets::NO_ASSET) Assets::NO_ASSET = rt::make<Asset>();
  return Assets::NO_ASSET;
}

// One archive's directory, read and checked before any of it is registered.
class DirectoryReader {
 public:
  DirectoryReader(const rt::String& file, rt::io::FileInput& in, int64_t size) : file_(file), in_(in), size_(size) {}

  std::vector<std::pair<rt::String, rt::Ref<Asset>>> entries;

  // Recurses on the same stream, so a child level must be read to its end mark before the parent's
  // next entry. The root is depth 0: depth 64 still passes and 65 is refused, which bounds the
  // recursion whatever the file holds.
  void readLevel(const rt::String& prefix, int32_t depth) {
    if (depth > Assets::kMaxDepth)
      fail("directories nested deeper than " + rt::String::fromInt(Assets::kMaxDepth) + " levels");
    for (;;) {
      int32_t n = in_.readUInt16();
      if (n == 0xFFFF) return;
      rt::String name = in_.readString(n);
      int32_t s = in_.readInt32();
      if (s < 0) {
        readLevel(prefix + "/" + name, depth + 1);
        continue;
      }
      int32_t e = in_.readInt32();
      // s is 0 or more here, so an entry that passes has 0 <= s <= e <= size. An empty entry (s
      // equal to e) passes, and e cannot be the -1 by which Asset::open knows a whole file.
      if (e < s || e > size_)
        fail("entry " + prefix + "/" + name + " has the byte range " + rt::String::fromInt(s) + " to " +
             rt::String::fromInt(e) + ", not inside the file (" + rt::String::fromFloat(static_cast<double>(size_)) +
             " bytes)");
      entries.emplace_back(prefix + "/" + name, rt::make<Asset>(file_, s, e));
    }
  }

  [[noreturn]] void fail(const rt::String& why) const { rt::throwString("Bad archive " + file_ + ": " + why); }

 private:
  const rt::String& file_;
  rt::io::FileInput& in_;
  int64_t size_;
};

}  // namespace

rt::Ref<Asset> Assets::getAsset(const rt::String& path) {
  if (!assets) assets = rt::make<rt::StringMap<rt::Ref<Asset>>>();
  if (path.isNull()) return missing();
  if (const rt::Ref<Asset>* a = assets->find(path)) return *a;
  rt::Ref<Asset> a = makeAsset(path);
  assets->set(path, a);
  return a;
}

// Resolving may read an archive, so this can throw for a bad one. It also stores the answer: a
// plain file created after a false is not seen by getAsset until reset().
bool Assets::exists(const rt::String& path) { return !getAsset(path)->file.isNull(); }

rt::Ref<Asset> Assets::makeAsset(const rt::String& path) {
  if (path.isNull()) return missing();
  if (platform::FileSystem::exists(path)) return rt::make<Asset>(path);
  std::string_view p = path.view();
  size_t i = 0;
  for (;;) {
    // For data/ui/icons/a.png, with data a folder and data/ui a plain file, the prefix data is
    // passed over, data/ui is read as an archive, and the full path is the table key of its entry
    // icons/a.png.
    i = p.find('/', i);
    if (i == std::string_view::npos) return missing();
    rt::String prefix(p.substr(0, i));
    if (!platform::FileSystem::exists(prefix)) return missing();
    if (platform::FileSystem::isDirectory(prefix)) {
      ++i;
      continue;
    }
    // The first plain file on the path is an archive; the search ends here.
    if (!archives) archives = rt::make<rt::StringMap<bool>>();
    if (!archives->exists(prefix)) {
      loadArchive(prefix);
      archives->set(prefix, true);
    }
    if (!assets) assets = rt::make<rt::StringMap<rt::Ref<Asset>>>();
    if (const rt::Ref<Asset>* a = assets->find(path)) return *a;
    return missing();
  }
}

void Assets::loadArchive(const rt::String& path) {
  rt::Ref<rt::io::FileInput> in = rt::io::FileInput::open(path);
  std::vector<std::pair<rt::String, rt::Ref<Asset>>> entries;
  try {
    in->seek(0, rt::io::SeekMode::End);
    int64_t size = in->tell();
    in->seek(0);
    DirectoryReader reader(path, *in, size);
    // The inner try names the archive when the stream runs out inside a level; the outer one
    // closes the stream on failure.
    try {
      reader.readLevel(path, 0);
    } catch (const rt::Throw& t) {
      if (rt::io::isEof(t)) reader.fail("the directory ends early");
      throw;
    }
    entries = std::move(reader.entries);
  } catch (...) {
    in->close();
    throw;
  }
  in->close();
  if (!assets) assets = rt::make<rt::StringMap<rt::Ref<Asset>>>();
  for (auto& [key, asset] : entries) assets->set(key, std::move(asset));
}

rt::Ref<platform::display::BitmapData> Assets::getBitmapData(const rt::String& path, bool cache) {
  rt::Ref<Asset> a = getAsset(path);
  if (a->file.isNull()) {
    RT_TRACE(rt::Dynamic("Warning: Image '" + path + "' does not exist!"));
    return nullptr;
  }
  if (!cache) return platform::display::BitmapData::fromBytes(a->readAll());
  if (!bitmapCache) bitmapCache = rt::make<rt::StringMap<rt::Ref<platform::display::BitmapData>>>();
  // getBitmapDataLater fills the same cache, so the bitmap found here may be one it made.
  if (const auto* b = bitmapCache->find(path)) return *b;
  rt::Ref<platform::display::BitmapData> bmp = platform::display::BitmapData::fromBytes(a->readAll());
  bitmapCache->set(path, bmp);
  return bmp;
}

rt::Ref<platform::display::BitmapData> Assets::getBitmapDataLater(const rt::String& path) {
  rt::Ref<Asset> a = getAsset(path);
  if (a->file.isNull()) {
    RT_TRACE(rt::Dynamic("Warning: Image '" + path + "' does not exist!"));
    return nullptr;
  }
  if (!bitmapCache) bitmapCache = rt::make<rt::StringMap<rt::Ref<platform::display::BitmapData>>>();
  if (const auto* b = bitmapCache->find(path)) return *b;
  rt::Ref<platform::display::BitmapData> bmp = platform::display::BitmapData::fromBytesLater(a->readAll(), path);
  bitmapCache->set(path, bmp);
  return bmp;
}

void Assets::reset() {
  // assets and archives must go together: with archives kept, makeAsset would skip loadArchive and
  // answer missing for packed entries. NO_ASSET stays, since it holds no path that could go stale.
  assets = nullptr;
  archives = nullptr;
  bitmapCache = nullptr;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::Assets, "com.tamsinvoll.orvexfl.Assets", rt::Object)
// Scripts get no file access: nothing of the asset layer is reachable by name.
void orvexfl::Assets::__reflect(rt::ClassBuilder<Assets>&) {}
