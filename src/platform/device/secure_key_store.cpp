#include "platform/device/secure_key_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/device/free_path.h"

namespace device {

namespace fs = std::filesystem;

namespace {

constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == SecureKeyStore::kKeySize);

// Binds the ciphertext to its format version, so a value cannot be passed off as another one.
constexpr std::string_view kAssociated = "enc:v1";

void InitSodium() {
  if (sodium_init() < 0) throw std::runtime_error("cannot initialise libsodium");
}

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int err) {
  throw std::runtime_error(what + " '" + path.string() + "': " + std::strerror(err));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

void SyncFolder(const fs::path& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) ::fsync(fd.Get());
}

}  // namespace

SecureKeyStore::SecureKeyStore() {
  InitSodium();
}

SecureKeyStore SecureKeyStore::InMemory() {
  SecureKeyStore store;
  crypto_aead_xchacha20poly1305_ietf_keygen(store.key_.data());
  return store;
}

SecureKeyStore::SecureKeyStore(const fs::path& keyDir, Logger log)
    : file_(keyDir / kKeyFileName), log_(std::move(log)) {
  InitSodium();
  try {
    MakeFolder();
    if (!ReadKey()) WriteNewKey();
  } catch (const std::runtime_error& e) {
    // A full or read-only disk must not stop the phone: the key lives in memory meanwhile, and
    // a key file that is there but unreadable is left as it is.
    crypto_aead_xchacha20poly1305_ietf_keygen(key_.data());
    sessionOnly_ = true;
    if (log_) log_(std::string(e.what()) + ": the device key is kept in memory until it can be");
  }
}

SecureKeyStore::SecureKeyStore(SecureKeyStore&& other) noexcept
    : file_(std::move(other.file_)),
      log_(std::move(other.log_)),
      key_(other.key_),
      sessionOnly_(std::exchange(other.sessionOnly_, false)) {
  sodium_memzero(other.key_.data(), other.key_.size());
}

SecureKeyStore::~SecureKeyStore() {
  StoreSessionKey();
  sodium_memzero(key_.data(), key_.size());
}

void SecureKeyStore::MakeFolder() {
  fs::path keyDir = file_.parent_path();
  std::error_code ec;
  fs::create_directories(keyDir, ec);
  if (ec)
    throw std::runtime_error("cannot create key folder '" + keyDir.string() + "': " + ec.message());
  // On a read-only file system nothing can widen it either.
  if (::chmod(keyDir.c_str(), S_IRWXU) != 0 && errno != EROFS)
    Fail("cannot restrict key folder", keyDir, errno);
}

void SecureKeyStore::StoreSessionKey() {
  if (!sessionOnly_) return;
  // Never over a key already there: what it protects would be lost.
  struct stat st {};
  if (::lstat(file_.c_str(), &st) == 0 || errno != ENOENT) return;
  try {
    MakeFolder();
    StoreKey();
    sessionOnly_ = false;
    if (log_) log_("device key '" + file_.string() + "' is stored now");
  } catch (const std::runtime_error&) {
  }
}

bool SecureKeyStore::ReadKey() {
  // Without blocking: a pipe put where the key should be must not hold up the start.
  Fd fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return false;
    Fail("cannot read device key", file_, errno);
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) Fail("cannot read device key", file_, errno);
  if (S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(kKeySize)) {
    // A key copied in by hand (or restored from a backup) may have come with a wider mode.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd.Get(), S_IRUSR | S_IWUSR) != 0) {
      Fail("cannot restrict device key", file_, errno);
    }
    size_t got = 0;
    while (got < kKeySize) {
      ssize_t n = ::read(fd.Get(), key_.data() + got, kKeySize - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail("cannot read device key", file_, n < 0 ? errno : EIO);
      got += static_cast<size_t>(n);
    }
    return true;
  }
  // A key cut short by a crash, or anything else: keep it for inspection, never delete it.
  fs::path target = MovedAsidePath(file_);
  if (::rename(file_.c_str(), target.c_str()) != 0)
    Fail("cannot move bad device key", file_, errno);
  if (log_) {
    log_("device key '" + file_.string() + "' was unusable (" + std::to_string(st.st_size) +
         " bytes); moved it to '" + target.string() + "' and made a new key");
  }
  return false;
}

void SecureKeyStore::WriteNewKey() {
  crypto_aead_xchacha20poly1305_ietf_keygen(key_.data());
  StoreKey();
}

void SecureKeyStore::StoreKey() {
  fs::path temp = file_.string() + ".new-" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  {
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                 S_IRUSR | S_IWUSR));
    if (fd.Get() < 0) Fail("cannot store device key", temp, errno);
    // The creation mode is narrowed by the umask only; make sure nothing wider slipped in.
    ::fchmod(fd.Get(), S_IRUSR | S_IWUSR);
    size_t put = 0;
    while (put < kKeySize) {
      ssize_t n = ::write(fd.Get(), key_.data() + put, kKeySize - put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        int err = n < 0 ? errno : EIO;
        ::unlink(temp.c_str());
        Fail("cannot store device key", temp, err);
      }
      put += static_cast<size_t>(n);
    }
    if (::fsync(fd.Get()) != 0 || ::close(fd.Release()) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      Fail("cannot store device key", temp, err);
    }
  }
  // link() never replaces: when another instance made its key first, that key is the one.
  int linked = ::link(temp.c_str(), file_.c_str());
  int err = errno;
  ::unlink(temp.c_str());
  if (linked != 0) {
    // Not for a session's key: texts it protected already would no longer open.
    if (err == EEXIST && !sessionOnly_ && ReadKey()) return;
    Fail("cannot store device key", file_, err);
  }
  SyncFolder(file_.parent_path());
}

std::string SecureKeyStore::Protect(std::string_view plaintext) {
  // What is protected now must open after a restart: the key goes to the disk first if it can.
  StoreSessionKey();
  std::vector<unsigned char> box(kNonceSize + plaintext.size() + kTagSize);
  randombytes_buf(box.data(), kNonceSize);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      box.data() + kNonceSize, &written, reinterpret_cast<const unsigned char*>(plaintext.data()),
      plaintext.size(), reinterpret_cast<const unsigned char*>(kAssociated.data()),
      kAssociated.size(), nullptr, box.data(), key_.data());
  box.resize(kNonceSize + written);
  constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string out(kProtectedPrefix);
  size_t prefix = out.size();
  out.resize(prefix + sodium_base64_encoded_len(box.size(), variant));
  sodium_bin2base64(out.data() + prefix, out.size() - prefix, box.data(), box.size(), variant);
  out.resize(out.size() - 1);  // the terminating NUL the encoder writes
  return out;
}

std::optional<std::string> SecureKeyStore::Unprotect(std::string_view protectedText) const {
  if (!IsProtected(protectedText)) return std::nullopt;
  std::string_view text = protectedText.substr(kProtectedPrefix.size());
  std::vector<unsigned char> box(text.size() / 4 * 3 + 3);
  size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length < kNonceSize + kTagSize) {
    return std::nullopt;
  }
  std::string plain(length - kNonceSize - kTagSize, '\0');
  unsigned long long plainLength = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr,
          box.data() + kNonceSize, length - kNonceSize,
          reinterpret_cast<const unsigned char*>(kAssociated.data()), kAssociated.size(),
          box.data(), key_.data()) != 0) {
    return std::nullopt;
  }
  plain.resize(plainLength);
  return plain;
}

}  // namespace device
