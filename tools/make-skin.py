#!/usr/bin/env python3
"""Draws the program's embedded skin pictures (a green skin) with ImageMagick and writes
them as BMP files under resources/skin/, plus the tree's tick-state strip (bitmap 1027).

The sizes and depths are the ones the skinned frame and controls lay themselves out by;
the drawing is ours. Run from anywhere; the output is the same on every run for the same
ImageMagick and font (fonts-wqy-zenhei), and is committed.
"""
import os
import struct
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(TOP, "resources", "skin")
FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"

DEEP, MID, LIGHT, PALE = "#1E7B45", "#2FA05A", "#5CC27D", "#E8F6EC"
SMALL_DEEP, SMALL_MID = "#3E9A64", "#6CC08A"


def convert(args, path, depth):
    """Runs convert with the drawing arguments and writes a BMP of the given depth."""
    if depth == 32:
        tail = ["-alpha", "set", "-type", "TrueColorAlpha", "-define", "bmp:format=bmp4"]
    else:
        tail = ["-alpha", "off", "-type", "TrueColor", "-define", "bmp:format=bmp3"]
    subprocess.run(["convert"] + args + tail + ["-strip", path], check=True)
    if depth == 32:
        plain_32_bit_header(path)


def plain_32_bit_header(path):
    """Rewrites a 32-bit BMP with the plain 40-byte header and BI_RGB, the form resource
    compilers and LoadImage take everywhere. Its pixels are already blue, green, red,
    alpha bytes, which is what BI_RGB means for 32 bits."""
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    header_size, width, height, planes, bits = struct.unpack_from("<IiiHH", data, 14)
    masks = struct.unpack_from("<IIII", data, 54) if header_size >= 56 else None
    if bits != 32 or (masks and masks != (0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)):
        raise SystemExit(f"{path}: unexpected 32-bit layout")
    pixels = data[offset:offset + width * abs(height) * 4]
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels)


def bmp(name):
    return os.path.join(OUT, name)


def gradient(w, h, top, bottom):
    return ["-size", f"{w}x{h}", f"gradient:{top}-{bottom}"]


def caption_piece(image_id, w, h, deep, mid, edge=None):
    """A piece of the caption band; edge draws the frame's outer line on one side."""
    args = gradient(w, h, mid, deep)
    if edge == "left":
        args += ["-fill", "#145A32", "-draw", f"line 0,0 0,{h - 1}", "-draw", "point 1,0"]
    elif edge == "right":
        args += ["-fill", "#145A32", "-draw", f"line {w - 1},0 {w - 1},{h - 1}", "-draw", f"point {w - 2},0"]
    args += ["-fill", "#FFFFFF40", "-draw", f"line 0,0 {w - 1},0"]
    convert(args, bmp(f"{image_id}.bmp"), 24)


def side_piece(image_id, w, h, deep, left_edge):
    args = ["-size", f"{w}x{h}", f"xc:{deep}", "-fill", "#145A32"]
    x = 0 if left_edge else w - 1
    args += ["-draw", f"line {x},0 {x},{h - 1}", "-fill", PALE, "-draw", f"line {w - 1 - x},0 {w - 1 - x},{h - 1}"]
    convert(args, bmp(f"{image_id}.bmp"), 24)


def bottom_piece(image_id, w, h, deep, edge=None):
    args = gradient(w, h, "#F4FBF6", "#D6EEDD") + ["-fill", deep, "-draw", f"line 0,{h - 1} {w - 1},{h - 1}"]
    if edge == "left":
        args += ["-fill", "#145A32", "-draw", f"line 0,0 0,{h - 1}"]
    elif edge == "right":
        args += ["-fill", "#145A32", "-draw", f"line {w - 1},0 {w - 1},{h - 1}"]
    convert(args, bmp(f"{image_id}.bmp"), 24)


