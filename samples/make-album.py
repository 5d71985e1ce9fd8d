"""Writes "Sample Photo Album.korvel", the album of the sample photos, byte for byte.

An album file is a header of three lines, 27 "key:" NUL value NUL lines and one photo line per
photo, every line ending in CR LF, texts in Windows-1252. The sample album's photo lines start
with "sample:" and name their photos relative to the program folder, so the album works
wherever the program is installed.
"""

SETTINGS = [
    ("thumbwidth:", "200"),
    ("thumbheight:", "150"),
    ("maxwidth:", "640"),
    ("maxheight:", "480"),
    ("cols:", "3"),
    ("rows:", "2"),
    ("title:", "Sample Photo Album"),
    # The file is installed read-only, and a read-only album always writes to the user's
    # documents folder + "Korvels/", so no folder is named here.
    ("folder:", ""),
    ("textcolor:", "#000000"),
    ("linkcolor:", "#000000"),
    ("visitedcolor:", "#000099"),
    ("activecolor:", "#000066"),
    ("backcolor:", "#FFFFFF"),
    ("fontname:", "Arial"),
    ("picborder:", "1"),
    ("delete:", "0"),
    ("captions:", "1"),
    ("quality:", "85"),
    ("watermark:", "0"),
    ("watermark text:", "Quillon"),
    ("watermark align:", "2"),
    ("watermark fontname:", "Arial"),
    ("watermark fontsize:", "14"),
    ("watermark fontcolor:", "16777215"),
    ("watermark fontstyle:", " 1"),
    ("style:", "0"),
    ("slideshow delay:", "3"),
]

# file name in Samples/, title, clockwise quarter turns
PHOTOS = [
    ("sunset.jpg", "Sunset over the hills", ""),
    ("Mountain Lake.jpg", "Mountain lake", ""),
    ("night-sky.jpg", "\u00c9toiles \u2013 night sky", ""),
    ("forest.jpg", "Pine forest", ""),
    ("harbour.jpg", "Sailing boats", ""),
    ("tulips.jpg", "Tulips", "1"),
    ("desert.jpg", "Desert dunes", ""),
    ("city.jpg", "City at night", ""),
]


def line(*fields):
    return b"".join(f.encode("cp1252") + b"\0" for f in fields) + b"\r\n"


def album_bytes():
    data = b"\r\nCAUTION - SAVING THIS FILE WITH A TEXT EDITOR WILL DESTROY IT\r\n\r\n"
    data += b"".join(line(key, value) for key, value in SETTINGS)
    data += b"".join(line("sample:", "Samples/" + name, "", title, turns) for name, title, turns in PHOTOS)
    return data


if __name__ == "__main__":
    assert len(SETTINGS) == 27
    with open("Sample Photo Album.korvel", "wb") as f:
        f.write(album_bytes())
