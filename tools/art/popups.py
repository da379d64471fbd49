# Popup art: the nine-slice panels, close button, start/clear/over banners, result and continue
# frames, hint shop, attendance and like offer, pause menu, choice and settings buttons.
import math

import cairo

from draw import (BLACK, BLUE, CORAL, CORAL_DARK, CREAM, GREEN, GREY, INK, ORANGE, TEAL, WHITE, YELLOW, YELLOW_DARK,
                  banner_word, button, circle, fill_rrect, line, plate, poly, rgb, shade, text)
from icons import (arrow_right, check, clock, cross, heart, home, lens, mine, person, play, retry, speaker, star,
                   thumb, trophy)
from registry import paints

FB_BLUE = (66, 103, 178)
ORANGE_EDGE = (196, 96, 24)


@paints("popup.png")
def popup_panel(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, 28, CORAL_DARK)
    fill_rrect(ctx, 0, 0, w, h - 4, 28, CORAL)
    fill_rrect(ctx, 7, 7, w - 14, h - 18, 22, CREAM)


@paints("bg_box_9patch.png")
def list_panel(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, 24, (232, 220, 200))
    fill_rrect(ctx, 4, 4, w - 8, h - 8, 20, (255, 253, 247))


@paints("popup_close.png")
def close_button(ctx, w, h, name):
    circle(ctx, w / 2, h / 2 + 2, w / 2 - 2, CORAL_DARK)
    circle(ctx, w / 2, h / 2, w / 2 - 2, WHITE)
    circle(ctx, w / 2, h / 2, w / 2 - 6, CORAL)
    cross(ctx, w / 2, h / 2, 15, WHITE, width=5)


def ribbon(ctx, w, h, label, colour=CORAL, lang="e"):
    """A title ribbon with folded ends and its word in white."""
    tail = h * 0.45
    for s in (-1, 1):
        x_in = w / 2 + s * (w / 2 - tail * 1.6)
        x_out = w / 2 + s * (w / 2)
        poly(ctx, [(x_in, h * 0.22), (x_out, h * 0.22), (x_out - s * tail * 0.6, h * 0.56), (x_out, h * 0.9),
                   (x_in, h * 0.9)], shade(colour, 0.72))
    fill_rrect(ctx, tail, 0, w - 2 * tail, h * 0.8, 8, colour)
    text(ctx, label, w / 2, h * 0.4, h * 0.56, WHITE, lang=lang, max_w=w - 2 * tail - 20,
         outline=(shade(colour, 0.6), 2))


@paints("gamestart00.png", "gamestart01.png", "gameover00.png", "gameover01.png",
        "stageclear00.png", "stageclear01.png")
def banners(ctx, w, h, name):
    word, face, edge = {
        "gamestart00.png": ("GAME", YELLOW, CORAL_DARK),
        "gamestart01.png": ("START!", WHITE, CORAL_DARK),
        "gameover00.png": ("GAME", (200, 200, 206), (70, 70, 84)),
        "gameover01.png": ("OVER", (200, 200, 206), (70, 70, 84)),
        "stageclear00.png": ("STAGE", YELLOW, (40, 130, 60)),
        "stageclear01.png": ("CLEAR!", WHITE, (40, 130, 60)),
    }[name]
    banner_word(ctx, w, h, word, face, edge)


@paints("stageclear_time.png")
def clear_time(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, h / 2, INK, 0.85)
    clock(ctx, 24, h / 2 + 1, 13, face=INK, rim=WHITE)
    text(ctx, "TIME", 58, h / 2, 12, YELLOW, max_w=34)


def sign(ctx, w, h, word, face, edge, board):
    fill_rrect(ctx, 10, 56, w - 20, h - 60, 26, shade(board, 0.75))
    fill_rrect(ctx, 10, 50, w - 20, h - 60, 26, board)
    text(ctx, word, w / 2, 50 + (h - 60) / 2, 60, face, max_w=w - 60, outline=(edge, 4), shadow=BLACK)


@paints("win.png")
def win_sign(ctx, w, h, name):
    sign(ctx, w, h, "YOU WIN!", YELLOW, (170, 90, 20), ORANGE)
    circle(ctx, w / 2, 34, 32, (170, 90, 20))
    circle(ctx, w / 2, 34, 29, ORANGE)
    trophy(ctx, w / 2, 32, 24, YELLOW)
    star(ctx, w / 2 - 62, 30, 14, YELLOW)
    star(ctx, w / 2 + 62, 30, 14, YELLOW)


