# In-round interface frames: the three top bars, pause, tool and hint buttons, zoom indicator,
# online hearts and marker, and the clock digits drawn over the time-attack bar.
import math

from draw import (BLACK, BLUE, CORAL, CORAL_DARK, CREAM, ORANGE, RED, TEAL, WHITE, YELLOW, circle, fill_rrect, line,
                  plate, rgb, rrect, shade, text)
from icons import arrow_left, burst, clock, flag, gear, heart, lens, mine, pause_bars
from registry import paints

BAR_W, BAR_H = 400, 54


def coral_bar(ctx):
    plate(ctx, 0, 0, BAR_W, BAR_H, 16, CORAL, lip=CORAL_DARK, depth=4)


def pill(ctx, x0, x1, colour=CORAL_DARK, alpha=1.0):
    fill_rrect(ctx, x0, 8, x1 - x0, BAR_H - 20, 15, colour, alpha)


def counters(ctx):
    """The mine and clock pills shared by the stage and time-attack bars (label right edges at 278 and 382)."""
    pill(ctx, 190, 286)
    mine(ctx, 208, 23, 10, body=WHITE, shine=False)
    pill(ctx, 294, 390)
    clock(ctx, 310, 24, 9, face=CORAL_DARK, rim=WHITE)


@paints("top_single.png")
def top_single(ctx, w, h, name):
    coral_bar(ctx)
    text(ctx, "STAGE", 47, 23, 19, WHITE, max_w=70)
    pill(ctx, 88, 176)
    counters(ctx)


@paints("top_best.png")
def top_best(ctx, w, h, name):
    coral_bar(ctx)
    text(ctx, "BEST", 41, 23, 19, WHITE, max_w=62)
    pill(ctx, 76, 176, shade(CORAL_DARK, 0.7))
    counters(ctx)


@paints("top_multi.png")
def top_multi(ctx, w, h, name):
    plate(ctx, 0, 0, BAR_W, BAR_H, 16, CORAL, lip=CORAL_DARK, depth=4)
    fill_rrect(ctx, 3, 3, BAR_W - 6, BAR_H - 10, 13, CREAM)
    fill_rrect(ctx, 7, 6, 78, 38, 10, (240, 230, 214))
    fill_rrect(ctx, 323, 6, 70, 38, 10, (240, 230, 214))
    mine(ctx, 112, 24, 10)
    mine(ctx, 312, 24, 10)
    line(ctx, [(204, 8), (204, 42)], shade(CREAM, 0.85), 2)


@paints("pause.png")
def pause(ctx, w, h, name):
    plate(ctx, 2, 2, w - 4, h - 4, 14, CORAL, lip=CORAL_DARK, depth=5)
    pause_bars(ctx, w / 2, (h - 5) / 2, 16)


# The corner buttons of the menu, the stage list and the time-attack list sit at y 691; 44 high,
# they end above the lists' panels, whose top edge is at y 668.
@paints("button_back.png")
def back(ctx, w, h, name):
    plate(ctx, 2, 2, w - 4, h - 4, 14, CORAL, lip=CORAL_DARK, depth=5)
    arrow_left(ctx, w / 2, (h - 3) / 2, 16)


@paints("button_option.png")
def option(ctx, w, h, name):
    plate(ctx, 2, 2, w - 4, h - 4, 14, CORAL, lip=CORAL_DARK, depth=5)
    gear(ctx, w / 2, (h - 3) / 2, 14)


def shovel(ctx, cx, cy, r, colour=WHITE):
    line(ctx, [(cx + r * 0.7, cy - r * 0.7), (cx - r * 0.05, cy + r * 0.05)], colour, r * 0.2)
    line(ctx, [(cx + r * 0.5, cy - r * 0.95), (cx + r * 0.95, cy - r * 0.5)], colour, r * 0.22)
    ctx.save()
    ctx.translate(cx - r * 0.25, cy + r * 0.25)
    ctx.rotate(math.pi / 4)
    rrect(ctx, -r * 0.35, -r * 0.2, r * 0.7, r * 0.85, r * 0.3)
    rgb(ctx, colour)
    ctx.fill()
    ctx.restore()


@paints("button_dig.png", "button_flag.png")
def tool(ctx, w, h, name):
    dig = name == "button_dig.png"
    plate(ctx, 1, 1, w - 2, h - 2, 18, (86, 90, 104), depth=5)
    half = (w - 10) / 2
    face_h = h - 2 - 5 - 8
    on, off = (BLUE, RED), ((150, 152, 160), (150, 152, 160))
    left = on[0] if dig else off[0]
    right = off[1] if dig else on[1]
    fill_rrect(ctx, 5, 5, half - 2, face_h, 14, left)
    fill_rrect(ctx, 7 + half, 5, half - 2, face_h, 14, right)
    cy = 5 + face_h / 2
    shovel(ctx, 34, cy, 15, WHITE if dig else (205, 206, 212))
    text(ctx, "DIG", 5 + half / 2 + 14, cy, 22, WHITE if dig else (205, 206, 212), max_w=half - 60)
    flag(ctx, 36 + half, cy, 15, cloth=WHITE if not dig else (205, 206, 212),
         pole=WHITE if not dig else (205, 206, 212))
    text(ctx, "FLAG", 7 + half * 1.5 + 14, cy, 22, WHITE if not dig else (205, 206, 212), max_w=half - 60)


