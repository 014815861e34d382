@rem The settings of the board that the other .cmd files of this folder read: install
@rem this folder's .cmd files into the board's ETC folder (C:\BBS\NIGHTOWL\ETC for the
@rem node 1:100/2 of the examples) and give each value here your board's.
@rem QRB: the folder the zip was unpacked into, which holds qrb-ibbs.exe.
set "QRB=C:\QRB-IBBS"
@rem BINKD: binkd for Windows.
set "BINKD=C:\BINKD\binkd.exe"
@rem BOARD: the board's folder; its IBBS folder holds QRB-IBBS.CFG.
set "BOARD=C:\BBS\NIGHTOWL"
@rem UPLINK: a node's co-ordinator, as the node line of the board's binkd.cfg names it.
set "UPLINK=1:100/1"
@rem KEEP_NETMAIL_DAYS: days a stored message is kept.
set "KEEP_NETMAIL_DAYS=30"
