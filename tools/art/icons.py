# Flat pictograms drawn around a centre (cx, cy) with a half-size r: mine, flag, lens, heart, clock,
# lock, gear and the small symbols on buttons.
import math

import cairo

from draw import (BLACK, CORAL, GREY_DARK, INK, RED, WHITE, YELLOW, YELLOW_DARK, circle, fill_rrect, line,
                  poly, rgb, shade)


def mine(ctx, cx, cy, r, body=BLACK, shine=True):
    for k in range(8):
        a = k * math.pi / 4
        line(ctx, [(cx + math.cos(a) * r * 0.35, cy + math.sin(a) * r * 0.35),
                   (cx + math.cos(a) * r * 0.98, cy + math.sin(a) * r * 0.98)], body, r * 0.2)
    circle(ctx, cx, cy, r * 0.68, body)
    if shine:
        circle(ctx, cx - r * 0.24, cy - r * 0.24, r * 0.17, WHITE, 0.9)


def flag(ctx, cx, cy, r, cloth=RED, pole=BLACK):
    """A pennant on a pole standing on a small base."""
    px = cx - r * 0.35
    line(ctx, [(px, cy - r * 0.9), (px, cy + r * 0.7)], pole, r * 0.16, cap=cairo.LINE_CAP_BUTT)
    poly(ctx, [(px + r * 0.06, cy - r * 0.92), (cx + r * 0.75, cy - r * 0.5), (px + r * 0.06, cy - r * 0.05)], cloth)
    fill_rrect(ctx, cx - r * 0.85, cy + r * 0.62, r * 1.1, r * 0.3, r * 0.1, pole)


def lens(ctx, cx, cy, r, rim=INK, glass=(190, 230, 250)):
    gx, gy, gr = cx - r * 0.18, cy - r * 0.18, r * 0.55
    line(ctx, [(gx + gr * 0.7, gy + gr * 0.7), (cx + r * 0.85, cy + r * 0.85)], rim, r * 0.28)
    circle(ctx, gx, gy, gr, rim)
    circle(ctx, gx, gy, gr * 0.72, glass)
    circle(ctx, gx - gr * 0.25, gy - gr * 0.25, gr * 0.2, WHITE, 0.9)


def heart_path(ctx, cx, cy, r):
    ctx.move_to(cx, cy + r * 0.9)
    ctx.curve_to(cx - r * 1.25, cy + r * 0.05, cx - r * 0.95, cy - r * 1.05, cx, cy - r * 0.42)
    ctx.curve_to(cx + r * 0.95, cy - r * 1.05, cx + r * 1.25, cy + r * 0.05, cx, cy + r * 0.9)
    ctx.close_path()


def heart(ctx, cx, cy, r, colour=RED, alpha=1.0):
    heart_path(ctx, cx, cy, r)
    rgb(ctx, colour, alpha)
    ctx.fill()
    circle(ctx, cx - r * 0.45, cy - r * 0.35, r * 0.16, WHITE, 0.8 * alpha)


def clock(ctx, cx, cy, r, face=WHITE, rim=INK):
    circle(ctx, cx, cy, r, rim)
    circle(ctx, cx, cy, r * 0.8, face)
    line(ctx, [(cx, cy), (cx, cy - r * 0.55)], rim, r * 0.16)
    line(ctx, [(cx, cy), (cx + r * 0.4, cy + r * 0.1)], rim, r * 0.16)
    fill_rrect(ctx, cx - r * 0.2, cy - r * 1.25, r * 0.4, r * 0.3, r * 0.08, rim)


def lock(ctx, cx, cy, r, body=YELLOW, edge=YELLOW_DARK):
    ctx.new_path()
    ctx.arc(cx, cy - r * 0.2, r * 0.45, math.pi, 2 * math.pi)
    rgb(ctx, GREY_DARK)
    ctx.set_line_width(r * 0.2)
    ctx.stroke()
    line(ctx, [(cx - r * 0.45, cy - r * 0.2), (cx - r * 0.45, cy)], GREY_DARK, r * 0.2, cap=cairo.LINE_CAP_BUTT)
    line(ctx, [(cx + r * 0.45, cy - r * 0.2), (cx + r * 0.45, cy)], GREY_DARK, r * 0.2, cap=cairo.LINE_CAP_BUTT)
    fill_rrect(ctx, cx - r * 0.78, cy - r * 0.05, r * 1.56, r * 1.0, r * 0.2, edge)
    fill_rrect(ctx, cx - r * 0.7, cy + r * 0.02, r * 1.4, r * 0.82, r * 0.16, body)
    circle(ctx, cx, cy + r * 0.36, r * 0.14, INK)
    line(ctx, [(cx, cy + r * 0.4), (cx, cy + r * 0.62)], INK, r * 0.1)


