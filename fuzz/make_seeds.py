#!/usr/bin/env python3
"""Writes the binary seeds of the png, wav and bundle fuzz targets (corpus/png, corpus/wav,
corpus/bundle): tiny valid
files of each kind the loaders read, and a few slightly broken ones. Deterministic; run it again
after changing it and commit the result."""
import io
import json
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, color_type, bit_depth, rows, extra=b"", interlace=0):
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, interlace)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pngs():
    yield "rgba_1x1.png", png(1, 1, 6, 8, [b"\xff\x80\x00\xff"])
    yield "grey_2x2.png", png(2, 2, 0, 8, [b"\x00\xff", b"\x80\x40"])
    yield "grey_alpha_2x1.png", png(2, 1, 4, 8, [b"\x10\x20\x30\x40"])
    yield "rgb16_2x2.png", png(2, 2, 2, 16, [bytes(range(12)), bytes(range(12, 24))])
    palette = chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00\x00\x00\xff") + chunk(b"tRNS", b"\x80")
    yield "palette_3x2.png", png(3, 2, 3, 8, [b"\x00\x01\x02", b"\x02\x01\x00"], palette)
    yield "palette_4bit_4x1.png", png(4, 1, 3, 4, [b"\x01\x20"], palette)
    yield "interlaced_3x3.png", png(3, 3, 2, 8, [bytes(9)] * 3, interlace=1)
    good = png(2, 2, 6, 8, [bytes(8), bytes(range(8))])
    yield "truncated.png", good[: len(good) - 20]
    bad_crc = bytearray(good)
    bad_crc[29] ^= 0xFF  # inside the IHDR checksum
    yield "bad_crc.png", bytes(bad_crc)
    yield "huge_header.png", png(60000, 60000, 6, 8, [b"\x00" * 4])
    yield "zero_width.png", png(0, 1, 0, 8, [b""])


def wav(fmt_body, data, extra=b""):
    body = b"WAVE" + extra + b"fmt " + struct.pack("<I", len(fmt_body)) + fmt_body
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\x00" if len(data) & 1 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt(code, channels, rate, bits):
    align = channels * bits // 8
    return struct.pack("<HHIIHH", code, channels, rate, rate * align, align, bits)


def wavs():
    yield "pcm8_mono.wav", wav(fmt(1, 1, 8000, 8), bytes([0, 64, 128, 192, 255]))
    yield "pcm16_stereo.wav", wav(fmt(1, 2, 44100, 16), struct.pack("<4h", 0, -32768, 32767, 100))
    yield "pcm24_mono.wav", wav(fmt(1, 1, 48000, 24), b"\x00\x00\x80\xff\xff\x7f\x01\x02\x03")
    yield "pcm32_mono.wav", wav(fmt(1, 1, 22050, 32), struct.pack("<2i", -2**31, 2**31 - 1))
    yield "float32_stereo.wav", wav(fmt(3, 2, 44100, 32), struct.pack("<4f", 0.5, -0.5, 2.0, float("nan")))
    yield "float64_mono.wav", wav(fmt(3, 1, 44100, 64), struct.pack("<2d", 0.25, -3.0))
    ext = fmt(0xFFFE, 1, 16000, 16) + struct.pack("<HHI", 22, 16, 4) + struct.pack("<H", 1) + bytes(14)
    yield "extensible.wav", wav(ext, struct.pack("<2h", 1, -1))
    yield "list_chunk_odd.wav", wav(fmt(1, 1, 8000, 8), b"\x80\x81\x82", b"LIST" + struct.pack("<I", 3) + b"abc\x00")
    good = wav(fmt(1, 1, 8000, 16), struct.pack("<8h", *range(8)))
    yield "truncated_data.wav", good[:-6]
    yield "bad_block_align.wav", wav(struct.pack("<HHIIHH", 1, 2, 8000, 16000, 3, 16), bytes(12))
    yield "adpcm.wav", wav(fmt(2, 1, 8000, 4), bytes(8))


def bundle(name, entries, toc_entries=None, compress=zipfile.ZIP_DEFLATED):
    listed = entries if toc_entries is None else toc_entries
    toc = {"format": 1, "bundle": name, "entries": [
        {"path": p, "size": len(b), "crc32": "%08x" % zlib.crc32(b)} for p, b in listed]}
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for path, data in [("toc.json", json.dumps(toc).encode())] + list(entries):
            info = zipfile.ZipInfo(path, date_time=(2000, 1, 1, 0, 0, 0))
            info.compress_type = compress
            z.writestr(info, data)
    return out.getvalue()


def scrambled(data, key=0xA5, first_gap=32, gap_step=16):
    # The bundle scrambling (game/bundles/MyStream.h): offset 0, then gaps growing by a step.
    b = bytearray(data)
    at, gap = 0, first_gap
    while at < len(b):
        b[at] ^= key
        at += gap
        gap += gap_step
    return bytes(b)


def bundles():
    scene = b'{"objects": [{"id": 1, "name": "Root", "children": [{"id": 2, "name": "Child"}]}]}'
    level = bundle("level", [("Scenes/Lv 1.scene.json", scene), ("Notes/readme.txt", b"hello")])
    yield "level_scrambled.bundle", scrambled(level)
    yield "level_stored.bundle", bundle("level", [("Scenes/Lv 1.scene.json", scene)], compress=zipfile.ZIP_STORED)
    manifest = json.dumps({"bundles": {"level": {"dependencies": []}}}).encode()
    yield "manifest.bundle", bundle("ABundles", [("AssetBundleManifest.json", manifest)])
    yield "lying_toc.bundle", bundle("b", [("a.txt", b"abc")], [("a.txt", b"abd")])
    yield "escaping.bundle", bundle("b", [("../x.txt", b"x")])
    yield "truncated.bundle", level[: len(level) // 2]


for folder, files in (("png", pngs()), ("wav", wavs()), ("bundle", bundles())):
    os.makedirs(os.path.join(HERE, "corpus", folder), exist_ok=True)
    for name, data in files:
        with open(os.path.join(HERE, "corpus", folder, name), "wb") as f:
            f.write(data)
