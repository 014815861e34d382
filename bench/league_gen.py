"""League generator for the co-ordinator benchmark: writes a co-ordinator's board.

The board folder holds the configuration, the node list of N member boards, a league
database of ten records per board (the own board first), one QRI packet per member in
the inbound folder and M stored messages in the netmail folder. Beside it, floor/in and
floor/out hold files of the same sizes as those an inbound and an outbound run read and
write, for the cp that the benchmark times as the floor.

Folders are configured the DOS way by default (C:\\FD\\NETMAIL and so on, with an entry
"C:" in the board folder that points at the board folder itself, and the host folders in
lower case), or as absolute host paths.

Usage: league_gen.py BOARD N M [--paths dos|host] [--seed S]
"""

import argparse
import os
import random
import struct

CONFIG_LENGTH = 506
SCORE_LENGTH = 74
NODE_LENGTH = 41
KEY_LENGTH = 25
BLOCK = 10

OWN_ZONE, OWN_NET, OWN_NODE = 1, 100, 1
OWN_ADDRESS = "%d:%d/%d" % (OWN_ZONE, OWN_NET, OWN_NODE)
OWN_NAME = "Quorba Central"

# (DOS path in the configuration, host folder below the board folder)
FOLDERS = {
    "game": ("C:\\QUORBA", "quorba"),
    "ibbs": ("C:\\QUORBA\\IBBS", "quorba/ibbs"),
    "data": ("C:\\QUORBA\\IBBS\\DATA", "quorba/ibbs/data"),
    "netmail": ("C:\\FD\\NETMAIL", "fd/netmail"),
    "inbound": ("C:\\FD\\FILE", "fd/file"),
    "log": ("C:\\QUORBA\\LOGS", "quorba/logs"),
}


def text(value, width, pad=b" "):
    raw = value.encode("cp437") if isinstance(value, str) else value
    return raw[:width].ljust(width, pad)


def score_record(lead, bbs, player, score):
    return text(lead, 10) + text(bbs, 25) + text(player, 35) + struct.pack("<i", score)


def node_record(zone, net, node, name):
    return struct.pack("<hhh", zone, net, node) + text(name, 35)


def config_record(folders, bbs_name):
    rec = bytearray(CONFIG_LENGTH)

    def put(offset, width, value):
        rec[offset:offset + width] = text(value, width)

    put(0, 35, OWN_ADDRESS)
    put(35, 35, OWN_ADDRESS)
    put(70, 60, folders["game"])
    put(130, 60, folders["ibbs"])
    put(190, 60, folders["data"])
    put(250, 60, folders["netmail"])
    put(310, 60, folders["inbound"])
    put(370, 60, folders["log"])
    rec[430] = 0  # packets sent normally (HOLD)
    rec[432] = 5  # this board is the co-ordinator
    rec[433:439] = struct.pack("<hhh", OWN_ZONE, OWN_NET, OWN_NODE)
    put(439, 33, "Bench Sysop")
    put(472, 34, bbs_name)
    return bytes(rec)


def packet_name(prefix, node, serial):
    digits = str(node)
    name = prefix + "00000." + "%03d" % serial
    return name[:8 - len(digits)] + digits + name[8:]


def stored_message(number, dest, subject):
    """A stored message of the kind an earlier outbound run left: header and body."""
    zone, net, node = dest
    header = (text(b"QRB-IBBS", 36, b"\0") + text(b"Quorba Slots", 36, b"\0") +
              text(subject.upper().encode("ascii"), 72, b"\0") +
              text(b"05 Mar 00  14:07:33", 20, b"\0") +
              struct.pack("<13h", 1, node, OWN_NODE, 0, OWN_NET, net, zone, OWN_ZONE,
                          0, 0, 0, 0x0191, 0))
    dest_text = "%d:%d/%d" % dest
    body = b""
    for line in ("IBBS: %s %s" % (dest_text, OWN_ADDRESS),
                 "INTL %s %s" % (dest_text, OWN_ADDRESS),
                 "FLAGS KFS DIR", "TID: QRB-IBBS 110"):
        body += b"\x01" + line.encode("ascii") + b"\n\r"
    assert len(header) == 190, number
    return header + body


