/*
 * Makes, stores and uses an elliptic-curve key pair with mbedTLS. game caches by path what
 * loadOrCreate returns; that reads the file through readFile and parse and, when there is no
 * usable key, generates one, writes it and reads it back. sign and verifies hash the same bytes
 * from signedBytes, so a change to that layout must reach both ends of a login together. mbedTLS
 * error codes become null, an empty vector or false, which callers have to check.
 */
#include "mining/network/LoginKey.hpp"

#include <fcntl.h>
#include <mbedtls/bignum.h>
#include <mbedtls/ecdsa.h>
#include <mbedtls/ecp.h>
#include <mbedtls/md.h>
#include <mbedtls/platform_util.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/File.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

namespace {

constexpr char kHex[] = "0123456789abcdef";
// What a login's signature covers first: it stands for nothing else.
constexpr char kTag[] = "cragmere login signature 1";

void note(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String("Login key: " + text))); }

// The kernel's CSPRNG, in the form mbedTLS takes a random source.
int systemRandom(void*, unsigned char* out, size_t n) {
  // getrandom may return fewer bytes than asked, so the loop continues where it stopped. An error
  // fails the whole request, so mbedTLS never takes a partly filled buffer for random bytes.
  while (n > 0) {
    const ssize_t got = getrandom(out, n, 0);
    if (got <= 0) return MBEDTLS_ERR_ECP_RANDOM_FAILED;
    out += got;
    n -= static_cast<size_t>(got);
  }
  return 0;
}

std::array<uint8_t, 32> sha256(const std::vector<uint8_t>& data) {
  std::array<uint8_t, 32> d{};
  mbedtls_md(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), data.data(), data.size(), d.data());
  return d;
}

// What is signed: the tag, the host's identity, the nonce and the name,
// each of them but the last of a fixed size.
std::vector<uint8_t> signedBytes(const std::vector<uint8_t>& hostId, const std::vector<uint8_t>& nonce,
                                 const std::string& name) {
  // sizeof counts the terminating null, so that byte is signed too; leaving it out would make
  // signatures from games that include it fail.
  std::vector<uint8_t> m(kTag, kTag + sizeof kTag);
  m.insert(m.end(), hostId.begin(), hostId.end());
  m.insert(m.end(), nonce.begin(), nonce.end());
  m.insert(m.end(), name.begin(), name.end());
  return m;
}

// A curve group and key pair, freed however the scope ends.
struct Pair {
  mbedtls_ecp_keypair kp;
  Pair() { mbedtls_ecp_keypair_init(&kp); }
  ~Pair() { mbedtls_ecp_keypair_free(&kp); }
  // A copy would hold the same heap pointers, and both destructors would free them.
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;
};

struct Mpis {
  mbedtls_mpi r, s;
  Mpis() {
    mbedtls_mpi_init(&r);
    mbedtls_mpi_init(&s);
  }
  ~Mpis() {
    mbedtls_mpi_free(&r);
    mbedtls_mpi_free(&s);
  }
  Mpis(const Mpis&) = delete;
  Mpis& operator=(const Mpis&) = delete;
};

// The public point as 65 bytes, or an empty vector when mbedTLS fails or writes another length;
// fromPrivate and generate test for the empty one.
std::vector<uint8_t> publicOfPair(Pair& p) {
  std::vector<uint8_t> out(LoginKey::kPublicBytes);
  size_t len = 0;
  if (mbedtls_ecp_point_write_binary(&p.kp.grp, &p.kp.Q, MBEDTLS_ECP_PF_UNCOMPRESSED, &len, out.data(), out.size()) !=
          0 ||
      len != out.size())
    return {};
  return out;
}

std::string fileText(const std::array<uint8_t, 32>& secret) {
  return std::string(LoginKey::kHeader) + "\n" + LoginKey::hex(secret.data(), secret.size()) + "\n";
}

