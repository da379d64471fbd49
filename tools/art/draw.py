# Drawing primitives shared by every painter: surfaces, shapes, lettering and the palette.
# Everything is vector-drawn with cairo so the output is the same on every run.
import math

import cairo
import numpy as np
from PIL import Image

CREAM = (250, 248, 239)
CORAL = (246, 131, 131)
CORAL_DARK = (214, 92, 96)
ORANGE = (255, 160, 64)
ORANGE_DARK = (222, 118, 34)
YELLOW = (255, 206, 72)
YELLOW_DARK = (224, 164, 30)
TEAL = (56, 178, 168)
TEAL_DARK = (30, 136, 128)
BLUE = (88, 146, 222)
BLUE_DARK = (52, 104, 184)
GREEN = (96, 190, 92)
GREEN_DARK = (58, 146, 58)
GREY = (178, 174, 168)
GREY_DARK = (132, 128, 122)
INK = (74, 64, 58)
WARM_GREY = (117, 108, 99)
WHITE = (255, 255, 255)
BLACK = (24, 24, 28)
RED = (228, 52, 52)

# Lettering faces per language letter: (family, cairo weight, extra stroke for faces without a bold cut).
FONTS = {
    "e": ("DejaVu Sans", cairo.FONT_WEIGHT_BOLD, 0.0),
    "k": ("NanumSquareRound", cairo.FONT_WEIGHT_BOLD, 0.0),
    "j": ("IPAGothic", cairo.FONT_WEIGHT_NORMAL, 0.045),
}


def surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    return surf, cairo.Context(surf)


def to_image(surf):
    """Cairo premultiplied BGRA to a straight-alpha PIL RGBA image."""
    surf.flush()
    w, h = surf.get_width(), surf.get_height()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, surf.get_stride())
    bgra = buf[:, : w * 4].reshape(h, w, 4).astype(np.float32)
    alpha = bgra[:, :, 3:4]
    safe = np.where(alpha > 0, alpha, 1.0)
    rgb = np.where(alpha > 0, np.clip(bgra[:, :, :3] * 255.0 / safe + 0.5, 0, 255), 0)
    out = np.dstack([rgb[:, :, 2], rgb[:, :, 1], rgb[:, :, 0], bgra[:, :, 3]]).astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def rgb(ctx, colour, alpha=1.0):
    ctx.set_source_rgba(colour[0] / 255, colour[1] / 255, colour[2] / 255, alpha)


def shade(colour, k):
    """Darken (k < 1) or lighten (k > 1) a colour."""
    if k <= 1:
        return tuple(int(c * k) for c in colour)
    return tuple(int(c + (255 - c) * (k - 1)) for c in colour)


def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def fill_rrect(ctx, x, y, w, h, r, colour, alpha=1.0):
    rrect(ctx, x, y, w, h, r)
    rgb(ctx, colour, alpha)
    ctx.fill()


def circle(ctx, cx, cy, r, colour, alpha=1.0):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    rgb(ctx, colour, alpha)
    ctx.fill()


def poly(ctx, pts, colour, alpha=1.0):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    rgb(ctx, colour, alpha)
    ctx.fill()


def line(ctx, pts, colour, width, alpha=1.0, cap=cairo.LINE_CAP_ROUND):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    rgb(ctx, colour, alpha)
    ctx.set_line_width(width)
    ctx.set_line_cap(cap)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def plate(ctx, x, y, w, h, r, colour, lip=None, depth=5):
    """A flat raised plate: a darker lip below the face."""
    fill_rrect(ctx, x, y + depth, w, h - depth, r, lip or shade(colour, 0.78))
    fill_rrect(ctx, x, y, w, h - depth, r, colour)


def text(ctx, s, cx, cy, size, colour, lang="e", max_w=None, outline=None, shadow=None, align="c"):
    """Letter `s` with its ink centred on (cx, cy); shrunk to fit max_w. align 'l' puts the left edge at cx."""
    family, weight, extra = FONTS[lang]
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL, weight)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    if max_w and ext.width > max_w:
        size *= max_w / ext.width
        ctx.set_font_size(size)
        ext = ctx.text_extents(s)
    x = cx - ext.x_bearing if align == "l" else cx - (ext.x_bearing + ext.width / 2)
    y = cy - (ext.y_bearing + ext.height / 2)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if shadow:
        ctx.new_path()
        ctx.move_to(x, y + max(1.5, size * 0.06))
        ctx.text_path(s)
        rgb(ctx, shadow, 0.45)
        ctx.fill()
    if outline:
        ctx.new_path()
        ctx.move_to(x, y)
        ctx.text_path(s)
        rgb(ctx, outline[0])
        ctx.set_line_width(outline[1] * 2 + extra * size)
        ctx.stroke()
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.text_path(s)
    rgb(ctx, colour)
    if extra:
        ctx.set_line_width(extra * size)
        ctx.stroke_preserve()
    ctx.fill()
    return size


def banner_word(ctx, w, h, word, face, edge):
    """Large lettering with a thick outline and a drop shadow, for the sliding banners."""
    text(ctx, word, w / 2, h / 2, h * 0.82, face, max_w=w - 16, outline=(edge, 5), shadow=BLACK)


def button(ctx, w, h, colour, label=None, size=None, lang="e", r=None, depth=6, icon=None, label_colour=WHITE):
    """A rounded game button with its word centred on the face (left of an optional icon slot)."""
    plate(ctx, 1, 1, w - 2, h - 2, r if r is not None else min(18, h / 2 - 1), colour, depth=depth)
    face_h = h - 2 - depth
    cx = w / 2
    if icon:
        icon(ctx, 1 + face_h * 0.62, 1 + face_h / 2, face_h * 0.36)
        cx = w / 2 + face_h * 0.42
    if label:
        avail = w - 28 - (face_h * 0.84 if icon else 0)
        text(ctx, label, cx, 1 + face_h / 2, size or face_h * 0.46, label_colour, lang=lang,
             max_w=avail, outline=(shade(colour, 0.62), max(1.5, face_h * 0.05)))
