#!/usr/bin/env python3
"""Draws the project's own symbol SVGs into symbols/ (24 x 24, black ink).

Ink is black; white marks are knock-outs (the renderer turns light pixels
transparent), so filled variants keep their inner glyph see-through when the
symbol is tinted. Run it after changing a drawing; the output is committed.
"""
import math, os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "symbols")
W = 2.0  # stroke width

def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
            + body + '\n</svg>\n')

def stroke(d, color="#000", w=W, extra=""):
    return (f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{w}" '
            f'stroke-linecap="round" stroke-linejoin="round"{extra}/>')

def fill(d, color="#000", rule="nonzero"):
    return f'<path d="{d}" fill="{color}" fill-rule="{rule}"/>'

def circle(cx, cy, r, filled=False, color="#000", w=W):
    if filled:
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{color}"/>'
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{color}" stroke-width="{w}"/>'

def rrect(x, y, w, h, r, filled=False, color="#000", sw=W):
    if filled:
        return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{color}"/>'
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="none" stroke="{color}" stroke-width="{sw}"/>'

# Glyphs drawn inside a 24-unit circle or tile, centred on (12, 12).
def g_check(c="#000", w=W): return stroke("M7.5 12.4 L10.6 15.4 L16.5 8.8", c, w)
def g_xmark(c="#000", w=W): return stroke("M8.6 8.6 L15.4 15.4 M15.4 8.6 L8.6 15.4", c, w)
def g_minus(c="#000", w=W): return stroke("M7.5 12 H16.5", c, w)
def g_plus(c="#000", w=W): return stroke("M12 7.5 V16.5 M7.5 12 H16.5", c, w)
def g_ellipsis(c="#000"): return "".join(circle(x, 12, 1.35, True, c) for x in (7.8, 12, 16.2))
def g_arrow_down(c="#000", w=W): return stroke("M12 7 V16.6 M8.2 12.9 L12 16.7 L15.8 12.9", c, w)
def g_uturn(c="#000", w=W): return stroke("M9.6 7.6 L6.8 10.4 L9.6 13.2 M6.8 10.4 H13.4 A3.3 3.3 0 0 1 13.4 17 H10.6", c, w)
def g_play(c="#000"): return fill("M9.6 7.4 L17 12 L9.6 16.6 Z", c)
def g_pause(c="#000"): return rrect(8.2, 7.6, 2.6, 8.8, 0.8, True, c) + rrect(13.2, 7.6, 2.6, 8.8, 0.8, True, c)
def g_bolt(c="#000"): return fill("M13.2 5.6 L8 13 H11.6 L10.8 18.4 L16 11 H12.4 Z", c)
def g_exclam(c="#000", w=W): return stroke("M12 9 V13.6", c, w) + circle(12, 16.6, 1.2, True, c)
def g_info(c="#000", w=W): return stroke("M12 11 V16.6", c, w) + circle(12, 7.9, 1.25, True, c)

def shield_path():
    return "M12 2.6 L19.6 5.6 V11.4 C19.6 16.4 16.3 19.8 12 21.5 C7.7 19.8 4.4 16.4 4.4 11.4 V5.6 Z"

