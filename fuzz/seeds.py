#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz corpora (fuzz/corpus/<target>/).

File names say the answer the reader must give: "ok-*" is accepted,
"bad-*" refused. The corpus test checks that answer for every file, the
seeds here and the cases the fuzzers found alike. Run from anywhere; existing
seeds are overwritten, other corpus files are left alone.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    path = os.path.join(HERE, "corpus", target, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# Archives: "RGA", count - 1, 44-byte entries (32-byte key, offset, size, packed size).
def archive(items, count=None):
    dir_size = 4 + 44 * len(items)
    head = b"RGA" + bytes([(count if count is not None else len(items)) - 1])
    entries, blobs = b"", b""
    for key, data in items:
        packed = zlib.compress(data, 9)
        entries += key.encode().ljust(32, b"\0") + struct.pack("<III", dir_size + len(blobs), len(data), len(packed))
        blobs += packed
    return head + entries + blobs


put("archive", "ok-one-entry", archive([("logo.bmp", b"BM" + bytes(range(40)))]))
put("archive", "ok-three-entries", archive([("a.wav", b"x" * 300), ("b.c.bin", bytes(64)), ("tune.mod", b"tune")]))
put("archive", "ok-empty-entry", archive([("empty.bin", b""), ("full.bin", b"full")]))
put("archive", "ok-duplicate-keys", archive([("same.bin", b"first"), ("same.bin", b"second, longer")]))
good = archive([("logo.bmp", b"BM" + bytes(range(40)))])
put("archive", "ok-empty-archive", b"RGA")  # what the packer writes for no files
put("archive", "bad-magic-cut-short", b"RG")
put("archive", "bad-not-an-archive", b"BM not an archive at all")
put("archive", "bad-short-directory", good[:30])
put("archive", "bad-truncated-data", good[:-5])
put("archive", "bad-count-beyond-directory", archive([("one.bin", b"1")], count=3))
# A size far beyond what the packed bytes can inflate to.
liar = bytearray(archive([("big.bin", b"small")]))
struct.pack_into("<I", liar, 4 + 32 + 4, 0x7FFFFFFF)
put("archive", "bad-entry-claims-2gib", bytes(liar))
# Offset past the end of the file.
far = bytearray(good)
struct.pack_into("<I", far, 4 + 32, 0xFFFFFFF0)
put("archive", "bad-offset-past-end", bytes(far))


# Levels: 16-bit last-column index, then 12 cells per column, top row first.
def level(columns, cells):
    grid = [[0] * 12 for _ in range(columns)]
    for row in range(12):
        grid[0][row] = 0
    for c in range(columns):
        grid[c][11] = 21  # a floor of solid blocks
    for (c, r), b in cells.items():
        grid[c][r] = b
    return struct.pack("<H", columns - 1) + bytes(b for col in grid for b in col)


put("level", "ok-plain", level(21, {(1, 10): 1}))
put("level", "ok-rings-door-flags", level(40, {(2, 10): 65, (8, 9): 41, (12, 10): 17, (20, 9): 41,
                                               (30, 10): 17, (36, 9): 27, (37, 9): 28, (36, 10): 47, (37, 10): 48}))
put("level", "ok-monsters-platforms-traps", level(60, {(1, 10): 5, (10, 10): 9, (15, 10): 13, (20, 5): 33,
                                                       (25, 10): 53, (30, 10): 67, (35, 10): 121, (40, 10): 87,
                                                       (45, 6): 66, (50, 6): 66, (55, 10): 25}))
put("level", "ok-no-start-marker", level(21, {}))
put("level", "bad-empty", b"")
put("level", "bad-header-only", struct.pack("<H", 20))
put("level", "bad-too-narrow", level(20, {(1, 10): 1}))
put("level", "bad-shorter-than-header", level(30, {(1, 10): 1})[:-1])
put("level", "bad-rings-without-door", level(30, {(1, 10): 1, (10, 9): 41}))
put("level", "bad-door-on-last-column", level(30, {(1, 10): 1, (10, 9): 41, (29, 5): 27}))


# Modules: a four-channel ProTracker module with one looped square-wave sample.
def module(rows=4, speed=1, channels=b"M.K."):
    header, pattern = 1084, 64 * 4 * 4
    mod = bytearray(header + pattern + 32)
    mod[0:4] = b"seed"
    mod[20 + 23] = 16      # sample 1: 16 words
    mod[20 + 25] = 64      # volume
    mod[20 + 29] = 16      # loop of 16 words
    for s in range(1, 31):
        mod[20 + s * 30 + 29] = 1
    mod[950], mod[951], mod[952] = 1, 127, 0
    mod[1080:1084] = channels

    def cell(row, ch, inst, period, effect, param):
        at = header + (row * 4 + ch) * 4
        mod[at:at + 4] = bytes([(inst & 0xF0) | (period >> 8), period & 0xFF, ((inst & 0x0F) << 4) | effect, param])

    cell(0, 0, 1, 428, 0, 0)
    cell(0, 1, 0, 0, 0xF, speed)
    cell(rows - 1, 0, 0, 0, 0xD, 0)
    for i in range(32):
        mod[header + pattern + i] = 0x60 if i < 16 else 0xA0
    return bytes(mod)


put("module", "ok-four-ticks", module())
put("module", "ok-longer-tune", module(rows=64, speed=3))
put("module", "bad-empty", b"")
put("module", "bad-text", b"this is not a module, just words")


# Configuration: "key=value" lines as the game writes them.
def config(**changes):
    values = {"mus_volume": 100, "sfx_volume": 80}
    for name, button in zip(["jump", "pause", "start", "up", "down", "left", "right"], [0, 3, 7, 1, 4, 8, 2]):
        values["j_" + name] = button
    for name, key in zip(["jump", "pause", "start", "up", "down", "left", "right"], [306, 27, 13, 273, 274, 276, 275]):
        values["k_" + name] = key
    values.update({"mpFlagsOVERSAMPLING": 1, "mpResamplingMode": 1, "mpFlagsNOISE_REDUCTION": 1,
                   "mpFlagsREVERB": 0, "mpReverbDepth": 0, "mpReverbDelay": 40, "mpFlagsMEGABASS": 0,
                   "mpBassAmount": 0, "mpBassRange": 10, "mpFlagsSURROUND": 0, "mpSurroundDepth": 0,
                   "mpSurroundDelay": 5, "up2jump": 0})
    values.update(changes)
    return "".join("%s=%s\n" % (k, v) for k, v in values.items()).encode()


put("config", "ok-quiet-with-letters", config(mus_volume=20, sfx_volume=0, k_jump="x", k_pause="p", up2jump=1))
put("config", "ok-renderer-settings", config(mpFlagsREVERB=1, mpReverbDepth=60, mpReverbDelay=90, mpResamplingMode=3))
put("config", "ok-one-line", b"sfx_volume=55\n")
put("config", "ok-out-of-range-values", config(mus_volume=400, mpResamplingMode=9, mpBassRange=5000, mpSurroundDelay=-3))
put("config", "ok-crlf-and-blanks", b"mus_volume= 42\r\nk_left=  97\r\nj_start=11\r\n")
put("config", "bad-empty", b"")  # the one file that changes nothing
# A file without a single key line keeps the keyboard as it was: no change.
put("config", "bad-noise-keeps-the-keys", b"not a configuration at all\n\x00\xff")
put("config", "ok-last-value-without-line-end", b"mus_volume=5")
put("config", "bad-nine-bytes-too-short-to-scan", b"up2jump=1")


# Hiscores: ten 16-byte places (name, NUL, kind, two zero bytes, score) under an XOR chain.
def hiscores(places):
    plain = b""
    for name, kind, score in places:
        plain += name.ljust(9, b"\0")[:9] + bytes([kind, 0, 0]) + struct.pack("<i", score)
    out, s = bytearray(), 0xA7
    for b in plain:
        s ^= b
        out.append(s)
    return bytes(out)


table = [(b"ANNA", 0, 5000 - 400 * i) for i in range(10)]
put("hiscores", "ok-player-table", hiscores(table))
put("hiscores", "ok-default-names", hiscores([(b"", 1, 1000 - 100 * i) for i in range(10)]))
put("hiscores", "bad-short", hiscores(table)[:159])
put("hiscores", "bad-long", hiscores(table) + b"\0")
put("hiscores", "bad-score-too-high", hiscores(table[:9] + [(b"ZED", 0, 50001)]))
put("hiscores", "bad-negative-score", hiscores(table[:9] + [(b"ZED", 0, -1)]))
put("hiscores", "bad-name-without-end", hiscores([(b"ABCDEFGHI", 0, 100)] + table[1:]))
put("hiscores", "bad-unknown-kind", hiscores([(b"ANNA", 7, 100)] + table[1:]))


# Saved progress: four bytes, value v under a 16-bit key k, scrambled by one word.
def progress(v, k):
    kh, kl = (k >> 8) & 0xFF, k & 0xFF
    plain = kh | ((kl ^ v) << 8) | (kl << 16) | ((kh ^ v) << 24)
    return struct.pack("<I", plain ^ 0x6B3E91D4)


put("progress", "ok-level-three", progress(3, 0x1234))
put("progress", "ok-all-ten", progress(10, 0xFFFE))
put("progress", "bad-empty", b"")
put("progress", "bad-key-zero", progress(3, 0))
put("progress", "bad-key-all-ones", progress(3, 0xFFFF))
put("progress", "bad-value-eleven", progress(11, 0x1234))
put("progress", "bad-one-byte-more", progress(3, 0x1234) + b"\0")
put("progress", "bad-altered", bytes([progress(3, 0x1234)[0] ^ 1]) + progress(3, 0x1234)[1:])


# Replays: magic, version, flags, level, zero, 16-byte name, level CRC and
# length, frame count, the held actions, then the CRC-32 of all before it.
def replay(inputs, level=1, name=b"kwelt301", flags=0, version=1, frames=None, level_bytes=b"\0" * 242, zero=0):
    head = b"KW3REPLY" + struct.pack("<HHhH", version, flags, level, zero) + name.ljust(16, b"\0")
    head += struct.pack("<III", zlib.crc32(level_bytes), len(level_bytes), len(inputs) if frames is None else frames)
    body = head + bytes(inputs)
    return body + struct.pack("<I", zlib.crc32(body))


walk = [0] * 20 + [8] * 100 + [8 | 2] * 12 + [0] * 30
put("replay", "ok-walk-and-jump", replay(walk))
put("replay", "ok-test-map-up-jumps", replay([0, 1, 2, 4, 8, 16, 32], level=-1, name=b"test", flags=1))
put("replay", "ok-level-bytes-are-the-inputs", replay(list(b"\x01\x02\x03"), level_bytes=b"\x01\x02\x03"))
put("replay", "bad-empty", b"")
put("replay", "bad-header-only", replay(walk)[:44])
put("replay", "bad-magic", b"KW3REPLX" + replay(walk)[8:])
put("replay", "bad-version-two", replay(walk, version=2))
put("replay", "bad-checksum", replay(walk)[:-1] + bytes([replay(walk)[-1] ^ 0x55]))
put("replay", "bad-one-byte-cut", replay(walk)[:-5] + replay(walk)[-4:])
put("replay", "bad-frame-count-zero", replay([], frames=0))
put("replay", "bad-frame-count-larger", replay(walk, frames=len(walk) + 1))
put("replay", "bad-unknown-flag", replay(walk, flags=4))
put("replay", "bad-level-eleven", replay(walk, level=11))
put("replay", "bad-zero-field-set", replay(walk, zero=1))
put("replay", "bad-name-not-ended", replay(walk, name=b"abcdefghijklmnop"))
put("replay", "bad-name-capitals", replay(walk, name=b"KWELT301"))
