#!/usr/bin/env python3
"""Draws the shared UI atlas "UI": one texture and its sprite table.

    python3 tools/gen_atlas/gen_atlas.py [ASSETS_DIR]     (default: assets)

writes ASSETS_DIR/UI/UIAtlas.png and ASSETS_DIR/UI.atlas.json (the format of docs/data-format.md,
"UI"). Every sprite is drawn here from rounded shapes with anti-aliased edges (signed distances),
in one palette; only the standard library is used and every run writes the same files.
"""

import json
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- palette

def hexc(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)

INK = hexc("#22304f")        # outlines and dark text-like marks
WHITE = hexc("#ffffff")
CREAM = hexc("#fff7e8")
SHADOW = hexc("#0b1430", 0.28)
BLUE = hexc("#3fa9f5")
BLUE_D = hexc("#1f78c8")
GREEN = hexc("#5bd163")
GREEN_D = hexc("#2f9e3f")
ORANGE = hexc("#ffa62b")
ORANGE_D = hexc("#e07b00")
RED = hexc("#ff5a5f")
RED_D = hexc("#c9323a")
YELLOW = hexc("#ffd23f")
YELLOW_D = hexc("#e0a800")
PURPLE = hexc("#9b6bff")
PURPLE_D = hexc("#6a3fd1")
TEAL = hexc("#2ec4b6")
TEAL_D = hexc("#1a8f85")
PINK = hexc("#ff7eb6")
PINK_D = hexc("#d94d8c")
GREY = hexc("#b8c2d6")
GREY_D = hexc("#8190ad")
ASPHALT = hexc("#4a5570")
ASPHALT_D = hexc("#3a4360")

# (body, darker) pairs for the twelve cars and the twelve spot styles
HUES = [(RED, RED_D), (BLUE, BLUE_D), (YELLOW, YELLOW_D), (GREEN, GREEN_D), (ORANGE, ORANGE_D),
        (PURPLE, PURPLE_D), (TEAL, TEAL_D), (PINK, PINK_D), (WHITE, GREY), (hexc("#3b4a6b"), INK),
        (hexc("#8ed1ff"), BLUE), (hexc("#c7f464"), GREEN_D)]

# the spot styles swap the dark navy (unreadable on asphalt) for a warm brown
SPOT_HUES = HUES[:9] + [(hexc("#d9a06b"), hexc("#9c6a3c"))] + HUES[10:]


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def lighten(c, t):
    return mix(c, (1, 1, 1, c[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, c[3]), t)

# ---------------------------------------------------------------- distances (pixels; < 0 inside)

def sd_round_rect(cx, cy, hw, hh, r):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r
    return d, (cx - hw, cy - hh, cx + hw, cy + hh)


def sd_circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def sd_ring(cx, cy, r, w):
    return (lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2), (cx - r - w, cy - r - w, cx + r + w, cy + r + w)


def sd_capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)


def sd_poly(points, round_r=0.0):
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * h, py - vy * h))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return (-best if inside else best) - round_r
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return d, (min(xs) - round_r, min(ys) - round_r, max(xs) + round_r, max(ys) + round_r)


