/*
 * Wraps std::filesystem calls in their error_code forms and turns failures into thrown strings.
 * The two questions, exists and isDirectory, never throw for a file-system error but answer false.
 * The other methods check the error code after each step that matters, and add errors of their own
 * where the library reports success or a plain false.
 */
#include "platform/FileSystem.hpp"

#include <filesystem>
#include <system_error>

#include "runtime/Throw.hpp"
#include "runtime/io/Utf8.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path toPath(const rt::String& s) { return fs::path(std::string(s.view())); }

[[noreturn]] void fail(const char* what, const rt::String& path, const std::error_code& ec) {
  rt::throwString(rt::String(std::string(what) + " " + path.std() + ": " + ec.message()));
}

}  // namespace

bool FileSystem::exists(const rt::String& path) {
  std::error_code ec;
  return fs::exists(toPath(path), ec);
}

bool FileSystem::isDirectory(const rt::String& path) {
  std::error_code ec;
  return fs::is_directory(toPath(path), ec);
}

std::vector<rt::String> FileSystem::readDirectory(const rt::String& path) {
  std::error_code ec;
  std::vector<rt::String> names;
  fs::directory_iterator it(toPath(path), ec);
  if (ec) fail("Cannot read directory", path, ec);
  // A failed increment sets ec and makes the iterator equal to end, so the loop stops early. The
  // check after the loop keeps a partial listing from passing as a full one.
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    names.push_back(rt::io::Utf8::decode(name));
  }
  if (ec) fail("Cannot read directory", path, ec);
  return names;
}

void FileSystem::createDirectory(const rt::String& path) {
  std::error_code ec;
  fs::path p = toPath(path);
  fs::create_directories(p, ec);
  if (ec) fail("Cannot create directory", path, ec);
  // Catches a path that exists but is not a folder, in case the creation itself reported no error.
  if (!fs::is_directory(p, ec)) fail("Cannot create directory", path, std::make_error_code(std::errc::not_a_directory));
}

void FileSystem::deleteFile(const rt::String& path) {
  std::error_code ec;
  fs::path p = toPath(path);
  // Looks at the link itself, so a link to a folder is not taken for a folder and can be deleted
  // here.
  fs::file_status st = fs::symlink_status(p, ec);
  if (ec) fail("Cannot delete file", path, ec);
  if (fs::is_directory(st)) fail("Cannot delete file", path, std::make_error_code(std::errc::is_a_directory));
  // remove returns false without an error when nothing was there; that case becomes "no such
  // file".
  if (!fs::remove(p, ec) && !ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
  if (ec) fail("Cannot delete file", path, ec);
}

void FileSystem::deleteDirectory(const rt::String& path) {
  std::error_code ec;
  fs::path p = toPath(path);
  // Normalising exposes disguised roots: "/a/.." becomes "/" and is refused before anything is
  // removed.
  std::string lexical = p.lexically_normal().string();
  if (path.view().empty() || lexical == "/" || p == p.root_path())
    fail("Cannot delete directory", path, std::make_error_code(std::errc::operation_not_permitted));
  // Keeps the system's reason when there is one, and says "not a directory" only when the check
  // itself worked.
  if (!fs::is_directory(p, ec)) fail("Cannot delete directory", path, ec ? ec : std::make_error_code(std::errc::not_a_directory));
  fs::remove_all(p, ec);
  if (ec) fail("Cannot delete directory", path, ec);
}

void FileSystem::rename(const rt::String& from, const rt::String& to) {
  std::error_code ec;
  fs::rename(toPath(from), toPath(to), ec);
  if (ec) fail("Cannot rename", from + " to " + to, ec);
}

int64_t FileSystem::fileSize(const rt::String& path) {
  std::error_code ec;
  uintmax_t n = fs::file_size(toPath(path), ec);
  // Must come before n is used, because on error file_size returns the largest uintmax_t value.
  if (ec) fail("Cannot read the size of", path, ec);
  return static_cast<int64_t>(n);
}

}  // namespace platform