@paints("lose.png")
def lose_sign(ctx, w, h, name):
    sign(ctx, w, h, "YOU LOSE", (226, 226, 232), (60, 60, 76), (110, 112, 128))


@paints("lose_heart.png")
def lose_heart(ctx, w, h, name):
    """A heart split by a jagged crack cut right through it."""
    cx, cy = w / 2, h / 2 + 1
    heart(ctx, cx, cy, 25)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    crack = [(cx, cy - 11), (cx - 5, cy - 2), (cx + 4, cy + 6), (cx - 3, cy + 14), (cx, cy + 24)]
    line(ctx, crack, WHITE, 4)
    ctx.set_operator(cairo.OPERATOR_OVER)


RESULT_BUTTONS = {
    "button_menu.png": ("MENU", CORAL, home),
    "button_retry.png": ("RETRY", BLUE, retry),
    "button_next.png": ("NEXT", GREEN, arrow_right),
    "button_continue.png": ("CONTINUE", ORANGE, play),
}


@paints(*RESULT_BUTTONS)
def result_button(ctx, w, h, name):
    label, colour, icon = RESULT_BUTTONS[name]
    button(ctx, w, h, colour, label, icon=icon)


def question(ctx, cx, cy, r, colour=WHITE):
    text(ctx, "?", cx, cy, r * 2.0, colour)


@paints("how.png")
def how(ctx, w, h, name):
    button(ctx, w, h, YELLOW_DARK, "HOW TO", icon=question)


@paints("mine.png")
def mine_icon(ctx, w, h, name):
    mine(ctx, w / 2, h / 2, w / 2 - 1)


@paints("continue.png")
def continue_title(ctx, w, h, name):
    ribbon(ctx, w, h, "CONTINUE?", ORANGE)


@paints("check.png")
def look_button(ctx, w, h, name):
    button(ctx, w, h, BLUE, "VIEW BOARD", icon=lambda c, x, y, r: lens(c, x, y, r, rim=WHITE))


@paints("touch.png")
def touch_hint(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, h / 2, INK, 0.85)
    text(ctx, "TOUCH TO GO BACK", w / 2, h / 2, 20, WHITE, max_w=w - 30)


@paints("shop.png")
def shop_title(ctx, w, h, name):
    ribbon(ctx, w, h, "HINT SHOP", TEAL)


def item_badge(ctx, cx, cy, r):
    """The hint item: a teal gem with a magnifier."""
    circle(ctx, cx, cy + r * 0.08, r, shade(TEAL, 0.7))
    circle(ctx, cx, cy, r, TEAL)
    circle(ctx, cx, cy, r * 0.82, shade(TEAL, 1.25))
    lens(ctx, cx, cy, r * 0.62, rim=WHITE, glass=(214, 250, 246))
    circle(ctx, cx - r * 0.55, cy - r * 0.55, r * 0.12, WHITE, 0.9)


@paints("item5.png", "item60.png")
def pack(ctx, w, h, name):
    count = "x5" if name == "item5.png" else "x60"
    fill_rrect(ctx, 0, 0, w, h, 18, shade(TEAL, 0.7))
    fill_rrect(ctx, 0, 0, w, h - 4, 18, TEAL)
    fill_rrect(ctx, 5, 5, w - 10, h - 16, 14, WHITE)
    if name == "item60.png":
        item_badge(ctx, w / 2 - 26, 56, 26)
        item_badge(ctx, w / 2 + 26, 56, 26)
    item_badge(ctx, w / 2, 62, 34)
    text(ctx, count, w / 2, 118, 28, ORANGE, outline=(shade(ORANGE, 0.6), 2))
    fill_rrect(ctx, 12, 138, w - 24, 44, 12, (255, 236, 196))


@paints("every.png")
def attendance_title(ctx, w, h, name):
    ribbon(ctx, w, h, "DAILY BONUS", ORANGE)


@paints("+1.png")
def plus_one(ctx, w, h, name):
    text(ctx, "+1", w / 2, h / 2, h * 0.9, YELLOW, max_w=w - 10, outline=(ORANGE_EDGE, 4), shadow=BLACK)


@paints("item.png")
def item(ctx, w, h, name):
    item_badge(ctx, w / 2, h / 2 - 2, w / 2 - 6)


