/*
 * Builds the summary, table and JSON for a packet's signature file and for the list of trusted
 * keys. Both views parse the bytes first and return early, with the parser's reason in the error,
 * when it yields nothing.
 */
#include "view/signing_view.h"

#include "platform/dos_path.h"
#include "records/key_line.h"
#include "records/signature_record.h"
#include "records/trusted_key_record.h"
#include "view/text_table.h"

namespace qrb::view {

FileView viewSignature(std::string_view name, std::string_view bytes) {
  FileView view;
  std::string packet = upperAscii(name);
  // The packet's name differs in its second letter alone: "qsi5.001" gives "QRI5.001". This needs
  // a bare file name, as a folder in front would shift the letter.
  if (packet.size() > 1) packet[1] = 'R';
  // Set before the parse, so that the JSON names the packet even when the signature is refused.
  view.json.set("packet", packet);
  std::string why;
  std::optional<SignatureRecord> record = SignatureRecord::fromBytes(bytes, why);
  if (!record) {
    view.error = "not a signature: " + why;
    return view;
  }
  const std::string signer = addressPartsText(record->signer);
  const std::string signature = hexText(record->signature);
  view.summary = "signed by " + signer + ", for the packet " + packet + " beside it";
  TextTable table({{"Offset", Align::Right}, {"Field"}, {"Value"}});
  table.addRow({"0", "Magic", "QRBSIG"});
  table.addRow({"8", "Version", std::to_string(kSignatureVersion)});
  table.addRow({"10", "Signer", signer});
  table.addRow({"16", "Signature", signature.substr(0, 64)});
  // substr(64) throws when the hex text has fewer than 64 digits, so the split relies on the
  // record's signature length.
  table.addRow({"", "", signature.substr(64)});
  view.text = table.render();
  view.json.set("version", kSignatureVersion);
  view.json.set("signer", signer);
  view.json.set("signature", signature);
  return view;
}

FileView viewTrustedKeys(std::string_view bytes) {
  FileView view;
  std::string why;
  std::optional<std::vector<TrustedKey>> keys = trustedKeysFromBytes(bytes, why);
  if (!keys) {
    view.error = "not a list of trusted keys: " + why + "; the board trusts none of them";
    return view;
  }
  view.summary = countText(keys->size(), "trusted key", "trusted keys");
  TextTable table({{"#", Align::Right}, {"Board"}, {"Key line"}});
  JsonValue rows = JsonValue::array();
  size_t k = 0;
  for (const TrustedKey& key : *keys) {
    const std::string board = addressPartsText(key.board);
    table.addRow({std::to_string(++k), board, keyLine(key.board, key.publicKey)});
    JsonValue row = JsonValue::object();
    row.set("board", board);
    row.set("key", hexText(key.publicKey));
    rows.push(std::move(row));
  }
  // An empty list is no error: it gets a summary and an empty "keys" array, but no table of
  // headers alone.
  if (!table.empty()) view.text = table.render();
  view.json.set("keys", std::move(rows));
  return view;
}

}  // namespace qrb::view
