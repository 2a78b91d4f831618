#!/usr/bin/env python3
"""Writes the zip fixtures of the archive tests and python_list.txt, the
listing Python's zipfile module gives of each (the reference the tests compare
the readers with). Run from this folder; the output is committed."""

import io
import struct
import zipfile


def lcg_bytes(n):
    """Poorly compressible bytes; the tests rebuild them the same way."""
    x = 1
    out = bytearray()
    for _ in range(n):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x >> 16) & 0xFF)
    return bytes(out)


def fixed_info(name, method):
    info = zipfile.ZipInfo(name, date_time=(2021, 6, 15, 13, 45, 30))
    info.compress_type = method
    info.external_attr = (0o40755 << 16) | 0x10 if name.endswith("/") else 0o644 << 16
    return info


def build(entries, comment=b"", stream=False, extra=None):
    buf = io.BytesIO()

    class Unseekable(io.RawIOBase):
        def writable(self):
            return True

        def write(self, b):
            return buf.write(b)

    target = Unseekable() if stream else buf
    with zipfile.ZipFile(target, "w") as zf:
        for name, data, method in entries:
            info = fixed_info(name, method)
            if extra and name in extra:
                info.extra = extra[name]
            zf.writestr(info, data)
        zf.comment = comment
    return buf.getvalue()


def patch(data, name, crc=None, size=None, flag_or=0):
    """Changes an entry's CRC, sizes or flags in its local and central
    headers alike."""
    data = bytearray(data)
    end = data.rindex(b"PK\x05\x06")
    count, _, cd_offset = struct.unpack_from("<HII", data, end + 10)
    pos = cd_offset
    for _ in range(count):
        nlen, xlen, clen = struct.unpack_from("<HHH", data, pos + 28)
        entry = bytes(data[pos + 46:pos + 46 + nlen]).decode()
        local = struct.unpack_from("<I", data, pos + 42)[0]
        if entry == name:
            for hdr, flag_at, crc_at in ((pos, 8, 16), (local, 6, 14)):
                if flag_or:
                    flags = struct.unpack_from("<H", data, hdr + flag_at)[0]
                    struct.pack_into("<H", data, hdr + flag_at, flags | flag_or)
                if crc is not None:
                    struct.pack_into("<I", data, hdr + crc_at, crc)
                if size is not None:
                    struct.pack_into("<II", data, hdr + crc_at + 4, *size)
        pos += 46 + nlen + xlen + clen
    return bytes(data)


STORED = zipfile.ZIP_STORED
DEFLATED = zipfile.ZIP_DEFLATED

README = b"hello, stored entry\n"
BIG = lcg_bytes(40000)
DEEP = b"deep line\n" * 1000

basic_entries = [
    ("readme.txt", README, STORED),
    ("empty.txt", b"", STORED),
    ("dir/", b"", STORED),
    ("data/big.bin", BIG, DEFLATED),
    ("data/sub/deep.txt", DEEP, DEFLATED),
    ("\u4e2d\u6587/\u540d\u5b57.txt", "\u4e2d\u6587".encode("gbk"), DEFLATED),
    ("extra.txt", b"x", STORED),
]
# A private extra block (id 0x9999, four bytes) in both headers.
basic = build(basic_entries, comment=b"kiv archive comment", extra={"extra.txt": b"\x99\x99\x04\x00abcd"})

fixtures = {
    "basic.zip": basic,
    "sfx.zip": b"MZ" + bytes(range(256)) * 19 + basic,
    "stream.zip": build([("a.txt", README, DEFLATED), ("b.bin", BIG[:5000], STORED)], stream=True),
    "dup.zip": build([("a.txt", b"first", STORED), ("b.txt", b"b", STORED),
                      ("a.txt", b"second", STORED), ("c.txt", b"c", DEFLATED)]),
    "method12.zip": build([("plain.txt", README, STORED), ("bz.txt", DEEP, zipfile.ZIP_BZIP2)]),
    "evil_dotdot.zip": build([("ok.txt", b"ok", STORED), ("../evil.txt", b"evil", STORED)]),
    "evil_inner.zip": build([("x/../../evil.txt", b"evil", STORED)]),
    "evil_abs.zip": build([("/tmp/kiv-evil-absolute.txt", b"evil", STORED)]),
    "evil_backslash.zip": build([("a\\..\\..\\evil.txt", b"evil", STORED)]),
}

crc_entries = [("good.txt", README, STORED), ("bad.txt", README, STORED), ("bad2.txt", DEEP, DEFLATED)]
bad = build(crc_entries)
bad = patch(bad, "bad.txt", crc=0x12345678)
bad = patch(bad, "bad2.txt", crc=0x9ABCDEF0)
fixtures["badcrc.zip"] = bad

fixtures["encrypted.zip"] = patch(build([("secret.txt", README, STORED)]), "secret.txt", flag_or=1)

# Entry data that ends before its headers say: a stored entry claims a
# megabyte, so reading runs off the end of the file; a deflated entry is
# given half of its compressed bytes.
fixtures["truncated_stored.zip"] = patch(build([("t.txt", README, STORED)]), "t.txt",
                                         size=(1000000, 1000000))
deflated = build([("t.bin", BIG, DEFLATED)])
with zipfile.ZipFile(io.BytesIO(deflated)) as zf:
    info = zf.getinfo("t.bin")
fixtures["truncated_deflated.zip"] = patch(deflated, "t.bin",
                                           size=(info.compress_size // 2, info.file_size))

lines = []
for name in sorted(fixtures):
    data = fixtures[name]
    with open(name, "wb") as f:
        f.write(data)
    try:
        zf = zipfile.ZipFile(io.BytesIO(data))
    except zipfile.BadZipFile:
        lines.append(f"{name}\tunreadable")
        continue
    lines.append(f"{name}\tcomment\t{len(zf.comment)}")
    for info in zf.infolist():
        try:
            zf.open(info).read()
            result = "ok"
        except Exception:  # bad CRC, encrypted, truncated
            result = "error"
        raw = info.orig_filename.encode("utf-8")
        lines.append("\t".join([name, raw.hex(), str(info.compress_type), f"{info.CRC:08x}",
                                str(info.compress_size), str(info.file_size),
                                str(info.flag_bits), result]))
with open("python_list.txt", "w") as f:
    f.write("# fixture, name as hex bytes, method, crc, compressed, size, flags, read\n")
    f.write("\n".join(lines) + "\n")
