#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_dib: small packed DIBs as commented hexadecimal text."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def info_header(width, height, bits, compression=0, colours_used=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, 0, 0, 0, colours_used, 0)


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def pixels(width, height, bits):
    return bytes((i * 37 + 11) & 0xFF for i in range(stride(width, bits) * abs(height)))


def hexline(data):
    return " ".join("%02x" % b for b in data)


def write(name, description, selector, parts):
    lines = ["# " + description, "# selector", hexline([selector])]
    for label, data in parts:
        lines.append("# " + label)
        lines.append(hexline(data))
    with open(os.path.join(HERE, name + ".hex"), "w") as f:
        f.write("\n".join(lines) + "\n")


def grey_table(count):
    return b"".join(struct.pack("<BBBB", i * 255 // max(count - 1, 1), i * 255 // max(count - 1, 1),
                                i * 255 // max(count - 1, 1), 0) for i in range(count))


def main():
    os.makedirs(HERE, exist_ok=True)
    for bits in (1, 4, 8):
        write("rgb%d" % bits, "%d-bit 5 x 3, bottom-up, full colour table" % bits, 0x24,
              [("BITMAPINFOHEADER", info_header(5, 3, bits)), ("colour table", grey_table(1 << bits)),
               ("bits", pixels(5, 3, bits))])
    write("pal8", "8-bit 4 x 2 with palette indices", 0x13,
          [("BITMAPINFOHEADER", info_header(4, 2, 8, colours_used=3)), ("indices", struct.pack("<HHH", 0, 13, 19)),
           ("bits", pixels(4, 2, 8))])
    write("topdown24", "24-bit 3 x 2, top-down", 0x56,
          [("BITMAPINFOHEADER", info_header(3, -2, 24)), ("bits", pixels(3, 2, 24))])
    write("bitfields16", "16-bit 5-6-5 bit fields, 2 x 2", 0x30,
          [("BITMAPINFOHEADER", info_header(2, 2, 16, compression=3)),
           ("masks", struct.pack("<III", 0xF800, 0x07E0, 0x001F)), ("bits", pixels(2, 2, 16))])
    write("rgb32", "32-bit 2 x 2", 0x12, [("BITMAPINFOHEADER", info_header(2, 2, 32)), ("bits", pixels(2, 2, 32))])
    write("core4", "BITMAPCOREHEADER, 4-bit 3 x 1 with RGB triples", 0x20,
          [("BITMAPCOREHEADER", struct.pack("<IHHHH", 12, 3, 1, 1, 4)),
           ("colour table", b"".join(struct.pack("<BBB", i * 16, 0, 255 - i * 16) for i in range(16))),
           ("bits", pixels(3, 1, 4))])
    write("badcount", "8-bit with a colour count past 256: every call fails", 0x20,
          [("BITMAPINFOHEADER", info_header(2, 2, 8, colours_used=300)), ("bits", pixels(2, 2, 8))])
    write("short", "a header cut short", 0x00, [("part of a BITMAPINFOHEADER", info_header(2, 2, 8)[:18])])


if __name__ == "__main__":
    main()