// The private half in a key file's text, or nothing.
std::shared_ptr<const LoginKey> parse(const std::string& text) {
  const std::string head = std::string(LoginKey::kHeader) + "\n";
  // The length must match exactly: 20 characters of header and a newline, 64 hex digits and a last
  // newline make 86 bytes. A file saved with a second newline at its end is therefore no key.
  if (text.size() != head.size() + LoginKey::kPrivateBytes * 2 + 1 || text.compare(0, head.size(), head) != 0 ||
      text.back() != '\n')
    return nullptr;
  // A wrong digit leaves d empty, and fromPrivate then refuses it by its size. The decoded bytes
  // are wiped here because the key holds its own copy.
  std::vector<uint8_t> d = LoginKey::unhex(std::string_view(text).substr(head.size(), LoginKey::kPrivateBytes * 2));
  std::shared_ptr<const LoginKey> key = LoginKey::fromPrivate(d.data(), d.size());
  mbedtls_platform_zeroize(d.data(), d.size());
  return key;
}

// The result decides what loadOrCreate does: Missing and NotAKey lead to a new key, while
// Unreadable leaves the file alone and gives none.
enum class Read { Ok, Missing, NotAKey, Unreadable };

// Reads the key file; a file others may read is made this user's alone.
Read readFile(const std::string& file, std::shared_ptr<const LoginKey>& out) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. That counts
  // as Unreadable, so the link is not replaced.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Unreadable;
  struct stat st {};
  std::string text;
  // Anything but a regular file of at most 4096 bytes leaves the text empty, which parse refuses,
  // so the result is NotAKey.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= 4096) {
    // The mask covers the group's and others' bits: 0644 leaves 044 and is narrowed, 0600 leaves
    // 0. When the change of mode fails, that is logged and the key is still read.
    if ((st.st_mode & 077) != 0) {
      note(file + " could be read by others; now this user's alone (0600)");
      if (::fchmod(fd, 0600) != 0) note("could not change the mode of " + file + ": " + std::strerror(errno));
    }
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out = parse(text);
  std::fill(text.begin(), text.end(), '\0');
  return out ? Read::Ok : Read::NotAKey;
}

}  // namespace

std::string LoginKey::hex(const uint8_t* p, size_t n) {
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // High half first: the byte 0x4f becomes "4f", which unhex turns back as 4 * 16 + 15 = 79.
    out.push_back(kHex[p[i] >> 4]);
    out.push_back(kHex[p[i] & 15]);
  }
  return out;
}

std::vector<uint8_t> LoginKey::unhex(std::string_view s) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    // Upper-case digits are refused, so a byte string has just one accepted spelling.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  // An empty result stands for bad input as well as for empty input, so callers tell them apart by
  // the size they expect.
  if (s.size() % 2) return {};
  std::vector<uint8_t> out;
  out.reserve(s.size() / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    const int hi = digit(s[i]), lo = digit(s[i + 1]);
    if (hi < 0 || lo < 0) return {};
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

// Stores both halves as given without checking that they belong together; fromPrivate and generate
// derive the public half from the private one before they come here.
LoginKey::LoginKey(const std::array<uint8_t, kPrivateBytes>& secret, std::vector<uint8_t> publicKey)
    : secret_(secret), public_(std::move(publicKey)) {}

// mbedtls_platform_zeroize is used because a compiler may drop a plain memset on memory that is
// about to go.
LoginKey::~LoginKey() { mbedtls_platform_zeroize(secret_.data(), secret_.size()); }

std::shared_ptr<const LoginKey> LoginKey::fromPrivate(const uint8_t* bytes, size_t size) {
  if (!bytes || size != kPrivateBytes) return nullptr;
  Pair p;
  // Refuses a number that is no private key of the curve, such as zero.
  if (mbedtls_ecp_read_key(MBEDTLS_ECP_DP_SECP256R1, &p.kp, bytes, size) != 0) return nullptr;
  // The public point is computed as d times the base point, so the key file needs no public half
  // that could disagree. The random source only blinds the multiplication: the same private number
  // gives the same point each time.
  if (mbedtls_ecp_mul(&p.kp.grp, &p.kp.Q, &p.kp.d, &p.kp.grp.G, systemRandom, nullptr) != 0) return nullptr;
  std::vector<uint8_t> pub = publicOfPair(p);
  if (pub.empty()) return nullptr;
  std::array<uint8_t, kPrivateBytes> d{};
  std::memcpy(d.data(), bytes, size);
  auto key = std::make_shared<const LoginKey>(d, std::move(pub));
  mbedtls_platform_zeroize(d.data(), d.size());
  return key;
}

std::shared_ptr<const LoginKey> LoginKey::generate() {
  Pair p;
  if (mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, &p.kp, systemRandom, nullptr) != 0) return nullptr;
  std::array<uint8_t, kPrivateBytes> d{};
  // Written big-endian and padded with leading zeros to 32 bytes, the fixed size that fromPrivate
  // and the key file require.
  if (mbedtls_mpi_write_binary(&p.kp.d, d.data(), d.size()) != 0) return nullptr;
  std::vector<uint8_t> pub = publicOfPair(p);
  if (pub.empty()) return nullptr;
  auto key = std::make_shared<const LoginKey>(d, std::move(pub));
  mbedtls_platform_zeroize(d.data(), d.size());
  return key;
}