def member(k):
    """Member k (1..N): its address and BBS name."""
    node = OWN_NODE + k
    return (OWN_ZONE, OWN_NET + (k - 1) // 30000, node), "Board %05d" % k


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def scores_for(rng, bbs, count=BLOCK):
    out = b""
    for j in range(count):
        out += score_record("%010d" % rng.randrange(10 ** 10), bbs, "Player %s-%d" % (bbs[-5:], j + 1),
                            rng.randrange(1, 1000000))
    return out


def configure(board, paths):
    """Writes the board's QRB-IBBS.CFG (again, after a copy of a host-path board) and
    gives the configured folders."""
    if paths == "dos":
        configured = {key: dos for key, (dos, _) in FOLDERS.items()}
        link = os.path.join(board, "C:")
        if not os.path.lexists(link):
            os.symlink(".", link)
    else:
        root = os.path.abspath(board)
        configured = {key: os.path.join(root, host) for key, (_, host) in FOLDERS.items()}
        for value in configured.values():
            if len(value) > 60:
                raise SystemExit("folder path longer than 60 characters: %s (use a shorter work folder)" % value)
    write(os.path.join(board, "QRB-IBBS.CFG"), config_record(configured, OWN_NAME))
    return configured


def build_board(board, n, m, paths="dos", seed=1):
    rng = random.Random(seed)
    os.makedirs(board)
    host = {key: os.path.join(board, h) for key, (_, h) in FOLDERS.items()}
    for folder in host.values():
        os.makedirs(folder, exist_ok=True)
    configured = configure(board, paths)
    write(os.path.join(board, "PACKET.CTL"), struct.pack("<h", 0))

    nodes = b""
    keys = text(OWN_NAME.upper(), KEY_LENGTH)
    league = scores_for(rng, OWN_NAME)
    for k in range(1, n + 1):
        address, name = member(k)
        nodes += node_record(*address, name)
        keys += text(name.upper(), KEY_LENGTH)
        league += scores_for(rng, name)
    write(os.path.join(board, "QRB-NODE.DAT"), nodes)
    write(os.path.join(board, "QRB-IBBS.IDX"), keys)
    write(os.path.join(board, "QRB-IBBS.DAT"), league)
    ghs = text("Board 00001", 25) + text("Player 00001-1", 35) + struct.pack("<i", 999999)
    write(os.path.join(board, "QRB-IBBS.GHS"), ghs)

    write(os.path.join(host["game"], "QUORBA.IBT"), scores_for(rng, "Local Game"))
    write(os.path.join(host["game"], "TOP-IBBS.DAT"), league[:11 * SCORE_LENGTH])

    packets = {}
    for k in range(1, n + 1):
        address, name = member(k)
        pname = packet_name("QRI", address[2], 1 + k % 999)
        packets[pname] = scores_for(rng, name)
        write(os.path.join(host["inbound"], pname), packets[pname])

    data_dos = configured["data"]
    for number in range(1, m + 1):
        address, _ = member(1 + (number - 1) % max(n, 1))
        subject = data_dos + "\\" + packet_name("QRO", address[2], 1 + number % 999)
        write(os.path.join(host["netmail"], "%d.msg" % number), stored_message(number, address, subject))

    # The floor's material: the files an inbound run reads (the packets and the league
    # files) and those an outbound run writes (a packet and a message per member) and
    # reads (the league files), in the same sizes.
    league_files = ["QRB-NODE.DAT", "QRB-IBBS.IDX", "QRB-IBBS.DAT"]
    floor_in = os.path.join(board + ".floor", "in")
    floor_out = os.path.join(board + ".floor", "out")
    os.makedirs(floor_in)
    os.makedirs(floor_out)
    for name in league_files:
        with open(os.path.join(board, name), "rb") as f:
            data = f.read()
        write(os.path.join(floor_in, name), data)
        write(os.path.join(floor_out, name), data)
    for pname, data in packets.items():
        write(os.path.join(floor_in, pname), data)
    ranked = league[:11 * SCORE_LENGTH]
    for k in range(1, n + 1):
        address, _ = member(k)
        pname = packet_name("QRO", address[2], 1 + k % 999)
        write(os.path.join(floor_out, pname), ranked)
        subject = data_dos + "\\" + pname
        write(os.path.join(floor_out, "%d.msg" % (m + 1 + k)), stored_message(m + 1 + k, address, subject))
    return host


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("board")
    parser.add_argument("n", type=int)
    parser.add_argument("m", type=int)
    parser.add_argument("--paths", choices=["dos", "host"], default="dos")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    build_board(args.board, args.n, args.m, args.paths, args.seed)


if __name__ == "__main__":
    main()
