// The layouts of signing: the signature file beside a packet, the message it covers, its
// name, the key line a sysop mails, the trusted keys and the policy.
#include <gtest/gtest.h>

#include "records/byte_fields.h"
#include "records/key_line.h"
#include "records/packet_name.h"
#include "records/secret_key_record.h"
#include "records/sign_policy.h"
#include "records/signature_record.h"
#include "records/signature_tally.h"
#include "records/signature_wait.h"
#include "records/trusted_key_record.h"

namespace qrb {
namespace {

// The 80 bytes are 8 of magic, four 16-bit fields (version, zone, net, node) and, from offset 16,
// the 64 of the signature.
TEST(SignatureRecord, IsEightyBytesAndReadsBack) {
  SignatureRecord record{{1, 100, 5}, std::string(64, '\x5a')};
  std::string bytes = record.toBytes();
  ASSERT_EQ(bytes.size(), 80u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("QRBSIG\r\n"));
  EXPECT_EQ(readInt16(bytes, 8), 1);
  EXPECT_EQ(readInt16(bytes, 10), 1);
  EXPECT_EQ(readInt16(bytes, 12), 100);
  EXPECT_EQ(readInt16(bytes, 14), 5);
  std::string why;
  auto back = SignatureRecord::fromBytes(bytes, why);
  ASSERT_TRUE(back) << why;
  EXPECT_TRUE(sameAddress(back->signer, record.signer));
  EXPECT_EQ(back->signature, record.signature);
}

// The length must be exactly 80, so one byte too many is refused just as one too few is. The magic
// and version rows keep the right length, so that their own checks are reached.
TEST(SignatureRecord, RefusesWhatIsNoWholeSignature) {
  const std::string good = SignatureRecord{{1, 100, 5}, std::string(64, 'a')}.toBytes();
  std::string otherMagic = good;
  otherMagic[0] = 'X';
  std::string otherVersion = good;
  writeInt16(otherVersion, 8, 2);
  struct Row {
    const char* attack;
    std::string bytes;
    const char* why;
  } rows[] = {
      {"truncated", good.substr(0, 79), "79 bytes"},
      {"empty", "", "0 bytes"},
      {"padded", good + '\0', "81 bytes"},
      {"another magic", otherMagic, "not a signature file"},
      {"another version", otherVersion, "version 2"},
  };
  for (const Row& row : rows) {
    std::string why;
    EXPECT_FALSE(SignatureRecord::fromBytes(row.bytes, why)) << row.attack;
    // The reason is matched by a fragment, so the wording around it may change, but the byte count
    // or version number has to stay in the message.
    EXPECT_NE(why.find(row.why), std::string::npos) << row.attack << ": " << why;
  }
}

TEST(SignedMessage, BindsNameSignerAndEveryByte) {
  // This is the size of a full list of ten 74-byte records. All bytes are alike, so cutting off
  // the first one below changes nothing but the length, and the message must still differ.
  const std::string packet(740, 'p');
  const std::string base = signedMessage("QRI00005.042", {1, 100, 5}, packet);
  EXPECT_EQ(signedMessage("qri00005.042", {1, 100, 5}, packet), base) << "names compare without case";
  // Each row changes a single argument of the base call. If one compared equal, a signature made
  // for one packet would also fit the other.
  struct Row {
    const char* change;
    std::string message;
  } rows[] = {
      {"another serial", signedMessage("QRI00005.043", {1, 100, 5}, packet)},
      {"another node", signedMessage("QRI00006.042", {1, 100, 5}, packet)},
      {"the other direction", signedMessage("QRO00005.042", {1, 100, 5}, packet)},
      {"another signer's node", signedMessage("QRI00005.042", {1, 100, 6}, packet)},
      {"another signer's net", signedMessage("QRI00005.042", {1, 101, 5}, packet)},
      {"another signer's zone", signedMessage("QRI00005.042", {2, 100, 5}, packet)},
      {"a byte more", signedMessage("QRI00005.042", {1, 100, 5}, packet + '\0')},
      {"a byte less", signedMessage("QRI00005.042", {1, 100, 5}, packet.substr(1))},
  };
  for (const Row& row : rows) EXPECT_NE(row.message, base) << row.change;
}

// The second letter turns from R to S and the rest of the name is kept, in upper case. A name that
// is not a packet's, including a signature's own name, gives no result, so no signature is sought
// for a signature.
TEST(SignatureName, SameNodeAndSerialUnderANameNoScanTakes) {
  struct Row {
    const char* packet;
    std::optional<std::string> signature;
  } rows[] = {
      {"QRI00005.042", "QSI00005.042"},
      {"QRO00012.007", "QSO00012.007"},
      {"qro00012.007", "QSO00012.007"},
      {"QSI00005.042", std::nullopt},
      {"DIR-INB.DAT", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    auto name = signatureNameFor(row.packet);
    EXPECT_EQ(name, row.signature) << row.packet;
    if (name) {
      // A scan looks for these letters anywhere in a listing line, not just at the start of a
      // name, so the signature's name must not hold them at any position.
      EXPECT_EQ(name->find("QRI"), std::string::npos);
      EXPECT_EQ(name->find("QRO"), std::string::npos);
    }
  }
}

TEST(KeyLine, ReadsBackWhatItWrites) {
  const std::string key(32, '\xab');
  const std::string line = keyLine({1, 100, 2}, key);
  std::string hex;
  for (int i = 0; i < 32; ++i) hex += "ab";
  EXPECT_EQ(line, "qrb-key 1:100/2 " + hex);
  // Half the digits are upper case and half lower, 32 + 32, with a tab and a run of spaces as
  // separators. All of these are accepted on reading, though keyLine itself writes one space and
  // lower case.
  const std::string mixedCase = "qrb-key\t1:100/2   " + std::string("ABABABABABABABABABABABABABABABAB") + hex.substr(32);
  // The third form drops the first eight characters, the word "qrb-key" and its space: an address
  // and key alone are enough.
  for (const std::string& form : {line, "  " + line + "\r\n", line.substr(8), mixedCase}) {
    std::string why;
    auto back = parseKeyLine(form, why);
    ASSERT_TRUE(back) << form << ": " << why;
    EXPECT_TRUE(sameAddress(back->board, {1, 100, 2}));
    EXPECT_EQ(back->publicKey, key);
  }
}

// The key must be 64 hexadecimal digits, and the reason gives the number found, so a pasted
// 64-byte secret key shows up as 128. The row ending in "g" still has 63 + 1 characters, which
// gets it past the length check to the check of the digits.
TEST(KeyLine, RefusesKeysOfTheWrongLengthAndBadAddresses) {
  const std::string digits(64, '0');
  struct Row {
    const char* attack;
    std::string line;
    const char* why;
  } rows[] = {
      {"a key one byte short", "qrb-key 1:100/2 " + digits.substr(2), "62 digits"},
      {"a key one byte long", "qrb-key 1:100/2 " + digits + "00", "66 digits"},
      {"a key of one digit less", "qrb-key 1:100/2 " + digits.substr(1), "63 digits"},
      {"a secret key pasted (64 bytes)", "qrb-key 1:100/2 " + digits + digits, "128 digits"},
      {"no key", "qrb-key 1:100/2", "not a key line"},
      {"a digit that is none", "qrb-key 1:100/2 " + digits.substr(1) + "g", "no hexadecimal digit"},
      {"an address that is none", "qrb-key 1:1xx/2 " + digits, "not an address"},
      {"a point address", "qrb-key 1:100/2.1 " + digits, "not an address"},
      {"words after the key", "qrb-key 1:100/2 " + digits + " more", "not a key line"},
  };
  for (const Row& row : rows) {
    std::string why;
    EXPECT_FALSE(parseKeyLine(row.line, why)) << row.attack;
    EXPECT_NE(why.find(row.why), std::string::npos) << row.attack << ": " << why;
  }
}

TEST(TrustedKeys, ReadBackAndRefuseADoubtfulFileWhole) {
  std::vector<TrustedKey> keys{{{1, 100, 2}, std::string(32, 'a')}, {{1, 100, 3}, std::string(32, 'b')}};
  const std::string bytes = trustedKeysToBytes(keys);
  // Two records of 38 bytes: three 16-bit address fields and the 32-byte key. There is no header,
  // so the file's length alone tells how many keys it holds.
  ASSERT_EQ(bytes.size(), 76u);
  std::string why;
  auto back = trustedKeysFromBytes(bytes, why);
  ASSERT_TRUE(back) << why;
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ(trustedKeyOf(*back, {1, 100, 3})->publicKey, std::string(32, 'b'));
  // An address without a key gives a null pointer, so a caller has to test the result before
  // reading publicKey.
  EXPECT_EQ(trustedKeyOf(*back, {1, 100, 4}), nullptr);

  // The second row repeats the first record. Even the same key given twice for one address refuses
  // the whole file, so a lookup never has to choose between two.
  struct Row {
    const char* attack;
    std::string bytes;
    const char* why;
  } rows[] = {
      {"cut in a record", bytes.substr(0, 75), "75 bytes"},
      {"one address twice", bytes.substr(0, 38) + bytes.substr(0, 38), "two keys for 1:100/2"},
  };
  for (const Row& row : rows) {
    std::string rowWhy;
    EXPECT_FALSE(trustedKeysFromBytes(row.bytes, rowWhy)) << row.attack;
    EXPECT_NE(rowWhy.find(row.why), std::string::npos) << row.attack << ": " << rowWhy;
  }
}

TEST(SecretKeyRecord, ReadsBackAndRefusesOtherLayouts) {
  // The halves are filled with different letters so that a seed and public key read in the wrong
  // order would be noticed. With 8 bytes ahead of them the record is 8 + 32 + 32 = 72 bytes.
  SecretKeyRecord pair{std::string(32, 's'), std::string(32, 'p')};
  std::string bytes = pair.toBytes();
  ASSERT_EQ(bytes.size(), 72u);
  std::string why;
  auto back = SecretKeyRecord::fromBytes(bytes, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->seed, pair.seed);
  EXPECT_EQ(back->publicKey, pair.publicKey);
  EXPECT_FALSE(SecretKeyRecord::fromBytes(bytes.substr(0, 71), why));
  // Eight characters replace the first eight, so the length is still 72 and only the opening bytes
  // can cause the refusal.
  EXPECT_FALSE(SecretKeyRecord::fromBytes("XXXXXXXX" + bytes.substr(8), why));
}

TEST(SignPolicy, TwoWordsAndNothingElse) {
  EXPECT_EQ(parseSignPolicy("open\n"), SignPolicy::Open);
  EXPECT_EQ(parseSignPolicy(" Signed \r\n"), SignPolicy::Signed);
  // An empty text is no policy either, so the parser picks no default and leaves that to its
  // caller. The last view is given its length of 7 to keep the zero byte, which is not trimmed as
  // the blanks and line ends above are.
  for (std::string_view text : {std::string_view(""), std::string_view("sign"), std::string_view("signed open"),
                                std::string_view("closed"), std::string_view("signed\0", 7)}) {
    EXPECT_FALSE(parseSignPolicy(text)) << text;
  }
  EXPECT_EQ(signPolicyWord(SignPolicy::Signed), "signed");
  EXPECT_EQ(signPolicyWord(SignPolicy::Open), "open");
}

TEST(SignatureTally, ReadsBackAndRefusesWhatIsNoTally) {
  const std::vector<TallyEntry> entries{{1, 100, 7, 'I', kTallyBadSignature, 2027, 1, 3},
                                        {1, 100, 1, 'O', kTallyUnsigned, 2026, 12, 31}};
  const std::string bytes = tallyToBytes(entries);
  // Each entry takes 12 bytes: zone, net and node in the first six, the kind at 6, the event at 7,
  // then year, month and day. The damage below is done at these offsets in the first entry.
  ASSERT_EQ(bytes.size(), 24u);
  auto back = tallyFromBytes(bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].node, 7);
  EXPECT_EQ((*back)[1].event, kTallyUnsigned);
  EXPECT_EQ((*back)[1].year, 2026);
  std::string otherEvent = bytes;
  otherEvent[7] = 'X';
  std::string otherKind = bytes;
  otherKind[6] = 'Q';
  std::string noMonth = bytes;
  noMonth[10] = 0;
  // One bad entry refuses the whole tally, although the second entry is still sound in three of
  // the four cases.
  for (const std::string& damaged : {bytes.substr(0, 23), otherEvent, otherKind, noMonth}) EXPECT_FALSE(tallyFromBytes(damaged));
}

TEST(SignatureWait, ReadsBackAndPassesOverLinesThatAreNone) {
  const std::map<std::string, int64_t> waiting{{"QRI00007.001", 29000000}, {"QRO00012.005", 29000031}};
  EXPECT_EQ(waitingFromText(waitingToText(waiting)), waiting);
  // The map orders the lines by name, so the same contents give the same text whatever the order
  // they were added in.
  EXPECT_EQ(waitingToText(waiting), "QRI00007.001 29000000\r\nQRO00012.005 29000031\r\n");
  // Only the first line counts. The others lack a name, lack a number, have a negative number or
  // have a letter after the digits, and each is skipped without losing the rest.
  EXPECT_EQ(waitingFromText("QRI00007.001 12\r\n 13\r\nQRI00008.001\r\nQRI00009.001 -4\r\nQRI00010.001 1x\r\n"),
            (std::map<std::string, int64_t>{{"QRI00007.001", 12}}));
}

}  // namespace
}  // namespace qrb
