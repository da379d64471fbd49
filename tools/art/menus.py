# Menu art: main menu buttons and their animations, the logo, stage selection boxes and digits,
# time-attack classes, the side bar buttons and the word frames in English, Korean and Japanese.
import math

from draw import (BLUE, CORAL, CORAL_DARK, CREAM, GREEN, GREY, GREY_DARK, INK, ORANGE, ORANGE_DARK, RED, TEAL,
                  WARM_GREY, WHITE, YELLOW, YELLOW_DARK, circle, fill_rrect, line, plate, rgb, rrect, shade, text)
from cells import CLOSED, NUMBER_COLOURS, OPEN_EDGE, OPEN_FACE
from icons import envelope, flag, gamepad, lock, mine, people, person, podium, share, star, swords, thumb, trophy
from popups import ribbon
from registry import paints

WORDS = {
    "main_stage": {"e": "STAGE", "k": "스테이지", "j": "ステージ"},
    "main_masters": {"e": "TIME ATTACK", "k": "타임 어택", "j": "タイムアタック"},
    "main_multi": {"e": "ONLINE BATTLE", "k": "온라인 대전", "j": "オンライン対戦"},
    "main_leader": {"e": "RANKING", "k": "랭킹", "j": "ランキング"},
    "main_achieve": {"e": "ACHIEVEMENTS", "k": "업적", "j": "実績"},
    "side_multi": {"e": "Online Battle", "k": "온라인 대전", "j": "オンライン対戦"},
    "side_achieve": {"e": "Achievements", "k": "업적", "j": "実績"},
    "side_leader": {"e": "Leaderboards", "k": "리더보드", "j": "リーダーボード"},
    "side_friend": {"e": "Invite Friends", "k": "친구 초대", "j": "友だちを招待"},
    "side_invite": {"e": "Invitations", "k": "받은 초대", "j": "招待状"},
}
LABEL_EDGE = {"main_stage": ORANGE_DARK, "main_masters": ORANGE_DARK, "main_multi": CORAL_DARK,
              "main_leader": YELLOW_DARK, "main_achieve": YELLOW_DARK}


def word_frames():
    names = []
    for key in WORDS:
        for letter in ("e", "k", "j"):
            names.append(f"text_{letter}/{key}_{letter}.png")
    return names


# The online battle button has crossed swords at both ends, 28 units in from its edges: its word
# stays 20 units clear of them.
SWORDS_IN, SWORDS_R = 28, 16
WORD_ROOM = {"main_multi": 400 - 2 * (SWORDS_IN + SWORDS_R + 20)}


@paints(*word_frames())
def word(ctx, w, h, name):
    key, letter = name.split("/")[1][:-6], name[5]
    if key.startswith("main_"):
        text(ctx, WORDS[key][letter], w / 2, h / 2, h * 0.72, WHITE, lang=letter, max_w=WORD_ROOM.get(key, w - 6),
             outline=(shade(LABEL_EDGE[key], 0.8), 2.5))
    else:
        text(ctx, WORDS[key][letter], w / 2, h / 2, h * 0.62, INK, lang=letter, max_w=w - 6)


def tile(ctx, x, y, s, kind):
    """A board cell in miniature: 'c' closed, 'o' open blank, '1'..'8' numbers, 'f' flag, 'm' mine."""
    if kind in ("c", "f"):
        fill_rrect(ctx, x, y, s, s, s * 0.14, shade(CLOSED, 0.72))
        fill_rrect(ctx, x, y, s, s * 0.9, s * 0.14, CLOSED)
        if kind == "f":
            flag(ctx, x + s / 2, y + s * 0.45, s * 0.32)
        return
    rgb(ctx, OPEN_EDGE)
    ctx.rectangle(x, y, s, s)
    ctx.fill()
    rgb(ctx, OPEN_FACE)
    ctx.rectangle(x + 1, y + 1, s - 2, s - 2)
    ctx.fill()
    if kind == "m":
        mine(ctx, x + s / 2, y + s / 2, s * 0.36)
    elif kind.isdigit():
        text(ctx, kind, x + s / 2, y + s / 2, s * 0.66, NUMBER_COLOURS[int(kind)])


