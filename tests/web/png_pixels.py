"""The pixels of a PNG as rows of RGB bytes (a screen) or of one bit a pixel (a printed
page), read with zlib alone: the native program's pictures (libpng, filtered and
compressed) and the web build's (stored blocks) compare by what they show, not by their
bytes."""

import struct
import zlib


def _unfilter(kind, row, previous, bpp):
    out = bytearray(row)
    for i in range(len(out)):
        left = out[i - bpp] if i >= bpp else 0
        up = previous[i]
        corner = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            out[i] = (out[i] + left) & 0xFF
        elif kind == 2:
            out[i] = (out[i] + up) & 0xFF
        elif kind == 3:
            out[i] = (out[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
            out[i] = (out[i] + predictor) & 0xFF
        elif kind != 0:
            raise ValueError(f"filter type {kind}")
    return bytes(out)


# (bit depth, colour type) -> (bits a pixel, what read_pixels calls it)
_KINDS = {(8, 2): (24, "rgb"), (1, 0): (1, "one bit")}


def read_pixels(path, kind):
    """(width, height, pixel rows) of a PNG without interlacing of `kind` ("rgb": 8-bit
    RGB; "one bit": one-bit grey, each row's last byte padded as the file pads it)."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is no PNG")
    at, header, idat = 8, None, b""
    while at < len(data):
        length, chunk = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if zlib.crc32(data[at + 4 : at + 8 + length]) != struct.unpack(">I", data[at + 8 + length : at + 12 + length])[0]:
            raise ValueError(f"{path}: the CRC of {chunk!r} is wrong")
        if chunk == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif chunk == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    bits, name = _KINDS.get((depth, colour), (0, None))
    if name != kind or interlace != 0:
        raise ValueError(f"{path}: not {kind} without interlacing")
    raw = zlib.decompress(idat)
    stride, bpp = (bits * width + 7) // 8, max(1, bits // 8)
    rows, previous = [], bytes(stride)
    for y in range(height):
        line = raw[y * (stride + 1) : (y + 1) * (stride + 1)]
        previous = _unfilter(line[0], line[1:], previous, bpp)
        rows.append(previous)
    return width, height, rows


def read_rgb(path):
    """(width, height, pixel rows) of an 8-bit RGB PNG without interlacing."""
    return read_pixels(path, "rgb")
