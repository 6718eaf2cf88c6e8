#!/usr/bin/env python3
"""Writes the app's pictures as SVG files into assets/sprites/.

The pictures are drawn here from a few shapes so that sizes and colours stay consistent; run it
again after changing a picture. Button labels are not part of the SVG: the app renders them on
the button when it loads the picture. A sprite with several frames is written as NAME.N.svg.
"""

import math
import pathlib

OUT = pathlib.Path(__file__).resolve().parent / "sprites"
ICONS = pathlib.Path(__file__).resolve().parent / "icons"

TEAL = "#00796B"
TEAL_DARK = "#00695C"
TEAL_LIGHT = "#80CBC4"
INDIGO = "#3949AB"
ORANGE = "#BF360C"
FB_BLUE = "#1565C0"
PURPLE = "#6A1B9A"
RED = "#C62828"
GREEN = "#2E7D32"
SLATE = "#37474F"
CARD = "#FFFFFF"
CARD_EDGE = "#EAD9C0"
FLOOR = "#BCAAA4"
MAT = "#FFE0B2"

# A button is as tall as its band allows, so that what the finger sees is what it can hit: 84 of
# the usual 100-unit bands; the start screen's buttons stand 70 apart, and its last band is 85
# high, so they are 68 (80 % of 85) and still leave a gap between them.
BUTTON_W, BUTTON_H = 520, 84
MENU_W, MENU_H = 480, 68


def svg(w, h, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
        f'viewBox="0 0 {w} {h}">\n{body}</svg>\n'
    )


def shade(color, factor):
    c = color.lstrip("#")
    r, g, b = (int(c[i : i + 2], 16) for i in (0, 2, 4))
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(v * factor))) for v in (r, g, b))


def write(name, text):
    (OUT / f"{name}.svg").write_text(text)


def pill(w, h, fill, stroke=None, radius=None):
    r = h / 2 if radius is None else radius
    edge = f' stroke="{stroke}" stroke-width="3"' if stroke else ""
    inset = 1.5 if stroke else 0
    return (
        f'<rect x="{inset}" y="{4 + inset}" width="{w - 2 * inset}" height="{h - 4 - 2 * inset}" '
        f'rx="{r}" fill="{shade(fill if not stroke else stroke, 0.7)}"/>\n'
        f'<rect x="{inset}" y="{inset}" width="{w - 2 * inset}" height="{h - 4 - 2 * inset}" '
        f'rx="{r}" fill="{fill}"{edge}/>\n'
    )


def button(name, color, w=BUTTON_W, h=BUTTON_H):
    write(name, svg(w, h, pill(w, h, color)))


# A figure is a set of joints in a 100 x 100 box; limbs are thick round strokes.
def limb(points, color, width):
    d = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return (
        f'<polyline points="{d}" fill="none" stroke="{color}" stroke-width="{width}" '
        f'stroke-linecap="round" stroke-linejoin="round"/>\n'
    )


def figure(pose, near=TEAL, far=TEAL_LIGHT, scale=1.0, dx=0.0, dy=0.0, width=9.0):
    def p(pt):
        return (dx + pt[0] * scale, dy + pt[1] * scale)

    w = width * scale
    out = ""
    for chain in pose.get("far", []):
        out += limb([p(q) for q in chain], far, w)
    out += limb([p(q) for q in pose["torso"]], near, w * 1.5)
    for chain in pose.get("near", []):
        out += limb([p(q) for q in chain], near, w)
    hx, hy = p(pose["head"])
    out += f'<circle cx="{hx:.1f}" cy="{hy:.1f}" r="{7.5 * scale:.1f}" fill="{near}"/>\n'
    return out