def caption_buttons(image_id, w, h, deep, mid, lit):
    """Minimise, maximise and close, one third each; lit is the highlighted third or None."""
    third = w // 3
    args = gradient(w, h, mid, deep)
    for i in range(3):
        x0 = i * third
        x1 = w - 1 if i == 2 else x0 + third - 1
        if lit == i:
            args += ["-fill", "#E04848" if i == 2 else LIGHT, "-draw", f"roundrectangle {x0 + 1},1 {x1 - 1},{h - 2} 3,3"]
        cx, cy = (x0 + x1) // 2, h // 2
        args += ["-stroke", "#FFFFFF", "-strokewidth", "2", "-fill", "none"]
        if i == 0:
            args += ["-draw", f"line {cx - 5},{cy + 4} {cx + 5},{cy + 4}"]
        elif i == 1:
            args += ["-draw", f"rectangle {cx - 5},{cy - 4} {cx + 5},{cy + 5}"]
        else:
            args += ["-draw", f"line {cx - 4},{cy - 4} {cx + 4},{cy + 4}", "-draw", f"line {cx + 4},{cy - 4} {cx - 4},{cy + 4}"]
        args += ["-stroke", "none"]
    convert(args, bmp(f"{image_id}.bmp"), 24)


def labelled(image_id, w, h, depth, label, top, bottom, size=12, fill="#FFFFFF", border="#145A32"):
    """A rounded face with a label: tabs, buttons and pictures."""
    args = gradient(w, h, top, bottom)
    args += ["-fill", "none", "-stroke", border, "-draw", f"roundrectangle 0,0 {w - 1},{h - 1} 4,4", "-stroke", "none"]
    if label:
        args += ["-font", FONT, "-pointsize", str(size), "-fill", fill, "-gravity", "center", "-annotate", "+0+0", label]
    convert(args, bmp(f"{image_id}.bmp"), depth)


def action_face(image_id, label, icon, hover):
    """An 85 x 25 face of a main-window button: an icon and the action's name."""
    top, bottom = (LIGHT, MID) if hover else (MID, DEEP)
    args = gradient(85, 25, top, bottom)
    args += ["-fill", "none", "-stroke", "#145A32", "-draw", "roundrectangle 0,0 84,24 5,5"]
    args += ["-stroke", "#FFFFFF", "-strokewidth", "2", "-fill", "none"]
    if icon == "broom":
        args += ["-draw", "line 8,19 17,6", "-draw", "line 6,19 14,19", "-draw", "line 7,16 13,17"]
    elif icon == "magnifier":
        args += ["-draw", "circle 12,11 12,6", "-draw", "line 15,15 19,20"]
    elif icon == "bin":
        args += ["-draw", "rectangle 8,9 17,20", "-draw", "line 6,7 19,7", "-draw", "line 11,5 14,5"]
    elif icon == "stop":
        args += ["-fill", "#FFFFFF", "-draw", "rectangle 7,7 17,17", "-fill", "none"]
    elif icon == "pause":
        args += ["-draw", "line 9,7 9,18", "-draw", "line 15,7 15,18"]
    elif icon == "play":
        args += ["-fill", "#FFFFFF", "-draw", "polygon 8,6 8,19 19,12", "-fill", "none"]
    args += ["-stroke", "none", "-font", FONT, "-pointsize", "12", "-fill", "#FFFFFF", "-gravity", "west",
             "-annotate", "+26+0", label]
    convert(args, bmp(f"{image_id}.bmp"), 24)


def tick_states():
    """Bitmap 1027: no box, unticked, partly ticked, ticked; 13 x 13 each on pure green."""
    args = ["-size", "52x13", "xc:#00FF00"]
    for i in range(1, 4):
        x = i * 13
        args += ["-fill", "#FFFFFF", "-stroke", "#1E7B45", "-draw", f"rectangle {x + 1},1 {x + 11},11", "-stroke", "none"]
        if i == 2:
            args += ["-fill", "#5CC27D", "-draw", f"rectangle {x + 4},4 {x + 8},8"]
        if i == 3:
            args += ["-stroke", "#1E7B45", "-strokewidth", "2", "-fill", "none",
                     "-draw", f"polyline {x + 3},6 {x + 5},9 {x + 9},3", "-stroke", "none", "-strokewidth", "1"]
    convert(args, bmp("1027.bmp"), 24)


HAND = [
    "     ##         ",
    "    #..#        ",
    "    #..#        ",
    "    #..#        ",
    "    #..###      ",
    "    #..#..###   ",
    "    #..#..#..## ",
    " ## #..#..#..#.#",
    "#..##........#.#",
    "#...#..........#",
    " #.............#",
    "  #............#",
    "  #...........# ",
    "   #..........# ",
    "    #........#  ",
    "    ##########  ",
]


