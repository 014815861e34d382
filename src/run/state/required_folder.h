// The configured folders a run works in, checked before a step uses one, so that a
// wrong path is reported as the folder it is and not as some file inside it.
#pragma once

#include <string>
#include <vector>

namespace qrb {

struct RunState;

// The folders of the configuration that outbound and inbound runs use.
enum class BoardFolder { Game, Data, Netmail, Inbound, Log };

// Under the checkpoint current: a Failure when the configured folder does not exist or
// is not a folder, or when a name along it matches two or more host entries that differ
// only in case (the game folder's own files QUORBA.PLK, QUORBA.IBT and TOP-IBBS.DAT
// included): names compare without case, so the configuration cannot tell which one it
// means. The reason names the setup field it comes from, the folder as it is configured
// and as the host spells it, and what to do about it. The spellings are checked once a
// run for each folder.
void requireFolder(RunState& state, BoardFolder folder);

// The reason requireFolder gives for a folder that is missing, for example "File Path
// /SRV/BBS/IN: no such folder (names match in any case); make it as /srv/bbs/in, as the
// guide and the examples spell it, or correct the File Path with QRB-IBBS -SETUP".
// `toMake` is the host path to make: the folders that are there in their own spelling,
// the rest in lower case.
std::string missingFolderReason(BoardFolder folder, const std::string& configured, const std::string& toMake);

// The reason for a folder that is something else, for example "File Path /SRV/BBS/IN is
// /srv/bbs/IN on this host: not a folder; correct the File Path with QRB-IBBS -SETUP".
std::string notFolderReason(BoardFolder folder, const std::string& configured, const std::string& hostPath);

// The reason for a configured folder, or file `file` in it ("" for the folder itself),
// that matches all of `twins` (host paths) on this host.
std::string caseTwinsReason(BoardFolder folder, const std::string& configured, const std::string& file,
                            const std::vector<std::string>& twins, const std::string& guideSpelling);

}  // namespace qrb
