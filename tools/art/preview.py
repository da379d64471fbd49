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
    s = Screen((120, 120, 120))
    s.dim()
    s.put("popup.png", 240, 400, size=(420, 400))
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


if __name__ == "__main__":
    os.makedirs(os.path.join(ROOT, "out"), exist_ok=True)
    for build in (hud, master_board, menu, time_attack, stages, result, side_bar):
        build()
    sys.exit(0)
