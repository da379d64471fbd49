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


def pack(sizes, build_dir):
    """Return (sheet size, positions) for frames of the given sizes, on the smallest power-of-two sheet."""
    exe = helper(build_dir)
    candidates = sorted({(w, h) for w in (256, 512, 1024, 2048) for h in (256, 512, 1024, 2048)
                         if w >= h}, key=lambda s: (s[0] * s[1], s[0]))
    for width, height in candidates:
        # One pixel of padding on the sheet's top and left edges as well.
        placed = try_pack(exe, width - 1, height - 1, sizes)
        if placed:
            return (width, height), [(x + 1, y + 1) for x, y in placed]
    raise RuntimeError(f"frames do not fit a {MAX_SIDE} x {MAX_SIDE} sheet")
