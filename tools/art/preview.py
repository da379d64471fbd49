#!/usr/bin/python3
# Mock screens composed from the generated art at the game's layout positions (480 x 800, origin
# bottom-left), written to out/preview_*.png so the fit of frames and labels can be looked at.
import os
import plistlib
import re
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


class Screen:
    def __init__(self, colour=(250, 248, 239)):
        self.img = Image.new("RGBA", (480, 800), colour + (255,))
        sheet = Image.open(os.path.join(ASSETS, "main.png"))
        with open(os.path.join(ASSETS, "main.plist"), "rb") as f:
            frames = plistlib.load(f)["frames"]
        self.frames = {}
        for name, info in frames.items():
            x, y, w, h = (int(v) for v in re.findall(r"-?\d+", info["frame"]))
            self.frames[name] = sheet.crop((x, y, x + w, y + h))

    def put(self, name, x, y, anchor=(0.5, 0.5), scale=1.0, size=None):
        img = self.frames[name] if name in self.frames else Image.open(os.path.join(ASSETS, name)).convert("RGBA")
        if size:
            img = nine_slice(img, size)
        if scale != 1.0:
            img = img.resize((max(1, round(img.size[0] * scale)), max(1, round(img.size[1] * scale))), Image.LANCZOS)
        left = round(x - img.size[0] * anchor[0])
        top = round(800 - y - img.size[1] * (1 - anchor[1]))
        self.img.paste(img, (left, top), img)

    def label(self, s, x, y, size, colour=(255, 255, 255), anchor="mm"):
        draw = ImageDraw.Draw(self.img)
        draw.text((x, 800 - y), s, fill=colour, font=ImageFont.truetype(FONT, size), anchor=anchor)

    def dim(self, alpha=165):
        self.img.alpha_composite(Image.new("RGBA", (480, 800), (0, 0, 0, alpha)))

    def save(self, name):
        self.img.save(os.path.join(ROOT, "out", name))


def nine_slice(img, size):
    w, h = img.size
    cw, ch = w // 3, h // 3
    out = Image.new("RGBA", size)
    xs = [(0, cw, 0, cw), (cw, w - cw, cw, size[0] - cw), (w - cw, w, size[0] - cw, size[0])]
    ys = [(0, ch, 0, ch), (ch, h - ch, ch, size[1] - ch), (h - ch, h, size[1] - ch, size[1])]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            out.paste(img.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0)), (dx0, dy0))
    return out


def popup_screen(y, size):
    """A greyed screen under the dimming layer with the nine-sliced popup centred at height y."""
    s = Screen((120, 120, 120))
    s.dim()
    s.put("popup.png", 240, y, size=size)
    return s


def board(s, columns, rows, faces):
    c = 6 / columns
    height = 73 * c * rows
    s.img.alpha_composite(Image.new("RGBA", (458, round(height + 20)), (246, 131, 131, 255)),
                          (11, round(800 - 369 - (height + 20) / 2)))
    for i in range(columns):
        for j in range(rows):
            name = faces(i, j)
            s.put(name, 21 + 73 * c * i + 73 * c / 2, 369 - height / 2 + 73 * c * j + 73 * c / 2, scale=c)


def hud():
    s = Screen()
    faces = ["block000.png", "block001.png", "block_num1.png", "block_num2.png", "block_num3.png", "block_flag.png"]
    board(s, 8, 10, lambda i, j: faces[(i * 3 + j * 5) % len(faces)] if j < 5 else "block000.png")
    s.put("top_single.png", 204, 691)
    s.label("27", 100, 691, 25, anchor="lm")
    s.label("11", 282, 691, 20, anchor="rm")
    s.label("01:05", 386, 691, 20, anchor="rm")
    s.put("pause.png", 439, 691)
    s.put("zoom000.png", 240, 625)
    s.put("zoom001.png", 240, 625)
    s.put("zoom002.png", 240 - 137.5 + 15 + 0.4 * 245, 625)
    s.put("button_dig.png", 310, 40)
    s.put("button_hint.png", 70, 40)
    s.label("3", 107, 28, 30)
    s.save("preview_hud.png")


