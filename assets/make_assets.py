#!/usr/bin/env python3
"""Draws the program's pictures: the splash (512 x 288, written as a progressive JPEG through
ImageMagick), the three 32 x 32 button pictures and the program icon (XPM), and the
program icon once more as a Windows .ico.

Run from the repository root: python3 assets/make_assets.py. The outputs are kept in the
repository; this script is how they were made."""

import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [[fill for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(math.ceil(a - 0.5))), min(self.w, int(math.floor(b - 0.5)) + 1)):
                    self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def hexc(c):
    return "#%02X%02X%02X" % c


def write_xpm(canvas, name):
    colours = {}
    for row in canvas.px:
        for c in row:
            if c is not None and c not in colours:
                colours[c] = None
    keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$%&*+-=@"
    if len(colours) > len(keys):
        sys.exit("%s: too many colours" % name)
    for i, c in enumerate(sorted(colours)):
        colours[c] = keys[i]
    lines = ['"%d %d %d 1 ",' % (canvas.w, canvas.h, len(colours) + 1), '"  c None",']
    for c, k in sorted(colours.items(), key=lambda kv: kv[1]):
        lines.append('"%s c %s",' % (k, hexc(c)))
    rows = ['"' + "".join(" " if c is None else colours[c] for c in row) + '"' for row in canvas.px]
    body = "\n".join(lines + [r + "," for r in rows[:-1]] + [rows[-1]])
    with open(os.path.join(HERE, name + ".xpm"), "w") as f:
        f.write("/* XPM */\nstatic const char* const %s_xpm[] = {\n%s\n};\n" % (name, body))


BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (192, 192, 192)
DARK = (96, 96, 96)
LIGHT = (232, 232, 232)


def save_changes():
    """A disk drive with a diskette going in."""
    c = Canvas(32, 32)
    # The drive: a grey box with a slot, seen from the front.
    c.rect(2, 19, 29, 29, GREY)
    c.frame(2, 19, 29, 29, BLACK)
    c.line(3, 20, 28, 20, LIGHT)
    c.line(3, 20, 3, 28, LIGHT)
    c.rect(6, 22, 25, 23, BLACK)           # the slot
    c.rect(22, 26, 25, 27, (0, 160, 0))    # the busy light
    # The diskette, half inserted above the slot.
    blue = (24, 64, 168)
    c.rect(8, 2, 23, 22, blue)
    c.frame(8, 2, 23, 22, BLACK)
    c.rect(11, 3, 20, 9, (200, 200, 208))  # the metal shutter
    c.rect(17, 4, 19, 8, DARK)
    c.rect(10, 12, 21, 21, WHITE)          # the label
    for y in (14, 16, 18):
        c.line(11, y, 20, y, (120, 120, 200))
    return c


def car_side(c, x, y, body, roof):
    """A car seen from the side, 26 x 12, top-left at x, y."""
    c.polygon([(x + 0, y + 6), (x + 6, y + 5), (x + 9, y + 1), (x + 18, y + 1), (x + 22, y + 5),
               (x + 26, y + 6), (x + 26, y + 10), (x + 0, y + 10)], body)
    c.polygon([(x + 10, y + 2), (x + 13, y + 2), (x + 13, y + 5), (x + 8, y + 5)], roof)
    c.polygon([(x + 14, y + 2), (x + 18, y + 2), (x + 21, y + 5), (x + 14, y + 5)], roof)
    c.line(x + 0, y + 10, x + 26, y + 10, BLACK)
    for wx in (x + 6, x + 20):
        c.disc(wx, y + 10.5, 3.2, BLACK)
        c.disc(wx, y + 10.5, 1.4, GREY)


