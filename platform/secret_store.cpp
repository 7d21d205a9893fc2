/*
 * Seals and opens strings with one symmetric key kept in a file. ProtectSecret and UnprotectSecret
 * both get the key through GetKey, but only sealing may create a missing one. The key is read from
 * disk on each call, and the array holding it is zeroed once the cipher has run.
 */
#include "platform/secret_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/file_names.h"
#include "platform/files.h"

namespace platform {

namespace {

using TKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool SodiumReady() { return sodium_init() >= 0; }

// Makes the folder chain of the settings folder, new folders private.
bool EnsureFolder(const std::string& path) {
  std::string at;
  // Makes each prefix in turn, parents first: "/a/b" gives "/a", then "/a/b". Starting at 1 skips
  // the empty prefix before a leading '/'.
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    at = path.substr(0, i);
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // mkdir also gives EEXIST for a plain file, so the final path must still prove to be a folder.
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads the key; false when it is missing or not to be trusted.
bool LoadKey(TKey& key) {
  const std::string path = SecretKeyPath();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  UniqueFd guard(fd);
  struct stat st{};
  // Checking the open descriptor rather than the path ties the answers to the very file read
  // below. Modes 0600 and 0400 pass, 0640 does not.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0 ||
      st.st_size != static_cast<off_t>(key.size()))
    return false;
  return ReadExact(fd, reinterpret_cast<char*>(key.data()), key.size()) == 0;
}

// Makes a new key file whole under its name; false when a file of that
// name appeared meanwhile (the caller loads that one) or writing failed.
bool CreateKey() {
  const std::string path = SecretKeyPath();
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!EnsureFolder(folder)) return false;
  // The temporary file shares the key's folder because link() cannot cross file systems.
  std::string tmpl = folder + "/.secret.key.XXXXXX";
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);  // O_EXCL, mode 0600
  if (fd < 0) return false;
  UniqueFd guard(fd);
  TKey key;
  randombytes_buf(key.data(), key.size());
  // Flushed before linking, so the final name is not given to contents still unwritten.
  const bool written =
      WriteAll(fd, std::string_view(reinterpret_cast<const char*>(key.data()), key.size())) == 0 && ::fsync(fd) == 0;
  sodium_memzero(key.data(), key.size());
  // link() never follows or replaces what stands at the name.
  const bool linked = written && ::link(tmpl.c_str(), path.c_str()) == 0;
  ::unlink(tmpl.c_str());
  return linked;
}

bool GetKey(TKey& key, bool create) {
  if (LoadKey(key)) return true;
  if (!create) return false;
  struct stat st{};
  // lstat also sees a dangling symbolic link, so a name taken in any form stops key creation.
  if (::lstat(SecretKeyPath().c_str(), &st) == 0) return false;  // there but refused
  // The result is ignored on purpose: if another process linked its key first, LoadKey picks up
  // that one and both share it.
  CreateKey();
  return LoadKey(key);
}

std::string ToB64(const std::vector<unsigned char>& bytes) {
  // The length includes the terminating zero, which the resize drops: 40 bytes need 57, leaving 56
  // characters.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

bool FromB64(std::string_view text, std::vector<unsigned char>& bytes) {
  bytes.assign(text.size(), 0);
  std::size_t len = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return false;
  bytes.resize(len);
  return true;
}

}  // namespace

std::string SecretKeyPath() { return ConfigDir() + "/secret.key"; }

bool IsProtectedSecret(std::string_view stored) { return stored.substr(0, kSecretMarker.size()) == kSecretMarker; }

bool ProtectSecret(std::string_view plain, std::string& stored) {
  if (!SodiumReady()) return false;
  TKey key;
  if (!GetKey(key, true)) return false;
  // Layout is nonce, tag, ciphertext: a 10-byte secret takes 24 + 16 + 10 = 50 bytes.
  std::vector<unsigned char> out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  // A nonce must not repeat under one key; a fresh random one also makes equal secrets seal
  // differently.
  randombytes_buf(out.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(out.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), out.data(), key.data());
  sodium_memzero(key.data(), key.size());
  stored = std::string(kSecretMarker) + ToB64(out);
  return true;
}

bool UnprotectSecret(std::string_view stored, std::string& plain) {
  plain.clear();
  if (!IsProtectedSecret(stored) || !SodiumReady()) return false;
  std::vector<unsigned char> bytes;
  if (!FromB64(stored.substr(kSecretMarker.size()), bytes)) return false;
  // Keeps the size subtraction below from wrapping; exactly 40 bytes passes and is an empty
  // secret.
  if (bytes.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
  TKey key;
  if (!GetKey(key, false)) return false;
  std::string out(bytes.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                            bytes.data() + crypto_secretbox_NONCEBYTES,
                                            bytes.size() - crypto_secretbox_NONCEBYTES, bytes.data(), key.data());
  sodium_memzero(key.data(), key.size());
  if (rc != 0) return false;
  plain = std::move(out);
  return true;
}

}  // namespace platform
