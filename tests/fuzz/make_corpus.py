#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, made from the program's own files and
from small files written here: stored layouts and read-me texts from
resources/, profile texts, MIDI files and WAV files built byte by byte.

    make_corpus.py OUTDIR     writes OUTDIR/<target>/<name> for every target
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def write(out, target, name, data):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def from_folder(out, target, folder):
    path = os.path.join(ROOT, folder)
    for name in sorted(os.listdir(path)):
        with open(os.path.join(path, name), "rb") as f:
            write(out, target, name, f.read())


# --- layouts ---------------------------------------------------------------

LAYOUTS = {
    "nested-sets-strings": "object F: TForm\n  Caption = 'It''s'#13#10'two'\n"
                           "  BorderIcons = [biSystemMenu, biMinimize]\n  Font.Height = -13\n"
                           "  object TTabPage\n    Left = 0\n  end\nend\n",
    "comments-blank": "// a comment\n\nobject A: TPanel\n  // inside\n  Visible = True\nend\n",
    "empty-set-negative": "object B: TLabel\n  Tags = []\n  Top = -2147483648\nend\n",
    "unterminated": "object C: TButton\n  Caption = 'open\n",
}

# --- read-me bytes ---------------------------------------------------------

READMES = {
    "mixed-line-ends": b"one\r\ntwo\rthree\nfour\r\n",
    "join-and-nul": b"joined\xec\nline\xecx\n\x00after the end",
    "cp1252": b"caf\xe9 \x80 \x81\x8d\x8f\x90\x9d \x93quoted\x94\r\n",
    "utf8": "Grüße – 時計\r\n".encode("utf-8"),
    "bad-utf8": b"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82",
}

# --- profile texts (and langinfo pieces split at tabs) ---------------------

PROFILES = {
    "intl-24h": "[intl]\r\niTime=1\r\niTLZero=1\r\nsTime=:\r\ns1159=\r\ns2359=\r\n",
    "intl-12h-quoted": "[Intl]\n iTime = 0 \nsTime=\".\"\ns1159='vorm.'\ns2359=nachm.\n",
    "dupes-comments": "; comment\nkey=before\n[intl]\niTime=65537\niTime=1\n[INTL]\nsTime=-\n",
    "cp1252-marker": b"[intl]\ns1159=\xe0.m.\ns2359=\xe9\x00cut\niTLZero=102abc\n",
    "langinfo-de": "%H:%M:%S\t%I:%M:%S %p\t\t",
    "langinfo-us": "%r\t%I:%M:%S %p\tAM\tPM",
    "langinfo-flags": "%-l.%M\t%_I\tvorm.\tnachm.",
}

# --- MIDI files -------------------------------------------------------------


