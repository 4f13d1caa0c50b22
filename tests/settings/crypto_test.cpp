// Password hashes and hand-over tokens.
#include <gtest/gtest.h>

#include <string>

#include "services/crypto/handover.h"
#include "services/crypto/password.h"
#include "services/crypto/secure.h"

namespace quarv {
namespace {

// Checks password hashes, signed hand-over tokens and the random and wiping helpers through the
// functions their callers use. A hash made by hashPassword is offered typed variants through
// verifyPassword, as a stored hash meets typed input at sign-on. Tokens run from mintHandover to
// verifyHandover with the time passed in as a number, so expiry is tested to the second without
// waiting. The hand-over tests share one secret and one clock value, and damage a good token or
// its arguments in one way at a time.
TEST(PasswordHash, MatchesWithoutRegardToCaseOrTrailingBlanks) {
  const std::string hash = hashPassword("Secret");
  struct Case {
    std::string typed;
    bool matches;
  };
  // Blanks count at the front but not at the end: "secret    " matches and " Secret" does not.
  const Case cases[] = {
      {"Secret", true}, {"SECRET", true},   {"secret    ", true}, {"sEcReT", true},
      {"Secre", false}, {"Secret1", false}, {" Secret", false},   {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(verifyPassword(c.typed, hash), c.matches) << c.typed;
}

TEST(PasswordHash, FoldsTheSmallLettersOfTheCodePage) {
  // 0x81 u-umlaut and 0x9A its capital in code page 437.
  EXPECT_TRUE(
      verifyPassword("GR\x9A"
                     "N",
                     hashPassword("gr\x81n")));
}

TEST(PasswordHash, BlankPasswordIsMatchedByEnterAlone) {
  // A blank password gets a real hash, unlike a blank stored field, which must match nothing.
  const std::string hash = hashPassword("");
  EXPECT_TRUE(verifyPassword("", hash));
  EXPECT_TRUE(verifyPassword("          ", hash));
  EXPECT_FALSE(verifyPassword("a", hash));
}

TEST(PasswordHash, IsSaltedFitsTheUserRecordAndHidesThePassword) {
  // The salt makes two hashes of one password differ, so a stored hash can be checked only through
  // verifyPassword, not by comparing strings.
  const std::string a = hashPassword("Secret"), b = hashPassword("Secret");
  EXPECT_NE(a, b);
  EXPECT_LE(a.size(), kPasswordHashMax);
  EXPECT_EQ(a.find(' '), std::string::npos);
  EXPECT_EQ(a.find("SECRET"), std::string::npos);
  EXPECT_TRUE(a.starts_with("$argon2id$"));
  EXPECT_FALSE(passwordHashIsOld(a));
}

TEST(PasswordHash, BlankOrDamagedHashMatchesNothing) {
  std::string hash = hashPassword("");
  for (std::string stored : {std::string(), std::string(128, ' '), hash.substr(0, 40),
                             std::string("$argon2id$v=19$garbage")})
    EXPECT_FALSE(verifyPassword("", stored)) << stored;
  // Flips one bit in the second last character, since the last base64 digit may carry spare bits.
  hash[hash.size() - 2] ^= 1;
  EXPECT_FALSE(verifyPassword("", hash));
}

const std::string kSecret = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr std::int64_t kNow = 1'800'000'000;

TEST(Handover, RoundTripsUntilItsExpiry) {
  std::string token = mintHandover(kSecret, "operator  ", 3, 60, kNow);
  // The expiry second itself still counts: with 60 seconds to live, kNow + 60 is accepted and kNow
  // + 61 refused.
  for (std::int64_t at : {kNow, kNow + 59, kNow + 60}) {
    auto user = verifyHandover(kSecret, token, at);
    ASSERT_TRUE(user) << at;
    // The blanks that padded the id at minting are gone, but its case is kept.
    EXPECT_EQ(user->userId, "operator");
    EXPECT_EQ(user->level, 3);
  }
  EXPECT_FALSE(verifyHandover(kSecret, token, kNow + 61));
}

TEST(Handover, AlteredTokenIsRefused) {
  std::string token = mintHandover(kSecret, "ADMIN", 1, 60, kNow);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (std::size_t i = 0; i < token.size(); ++i) {
    std::string altered = token;
    // Takes the next character of the alphabet, '_' wrapping round to 'A'. For a character outside
    // it, such as the dot, find gives npos, adding 1 wraps to 0, and it also becomes 'A'.
    altered[i] = alphabet[(alphabet.find(token[i]) + 1) % alphabet.size()];
    if (altered == token) continue;
    auto user = verifyHandover(kSecret, altered, kNow);
    // The last base64 digit carries spare bits; a change there may decode alike.
    if (user) {
      EXPECT_EQ(i, token.size() - 1);
    }
  }
  // One token, one text: no other byte stands in for a character of it.
  for (std::size_t i = 3; i < token.size(); ++i) {
    std::string foreign = token;
    foreign[i] = '\xC3';
    EXPECT_FALSE(verifyHandover(kSecret, foreign, kNow)) << i;
  }
  EXPECT_FALSE(verifyHandover(kSecret, token + "A", kNow));
  // Four base64 digits are three whole bytes, so the rest still lines up for decoding and must
  // fail for being short.
  EXPECT_FALSE(verifyHandover(kSecret, token.substr(0, token.size() - 4), kNow));
}

TEST(Handover, UnsignedOrForeignTokensAreRefused) {
  // Differs from kSecret in its first byte only.
  std::string other = "ff112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
  std::string token = mintHandover(other, "ADMIN", 1, 60, kNow);
  for (std::string t : {token, std::string(), std::string("ADMIN     1"), std::string("q1."),
                        std::string("q1.AQEAAAAAa3sDAAVBRE1JTg"), token.substr(3)})
    EXPECT_FALSE(verifyHandover(kSecret, t, kNow)) << t;
  EXPECT_FALSE(verifyHandover("", mintHandover(kSecret, "ADMIN", 1, 60, kNow), kNow));
}

TEST(Handover, TokenOfMoreThanADayIsRefused) {
  // Signed with the secret but minted a day and more ahead of this clock.
  std::string token = mintHandover(kSecret, "ADMIN", 1, 60, kNow + 86400);
  // The token expires at kNow + 86460, 60 seconds past the day allowed.
  EXPECT_FALSE(verifyHandover(kSecret, token, kNow));
}

TEST(Handover, MintRefusesWhatCannotBeHandedOver) {
  // Each call spoils one argument of an otherwise good one: id empty, id of 11 characters, level
  // 10, no lifetime, short secret.
  EXPECT_THROW(mintHandover(kSecret, "", 1, 60, kNow), std::invalid_argument);
  EXPECT_THROW(mintHandover(kSecret, "ELEVENCHARS", 1, 60, kNow), std::invalid_argument);
  EXPECT_THROW(mintHandover(kSecret, "ADMIN", 10, 60, kNow), std::invalid_argument);
  EXPECT_THROW(mintHandover(kSecret, "ADMIN", 1, 0, kNow), std::invalid_argument);
  EXPECT_THROW(mintHandover("abcd", "ADMIN", 1, 60, kNow), std::invalid_argument);
}

TEST(Secure, RandomValuesHaveTheirShape) {
  std::string w = randomCapitalisedWord(8);
  ASSERT_EQ(w.size(), 8u);
  EXPECT_TRUE(w[0] >= 'A' && w[0] <= 'Z');
  for (std::size_t i = 1; i < w.size(); ++i) EXPECT_TRUE(w[i] >= 'a' && w[i] <= 'z') << w;
  std::string h = randomHex(32);
  // The argument counts bytes, and each byte gives two digits.
  EXPECT_EQ(h.size(), 64u);
  EXPECT_EQ(h.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(randomHex(32), h);
  std::string s = "secret";
  wipe(s);
  EXPECT_TRUE(s.empty());
}

}  // namespace
}  // namespace quarv
