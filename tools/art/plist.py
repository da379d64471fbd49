# Writes the atlas description in the common packer property-list format (format 2).
from xml.sax.saxutils import escape


def atlas_plist(layout, size, texture="main.png"):
    """layout: (name, x, y, w, h) per frame, in the order to write them."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "    <dict>", "        <key>frames</key>", "        <dict>"]
    for name, x, y, w, h in layout:
        out += [f"            <key>{escape(name)}</key>", "            <dict>",
                "                <key>frame</key>", f"                <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>",
                "                <key>offset</key>", "                <string>{0,0}</string>",
                "                <key>rotated</key>", "                <false/>",
                "                <key>sourceColorRect</key>", f"                <string>{{{{0,0}},{{{w},{h}}}}}</string>",
                "                <key>sourceSize</key>", f"                <string>{{{w},{h}}}</string>",
                "            </dict>"]
    out += ["        </dict>", "        <key>metadata</key>", "        <dict>",
            "            <key>format</key>", "            <integer>2</integer>",
            "            <key>realTextureFileName</key>", f"            <string>{texture}</string>",
            "            <key>size</key>", f"            <string>{{{size[0]},{size[1]}}}</string>",
            "            <key>textureFileName</key>", f"            <string>{texture}</string>",
            "        </dict>", "    </dict>", "</plist>", ""]
    return "\n".join(out)