def seal_path(cx=12, cy=12, r1=9.8, r2=8.2, n=12):
    pts = []
    for i in range(2 * n):
        a = math.pi * i / n - math.pi / 2
        r = r1 if i % 2 == 0 else r2
        pts.append(f"{cx + r * math.cos(a):.2f} {cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"

def gear_path(cx, cy, ro, ri, teeth, hole):
    pts = []
    steps = teeth * 4
    for i in range(steps):
        a = 2 * math.pi * i / steps
        r = ro if (i % 4) in (0, 1) else ri
        pts.append(f"{cx + r * math.cos(a):.2f} {cy + r * math.sin(a):.2f}")
    d = "M" + " L".join(pts) + " Z"
    d += f" M{cx + hole:.2f} {cy:.2f} A{hole} {hole} 0 1 0 {cx - hole:.2f} {cy:.2f} A{hole} {hole} 0 1 0 {cx + hole:.2f} {cy:.2f} Z"
    return d

def folder_path():
    return "M3.5 7 A1.5 1.5 0 0 1 5 5.5 H9.4 L11.4 7.5 H19 A1.5 1.5 0 0 1 20.5 9 V17.5 A1.5 1.5 0 0 1 19 19 H5 A1.5 1.5 0 0 1 3.5 17.5 Z"

def doc_path():
    return "M6.5 3.5 H13.5 L18.5 8.5 V19 A1.5 1.5 0 0 1 17 20.5 H6.5 A1.5 1.5 0 0 1 5 19 V5 A1.5 1.5 0 0 1 6.5 3.5 Z M13.5 3.5 V8.5 H18.5"

def box_paths():
    outline = "M12 3 L20 7 V17 L12 21 L4 17 V7 Z"
    inner = "M4 7 L12 11 L20 7 M12 11 V21 M8 5 L16 9"
    return outline, inner

def badge(cx, cy, r, glyph):
    # A white ring clears the symbol under the badge, then the badge itself.
    return circle(cx, cy, r + 1.6, True, "#fff") + glyph

def clock(cx=12, cy=12, r=8.5):
    return circle(cx, cy, r) + stroke(f"M{cx} {cy - r * 0.55} V{cy} L{cx + r * 0.4} {cy + r * 0.3}")

def gauge():
    return stroke("M4.6 16.5 A8.5 8.5 0 1 1 19.4 16.5") + stroke("M12 13 L15.6 8.6") + circle(12, 13, 1.6, True)

def globe(filled=False):
    body = circle(12, 12, 9, filled)
    c = "#fff" if filled else "#000"
    w = 1.4 if filled else 1.6
    body += stroke("M3.4 12 H20.6 M12 3 C8 7 8 17 12 21 C16 17 16 7 12 3 M5 7.5 H19 M5 16.5 H19", c, w)
    return body

SYMBOLS = {}
def sym(name):
    def register(fn):
        SYMBOLS[name] = fn
        return fn
    return register

def simple(name, body):
    SYMBOLS[name] = lambda: body

simple("circle", circle(12, 12, 9))
simple("checkmark", stroke("M5.5 12.6 L9.8 16.8 L18.5 7.2", w=2.4))
simple("checkmark.circle", circle(12, 12, 9) + g_check())
simple("checkmark.circle.fill", circle(12, 12, 10, True) + g_check("#fff", 2.2))
simple("checkmark.seal.fill", fill(seal_path()) + g_check("#fff", 2.2))
simple("checkmark.shield", stroke(shield_path()) + g_check())
simple("checkmark.shield.fill", fill(shield_path()) + g_check("#fff", 2.2))
simple("lock.shield", stroke(shield_path()) + rrect(8.8, 11, 6.4, 5.2, 1, True) + stroke("M10.2 11 V9.6 A1.8 1.8 0 0 1 13.8 9.6 V11", w=1.6))
simple("xmark.circle.fill", circle(12, 12, 10, True) + g_xmark("#fff", 2.2))
simple("xmark.octagon", stroke("M8.3 3.5 H15.7 L20.5 8.3 V15.7 L15.7 20.5 H8.3 L3.5 15.7 V8.3 Z") + g_xmark())
simple("minus.circle", circle(12, 12, 9) + g_minus())
simple("ellipsis.circle", circle(12, 12, 9) + g_ellipsis())
simple("info.circle", circle(12, 12, 9) + g_info())
simple("arrow.down.circle", circle(12, 12, 9) + g_arrow_down())
simple("arrow.uturn.backward.circle", circle(12, 12, 9) + g_uturn())
simple("arrow.up.right.square", rrect(4, 4, 16, 16, 3.5) + stroke("M9.5 14.5 L15 9 M10.5 9 H15 V13.5"))
simple("arrow.clockwise", stroke("M18.6 11.2 A6.8 6.8 0 1 1 15.8 6.2") + stroke("M15.2 3.4 L16.2 6.6 L12.9 7.5"))
simple("play.fill", fill("M7.5 4.6 L19 12 L7.5 19.4 Z"))
simple("pause.fill", rrect(6.2, 4.8, 4, 14.4, 1.2, True) + rrect(13.8, 4.8, 4, 14.4, 1.2, True))
simple("play.circle.fill", circle(12, 12, 10, True) + g_play("#fff"))
simple("pause.circle.fill", circle(12, 12, 10, True) + g_pause("#fff"))
simple("bolt.circle", circle(12, 12, 9) + g_bolt())
simple("bolt.circle.fill", circle(12, 12, 10, True) + g_bolt("#fff"))
simple("exclamationmark.triangle", stroke("M12 3.6 L21 19.4 H3 Z") + stroke("M12 9.4 V13.8") + circle(12, 16.6, 1.15, True))
simple("exclamationmark.triangle.fill", fill("M12 2.4 L22.2 20.2 H1.8 Z") + stroke("M12 9.2 V13.8", "#fff") + circle(12, 16.9, 1.2, True, "#fff"))
simple("chevron.right", stroke("M9.5 5.5 L15.5 12 L9.5 18.5", w=2.2))
simple("chevron.left.forwardslash.chevron.right", stroke("M7.5 7 L2.8 12 L7.5 17 M16.5 7 L21.2 12 L16.5 17 M13.8 5 L10.2 19"))
simple("trash", stroke("M4 6.5 H20 M9.5 6.5 V4.5 H14.5 V6.5 M6 6.5 L7 19.2 A1.4 1.4 0 0 0 8.4 20.5 H15.6 A1.4 1.4 0 0 0 17 19.2 L18 6.5 M10 10 V17 M14 10 V17"))
simple("trash.circle", circle(12, 12, 9.5) + stroke("M7.6 8.6 H16.4 M10.5 8.6 V7.3 H13.5 V8.6 M8.8 8.6 L9.4 15.6 A0.9 0.9 0 0 0 10.3 16.4 H13.7 A0.9 0.9 0 0 0 14.6 15.6 L15.2 8.6", w=1.6))
simple("folder", stroke(folder_path()))
simple("folder.fill", fill(folder_path()))
simple("questionmark.folder", stroke(folder_path()) + stroke("M10.3 11 A1.8 1.8 0 1 1 12.6 12.8 C12.1 13 12 13.3 12 13.9", w=1.6) + circle(12, 16.1, 0.95, True))
simple("folder.badge.gearshape", stroke("M3.5 7 A1.5 1.5 0 0 1 5 5.5 H9.4 L11.4 7.5 H19 A1.5 1.5 0 0 1 20.5 9 V11.5 M12 19 H5 A1.5 1.5 0 0 1 3.5 17.5 V7")
       + fill(gear_path(17.5, 17.2, 4.6, 3.3, 7, 1.4), rule="evenodd"))
simple("doc", stroke(doc_path()))
simple("doc.text", stroke(doc_path()) + stroke("M8.5 12.5 H15.5 M8.5 16 H13.5", w=1.6))
simple("doc.on.doc", stroke("M9 7 H15.5 L19.5 11 V19.5 A1.5 1.5 0 0 1 18 21 H9 A1.5 1.5 0 0 1 7.5 19.5 V8.5 A1.5 1.5 0 0 1 9 7 Z") + stroke("M4.5 16.5 V4.5 A1.5 1.5 0 0 1 6 3 H13", w=1.6))
simple("doc.questionmark", stroke(doc_path()) + stroke("M10.2 12.2 A1.8 1.8 0 1 1 12.5 14 C12 14.2 11.9 14.5 11.9 15.1", w=1.6) + circle(11.9, 17.4, 0.95, True))
simple("doc.badge.clock", stroke("M6.5 3.5 H13.5 L18.5 8.5 V11 M10 20.5 H6.5 A1.5 1.5 0 0 1 5 19 V5 A1.5 1.5 0 0 1 6.5 3.5 Z M13.5 3.5 V8.5 H18.5")
       + badge(16.5, 17, 4.6, circle(16.5, 17, 4.4, True) + stroke("M16.5 14.6 V17.2 L18.2 18.2", "#fff", 1.5)))
simple("clock.badge.xmark", clock(11, 11, 8) + badge(17.5, 17.5, 4.4, circle(17.5, 17.5, 4.2, True) + stroke("M15.9 15.9 L19.1 19.1 M19.1 15.9 L15.9 19.1", "#fff", 1.5)))
simple("app", rrect(4, 4, 16, 16, 4.2))
simple("app.badge", rrect(4, 5.5, 14.5, 14.5, 4) + badge(18, 6, 3.4, circle(18, 6, 3.4, True)))
simple("app.badge.checkmark", rrect(4, 5.5, 14.5, 14.5, 4) + badge(18, 6, 4.2, circle(18, 6, 4.2, True) + stroke("M16.2 6.1 L17.5 7.4 L19.8 4.8", "#fff", 1.5)))
simple("square.grid.2x2", "".join(rrect(x, y, 6.6, 6.6, 1.8) for x in (4, 13.4) for y in (4, 13.4)))
simple("books.vertical", rrect(3.5, 5, 4.2, 15, 1) + rrect(9, 5, 4.2, 15, 1) + stroke("M14.8 6.4 L18.6 5.2 L22 18.8 L18.2 20 Z") + stroke("M3.5 9 H7.7 M9 9 H13.2", w=1.4))
simple("archivebox", rrect(3, 4, 18, 4.6, 1.2) + stroke("M4.6 8.6 V18.6 A1.4 1.4 0 0 0 6 20 H18 A1.4 1.4 0 0 0 19.4 18.6 V8.6 M10 12.4 H14"))
o, i = box_paths()
simple("shippingbox", stroke(o) + stroke(i, w=1.6))
simple("shippingbox.fill", fill(o) + stroke("M4 7 L12 11 L20 7 M12 11 V21", "#fff", 1.4) + stroke("M8 5 L16 9", "#fff", 1.4))
simple("shippingbox.and.arrow.backward", stroke("M13 3 L20.5 6.8 V16.2 L13 20 L5.5 16.2 V11") + stroke("M5.5 6.8 L13 10.6 L20.5 6.8 M13 10.6 V20", w=1.6)
       + stroke("M1.8 7 H8.5 M4.4 4.4 L1.8 7 L4.4 9.6", w=1.8))
simple("cylinder.split.1x2", stroke("M5 6 A7 2.6 0 0 1 19 6 V18 A7 2.6 0 0 1 5 18 Z M5 6 A7 2.6 0 0 0 19 6 M5 12 A7 2.6 0 0 0 19 12"))
simple("diamond", stroke("M12 3 L21 12 L12 21 L3 12 Z"))
simple("diamond.fill", fill("M12 2.5 L21.5 12 L12 21.5 L2.5 12 Z"))
simple("internaldrive", rrect(3, 7, 18, 10, 2.2) + circle(16.6, 12, 1.2, True) + stroke("M6.5 12 H11", w=1.6))
simple("externaldrive", rrect(3, 6, 18, 12, 2.6) + stroke("M3.5 13.5 H20.5", w=1.6) + circle(17, 15.8, 0.9, True))
simple("externaldrive.badge.plus", rrect(2.5, 5, 15.5, 11, 2.4) + stroke("M3 11.8 H17.5", w=1.6)
       + badge(18, 17.5, 4.6, circle(18, 17.5, 4.4, True) + stroke("M18 15.4 V19.6 M15.9 17.5 H20.1", "#fff", 1.6)))
simple("film", rrect(3.5, 4, 17, 16, 2) + stroke("M7.5 4 V20 M16.5 4 V20 M3.5 9.3 H7.5 M3.5 14.7 H7.5 M16.5 9.3 H20.5 M16.5 14.7 H20.5 M7.5 12 H16.5", w=1.5))
simple("photo", rrect(3, 4.5, 18, 15, 2.5) + circle(8.4, 9.6, 1.7, True) + stroke("M3.5 17 L9 12.5 L13 15.8 L16 13.2 L20.5 17", w=1.8))
simple("photo.on.rectangle", stroke("M6 4 H19.5 A1.5 1.5 0 0 1 21 5.5 V15", w=1.6) + rrect(3, 7, 15, 13, 2) + circle(7.6, 11, 1.4, True) + stroke("M3.5 17.5 L8 14 L11 16.5 L13.5 14.5 L17.5 17.5", w=1.6))
simple("photo.on.rectangle.angled", stroke("M7 6.2 L18.6 3.4 A1.5 1.5 0 0 1 20.4 4.5 L22 11.6", w=1.6) + rrect(3, 8, 15, 12, 2) + circle(7.6, 12, 1.4, True) + stroke("M3.5 18 L8 14.8 L11 17 L13.5 15.2 L17.5 18", w=1.6))
simple("waveform", stroke("M3.5 11 V13 M7 8 V16 M10.5 4.5 V19.5 M14 7.5 V16.5 M17.5 9.5 V14.5 M21 11 V13"))
simple("waveform.path.ecg", stroke("M2.5 12.5 H7 L9 8 L12 18 L14.5 5 L16.5 12.5 H21.5"))
simple("gauge.with.needle", gauge())
simple("gearshape", fill(gear_path(12, 12, 9.6, 7.2, 8, 3.1), rule="evenodd"))
simple("gearshape.2", fill(gear_path(9, 10, 6.8, 5.1, 8, 2.1), rule="evenodd") + fill(gear_path(17.2, 17.2, 4.6, 3.4, 7, 1.4), rule="evenodd"))
simple("gearshape.2.fill", fill(gear_path(9, 10, 7.2, 5.4, 8, 1.6), rule="evenodd") + fill(gear_path(17.2, 17.4, 5, 3.8, 7, 1.2), rule="evenodd"))
simple("globe", globe())
simple("globe.americas", circle(12, 12, 9) + fill("M7 6 C9 5.4 11 6.4 10.4 8.2 C9.8 9.8 7.4 9.4 7.8 11.6 C8.2 13.6 10.6 13.4 11 15.6 C11.3 17.4 10 19 9.4 20 C6 18.6 3.6 15.4 3.4 12 C3.6 9.6 5 7.4 7 6 Z M14.2 4.6 C16 5 17.4 6 18.2 7.4 C16.6 8.2 14.6 7.8 14 6.6 Z"))
simple("globe.americas.fill", circle(12, 12, 10, True) + fill("M7 5.4 C9 4.8 11 5.8 10.4 7.8 C9.8 9.6 7.4 9.2 7.8 11.6 C8.2 13.6 10.6 13.4 11 15.6 C11.3 17.4 10 19 9.4 20.2 C6 18.8 3.4 15.4 3.2 12 C3.4 9.2 4.8 6.8 7 5.4 Z M14.2 4.2 C16.2 4.6 17.8 5.8 18.8 7.4 C16.8 8.2 14.6 7.8 14 6.4 Z", "#fff"))
simple("house.fill", fill("M12 3.2 L21.2 11.2 A0.9 0.9 0 0 1 20.6 12.8 H19 V19.6 A1.2 1.2 0 0 1 17.8 20.8 H14.4 V15.2 H9.6 V20.8 H6.2 A1.2 1.2 0 0 1 5 19.6 V12.8 H3.4 A0.9 0.9 0 0 1 2.8 11.2 Z"))
simple("hammer", stroke("M13.8 9.6 L5.2 18.2 A1.5 1.5 0 0 0 7.4 20.4 L16 11.8") + stroke("M10.6 6.6 L14.4 2.8 L21.2 9.6 L18.6 12.2 L16.2 9.8 L15.2 10.8 L12.8 8.4 Z"))
simple("hammer.fill", fill("M13 9 L4.6 17.4 A1.9 1.9 0 0 0 7.4 20.2 L15.8 11.8 Z") + fill("M10.2 6.6 L14.4 2.4 L21.8 9.8 L18.8 12.8 L16.2 10.2 L15.2 11.2 L11.6 7.6 Z"))
simple("wrench.and.screwdriver", stroke("M14.4 4.2 A4.2 4.2 0 0 0 10 9.8 L3.8 16 A1.9 1.9 0 0 0 6.5 18.7 L12.7 12.5 A4.2 4.2 0 0 0 18.3 8.1 L15.7 10.1 L13.7 9.4 L13.1 7.4 Z")
       + stroke("M15.5 15.5 L20 20 M13.6 17.4 L17.4 13.6 M18.2 3.4 L20.6 5.8 L18.6 7.8", w=1.8))
simple("hand.raised", stroke("M8 12.5 V5.6 A1.3 1.3 0 0 1 10.6 5.6 V11 M10.6 4.4 A1.3 1.3 0 0 1 13.2 4.4 V11 M13.2 5.4 A1.3 1.3 0 0 1 15.8 5.4 V11.6 M15.8 7.6 A1.3 1.3 0 0 1 18.4 7.6 V14 C18.4 18 15.8 21 12.2 21 C9.6 21 8.2 19.8 6.6 17.6 L4.2 14 A1.3 1.3 0 0 1 6.3 12.4 L8 14.2", w=1.7))
simple("key", circle(7.5, 12, 4.2) + stroke("M11.7 12 H21 M17.6 12 V15.4 M20.2 12 V14.4"))
simple("lock.laptopcomputer", rrect(4, 4.5, 16, 11, 1.6) + stroke("M2 19 H22", w=2.2) + rrect(9.6, 9.2, 4.8, 3.8, 0.8, True) + stroke("M10.6 9.2 V8.2 A1.4 1.4 0 0 1 13.4 8.2 V9.2", w=1.3))
simple("apple.logo", rrect(4, 3.5, 16, 17, 2.5) + stroke("M8 8 H16 M8 12 H16", w=1.6) + rrect(9.6, 14.6, 4.8, 3.6, 0.8, True) + stroke("M10.6 14.6 V13.8 A1.4 1.4 0 0 1 13.4 13.8 V14.6", w=1.2))
simple("magnifyingglass", circle(10.4, 10.4, 6.2) + stroke("M15 15 L20.4 20.4", w=2.6))
simple("memorychip", rrect(5.5, 5.5, 13, 13, 1.8) + rrect(9, 9, 6, 6, 0.8, True) + stroke("M9 2.8 V5.5 M12 2.8 V5.5 M15 2.8 V5.5 M9 18.5 V21.2 M12 18.5 V21.2 M15 18.5 V21.2 M2.8 9 H5.5 M2.8 12 H5.5 M2.8 15 H5.5 M18.5 9 H21.2 M18.5 12 H21.2 M18.5 15 H21.2", w=1.5))
simple("moon.zzz", fill("M11.4 4.6 A7.6 7.6 0 1 0 19.4 15.2 A6.4 6.4 0 0 1 11.4 4.6 Z", rule="evenodd") + stroke("M14.6 3.4 H18 L14.6 7.6 H18 M19.4 8.4 H21.6 L19.4 11 H21.6", w=1.4))
simple("person.crop.circle", circle(12, 12, 9.5) + circle(12, 9.6, 3.3) + stroke("M5.8 18.6 C7.2 15.8 9.4 14.6 12 14.6 C14.6 14.6 16.8 15.8 18.2 18.6"))
simple("line.3.horizontal.decrease.circle", circle(12, 12, 9) + stroke("M7.4 9 H16.6 M9 12.2 H15 M10.6 15.4 H13.4", w=1.8))
simple("rectangle.compress.vertical", rrect(3, 10, 18, 4, 1.4) + stroke("M12 2.5 V7.6 M9.6 5.4 L12 7.8 L14.4 5.4 M12 21.5 V16.4 M9.6 18.6 L12 16.2 L14.4 18.6", w=1.8))
simple("smartphone", rrect(6.5, 2.8, 11, 18.4, 2.6) + stroke("M10.6 5.6 H13.4", w=1.6) + circle(12, 18, 0.95, True))
simple("sparkles", fill("M10 3 C10.6 7.4 12.6 9.4 17 10 C12.6 10.6 10.6 12.6 10 17 C9.4 12.6 7.4 10.6 3 10 C7.4 9.4 9.4 7.4 10 3 Z")
       + fill("M17.6 13.4 C17.9 15.6 18.8 16.5 21 16.8 C18.8 17.1 17.9 18 17.6 20.2 C17.3 18 16.4 17.1 14.2 16.8 C16.4 16.5 17.3 15.6 17.6 13.4 Z")
       + fill("M18.2 2.6 C18.4 4 19 4.6 20.4 4.8 C19 5 18.4 5.6 18.2 7 C18 5.6 17.4 5 16 4.8 C17.4 4.6 18 4 18.2 2.6 Z"))
simple("terminal", rrect(3, 4.5, 18, 15, 2.5) + stroke("M7 9.5 L10 12 L7 14.5 M12 15 H16.5", w=1.8))
simple("checklist", stroke("M3.5 6.4 L5 7.9 L7.6 5 M3.5 12.4 L5 13.9 L7.6 11 M3.5 18.4 L5 19.9 L7.6 17", w=1.7) + stroke("M10.5 6.6 H20.5 M10.5 12.6 H20.5 M10.5 18.6 H20.5"))
simple("cloud", stroke("M7 18.5 A4.5 4.5 0 0 1 6.6 9.6 A5.6 5.6 0 0 1 17.2 8.6 A4.8 4.8 0 0 1 17.4 18.5 Z"))
simple("icloud", stroke("M7 18.5 A4.5 4.5 0 0 1 6.6 9.6 A5.6 5.6 0 0 1 17.2 8.6 A4.8 4.8 0 0 1 17.4 18.5 Z") + stroke("M9.6 14.2 L11.4 15.8 L14.6 12.2", w=1.6))
simple("mug", stroke("M4.5 7 H16.5 V16.5 A3 3 0 0 1 13.5 19.5 H7.5 A3 3 0 0 1 4.5 16.5 Z M16.5 9.5 H18 A2.5 2.5 0 0 1 18 14.5 H16.5"))
simple("cup.and.saucer", stroke("M5.5 6.5 H16 V12.5 A4 4 0 0 1 12 16.5 H9.5 A4 4 0 0 1 5.5 12.5 Z M16 8.2 H17.6 A2.2 2.2 0 0 1 17.6 12.6 H15.6 M3 19.5 H19", w=1.9))
simple("bird", fill("M4 13.6 C6.6 13.6 8 12 9.4 9.4 C10.8 6.8 12.8 5.2 15.4 5.2 C16.8 5.2 17.8 5.8 18.6 6.8 L21.4 7.6 L18.8 8.8 C18.8 13.8 15.4 18.2 9.8 18.2 C8 18.2 6.4 17.6 5.2 16.6 L8.4 15.6 C6.6 15.4 5 14.6 4 13.6 Z M16 7.4 A0.9 0.9 0 1 0 16.01 7.4 Z", rule="evenodd"))
simple("brain", stroke("M12 5.2 V19.2 M12 5.6 C11.4 4.2 10 3.6 8.6 4 C7 4.4 6.2 5.8 6.4 7.2 C4.6 7.6 3.6 9.4 4.2 11.2 C3.2 12.4 3.4 14.6 4.8 15.6 C4.8 17.6 6.6 19.2 8.6 18.8 C9.8 19.8 11.4 19.6 12 19 M12 5.6 C12.6 4.2 14 3.6 15.4 4 C17 4.4 17.8 5.8 17.6 7.2 C19.4 7.6 20.4 9.4 19.8 11.2 C20.8 12.4 20.6 14.6 19.2 15.6 C19.2 17.6 17.4 19.2 15.4 18.8 C14.2 19.8 12.6 19.6 12 19 M8.4 9.2 C9.4 9.2 10.4 9.8 10.6 11 M15.6 9.2 C14.6 9.2 13.6 9.8 13.4 11 M7.6 14 C8.6 13.4 9.8 13.6 10.4 14.6 M16.4 14 C15.4 13.4 14.2 13.6 13.6 14.6", w=1.6))
simple("antenna.radiowaves.left.and.right", circle(12, 9.6, 1.8, True) + stroke("M12 11.4 V20.5") + stroke("M8.2 6 A5.2 5.2 0 0 0 8.2 13.2 M15.8 6 A5.2 5.2 0 0 1 15.8 13.2 M5.2 3.6 A8.6 8.6 0 0 0 5.2 15.6 M18.8 3.6 A8.6 8.6 0 0 1 18.8 15.6", w=1.8))
# The generic symbol drawn for keys the registry does not know.
simple("questionmark.square.dashed", rrect(3.5, 3.5, 17, 17, 3.5, sw=1.8).replace('/>', ' stroke-dasharray="3 2.4"/>')
       + stroke("M9.4 9.6 A2.6 2.6 0 1 1 12.9 12 C12.3 12.3 12 12.8 12 13.6") + circle(12, 16.6, 1.15, True))

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, draw in sorted(SYMBOLS.items()):
        with open(os.path.join(OUT, name + ".svg"), "w") as f:
            f.write(svg(draw()))
    print(len(SYMBOLS), "symbols")