def gear(ctx, cx, cy, r, colour=WHITE):
    n = 8
    ctx.new_path()
    for k in range(n * 2):
        a0 = k * math.pi / n
        rad = r if k % 2 == 0 else r * 0.74
        ctx.arc(cx, cy, rad, a0 - math.pi / n / 2, a0 + math.pi / n / 2)
    ctx.close_path()
    rgb(ctx, colour)
    ctx.fill()
    circle(ctx, cx, cy, r * 0.32, shade(colour, 0.55))


def arrow_left(ctx, cx, cy, r, colour=WHITE):
    line(ctx, [(cx + r * 0.7, cy), (cx - r * 0.55, cy)], colour, r * 0.3)
    line(ctx, [(cx - r * 0.05, cy - r * 0.55), (cx - r * 0.6, cy), (cx - r * 0.05, cy + r * 0.55)], colour, r * 0.3)


def arrow_right(ctx, cx, cy, r, colour=WHITE):
    line(ctx, [(cx - r * 0.7, cy), (cx + r * 0.55, cy)], colour, r * 0.3)
    line(ctx, [(cx + r * 0.05, cy - r * 0.55), (cx + r * 0.6, cy), (cx + r * 0.05, cy + r * 0.55)], colour, r * 0.3)


def play(ctx, cx, cy, r, colour=WHITE):
    poly(ctx, [(cx - r * 0.45, cy - r * 0.65), (cx + r * 0.7, cy), (cx - r * 0.45, cy + r * 0.65)], colour)


def pause_bars(ctx, cx, cy, r, colour=WHITE):
    fill_rrect(ctx, cx - r * 0.55, cy - r * 0.6, r * 0.36, r * 1.2, r * 0.1, colour)
    fill_rrect(ctx, cx + r * 0.19, cy - r * 0.6, r * 0.36, r * 1.2, r * 0.1, colour)


def speaker(ctx, cx, cy, r, colour=WHITE, on=True):
    poly(ctx, [(cx - r * 0.8, cy - r * 0.3), (cx - r * 0.45, cy - r * 0.3), (cx, cy - r * 0.7),
               (cx, cy + r * 0.7), (cx - r * 0.45, cy + r * 0.3), (cx - r * 0.8, cy + r * 0.3)], colour)
    if on:
        for k, rad in enumerate((0.35, 0.65)):
            ctx.new_path()
            ctx.arc(cx + r * 0.05, cy, r * rad + r * 0.1, -0.8, 0.8)
            rgb(ctx, colour)
            ctx.set_line_width(r * 0.14)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.stroke()
    else:
        line(ctx, [(cx + r * 0.25, cy - r * 0.3), (cx + r * 0.85, cy + r * 0.3)], colour, r * 0.16)
        line(ctx, [(cx + r * 0.85, cy - r * 0.3), (cx + r * 0.25, cy + r * 0.3)], colour, r * 0.16)


def home(ctx, cx, cy, r, colour=WHITE):
    poly(ctx, [(cx, cy - r * 0.85), (cx + r * 0.85, cy - r * 0.05), (cx - r * 0.85, cy - r * 0.05)], colour)
    fill_rrect(ctx, cx - r * 0.6, cy - r * 0.15, r * 1.2, r * 0.9, r * 0.08, colour)


def retry(ctx, cx, cy, r, colour=WHITE):
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.6, -math.pi * 0.35, math.pi * 1.45)
    rgb(ctx, colour)
    ctx.set_line_width(r * 0.26)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    a = -math.pi * 0.35
    tx, ty = cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6
    poly(ctx, [(tx - r * 0.42, ty - r * 0.2), (tx + r * 0.3, ty - r * 0.4), (tx + r * 0.1, ty + r * 0.35)], colour)


