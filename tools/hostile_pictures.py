"""Writes the hostile pictures a download of a cross-promotion icon may bring, and a few good
ones beside them. Every picture is made here, byte by byte, so none is kept in the repository.

  hostile_pictures.py DIR      writes every picture into DIR as NAME.png / NAME.jpg

Imported, PICTURES maps each name to (what it is, a function making its bytes)."""
import struct
import sys
import zlib

# PNG


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, idat, bit_depth=8, colour_type=6, interlace=0, extra=()):
    """A PNG of the given header and zlib stream; `extra` chunks go between IHDR and IDAT."""
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, interlace)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr)
    for kind, data in extra:
        out += png_chunk(kind, data)
    # Image data in chunks of 64 KB, as encoders write it.
    for i in range(0, max(len(idat), 1), 65536):
        out += png_chunk(b"IDAT", idat[i:i + 65536])
    return out + png_chunk(b"IEND", b"")


def rgba_rows(width, height, pixel):
    row = b"\x00" + pixel * width
    return row * height


def flat_png(width, height, pixel=b"\x33\x66\x99\xff"):
    return png(width, height, zlib.compress(rgba_rows(width, height, pixel), 9))


def gradient_png(side):
    """A side x side icon: red across, green down, a disc of blue in the middle, the corners
    transparent."""
    rows = bytearray()
    r = side / 2
    for y in range(side):
        rows.append(0)
        for x in range(side):
            d = ((x - r + 0.5) ** 2 + (y - r + 0.5) ** 2) ** 0.5
            blue = 255 if d < r / 2 else 40
            alpha = 255 if d < r else 0
            rows += bytes((x * 255 // (side - 1), y * 255 // (side - 1), blue, alpha))
    return png(side, side, zlib.compress(bytes(rows), 9))


class Bits:
    """A deflate bit stream: values are packed from the lowest bit up, Huffman codes from
    their first bit."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, value, n):
        self.acc |= value << self.count
        self.count += n
        while self.count >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.count -= 8

    def code(self, code, n):
        for i in range(n - 1, -1, -1):
            self.put((code >> i) & 1, 1)

    def zeros(self, n):
        """n zero bits, written a byte at a time once the current byte is full."""
        first = min(n, (8 - self.count) % 8)
        self.put(0, first)
        n -= first
        if n:
            self.out += b"\x00" * (n // 8)
            self.put(0, n % 8)

    def align(self):
        if self.count:
            self.out.append(self.acc & 0xFF)
        self.acc = 0
        self.count = 0


def zero_bomb(total):
    """A zlib stream of `total` zero bytes (at least 259) at deflate's best ratio: one literal
    0, then pairs of (length 258, distance 1) of two bits each. The code lengths make both
    codes of a pair a 0 bit, so the body is zero bytes that cost nothing to write."""
    pairs, rest = divmod(total - 1, 258)
    bits = Bits()
    bits.put(1, 1)  # the last block
    bits.put(2, 2)  # dynamic Huffman codes
    bits.put(286 - 257, 5)  # literal/length codes up to 285
    bits.put(0, 5)  # one distance code
    bits.put(18 - 4, 4)  # code-length codes up to the one for length 1
    # Code lengths of the code-length alphabet in its order: symbol 18 gets 1 bit, 1 and 2
    # get two bits each.
    order = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1]
    lengths = {18: 1, 1: 2, 2: 2}
    for symbol in order:
        bits.put(lengths.get(symbol, 0), 3)
    codes = {18: (0, 1), 1: (2, 2), 2: (3, 2)}

    def length(n):
        bits.code(*codes[n])

    def zeros(n):
        bits.code(*codes[18])
        bits.put(n - 11, 7)

    # Literal 0 and end of block: 2 bits; 1..255 and 257..284: none; 285: 1 bit.
    length(2)
    zeros(138)
    zeros(117)
    length(2)
    zeros(28)
    length(1)
    length(1)  # the distance code
    # Canonical codes: 285 -> 0, literal 0 -> 10, end of block -> 11; distance 0 -> 0.
    bits.code(0b10, 2)
    bits.zeros(pairs * 2)  # both codes of every pair are a 0 bit
    for _ in range(rest):
        bits.code(0b10, 2)  # literal zeros for what a pair cannot reach
    bits.code(0b11, 2)
    bits.align()
    adler = ((total % 65521) << 16) | 1
    return b"\x78\x01" + bytes(bits.out) + struct.pack(">I", adler)


def bomb_png(width, height, total):
    """An RGBA picture of the given size whose image data inflates to `total` bytes: the
    picture's own rows (all zero) and then zeros past them."""
    return png(width, height, zero_bomb(total))


def text_bomb_png(chunks, each):
    """A small valid picture with `chunks` compressed text chunks before its image data, each
    inflating to `each` bytes."""
    text = b"Comment\x00\x00" + zero_bomb(each)
    return png(64, 64, zlib.compress(rgba_rows(64, 64, b"\x10\x20\x30\xff")),
               extra=[(b"zTXt", text)] * chunks)


# JPEG


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def huffman_table(table_class, table_id, symbols_by_length):
    counts = bytes(len(symbols_by_length.get(n, [])) for n in range(1, 17))
    symbols = b"".join(bytes(symbols_by_length.get(n, [])) for n in range(1, 17))
    return segment(0xC4, bytes([(table_class << 4) | table_id]) + counts + symbols)


class JpegBits:
    """An entropy-coded segment: bits from the top down, a 0 byte stuffed after every FF."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, value, n):
        for i in range(n - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = 0
                self.count = 0

    def finish(self):
        while self.count:
            self.put(1, 1)
        return bytes(self.out)


def grey_jpeg(width, height, repeats=1, progressive=True):
    """A flat grey picture of one component. Progressive: a DC scan, then the whole AC band
    in one scan given `repeats` times (each repeat is a full pass over every block, and a
    decoder takes it as a legal first scan of that band). Baseline: one scan."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    out = b"\xFF\xD8"
    out += segment(0xDB, b"\x00" + b"\x01" * 64)
    frame = struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00"
    out += segment(0xC2 if progressive else 0xC0, frame)
    # DC: one symbol, difference category 0. AC (progressive): the end-of-block runs EOB14
    # (one bit) and EOB0 to EOB13 (five bits each); baseline: end of block alone.
    out += huffman_table(0, 0, {1: [0x00]})
    if progressive:
        out += huffman_table(1, 0, {1: [0xE0], 5: [n << 4 for n in range(14)]})
        dc = JpegBits()
        for _ in range(blocks):
            dc.put(0, 1)
        out += segment(0xDA, b"\x01\x01\x00\x00\x00\x00") + dc.finish()
        ac = JpegBits()
        left = blocks
        while left:
            run = min(left, 32767)
            n = run.bit_length() - 1
            if n == 14:
                ac.put(0, 1)
            else:
                ac.put(0b10000 + n, 5)
            ac.put(run - (1 << n), n)
            left -= run
        scan = segment(0xDA, b"\x01\x01\x00\x01\x3F\x00") + ac.finish()
        out += scan * repeats
    else:
        out += huffman_table(1, 0, {1: [0x00]})
        data = JpegBits()
        for _ in range(blocks):
            data.put(0, 1)  # DC difference 0
            data.put(0, 1)  # end of block
        out += segment(0xDA, b"\x01\x01\x00\x00\x3F\x00") + data.finish()
    return out + b"\xFF\xD9"


def jpeg_start_then(text, side=272):
    """The start of a JPEG, its frame header of side x side, with something else inside that
    segment. Without a zero byte before it (272 is 0x0110), the text also passes a test that
    looks for a tag in the file's first bytes."""
    frame = struct.pack(">BHHB", 8, side, side, 3) + b"\x01\x22\x01\x02\x11\x01\x03\x11\x01"
    return b"\xFF\xD8\xFF\xC0\x01\x11" + frame + text


def svg(width, height, body=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
            f'{body}</svg>').encode()


def circles(n, side):
    return "".join(f'<circle cx="{(i * 37) % side}" cy="{(i * 91) % side}" r="{side // 3}" '
                   f'fill="#369" fill-opacity="0.05"/>' for i in range(n))


# name: (what it is, bytes)
PICTURES = {
    "jpeg_then_svg_20000": (
        "JPEG start (272 x 272 frame), then an SVG of 20000 x 20000",
        lambda: jpeg_start_then(svg(20000, 20000, '<rect width="100%" height="100%"/>'))),
    "jpeg_then_svg_circles": (
        "JPEG start, then an SVG of 3,000 translucent circles at 4096 x 4096",
        lambda: jpeg_start_then(svg(4096, 4096, circles(3000, 4096)))),
    "jpeg_scan_repeated_4096": (
        "progressive 4096 x 4096 JPEG, one scan given 55,000 times",
        lambda: grey_jpeg(4096, 4096, repeats=55000)),
    "jpeg_scan_repeated_512": (
        "progressive 512 x 512 JPEG, one scan given 55,000 times",
        lambda: grey_jpeg(512, 512, repeats=55000)),
    "png_inflates_2gb": (
        "100 x 100 PNG whose image data inflates to 2 GB",
        lambda: bomb_png(100, 100, 2_000_000_000)),
    "png_text_bombs": (
        "64 x 64 PNG with 200 text chunks, each inflating to 8 MB",
        lambda: text_bomb_png(200, 8_000_000)),
    "png_4096": (
        "valid 4096 x 4096 PNG",
        lambda: flat_png(4096, 4096)),
    "png_513": (
        "valid 513 x 513 PNG, one pixel past the side limit",
        lambda: flat_png(513, 513)),
    "good_png_512": (
        "valid 512 x 512 PNG (accepted)",
        lambda: gradient_png(512)),
    "good_jpeg_512": (
        "progressive 512 x 512 JPEG with one AC scan (accepted)",
        lambda: grey_jpeg(512, 512)),
}


def extension(data):
    return ".png" if data.startswith(b"\x89PNG") else ".jpg"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    import os
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, (what, make) in PICTURES.items():
        data = make()
        path = os.path.join(sys.argv[1], name + extension(data))
        with open(path, "wb") as f:
            f.write(data)
        print(f"{path}: {len(data)} bytes, {what}")


if __name__ == "__main__":
    main()
