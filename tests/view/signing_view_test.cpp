// qrb-view on the signing files: a signature file beside its packet and the trusted
// keys, as tables and as JSON, and each damaged file named as such.
#include <gtest/gtest.h>

#include "records/key_line.h"
#include "records/signature_record.h"
#include "records/trusted_key_record.h"
#include "support/test_board.h"
#include "support/view_run.h"

namespace qrb::test {
namespace {

TEST(SigningViewTest, ShowsTheSignerAndThePacketOfASignature) {
  TempDir dir;
  const std::string signature(64, '\x5a');
  // The packet itself is not written here, so the name QRI00007.001 in the heading has to come
  // from the signature's own file name, which the viewer must also accept in lower case.
  writeFile("qsi00007.001", SignatureRecord{{1, 100, 7}, signature}.toBytes());
  ViewerRun run = runViewerWith({"qsi00007.001"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "qsi00007.001: the signature file beside a packet, signed by 1:100/7, for the packet QRI00007.001 beside it");
  // Only the first 64 characters of the hex text are looked for, so the table may break the
  // signature over several lines; the JSON check below wants it in one unbroken string.
  EXPECT_NE(run.out.find(hexText(signature).substr(0, 64)), std::string::npos) << run.out;

  ViewerRun json = runViewerWith({"--json", "qsi00007.001"});
  EXPECT_NE(json.out.find("\"signer\": \"1:100/7\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"signature\": \"" + hexText(signature) + "\""), std::string::npos) << json.out;
}

TEST(SigningViewTest, ShowsEveryTrustedKeyAsItsMailedLine) {
  TempDir dir;
  const std::string seven(32, '\x07');
  const std::string twelve(32, '\x0c');
  // Each key repeats its node number as a byte (0x07 for 1:100/7, 0x0c for 1:100/12), so pairing a
  // key with the wrong address would fail the lookups below.
  writeFile("QRB-TRST.DAT", trustedKeysToBytes({{{1, 100, 7}, seven}, {{1, 100, 12}, twelve}}));
  ViewerRun run = runViewerWith({"QRB-TRST.DAT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "QRB-TRST.DAT: the keys the board trusts, 2 trusted keys");
  EXPECT_NE(run.out.find(keyLine({1, 100, 7}, seven)), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(keyLine({1, 100, 12}, twelve)), std::string::npos) << run.out;
}

TEST(SigningViewTest, NamesDamagedFiles) {
  TempDir dir;
  // The first and last rows fail on their size, and the message gives the byte count. The 80 bytes
  // of x have an accepted size and fail on their content instead.
  struct Row {
    const char* file;
    std::string bytes;
    const char* error;
  } rows[] = {
      {"QSI00007.001", SignatureRecord{{1, 100, 7}, std::string(64, 'a')}.toBytes().substr(0, 79),
       "not a signature: 79 bytes"},
      {"QSO00007.001", std::string(80, 'x'), "not a signature: not a signature file"},
      {"QRB-TRST.DAT", std::string(37, 'k'), "not a list of trusted keys: 37 bytes"},
  };
  for (const Row& row : rows) {
    writeFile(row.file, row.bytes);
    ViewerRun run = runViewerWith({row.file});
    EXPECT_EQ(run.status, 1) << row.file;
    EXPECT_NE(run.err.find(row.error), std::string::npos) << row.file << ": " << run.err;
  }
}

}  // namespace
}  // namespace qrb::test
