// The configured folders a run works in, checked before a step uses one, so that a
// wrong path is reported as the folder it is and not as some file inside it.
#pragma once

#include <string>

namespace qrb {

struct RunState;

// The folders of the configuration that outbound and inbound runs use.
enum class BoardFolder { Game, Data, Netmail, Inbound, Log };

// Under the checkpoint current: a Failure when the configured folder does not exist or
// is not a folder. The reason names the setup field it comes from, the folder as it is
// configured and as the host spells it, and what to do about it.
void requireFolder(RunState& state, BoardFolder folder);

// The reason requireFolder gives for a folder that is missing (or, when `notFolder`, is
// something else), for example "File Path /SRV/BBS/IN is /srv/bbs/IN on this host: no
// such folder; make it, or correct the File Path with QRB-IBBS -SETUP".
std::string missingFolderReason(BoardFolder folder, const std::string& hostPath, const std::string& configured,
                                bool notFolder);

}  // namespace qrb
