"""Who the characters are: the twenty "player" skins and the fourteen characters with their own
skeletons (body shape plus one or more looks)."""

import palette as P
from skel_char import (SKIN, SKIN_TAN, SKIN_DARK, BROWN, BLACK, BLOND, DENIM, KHAKI, ARMY, METAL,
                       SILVER, CREAM, DARK_RED, shape_of)

PLAYER_SHAPE = shape_of()

# skin ids 1..20 wear these, in this order
PLAYER_SKINS = [
    ("blue", dict(shirt=P.BLUE, hair=BROWN, pants=DENIM, shoes=P.WHITE, body_style="plain")),
    ("red", dict(shirt=P.RED, hair=BLACK, pants=P.INK, shoes=P.RED, hat="cap", hat_col=P.RED,
                 hat_col2=P.WHITE, hat_logo=True, body_style="plain")),
    ("green", dict(shirt=P.GREEN, shirt2=P.shade(P.GREEN, 0.45), hair=BLOND, hair_style="spiky",
                   pants=KHAKI, shoes=BROWN, body_style="stripes")),
    ("yellow", dict(shirt=P.GOLD, shirt2=P.WHITE, hair=P.ORANGE, hair_style="bob", pants=DENIM,
                    shoes=P.ORANGE, body_style="hoodie", skin=SKIN_TAN)),
    ("purple", dict(shirt=P.PURPLE, hair=(92, 54, 40), hair_style="long", pants=P.INK, shoes=P.PURPLE,
                    body_style="plain", face="lash", sleeve_style="short")),
    ("orange", dict(shirt=P.ORANGE, shirt2=P.WHITE, hair=BLACK, hair_style="buzz", pants=P.ORANGE,
                    shoes=BLACK, body_style="track", hat="headband", hat_col=P.RED, skin=SKIN_DARK)),
    ("cyan", dict(shirt=P.CYAN, hair=(40, 120, 130), hair_style="spiky", pants=P.INK, shoes=P.WHITE,
                  hat="headphones", hat_col=P.PINK, body_style="round_pocket", shirt2=P.shade(P.CYAN, -0.15))),
    ("pink", dict(shirt=P.PINK, hair=(200, 110, 60), hair_style="ponytail", pants=P.PINK, shoes=P.WHITE,
                  hat="bow", hat_col=P.RED, body_style="plain", face="lash", leg_style="bare",
                  sleeve_style="short")),
    ("white", dict(shirt=P.WHITE, shirt2=P.RED, hair=P.GREY, hair_style="slick", pants=P.INK, shoes=BLACK,
                   body_style="tie", face="glasses")),
    ("black", dict(shirt=BLACK, shirt2=P.GREY, hair=BLACK, pants=BLACK, shoes=P.RED, hat="hood", hat_col=BLACK,
                   hat_col2=P.WHITE, body_style="hoodie", face="shades")),
    ("ninja", dict(shirt=(52, 56, 78), shirt2=P.RED, hair=BLACK, pants=(52, 56, 78), shoes=BLACK,
                   hat="ninjaband", hat_col=P.RED, mask="ninja", mask_col=(52, 56, 78), face="std",
                   blush=False, body_style="kungfu", belt=P.RED, hand=(52, 56, 78))),
    ("pirate", dict(shirt=DARK_RED, shirt2=CREAM, hair=BLACK, pants=BLACK, shoes=BROWN, shoe_style="boot",
                    hat="tricorn", hat_col=BLACK, face="patch", body_style="jacket", cuff=P.GOLD)),
    ("robot", dict(skin=METAL, shirt=METAL, shirt2=P.GREY, pants=P.GREY, shoes=P.INK, head_style="robot",
                   face="visor", glow=P.CYAN, hat="antenna", hat_col=P.RED, body_style="mech",
                   sleeve_style="robot", leg_style="robot", hand=P.GREY, blush=False)),
    ("knight", dict(shirt=SILVER, shirt2=P.shade(SILVER, -0.12), pants=P.GREY, shoes=P.GREY, hat="knight",
                    hat_col=SILVER, hat_col2=P.RED, body_style="armor", badge=P.GOLD, back="cape",
                    back_col=P.RED, hand=P.GREY, shoe_style="boot", hair=BROWN)),
    ("doctor", dict(shirt=P.WHITE, inner=P.BLUE_LIGHT, hair=BROWN, hair_style="short", pants=P.BLUE_LIGHT,
                    shoes=P.WHITE, hat="doctor", body_style="labcoat", face="glasses")),
    ("chef", dict(shirt=P.WHITE, shirt2=P.RED, hair=BROWN, pants=BLACK, shoes=BLACK, hat="chef",
                  body_style="chef", face="mustache", beard=BROWN)),
    ("cowboy", dict(shirt=(220, 120, 80), shirt2=BROWN, hair=BROWN, pants=DENIM, shoes=BROWN,
                    shoe_style="boot", hat="cowboy", hat_col=(176, 122, 74), hat_col2=BROWN, body_style="vest",
                    badge=P.GOLD, skin=SKIN_TAN)),
    ("astronaut", dict(shirt=P.WHITE, shirt2=P.GREY, hair=BLOND, pants=P.WHITE, shoes=P.GREY,
                       shoe_style="boot", hat="space", body_style="space", back="tank", back_col=P.WHITE,
                       hand=P.WHITE, cuff=P.ORANGE)),
    ("samurai", dict(shirt=P.RED, shirt2=P.GOLD, hair=BLACK, pants=(52, 56, 78), shoes=BROWN, hat="samurai",
                     hat_col=(60, 60, 80), body_style="armor", badge=P.GOLD, cuff=P.GOLD)),
    ("wizard", dict(shirt=P.PURPLE, shirt2=P.BLUE, hair=P.WHITE, pants=P.PURPLE, shoes=P.BLUE, hat="wizard",
                    hat_col=P.PURPLE, body_style="robe", body="coat", face="beard", beard=P.WHITE,
                    back="cape", back_col=P.BLUE)),
]

