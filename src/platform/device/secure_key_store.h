// The device key that protects the password at rest, kept in a file of its own apart from the
// preference store, and the protection of short secrets with it (authenticated, fresh nonce each).
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace device {

// A protected value reads "enc:v1:" followed by base64 of nonce and ciphertext, so a plain value
// stored by an earlier version is told apart with IsProtected. Reading a stored password:
// IsProtected(v) ? Unprotect(v) (nullopt: key gone or value tampered with) : v itself.
// Nothing here logs, traces or keeps a secret beyond the object's life.
class SecureKeyStore {
 public:
  using Logger = std::function<void(std::string)>;
  static constexpr const char* kKeyFileName = "device.key";
  static constexpr std::string_view kProtectedPrefix = "enc:v1:";
  static constexpr size_t kKeySize = 32;

  // Loads the key from keyDir/device.key, creating the folder (mode 0700) and the key (mode
  // 0600) when there is none yet. A key file of the wrong size is moved aside (logged) and
  // replaced. When the key cannot be read or stored (a full or read-only disk), one line is
  // logged and a key of this session is used; it is stored with the first protection, or at the
  // end, that the disk takes, never over a key file already there.
  explicit SecureKeyStore(const std::filesystem::path& keyDir, Logger log = {});
  // A key that lives only in memory, for headless runs and tests without a data folder.
  static SecureKeyStore InMemory();

  SecureKeyStore(const SecureKeyStore&) = delete;
  SecureKeyStore& operator=(const SecureKeyStore&) = delete;
  SecureKeyStore(SecureKeyStore&& other) noexcept;
  SecureKeyStore& operator=(SecureKeyStore&&) = delete;
  ~SecureKeyStore();

  std::string Protect(std::string_view plaintext);
  // nullopt when the text is not in the protected form, was altered, or was protected with another
  // key.
  std::optional<std::string> Unprotect(std::string_view text) const;
  static bool IsProtected(std::string_view text) { return text.starts_with(kProtectedPrefix); }

  // Empty for an in-memory key.
  const std::filesystem::path& KeyFile() const { return file_; }

 private:
  SecureKeyStore();
  void MakeFolder();
  bool ReadKey();
  void WriteNewKey();
  void StoreKey();
  // Brings a key of this session to the disk, where no key file is.
  void StoreSessionKey();

  std::filesystem::path file_;
  Logger log_;
  std::array<unsigned char, kKeySize> key_{};
  bool sessionOnly_ = false;  // the key is not on the disk yet
};

}  // namespace device