std::string LoginKey::path() {
  return platform::System::dataDirectory() + "/" + platform::SharedObject::kDefaultPath + "/" + kFile;
}

std::shared_ptr<const LoginKey> LoginKey::loadOrCreate(const std::string& file) {
  std::shared_ptr<const LoginKey> key;
  switch (readFile(file, key)) {
    case Read::Ok:
      return key;
    case Read::Unreadable:
      // Not this game's to replace: its key stays where it is.
      note("cannot read " + file + ": " + std::strerror(errno) + "; this game signs no login");
      return nullptr;
    case Read::NotAKey: {
      std::error_code ec;
      // A .bad file kept from an earlier time is replaced by this one.
      std::filesystem::rename(file, file + ".bad", ec);
      note(file + " holds no key; kept as " + file + ".bad, a new key is made");
      break;
    }
    case Read::Missing:
      break;
  }
  std::shared_ptr<const LoginKey> fresh = generate();
  if (!fresh) {
    note("no random source; this game signs no login");
    return nullptr;
  }
  std::string text = fileText(fresh->secret_);
  try {
    std::error_code ec;
    // ec is not looked at: whether the folder is there shows in the write that follows.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    platform::File::writeAtomic(file, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0600);
  } catch (...) {
    note("cannot write " + file + "; this game signs no login");
    std::fill(text.begin(), text.end(), '\0');
    return nullptr;
  }
  std::fill(text.begin(), text.end(), '\0');
  // It counts once it reads back as a key: the one just made, or one
  // another instance of the game made at the same moment and wrote last.
  std::shared_ptr<const LoginKey> back;
  if (readFile(file, back) != Read::Ok) {
    note(file + " does not read back as written; this game signs no login");
    return nullptr;
  }
  note(back->public_ == fresh->public_ ? "made a new key in " + file : "another instance made the key in " + file);
  // Returns the key the file held at this reading, not the one generated above, so when another
  // instance wrote last both can go on with the same key.
  return back;
}

std::shared_ptr<const LoginKey> LoginKey::game() {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const LoginKey>> loaded;
  const std::string file = path();
  // Held while the file is read or made, so two threads asking first at the same moment do not
  // each generate a key.
  std::lock_guard<std::mutex> lock(mutex);
  auto it = loaded.find(file);
  if (it != loaded.end() && it->second) return it->second;
  std::shared_ptr<const LoginKey> key = loadOrCreate(file);
  // A failure is not remembered, so the next call tries the file again.
  if (key) loaded[file] = key;
  return key;
}

std::vector<uint8_t> LoginKey::hostId() const {
  // Hashes the 65 bytes of the uncompressed point; another encoding of the same point would give
  // another identity.
  const std::array<uint8_t, 32> d = sha256(public_);
  return std::vector<uint8_t>(d.begin(), d.end());
}