def hand_cursor():
    """Cursor 131: a pointing hand, 32 x 32 monochrome, hot spot at the finger tip."""
    size = 32
    xor_rows, and_rows = [], []
    for y in range(size):
        xor_bits, and_bits = 0, (1 << size) - 1
        row = HAND[y] if y < len(HAND) else ""
        for x, ch in enumerate(row):
            bit = 1 << (size - 1 - x)
            if ch in "#.":
                and_bits &= ~bit  # opaque
            if ch == ".":
                xor_bits |= bit  # white inside, black outline
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    # DIB rows go bottom-up.
    xor_mask = b"".join(reversed(xor_rows))
    and_mask = b"".join(reversed(and_rows))
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor_mask) + len(and_mask), 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = info + palette + xor_mask + and_mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, 5, 0, len(image), 6 + 16)
    with open(os.path.join(OUT, "hand.cur"), "wb") as out:
        out.write(header + entry + image)


def program_icon():
    """Icon 128: a green rounded square with a white Q, in 48, 32 and 16 pixels."""
    args = ["-size", "48x48", "xc:none", "-fill", MID, "-stroke", DEEP, "-strokewidth", "2",
            "-draw", "roundrectangle 2,2 45,45 9,9", "-stroke", "none", "-fill", "#FFFFFF", "-font", FONT,
            "-pointsize", "34", "-gravity", "center", "-annotate", "+0+0", "Q", "-define", "icon:auto-resize=48,32,16"]
    subprocess.run(["convert"] + args + [os.path.join(OUT, "quibcleaner.ico")], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    hand_cursor()
    program_icon()
    # The frame and its small variant.
    for ids, deep, mid in (((132, 134, 135, 137, 138, 139, 140, 141), DEEP, MID),
                           ((146, 147, 148, 152, 151, 149, 150, 153), SMALL_DEEP, SMALL_MID)):
        top_left, top_right, top, left, right, bottom_left, bottom_right, bottom = ids
        caption_piece(top_left, 5, 31, deep, mid, "left")
        caption_piece(top_right, 5, 31, deep, mid, "right")
        caption_piece(top, 773, 31, deep, mid)
        side_piece(left, 5, 17, deep, True)
        side_piece(right, 5, 17, deep, False)
        bottom_piece(bottom_left, 5, 28, deep, "left")
        bottom_piece(bottom_right, 5, 28, deep, "right")
        bottom_piece(bottom, 108, 28, deep)
    for image_id, lit in ((142, None), (143, 2), (144, 0), (145, 1)):
        caption_buttons(image_id, 105, 20, DEEP, MID, lit)
    for image_id, lit in ((154, None), (155, 2), (156, 0)):
        caption_buttons(image_id, 75, 20, SMALL_DEEP, SMALL_MID, lit)
    caption_buttons(157, 77, 33, SMALL_DEEP, SMALL_MID, 1)
    # Pictures the skin carries but no control of this program draws.
    for image_id, w, h, depth, label in ((158, 119, 43, 32, "介绍"), (160, 119, 41, 32, "扫描"), (162, 119, 41, 32, "更新"),
                                         (164, 221, 37, 24, "保护"), (166, 119, 41, 32, "选项"), (168, 119, 41, 32, "支持"),
                                         (170, 119, 41, 32, "知识"), (172, 70, 70, 32, "推荐"), (174, 73, 25, 32, ""),
                                         (176, 119, 41, 32, "扫描木马"), (178, 84, 33, 24, "")):
        labelled(image_id, w, h, depth, label, MID, DEEP, 14)
        labelled(image_id + 1, w, h, depth, label, LIGHT, MID, 14)
    labelled(180, 40, 40, 32, "Q", LIGHT, DEEP, 24)
    # The default face of every skinned push button.
    labelled(130, 60, 20, 24, "", MID, DEEP)
    labelled(129, 60, 20, 32, "", LIGHT, MID)
    # The main window's buttons.
    for (normal, hover), label, icon in (((186, 187), "一键清理", "broom"), ((192, 193), "开始扫描", "magnifier"),
                                          ((190, 191), "立即清理", "bin"), ((195, 196), "停止", "stop"),
                                          ((197, 198), "暂停", "pause"), ((199, 201), "继续", "play")):
        action_face(normal, label, icon, False)
        action_face(hover, label, icon, True)
    tick_states()


if __name__ == "__main__":
    sys.exit(main())
