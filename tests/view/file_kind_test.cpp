/*
 * Two tables pin down how a file is recognised from its name alone: one maps paths to a FileKind,
 * the other splits packet names into prefix, node and serial. No file is created, so the kind
 * cannot depend on contents or on the file being there. Both tables cover signed node numbers and
 * serials longer than three digits, and names that come close to a valid form but must be refused.
 */
#include "view/file_kind.h"

#include <gtest/gtest.h>

namespace qrb::view {
namespace {

// Only the part after the last slash or backslash counts, so "QUORBA.IBT/" has no name left and is
// Unknown. A packet name needs five places for the node and a numeric serial: QRI0012.007 is one
// short and QRI00012.0A7 has a letter in the serial. In QR-10000.001 the six characters of the
// number take the place of the direction letter, so the result is the general Packet kind.
TEST(FileKindTest, RecognisesEveryFileByNameInAnyCase) {
  struct Case {
    const char* path;
    FileKind kind;
  } cases[] = {
      {"QUORBA.IBT", FileKind::LocalList},
      {"game/quorba.ibt", FileKind::LocalList},
      {"/x/TOP-IBBS.DAT", FileKind::TopList},
      {"C:\\BBS\\NIGHTOWL\\GAME\\TOP-IBBS.DAT", FileKind::TopList},
      {"mail\\inbound\\qro00002.001", FileKind::RankedPacket},
      {"qrb-ibbs.tmp", FileKind::WorkList},
      {"inbound/QRI00012.007", FileKind::NodePacket},
      {"qro32767.999", FileKind::RankedPacket},
      {"QRO000-5.007", FileKind::RankedPacket},
      {"QR-10000.001", FileKind::Packet},
      {"QRI00005.1501", FileKind::NodePacket},
      {"QRB-IBBS.DAT", FileKind::LeagueData},
      {"QRB-IBBS.IDX", FileKind::LeagueIndex},
      {"Qrb-Node.Dat", FileKind::NodeList},
      {"QRB-IBBS.GHS", FileKind::HighScore},
      {"QRB-IBBS.CFG", FileKind::Config},
      {"packet.ctl", FileKind::PacketSerial},
      {"netmail/43.MSG", FileKind::StoredMessage},
      {"1.msg", FileKind::StoredMessage},
      {"ibbs/qrb-dupe.dat", FileKind::PacketHistory},
      {".MSG", FileKind::Unknown},
      {"QRB-MSG.DAT", FileKind::Unknown},
      {"DIR-INB.DAT", FileKind::Unknown},
      {"ibbs/qrb-node.lst", FileKind::NodeListText},
      {"bulletins/LEAGUE.ANS", FileKind::Bulletin},
      {"league.asc", FileKind::Bulletin},
      {"QSI00007.001", FileKind::Signature},
      {"inbound/qso00012.005", FileKind::Signature},
      {"QRB-TRST.DAT", FileKind::TrustedKeys},
      {"QSX00012.007", FileKind::Unknown},
      {"QS-10000.001", FileKind::Unknown},
      {"QSI0012.007", FileKind::Unknown},
      {"QRB-SIGN.KEY", FileKind::Unknown},  // the board's secret is never shown
      {".ANS", FileKind::Unknown},
      {"LEAGUE.ANSI", FileKind::Unknown},
      {"QUORBA.IBT/", FileKind::Unknown},
      {"QRI0012.007", FileKind::Unknown},
      {"QRIABCDE.007", FileKind::Unknown},
      {"QRI00012.0A7", FileKind::Unknown},
      {"QRI00012.", FileKind::Unknown},
      {"QRX00012.007", FileKind::Unknown},
      {"", FileKind::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(fileKindFor(c.path), c.kind) << c.path;
}

// The prefix comes back in capitals and the serial stays text, so "007" keeps its zeros. Zeros may
// stand before a minus sign: 000-5 is node -5 and 00-12 is node -12.
TEST(FileKindTest, PacketNamesGiveNodeAndSerial) {
  struct Case {
    const char* name;
    const char* prefix;
    int node;
    const char* serial;
  } cases[] = {
      {"QRO00012.007", "QRO", 12, "007"}, {"qri00000.001", "QRI", 0, "001"}, {"QRO32767.999", "QRO", 32767, "999"},
      {"QRO000-5.007", "QRO", -5, "007"}, {"QRO00-12.007", "QRO", -12, "007"}, {"QR-10000.001", "QR", -10000, "001"}, {"QRI00005.-32768", "QRI", 5, "-32768"},
  };
  for (const Case& c : cases) {
    PacketName p;
    // ASSERT ends the test here on a refused name, so the fields of an unfilled p are not
    // compared.
    ASSERT_TRUE(parsePacketName(c.name, p)) << c.name;
    EXPECT_EQ(p.prefix, c.prefix);
    EXPECT_EQ(p.node, c.node);
    EXPECT_EQ(p.serial, c.serial);
  }
  PacketName p;
  // A second minus sign is refused, and so is a minus sign with no digit after it.
  EXPECT_FALSE(parsePacketName("QRO0-0-1.007", p));
  EXPECT_FALSE(parsePacketName("QRO0000-.007", p));
}

}  // namespace
}  // namespace qrb::view
