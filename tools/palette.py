"""The one palette every art generator draws with, so screens, sheets, maps and characters match.

Colours are (r, g, b) tuples. Outlines are OUTLINE at 2-4 px; shading is a lighter top and a
darker bottom of the base colour (see shade())."""

OUTLINE = (30, 34, 53)
WHITE = (255, 255, 255)
INK = (44, 48, 72)

BLUE = (58, 141, 255)
BLUE_LIGHT = (124, 192, 255)
ORANGE = (255, 159, 28)
GREEN = (59, 196, 107)
RED = (242, 84, 91)
GOLD = (255, 210, 63)
PURPLE = (155, 93, 229)
CYAN = (64, 224, 208)
PINK = (255, 122, 180)
GREY = (142, 142, 154)

PANEL_DARK = (43, 49, 80)
PANEL = (60, 68, 112)
PANEL_LIGHT = (244, 241, 232)

SEA = (63, 167, 214)
SEA_DEEP = (36, 110, 170)
SAND = (232, 215, 165)
GRASS = (123, 194, 90)
GRASS_DARK = (90, 158, 66)
ROCK = (142, 142, 154)
WOOD = (176, 122, 74)
ROOF = (217, 83, 79)
WALL = (222, 214, 196)
GAS = (120, 200, 80)

# Rarity colours by skin class 0..7, shared by skin cards, name colours and badges.
RARITY = [(200, 200, 200), (120, 220, 120), (90, 170, 255), (180, 110, 255),
          (255, 170, 60), (255, 90, 90), (255, 220, 60), (80, 240, 230)]


def shade(rgb, amount):
    """Lighter for amount > 0, darker for amount < 0; amount in [-1, 1]."""
    if amount >= 0:
        return tuple(int(c + (255 - c) * amount) for c in rgb)
    return tuple(int(c * (1 + amount)) for c in rgb)
