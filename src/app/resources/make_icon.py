#!/usr/bin/env python3
"""Draws the program icon and writes it as a Windows .ico file, or one image as a PNG.

    make_icon.py OUT.ico [--preview DIR]
    make_icon.py --png SIZE OUT.png

The icon is a rising bar chart on a base line with an arrow running up to the top right. It
holds nine images: 48, 32 and 16 pixels, each in 16 colours (4 bits, the standard 16-colour
palette), 256 colours (8 bits, a palette of the drawing's own colours) and 32 bits (BGRA with
soft edges). The palette images are hard-edged and cut out by their AND mask; the 32-bit
images carry alpha and an AND mask that agrees with it (1 wherever alpha is 0).

The drawing is laid out on a 16 x 16 grid, so that every rectangle falls on whole pixels at 16,
32 and 48 pixels and the smallest image stays crisp. The output depends only on this script:
the same bytes on every build machine. --preview also writes each image as a PNG, scaled up,
for looking at the artwork.

--png draws the 32-bit image at any size of 64 pixels or more (the page's web-app icons, 192 and
512 pixels): the same drawing, its edges and outlines a sixth of a grid unit wide, soft-edged
with alpha. At such sizes only the pixels that a slanted shape's edge crosses are sub-sampled.
"""

import struct
import sys
import zlib

SIZES = (48, 32, 16)
DEPTHS = (4, 8, 32)
SAMPLES = 8  # sub-samples per pixel edge for the coverage of slanted shapes

# The standard 16-colour palette (index: (r, g, b)).
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


class Paint:
    """A colour of the drawing: its true colour and the standard-palette index it becomes."""

    def __init__(self, rgb, vga):
        self.rgb = rgb
        self.vga = vga


OUTLINE = Paint((24, 80, 36), 0)
BAR_LIGHT = Paint((132, 220, 104), 10)
BAR = Paint((52, 168, 72), 2)
BAR_SHADE = Paint((30, 122, 50), 2)
BASE = Paint((70, 78, 90), 8)
ARROW = Paint((232, 72, 32), 9)
ARROW_EDGE = Paint((150, 36, 16), 1)


class Rect:
    """Grid rectangle [x0, x1) x [y0, y1), its edges rounded to whole device pixels; `inset`
    shrinks it by whole device pixels."""

    def __init__(self, x0, y0, x1, y1, paint, inset=0):
        self.box = (x0, y0, x1, y1)
        self.paint = paint
        self.inset = inset

    aligned = True  # on whole pixels: one sample per pixel tells its cover

    def bounds(self, scale):
        return tuple(round(v * scale) for v in self.box)

    def covers(self, x, y, scale):
        x0, y0, x1, y1 = self.bounds(scale)
        d = self.inset
        return x0 + d <= x < x1 - d and y0 + d <= y < y1 - d


class Stroke:
    """A straight line of the given width in grid units (round caps)."""

    aligned = False

    def __init__(self, a, b, width, paint):
        self.a, self.b, self.width, self.paint = a, b, width, paint

    def bounds(self, scale):
        half = self.width / 2
        return ((min(self.a[0], self.b[0]) - half) * scale, (min(self.a[1], self.b[1]) - half) * scale,
                (max(self.a[0], self.b[0]) + half) * scale, (max(self.a[1], self.b[1]) + half) * scale)

    def offset(self, x, y, scale):
        """From (x, y) to the nearest point of the line."""
        ax, ay = self.a[0] * scale, self.a[1] * scale
        bx, by = self.b[0] * scale, self.b[1] * scale
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return ax + t * dx - x, ay + t * dy - y

    def distance(self, x, y, scale):
        """How far (x, y) lies inside the stroke's edge (negative: outside)."""
        px, py = self.offset(x, y, scale)
        return self.width * scale / 2 - (px * px + py * py) ** 0.5

    def covers(self, x, y, scale):
        px, py = self.offset(x, y, scale)
        half = self.width * scale / 2
        return px * px + py * py <= half * half


class Triangle:
    """A filled triangle; `grow` (grid units) widens it on every side, for an edge drawn under
    the triangle itself."""

    aligned = False

    def __init__(self, p, q, r, paint, grow=0.0):
        self.points = (p, q, r)
        self.paint = paint
        self.grow = grow

    def bounds(self, scale):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        g = max(self.grow, 0.0)
        return ((min(xs) - g) * scale, (min(ys) - g) * scale,
                (max(xs) + g) * scale, (max(ys) + g) * scale)

    def edge_distances(self, x, y, scale):
        """The signed distance of (x, y) from each edge, positive on the inner side."""
        pts = [(px * scale, py * scale) for px, py in self.points]
        cx = sum(p[0] for p in pts) / 3
        cy = sum(p[1] for p in pts) / 3
        for i in range(3):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % 3]
            ex, ey = bx - ax, by - ay
            length = (ex * ex + ey * ey) ** 0.5
            inner = ex * (cy - ay) - ey * (cx - ax)
            dist = (ex * (y - ay) - ey * (x - ax)) / length
            yield -dist if inner < 0 else dist

    def covers(self, x, y, scale):
        return all(dist >= -self.grow * scale for dist in self.edge_distances(x, y, scale))

    def distance(self, x, y, scale):
        """How far (x, y) lies inside the grown triangle's nearest edge line (negative: outside
        one of them)."""
        return min(self.edge_distances(x, y, scale)) + self.grow * scale


