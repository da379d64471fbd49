# Separate image files: the splash logo, tips screen parts, cross-promotion buttons, the continue
# buy button, the bottom-bar video icon, the consent screen pictures (WebP) and the terms check box.
import math

import cairo

from draw import (BLUE, CORAL, CORAL_DARK, CREAM, FONTS, GREEN, GREY, GREY_DARK, INK, ORANGE, TEAL, WARM_GREY, WHITE,
                  button, circle, fill_rrect, plate, poly, rgb, shade, text)
from icons import check, cross, grid_icon, hand, play
from menus import logo
from registry import paints


@paints("etc/CI_tellune480x800.png")
def splash(ctx, w, h, name):
    logo(ctx, w / 2, h / 2 - 90, 380)
    text(ctx, "a mine-finding puzzle", w / 2, h / 2 + 70, 20, WARM_GREY)


@paints("more/board_v.png")
def tips_background(ctx, w, h, name):
    rgb(ctx, CREAM)
    ctx.paint()
    for j in range(0, h, 80):
        for i in range(0, w, 80):
            if (i // 80 + j // 80) % 2 == 0:
                fill_rrect(ctx, i + 10, j + 10, 60, 60, 12, (242, 236, 222))


@paints("more/top.png", "more/bottom.png")
def tips_bar(ctx, w, h, name):
    rgb(ctx, CORAL)
    ctx.paint()
    edge = 0 if name == "more/bottom.png" else h - 6
    rgb(ctx, CORAL_DARK)
    ctx.rectangle(0, edge, w, 6)
    ctx.fill()


@paints("more/button_more_v00.png", "more/button_more_v01.png")
def tips_more(ctx, w, h, name):
    pressed = name.endswith("01.png")
    button(ctx, w, h, shade(BLUE, 0.8) if pressed else BLUE, "MORE", size=24)


@paints("more/button_start_v_e00.png", "more/button_start_v_e01.png")
def tips_start(ctx, w, h, name):
    pressed = name.endswith("01.png")
    button(ctx, w, h, shade(GREEN, 0.8) if pressed else GREEN, "START", size=34, icon=play)


def pointer_frame(ctx, dy, ring):
    """The tips screen's pointer; dy lowers it for the tap frames, ring marks the press."""
    if ring:
        ctx.new_path()
        ctx.arc(22, 82, 11, 0, 2 * math.pi)
        rgb(ctx, ORANGE)
        ctx.set_line_width(3)
        ctx.stroke()
    hand(ctx, 22, 80 + dy, 0.95)


@paints("more/button000.png", "more/button001.png", "more/button002.png")
def pointer(ctx, w, h, name):
    step = int(name[-5])
    pointer_frame(ctx, (-6, -2, 2)[step], step == 2)


@paints("more/moregames.png")
def more_games(ctx, w, h, name):
    button(ctx, w, h, TEAL, "MORE GAMES", size=20, icon=grid_icon)


@paints("more/more_480.png")
def more_icon(ctx, w, h, name):
    fill_rrect(ctx, 2, 2, w - 4, h - 4, 14, CORAL_DARK)
    grid_icon(ctx, w / 2, h / 2, 14)


@paints("res/etc/youtube_480x800.webp")
def video_icon(ctx, w, h, name):
    """A film camera: the video channel button of the bottom bar."""
    fill_rrect(ctx, 2, 2, w - 4, h - 4, 14, CORAL_DARK)
    circle(ctx, w / 2 - 9, h / 2 - 9, 6, WHITE)
    circle(ctx, w / 2 + 5, h / 2 - 9, 6, WHITE)
    fill_rrect(ctx, w / 2 - 17, h / 2 - 4, 24, 16, 3, WHITE)
    poly(ctx, [(w / 2 + 8, h / 2 + 4), (w / 2 + 17, h / 2 - 3), (w / 2 + 17, h / 2 + 11)], WHITE)


@paints("res/ingame/buy.png")
def buy(ctx, w, h, name):
    plate(ctx, 1, 1, w - 2, h - 2, 22, GREEN, depth=7)
    for x in (30, w - 30):
        circle(ctx, x, (h - 7) / 2, 14, (255, 210, 70))
        circle(ctx, x, (h - 7) / 2, 10, (240, 180, 40))


@paints("tip/tip.png")
def tip_panel(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, 26, shade(CORAL, 0.85))
    fill_rrect(ctx, 0, 0, w, h - 5, 26, CORAL)
    fill_rrect(ctx, 6, 6, w - 12, h - 17, 22, WHITE)


TIPS = {
    "tip/tip_scale.png": "Pinch with two fingers to zoom",
    "tip/tip_move.png": "Drag with one finger to move",
    "tip/tip_open.png": "Tap a closed cell to open it",
    "tip/tip_item.png": "Stuck? A hint opens a cell safely",
}


@paints(*TIPS)
def tip_text(ctx, w, h, name):
    # Set low in its strip: the strip's top meets the top of the tip's frame on the tips screen,
    # and the capitals need room below the frame's edge.
    text(ctx, TIPS[name], w / 2, h / 2 + 5, 24, CORAL_DARK, max_w=w - 12)


def wrap(ctx, words, size, width, lang="e"):
    family, weight, _ = FONTS[lang]
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL, weight)
    ctx.set_font_size(size)
    lines, current = [], ""
    for word in words.split():
        trial = f"{current} {word}".strip()
        if current and ctx.text_extents(trial).x_advance > width:
            lines.append(current)
            current = word
        else:
            current = trial
    lines.append(current)
    return lines


