# Board cell faces, 73 x 73: closed faces per tool mode, opened numbers, flags and mines,
# each with the warning-tinted variant used on the cell whose mine was hit before a continue.
from draw import BLACK, RED, WHITE, circle, fill_rrect, rgb, shade, text
from icons import burst, cross, flag, lens, mine
from registry import paints

CLOSED = (112, 158, 214)
CLOSED_HIT = (226, 112, 112)
OPEN_FACE = (244, 239, 226)
OPEN_EDGE = (214, 204, 186)
NUMBER_COLOURS = {
    1: (24, 86, 232), 2: (28, 142, 40), 3: (222, 30, 30), 4: (22, 28, 142),
    5: (138, 20, 34), 6: (0, 140, 140), 7: (18, 18, 18), 8: (124, 124, 124),
}


def closed(ctx, base):
    """A raised tile: lighter rim on top, darker lip below and at both sides, filling the cell to
    its edges. The side lips meet between neighbours as a line as strong as the lip below, so a
    large board shrunk to a few pixels per cell still reads as columns as well as rows."""
    fill_rrect(ctx, 0, 0, 73, 73, 9, shade(base, 0.72))
    fill_rrect(ctx, 3.5, 0, 66, 66, 8, shade(base, 1.25))
    fill_rrect(ctx, 6.5, 3, 60, 61, 6, base)


def opened(ctx, face=OPEN_FACE):
    rgb(ctx, OPEN_EDGE)
    ctx.rectangle(0, 0, 73, 73)
    ctx.fill()
    rgb(ctx, face)
    ctx.rectangle(1.5, 1.5, 70, 70)
    ctx.fill()


def hit_mark(ctx):
    """The small dark ring in the corner that tells where the mine went off."""
    circle(ctx, 60, 12, 7, shade(CLOSED_HIT, 0.55))
    circle(ctx, 60, 12, 3.2, WHITE)


@paints("block000.png", "block100.png")
def closed_dig(ctx, w, h, name):
    closed(ctx, CLOSED_HIT if name == "block100.png" else CLOSED)
    if name == "block100.png":
        hit_mark(ctx)


@paints("block_flag2.png", "block_flag4.png")
def closed_flag_mode(ctx, w, h, name):
    hit = name == "block_flag4.png"
    closed(ctx, CLOSED_HIT if hit else CLOSED)
    ctx.push_group()
    flag(ctx, 36.5, 33, 17, cloth=WHITE, pole=WHITE)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(0.45)
    if hit:
        hit_mark(ctx)


@paints("block_lens.png", "block_lens2.png")
def closed_hint_mode(ctx, w, h, name):
    hit = name == "block_lens2.png"
    closed(ctx, CLOSED_HIT if hit else CLOSED)
    ctx.push_group()
    lens(ctx, 36.5, 33, 19, rim=WHITE, glass=shade(CLOSED_HIT if hit else CLOSED, 1.4))
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(0.7)
    if hit:
        hit_mark(ctx)


@paints("block001.png", "block101.png")
def pressed_or_blank(ctx, w, h, name):
    opened(ctx, (244, 214, 210) if name == "block101.png" else OPEN_FACE)


@paints(*[f"block_num{n}.png" for n in range(1, 9)])
def number(ctx, w, h, name):
    n = int(name[len("block_num"):-4])
    opened(ctx)
    text(ctx, str(n), 36.5, 36.5, 56, NUMBER_COLOURS[n], outline=(NUMBER_COLOURS[n], 1.6))


@paints("block_flag.png", "block_flag3.png")
def flagged(ctx, w, h, name):
    hit = name == "block_flag3.png"
    closed(ctx, CLOSED_HIT if hit else CLOSED)
    flag(ctx, 37, 32, 24, cloth=(238, 36, 36) if not hit else (255, 236, 80), pole=BLACK)
    if hit:
        hit_mark(ctx)


@paints("block_mine001.png", "block_mine101.png")
def found_mine(ctx, w, h, name):
    opened(ctx, (255, 214, 120) if name == "block_mine101.png" else (206, 232, 170))
    mine(ctx, 36.5, 36.5, 25)


@paints("block_mine000.png")
def exploded(ctx, w, h, name):
    opened(ctx, RED)
    burst(ctx, 36.5, 36.5, 34, (255, 190, 60), points=10, inner=0.6)
    mine(ctx, 36.5, 36.5, 24)


@paints("block_mine002.png")
def wrong_flag(ctx, w, h, name):
    opened(ctx)
    flag(ctx, 37, 33, 24, cloth=(238, 36, 36))
    cross(ctx, 36.5, 36.5, 36, (30, 30, 36), width=6)