def star(cx, cy, r_out, r_in, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = turn + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def union(*shapes):
    def d(x, y):
        return min(s[0](x, y) for s in shapes)
    bb = (min(s[1][0] for s in shapes), min(s[1][1] for s in shapes),
          max(s[1][2] for s in shapes), max(s[1][3] for s in shapes))
    return d, bb


def subtract(a, b):
    return (lambda x, y: max(a[0](x, y), -b[0](x, y))), a[1]


def grow(s, r):
    bb = s[1]
    return (lambda x, y: s[0](x, y) - r), (bb[0] - r, bb[1] - r, bb[2] + r, bb[3] + r)


def shift(s, dx, dy):
    bb = s[1]
    return (lambda x, y: s[0](x - dx, y - dy)), (bb[0] + dx, bb[1] + dy, bb[2] + dx, bb[3] + dy)

# ---------------------------------------------------------------- drawing

class Img:
    """RGBA in 0..1, premultiplied while drawing; row 0 is the top."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, shape, color, clip=None):
        """color: RGBA or f(x, y) -> RGBA. clip: a second shape the fill stays inside."""
        d, (x0, y0, x1, y1) = shape
        xa, ya = max(0, int(x0) - 2), max(0, int(y0) - 2)
        xb, yb = min(self.w, int(x1) + 3), min(self.h, int(y1) + 3)
        fn = color if callable(color) else None
        for y in range(ya, yb):
            row = y * self.w
            fy = y + 0.5
            for x in range(xa, xb):
                fx = x + 0.5
                cov = 0.5 - d(fx, fy)
                if cov <= 0:
                    continue
                if clip is not None:
                    cov = min(cov, 0.5 - clip[0](fx, fy))
                    if cov <= 0:
                        continue
                if cov > 1:
                    cov = 1.0
                c = fn(fx, fy) if fn else color
                a = c[3] * cov
                p = self.px[row + x]
                k = 1 - a
                p[0] = c[0] * a + p[0] * k
                p[1] = c[1] * a + p[1] * k
                p[2] = c[2] * a + p[2] * k
                p[3] = a + p[3] * k


def vgrad(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, min(1.0, max(0.0, (y - y0) / ((y1 - y0) or 1))))


def glossy(img, shape, base, dark, outline=INK, width=3.0, lip=0.0):
    """A casual-game shape: outline, darker lip below, body gradient, soft top highlight."""
    d, (x0, y0, x1, y1) = shape
    img.fill(shift(grow(shape, 1.5), 0, 4 + lip), SHADOW)
    img.fill(grow(shape, width), outline)
    if lip:
        img.fill(shape, dark)
        body = (lambda x, y: max(d(x, y), d(x, y + lip))), (x0, y0, x1, y1 - lip)
    else:
        body = shape
    img.fill(body, vgrad(lighten(base, 0.18), base, y0, y1 - lip))
    hy1 = y0 + (y1 - y0 - lip) * 0.45
    hl = (lambda x, y: max(body[0](x, y) + 3.0, y - hy1)), body[1]
    img.fill(hl, (1, 1, 1, 0.28))

# ---------------------------------------------------------------- sprites

def button(base, dark):
    w, h = 128, 80
    img = Img(w, h)
    glossy(img, sd_round_rect(64, 36, 58, 30, 22), base, dark, lip=7)
    return img, [30, 30, 30, 30]


def panel_main():
    img = Img(128, 128)
    s = sd_round_rect(64, 62, 58, 56, 28)
    img.fill(shift(grow(s, 2), 0, 5), SHADOW)
    img.fill(grow(s, 4), INK)
    img.fill(s, vgrad(WHITE, CREAM, 6, 118))
    return img, [40, 40, 40, 40]


def panel_dark():
    img = Img(96, 96)
    img.fill(sd_round_rect(48, 48, 44, 44, 22), hexc("#14203d", 0.78))
    return img, [30, 30, 30, 30]


def panel_title():
    img = Img(192, 80)
    glossy(img, sd_round_rect(96, 36, 88, 26, 26), ORANGE, ORANGE_D, lip=6)
    return img, [40, 30, 40, 30]


def frame(border, fillc, width=5, glow=None):
    img = Img(112, 112)
    s = sd_round_rect(56, 54, 50, 50, 20)
    img.fill(shift(grow(s, 1), 0, 4), SHADOW)
    if glow:
        img.fill(grow(s, width + 3), glow)
    img.fill(grow(s, width), border)
    img.fill(s, fillc)
    return img, [32, 32, 32, 32]


def coin(size=96):
    img = Img(size, size)
    c = size / 2
    r = size * 0.42
    img.fill(shift(sd_circle(c, c, r + 1), 0, 4), SHADOW)
    img.fill(sd_circle(c, c, r + 3), INK)
    img.fill(sd_circle(c, c + 2, r), YELLOW_D)
    img.fill(sd_circle(c, c - 1, r - 2), vgrad(lighten(YELLOW, 0.3), YELLOW, c - r, c + r))
    img.fill(sd_ring(c, c - 1, r * 0.72, 3), YELLOW_D)
    img.fill(sd_poly(star(c, c, r * 0.48, r * 0.2), 1.5), lighten(YELLOW, 0.55))
    shine = (lambda x, y: max(math.hypot(x - c, y - c + 1) - r + 5, y - c + r * 0.35)), (0, 0, size, size)
    img.fill(shine, (1, 1, 1, 0.3))
    return img


def coin_pile():
    img = Img(128, 128)
    def one(cx, cy, r):
        img.fill(sd_circle(cx, cy, r + 3), INK)
        img.fill(sd_circle(cx, cy + 2, r), YELLOW_D)
        img.fill(sd_circle(cx, cy - 1, r - 2), vgrad(lighten(YELLOW, 0.3), YELLOW, cy - r, cy + r))
        img.fill(sd_poly(star(cx, cy - 1, r * 0.45, r * 0.19), 1.2), lighten(YELLOW, 0.55))
    img.fill(sd_round_rect(64, 112, 52, 8, 8), SHADOW)
    for cx, cy, r in [(36, 84, 24), (92, 84, 24), (64, 88, 26), (48, 58, 24), (82, 56, 24), (64, 34, 26)]:
        one(cx, cy, r)
    return img


def key_icon():
    img = Img(96, 96)
    bow = sd_circle(30, 48, 20)
    shaft = sd_round_rect(62, 48, 28, 7, 5)
    t1 = sd_round_rect(78, 60, 5, 10, 3)
    t2 = sd_round_rect(64, 58, 5, 7, 3)
    k = union(bow, shaft, t1, t2)
    k = subtract(k, sd_circle(30, 48, 8))
    img.fill(shift(grow(k, 1), 0, 4), SHADOW)
    img.fill(grow(k, 3), INK)
    img.fill(k, vgrad(lighten(YELLOW, 0.3), YELLOW_D, 26, 72))
    img.fill(sd_capsule(20, 38, 28, 32, 3), (1, 1, 1, 0.55))
    return img


def close_icon():
    img = Img(80, 80)
    s = sd_circle(40, 38, 30)
    glossy(img, s, RED, RED_D, lip=4)
    x = union(sd_capsule(29, 25, 51, 47, 5.5), sd_capsule(51, 25, 29, 47, 5.5))
    img.fill(x, WHITE)
    return img


def gear_icon():
    img = Img(80, 80)
    teeth = [sd_round_rect(40 + 22 * math.cos(a), 38 + 22 * math.sin(a), 7, 7, 3)
             for a in [i * math.pi / 4 for i in range(8)]]
    g = union(sd_circle(40, 38, 22), *teeth)
    g = subtract(g, sd_circle(40, 38, 9))
    img.fill(shift(g, 0, 4), SHADOW)
    img.fill(grow(g, 3), INK)
    img.fill(g, vgrad(lighten(GREY, 0.4), GREY_D, 10, 66))
    return img


def lock_icon():
    img = Img(80, 80)
    ring = sd_ring(40, 32, 14, 7)
    shackle = (lambda x, y: max(ring[0](x, y), y - 34)), ring[1]
    body = sd_round_rect(40, 50, 24, 18, 7)
    img.fill(shift(body, 0, 4), SHADOW)
    img.fill(grow(shackle, 3), INK)
    img.fill(shackle, GREY_D)
    img.fill(grow(body, 3), INK)
    img.fill(body, vgrad(lighten(YELLOW, 0.25), YELLOW_D, 32, 68))
    img.fill(union(sd_circle(40, 47, 5), sd_round_rect(40, 55, 2.5, 7, 2)), INK)
    return img


def star_icon():
    img = Img(80, 80)
    s = sd_poly(star(40, 42, 32, 14), 3)
    img.fill(shift(s, 0, 4), SHADOW)
    img.fill(grow(s, 3), INK)
    img.fill(s, vgrad(lighten(YELLOW, 0.35), ORANGE, 10, 72))
    return img


def speaker(img):
    """A white speaker facing right, outlined, on the left half of a 72x72 icon."""
    body = union(sd_round_rect(15, 36, 8, 9, 2.5), sd_poly([(17, 27), (32, 13), (32, 59), (17, 45)], 2.5))
    img.fill(shift(grow(body, 1), 0, 3), SHADOW)
    img.fill(grow(body, 3), INK)
    img.fill(body, WHITE)


def sound_icon():
    img = Img(72, 72)
    speaker(img)
    cx, cy, a = 25, 36, math.radians(38)
    for r in (20, 31):
        ring = sd_ring(cx, cy, r, 5)
        # the ring within +-38 degrees of the speaker's axis
        wave = (lambda x, y, ring=ring: max(ring[0](x, y), -(x - cx) * math.sin(a) + abs(y - cy) * math.cos(a))), ring[1]
        img.fill(grow(wave, 2.5), INK)
        img.fill(wave, WHITE)
    return img


def mute_icon():
    img = Img(72, 72)
    speaker(img)
    x = union(sd_capsule(43, 28, 59, 44, 4), sd_capsule(59, 28, 43, 44, 4))
    img.fill(grow(x, 2.5), INK)
    img.fill(x, RED)
    return img


def play_icon():
    img = Img(80, 80)
    glossy(img, sd_circle(40, 38, 30), GREEN, GREEN_D, lip=4)
    img.fill(sd_poly([(32, 22), (56, 36), (32, 50)], 3), WHITE)
    return img


def box_icon():
    img = Img(112, 112)
    body = sd_round_rect(56, 70, 38, 28, 8)
    lid = sd_round_rect(56, 40, 44, 12, 6)
    img.fill(shift(union(body, lid), 0, 5), SHADOW)
    img.fill(grow(body, 3), INK)
    img.fill(body, vgrad(PURPLE, PURPLE_D, 42, 98))
    img.fill(grow(lid, 3), INK)
    img.fill(lid, vgrad(lighten(PURPLE, 0.25), PURPLE, 28, 52))
    img.fill(sd_round_rect(56, 70, 8, 28, 2), YELLOW)
    img.fill(sd_round_rect(56, 40, 9, 12, 2), YELLOW)
    bow = union(sd_poly([(56, 28), (36, 14), (38, 30)], 3), sd_poly([(56, 28), (76, 14), (74, 30)], 3))
    img.fill(grow(bow, 2.5), INK)
    img.fill(bow, YELLOW)
    return img


def car(index):
    """Top-down car, nose up; each index has its own colour and a small body variant."""
    base, dark = HUES[index % 12]
    w, h = 96, 160
    img = Img(w, h)
    kind = index % 4  # 0 sedan, 1 sports, 2 van, 3 hatchback
    hw, hh = [(30, 66), (30, 62), (33, 70), (31, 58)][kind]
    cx, cy = 48, 78
    img.fill(shift(sd_round_rect(cx, cy, hw + 2, hh + 2, 22), 0, 6), SHADOW)
    for sx in (-1, 1):
        for sy in (-1, 1):
            img.fill(sd_round_rect(cx + sx * (hw - 2), cy + sy * (hh * 0.55), 7, 13, 4), INK)
    body = sd_round_rect(cx, cy, hw, hh, [20, 24, 12, 18][kind])
    img.fill(grow(body, 3), INK)
    img.fill(body, lambda x, y: mix(lighten(base, 0.12), darken(base, 0.12) if base != WHITE else GREY,
                                    abs(x - cx) / hw * 0.8))
    # windscreens and roof
    front = sd_round_rect(cx, cy - hh * 0.38, hw - 7, hh * 0.14, 6)
    rear = sd_round_rect(cx, cy + hh * 0.42, hw - 8, hh * 0.10, 5)
    roof = sd_round_rect(cx, cy + hh * 0.02, hw - 9, hh * 0.24, 8)
    glass = hexc("#2b3d63")
    img.fill(front, vgrad(hexc("#8fd3ff"), glass, cy - hh * 0.52, cy - hh * 0.24))
    if kind != 1:
        img.fill(rear, glass)
    img.fill(roof, lighten(base, 0.22) if base != WHITE else CREAM)
    if kind == 1:  # racing stripes
        img.fill(sd_round_rect(cx - 7, cy, 3, hh - 4, 2), (1, 1, 1, 0.85), clip=body)
        img.fill(sd_round_rect(cx + 7, cy, 3, hh - 4, 2), (1, 1, 1, 0.85), clip=body)
    if kind == 2:  # roof rack
        for k in (-1, 0, 1):
            img.fill(sd_round_rect(cx, cy + k * 12, hw - 12, 2, 1), darken(base, 0.35))
    # lights
    for sx in (-1, 1):
        img.fill(sd_round_rect(cx + sx * (hw - 9), cy - hh + 5, 6, 3.5, 3), hexc("#fff6b0"))
        img.fill(sd_round_rect(cx + sx * (hw - 9), cy + hh - 5, 6, 3, 3), RED)
    # shine
    img.fill(sd_capsule(cx - hw + 9, cy - hh + 22, cx - hw + 9, cy + hh - 30, 2.5), (1, 1, 1, 0.35), clip=body)
    return img


def spot_tile(index):
    """A parking spot seen from above, in style index: coloured lines and a 'P' mark."""
    base, dark = SPOT_HUES[index % 12]
    img = Img(112, 144)
    ground = sd_round_rect(56, 72, 52, 68, 14)
    img.fill(grow(ground, 3), INK)
    img.fill(ground, vgrad(ASPHALT, ASPHALT_D, 4, 140))
    style = index % 3
    if style == 0:   # solid frame
        img.fill(subtract(sd_round_rect(56, 74, 40, 58, 10), sd_round_rect(56, 74, 33, 51, 6)), base)
    elif style == 1:  # dashed sides
        for k in range(6):
            y = 24 + k * 19
            img.fill(sd_round_rect(20, y, 4, 6, 2), base)
            img.fill(sd_round_rect(92, y, 4, 6, 2), base)
        img.fill(sd_round_rect(56, 128, 40, 4, 2), base)
    else:            # corners
        for sx in (-1, 1):
            for sy in (-1, 1):
                img.fill(sd_round_rect(56 + sx * 34, 72 + sy * 50, 8, 4, 2), base)
                img.fill(sd_round_rect(56 + sx * 38, 72 + sy * 44, 4, 10, 2), base)
    p = p_mark(56, 70, 22)
    img.fill(grow(p, 2), darken(base, 0.45))
    img.fill(p, base)
    return img


def p_mark(cx, cy, s):
    stem = sd_round_rect(cx - s * 0.35, cy, s * 0.16, s * 0.8, s * 0.08)
    loop = subtract(sd_round_rect(cx + s * 0.05, cy - s * 0.38, s * 0.45, s * 0.42, s * 0.38),
                    sd_round_rect(cx + s * 0.02, cy - s * 0.38, s * 0.2, s * 0.16, s * 0.14))
    bowl = (lambda x, y: max(loop[0](x, y), cx - s * 0.35 - x)), loop[1]
    return union(stem, bowl)


def spot_icon(index):
    base, dark = SPOT_HUES[index % 12]
    img = Img(96, 96)
    s = sd_round_rect(48, 46, 40, 40, 18)
    glossy(img, s, base, dark, lip=5)
    p = p_mark(48, 44, 30)
    img.fill(grow(p, 3), INK if base in (WHITE, YELLOW, hexc("#c7f464"), hexc("#8ed1ff")) else darken(dark, 0.3))
    img.fill(p, WHITE if base != WHITE else BLUE)
    return img


def skin(index):
    """Background skins for the level board (thumbnail-sized tiles)."""
    w, h = 128, 192
    img = Img(w, h)
    frame_s = sd_round_rect(64, 96, 60, 92, 16)
    top, bottom, dots, road = [
        (hexc("#8be07a"), hexc("#4fb35a"), hexc("#3d9a49", 0.55), hexc("#5e6a86")),   # meadow
        (hexc("#9fb4d6"), hexc("#6c7fa6"), hexc("#55688f", 0.6), hexc("#3f4a66")),   # city
        (hexc("#ffe3a3"), hexc("#f2c26b"), hexc("#d9a24a", 0.55), hexc("#a77b4f")),  # desert
        (hexc("#f4fbff"), hexc("#cfe6f7"), hexc("#a8cde8", 0.7), hexc("#7d93b3")),   # snow
        (hexc("#3d3f8f"), hexc("#1c1f4f"), hexc("#ffe98a", 0.8), hexc("#2a2d5c")),   # night
    ][index % 5]
    img.fill(grow(frame_s, 3), INK)
    img.fill(frame_s, vgrad(top, bottom, 4, 188))
    seed = 7 + index * 31
    for k in range(16):
        seed = (seed * 1103515245 + 12345) % 2147483648
        x = 12 + seed % 104
        seed = (seed * 1103515245 + 12345) % 2147483648
        y = 12 + seed % 168
        if 100 < y < 140:
            continue  # keep the road clear
        r = 3 + (k * 7) % 4
        if index % 5 == 4:
            img.fill(sd_poly(star(x, y, r + 1, r * 0.45), 0.5), dots, clip=frame_s)
        elif index % 5 == 3:
            img.fill(sd_circle(x, y, r), dots, clip=frame_s)
        else:
            img.fill(sd_round_rect(x, y, r + 2, r, r), dots, clip=frame_s)
    img.fill(sd_round_rect(64, 120, 70, 16, 0), road, clip=frame_s)
    for k in range(5):
        img.fill(sd_round_rect(10 + k * 28, 120, 8, 2, 1), (1, 1, 1, 0.8), clip=frame_s)
    return img


def white():
    img = Img(8, 8)
    img.fill(sd_round_rect(4, 4, 4, 4, 0), WHITE)
    return img

# ---------------------------------------------------------------- the sheet

def sprites():
    out = []  # (name, img, border)
    for name, (b, d) in [("Btn_Green", (GREEN, GREEN_D)), ("Btn_Blue", (BLUE, BLUE_D)),
                         ("Btn_Orange", (ORANGE, ORANGE_D)), ("Btn_Red", (RED, RED_D)),
                         ("Btn_Grey", (GREY, GREY_D)), ("Btn_Purple", (PURPLE, PURPLE_D))]:
        img, border = button(b, d)
        out.append((name, img, border))
    for name, fn in [("Panel_Main", panel_main), ("Panel_Dark", panel_dark), ("Panel_Title", panel_title)]:
        img, border = fn()
        out.append((name, img, border))
    for name, args in [("Frame_Item", (BLUE_D, hexc("#e8f4ff"))), ("Frame_Selected", (ORANGE, hexc("#fff3d6"), 6,
                                                                                      hexc("#ffd23f", 0.55))),
                       ("Frame_Locked", (GREY_D, hexc("#dfe5ef")))]:
        img, border = frame(*args)
        out.append((name, img, border))
    for name, fn in [("Icon_Coin", coin), ("Icon_Main_13", coin_pile), ("Icon_Key", key_icon),
                     ("Icon_Close", close_icon), ("Icon_Settings", gear_icon), ("Icon_Lock", lock_icon),
                     ("Icon_Star", star_icon), ("Icon_Play", play_icon), ("Icon_Box", box_icon), ("Icon_Sound", sound_icon),
                     ("Icon_Mute", mute_icon), ("White", white)]:
        out.append((name, fn(), None))
    for i in range(12):
        out.append(("Car%d" % (i + 1), car(i), None))
    for i in range(12):
        out.append(("Park%d" % (i + 1), spot_tile(i), None))
    for i in range(12):
        out.append(("Icon_Park%d" % (i + 1), spot_icon(i), None))
    for i in range(5):
        out.append(("Skin%d" % (i + 1), skin(i), None))
    return out


def pack(items, width=1024, pad=4):
    """Shelf packing, tallest first; returns placements and the power-of-two height."""
    order = sorted(range(len(items)), key=lambda i: (-items[i][1].h, items[i][0]))
    x = y = shelf = 0
    place = {}
    for i in order:
        img = items[i][1]
        if x + img.w + pad > width:
            x, y, shelf = 0, y + shelf, 0
        place[i] = (x + pad // 2, y + pad // 2)
        x += img.w + pad
        shelf = max(shelf, img.h + pad)
    height = 1
    while height < y + shelf:
        height *= 2
    return place, height


def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else "assets"
    items = sprites()
    place, height = pack(items)
    width = 1024
    sheet = bytearray(width * height * 4)
    table = []
    for i, (name, img, border) in enumerate(items):
        ox, oy = place[i]
        for y in range(img.h):
            for x in range(img.w):
                r, g, b, a = img.px[y * img.w + x]
                if a <= 0:
                    continue
                o = ((oy + y) * width + ox + x) * 4
                sheet[o:o + 4] = bytes((round(min(1, r / a) * 255), round(min(1, g / a) * 255),
                                        round(min(1, b / a) * 255), round(min(1, a) * 255)))
        entry = {"name": name, "rect": [ox, height - oy - img.h, img.w, img.h]}  # bottom-left origin
        if border:
            entry["border"] = border
        table.append(entry)
    os.makedirs(os.path.join(assets, "UI"), exist_ok=True)
    rows = [bytes(sheet[y * width * 4:(y + 1) * width * 4]) for y in range(height)]
    write_png(os.path.join(assets, "UI", "UIAtlas.png"), width, height, rows)
    with open(os.path.join(assets, "UI.atlas.json"), "w") as f:
        f.write("// Written by tools/gen_atlas/gen_atlas.py; edit the tool, not this file.\n")
        json.dump({"texture": "UI/UIAtlas", "sprites": table}, f, indent=1)
        f.write("\n")
    print("%d sprites, %dx%d" % (len(table), width, height))


if __name__ == "__main__":
    main()