def master_board():
    s = Screen()
    board(s, 60, 78, lambda i, j: ["block000.png", "block_num1.png", "block_num2.png", "block_num3.png",
                                    "block001.png", "block_flag.png", "block_num4.png", "block_mine000.png"]
          [(i // 3 + j // 4) % 8] if i < 40 else "block000.png")
    s.put("top_best.png", 204, 691)
    for k, (ch, x) in enumerate(zip("01:35", (90, 105, 115, 125, 140))):
        s.put("time_colon00.png" if ch == ":" else f"time_num{ch}.png", x, 691)
    s.put("time_colon01.png", 150, 691)
    s.put("time_num5.png", 158, 690, scale=0.8)
    s.put("time_num0.png", 167, 690, scale=0.8)
    s.put("top_multi.png", 204, 691 - 80)
    for i in range(3):
        s.put("multi_heart.png", 22 + 21 * i, 682 - 80)
        s.put("multi_heart.png", 388 - 21 * i, 682 - 80)
    s.put("flag/kr.png", 183, 691 - 80)
    s.put("flag/jp.png", 224, 691 - 80)
    s.label("ME", 25, 698 - 80, 15, (117, 108, 99))
    s.label("Rival", 395, 698 - 80, 15, (117, 108, 99), anchor="rm")
    s.label("12", 145, 688 - 80, 24, (0, 0, 0))
    s.label("9", 285, 688 - 80, 24, (0, 0, 0))
    s.put("multi_boom.png", 260, 691 - 80)
    s.save("preview_board.png")


def menu():
    s = Screen()
    s.put("title.png", 240, 615)
    s.put("bottombar.png", 240, 0, anchor=(0.5, 0))
    s.put("button_back.png", 39, 691)
    s.put("button_option.png", 441, 691)
    for x, anim, word in ((135, "button_single03.png", "main_stage"), (345, "button_multi02.png", "main_masters")):
        s.put("button_orange.png", x, 415)
        s.put(anim, x, 415 - 85 + 102)
        s.put(f"text_e/{word}_e.png", x, 415 - 85 + 28)
    s.put("button_orange2.png", 240, 285)
    s.put("text_k/main_multi_k.png", 240, 285)
    s.put("button_yellow.png", 345, 205)
    s.put("text_j/main_leader_j.png", 345, 205)
    s.put("button_yellow.png", 135, 205)
    s.put("text_e/main_achieve_e.png", 135, 205)
    s.put("more/moregames.png", 240, 120)
    s.put("more/more_480.png", 50, 30)
    s.put("bottom_share.png", 180, 30)
    s.put("res/etc/youtube_480x800.webp", 310, 30)
    s.put("bottom_control.png", 445, 30)
    s.save("preview_menu.png")


def time_attack():
    s = Screen()
    s.put("bg_box_9patch.png", 240, 337, size=(466, 662))
    s.put("button_back.png", 39, 691)
    s.put("mastermode.png", 275, 710, anchor=(0.5, 1))
    s.put("class_c01.png", 240, 590)
    s.put("class_b01.png", 240, 480)
    s.put("class_a00.png", 240, 370)
    s.put("class_master01.png", 240, 162)
    for name, x, y, k in (("num_y0.png", 272, 64, 1), ("num_y1.png", 290, 64, 1), ("num_y_colon0.png", 304, 64, 1),
                          ("num_y3.png", 317, 64, 1), ("num_y5.png", 335, 65, 1), ("num_y_colon1.png", 349, 65, 1),
                          ("num_y5.png", 360, 63, 0.8), ("num_y0.png", 373, 63, 0.8)):
        s.put(name, x, y, scale=k)
    s.save("preview_time.png")


def stages():
    s = Screen()
    s.put("bg_box_9patch.png", 240, 337, size=(466, 662))
    s.put("button_back.png", 39, 691)
    s.put("stagemode.png", 275, 710, anchor=(0.5, 1))
    cols = (75, 185, 295, 405, 405, 295, 185, 75)
    for row in range(4):
        y = row * 140 + 70
        s.put("line_h.png", 240, y)
        if row % 2 == 0:
            s.put("line_v.png", 480 - 75, y + 70)
        else:
            s.put("line_v.png", 75, y + 70)
    for st in range(1, 17):
        x, y = cols[(st - 1) % 8], ((st - 1) // 4) * 140 + 70
        s.put("box_orange.png" if st <= 11 else "box_gray.png", x, y)
        for k, d in enumerate(str(st)):
            s.put(f"num0{d}.png", x - (len(str(st)) - 1) * 10.5 + k * 21, y + 11)
        if st <= 10:
            s.put("clear_tag.png", x, y - 25)
        if st > 11:
            s.put("lock.png", x - 32, y + 32)
    s.put("tutorial.png", 75, 70 + 34)
    s.save("preview_stages.png")


def result():
    s = popup_screen(400, (420, 400))
    s.put("mine.png", 225, 520)
    s.label("7", 265, 520, 20, (0, 0, 0), anchor="lm")
    s.put("continue.png", 240, 430)
    s.put("res/ingame/buy.png", 240, 320)
    s.label("$0.99", 240, 320, 30)
    s.put("popup_close.png", 453, 605)
    s.put("check.png", 240, 45)
    s.put("button_continue.png", 390, 690)
    s.save("preview_continue.png")


def side_bar():
    s = Screen()
    s.dim()
    s.put("slide.png", 310, 429.5)
    for k, key in enumerate(("multi", "achieve", "leader", "friend", "invite")):
        y = 673 - 110 * k
        s.put(f"slide_{key}.png", 310, y)
        s.put(f"text_j/side_{key}_j.png", 310 - 150 + 150 + 33, y)
    s.put("slide_signin.png", 310, 123)
    s.save("preview_side.png")


def tips():
    s = Screen()
    s.put("more/board_v.png", 240, 400)
    s.put("more/top.png", 240, 800, anchor=(0.5, 1), size=(480, 90))
    s.put("more/bottom.png", 240, 0, anchor=(0.5, 0), size=(480, 90))
    s.put("tip/tip.png", 240, 555)
    s.put("tip/tip.png", 240, 250)
    s.put("tip/tip_item.png", 240, 680)
    s.put("tip/tip_open.png", 240, 375)
    s.put("tutorial_item.png", 240, 540)
    s.put("tutorial_open.png", 240, 235)
    s.put("more/button_more_v00.png", 60, 45)
    s.put("more/button_start_v_e00.png", 290, 45)
    s.put("more/button001.png", 170, 60)
    s.save("preview_tips.png")


def consent():
    s = Screen((0, 0, 0))
    s.put("res/gdpr/board.webp", 240, 400)
    s.put("res/gdpr/title_gdpr.webp", 240, 576)
    s.put("res/gdpr/content_gdpr.webp", 240, 464)
    s.put("res/gdpr/bt_close.webp", 422, 576)
    s.put("res/gdpr/learnmore.webp", 389, 368)
    s.put("res/gdpr/bt_agree_b.webp", 125, 272)
    s.put("res/gdpr/bt_disagree.webp", 355, 272)
    s.save("preview_consent.png")


def terms():
    s = Screen((40, 40, 40))
    s.put("res/agree/popup.png", 240, 650, size=(480, 300))
    s.put("res/agree/notice_check_00.png", 240, 450)
    s.put("res/agree/notice_check_01.png", 240 - 240 + 50, 450 - 35 + 35)
    s.put("res/agree/popup.png", 240, 250, size=(480, 300))
    s.put("res/agree/notice_check_00.png", 240, 50)
    s.save("preview_terms.png")


def popups_a():
    s = popup_screen(310, (390, 470))
    s.put("popup_close.png", 440, 550)
    s.put("text_scale.png", 240, 490)
    s.put("tutorial_scale.png", 240, 330)
    for k, x in enumerate((180, 220, 260, 300)):
        s.put("spot01.png" if k == 0 else "spot00.png", x, 190)
    s.put("button_help_next.png", 240, 125)
    s.save("preview_help.png")


def popups_b():
    s = popup_screen(345, (390, 510))
    s.put("popup_close.png", 441, 605)
    s.put("pause_soundon.png", 240, 543)
    s.put("res/gdpr/bt_option_gdpr.webp", 240, 450)
    s.put("review.png", 240, 359)
    s.put("facebook.png", 240, 267)
    s.put("uuid.png", 240, 175)
    s.label("UUID: 4f3a9c01d2e7", 255, 157, 15, (0, 0, 0))
    s.label("1.0.0", 240, 121, 17, (0, 0, 0))
    s.save("preview_settings.png")


def popups_c():
    s = popup_screen(310, (390, 470))
    s.put("every.png", 240, 490)
    s.put("+1.png", 240, 407)
    s.put("shine.png", 240, 303)
    s.put("item.png", 240, 303)
    s.put("button_get.png", 240, 125)
    s.put("popup.png", 240, 720, size=(460, 150))
    s.put("button_yes.png", 400, 700)
    s.put("button_no.png", 80, 700)
    s.put("more/moregames.png", 240, 700)
    s.save("preview_attendance.png")


def popups_d():
    s = popup_screen(310, (390, 470))
    s.put("popup_close.png", 441, 553)
    s.put("getitem.png", 240, 473)
    s.put("facebook_panel.png", 152, 300)
    s.put("facebook_like.png", 152, 286)
    s.put("arrow.png", 273, 300)
    s.put("item.png", 350, 308)
    s.put("facebook_hint_5.png", 365, 264)
    s.put("button_ok.png", 240, 132)
    s.save("preview_like.png")


def popups_e():
    s = popup_screen(345, (390, 410))
    s.put("popup_close.png", 440, 554)
    s.put("shop.png", 240, 475)
    s.put("item5.png", 150, 300)
    s.label("$0.99", 150 - 83 + 83, 300 - 100 + 40, 30, (0, 0, 0))
    s.put("item60.png", 330, 300)
    s.label("$4.99", 330, 300 - 100 + 40, 30, (0, 0, 0))
    s.put("stageclear00.png", 190, 735)
    s.put("stageclear01.png", 290, 655)
    s.save("preview_shop.png")


def results():
    s = Screen((120, 120, 120))
    s.dim()
    s.put("win.png", 240, 355)
    s.put("top_multi.png", 240, 250)
    s.put("lose.png", 240, 580)
    s.put("lose_heart.png", 240, 580 + 40 + 28)
    s.put("stageclear_time.png", 240, 150)
    s.label("01:05", 253, 150, 30)
    s.put("button_menu.png", 85, 40)
    s.put("how.png", 240, 40)
    s.put("button_retry.png", 395, 40)
    s.put("touch.png", 240, 760)
    s.save("preview_result.png")


def master_notice():
    s = popup_screen(295, (390, 470))
    s.put("unlock_master.png", 240, 475)
    s.put("unlock_content.png", 240, 295)
    for y in (385, 295, 200):
        s.put("clear.png", 365, y)
    s.put("button_ok.png", 240, 110)
    s.put("pause_menu.png", 240, 700)
    s.save("preview_notice.png")


if __name__ == "__main__":
    os.makedirs(os.path.join(ROOT, "out"), exist_ok=True)
    for build in (hud, master_board, menu, time_attack, stages, result, side_bar, tips, consent, terms, popups_a,
                  popups_b, popups_c, popups_d, popups_e, results, master_notice):
        build()
    sys.exit(0)
