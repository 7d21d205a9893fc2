/*
 * Checks that a secret sealed with a key file can be opened again, and that opening fails once the
 * value or the key is not as it was. The fixture points XDG_CONFIG_HOME at a fresh temporary
 * directory, so each test begins without a key file and the first seal makes one. From there the
 * tests change the stored text or the key file on disk and look at what sealing and opening
 * return. The steps of a test build on each other, so their order matters.
 */
#include "platform/secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class SecretStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/secret_store_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    // With an error code remove_all does not throw on a filesystem error, which would otherwise
    // escape from the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_, old_;
  // Tells a variable that was set to an empty string from one that was not set, which old_ alone
  // cannot.
  bool hadOld_ = false;
};

TEST_F(SecretStoreTest, SealsUnderAPrivateKeyAndOpensAgain) {
  std::string stored, plain;
  ASSERT_TRUE(platform::ProtectSecret("titok-12345", stored));
  EXPECT_EQ(stored.rfind("*DP1*", 0), 0u);
  EXPECT_EQ(stored.find("titok"), std::string::npos);
  EXPECT_TRUE(platform::IsProtectedSecret(stored));
  EXPECT_TRUE(platform::UnprotectSecret(stored, plain));
  EXPECT_EQ(plain, "titok-12345");
  struct stat st{};
  ASSERT_EQ(::stat(platform::SecretKeyPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  // Two seals of one secret differ (a fresh nonce each time).
  std::string again;
  ASSERT_TRUE(platform::ProtectSecret("titok-12345", again));
  EXPECT_NE(again, stored);
  // An altered value, a plain Base64 value and a value of another key do
  // not open.
  std::string altered = stored;
  // The new character differs from the old one in either case: an 'A' becomes 'B', and anything
  // else becomes 'A'.
  altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(platform::UnprotectSecret(altered, plain));
  EXPECT_EQ(plain, "");
  EXPECT_FALSE(platform::UnprotectSecret("dGl0b2s=", plain));
  EXPECT_FALSE(platform::IsProtectedSecret("dGl0b2s="));
  std::filesystem::remove(platform::SecretKeyPath());
  EXPECT_FALSE(platform::UnprotectSecret(stored, plain));  // no key is made for opening
  EXPECT_FALSE(std::filesystem::exists(platform::SecretKeyPath()));
  // Sealing makes the missing key file anew, so the next open fails with a key present, not for
  // lack of one.
  ASSERT_TRUE(platform::ProtectSecret("x", again));
  EXPECT_FALSE(platform::UnprotectSecret(stored, plain));
}

TEST_F(SecretStoreTest, AKeyFileOpenToOthersOrALinkIsRefused) {
  std::string stored, plain;
  ASSERT_TRUE(platform::ProtectSecret("titok", stored));
  const std::string key = platform::SecretKeyPath();
  ASSERT_EQ(::chmod(key.c_str(), 0640), 0);
  EXPECT_FALSE(platform::UnprotectSecret(stored, plain));
  std::string other;
  EXPECT_FALSE(platform::ProtectSecret("titok", other));  // not replaced either
  ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
  EXPECT_TRUE(platform::UnprotectSecret(stored, plain));

  // The rename keeps the key's bytes and its 0600 mode, so the link is the one thing left to
  // refuse.
  const std::string real = dir_ + "/real.key";
  std::filesystem::rename(key, real);
  std::filesystem::create_symlink(real, key);
  EXPECT_FALSE(platform::UnprotectSecret(stored, plain));
  EXPECT_FALSE(platform::ProtectSecret("titok", other));
  EXPECT_TRUE(std::filesystem::is_symlink(key));

  std::filesystem::remove(key);
  // The temporary stream closes at the end of the statement, so the five bytes are on disk before
  // the key is read. The mode is then set to 0600 so that the length, 5 and not 32, is what gets
  // it refused.
  std::ofstream(key) << "short";
  ::chmod(key.c_str(), 0600);
  EXPECT_FALSE(platform::UnprotectSecret(stored, plain));
  EXPECT_FALSE(platform::ProtectSecret("titok", other));
}

}  // namespace