# Side views face right; the floor is at y = 95.
STAND = {
    "torso": [(50, 52), (50, 25)],
    "head": (51, 13),
    "far": [[(50, 52), (47, 74), (47, 95), (56, 95)], [(50, 27), (47, 40), (46, 52)]],
    "near": [[(50, 52), (52, 74), (52, 95), (61, 95)], [(50, 27), (53, 40), (54, 52)]],
}
SQUAT_HALF = {
    "torso": [(40, 62), (49, 36)],
    "head": (53, 25),
    "far": [[(40, 62), (58, 72), (52, 95), (61, 95)], [(49, 38), (62, 44), (74, 46)]],
    "near": [[(40, 62), (61, 75), (55, 95), (64, 95)], [(49, 38), (63, 46), (76, 48)]],
}
SQUAT_DEEP = {
    "torso": [(34, 71), (47, 46)],
    "head": (52, 35),
    "far": [[(34, 71), (57, 71), (55, 95), (64, 95)], [(47, 48), (62, 50), (78, 50)]],
    "near": [[(34, 71), (60, 73), (58, 95), (67, 95)], [(47, 48), (63, 52), (80, 52)]],
}
ALL_FOURS = {
    "torso": [(40, 60), (74, 56)],
    "head": (84, 49),
    "far": [[(40, 60), (44, 93), (22, 94)], [(74, 57), (77, 93)]],
    "near": [[(40, 60), (38, 93), (16, 94)], [(74, 57), (71, 93)]],
}
HIP_EXTENSION = {
    "torso": [(40, 60), (74, 56)],
    "head": (84, 49),
    "far": [[(40, 60), (42, 93), (20, 94)], [(74, 57), (77, 93)]],
    "near": [[(40, 60), (20, 58), (2, 57)], [(74, 57), (71, 93)]],
}
LUNGE = {
    "torso": [(44, 66), (45, 36)],
    "head": (46, 24),
    "far": [[(44, 66), (30, 84), (28, 91), (14, 93)], [(45, 38), (41, 52), (44, 64)]],
    "near": [[(44, 66), (68, 67), (68, 95), (77, 95)], [(45, 38), (49, 52), (47, 64)]],
}
# Front view: standing, feet about shoulder-width apart.
FRONT = {
    "torso": [(50, 54), (50, 25)],
    "head": (50, 13),
    "far": [],
    "near": [
        [(38, 27), (62, 27)],
        [(38, 27), (34, 42), (33, 56)],
        [(62, 27), (66, 42), (67, 56)],
        [(44, 54), (56, 54)],
        [(44, 54), (38, 75), (37, 95), (31, 95)],
        [(56, 54), (62, 75), (63, 95), (69, 95)],
    ],
}


def card(w, h, inner):
    return svg(
        w,
        h,
        f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="18" fill="{CARD}" '
        f'stroke="{CARD_EDGE}" stroke-width="3"/>\n{inner}',
    )


def floor(w, y, x0=12):
    return f'<rect x="{x0}" y="{y:.1f}" width="{w - 2 * x0}" height="5" rx="2.5" fill="{FLOOR}"/>\n'


def mat(w, y):
    return (
        f'<rect x="{w * 0.12:.1f}" y="{y:.1f}" width="{w * 0.76:.1f}" height="8" rx="4" '
        f'fill="{MAT}"/>\n'
    )


def bounds(pose, width=9.0):
    pts = [q for chain in pose.get("far", []) + pose.get("near", []) for q in chain]
    pts += pose["torso"]
    hx, hy = pose["head"]
    m = width * 0.75
    xs = [x for x, _ in pts]
    ys = [y for _, y in pts]
    return (min(min(xs) - m, hx - 7.5), min(min(ys) - m, hy - 7.5),
            max(max(xs) + m, hx + 7.5), max(max(ys) + m, hy + 7.5))


def exercise(name, w, h, poses):
    """Poses side by side, each scaled to fill its share of the card, feet on one mat."""
    pad = 6 if w < 120 else 14
    cell_w = (w - 2 * pad) / len(poses)
    cell_h = h - 2 * pad - 4
    fits = []
    for pose in poses:
        x0, y0, x1, y1 = bounds(pose)
        fits.append(min(cell_w / (x1 - x0), cell_h / (y1 - y0)))
    scale = min(fits)
    floor_y = h - pad - 4
    inner = mat(w, floor_y - 2)
    for i, pose in enumerate(poses):
        x0, y0, x1, y1 = bounds(pose)
        dx = pad + i * cell_w + (cell_w - (x1 - x0) * scale) / 2 - x0 * scale
        dy = floor_y - 95 * scale - 0.0
        inner += figure(pose, scale=scale, dx=dx, dy=dy)
    write(name, card(w, h, inner))


def arrow(x1, y1, x2, y2, color=ORANGE):
    ang = math.atan2(y2 - y1, x2 - x1)
    a1 = (x2 - 9 * math.cos(ang - 0.5), y2 - 9 * math.sin(ang - 0.5))
    a2 = (x2 - 9 * math.cos(ang + 0.5), y2 - 9 * math.sin(ang + 0.5))
    return (
        f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{color}" '
        f'stroke-width="4" stroke-linecap="round"/>\n'
        f'<polygon points="{x2:.1f},{y2:.1f} {a1[0]:.1f},{a1[1]:.1f} {a2[0]:.1f},{a2[1]:.1f}" '
        f'fill="{color}"/>\n'
    )


