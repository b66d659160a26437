"""What an operator reads in PelkoScope's number fields, taken from the X server's screen:
Xvfb keeps its screen in a file (-fbdir) in the XWD format, read here without any other
program. The fields are found through the panel file: the main panel's banner, a strip
of one colour across its top, gives where the panel lies on the screen and how much it
was scaled; each field lies at its place in the file, times that scale."""

import json
import struct
from collections import Counter


class Screen:
    """One picture of an X screen from its XWD file."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        order = ">"
        if struct.unpack(">I", data[4:8])[0] != 7:  # the format's version, in either order
            order = "<"
        fields = struct.unpack(order + "25I", data[:100])
        (header_size, _version, _format, _depth, self.width, self.height, _xoffset,
         byte_order, _unit, _bit_order, _pad, bits_per_pixel, self.bytes_per_line, _class,
         self.masks_r, self.masks_g, self.masks_b, _bits_rgb, _entries, colours) = fields[:20]
        if bits_per_pixel != 32:
            raise AssertionError("an XWD screen of %d bits a pixel" % bits_per_pixel)
        self.pixel_order = "little" if byte_order == 0 else "big"
        start = header_size + colours * 12
        self.pixels = data[start:start + self.bytes_per_line * self.height]
        if len(self.pixels) < self.bytes_per_line * self.height:
            raise AssertionError("the screen's file is cut short")

    @staticmethod
    def _channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    def rgb(self, x, y):
        at = y * self.bytes_per_line + x * 4
        value = int.from_bytes(self.pixels[at:at + 4], self.pixel_order)
        return (self._channel(value, self.masks_r), self._channel(value, self.masks_g),
                self._channel(value, self.masks_b))

    def grey(self, x, y):
        r, g, b = self.rgb(x, y)
        return (299 * r + 587 * g + 114 * b) // 1000


def hex_colour(text):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))


class PanelFile:
    """Places and sizes from the panel file the program loaded."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.panels = {p["constant"]: p for p in json.load(f)["panels"]}

    def control(self, panel, name):
        for c in self.panels[panel]["controls"]:
            if c.get("name") == name:
                return c
        raise AssertionError("no control %s on %s in the panel file" % (name, panel))


class ShownPanel:
    """The main panel as the screen shows it: its banner's top left corner and its scale."""

    def __init__(self, screen, panel_file, main="MAINP", banner="Banner"):
        self.screen = screen
        self.file = panel_file
        strip = panel_file.control(main, banner)
        colour = hex_colour(strip["color"])
        self.origin = None
        for y in range(screen.height):
            for x in range(screen.width):
                if screen.rgb(x, y) == colour:
                    run = 0
                    while x + run < screen.width and screen.rgb(x + run, y) == colour:
                        run += 1
                    # The strip's top row runs its whole width; a lone pixel of its colour
                    # elsewhere is not it.
                    if run >= strip["width"] // 2:
                        self.origin = (x - strip["left"], y - strip["top"])
                        self.scale = run / strip["width"]
                        return
                    break

    def found(self):
        return self.origin is not None

    def field(self, panel, name):
        """The field's rectangle on the screen (x0, y0, x1, y1): a child panel lies at its
        place in the file, inside the main panel."""
        p = self.file.panels[panel]
        c = self.file.control(panel, name)
        left = p.get("left", 0) + c["left"]
        top = p.get("top", 0) + c["top"]
        s = self.scale
        ox, oy = self.origin
        return (ox + round(left * s), oy + round(top * s),
                ox + round((left + c["width"]) * s), oy + round((top + c["height"]) * s))

    def text_problem(self, panel, name, buttons=0):
        """What is wrong with the text of a field that shows a number: None if its ink lies
        whole inside the field (room left above and below it), else what the screen shows.
        The frame and, right of the text, `buttons` file units (the arrows) are left out."""
        x0, y0, x1, y1 = self.field(panel, name)
        inset = max(3, round(3 * self.scale))
        x0, y0 = x0 + inset, y0 + inset
        x1, y1 = x1 - inset - round(buttons * self.scale), y1 - inset
        greys = {(x, y): self.screen.grey(x, y) for y in range(y0, y1) for x in range(x0, x1)}
        if not greys:
            return "%s: no room on the screen" % name
        background = Counter(greys.values()).most_common(1)[0][0]
        rows = sorted({y for (x, y), g in greys.items() if abs(g - background) > 48})
        if len(rows) < 3:
            return "%s: the field is empty" % name
        if rows[0] == y0 or rows[-1] == y1 - 1:
            return "%s: its text is cut at the field's edge (rows %d to %d of %d)" % (
                name, rows[0] - y0, rows[-1] - y0, y1 - y0)
        return None