def paragraph(ctx, words, x, y, width, size, colour, leading=1.35):
    """Left-aligned wrapped text whose first line's centre is at y."""
    for k, row in enumerate(wrap(ctx, words, size, width)):
        text(ctx, row, x, y + k * size * leading, size, colour, align="l")


GDPR_NAVY = (40, 62, 110)


@paints("res/gdpr/board.webp")
def consent_board(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, 24, shade(GDPR_NAVY, 0.8))
    fill_rrect(ctx, 4, 4, w - 8, h - 8, 20, WHITE)
    fill_rrect(ctx, 4, 4, w - 8, 96, 20, (234, 240, 250))
    rgb(ctx, (234, 240, 250))
    ctx.rectangle(4, 60, w - 8, 40)
    ctx.fill()


TITLES = {"res/gdpr/title_gdpr.webp": "Your privacy", "res/gdpr/title_notice.webp": "Withdraw consent?"}


@paints(*TITLES)
def consent_title(ctx, w, h, name):
    text(ctx, TITLES[name], w / 2, h / 2, 28, GDPR_NAVY, max_w=w - 10)


CONTENT = {
    "res/gdpr/content_gdpr.webp":
        "We and our partners use data from your device, such as an advertising identifier, to show "
        "ads that suit you and to learn how the game is played. Tap AGREE to allow this. You can "
        "change your choice at any time in the settings.",
    "res/gdpr/content_notice.webp":
        "If you withdraw your consent, the game closes now. The next time you start it, we will ask "
        "you again. Do you want to withdraw your consent?",
}


@paints(*CONTENT)
def consent_text(ctx, w, h, name):
    paragraph(ctx, CONTENT[name], 6, 14, w - 12, 16, INK)


@paints("res/gdpr/learnmore.webp")
def learn_more(ctx, w, h, name):
    text(ctx, "Learn more", w / 2 - 8, h / 2, 17, BLUE)
    rgb(ctx, BLUE)
    ctx.rectangle(10, h - 8, w - 36, 1.5)
    ctx.fill()
    ctx.move_to(w - 18, h / 2 - 6)
    ctx.line_to(w - 11, h / 2)
    ctx.line_to(w - 18, h / 2 + 6)
    ctx.set_line_width(2.5)
    ctx.stroke()


@paints("res/gdpr/bt_close.webp")
def consent_close(ctx, w, h, name):
    circle(ctx, w / 2, h / 2, w / 2 - 1, GREY)
    cross(ctx, w / 2, h / 2, 13, WHITE, width=4)


CONSENT_BUTTONS = {
    "res/gdpr/bt_agree_a.webp": ("AGREE", GREEN),
    "res/gdpr/bt_agree_b.webp": ("AGREE", GREEN),
    "res/gdpr/bt_disagree.webp": ("DISAGREE", GREY_DARK),
    "res/gdpr/bt_yes.webp": ("YES", CORAL),
    "res/gdpr/bt_no.webp": ("NO", GREY_DARK),
    "res/gdpr/bt_option_gdpr.webp": ("PRIVACY", GDPR_NAVY),
}


@paints(*CONSENT_BUTTONS)
def consent_button(ctx, w, h, name):
    label, colour = CONSENT_BUTTONS[name]
    button(ctx, w, h, colour, label, size=min(28, h * 0.42))


@paints("res/agree/popup.png")
def terms_panel(ctx, w, h, name):
    fill_rrect(ctx, 0, 0, w, h, 20, (200, 200, 200))
    fill_rrect(ctx, 3, 3, w - 6, h - 6, 17, WHITE)


@paints("res/agree/notice_check_00.png")
def terms_check_row(ctx, w, h, name):
    fill_rrect(ctx, 6, 4, w - 12, h - 8, 16, (64, 64, 64))
    fill_rrect(ctx, 32, h / 2 - 18, 36, 36, 8, WHITE)
    fill_rrect(ctx, 35, h / 2 - 15, 30, 30, 6, (236, 236, 236))
    text(ctx, "위 내용을 읽었으며 이에 동의합니다.", 86, h / 2, 22, WHITE, lang="k", max_w=w - 110, align="l")


@paints("res/agree/notice_check_01.png")
def terms_tick(ctx, w, h, name):
    check(ctx, w / 2, h / 2, w / 2 - 2, GREEN, width=6)