def starting_positions():
    # Below five lines of instructions that end at y = 370, centred at 520.
    w = h = 280
    s = 2.15
    # Squats and lunges: front view, feet under the shoulders.
    for name in ("spr_1_startingposition", "spr_3_startingposition"):
        dx, dy = (w - 100 * s) / 2, 20
        inner = mat(w, dy + 95 * s)
        inner += figure(FRONT, scale=s, dx=dx, dy=dy)
        for sx in (38, 62):
            x = dx + sx * s
            inner += (
                f'<line x1="{x:.1f}" y1="{dy + 30 * s:.1f}" x2="{x:.1f}" y2="{dy + 96 * s:.1f}" '
                f'stroke="{ORANGE}" stroke-width="3" stroke-dasharray="8,7"/>\n'
            )
        inner += arrow(dx + 50 * s, dy + 100 * s + 6, dx + 38 * s + 2, dy + 100 * s + 6)
        inner += arrow(dx + 50 * s, dy + 100 * s + 6, dx + 62 * s - 2, dy + 100 * s + 6)
        write(name, card(w, h, inner))
    # Hip extensions: on hands and knees, the leg that will rise drawn faintly where it goes.
    dx, dy = (w - 100 * s) / 2, 30
    inner = mat(w, dy + 94 * s)
    inner += limb(
        [(dx + 40 * s, dy + 60 * s), (dx + 20 * s, dy + 58 * s), (dx + 2 * s, dy + 57 * s)],
        "#E0F0EE",
        9 * s,
    )
    inner += figure(ALL_FOURS, scale=s, dx=dx, dy=dy)
    inner += arrow(dx + 14 * s, dy + 86 * s, dx + 10 * s, dy + 66 * s)
    write("spr_2_startingposition", card(w, h, inner))


def progress_bars():
    w, h = 440, 56
    for stage, share in ((1, 0.0), (2, 1 / 3), (3, 2 / 3)):
        body = f'<rect x="0" y="0" width="{w}" height="{h}" rx="{h / 2}" fill="{SLATE}"/>\n'
        if share > 0:
            fw = w * share
            body += (
                f'<rect x="0" y="0" width="{fw:.1f}" height="{h}" rx="{h / 2}" fill="{GREEN}"/>\n'
            )
        for i in (1, 2):
            x = w * i / 3
            body += (
                f'<rect x="{x - 1.5:.1f}" y="8" width="3" height="{h - 16}" fill="#FFFFFF" '
                f'fill-opacity="0.35"/>\n'
            )
        write(f"spr_progress_bar_{stage}", svg(w, h, body))


def choices():
    for name in ("spr_easy", "spr_normal", "spr_hard"):
        write(f"{name}.0", svg(156, 54, pill(156, 54, TEAL, radius=14)))
        write(f"{name}.1", svg(156, 54, pill(156, 54, "#FFFFFF", stroke=TEAL, radius=14)))
    for level in range(1, 9):
        write(f"spr_{level}.0", svg(56, 56, pill(56, 56, TEAL, radius=14)))
        write(f"spr_{level}.1", svg(56, 56, pill(56, 56, "#FFFFFF", stroke=TEAL, radius=14)))


def icon():
    # Four frames of one squat: standing, going down, at the bottom, coming up.
    size = 220
    for frame, pose in enumerate((STAND, SQUAT_HALF, SQUAT_DEEP, SQUAT_HALF)):
        body = f'<circle cx="110" cy="110" r="106" fill="{TEAL}"/>\n'
        body += f'<circle cx="110" cy="110" r="92" fill="{shade(TEAL, 0.85)}"/>\n'
        body += f'<rect x="40" y="{18 + 95 * 1.7 - 2:.1f}" width="140" height="6" rx="3" fill="{TEAL_LIGHT}"/>\n'
        body += figure(pose, near="#FFFFFF", far="#B2DFDB", scale=1.7, dx=25, dy=18)
        write(f"spr_icon.{frame}", svg(size, size, body))
        if frame == 0:
            home_screen_icon(body, size)


def home_screen_icon(icon, size):
    """The installed app's icon: opaque and full-bleed, the round icon inside the middle 80 %
    that a system's mask always keeps, so that it can be cut to any shape (and iOS rounds it)."""
    full = 512
    scale = full * 0.8 / size
    offset = (full - size * scale) / 2
    body = f'<rect width="{full}" height="{full}" fill="{TEAL}"/>\n'
    body += f'<g transform="translate({offset:.1f} {offset:.1f}) scale({scale:.4f})">\n{icon}</g>\n'
    ICONS.mkdir(exist_ok=True)
    (ICONS / "app_icon.svg").write_text(svg(full, full, body))


