"""The open-text tour of the lobby (GameLobbyTour.py): a name and an address
typed into the table cloth's delivery form, and the servers' description of
the item, all with characters that only the whole common Chinese set holds,
are drawn whole: each label's ink spans the width of all its characters, and
the game logs no character its font cannot draw.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from collections import Counter

from GameLobbyTour import Step, click, menu, region_stats, type_text, wait, window
from CompareImages import read_png

PLATFORM = None

CLOSE = (380, 230)
HALL_BUTTONS = (0, 0, 480, 64)
CATALOG_LIST3_TAB = (-130, 240)
TABLE_CLOTH = (0, 120)

# The delivery form's fields (name, e-mail, address, post code), each 260
# units wide, and the item's description above them.
NAME = (120, 80)
ADDRESS = (120, -30)
POST_CODE = (120, -85)
DESCRIPTION = (100, 180)

NAME_TEXT = "张三"
ADDRESS_TEXT = "北京市朝阳区1号"
# The test servers' description of the table cloth (ShopCatalog.cs).
DESCRIPTION_TEXT = "实物奖品，顺丰包邮，港澳台及海外除外"

# An ideograph of an 18-unit label advances about 15.5 units, a digit about
# half that: a text drawn whole spans at least this share of its width (a
# lost character leaves a gap of a whole advance or more at its end).
IDEOGRAPH = 15.5
WHOLE = 0.85


def width_of(text):
    return sum(IDEOGRAPH / 2 if ord(c) < 128 else IDEOGRAPH for c in text)


def ink_span(path, centre, half_width):
    """The columns from the first to the last ink of a one-line label
    centred at centre: pixels far from the band's most common colour."""
    width, height, channels, rows = read_png(path)
    cx, cy = window(*centre)
    band = range(max(0, cy - 8), min(height, cy + 8))
    columns = range(max(0, cx - half_width), min(width, cx + half_width))
    pixels = [tuple(rows[y][x * channels:x * channels + 3]) for y in band for x in columns]
    back = Counter(pixels).most_common(1)[0][0]
    inked = [x for x in columns
             if any(sum(abs(a - b) for a, b in zip(rows[y][x * channels:x * channels + 3], back)) > 120 for y in band)]
    return (inked[-1] - inked[0] + 1) if inked else 0


def drawn_whole(frame):
    problems = []
    for moment, centre, half, text in (("open", DESCRIPTION, 220, DESCRIPTION_TEXT),
                                       ("acted", NAME, 120, NAME_TEXT),
                                       ("acted", ADDRESS, 120, ADDRESS_TEXT)):
        span = ink_span(frame(moment), centre, half)
        least = WHOLE * width_of(text)
        if span < least:
            problems.append("\"%s\" spans %d pixels, less than the %d of all its characters" % (text, span, least))
    return problems


def steps():
    return [
        Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)],
             settle=20, requests=["2/10"]),
        Step("open text drawn whole", "menu bar > 道具 > 兑换 > 麻将桌布, a name and an address typed",
             open_clicks=[menu(4), wait(40), click(*CATALOG_LIST3_TAB), wait(40), click(*TABLE_CLOTH)],
             act=[click(*NAME), type_text(NAME_TEXT), click(*ADDRESS), type_text(ADDRESS_TEXT), click(*POST_CODE)],
             close=[click(*CLOSE)], box=HALL_BUTTONS, requests=["web GET /shop/pictures/item"],
             counted=[("has no glyph", 0)], check=drawn_whole),
    ]
