#!/usr/bin/python3
# Art generator: reads names.txt, draws every frame and image file it lists, packs the frames into
# assets/main.png + main.plist, writes the separate files under assets/, and a contact sheet under out/.
import argparse
import filecmp
import importlib
import io
import os
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import flags  # noqa: E402
from draw import surface, to_image  # noqa: E402
from packer import pack  # noqa: E402
from plist import atlas_plist  # noqa: E402
from registry import PAINTERS  # noqa: E402

# The painters register themselves when their module is imported.
for module in ("cells", "desktop_help", "help", "hud", "menus", "popups", "screens"):
    importlib.import_module(module)

ROOT = os.path.dirname(os.path.dirname(HERE))
LANGS = ("e", "k", "j")
KINDS = ("frame", "file", "both")


def expand(name):
    if "{l}" in name:
        return [name.replace("{l}", letter) for letter in LANGS]
    if "{code}" in name:
        return [name.replace("{code}", code) for code in flags.all_codes()]
    return [name]


def read_names(path):
    """Entries (name, width, height, kind, description) in file order, patterns expanded."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            row = raw.strip()
            if not row or row.startswith("#"):
                continue
            parts = row.split(None, 3)
            if len(parts) < 4 or parts[2] not in KINDS or "x" not in parts[1]:
                raise ValueError(f"{path}:{number}: expected 'name WxH kind description'")
            w, h = (int(v) for v in parts[1].split("x"))
            for name in expand(parts[0]):
                entries.append((name, w, h, parts[2], parts[3]))
    seen = set()
    for name, *_ in entries:
        if name in seen:
            raise ValueError(f"{name} listed twice")
        seen.add(name)
    return entries


def render(name, w, h):
    painter = PAINTERS.get(name)
    if painter is None:
        raise KeyError(f"no painter for {name}")
    surf, ctx = surface(w, h)
    painter(ctx, w, h, name)
    return to_image(surf)


def encode(img, name):
    buf = io.BytesIO()
    if name.endswith(".webp"):
        img.save(buf, "WEBP", lossless=True, quality=100, method=6)
    else:
        img.save(buf, "PNG", optimize=True)
    return buf.getvalue()


def build(out_assets, out_dir):
    entries = read_names(os.path.join(HERE, "names.txt"))
    unused = set(PAINTERS) - {e[0] for e in entries}
    if unused:
        raise ValueError(f"painters for names not listed: {sorted(unused)}")
    frames = []
    written = []
    for name, w, h, kind, _ in entries:
        img = render(name, w, h)
        if kind in ("frame", "both"):
            frames.append((name, img))
        if kind in ("file", "both"):
            path = os.path.join(out_assets, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(encode(img, name))
            written.append(name)
    frames.sort(key=lambda item: item[0])
    size, places = pack([img.size for _, img in frames], os.path.join(out_dir, "build"))
    sheet = Image.new("RGBA", size, (0, 0, 0, 0))
    layout = []
    for (name, img), (x, y) in zip(frames, places):
        sheet.paste(img, (x, y))
        layout.append((name, x, y, img.size[0], img.size[1]))
    with open(os.path.join(out_assets, "main.png"), "wb") as f:
        f.write(encode(sheet, "main.png"))
    with open(os.path.join(out_assets, "main.plist"), "w", encoding="utf-8", newline="\n") as f:
        f.write(atlas_plist(layout, size))
    return frames, layout, size, written


def contact_sheet(frames, path, columns=10, cell=(180, 150)):
    """Every frame on a checkerboard with its name, for looking at the art."""
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
    rows = (len(frames) + columns - 1) // columns
    sheet = Image.new("RGB", (columns * cell[0], rows * cell[1]), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    for i, (name, img) in enumerate(frames):
        x0, y0 = (i % columns) * cell[0], (i // columns) * cell[1]
        for cy in range(y0, y0 + cell[1] - 20, 10):
            for cx in range(x0, x0 + cell[0], 10):
                shade_ = 214 if ((cx - x0) // 10 + (cy - y0) // 10) % 2 else 236
                draw.rectangle([cx, cy, cx + 9, cy + 9], fill=(shade_, shade_, shade_))
        scale = min(1.0, (cell[0] - 8) / img.size[0], (cell[1] - 28) / img.size[1])
        shown = img.resize((max(1, int(img.size[0] * scale)), max(1, int(img.size[1] * scale))), Image.LANCZOS)
        sheet.paste(shown, (x0 + (cell[0] - shown.size[0]) // 2, y0 + (cell[1] - 20 - shown.size[1]) // 2), shown)
        draw.text((x0 + 3, y0 + cell[1] - 17), f"{name} {img.size[0]}x{img.size[1]}", fill=(0, 0, 0), font=font)
    sheet.save(path)


def check():
    """Regenerate into a scratch tree and compare every byte with the committed output."""
    with tempfile.TemporaryDirectory() as tmp:
        _, _, _, written = build(tmp, os.path.join(ROOT, "out"))
        names = written + ["main.png", "main.plist"]
        stale = [n for n in names if not filecmp.cmp(os.path.join(tmp, n), os.path.join(ROOT, "assets", n),
                                                     shallow=False)
                 if os.path.exists(os.path.join(ROOT, "assets", n))]
        missing = [n for n in names if not os.path.exists(os.path.join(ROOT, "assets", n))]
    for n in missing:
        print(f"missing: assets/{n}")
    for n in stale:
        print(f"differs: assets/{n}")
    return 1 if stale or missing else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--check", action="store_true", help="verify the committed art is what the generator makes")
    args = parser.parse_args()
    if args.check:
        return check()
    out_dir = os.path.join(ROOT, "out")
    os.makedirs(out_dir, exist_ok=True)
    frames, _, size, written = build(os.path.join(ROOT, "assets"), out_dir)
    contact_sheet(frames, os.path.join(out_dir, "contact_sheet.png"))
    for page in range(0, len(frames), 40):
        contact_sheet(frames[page:page + 40], os.path.join(out_dir, f"contact_page{page // 40 + 1}.png"), columns=8)
    files = [(n, Image.open(os.path.join(ROOT, "assets", n)).convert("RGBA")) for n in written
             if not n.startswith("flag/")]
    contact_sheet(files, os.path.join(out_dir, "files_sheet.png"), columns=8)
    flag_files = [(n, Image.open(os.path.join(ROOT, "assets", n)).convert("RGBA").resize((72, 48), Image.NEAREST))
                  for n in written if n.startswith("flag/") and not n[5:7].isupper()]
    contact_sheet(flag_files, os.path.join(out_dir, "flags_sheet.png"), columns=16, cell=(90, 70))
    print(f"{len(frames)} frames on a {size[0]} x {size[1]} sheet, {len(written)} separate files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