def overlay_parts():
    write("ui_shade", svg(640, 1000, '<rect width="640" height="1000" fill="#000000" fill-opacity="0.55"/>\n'))
    write(
        "ui_panel",
        svg(
            560,
            600,
            f'<rect x="2" y="2" width="556" height="596" rx="28" fill="#FFFFFF" stroke="{CARD_EDGE}" '
            'stroke-width="4"/>\n',
        ),
    )
    write(
        "ui_field",
        svg(
            320,
            64,
            f'<rect x="2" y="2" width="316" height="60" rx="12" fill="#FFF8EE" stroke="{TEAL}" '
            'stroke-width="4"/>\n',
        ),
    )
    write("ui_key", svg(110, 60, pill(110, 60, "#FFFFFF", stroke=SLATE, radius=12)))
    write("ui_ok", svg(200, 64, pill(200, 64, TEAL)))
    write("ui_ok_off", svg(200, 64, pill(200, 64, "#E4E4E4")))
    write("ui_cancel", svg(200, 64, pill(200, 64, SLATE)))
    write("ui_message", svg(560, 240, f'<rect x="2" y="2" width="556" height="236" rx="24" fill="#FFFFFF" stroke="{CARD_EDGE}" stroke-width="4"/>\n'))
    write("ui_note", svg(600, 84, f'<rect x="0" y="0" width="600" height="84" rx="20" fill="{INDIGO}"/>\n'))
    # House adverts.
    banner = f'<rect x="0" y="0" width="640" height="100" fill="{shade(INDIGO, 0.8)}"/>\n'
    banner += f'<rect x="16" y="12" width="608" height="76" rx="16" fill="{INDIGO}"/>\n'
    banner += figure(LUNGE, near="#FFFFFF", far="#C5CAE9", scale=0.62, dx=28, dy=14, width=8)
    write("ui_banner", svg(640, 100, banner))
    inter = f'<rect x="0" y="0" width="640" height="1000" fill="{shade(INDIGO, 0.75)}"/>\n'
    inter += f'<circle cx="320" cy="420" r="210" fill="{INDIGO}"/>\n'
    inter += figure(SQUAT_DEEP, near="#FFFFFF", far="#C5CAE9", scale=3.2, dx=160, dy=250, width=8)
    write("ui_interstitial", svg(640, 1000, inter))
    write("ui_close", svg(64, 64, '<circle cx="32" cy="32" r="30" fill="#FFFFFF"/>\n'
                                  f'<path d="M20,20 L44,44 M44,20 L20,44" stroke="{SLATE}" stroke-width="6" stroke-linecap="round"/>\n'))


def main():
    OUT.mkdir(exist_ok=True)
    for old in OUT.glob("*.svg"):
        old.unlink()
    for name, color in (
        ("spr_training", TEAL),
        ("spr_companion_app", ORANGE),
        ("spr_video", ORANGE),
        ("spr_record", INDIGO),
        ("spr_setting", INDIGO),
        ("spr_moreapps", ORANGE),
    ):
        button(name, color, MENU_W, MENU_H)
    for name, color in (
        ("spr_start_today", TEAL),
        ("spr_main_menu", INDIGO),
        ("spr_tutorial", PURPLE),
        ("spr_done", TEAL),
        ("spr_continue", TEAL),
        ("spr_too_hard", RED),
        ("spr_just_right", TEAL),
        ("spr_too_easy", GREEN),
        ("spr_fullversion", ORANGE),
        ("spr_fb", FB_BLUE),
        ("spr_reset_everthing", RED),
    ):
        button(name, color)
    progress_bars()
    choices()
    icon()
    # The small pictures of the overview, then the large ones of the set screen.
    # Narrow enough to leave room for the rep counts beside them, which stand at fixed places.
    exercise("spr_1_100", 50, 80, [SQUAT_DEEP])
    exercise("spr_2_100", 50, 80, [HIP_EXTENSION])
    exercise("spr_3_100", 50, 80, [LUNGE])
    exercise("spr_1_200", 280, 196, [STAND, SQUAT_DEEP])
    exercise("spr_2_200", 280, 196, [ALL_FOURS, HIP_EXTENSION])
    exercise("spr_3_200", 280, 196, [STAND, LUNGE])
    starting_positions()
    overlay_parts()


if __name__ == "__main__":
    main()