def drawing(size):
    """The shapes, bottom first. Bars are 4 grid units wide with gaps of 1; the arrow runs
    parallel to the line of the bar tops, above them, up to the top right corner."""
    big = size >= 32
    scale = size / 16
    edge = max(1, round(scale / 6))  # device pixels of the outlines and of the arrow's edge
    shapes = []
    bars = ((1, 11), (6, 8), (11, 5))  # (left, top); every bar stands on the base line at 14
    for left, top in bars:
        if big:
            # a dark outline one device pixel wide, a light left band and a shaded right band
            band = (round(scale) + edge) / scale  # the inset takes the outline's pixels of it
            shapes.append(Rect(left, top, left + 4, 14, OUTLINE))
            shapes.append(Rect(left, top, left + 4, 14, BAR_SHADE, inset=edge))
            shapes.append(Rect(left, top, left + 4 - band, 14, BAR, inset=edge))
            shapes.append(Rect(left, top, left + band + edge / scale, 14, BAR_LIGHT, inset=edge))
        else:
            shapes.append(Rect(left, top, left + 1, 14, BAR_LIGHT))
            shapes.append(Rect(left + 1, top, left + 3, 14, BAR))
            shapes.append(Rect(left + 3, top, left + 4, 14, BAR_SHADE))
    shapes.append(Rect(0, 14, 16, 15 if big else 16, BASE))
    tail, head = (0.6, 9.4), (12.6, 2.2)
    tip, wing_a, wing_b = (15.5, 0.5), (13.6, 4.2), (11.4, 0.4)
    if big:
        shapes.append(Stroke(tail, head, 1.9, ARROW_EDGE))
        shapes.append(Triangle(tip, wing_a, wing_b, ARROW_EDGE, grow=0.3))
        shapes.append(Stroke(tail, head, 1.9 - 2 * edge / scale, ARROW))
        shapes.append(Triangle(tip, wing_a, wing_b, ARROW, grow=0.3 - edge / scale))
    else:
        shapes.append(Stroke(tail, head, 1.4, ARROW))
        shapes.append(Triangle(tip, wing_a, wing_b, ARROW))
    return shapes


HALF_DIAGONAL = 0.5 ** 0.5 + 1e-9  # from a pixel's centre to its corners


