# Help page art: the four topic captions, the four topic pictures (pinch, drag, tap, hint) and page dots.
import math

from draw import CORAL, CORAL_DARK, CREAM, GREY, INK, TEAL, WHITE, YELLOW, circle, fill_rrect, line, poly, rrect, text
from icons import hand, lens, mine, ring
from menus import mini_board
from registry import paints

CAPTIONS = {
    "text_scale.png": "Pinch to zoom the board",
    "text_move.png": "Drag to move the board",
    "text_open.png": "Tap a cell to open it",
    "text_item.png": "A hint opens a cell safely",
}

BOARD = ["1ccc1o", "2cfc2o", "cc3c1o", "c2c1oo", "c1ooo1"]


@paints(*CAPTIONS)
def caption(ctx, w, h, name):
    text(ctx, CAPTIONS[name], w / 2, h / 2, 24, INK, max_w=w - 10)


def frame(ctx, w, h):
    """The picture's rim; what is drawn after it stays inside."""
    fill_rrect(ctx, 0, 0, w, h, 20, CORAL_DARK)
    fill_rrect(ctx, 4, 4, w - 8, h - 8, 16, CREAM)
    rrect(ctx, 4, 4, w - 8, h - 8, 16)
    ctx.clip()


def arrowhead(ctx, x, y, angle, size, colour):
    pts = [(x + math.cos(angle) * size, y + math.sin(angle) * size),
           (x + math.cos(angle + 2.5) * size * 0.8, y + math.sin(angle + 2.5) * size * 0.8),
           (x + math.cos(angle - 2.5) * size * 0.8, y + math.sin(angle - 2.5) * size * 0.8)]
    poly(ctx, pts, colour)


def arrow(ctx, x0, y0, x1, y1, colour=CORAL, width=6):
    line(ctx, [(x0, y0), (x1, y1)], colour, width)
    arrowhead(ctx, x1, y1, math.atan2(y1 - y0, x1 - x0), width * 2.4, colour)


@paints("tutorial_scale.png")
def picture_scale(ctx, w, h, name):
    frame(ctx, w, h)
    mini_board(ctx, 24, 20, 42, [row[:6] for row in BOARD[:4]] + [BOARD[4][:6]])
    for s in (-1, 1):
        cx, cy = w / 2 + s * 46, h / 2 + s * 30
        arrow(ctx, cx + s * 8, cy + s * 6, cx + s * 48, cy + s * 36)
        hand(ctx, cx, cy, 0.8, up=True)


@paints("tutorial_move.png")
def picture_move(ctx, w, h, name):
    frame(ctx, w, h)
    mini_board(ctx, 40, 26, 42, [row[:5] for row in BOARD[:4]])
    cx, cy = w / 2, h / 2 - 4
    for a in range(4):
        ang = a * math.pi / 2
        arrow(ctx, cx + math.cos(ang) * 26, cy + math.sin(ang) * 26, cx + math.cos(ang) * 70,
              cy + math.sin(ang) * 70, TEAL)
    hand(ctx, cx, cy, 0.95, up=True)


@paints("tutorial_open.png")
def picture_open(ctx, w, h, name):
    frame(ctx, w, h)
    mini_board(ctx, 24, 10, 42, BOARD)
    tx, ty = 24 + 42 * 1, 10 + 42 * 0
    ring(ctx, tx + 21, ty + 21, 26, YELLOW, 4)
    hand(ctx, tx + 21, ty + 24, 0.9, up=True)


@paints("tutorial_item.png")
def picture_item(ctx, w, h, name):
    frame(ctx, w, h)
    fill_rrect(ctx, 22, 78, 96, 70, 16, TEAL)
    lens(ctx, 70, 112, 26, rim=WHITE, glass=(200, 244, 240))
    arrow(ctx, 132, 113, 176, 113, CORAL, 7)
    fill_rrect(ctx, 196, 72, 82, 82, 0, (214, 204, 186))
    fill_rrect(ctx, 198, 74, 78, 78, 0, (206, 232, 170))
    mine(ctx, 237, 113, 28)
    text(ctx, "SAFE!", 237, 178, 22, TEAL)


@paints("spot00.png", "spot01.png")
def page_dot(ctx, w, h, name):
    circle(ctx, w / 2, h / 2, w / 2 - 1, CORAL if name == "spot01.png" else GREY)
