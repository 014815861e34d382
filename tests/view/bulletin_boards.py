"""Boards on disk for the tests of qrb-bulletin that run it in a browser or a terminal:
a co-ordinator with ten scores, boards that never reported and hostile names."""

import os
import struct

# Names the way a packet may bring them: markup, an entity, quotes, code page 437
# letters and control bytes.
HOSTILE_PLAYER = b'<script>alert("x")</script>'
HOSTILE_BOARD = b'&amp; \x82t\x82 \x1b[2J'


def text(value, width):
    return value[:width].ljust(width, b' ')


def score_record(board, player, score):
    return b' ' * 10 + text(board, 25) + text(player, 35) + struct.pack('<i', score)


def node_record(zone, net, node, name):
    return struct.pack('<hhh', zone, net, node) + text(name, 35)


def config(game, bbs_name, coordinator):
    record = bytearray(b' ' * 506)
    record[0:35] = text(b'1:100/1', 35)
    record[70:130] = text(game.encode(), 60)
    record[430] = 0
    record[431] = 0
    record[432] = 5 if coordinator else 0
    record[433:439] = struct.pack('<hhh', 1, 100, 1)
    record[472:506] = text(bbs_name, 34)
    return bytes(record)


# The ten places: (player, board, score), scores far apart so bar widths tell them apart.
PLACES = [
    (b'Mara Vance', b'Night Owl BBS', 9600),
    (HOSTILE_PLAYER, HOSTILE_BOARD, 8100),
    (b'Zed Marlowe', b'Quorba Central', 7000),
    (b'Gus Pennyworth', b'Copper Wire', 5500),
    (b'Rex Ortega', b'Harbour Light', 4800),
    (b'L\x94u D\x8aietz-Averylongname-Withoutbreaks', b'Night Owl BBS', 3300),
    (b'Ida Quill', b'Quorba Central', 2100),
    (b'Yana Roth', b'Copper Wire', 1400),
    (b'Tess Amari', b'Harbour Light', 700),
    (b'Otto Brandt', b'Quorba Central', 150),
]


def make_coordinator(root):
    """A co-ordinator in `root`: its configuration, league list, node list and league
    database. Gives the places."""
    game = os.path.join(root, 'game')
    os.makedirs(game, exist_ok=True)
    with open(os.path.join(root, 'QRB-IBBS.CFG'), 'wb') as f:
        f.write(config(game, b'Quorba Central', True))
    with open(os.path.join(game, 'TOP-IBBS.DAT'), 'wb') as f:
        for player, board, score in PLACES:
            f.write(score_record(board, player, score))
        f.write(score_record(b'Harbour Light', b'Rex Ortega', 10200))
    nodes = [(1, b'Quorba Central'), (2, b'Night Owl BBS'), (3, b'Copper Wire'), (4, b'Harbour Light'),
             (5, b'Silent Harbour'), (6, HOSTILE_BOARD)]
    with open(os.path.join(root, 'QRB-NODE.DAT'), 'wb') as f:
        for node, name in nodes:
            f.write(node_record(1, 100, node, name))
    keys = [b'QUORBA CENTRAL', b'NIGHT OWL BBS', b'COPPER WIRE', b'HARBOUR LIGHT']
    with open(os.path.join(root, 'QRB-IBBS.IDX'), 'wb') as f:
        for key in keys:
            f.write(text(key, 25))
    with open(os.path.join(root, 'QRB-IBBS.DAT'), 'wb') as f:
        for key in keys:
            block = [score_record(b, p, s) for p, b, s in PLACES if b.upper() == key]
            block += [b'\0' * 74] * (10 - len(block))
            f.write(b''.join(block))
    # The history of taken packets: nodes 2 to 4 reported, 5 and 6 never did.
    with open(os.path.join(root, 'QRB-DUPE.DAT'), 'wb') as f:
        f.write(b'QRB-DUPE' + struct.pack('<hh', 1, 16) + b'\0' * 4)
        for node, day in ((2, 19), (3, 20), (4, 20), (2, 21)):
            f.write(struct.pack('<hcxhBBQ', node, b'I', 2026, 12, day, 0x5EED + node))
    return PLACES


def make_empty_node(root):
    """A node in `root` whose league list holds no score yet."""
    game = os.path.join(root, 'game')
    os.makedirs(game, exist_ok=True)
    with open(os.path.join(root, 'QRB-IBBS.CFG'), 'wb') as f:
        f.write(config(game, b'Night Owl BBS', False))
    with open(os.path.join(game, 'TOP-IBBS.DAT'), 'wb') as f:
        f.write(score_record(b'', b'', 0) * 11)