std::vector<uint8_t> LoginKey::sign(const std::vector<uint8_t>& hostId, const std::vector<uint8_t>& nonce,
                                    const std::string& name) const {
  // The host's identity must be 32 bytes, while the nonce may have any length but zero. verifies
  // sets the same conditions.
  if (hostId.size() != kHostIdBytes || nonce.empty()) return {};
  const std::array<uint8_t, 32> hash = sha256(signedBytes(hostId, nonce, name));
  Pair p;
  Mpis rs;
  // The pair is rebuilt from the stored bytes at each call, so threads signing with the same
  // LoginKey share no mbedTLS state.
  if (mbedtls_ecp_read_key(MBEDTLS_ECP_DP_SECP256R1, &p.kp, secret_.data(), secret_.size()) != 0) return {};
  // Deterministic: the random source only blinds the computation.
  if (mbedtls_ecdsa_sign_det_ext(&p.kp.grp, &rs.r, &rs.s, &p.kp.d, hash.data(), hash.size(), MBEDTLS_MD_SHA256,
                                 systemRandom, nullptr) != 0)
    return {};
  // r, then s, each big-endian and padded to 32 bytes, instead of the DER form whose length
  // varies. An r of 1 is written as 31 zero bytes and 01, so verifies can split the signature at
  // byte 32.
  std::vector<uint8_t> out(kSignatureBytes);
  if (mbedtls_mpi_write_binary(&rs.r, out.data(), 32) != 0 || mbedtls_mpi_write_binary(&rs.s, out.data() + 32, 32) != 0)
    return {};
  return out;
}

bool LoginKey::verifies(const std::vector<uint8_t>& publicKey, const std::vector<uint8_t>& hostId,
                        const std::vector<uint8_t>& nonce, const std::string& name,
                        const std::vector<uint8_t>& signature) {
  // The sizes come first because the reads below take 32 bytes at offsets 0 and 32 of the
  // signature without looking at its length.
  if (publicKey.size() != kPublicBytes || hostId.size() != kHostIdBytes || nonce.empty() ||
      signature.size() != kSignatureBytes)
    return false;
  Pair p;
  Mpis rs;
  // The curve has to be loaded before a point can be read for it. Reading alone does not prove
  // that the point lies on the curve; mbedtls_ecp_check_pubkey does.
  if (mbedtls_ecp_group_load(&p.kp.grp, MBEDTLS_ECP_DP_SECP256R1) != 0 ||
      mbedtls_ecp_point_read_binary(&p.kp.grp, &p.kp.Q, publicKey.data(), publicKey.size()) != 0 ||
      mbedtls_ecp_check_pubkey(&p.kp.grp, &p.kp.Q) != 0)
    return false;
  if (mbedtls_mpi_read_binary(&rs.r, signature.data(), 32) != 0 ||
      mbedtls_mpi_read_binary(&rs.s, signature.data() + 32, 32) != 0)
    return false;
  const std::array<uint8_t, 32> hash = sha256(signedBytes(hostId, nonce, name));
  // mbedTLS also refuses an r or s of zero or beyond the curve's order, so they need no range
  // check here.
  return mbedtls_ecdsa_verify(&p.kp.grp, hash.data(), hash.size(), &p.kp.Q, &rs.r, &rs.s) == 0;
}

// Makes the same checks of the key as verifies, so a key refused here could not verify a signature
// either.
bool LoginKey::validPublic(const std::vector<uint8_t>& publicKey) {
  if (publicKey.size() != kPublicBytes) return false;
  Pair p;
  return mbedtls_ecp_group_load(&p.kp.grp, MBEDTLS_ECP_DP_SECP256R1) == 0 &&
         mbedtls_ecp_point_read_binary(&p.kp.grp, &p.kp.Q, publicKey.data(), publicKey.size()) == 0 &&
         mbedtls_ecp_check_pubkey(&p.kp.grp, &p.kp.Q) == 0;
}

rt::String LoginKey::recordKey(const std::vector<uint8_t>& publicKey) {
  // A 65-byte key becomes 131 characters: the prefix and 130 hex digits, of which the first two
  // are 04.
  return rt::String(kRecordPrefix + hex(publicKey.data(), publicKey.size()));
}

// Looks at the prefix alone, so a true answer does not mean that the rest decodes; publicOf
// answers that with an empty result.
bool LoginKey::isRecordKey(const rt::String& key) {
  return !key.isNull() && key.startsWith(rt::String(kRecordPrefix));
}

std::vector<uint8_t> LoginKey::publicOf(const rt::String& key) {
  if (!isRecordKey(key)) return {};
  // The prefix was found above, so the text is long enough for substr, which throws when it starts
  // past the end.
  std::vector<uint8_t> out = unhex(std::string_view(key.std()).substr(std::string(kRecordPrefix).size()));
  // Checks the length only; whether the bytes are a point of the curve is for validPublic.
  return out.size() == kPublicBytes ? out : std::vector<uint8_t>();
}

}  // namespace mining::network