def apply_run():
    """A car with a plus sign."""
    c = Canvas(32, 32)
    car_side(c, 1, 16, (200, 24, 24), (160, 208, 240))
    green = (0, 150, 0)
    c.rect(21, 3, 24, 14, green)
    c.rect(17, 7, 28, 10, green)
    c.frame(21, 3, 24, 14, (0, 90, 0))
    c.rect(22, 4, 23, 13, green)
    c.rect(18, 8, 27, 9, green)
    c.frame(17, 7, 28, 10, (0, 90, 0))
    c.rect(18, 8, 27, 9, green)
    c.rect(22, 4, 23, 13, green)
    return c


def about_info():
    """An information speech bubble."""
    c = Canvas(32, 32)
    edge = (0, 64, 160)
    fill = (232, 240, 255)
    # The bubble: a rounded box with a tail at the bottom left.
    c.polygon([(6, 22), (4, 29), (13, 22)], edge)
    c.rect(2, 2, 29, 22, edge)
    for (cx, cy) in ((3, 3), (28, 3), (3, 21), (28, 21)):
        c.set(cx - 1 if cx < 16 else cx + 1, cy - 1 if cy < 16 else cy + 1, None)
    c.polygon([(6.8, 22), (5.6, 26.5), (11.5, 22)], fill)
    c.rect(3, 3, 28, 21, fill)
    # The "i".
    blue = (0, 64, 200)
    c.disc(15.5, 6.5, 1.9, blue)
    c.rect(14, 10, 17, 18, blue)
    c.rect(12, 10, 14, 11, blue)
    c.rect(12, 18, 19, 19, blue)
    return c


