#!/usr/bin/env python3
"""Writes the program's pictures as SVG files beside this script and the .qrc that lists
them. Run it again after changing a picture here; the SVG files are kept in the repository."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Glyphs drawn in a 32 x 32 box; `c` is the main colour (grey when disabled).
GLYPHS = {
    "ADD": lambda c: f'''<rect x="5" y="4" width="19" height="24" fill="#fff" stroke="#000"/>
<line x1="9" y1="10" x2="20" y2="10" stroke="#808080"/><line x1="9" y1="14" x2="20" y2="14" stroke="#808080"/>
<circle cx="23" cy="23" r="7" fill="{c('#008000')}" stroke="#000"/>
<path d="M23 18v10M18 23h10" stroke="#fff" stroke-width="2.5"/>''',
    "EDIT": lambda c: f'''<rect x="4" y="4" width="19" height="24" fill="#fff" stroke="#000"/>
<line x1="8" y1="10" x2="19" y2="10" stroke="#808080"/><line x1="8" y1="14" x2="16" y2="14" stroke="#808080"/>
<path d="M12 25l3-7 13-13 4 4-13 13z" fill="{c('#e0a000')}" stroke="#000"/>
<path d="M12 25l3-7 4 4z" fill="#404040"/>''',
    "SEARCH": lambda c: f'''<circle cx="13" cy="13" r="8" fill="#e0f0ff" stroke="{c('#000080')}" stroke-width="3"/>
<path d="M19 19l9 9" stroke="{c('#000080')}" stroke-width="4" stroke-linecap="round"/>''',
    "DEL": lambda c: f'''<rect x="7" y="9" width="18" height="20" rx="2" fill="#d0d0d0" stroke="#000"/>
<rect x="5" y="5" width="22" height="4" fill="#a0a0a0" stroke="#000"/>
<path d="M11 13l10 12M21 13l-10 12" stroke="{c('#c00000')}" stroke-width="3"/>''',
    "DIAL": lambda c: f'''<path d="M6 10c0-4 3-5 6-5l2 5-3 3c1 3 4 6 7 7l3-3 5 2c0 3-1 6-5 6C13 25 6 18 6 10z"
 fill="{c('#000000')}"/>
<path d="M20 5a7 7 0 0 1 7 7M20 9a3 3 0 0 1 3 3" stroke="{c('#c00000')}" stroke-width="2" fill="none"/>''',
    "NOTE": lambda c: f'''<path d="M6 3h16l5 5v21H6z" fill="{c('#ffff80')}" stroke="#000"/>
<path d="M22 3v5h5" fill="none" stroke="#000"/>
<line x1="9" y1="12" x2="24" y2="12" stroke="#000080"/><line x1="9" y1="16" x2="24" y2="16" stroke="#000080"/>
<line x1="9" y1="20" x2="24" y2="20" stroke="#000080"/><line x1="9" y1="24" x2="18" y2="24" stroke="#000080"/>''',
}

LABELS = {"ADD": "Add", "EDIT": "Edit", "SEARCH": "Find", "DEL": "Delete", "DIAL": "Dial",
          "NOTE": "Note"}


def grey(_):
    return "#808080"


def plain(c):
    return c


def bevel(w, h, pressed):
    """A button face: light grey with a raised (or, pressed, sunken) bevel and black outline."""
    hi, lo = ("#808080", "#ffffff") if pressed else ("#ffffff", "#808080")
    return f'''<rect x="0" y="0" width="{w}" height="{h}" fill="#c0c0c0"/>
<path d="M1 {h-2}V1H{w-2}" fill="none" stroke="{hi}" stroke-width="2"/>
<path d="M1 {h-1}H{w-1}V1" fill="none" stroke="{lo}" stroke-width="2"/>
<rect x="0.5" y="0.5" width="{w-1}" height="{h-1}" fill="none" stroke="#000"/>'''


def big_button(name, state):
    pressed = state == "I"
    colour = grey if state == "D" else plain
    dx = 1 if pressed else 0
    glyph = GLYPHS[name](colour)
    label_colour = "#808080" if state == "D" else "#000000"
    emboss = ""
    if state == "D":
        emboss = f'<g transform="translate(8,3) scale(0.9)" opacity="0.6">{GLYPHS[name](lambda _: "#ffffff")}</g>'
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="46" height="46" viewBox="0 0 46 46">
{bevel(46, 46, pressed)}
{emboss}
<g transform="translate({7 + dx},{2 + dx}) scale(0.9)">{glyph}</g>
<text x="{23 + dx}" y="{42 + dx}" font-family="sans-serif" font-size="9" font-weight="bold"
 text-anchor="middle" fill="{label_colour}">{LABELS[name]}</text>
</svg>
'''


def small_button(kind, pressed):
    dx = 1 if pressed else 0
    if kind == "MANUAL":
        keys = "".join(f'<rect x="{4 + 4 * (i % 3) + dx}" y="{4 + 4 * (i // 3) + dx}" width="3" height="3" fill="#000"/>'
                       for i in range(12))
        label = "Manual"
        glyph = f'<rect x="{2 + dx}" y="{2 + dx}" width="16" height="19" rx="2" fill="#e0e0e0" stroke="#000"/>' + keys
    else:
        label = "Clip"
        glyph = (f'<rect x="{3 + dx}" y="{3 + dx}" width="13" height="17" fill="#c08040" stroke="#000"/>'
                 f'<rect x="{5 + dx}" y="{6 + dx}" width="9" height="12" fill="#fff"/>'
                 f'<rect x="{7 + dx}" y="{2 + dx}" width="5" height="3" fill="#808080" stroke="#000"/>')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="47" height="23" viewBox="0 0 47 23">
{bevel(47, 23, pressed)}
{glyph}
<text x="{31.5 + dx}" y="{15 + dx}" font-family="sans-serif" font-size="6.5"
 text-anchor="middle" fill="#000">{label}</text>
</svg>
'''


def cursor(kind):
    arrow = '<path d="M1 1v17l4-4 3 7 3-1-3-7h6z" fill="#fff" stroke="#000"/>'
    if kind == "SORT":
        body = arrow + '''<path d="M20 4v16m-4-4l4 5 4-5" fill="none" stroke="#000" stroke-width="2"/>
<rect x="26" y="5" width="5" height="2" fill="#000"/><rect x="26" y="10" width="4" height="2" fill="#000"/>
<rect x="26" y="15" width="3" height="2" fill="#000"/>'''
    else:
        body = '''<path d="M9 1c1.5 0 2 1 2 2v9l1-1c1-1 2.5-.5 3 .5 1-1 2.5-.5 3 .5 1-.5 2.5 0 3 1V22c0 3-2 6-5 6h-5
c-2 0-3-1-4-3l-4-7c-.5-1 0-2 1-2.5s2 0 2.5 1L7 18V3c0-1 .5-2 2-2z" fill="#fff" stroke="#000"/>
<path d="M11 11v7M15 12v6M18 13v5" stroke="#000"/>'''
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">{body}</svg>\n'


def icon(colour):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<rect x="1" y="1" width="30" height="30" rx="4" fill="{colour}" stroke="#000"/>
<rect x="5" y="17" width="22" height="11" rx="2" fill="#e0e0e0" stroke="#000"/>
<path d="M5 12c0-5 5-7 11-7s11 2 11 7v2h-6v-3h-10v3H5z" fill="#202020"/>
<g fill="#000">{''.join(f'<rect x="{9 + 5 * (i % 3)}" y="{19 + 3 * (i // 3)}" width="3" height="2"/>' for i in range(9))}</g>
</svg>
'''


def main():
    files = {}
    for name in GLYPHS:
        states = "OID" if name in ("ADD", "DEL") else "OI"
        for s in states:
            files[f"{name}{s}"] = big_button(name, s)
    for kind in ("MANUAL", "CLIP"):
        files[f"IDB_{kind}_OUT"] = small_button(kind, False)
        files[f"IDB_{kind}_IN"] = small_button(kind, True)
    files["SORT"] = cursor("SORT")
    files["HAND"] = cursor("HAND")
    for n, c in ((1, "#0000ff"), (2, "#800000"), (3, "#ff00ff"), (4, "#ff0000")):
        files[f"IDI_ICON{n}"] = icon(c)
    files["Telvora1"] = icon("#008080")
    files["Telvora4"] = icon("#c08000")  # the About box's second icon
    for name, text in files.items():
        with open(os.path.join(HERE, name + ".svg"), "w") as f:
            f.write(text)
    with open(os.path.join(HERE, "pictures.qrc"), "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/pictures">\n')
        for name in sorted(files):
            f.write(f'  <file>{name}.svg</file>\n')
        f.write('</qresource>\n</RCC>\n')


if __name__ == "__main__":
    main()