# a neutral look for the "default" skin of "player": every named skin overrides each of its slots
PLAYER_DEFAULT = PLAYER_SKINS[0][1]

CHARACTERS = {
    # commando: stocky, army helmet, camo vest, backpack
    "100045": (shape_of(bw=36, bh=28, hr=23, leg=19, arm=19, aw=11, lw=12),
               [("default", dict(shirt=ARMY, shirt2=P.shade(ARMY, -0.3), pants=P.shade(ARMY, -0.2),
                                 shoes=BROWN, shoe_style="boot", hat="army", hat_col=P.shade(ARMY, 0.05),
                                 body_style="camo", back="backpack", back_col=KHAKI, skin=SKIN_TAN,
                                 hair=BROWN, hand=BROWN))]),
    # punk: tall and slim, mohawk, leather jacket, shades
    "100041": (shape_of(bw=25, bh=28, hr=22, leg=25, arm=21, aw=9, lw=10),
               [("default", dict(shirt=BLACK, shirt2=P.RED, hair=P.PINK, hair_style="mohawk", pants=P.INK,
                                 pants_stripe=P.RED, shoes=P.RED, shoe_style="boot", body_style="leather",
                                 face="shades"))]),
    # viking: wide body, horned helmet, big orange beard
    "100052": (shape_of(bw=40, bh=29, hr=24, leg=16, arm=20, aw=12, lw=13, body="taper"),
               [("default", dict(shirt=(88, 120, 170), shirt2=(210, 190, 160), hair=P.ORANGE, pants=BROWN,
                                 shoes=BROWN, shoe_style="boot", hat="horns", hat_col=P.GREY,
                                 body_style="fur", face="beard", beard=P.ORANGE, cuff=(210, 190, 160)))]),
    # cat girl: small, pink cat hood, tail
    "100049": (shape_of(bw=27, bh=24, hr=26, leg=18, arm=17, aw=9, lw=10),
               [("default", dict(shirt=P.PINK, shirt2=P.WHITE, hair=BLOND, pants=P.WHITE, shoes=P.PINK,
                                 hat="cathood", hat_col=P.PINK, body_style="hoodie", face="cat",
                                 tail="cat", tail_col=P.PINK, leg_style="bare"))]),
    # mech pilot robot: boxy, orange armour, big shoulders
    "100064": (shape_of(bw=38, bh=30, hr=22, leg=18, arm=20, aw=13, lw=13, body="box"),
               [("default", dict(skin=P.GOLD, shirt=P.ORANGE, shirt2=P.GOLD, pants=P.INK, shoes=P.ORANGE,
                                 head_style="robot", face="visor", glow=P.GREEN, hat="antenna",
                                 hat_col=P.CYAN, body_style="mech", sleeve_style="robot",
                                 leg_style="robot", hand=P.INK, blush=False, back="tank",
                                 back_col=P.GREY))]),
    # frog kid: round body, frog hood with eyes on top
    "100068": (shape_of(bw=34, bh=26, hr=24, leg=16, arm=17, aw=10, lw=11, body="round"),
               [("default", dict(shirt=P.GREEN, shirt2=P.shade(P.GREEN, 0.5), pants=P.shade(P.GREEN, -0.25),
                                 shoes=P.GOLD, hat="frog", hat_col=P.GREEN, body_style="round_pocket",
                                 hand=P.GREEN))]),
    # bunny: round, white bunny hood, tail puff
    "100069": (shape_of(bw=32, bh=25, hr=25, leg=17, arm=17, aw=10, lw=11, body="round"),
               [("default", dict(shirt=P.WHITE, shirt2=P.PINK, pants=P.PINK, shoes=P.WHITE, hat="bunny",
                                 hat_col=P.WHITE, body_style="round_pocket", tail="bunny",
                                 tail_col=P.WHITE, face="lash"))]),
    # sailor boy; "shark": a shark costume
    "100057": (shape_of(bw=30, bh=26, hr=24, leg=19),
               [("default", dict(shirt=P.WHITE, shirt2=P.BLUE, hair=BLOND, pants=P.BLUE, shoes=BLACK,
                                 hat="sailor", body_style="sailor", cuff=P.BLUE)),
                ("shark", dict(shirt=(96, 140, 190), shirt2=P.WHITE, hair=BLOND, pants=(96, 140, 190),
                               shoes=P.WHITE, hat="shark", hat_col=(96, 140, 190), hat_col2=P.WHITE,
                               body_style="round_pocket", tail="shark", tail_col=(96, 140, 190),
                               hand=(96, 140, 190)))]),
    # sporty girl; "femaleShark": a pink shark costume
    "100059": (shape_of(bw=28, bh=25, hr=24, leg=21, arm=19, aw=9, lw=10),
               [("default", dict(shirt=P.CYAN, shirt2=P.WHITE, hair=(150, 70, 40), hair_style="ponytail",
                                 hat_col=P.GOLD, pants=P.INK, pants_stripe=P.WHITE, shoes=P.WHITE,
                                 body_style="track", face="lash", hat="headband")),
                ("femaleShark", dict(shirt=P.PINK, shirt2=P.WHITE, hair=(150, 70, 40), hair_style="ponytail",
                                     hat_col=P.PINK, hat_col2=P.WHITE, pants=P.PINK, shoes=P.WHITE,
                                     body_style="round_pocket", face="lash", hat="shark", tail="shark",
                                     tail_col=P.PINK, hand=P.PINK))]),
    # monk; "yin": black and white yin-yang robe with a top knot
    "100061": (shape_of(bw=32, bh=27, hr=23, leg=18, body="coat"),
               [("default", dict(shirt=P.ORANGE, shirt2=P.GOLD, hair_style="bald", head_mark="dots",
                                 pants=P.ORANGE, shoes=BROWN, body_style="kungfu", belt=BROWN,
                                 hat="headband", hat_col=P.GOLD)),
                ("yin", dict(shirt=BLACK, shirt2=P.WHITE, hair=BLACK, hair_style="topknot", pants=BLACK,
                             shoes=P.WHITE, body_style="yin", sleeve=BLACK, cuff=P.WHITE, hat="headband",
                             hat_col=P.WHITE, skin=SKIN))]),
    # santa: round belly, red hat, white beard
    "100027": (shape_of(bw=38, bh=28, hr=23, leg=16, arm=18, aw=11, lw=12, body="round"),
               [("default", dict(shirt=P.RED, shirt2=P.WHITE, hair=P.WHITE, pants=P.RED, shoes=BLACK,
                                 shoe_style="boot", hat="santa", hat_col=P.RED, body_style="santa",
                                 face="beard", beard=P.WHITE, cuff=P.WHITE, hand=P.WHITE))]),
    # alien: big green head, silver suit
    "100065": (shape_of(bw=26, bh=24, hr=28, leg=19, arm=19, aw=9, lw=10),
               [("default", dict(skin=(150, 230, 120), shirt=SILVER, shirt2=P.PURPLE, pants=SILVER,
                                 shoes=P.PURPLE, head_style="alien", face="alien", hat="antenna",
                                 hat_col=P.GOLD, body_style="silver", hand=(150, 230, 120), blush=False))]),
    # pharaoh: striped nemes headdress, gold collar
    "100070": (shape_of(bw=30, bh=27, hr=24, leg=20, body="taper"),
               [("default", dict(skin=SKIN_TAN, shirt=SKIN_TAN, shirt2=P.GOLD, hair=BLACK, pants=P.WHITE,
                                 shoes=P.GOLD, hat="nemes", body_style="pharaoh", sleeve_style="short",
                                 sleeve=P.GOLD, leg_style="bare", eye=(30, 60, 120)))]),
    # dino costume: orange hood with spikes, spiky tail
    "100063": (shape_of(bw=32, bh=26, hr=25, leg=17, arm=17, aw=11, lw=12, body="round"),
               [("default", dict(shirt=P.ORANGE, shirt2=P.GOLD, pants=P.ORANGE, shoes=P.ORANGE,
                                 shoe_style="claw", hat="dino", hat_col=P.ORANGE, hat_col2=P.GOLD,
                                 body_style="round_pocket", tail="dino", tail_col=P.ORANGE, hand=P.ORANGE))]),
}

# the parachutist of the plane screen: a skydiver in a jumpsuit with goggles
PARACHUTIST = (shape_of(), dict(shirt=P.ORANGE, shirt2=P.WHITE, hair=BROWN, pants=P.ORANGE, shoes=BLACK,
                                hat="cap", hat_col=P.BLUE, body_style="track", shoe_style="boot"))