def var_len(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.insert(0, 0x80 | (v & 0x7F))
        v >>= 7
    return bytes(out)


def chunk(tag, body):
    return tag + struct.pack(">I", len(body)) + body


def header(fmt, tracks, division):
    return chunk(b"MThd", struct.pack(">HHH", fmt, tracks, division))


def track(events):
    body = b"".join(var_len(delta) + bytes(ev) for delta, ev in events)
    return chunk(b"MTrk", body)


END = [0xFF, 0x2F, 0x00]


def tempo(us):
    return [0xFF, 0x51, 0x03, (us >> 16) & 0xFF, (us >> 8) & 0xFF, us & 0xFF]


def notes(program=0, channel=0, count=4, step=24):
    ev = [(0, [0xC0 | channel, program])]
    for i in range(count):
        ev.append((0, [0x90 | channel, 60 + i, 100]))
        ev.append((step, [0x80 | channel, 60 + i, 0]))
    return ev


def midis():
    yield "format0-notes", header(0, 1, 96) + track(notes() + [(0, END)])
    yield "format1-tempo", (header(1, 2, 480) +
                            track([(0, tempo(400000)), (960, tempo(1000000)), (0, END)]) +
                            track(notes(program=40, count=3, step=240) + [(0, END)]))
    # Running status, a text meta event, a SysEx and a drum channel.
    running = [(0, [0xFF, 0x01, 0x04, 0x61, 0x62, 0x63, 0x64]),
               (0, [0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7]),
               (0, [0x99, 36, 100]), (10, [38, 100]), (10, [36, 0]), (0, [38, 0]),
               (5, [0xB0, 7, 90]), (0, [0xE0, 0x00, 0x50]), (0, END)]
    yield "running-status-sysex", header(0, 1, 120) + track(running)
    smf = header(0, 1, 96) + track(notes(count=2) + [(0, END)])
    rmid = b"RMID" + riff_chunk(b"data", smf)
    yield "rmid-wrapped", riff_chunk(b"RIFF", rmid)
    yield "empty-track", header(0, 1, 96) + track([(0, END)])
    yield "hanging-note", header(0, 1, 96) + track([(0, [0x90, 64, 100]), (96, END)])
    # Damaged: the track claims more than the file holds.
    good = header(0, 1, 96) + track(notes() + [(0, END)])
    yield "track-too-long", good[:18] + struct.pack(">I", 9999) + good[22:]


# --- WAV files --------------------------------------------------------------


def riff_chunk(tag, body):
    pad = b"\x00" if len(body) % 2 else b""
    return tag + struct.pack("<I", len(body)) + body + pad


def wav(channels, rate, bits, frames, fmt_tag=1, extensible=False):
    width = bits // 8
    samples = bytearray()
    for n in range(frames):
        value = math.sin(2 * math.pi * 440 * n / rate)
        for _ in range(channels):
            if fmt_tag == 3:
                samples += struct.pack("<f", value * 0.5)
            elif bits == 8:
                samples += bytes([int(128 + 100 * value) & 0xFF])
            else:
                samples += int(value * (2 ** (bits - 2))).to_bytes(width, "little", signed=True)
    block = channels * width
    fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else fmt_tag, channels, rate,
                      rate * block, block, bits)
    if extensible:
        guid = struct.pack("<H", fmt_tag) + b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
        fmt += struct.pack("<HHI", 22, bits, (1 << channels) - 1) + guid
    body = b"WAVE" + riff_chunk(b"fmt ", fmt) + riff_chunk(b"data", bytes(samples))
    return struct.pack("<4sI", b"RIFF", len(body)) + body


def wavs():
    yield "pcm16-mono-8k", wav(1, 8000, 16, 400)
    yield "pcm8-stereo-11k", wav(2, 11025, 8, 300)
    yield "pcm24-stereo-44k", wav(2, 44100, 24, 200)
    yield "float32-stereo-48k", wav(2, 48000, 32, 200, fmt_tag=3)
    yield "pcm16-quad-extensible", wav(4, 22050, 16, 200, extensible=True)
    yield "pcm16-mono-empty", wav(1, 8000, 16, 0)
    truncated = wav(1, 8000, 16, 400)
    yield "pcm16-truncated", truncated[:300]
    # The same samples in the AU format, which libsndfile finds by its header
    # whatever the file's name.
    au = struct.pack(">4sIIIII", b".snd", 24, 200 * 2, 3, 8000, 1) + bytes(400)
    yield "au-pcm16", au


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_corpus.py OUTDIR")
    out = sys.argv[1]
    from_folder(out, "fuzz_layout", "resources/layouts")
    for name, text in LAYOUTS.items():
        write(out, "fuzz_layout", name, text)
    from_folder(out, "fuzz_readme", "resources/readme")
    for name, data in READMES.items():
        write(out, "fuzz_readme", name, data)
    for name, text in PROFILES.items():
        write(out, "fuzz_profile", name, text)
    for name, data in midis():
        write(out, "fuzz_midi", name, data)
        write(out, "fuzz_midi_device", name, data)
    for name, data in wavs():
        write(out, "fuzz_wave_device", name, data)


if __name__ == "__main__":
    main()