# The HUD centres the hint button at (70, 40) and draws the item count, a size-30 label, at
# (107, 28); the ink of its digits is centred at about (107, 28.5). The count's slot is centred on
# that ink: low on the button, over its lip, and wide enough for "99".
HINT_BUTTON_AT, HINT_COUNT_INK = (70, 40), (107, 28.5)


@paints("button_hint.png")
def hint_button(ctx, w, h, name):
    plate(ctx, 1, 1, w - 2, h - 2, 18, TEAL, depth=5)
    lens(ctx, 36, 24, 18, rim=WHITE, glass=(200, 244, 240))
    slot_w, slot_h = 46, 28
    cx = HINT_COUNT_INK[0] - (HINT_BUTTON_AT[0] - w / 2)
    cy = HINT_BUTTON_AT[1] + h / 2 - HINT_COUNT_INK[1]
    fill_rrect(ctx, cx - slot_w / 2, cy - slot_h / 2, slot_w, slot_h, slot_h / 2, shade(TEAL, 0.62))


@paints("buy_item.png")
def buy_item(ctx, w, h, name):
    plate(ctx, 1, 1, w - 2, h - 2, 18, ORANGE, depth=5)
    lens(ctx, 34, 24, 17, rim=WHITE, glass=(255, 226, 180))
    circle(ctx, 48, 13, 8, RED)
    line(ctx, [(44, 13), (52, 13)], WHITE, 2.4)
    line(ctx, [(48, 9), (48, 17)], WHITE, 2.4)
    text(ctx, "BUY", 92, 25, 20, WHITE, max_w=52, outline=(shade(ORANGE, 0.62), 1.5))


@paints("zoom000.png")
def zoom_bar(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, h / 2, BLACK, 0.5)
    line(ctx, [(9, h / 2), (21, h / 2)], WHITE, 3.5)
    line(ctx, [(w - 21, h / 2), (w - 9, h / 2)], WHITE, 3.5)
    line(ctx, [(w - 15, h / 2 - 6), (w - 15, h / 2 + 6)], WHITE, 3.5)


@paints("zoom001.png")
def zoom_track(ctx, w, h, name):
    fill_rrect(ctx, 0, 3, w, h - 6, (h - 6) / 2, WHITE, 0.9)


@paints("zoom002.png")
def zoom_knob(ctx, w, h, name):
    circle(ctx, w / 2, h / 2, w / 2 - 0.5, WHITE)
    circle(ctx, w / 2, h / 2, w / 2 - 4, CORAL)


@paints("multi_heart.png")
def heart_full(ctx, w, h, name):
    heart(ctx, w / 2, h / 2 + 1, 9.2)


def heart_half(ctx, w, h, side, dx, dy, turn, alpha):
    """One half of a broken heart, moved apart by (dx, dy) and turned."""
    cx, cy = w / 2, h / 2 + 1
    ctx.save()
    ctx.translate(cx + dx, cy + dy)
    ctx.rotate(turn)
    ctx.translate(-cx, -cy)
    ctx.new_path()
    jag = [(cx, cy - 4), (cx - 1.8 * side * -1, cy - 1), (cx + 1.2 * side, cy + 2), (cx, cy + 9)]
    ctx.move_to(cx - 12 * side, cy - 12)
    for p in jag:
        ctx.line_to(*p)
    ctx.line_to(cx - 12 * side, cy + 12)
    ctx.close_path()
    ctx.clip()
    heart(ctx, cx, cy, 9.2, alpha=alpha)
    ctx.restore()


@paints(*[f"multi_heart0{k}.png" for k in range(5)])
def heart_breaking(ctx, w, h, name):
    k = int(name[len("multi_heart0"):-4])
    spread = (0.0, 1.2, 2.4, 3.2, 3.8)[k]
    turn = (0.0, 0.1, 0.25, 0.4, 0.55)[k]
    alpha = (1.0, 1.0, 0.85, 0.6, 0.3)[k]
    drop = (0.0, 0.5, 1.2, 2.0, 2.8)[k]
    heart_half(ctx, w, h, 1, -spread, drop, -turn, alpha)
    heart_half(ctx, w, h, -1, spread, drop, turn, alpha)
    if k == 0:
        line(ctx, [(w / 2, h / 2 - 3), (w / 2 - 1.8, h / 2), (w / 2 + 1.2, h / 2 + 3), (w / 2, h / 2 + 7)],
             WHITE, 1.2)


@paints("multi_boom.png")
def boom(ctx, w, h, name):
    burst(ctx, w / 2, h / 2, w / 2 - 1, RED, points=11, inner=0.62)
    burst(ctx, w / 2, h / 2, w / 2 - 7, YELLOW, points=11, inner=0.62)
    mine(ctx, w / 2, h / 2, 9)


def digit(ctx, w, h, ch, face, edge, size):
    text(ctx, ch, w / 2, h / 2, size, face, max_w=w - 1, outline=(edge, 1.4))


@paints(*[f"time_num{d}.png" for d in range(10)])
def time_digit(ctx, w, h, name):
    digit(ctx, w, h, name[len("time_num")], WHITE, shade(CORAL_DARK, 0.6), 20)


@paints("time_colon00.png", "time_colon01.png")
def time_separator(ctx, w, h, name):
    if name == "time_colon00.png":
        circle(ctx, w / 2, h / 2 - 4, 2, WHITE)
    circle(ctx, w / 2, h / 2 + 5, 2, WHITE)


@paints("white.png")
def white_pixel(ctx, w, h, name):
    rgb(ctx, WHITE)
    ctx.paint()
