// The view of a score list: QUORBA.IBT, TOP-IBBS.DAT, QRB-IBBS.TMP and the packets.
#pragma once

#include <string_view>

#include "records/score_record.h"
#include "view/file_kind.h"
#include "view/file_view.h"
#include "view/text_table.h"

namespace qrb::view {

// A table with one row per score record; `numberHeader` names the first column.
TextTable scoreTable(const char* numberHeader = "#");
void addScoreRow(TextTable& table, size_t number, const ScoreRecord& record);
JsonValue scoreJson(size_t number, const ScoreRecord& record);

// The records of a score list; bytes after the last whole record are shown as an error.
FileView viewScoreList(FileKind kind, std::string_view name, std::string_view bytes);

}  // namespace qrb::view