def check(ctx, cx, cy, r, colour=WHITE, width=None):
    line(ctx, [(cx - r * 0.7, cy), (cx - r * 0.2, cy + r * 0.5), (cx + r * 0.75, cy - r * 0.55)], colour,
         width or r * 0.3)


def cross(ctx, cx, cy, r, colour=WHITE, width=None):
    w = width or r * 0.3
    line(ctx, [(cx - r * 0.6, cy - r * 0.6), (cx + r * 0.6, cy + r * 0.6)], colour, w)
    line(ctx, [(cx + r * 0.6, cy - r * 0.6), (cx - r * 0.6, cy + r * 0.6)], colour, w)


def share(ctx, cx, cy, r, colour=WHITE):
    pts = [(cx + r * 0.5, cy - r * 0.55), (cx - r * 0.5, cy), (cx + r * 0.5, cy + r * 0.55)]
    line(ctx, pts, colour, r * 0.14)
    for x, y in pts:
        circle(ctx, x, y, r * 0.26, colour)


def thumb(ctx, cx, cy, r, colour=WHITE):
    fill_rrect(ctx, cx - r * 0.85, cy - r * 0.1, r * 0.35, r * 0.95, r * 0.08, colour)
    ctx.new_path()
    ctx.move_to(cx - r * 0.4, cy - r * 0.1)
    ctx.line_to(cx - r * 0.05, cy - r * 0.85)
    ctx.curve_to(cx + r * 0.15, cy - r * 0.95, cx + r * 0.3, cy - r * 0.7, cx + r * 0.2, cy - r * 0.3)
    ctx.line_to(cx + r * 0.7, cy - r * 0.3)
    ctx.curve_to(cx + r * 0.95, cy - r * 0.3, cx + r * 0.95, cy - r * 0.05, cx + r * 0.8, cy + r * 0.1)
    ctx.line_to(cx + r * 0.65, cy + r * 0.75)
    ctx.curve_to(cx + r * 0.6, cy + r * 0.85, cx + r * 0.5, cy + r * 0.85, cx + r * 0.4, cy + r * 0.85)
    ctx.line_to(cx - r * 0.4, cy + r * 0.85)
    ctx.close_path()
    rgb(ctx, colour)
    ctx.fill()


def star(ctx, cx, cy, r, colour=YELLOW):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rad = r if k % 2 == 0 else r * 0.45
        pts.append((cx + math.cos(a) * rad, cy + math.sin(a) * rad))
    poly(ctx, pts, colour)


def trophy(ctx, cx, cy, r, colour=YELLOW):
    ctx.new_path()
    ctx.arc(cx - r * 0.55, cy - r * 0.35, r * 0.28, math.pi * 0.5, math.pi * 1.5)
    ctx.arc(cx + r * 0.55, cy - r * 0.35, r * 0.28, -math.pi * 0.5, math.pi * 0.5)
    rgb(ctx, colour)
    ctx.set_line_width(r * 0.14)
    ctx.stroke()
    ctx.new_path()
    ctx.move_to(cx - r * 0.6, cy - r * 0.75)
    ctx.line_to(cx + r * 0.6, cy - r * 0.75)
    ctx.curve_to(cx + r * 0.6, cy + r * 0.1, cx + r * 0.2, cy + r * 0.2, cx, cy + r * 0.2)
    ctx.curve_to(cx - r * 0.2, cy + r * 0.2, cx - r * 0.6, cy + r * 0.1, cx - r * 0.6, cy - r * 0.75)
    ctx.close_path()
    ctx.fill()
    fill_rrect(ctx, cx - r * 0.12, cy + r * 0.15, r * 0.24, r * 0.45, 0, colour)
    fill_rrect(ctx, cx - r * 0.45, cy + r * 0.55, r * 0.9, r * 0.25, r * 0.06, colour)


def person(ctx, cx, cy, r, colour=WHITE):
    circle(ctx, cx, cy - r * 0.45, r * 0.38, colour)
    ctx.new_path()
    ctx.arc(cx, cy + r * 0.75, r * 0.75, math.pi, 2 * math.pi)
    ctx.close_path()
    rgb(ctx, colour)
    ctx.fill()


def people(ctx, cx, cy, r, colour=WHITE):
    person(ctx, cx - r * 0.35, cy, r * 0.75, shade(colour, 0.85))
    person(ctx, cx + r * 0.3, cy + r * 0.1, r * 0.85, colour)


