# Help art for a mouse and keyboard: the four topic pictures of the tutorial and the tips screen
# as the desktop shows them (wheel zoom, left-drag, left and right click, the hint key), and the
# ring that marks the keyboard focus in menus and lists. Their captions are texts of the text
# table, so these pictures carry no words, only key caps.
import math

import cairo

from draw import (BLUE, CORAL, GREY, INK, TEAL, WHITE, YELLOW, fill_rrect, line, plate, rgb,
                  rrect, shade, text)
from help import BOARD, arrow, frame
from icons import lens, mine, ring
from menus import mini_board
from registry import paints

MOUSE_BODY = (236, 232, 224)
TEAL_PLUS = shade(TEAL, 0.8)


def mouse(ctx, cx, cy, w, lit=None, wheel=False):
    """A mouse seen from above, centred on (cx, cy), w wide; lit is 'left' or 'right' (the pressed
    button, tinted), or a pair (left colour, right colour); wheel tints the wheel."""
    h = w * 1.55
    x, y = cx - w / 2, cy - h / 2
    fill_rrect(ctx, x - 3, y - 3, w + 6, h + 6, w / 2 + 3, INK)
    fill_rrect(ctx, x, y, w, h, w / 2, MOUSE_BODY)
    split = y + h * 0.42
    colours = {"left": (TEAL, None), "right": (None, CORAL)}.get(lit, lit) if lit else (None, None)
    for side, colour in enumerate(colours):
        if colour is None:
            continue
        ctx.save()
        rrect(ctx, x, y, w, h, w / 2)
        ctx.clip()
        ctx.rectangle(x + side * w / 2, y, w / 2, split - y)
        rgb(ctx, colour)
        ctx.fill()
        ctx.restore()
    line(ctx, [(x + 2, split), (x + w - 2, split)], INK, 3)
    line(ctx, [(cx, y + 2), (cx, split)], INK, 3)
    ww, wh = w * 0.16, h * 0.2
    fill_rrect(ctx, cx - ww / 2 - 2, y + h * 0.12 - 2, ww + 4, wh + 4, ww / 2 + 2, INK)
    fill_rrect(ctx, cx - ww / 2, y + h * 0.12, ww, wh, ww / 2, YELLOW if wheel else GREY)


def key_cap(ctx, cx, cy, label, w=44, h=40, colour=WHITE):
    """A keyboard key with its label, centred on (cx, cy)."""
    fill_rrect(ctx, cx - w / 2 - 2, cy - h / 2 - 2, w + 4, h + 4, 9, INK)
    plate(ctx, cx - w / 2, cy - h / 2, w, h, 7, colour, lip=shade(colour, 0.75), depth=5)
    text(ctx, label, cx, cy - 2, h * 0.42, INK, max_w=w - 10)


@paints("tip/desk_scale.png")
def picture_scale(ctx, w, h, name):
    frame(ctx, w, h)
    mini_board(ctx, 20, 26, 46, [row[:4] for row in BOARD[:4]])
    # The board seen larger: a magnifier over it with a plus.
    lens(ctx, 108, 98, 44, rim=INK, glass=(200, 244, 240))
    text(ctx, "+", 100, 90, 30, TEAL_PLUS)
    mouse(ctx, 232, 118, 70, wheel=True)
    arrow(ctx, 232, 58, 232, 28, CORAL, 6)
    arrow(ctx, 232, 178, 232, 208, CORAL, 6)



@paints("tip/desk_move.png")
def picture_move(ctx, w, h, name):
    frame(ctx, w, h)
    mini_board(ctx, 18, 30, 42, [row[:4] for row in BOARD[:4]])
    cx, cy = 102, 114
    for a in range(4):
        ang = a * math.pi / 2
        arrow(ctx, cx + math.cos(ang) * 24, cy + math.sin(ang) * 24, cx + math.cos(ang) * 68,
              cy + math.sin(ang) * 68, TEAL)
    mouse(ctx, 238, 86, 62, lit="left")
    # The arrow keys move the cell cursor.
    for dx, dy, label in ((0, -1, "\u2191"), (-1, 0, "\u2190"), (0, 0, "\u2193"), (1, 0, "\u2192")):
        key_cap(ctx, 238 + dx * 30, 196 + dy * 30, label, w=28, h=26)


@paints("tip/desk_open.png")
def picture_open(ctx, w, h, name):
    frame(ctx, w, h)
    s = 38
    mini_board(ctx, 14, 20, s, [row[:5] for row in BOARD])
    for column, row, colour in ((1, 0, YELLOW), (3, 2, CORAL)):
        ring(ctx, 14 + s * column + s / 2, 20 + s * row + s / 2, s * 0.6, colour, 4)
    mouse(ctx, 250, 80, 60, lit=(TEAL, CORAL))
    key_cap(ctx, 228, 184, "Space", w=64, h=32)
    key_cap(ctx, 278, 184, "F", w=30, h=32, colour=(255, 226, 226))


@paints("tip/desk_item.png")
def picture_item(ctx, w, h, name):
    frame(ctx, w, h)
    fill_rrect(ctx, 22, 58, 96, 70, 16, TEAL)
    lens(ctx, 70, 92, 26, rim=WHITE, glass=(200, 244, 240))
    key_cap(ctx, 70, 172, "H", w=46, h=42, colour=(255, 240, 200))
    text(ctx, "/", 70, 138, 20, INK)
    arrow(ctx, 132, 113, 176, 113, CORAL, 7)
    fill_rrect(ctx, 196, 72, 82, 82, 0, (214, 204, 186))
    fill_rrect(ctx, 198, 74, 78, 78, 0, (206, 232, 170))
    mine(ctx, 237, 113, 28)
    text(ctx, "SAFE!", 237, 178, 22, TEAL)


@paints("etc/focus.png")
def focus_ring(ctx, w, h, name):
    """Nine-slice ring around the button that has the keyboard focus: a white halo inside a blue
    rim, so it shows on the coral, yellow and cream faces alike (corners within 16 px)."""
    fill_rrect(ctx, 0, 0, w, h, 16, WHITE, 0.9)
    fill_rrect(ctx, 3, 3, w - 6, h - 6, 13, BLUE)
    # The middle stays see-through, so the button shows under the ring.
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    rrect(ctx, 8, 8, w - 16, h - 16, 9)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
