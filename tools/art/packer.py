# Atlas layout: compiles the stb_rect_pack helper once and finds the smallest sheet that holds every frame.
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
PADDING = 2
MAX_SIDE = 2048


def helper(build_dir):
    exe = os.path.join(build_dir, "pack")
    src = os.path.join(HERE, "pack.c")
    if not os.path.exists(exe) or os.path.getmtime(exe) < os.path.getmtime(src):
        os.makedirs(build_dir, exist_ok=True)
        subprocess.run(["cc", "-O2", "-std=c99", "-o", exe, src], check=True)
    return exe


def try_pack(exe, width, height, sizes):
    feed = f"{width} {height} {len(sizes)}\n" + "".join(f"{w + PADDING} {h + PADDING}\n" for w, h in sizes)
    run = subprocess.run([exe], input=feed, capture_output=True, text=True)
    if run.returncode != 0:
        return None
    return [tuple(int(v) for v in row.split()) for row in run.stdout.split("\n") if row]


def fit(exe, width, height, sizes):
    # One pixel of padding on the sheet's top and left edges as well.
    placed = try_pack(exe, width - 1, height - 1, sizes)
    return [(x + 1, y + 1) for x, y in placed] if placed else None


def pack(sizes, build_dir):
    """Return (sheet size, positions): the smallest power-of-two sheet up to 2048 x 1024, else a sheet
    2048 wide of the least height (a multiple of 16) that holds every frame."""
    exe = helper(build_dir)
    candidates = sorted({(w, h) for w in (256, 512, 1024, 2048) for h in (256, 512, 1024) if w >= h},
                        key=lambda s: (s[0] * s[1], s[0]))
    for width, height in candidates:
        placed = fit(exe, width, height, sizes)
        if placed:
            return (width, height), placed
    if not fit(exe, MAX_SIDE, MAX_SIDE, sizes):
        raise RuntimeError(f"frames do not fit a {MAX_SIDE} x {MAX_SIDE} sheet")
    low, high = 1024, MAX_SIDE
    while high - low > 16:
        mid = (low + high) // 32 * 16
        if fit(exe, MAX_SIDE, mid, sizes):
            high = mid
        else:
            low = mid
    return (MAX_SIDE, high), fit(exe, MAX_SIDE, high, sizes)
