#!/usr/bin/env python3
"""Writes the simplified-to-traditional character table home/misc/FT2JT.dat.

Every GBK double-byte character (lead bytes 0x81 to 0xFE, trail bytes 0x40
to 0xFE but 0x7F) goes through ICU's "Hans-Hant" transform (the uconv
command of Debian's icu-devtools). A character that the transform turns into
one other character with a GBK form gives one line: the traditional
character's two GBK bytes, the simplified character's two, CR and LF.

Usage: gen_ft2jt.py > home/misc/FT2JT.dat
"""
import subprocess
import sys


def gbk_characters():
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            code = bytes((lead, trail))
            try:
                char = code.decode("gbk")
            except UnicodeDecodeError:
                continue
            if len(char) == 1:
                yield code, char


def main():
    pairs = list(gbk_characters())
    text = "".join(char + "\n" for _, char in pairs)
    result = subprocess.run(["uconv", "-f", "utf-8", "-t", "utf-8", "-x", "Hans-Hant"],
                            input=text.encode("utf-8"), capture_output=True, check=True)
    converted = result.stdout.decode("utf-8").split("\n")
    out = sys.stdout.buffer
    for (code, char), traditional in zip(pairs, converted):
        if len(traditional) != 1 or traditional == char:
            continue
        try:
            form = traditional.encode("gbk")
        except UnicodeEncodeError:
            continue
        if len(form) == 2:
            out.write(form + code + b"\r\n")


if __name__ == "__main__":
    main()