@paints("shine.png")
def shine(ctx, w, h, name):
    cx, cy = w / 2, h / 2
    grad = cairo.RadialGradient(cx, cy, 10, cx, cy, w / 2)
    grad.add_color_stop_rgba(0, 1, 0.92, 0.5, 0.95)
    grad.add_color_stop_rgba(1, 1, 0.85, 0.3, 0.0)
    for k in range(12):
        a = k * math.pi / 6
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, w / 2, a - 0.13, a + 0.13)
        ctx.close_path()
    ctx.set_source(grad)
    ctx.fill()


def green_button(label):
    def paint(ctx, w, h, name):
        button(ctx, w, h, GREEN, label, size=30)
    return paint


paints("button_get.png")(green_button("GET"))
paints("button_ok.png")(green_button("OK"))
paints("button_help_next.png")(green_button("NEXT"))


@paints("getitem.png")
def like_title(ctx, w, h, name):
    ribbon(ctx, w, h, "FREE HINTS", FB_BLUE)


@paints("facebook_panel.png")
def page_card(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, 14, (210, 216, 228))
    fill_rrect(ctx, 3, 3, w - 6, h - 8, 12, WHITE)
    fill_rrect(ctx, 3, 3, w - 6, 44, 12, FB_BLUE)
    rgb(ctx, FB_BLUE)
    ctx.rectangle(3, 30, w - 6, 17)
    ctx.fill()
    circle(ctx, 34, 52, 20, WHITE)
    circle(ctx, 34, 52, 17, CORAL)
    mine(ctx, 34, 52, 11)
    text(ctx, "MINEGRID", 60, 62, 15, INK, max_w=w - 70, align="l")
    for k, width in enumerate((0.8, 0.65, 0.75)):
        fill_rrect(ctx, 14, 82 + k * 14, (w - 28) * width, 7, 3.5, (220, 224, 232))


@paints("facebook_like.png")
def like_button(ctx, w, h, name):
    button(ctx, w, h, FB_BLUE, "LIKE", depth=4, icon=thumb)


@paints("arrow.png")
def reward_arrow(ctx, w, h, name):
    poly(ctx, [(2, h * 0.3), (w * 0.55, h * 0.3), (w * 0.55, 2), (w - 2, h / 2), (w * 0.55, h - 2),
               (w * 0.55, h * 0.7), (2, h * 0.7)], ORANGE)


@paints("facebook_hint_5.png")
def times_five(ctx, w, h, name):
    text(ctx, "x5", w / 2, h / 2, h * 0.85, YELLOW, max_w=w - 6, outline=(ORANGE_EDGE, 3))


PAUSE_BUTTONS = {
    "pause_soundon.png": ("SOUND ON", TEAL, lambda c, x, y, r: speaker(c, x, y, r, on=True)),
    "pause_soundoff.png": ("SOUND OFF", GREY, lambda c, x, y, r: speaker(c, x, y, r, on=False)),
    "pause_menu.png": ("MAIN MENU", CORAL, home),
    "pause_retry.png": ("RETRY", BLUE, retry),
    "pause_continue.png": ("CONTINUE", GREEN, play),
    "review.png": ("RATE THE GAME", YELLOW_DARK, lambda c, x, y, r: star(c, x, y, r, WHITE)),
    "facebook.png": ("OUR PAGE", FB_BLUE, thumb),
}


@paints(*PAUSE_BUTTONS)
def wide_button(ctx, w, h, name):
    label, colour, icon = PAUSE_BUTTONS[name]
    button(ctx, w, h, colour, label, size=28, icon=icon)


@paints("uuid.png")
def identifier(ctx, w, h, name):
    plate(ctx, 1, 1, w - 2, h - 2, 18, (124, 118, 150), depth=6)
    person(ctx, 30, 36, 16)
    text(ctx, "PLAYER ID", w / 2 + 12, 22, 20, WHITE, max_w=w - 90)
    fill_rrect(ctx, 54, 44, w - 72, 26, 10, WHITE, 0.92)


@paints("button_yes.png", "button_no.png")
def yes_no(ctx, w, h, name):
    yes = name == "button_yes.png"
    button(ctx, w, h, GREEN if yes else CORAL, "YES" if yes else "NO", size=28,
           icon=(lambda c, x, y, r: check(c, x, y, r)) if yes else (lambda c, x, y, r: cross(c, x, y, r)))