def envelope(ctx, cx, cy, r, colour=WHITE, ink=CORAL):
    fill_rrect(ctx, cx - r * 0.9, cy - r * 0.6, r * 1.8, r * 1.2, r * 0.15, colour)
    line(ctx, [(cx - r * 0.8, cy - r * 0.5), (cx, cy + r * 0.1), (cx + r * 0.8, cy - r * 0.5)], ink, r * 0.14)


def podium(ctx, cx, cy, r, colour=WHITE):
    fill_rrect(ctx, cx - r * 0.3, cy - r * 0.55, r * 0.6, r * 1.35, r * 0.06, colour)
    fill_rrect(ctx, cx - r * 0.9, cy - r * 0.15, r * 0.58, r * 0.95, r * 0.06, shade(colour, 0.85))
    fill_rrect(ctx, cx + r * 0.32, cy + r * 0.1, r * 0.58, r * 0.7, r * 0.06, shade(colour, 0.85))
    star(ctx, cx, cy - r * 0.8, r * 0.25, colour)


def swords(ctx, cx, cy, r, colour=WHITE):
    for s in (-1, 1):
        line(ctx, [(cx - s * r * 0.75, cy - r * 0.75), (cx + s * r * 0.45, cy + r * 0.45)], colour, r * 0.2)
        line(ctx, [(cx + s * r * 0.25, cy + r * 0.7), (cx + s * r * 0.7, cy + r * 0.25)], colour, r * 0.2)
        line(ctx, [(cx + s * r * 0.55, cy + r * 0.55), (cx + s * r * 0.85, cy + r * 0.85)], colour, r * 0.2)


def grid_icon(ctx, cx, cy, r, colour=WHITE):
    s = r * 0.8
    for i in range(2):
        for j in range(2):
            fill_rrect(ctx, cx - s + i * s * 1.1, cy - s + j * s * 1.1, s * 0.9, s * 0.9, s * 0.2, colour)


def gamepad(ctx, cx, cy, r, colour=WHITE, ink=CORAL):
    fill_rrect(ctx, cx - r, cy - r * 0.55, r * 2, r * 1.1, r * 0.5, colour)
    line(ctx, [(cx - r * 0.7, cy), (cx - r * 0.2, cy)], ink, r * 0.18, cap=cairo.LINE_CAP_BUTT)
    line(ctx, [(cx - r * 0.45, cy - r * 0.25), (cx - r * 0.45, cy + r * 0.25)], ink, r * 0.18, cap=cairo.LINE_CAP_BUTT)
    circle(ctx, cx + r * 0.35, cy + r * 0.1, r * 0.13, ink)
    circle(ctx, cx + r * 0.62, cy - r * 0.15, r * 0.13, ink)


def burst(ctx, cx, cy, r, colour=YELLOW, points=12, inner=0.55):
    pts = []
    for k in range(points * 2):
        a = k * math.pi / points
        rad = r if k % 2 == 0 else r * inner
        pts.append((cx + math.cos(a) * rad, cy + math.sin(a) * rad))
    poly(ctx, pts, colour)


def ring(ctx, cx, cy, r, colour, width):
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    rgb(ctx, colour)
    ctx.set_line_width(width)
    ctx.stroke()


HAND_PARTS = [(-8, -58, 16, 58, 8), (-10, -76, 44, 40, 13), (8, -50, 12, 20, 6), (18, -50, 12, 18, 6),
              (28, -52, 10, 16, 5), (30, -74, 12, 26, 6)]


def hand(ctx, tip_x, tip_y, scale=1.0, up=False, skin=(255, 222, 190), edge=INK):
    """A hand pointing with its index finger, the fingertip at (tip_x, tip_y); downward unless up."""
    ctx.save()
    ctx.translate(tip_x, tip_y)
    ctx.scale(scale, -scale if up else scale)
    for grow, colour in ((2.5, edge), (0, skin)):
        for x, y, pw, ph, r in HAND_PARTS:
            fill_rrect(ctx, x - grow, y - grow, pw + 2 * grow, ph + 2 * grow, r + grow, colour)
    for x in (14, 24):
        line(ctx, [(x, -48), (x, -36)], shade(skin, 0.8), 1.5)
    fill_rrect(ctx, -4, -12, 8, 8, 3, WHITE)
    ctx.restore()