def mini_board(ctx, x, y, s, rows):
    for j, row in enumerate(rows):
        for i, kind in enumerate(row):
            tile(ctx, x + i * s, y + j * s, s, kind)


LOGO_TILES = ["c", "1", "f", "2", "m"]


def logo(ctx, cx, top, width):
    """The Minegrid logo: a strip of five cells over the word, centred on cx."""
    s = width / 7.2
    x0 = cx - s * 2.5 - s * 0.2
    for k, kind in enumerate(LOGO_TILES):
        tile(ctx, x0 + k * s * 1.1, top + (k % 2) * s * 0.12, s, kind)
    text(ctx, "MINEGRID", cx, top + s * 1.9, width * 0.2, CORAL, max_w=width,
         outline=(CORAL_DARK, width * 0.008), shadow=CORAL_DARK)


@paints("title.png")
def title(ctx, w, h, name):
    logo(ctx, w / 2, 20, w - 20)


@paints("bottombar.png")
def bottom_bar(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h + 20, 18, CORAL)
    fill_rrect(ctx, 0, 0, w, 4, 2, shade(CORAL, 1.2))


def bar_icon(draw_icon):
    def paint(ctx, w, h, name):
        fill_rrect(ctx, 2, 2, w - 4, h - 4, 14, CORAL_DARK)
        draw_icon(ctx, w / 2, h / 2, 15)
    return paint


paints("bottom_share.png")(bar_icon(share))
paints("bottom_face.png")(bar_icon(thumb))
paints("bottom_control.png")(bar_icon(gamepad))


@paints("button_orange.png")
def big_orange(ctx, w, h, name):
    plate(ctx, 1, 1, w - 2, h - 2, 22, ORANGE, lip=ORANGE_DARK, depth=6)
    fill_rrect(ctx, 14, 10, w - 28, 116, 16, shade(ORANGE, 1.35))


@paints("button_orange2.png")
def wide_orange(ctx, w, h, name):
    plate(ctx, 1, 1, w - 2, h - 2, 22, CORAL, lip=CORAL_DARK, depth=6)
    swords(ctx, SWORDS_IN, (h - 6) / 2, SWORDS_R)
    swords(ctx, w - SWORDS_IN, (h - 6) / 2, SWORDS_R)


@paints("button_yellow.png")
def yellow(ctx, w, h, name):
    plate(ctx, 1, 1, w - 2, h - 2, 20, YELLOW, lip=YELLOW_DARK, depth=6)


# The stage-play animation: cells of a 4 x 3 board open one step per frame.
SINGLE_FINAL = ["1f21", "12o1", "o1m1"]
SINGLE_ORDER = [(1, 1), (2, 1), (0, 2), (1, 2), (0, 0), (3, 2), (1, 0)]


@paints(*[f"button_single0{k}.png" for k in range(7)])
def single_anim(ctx, w, h, name):
    k = int(name[-5])
    rows = [["c"] * 4 for _ in range(3)]
    for i, j in SINGLE_ORDER[:k]:
        rows[j][i] = SINGLE_FINAL[j][i]
    if k == 6:
        rows[0][1] = "f"
        rows[2][2] = "f"
    s = 26
    mini_board(ctx, (w - 4 * s) / 2, (h - 3 * s) / 2, s, rows)


@paints(*[f"button_multi0{k}.png" for k in range(7)])
def clock_anim(ctx, w, h, name):
    k = int(name[-5])
    cx, cy, r = w / 2, h / 2 + 6, 42
    fill_rrect(ctx, cx - 8, cy - r - 12, 16, 10, 3, INK)
    circle(ctx, cx, cy, r, INK)
    circle(ctx, cx, cy, r - 5, WHITE)
    a = -math.pi / 2 + k * 2 * math.pi / 7
    ctx.move_to(cx, cy)
    ctx.arc(cx, cy, r - 9, -math.pi / 2, a)
    ctx.close_path()
    rgb(ctx, CORAL, 0.5)
    ctx.fill()
    for t in range(12):
        b = t * math.pi / 6
        line(ctx, [(cx + math.cos(b) * (r - 10), cy + math.sin(b) * (r - 10)),
                   (cx + math.cos(b) * (r - 15), cy + math.sin(b) * (r - 15))], GREY_DARK, 2.5)
    line(ctx, [(cx, cy), (cx + math.cos(a) * (r - 12), cy + math.sin(a) * (r - 12))], RED, 4)
    circle(ctx, cx, cy, 5, INK)


