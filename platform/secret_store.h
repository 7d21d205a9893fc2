// Per-user protection of stored secrets (the e-mail password of the
// settings file), in place of the operating system's data-protection
// service the system was written for.
//
// A secret is sealed with libsodium's crypto_secretbox (XSalsa20-Poly1305)
// under a 32-byte key private to the user: ConfigDir() + "/secret.key"
// ($XDG_CONFIG_HOME/mrv/secret.key). The key file is made on first use from
// random bytes: written to a fresh temporary file (mode 0600) and linked to
// its name, so it appears whole or not at all and never replaces an existing
// file. A key file that is not a regular file of exactly 32 bytes owned by
// the user, or that group or others may read or write, or a symbolic link,
// is refused: nothing is sealed or opened with it.
//
// Stored form: kSecretMarker followed by the standard Base64 text of the
// 24-byte nonce and the sealed bytes. The marker holds '*', which Base64
// text never does, so a stored value of an earlier form (plain Base64) is
// told apart by its first character.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kSecretMarker = "*DP1*";

// The value begins with the marker.
bool IsProtectedSecret(std::string_view stored);
// Seals plain; false (stored untouched) when the key cannot be had.
bool ProtectSecret(std::string_view plain, std::string& stored);
// Opens a protected value; false (plain emptied) when it is not one, the key
// is refused or missing, or the value was sealed under another key or
// altered. Never creates a key.
bool UnprotectSecret(std::string_view stored, std::string& plain);
// The key file's path.
std::string SecretKeyPath();

}  // namespace platform