def render(size):
    """Per pixel: the paint (or None) of each sub-sample, rows from the top. From 64 pixels on,
    a pixel that lies wholly inside or wholly outside every slanted shape near it takes one
    sample, which the others would all repeat."""
    scale = size / 16
    shapes = [(shape, shape.bounds(scale)) for shape in drawing(size)]
    large = size >= 64
    image = []
    for row in range(size):
        line = []
        for col in range(size):
            near = [s for s, (x0, y0, x1, y1) in shapes
                    if x0 < col + 1 and col < x1 and y0 < row + 1 and row < y1]
            whole = all(s.aligned or (large and abs(s.distance(col + 0.5, row + 0.5, scale))
                                      >= HALF_DIAGONAL) for s in near)
            steps = 1 if whole else SAMPLES
            samples = []
            for sy in range(steps):
                for sx in range(steps):
                    x = col + (sx + 0.5) / steps
                    y = row + (sy + 0.5) / steps
                    hit = None
                    for shape in near:
                        if shape.covers(x, y, scale):
                            hit = shape.paint
                    samples.append(hit)
            line.append(samples * (SAMPLES * SAMPLES // len(samples)))
        image.append(line)
    return image


def hard_pixel(samples):
    """The paint a hard-edged image gives a pixel: the most-covered paint, or None (clear)
    when less than 40 % of the pixel is covered."""
    counts = {}
    for paint in samples:
        if paint is not None:
            counts[paint] = counts.get(paint, 0) + 1
    covered = sum(counts.values())
    if covered * 10 < len(samples) * 4:
        return None
    return max(counts.items(), key=lambda item: (item[1], item[0].rgb))[0]


def soft_pixel(samples, crisp=False):
    """(r, g, b, a) with straight (not premultiplied) colour and a = the covered share. With
    `crisp`, pixels the hard-edged image fills are opaque in its colour and only the pixels it
    leaves clear keep a faint edge, so that a small image is not blurred."""
    if crisp:
        paint = hard_pixel(samples)
        if paint is not None:
            return paint.rgb + (255,)
    covered = [p.rgb for p in samples if p is not None]
    if not covered:
        return (0, 0, 0, 0)
    n = len(covered)
    r = round(sum(c[0] for c in covered) / n)
    g = round(sum(c[1] for c in covered) / n)
    b = round(sum(c[2] for c in covered) / n)
    a = round(255 * n / len(samples) * (0.6 if crisp else 1.0))
    return (r, g, b, a)


def row_bytes(bits_per_pixel, width):
    return (bits_per_pixel * width + 31) // 32 * 4


def pack_rows(rows, bits):
    """Bottom-up DIB rows of `bits`-wide values, each padded to 4 bytes."""
    out = bytearray()
    for values in reversed(rows):
        line = bytearray(row_bytes(bits, len(values)))
        for i, v in enumerate(values):
            if bits == 1:
                line[i // 8] |= v << (7 - i % 8)
            elif bits == 4:
                line[i // 2] |= v << (4 if i % 2 == 0 else 0)
            elif bits == 8:
                line[i] = v
        out += line
    return bytes(out)


def palette_image(image, bits, palette_rgb, index_of):
    size = len(image)
    colours = 1 << bits
    palette = list(palette_rgb) + [(0, 0, 0)] * (colours - len(palette_rgb))
    pixels, mask = [], []
    for line in image:
        prow, mrow = [], []
        for samples in line:
            paint = hard_pixel(samples)
            prow.append(0 if paint is None else index_of(paint))
            mrow.append(1 if paint is None else 0)
        pixels.append(prow)
        mask.append(mrow)
    xor = pack_rows(pixels, bits)
    andm = pack_rows(mask, 1)
    header = bitmap_header(size, bits, len(xor) + len(andm))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + pal + xor + andm


def true_colour_image(image):
    size = len(image)
    crisp = size <= 16
    xor = bytearray()
    mask = []
    for line in reversed(image):
        for samples in line:
            r, g, b, a = soft_pixel(samples, crisp)
            xor += struct.pack("<BBBB", b, g, r, a)
    for line in image:
        mask.append([1 if soft_pixel(s, crisp)[3] == 0 else 0 for s in line])
    andm = pack_rows(mask, 1)
    return bitmap_header(size, 32, len(xor) + len(andm)) + bytes(xor) + andm


def bitmap_header(size, bits, image_bytes):
    # BITMAPINFOHEADER; an icon's height counts the colour and the mask bitmap.
    return struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, image_bytes, 0, 0, 0, 0)


def eight_bit_palette():
    paints = [OUTLINE, BAR_LIGHT, BAR, BAR_SHADE, BASE, ARROW, ARROW_EDGE]
    return [(0, 0, 0)] + [p.rgb for p in paints], {p: i + 1 for i, p in enumerate(paints)}


def images():
    """[(size, bits, bytes)] in the order they are written."""
    out = []
    pal8, index8 = eight_bit_palette()
    for size in SIZES:
        image = render(size)
        for bits in DEPTHS:
            if bits == 4:
                data = palette_image(image, 4, VGA, lambda p: p.vga)
            elif bits == 8:
                data = palette_image(image, 8, pal8, lambda p: index8[p])
            else:
                data = true_colour_image(image)
            out.append((size, bits, data, image))
    return out


def ico(entries):
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(header) + 16 * len(entries)
    directory, blobs = b"", b""
    for size, bits, data, _ in entries:
        colour_count = 16 if bits == 4 else 0
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bits,
                                 len(data), offset)
        blobs += data
        offset += len(data)
    return header + directory + blobs


def png(width, height, rgba_rows):
    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(row) for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def preview(folder, entries, zoom=8):
    """Each image drawn as its own depth shows it, over a light grey checkerboard."""
    for size, bits, _, image in entries:
        rows = []
        for y in range(size * zoom):
            row = bytearray()
            for x in range(size * zoom):
                samples = image[y // zoom][x // zoom]
                if bits == 32:
                    r, g, b, a = soft_pixel(samples, size <= 16)
                else:
                    paint = hard_pixel(samples)
                    if paint is None:
                        r = g = b = a = 0
                    else:
                        r, g, b = VGA[paint.vga] if bits == 4 else paint.rgb
                        a = 255
                bg = 235 if ((x // zoom) + (y // zoom)) % 2 else 210
                row += bytes((round((r * a + bg * (255 - a)) / 255),
                              round((g * a + bg * (255 - a)) / 255),
                              round((b * a + bg * (255 - a)) / 255), 255))
            rows.append(row)
        with open(f"{folder}/icon-{size}-{bits}.png", "wb") as f:
            f.write(png(size * zoom, size * zoom, rows))


def png_icon(size):
    """The 32-bit image of `size` pixels as a PNG."""
    rows = []
    for line in render(size):
        row = bytearray()
        for samples in line:
            row += bytes(soft_pixel(samples))
        rows.append(row)
    return png(size, size, rows)


def main(argv):
    if len(argv) == 4 and argv[1] == "--png" and argv[2].isdigit() and int(argv[2]) >= 64:
        with open(argv[3], "wb") as f:
            f.write(png_icon(int(argv[2])))
        return 0
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--preview"):
        print(__doc__.splitlines()[2].strip(), file=sys.stderr)
        print(__doc__.splitlines()[3].strip(), file=sys.stderr)
        return 2
    entries = images()
    with open(argv[1], "wb") as f:
        f.write(ico(entries))
    if len(argv) == 4:
        preview(argv[3], entries)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