@paints("box_orange.png", "box_gray.png")
def stage_box(ctx, w, h, name):
    colour = ORANGE if name == "box_orange.png" else GREY
    plate(ctx, 2, 2, w - 4, h - 4, 18, colour, depth=6)
    fill_rrect(ctx, 9, 9, w - 18, 44, 12, shade(colour, 0.86))


def outlined_digit(ctx, w, h, ch, face, edge, size):
    text(ctx, ch, w / 2, h / 2, size, face, max_w=w - 3, outline=(edge, 2.2))


@paints(*[f"num0{d}.png" for d in range(10)])
def stage_digit(ctx, w, h, name):
    outlined_digit(ctx, w, h, name[4], WHITE, INK, 28)


@paints("lock.png")
def stage_lock(ctx, w, h, name):
    lock(ctx, w / 2, h / 2 + 2, w / 2)


@paints("clear_tag.png")
def clear_tag(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, h / 2, GREEN)
    text(ctx, "CLEAR", w / 2, h / 2, 15, WHITE, max_w=w - 14)


@paints("tutorial.png")
def tutorial_tag(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, h / 2, BLUE)
    text(ctx, "TUTORIAL", w / 2, h / 2, 13, WHITE, max_w=w - 12)


PATH = (226, 212, 190)


@paints("line_v.png")
def path_v(ctx, w, h, name):
    fill_rrect(ctx, 2, 0, w - 4, h, (w - 4) / 2, PATH)


@paints("line_h.png")
def path_h(ctx, w, h, name):
    fill_rrect(ctx, 0, 2, w, h - 4, (h - 4) / 2, PATH)


@paints("stagemode.png", "mastermode.png")
def screen_title(ctx, w, h, name):
    label = "STAGE SELECT" if name == "stagemode.png" else "TIME ATTACK"
    # Anchored at its top at y 710, the frame reaches 8 units below the list panel's top edge: the
    # word sits in its upper part, clear of the panel.
    text(ctx, label, w / 2, h / 2 - 5, 34, CORAL_DARK, max_w=w - 10, outline=(WHITE, 2))


CLASSES = {
    "c": ("CLASS C", "20 x 26", "99", GREEN),
    "b": ("CLASS B", "30 x 39", "150", BLUE),
    "a": ("CLASS A", "40 x 52", "300", (150, 96, 200)),
}


def record_badge(ctx, cx, cy, r):
    circle(ctx, cx, cy + 2, r, YELLOW_DARK)
    circle(ctx, cx, cy, r, YELLOW)
    star(ctx, cx, cy, r * 0.62, WHITE)


@paints(*[f"class_{c}0{k}.png" for c in CLASSES for k in (0, 1)])
def class_button(ctx, w, h, name):
    label, size, mines, colour = CLASSES[name[6]]
    plate(ctx, 1, 1, w - 2, h - 2, 22, colour, depth=7)
    face_h = h - 9
    text(ctx, label, 30, face_h / 2 - 8, 34, WHITE, max_w=200, outline=(shade(colour, 0.6), 2.5), align="l")
    text(ctx, size, 32, face_h / 2 + 24, 16, shade(colour, 1.6), align="l")
    fill_rrect(ctx, 232, 18, 110, face_h - 36, 14, shade(colour, 0.8))
    mine(ctx, 256, face_h / 2, 12, body=WHITE, shine=False)
    text(ctx, mines, 275, face_h / 2, 22, WHITE, max_w=60, align="l")
    if name.endswith("01.png"):
        record_badge(ctx, w - 40, face_h / 2, 24)


MASTER = (92, 60, 140)