def program_icon():
    """The program's icon: a red car on a chequered flag."""
    c = Canvas(32, 32)
    for y in range(3, 19):
        for x in range(2, 30):
            c.set(x, y, BLACK if ((x - 2) // 4 + (y - 3) // 4) % 2 else WHITE)
    c.frame(1, 2, 30, 19, DARK)
    car_side(c, 3, 17, (210, 20, 20), (160, 208, 240))
    return c


# ---- The splash: a road into the hills at dusk, a car, and the program's name. ----

FONT = {  # 5 x 7 letters, one string per row
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def text(c, s, x, y, scale, colour, shadow=None):
    for ch in s:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "#":
                    if shadow:
                        c.rect(x + gx * scale + 2, y + gy * scale + 2, x + gx * scale + scale + 1,
                               y + gy * scale + scale + 1, shadow)
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "#":
                    c.rect(x + gx * scale, y + gy * scale, x + gx * scale + scale - 1, y + gy * scale + scale - 1, colour)
        x += 6 * scale


def text_width(s, scale):
    return len(s) * 6 * scale - scale


def splash():
    W, H = 512, 288
    c = Canvas(W, H, (0, 0, 0))
    horizon = 150
    top, mid, low = (16, 20, 64), (150, 60, 90), (250, 160, 70)
    for y in range(horizon):
        t = y / horizon
        col = mix(top, mid, t / 0.6) if t < 0.6 else mix(mid, low, (t - 0.6) / 0.4)
        c.rect(0, y, W - 1, y, col)
    c.disc(360, horizon - 10, 26, (255, 214, 120))
    c.disc(360, horizon - 10, 22, (255, 232, 160))
    # Two ranges of hills.
    far = [(0, horizon)] + [(x, horizon - 28 - 18 * math.sin(x / 47.0) - 10 * math.sin(x / 13.0 + 1))
                            for x in range(0, W + 1, 8)] + [(W, horizon)]
    c.polygon(far, (92, 52, 92))
    near = [(0, horizon + 2)] + [(x, horizon - 10 - 14 * math.sin(x / 71.0 + 2) - 5 * math.sin(x / 19.0))
                                 for x in range(0, W + 1, 8)] + [(W, horizon + 2)]
    c.polygon(near, (52, 36, 66))
    # The plain and the road running to the vanishing point.
    for y in range(horizon, H):
        t = (y - horizon) / (H - horizon)
        c.rect(0, y, W - 1, y, mix((60, 58, 50), (24, 30, 22), t))
    vx = 300
    c.polygon([(vx - 3, horizon), (vx + 3, horizon), (W + 120, H), (-60, H)], (58, 58, 64))
    for y in range(horizon + 2, H):
        t = (y - horizon) / (H - horizon)
        half = 3 + t * 290
        left, right = vx - 3 - (vx + 57) * t, vx + 3 + (W + 117 - vx) * t
        c.rect(int(left), y, int(left + 1 + 6 * t), y, (230, 230, 230))
        c.rect(int(right - 1 - 6 * t), y, int(right), y, (230, 230, 230))
        # dashes down the middle, longer as they come nearer
        if int(math.log(1 + 40 * t) * 6) % 2 == 0:
            cx = vx + (150 - vx) * t * 0.0
            w = 1 + 4 * t
            c.rect(int(cx - w), y, int(cx + w), y, (240, 220, 120))
    del half
    # The car, from behind, on the road.
    cx, cy = 300, 228
    body, dark, glass = (196, 24, 28), (110, 10, 16), (40, 60, 90)
    c.rect(cx - 52, cy + 10, cx - 34, cy + 30, (16, 16, 16))      # tyres
    c.rect(cx + 34, cy + 10, cx + 52, cy + 30, (16, 16, 16))
    c.polygon([(cx - 56, cy + 2), (cx + 56, cy + 2), (cx + 50, cy + 24), (cx - 50, cy + 24)], body)
    c.polygon([(cx - 36, cy - 18), (cx + 36, cy - 18), (cx + 48, cy + 2), (cx - 48, cy + 2)], dark)
    c.polygon([(cx - 30, cy - 15), (cx + 30, cy - 15), (cx + 40, cy), (cx - 40, cy)], glass)
    c.rect(cx - 60, cy - 24, cx + 60, cy - 20, (30, 30, 30))       # the wing
    c.rect(cx - 46, cy + 8, cx - 28, cy + 12, (255, 60, 40))      # lights
    c.rect(cx + 28, cy + 8, cx + 46, cy + 12, (255, 60, 40))
    c.rect(cx - 14, cy + 12, cx + 14, cy + 18, (235, 235, 235))   # the plate
    c.rect(cx - 50, cy + 24, cx + 50, cy + 26, (20, 20, 20))
    # The name, and a dark strip along the bottom for the status texts.
    title = "TARVIK MANAGER"
    text(c, title, (W - text_width(title, 4)) // 2, 40, 4, (255, 240, 200), shadow=(40, 16, 40))
    for y in range(262, H):
        t = (y - 262) / (H - 262)
        for x in range(W):
            r, g, b = c.px[y][x]
            k = 0.35 - 0.1 * t
            c.px[y][x] = (int(r * k), int(g * k), int(b * k))
    return c


def write_splash(c):
    ppm = os.path.join(HERE, "splash.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (c.w, c.h))
        f.write(bytes(v for row in c.px for px in row for v in px))
    out = os.path.join(HERE, "splash.jpg")
    # Plane interlacing is ImageMagick's word for a progressive JPEG.
    subprocess.run(["convert-im6.q16", ppm, "-strip", "-interlace", "Plane", "-quality", "88", out], check=True)
    os.remove(ppm)


def write_windows_icon():
    # The .exe's icon for Windows (packaging/windows/), from the same picture at 32 and 16 pixels.
    xpm = os.path.join(HERE, "tarvikman_icon.xpm")
    out = os.path.join(HERE, "..", "packaging", "windows", "tarvikman.ico")
    subprocess.run(["convert-im6.q16", xpm, "-define", "icon:auto-resize=32,16", out], check=True)


if __name__ == "__main__":
    write_xpm(save_changes(), "save_changes")
    write_xpm(apply_run(), "apply_run")
    write_xpm(about_info(), "about_info")
    write_xpm(program_icon(), "tarvikman_icon")
    write_splash(splash())
    write_windows_icon()