@paints("class_master00.png", "class_master01.png")
def master_button(ctx, w, h, name):
    plate(ctx, 1, 1, w - 2, h - 2, 28, MASTER, depth=8)
    fill_rrect(ctx, 12, 12, w - 24, 150, 20, shade(MASTER, 1.2))
    for k, x in enumerate((w / 2 - 44, w / 2, w / 2 + 44)):
        star(ctx, x, 44 - (8 if k == 1 else 0), 18 if k == 1 else 13, YELLOW)
    text(ctx, "MASTER", w / 2, 96, 52, YELLOW, max_w=w - 80, outline=(shade(MASTER, 0.55), 3))
    text(ctx, "60 x 78", w / 2 - 40, 140, 18, WHITE)
    mine(ctx, w / 2 + 36, 140, 9, body=WHITE, shine=False)
    text(ctx, "600", w / 2 + 50, 140, 18, WHITE, align="l")
    text(ctx, "BEST", 176, 228, 22, shade(MASTER, 1.7), max_w=70)
    fill_rrect(ctx, 222, 208, 142, 40, 12, shade(MASTER, 0.6))
    if name == "class_master01.png":
        record_badge(ctx, 56, 228, 22)


@paints("class_lock.png")
def master_lock(ctx, w, h, name):
    lock(ctx, w / 2, h / 2 + 3, w / 2 - 1)


@paints(*[f"num_y{d}.png" for d in range(10)])
def best_digit(ctx, w, h, name):
    outlined_digit(ctx, w, h, name[5], YELLOW, shade(MASTER, 0.5), 24)


@paints("num_y_colon0.png", "num_y_colon1.png")
def best_separator(ctx, w, h, name):
    if name == "num_y_colon0.png":
        circle(ctx, w / 2, h / 2 - 5, 2.6, YELLOW)
    circle(ctx, w / 2, h / 2 + 6, 2.6, YELLOW)


@paints("unlock_master.png")
def unlock_title(ctx, w, h, name):
    ribbon(ctx, w, h, "MASTER LOCKED", MASTER)


@paints("unlock_content.png")
def unlock_content(ctx, w, h, name):
    for (key, (label, _, _, colour)), cy in zip(CLASSES.items(), (50, 140, 235)):
        fill_rrect(ctx, 4, cy - 34, w - 8, 68, 16, shade(colour, 1.75))
        text(ctx, f"Clear {label}", 22, cy - 9, 22, shade(colour, 0.7), max_w=210, align="l")
        text(ctx, "with any time", 22, cy + 16, 14, WARM_GREY, align="l")
        circle(ctx, 295, cy, 24, WHITE)
        circle(ctx, 295, cy, 24, shade(colour, 1.5), 0.5)


@paints("clear.png")
def clear_stamp(ctx, w, h, name):
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-0.18)
    rrect(ctx, -40, -17, 80, 34, 8)
    rgb(ctx, RED)
    ctx.set_line_width(4)
    ctx.stroke()
    text(ctx, "CLEAR", 0, 0, 20, RED, max_w=66)


SIDE_ICONS = {
    "slide_multi.png": (CORAL, swords),
    "slide_achieve.png": (YELLOW_DARK, trophy),
    "slide_leader.png": (BLUE, podium),
    "slide_friend.png": (GREEN, people),
    "slide_invite.png": (TEAL, envelope),
}


def side_plate(ctx, w, h, colour, icon):
    plate(ctx, 1, 1, w - 2, h - 2, 20, WHITE, lip=(214, 204, 190), depth=6)
    circle(ctx, 50, (h - 6) / 2, 32, colour)
    if icon is envelope:
        envelope(ctx, 50, (h - 6) / 2, 20, WHITE, colour)
    elif icon is trophy:
        trophy(ctx, 50, (h - 6) / 2, 22, WHITE)
    else:
        icon(ctx, 50, (h - 6) / 2, 20)


@paints(*SIDE_ICONS)
def side_button(ctx, w, h, name):
    side_plate(ctx, w, h, *SIDE_ICONS[name])


@paints("slide_signin.png", "slide_signout.png")
def sign_button(ctx, w, h, name):
    signin = name == "slide_signin.png"
    side_plate(ctx, w, h, GREEN if signin else GREY_DARK, person)
    text(ctx, "SIGN IN" if signin else "SIGN OUT", w / 2 + 33, (h - 6) / 2, 26, INK, max_w=190)


@paints("slide.png")
def side_panel(ctx, w, h, name):
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    ctx.line_to(w, h)
    ctx.line_to(36, h)
    ctx.arc(36, h - 36, 36, math.pi / 2, math.pi)
    ctx.close_path()
    rgb(ctx, CREAM)
    ctx.fill()
    fill_rrect(ctx, 0, 0, 8, h - 36, 0, CORAL)
