#!/usr/bin/env python3
"""The built game played as a player plays it, on an X server of its own.

The executable runs on a copy of the data folder the build makes beside it, with its own XDG folders,
under Xvfb (with the openbox window manager or none), in a window or in full screen. Real X input
(xdotool) drives it; screenshots of the X screen read it back. The way: the login's texts are on
screen, a typed name appears in the name field, OK saves it and shows the main menu with its texts, Play
reaches the camp's cut-scene, Skip shows the camp, the search shows the object list's names, a found
object leaves the list, the pause menu's Exit returns to the main menu, and Exit with Yes ends the game
cleanly with the profile saved.

The other ways (ROUTES, at the end) each start from a "-screen" switch and play one scene: its
function says what it shows and what the profile must hold after it. Nothing the game says may be
"cannot open".

Text is found without reading it: a label shows text when its rectangle holds enough pixels of the
label's colour, spread about as wide as the data's font sets the label's words, and clearly more of them
than the same rectangle holds in a frame where the label is not shown. Positions come from the layouts
of the data folder, mapped onto the window's client area as the game maps its drawing.

Every wait polls for its condition with a time limit. A failed run keeps its screenshots and the game's
output in the failures folder and prints their paths.
"""
import argparse
import ctypes
import math
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
import zlib

# Where the layouts are laid out: the game's drawing size.
LAYOUT_W, LAYOUT_H = 1024, 768
# The camp opens with its panorama at this scroll position (the scene sets it on entering).
CAMP_OPENING_SCROLL = 300
# The registry key of the game's settings, and the store the settings live in below $XDG_CONFIG_HOME.
SETTINGS_STORE = os.path.join("tolmar", "registry.reg")
SETTINGS_ROOT = "SOFTWARE\\Tolmar"
SETTINGS_KEY = "VyrnAppFramework\\Quorvane_Zef"
PLAYER = "Tester"


class Failure(Exception):
    pass


class LeakCheckerCrash(Failure):
    """LeakSanitizer's own tracer thread crashed while it stopped the game at exit: the run found no
    fault of the game, but its leak check did not happen."""


START = time.monotonic()


def say(message):
    """A line of the run's story, with the seconds since its start (where a slow run spends them)."""
    print("smoke: %6.1f %s" % (time.monotonic() - START, message), flush=True)


# ---- screenshots ----

class Shot:
    """One screenshot of the X screen, 8-bit RGB."""

    def __init__(self, name, width, height, rgb):
        self.name, self.width, self.height, self.rgb = name, width, height, rgb

    def pixels(self, rect):
        x0, y0, x1, y1 = self.clip(rect)
        for y in range(y0, y1):
            row = self.rgb[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
            for i in range(0, len(row), 3):
                yield x0 + i // 3, y, row[i], row[i + 1], row[i + 2]

    def clip(self, rect):
        x0, y0, x1, y1 = (int(round(v)) for v in rect)
        return max(0, x0), max(0, y0), min(self.width, x1), min(self.height, y1)

    def matching(self, rect, colour, tolerance=48):
        """The columns of the pixels near the colour within the rectangle, one entry per pixel."""
        r, g, b = colour
        return [x for x, _, pr, pg, pb in self.pixels(rect)
                if abs(pr - r) <= tolerance and abs(pg - g) <= tolerance and abs(pb - b) <= tolerance]

    def same_as(self, other, rect):
        x0, y0, x1, y1 = self.clip(rect)
        for y in range(y0, y1):
            a = (y * self.width + x0) * 3
            b = (y * self.width + x1) * 3
            if self.rgb[a:b] != other.rgb[a:b]:
                return False
        return True

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class XImage(ctypes.Structure):
    # The head of Xlib's XImage: what a screenshot reads of it.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class Screen:
    """The X screen read straight from the server: the waits take a screenshot every few tenths of a
    second, and a program per screenshot would cost more than the game's step it waits for."""
    Z_PIXMAP = 2

    def __init__(self, display):
        self.x = x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x.XOpenDisplay(display.encode())
        if not self.display:
            raise Failure("cannot open the X display " + display)
        self.root = x.XDefaultRootWindow(self.display)

    def grab(self, name, width, height):
        image = self.x.XGetImage(self.display, self.root, 0, 0, width, height, 0xFFFFFFFF, self.Z_PIXMAP)
        if not image:
            raise Failure("the X server gave no picture of its screen")
        try:
            i = image.contents
            # Xvfb's 24-bit screen: 32 bits a pixel, blue in the lowest byte.
            if i.bits_per_pixel != 32 or i.byte_order != 0 or (i.red_mask, i.green_mask, i.blue_mask) != (0xFF0000, 0xFF00, 0xFF):
                raise Failure("the X screen's pixels are not 8-bit BGRX (%d bits, masks %x %x %x)"
                              % (i.bits_per_pixel, i.red_mask, i.green_mask, i.blue_mask))
            raw = ctypes.string_at(i.data, i.bytes_per_line * i.height)
            if i.bytes_per_line != i.width * 4:
                raw = b"".join(raw[y * i.bytes_per_line:y * i.bytes_per_line + i.width * 4] for y in range(i.height))
            rgb = bytearray(i.width * i.height * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
            return Shot(name, i.width, i.height, bytes(rgb))
        finally:
            self.x.XDestroyImage(image)

    def close(self):
        if self.display:
            self.x.XCloseDisplay(self.display)
            self.display = None


# ---- the data folder ----

class Widget:
    def __init__(self, layout, name, props):
        self.layout, self.name, self.props = layout, name, props
        num = lambda key, default=0: float(props.get(key, default))
        self.x, self.y, self.w, self.h = num("Left"), num("Top"), num("Width"), num("Height")
        self.layer = int(num("Layer"))
        self.text = props.get("Text", "")
        colour = int(props.get("Color", "0xffffffff"), 16)
        self.colour = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)


class Data:
    """The layouts and the font of the game's data folder."""

    def __init__(self, folder):
        self.folder = folder
        self.widgets = {}
        self.layer_widths = {}
        # The tent and the clearing, then the pier: the names they share with other screens keep theirs.
        for layout in ("Screen_1_2", "Screen_1_4", "Screen_1_3", "Login", "MainMenu", "Trailer0101A", "Screen_1_1",
                       "Screen_1_1/Scenario objects", "gamemenu", "FastMenu", "YesNo", "Screen_1_6a",
                       "SceneryObjectsFound", "Screen_1_10", "HintWindow", "Screen_1_7", "Screen_1_8",
                       "Screen_1_8/Zoom_4", "Trailer0108A", "Screen_2_9", "Screen_2_7"):
            self.load(layout)
        # Scene 1_5's screens, the zoom frame and the pyramid's: only the names no screen above has.
        for layout in ("Screen_1_5", "Screen_1_5/zoom_4", "Trailer_105", "zoomframe", "Screen_1_6b",
                       "Screen_1_6b/zoom_3", "Screen_1_9"):
            self.load(layout, keep=True)
        # The labels' font, where the game opens it: "fonts\sample" in the folder of language 0.
        self.advances = self.read_font(self.find(os.path.join("fonts", "LANG0", "sample")))

    def load(self, layout, keep=False):
        """The layout's widgets by name and by "<layout>:<name>"; a name it shares with a layout read
        before becomes its own (a way whose screen reuses common names reads its layouts last), unless
        `keep` leaves such names to the layout read first."""
        path = self.find(os.path.join("screen", *layout.split("/"), "layout.xml"))
        root = ET.parse(path).getroot()
        # The layers' widths are properties of the layout's screen widget.
        for element in root.iter():
            if re.fullmatch(r"Layer\d+Width", element.tag):
                self.layer_widths.setdefault(layout, {})[int(element.tag[5:-5])] = int(element.get("value"))
        for w in root.iter("Widget"):
            widget = Widget(layout, w.get("name"), {c.tag: c.get("value") for c in w})
            if keep:
                self.widgets.setdefault(w.get("name"), widget)
            else:
                self.widgets[w.get("name")] = widget
            self.widgets[layout + ":" + w.get("name")] = widget

    def find(self, relative):
        """A data name as the game resolves it: any case (folders that differ only in case are all looked in)."""
        def look(here, parts):
            if not parts:
                return here
            for name in sorted(os.listdir(here)):
                if name.lower() == parts[0].lower():
                    found = look(os.path.join(here, name), parts[1:])
                    if found:
                        return found
            return None
        found = look(self.folder, relative.split(os.sep))
        if not found:
            raise Failure("the data folder has no " + relative)
        return found

    @staticmethod
    def read_font(path):
        # The descriptor is written in the texts' code page.
        text = open(path, encoding="cp1252", errors="replace").read()
        m = re.search(r"LayerSetCharWidths\s+\w+\s+\((.*?)\)\s+\((.*?)\)", text, re.S)
        if not m:
            raise Failure("the font " + path + " has no character widths")
        chars = [a or b for a, b in re.findall(r"'(.)'|\"(.)\"", m.group(1))]
        widths = [int(v) for v in m.group(2).split()]
        return dict(zip(chars, widths))

    def text_width(self, text):
        return sum(self.advances.get(c, 0) for c in text)

    def __getitem__(self, name):
        return self.widgets[name]

    def layer_offset(self, widget, scroll):
        """Where the panorama's scroll puts the widget's layer (the layout manager's rule)."""
        widths = self.layer_widths.get(widget.layout, {})
        if not widths or widget.layer == 0:
            return 0.0
        widest = max(widths.values())
        scroll_range = widest - LAYOUT_W
        width = widths.get(widget.layer, 0)
        if scroll_range <= 0 or width <= LAYOUT_W:
            return 0.0
        return -(width - LAYOUT_W) * min(scroll, scroll_range) / scroll_range


# ---- the X server and the game ----


def run(cmd, env, timeout=20, check=True):
    r = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    if check and r.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(cmd), r.returncode, r.stderr.decode(errors="replace").strip()))
    return r.stdout


def wait_for(what, condition, timeout, interval=0.2):
    """Polls the condition until it gives something true; fails naming what was awaited."""
    begin = time.monotonic()
    end = begin + timeout
    while True:
        value = condition()
        if value:
            if time.monotonic() - begin >= 1:
                say("%s: %.1f s" % (what, time.monotonic() - begin))
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


class Session:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="vyrn-smoke-")
        self.shots = []
        self.shot_count = 0
        self.procs = []
        self.game = None
        self.restarted = False
        self.screen = None
        self.log_path = os.path.join(self.work, "game.log")
        sw, sh = (int(v) for v in args.screen.split("x"))
        self.screen_size = (sw, sh)
        self.env = dict(os.environ)
        # The game gets the X server, silence and folders of its own.
        self.env.pop("SDL_VIDEODRIVER", None)
        self.env["SDL_AUDIODRIVER"] = "dummy"
        for key, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                         ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "run")):
            self.env[key] = os.path.join(self.work, sub)
            os.makedirs(self.env[key], mode=0o700, exist_ok=True)
        # A sanitizer build of the game reports leaks at exit; the X libraries' own are named there.
        supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        self.env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "suppressions=" + supp]))

    # -- X --
    def start_x(self):
        w, h = self.screen_size
        if self.args.display:
            self.display = ":" + str(self.args.display)
            cmd = ["Xvfb", self.display, "-screen", "0", "%dx%dx24" % (w, h), "-nolisten", "tcp"]
            self.procs.append(subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        else:
            # A free display of its own: Xvfb picks it and says which.
            rd, wr = os.pipe()
            cmd = ["Xvfb", "-displayfd", str(wr), "-screen", "0", "%dx%dx24" % (w, h), "-nolisten", "tcp"]
            self.procs.append(subprocess.Popen(cmd, pass_fds=[wr], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            os.close(wr)
            number = b""
            end = time.monotonic() + 30
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([rd], [], [], max(0.0, end - time.monotonic()))
                if not ready:
                    raise Failure("Xvfb named no display")
                piece = os.read(rd, 16)
                if not piece:
                    raise Failure("Xvfb ended before naming its display")
                number += piece
            os.close(rd)
            self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display
        say("X server on %s" % self.display)
        wait_for("the X server on " + self.display,
                 lambda: subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL).returncode == 0, 30)
        if self.args.wm == "openbox":
            self.start_openbox()

    def start_openbox(self):
        """Openbox on the screen; one that ends before it manages it (a loaded machine) is started again."""
        def manages():
            if self.procs[-1].poll() is not None:
                say("openbox ended (exit %s) before managing the screen: starting it again" % self.procs[-1].returncode)
                self.procs[-1] = self.openbox()
                return False
            return b"window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env, check=False)
        self.procs.append(self.openbox())
        wait_for("openbox to manage the screen", manages, 90)

    def openbox(self):
        with open(os.path.join(self.work, "openbox.log"), "ab") as log:
            return subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=log, stderr=subprocess.STDOUT)

    def shot(self, name):
        if self.screen is None:
            self.screen = Screen(self.display)
        # Numbered in the run's order: the first stays, the oldest of the others give way.
        s = self.screen.grab("%03d-%s" % (self.shot_count, name), *self.screen_size)
        self.shot_count += 1
        self.shots.append(s)
        # Only the screenshots worth keeping stay in memory: the waits take many.
        if len(self.shots) > 60:
            del self.shots[1]
        return s

    def xdotool(self, *args):
        run(["xdotool"] + [str(a) for a in args], self.env)

    # -- the game --
    def prepare_game(self):
        source = os.path.dirname(os.path.abspath(self.args.game))
        self.folder = os.path.join(self.work, "game")
        # The game plays a copy: it may write beside itself, never into the build's folder.
        shutil.copytree(source, self.folder, symlinks=True)
        self.data = Data(self.folder)
        # The screen mode the player chose last time (the options' full-screen box, Alt+Enter).
        store = os.path.join(self.env["XDG_CONFIG_HOME"], SETTINGS_STORE)
        os.makedirs(os.path.dirname(store), exist_ok=True)
        mode = 0 if self.args.mode == "window" else 1
        with open(store, "w") as f:
            f.write('VYRNREG 1\nR "%s"\nK "%s"\nV "ScreenMode" 4 %s\nEND\n'
                    % (SETTINGS_ROOT, SETTINGS_KEY, struct.pack("<I", mode).hex()))

    def start_game(self):
        exe = os.path.join(self.folder, os.path.basename(self.args.game))
        self.log = open(self.log_path, "wb")
        # "-screen101": Play takes the player to the camp; "-screen106" to the differences picture,
        # Each route starts from its own "-screen" switch (ROUTES); the camp's from "-screen101".
        switch = ROUTES.get(self.args.route, ROUTES["camp"])[0]
        self.game = subprocess.Popen([exe, switch], cwd=self.folder, env=self.env, stdout=self.log,
                                     stderr=subprocess.STDOUT)

    def game_running(self):
        return self.game is not None and self.game.poll() is None

    def said(self, text):
        """The game's output so far holds the text."""
        with open(self.log_path, "rb") as f:
            return text.encode() in f.read()

    def find_window(self):
        """The game's top-level window as the X screen shows it: (x, y, width, height) of its client."""
        def look():
            if not self.game_running():
                # The X server that did not answer the game in time is given one more start of it.
                if self.game.returncode == 1 and not self.restarted and self.said("Failed to create the game's window"):
                    self.restarted = True
                    say("the game found no window system; starting it once more")
                    self.log.close()
                    os.replace(self.log_path, self.log_path + ".first")
                    self.start_game()
                    return None
                raise Failure("the game ended early (exit %s)" % self.game.returncode)
            ids = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.game.pid)], self.env, check=False).split()
            best = None
            for wid in ids:
                info = run(["xwininfo", "-id", wid.decode()], self.env, check=False).decode()
                fields = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(\S+)", info, re.M))
                if fields.get("Map State") != "IsViewable":
                    continue
                geo = tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
                if best is None or geo[2] * geo[3] > best[2] * best[3]:
                    best = geo
            return best
        return wait_for("the game's window", look, self.args.timeout)

    def settle_window(self, full=None):
        """Waits for the window to keep its place and size, then maps the layouts onto it (`full`: the
        game shows full screen; by default as the run started)."""
        last = [None, 0]

        def steady():
            geo = self.find_window()
            if geo == last[0]:
                last[1] += 1
            else:
                last[0], last[1] = geo, 0
            return geo if last[1] >= 3 else None
        self.map_layouts(wait_for("the game's window to settle", steady, self.args.timeout, 0.3), full)

    def map_layouts(self, client, full=None):
        """Maps the layouts onto the window's client as the game shows them in its mode."""
        self.client = client
        sw, sh = self.screen_size
        if self.args.mode == "fullscreen" if full is None else full:
            # Full screen: the drawing takes the desktop's shape at the layouts' height, centred on the
            # layouts, and is stretched over the window.
            g = math.gcd(sw, sh)
            draw_w = (sw // g) * LAYOUT_H // (sh // g)
            self.visible = ((LAYOUT_W - draw_w) / 2, 0, draw_w, LAYOUT_H)
            if self.client != (0, 0, sw, sh):
                raise Failure("full screen covers %s, not the screen %dx%d" % (self.client, sw, sh))
        else:
            self.visible = (0, 0, LAYOUT_W, LAYOUT_H)
            if self.client[2:] != (LAYOUT_W, LAYOUT_H):
                raise Failure("the window's client area is %dx%d, not %dx%d" % (self.client[2], self.client[3], LAYOUT_W, LAYOUT_H))
        say("window client %s, layouts %s shown" % (self.client, self.visible))

    def to_screen(self, lx, ly):
        cx, cy, cw, ch = self.client
        vx, vy, vw, vh = self.visible
        return cx + (lx - vx) * cw / vw, cy + (ly - vy) * ch / vh

    def rect(self, widget, scroll=0):
        dx = self.data.layer_offset(widget, scroll)
        x0, y0 = self.to_screen(widget.x + dx, widget.y)
        x1, y1 = self.to_screen(widget.x + dx + widget.w, widget.y + widget.h)
        return x0, y0, x1, y1

    def scale(self):
        return self.client[2] / self.visible[2]

    def centre(self, name, scroll=0):
        x0, y0, x1, y1 = self.rect(self.data[name], scroll)
        return (x0 + x1) / 2, (y0 + y1) / 2

    def click(self, name, scroll=0):
        """Presses and releases the left button over the middle of the widget, then rests the pointer
        where it hovers over nothing (a hovered label may change its colour)."""
        self.click_at(*self.centre(name, scroll), name)

    def click_at(self, x, y, what):
        """Presses and releases the left button at the screen point, then rests the pointer."""
        x, y = int(x), int(y)
        say("click %s at %d,%d" % (what, x, y))
        self.xdotool("mousemove", x, y)
        self.xdotool("mousedown", 1)
        time.sleep(0.05)
        self.xdotool("mouseup", 1)
        time.sleep(0.05)
        self.rest_pointer()

    def rest_pointer(self):
        # Inside the window (without a window manager the keyboard goes where the pointer is), in the
        # top corner of what the game shows.
        x, y = self.to_screen(self.visible[0] + 24, 24)
        self.xdotool("mousemove", int(x), int(y))

    # -- reading the screen --
    def text_in(self, shot, name, text=None):
        """The horizontal extent of the label's colour in its rectangle, when it holds text."""
        w = self.data[name]
        text = w.text if text is None else text
        cols = shot.matching(self.rect(w), w.colour)
        chars = max(1, len(text.replace(" ", "")))
        if len(cols) < 4 * chars * self.scale() ** 2:
            return None
        return min(cols), max(cols), len(cols)

    def expect_text(self, shot, name, blank, text=None):
        """The label shows its text: enough of its colour, about as wide as its words, and more than the
        frame where it is not shown has there."""
        w = self.data[name]
        text = w.text if text is None else text
        found = self.text_in(shot, name, text)
        if not found:
            raise Failure("%s shows no text in %s" % (name, shot.name))
        left, right, count = found
        expected = self.data.text_width(text) * self.scale()
        width = right - left + 1
        if expected and not (0.5 * expected <= width <= 1.5 * expected + 4):
            raise Failure("%s's text is %d px wide in %s; %r in the data's font is %d px"
                          % (name, width, shot.name, text, expected))
        before = len(blank.matching(self.rect(w), w.colour)) if blank else 0
        if blank and count < 2 * before + 10:
            raise Failure("%s: %d pixels of its colour in %s, %d without it in %s" % (name, count, shot.name, before, blank.name))
        return found

    def wait_text(self, what, names, blank, timeout=None, text=None):
        """Waits for a screenshot in which every named label shows its text (or the text given) as in
        the screenshot before (where and how much of its colour): what fades or slides in has come to
        rest (the game may not take clicks before)."""
        def look():
            s = self.shot(what)
            try:
                found = [self.expect_text(s, n, blank, text) for n in names]
            except Failure as e:
                look.last, look.found = str(e), None
                return None
            previous, look.found = look.found, found
            if found != previous:
                look.last = "%s still changing" % ", ".join(names)
                return None
            return s
        look.last = ""
        look.found = None
        try:
            return wait_for(what, look, timeout or self.args.timeout, 0.3)
        except Failure as e:
            raise Failure("%s (%s)" % (e, look.last))

    # -- the end --
    def keep_failure(self, error):
        # A route of its own keeps its failure apart from the runs beside it.
        route = "" if self.args.route == "camp" else self.args.route + "-"
        out = os.path.join(self.args.failures, "%s%s-%s" % (route, self.args.mode, self.args.wm))
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out, exist_ok=True)
        for s in self.shots:
            s.save_png(os.path.join(out, s.name + ".png"))
        if os.path.exists(self.log_path):
            shutil.copy(self.log_path, os.path.join(out, "game.log"))
        stacks = self.game_stacks()
        windows = self.x_windows()
        with open(os.path.join(out, "failure.txt"), "w") as f:
            f.write(str(error) + "\n")
            if windows:
                f.write("\nthe X screen's windows when it failed:\n" + windows + "\n")
            if stacks:
                f.write("\nthe game's threads when it failed:\n" + stacks)
        say("FAILED: %s" % error)
        say("screenshots and the game's output are kept in %s" % out)
        for s in self.shots:
            say("  %s" % os.path.join(out, s.name + ".png"))
        # The failures folder stays on the machine that ran the test: what the game said and where it
        # stood come out with the test's own output.
        if os.path.exists(self.log_path):
            with open(self.log_path, "rb") as f:
                lines = f.read().decode(errors="replace").splitlines()
            say("the game's last %d lines of output:" % min(len(lines), 40))
            for line in lines[-40:]:
                print("    " + line, flush=True)
        openbox_log = os.path.join(self.work, "openbox.log")
        if self.args.wm == "openbox" and os.path.exists(openbox_log):
            shutil.copy(openbox_log, os.path.join(out, "openbox.log"))
            with open(openbox_log, "rb") as f:
                said = f.read().decode(errors="replace").strip()
            if said:
                say("openbox said:")
                print("    " + said.replace("\n", "\n    "), flush=True)
        if windows:
            say("the X screen's windows:")
            print(windows, flush=True)
        if stacks:
            say("the game's threads, still running when it failed:")
            print(stacks, flush=True)

    def x_windows(self):
        """The X screen's top-level windows (size, place, map state) and the game's own, mapped or not."""
        if getattr(self, "display", None) is None:
            return ""
        try:
            said = [run(["xwininfo", "-root", "-children"], self.env, check=False).decode(errors="replace").strip()]
            if self.game is not None:
                ids = run(["xdotool", "search", "--pid", str(self.game.pid)], self.env, check=False).split()
                said.append("the game's windows (any map state): " + (" ".join(w.decode() for w in ids) or "none"))
                for wid in ids[:4]:
                    info = run(["xwininfo", "-id", wid.decode()], self.env, check=False).decode(errors="replace")
                    said.append(" ".join(line.strip() for line in info.splitlines()
                                         if re.match(r"\s*(Absolute|Width|Height|Map State|Override)", line)))
        except (subprocess.TimeoutExpired, OSError) as e:
            said = ["the windows could not be listed: %s" % e]
        return "\n".join("    " + line for block in said for line in block.splitlines()[:40])

    def game_stacks(self):
        """Where each thread of a game still running stands (gdb's backtraces), or "" without gdb."""
        if not self.game_running() or shutil.which("gdb") is None:
            return ""
        try:
            r = subprocess.run(["gdb", "-p", str(self.game.pid), "-batch", "-nx", "-ex", "set pagination off",
                                "-ex", "thread apply all bt 12"], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=60)
        except subprocess.TimeoutExpired:
            return ""
        return "\n".join(line[:200] for line in r.stdout.decode(errors="replace").splitlines()
                         if line.startswith(("Thread ", "#")))

    def stop(self):
        if self.screen is not None:
            self.screen.close()
        if self.game is not None and self.game.poll() is None:
            self.game.terminate()
            try:
                self.game.wait(10)
            except subprocess.TimeoutExpired:
                self.game.kill()
                self.game.wait()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if self.args.keep:
            for s in self.shots:
                s.save_png(os.path.join(self.work, s.name + ".png"))
            say("the run's folder and screenshots are kept in %s" % self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)


# ---- the play ----


def steady_shot(s, what, regions, condition, timeout, calm=1):
    """Waits for a screenshot that meets the condition and shows the regions as the one before did, and
    the `calm` ones before it (what moves there has come to rest)."""
    last = [None, 0]

    def look():
        shot = s.shot(what)
        previous, last[0] = last[0], shot
        if previous is None or not condition(shot):
            last[1] = 0
            return None
        last[1] = last[1] + 1 if all(shot.same_as(previous, r) for r in regions) else 0
        return shot if last[1] >= calm else None
    return wait_for(what, look, timeout, 0.3)


def shows(s, what, condition):
    """A screenshot when it meets the condition, else None (for wait_for)."""
    shot = s.shot(what)
    return shot if condition(shot) else None


def settled_change(s, what, regions, before):
    """A screenshot once the regions no longer show what `before` showed there and have come to rest."""
    return steady_shot(s, what, regions, lambda sh: any(not sh.same_as(before, r) for r in regions),
                       s.args.timeout)


def click_and_settle(s, name, what, regions=None, scroll=0, rest=True):
    """Clicks the widget and waits for its answer: what it changes (by default its own place) has
    changed and, unless `rest` is false, come to rest. The screenshot then."""
    regions = regions or [s.rect(s.data[name], scroll)]
    before = s.shot("before " + what)
    s.click(name, scroll)
    if not rest:
        return wait_for(what, lambda: shows(s, what, lambda sh: any(not sh.same_as(before, r) for r in regions)),
                        s.args.timeout)
    return settled_change(s, what, regions, before)


def clear_of_lines(s, names, folder):
    """The labels of `names` that the cut-scene's lines leave clear (its lines stand inside its picture
    box, where a menu's label may have stood before it)."""
    ax0, ay0, ax1, ay1 = s.rect(s.data[folder + "_HeroPhrase"])

    def meets(name):
        x0, y0, x1, y1 = s.rect(s.data[name])
        return x0 < ax1 and ax0 < x1 and y0 < ay1 and ay0 < y1
    return [n for n in names if not meets(n)]


def cut_scene_up(s, folder, what):
    """The cut-scene once it takes clicks: its Skip button's word and its first phrase show, and its
    background above the phrases has come to rest (its opening's fade is over; a scene may play its own
    opening before the cut-scene comes in, and a cut-scene's phrases and Skip button may keep changing
    colour)."""
    lines = open(s.data.find(os.path.join("screen", folder, "text")), encoding="latin-1").read().splitlines()
    x0, y0, x1, y1 = s.rect(s.data[folder + "_Back"])
    back = (x0, y0, x1, min(y1, s.rect(s.data[folder + "_HeroPhrase"])[1]))
    return steady_shot(s, what, [back], lambda sh: s.text_in(sh, folder + "_Skip", "Skip")
                       and s.text_in(sh, folder + "_HeroPhrase", lines[1]), s.args.timeout)


def click_through(s, folder, cut):
    """The cut-scene shown in `cut` (its opening over, its first phrase up) clicked through on its
    background as a player reads it: a click once each phrase is up, the last one closing it. The
    screenshot once the scene's bar shows and the cut-scene's Skip button is gone."""
    lines = open(s.data.find(os.path.join("screen", folder, "text")), encoding="latin-1").read().splitlines()
    # Four lines a phrase: the speaker, the text, the voice and a dash.
    phrases = sum(1 for speaker in lines[0::4] if speaker.strip())
    phrase = s.rect(s.data[folder + "_HeroPhrase"])
    skip = s.rect(s.data[folder + "_Skip"])
    last = cut
    for n in range(1, phrases + 1):
        s.click(folder + "_Back")
        if n < phrases:
            last = wait_for("the cut-scene's phrase %d" % (n + 1),
                            lambda: shows(s, "the cut-scene's phrase %d" % (n + 1),
                                          lambda sh: not sh.same_as(last, phrase)), s.args.timeout)
    return wait_for("the scene after the cut-scene",
                    lambda: shows(s, "the scene after the cut-scene",
                                  lambda sh: not sh.same_as(cut, skip) and s.text_in(sh, "G_m_Menu")), s.args.timeout)


def wait_found_window(s, blank):
    """The found window once it shows its OK and has come to rest in its place (it comes in moving, and
    a click on its OK on the way may miss)."""
    s.wait_text("the found window", ["sof_oktext"], blank)
    return steady_shot(s, "the found window at rest", [s.rect(s.data["sof_ok"])],
                       lambda sh: s.text_in(sh, "sof_oktext"), s.args.timeout)


def log_in(s):
    """From the start to the main menu as a new player: the menu's screenshot and its labels."""
    s.start_x()
    s.prepare_game()
    s.start_game()
    s.settle_window()
    data = s.data
    s.rest_pointer()
    start = s.shot("start")

    # The login over the main menu: its texts, and the name field's placeholder.
    login = s.wait_text("the login", ["Login_welcome_text", "login_ok_t"], start, 90)
    placeholder = s.text_in(login, "LoginName", "Enter your name")
    if not placeholder:
        raise Failure("the name field shows no placeholder")

    # A click into the name field first, as a new player does: the placeholder stays whole and
    # selected. Then the name typed key by key, as a keyboard does: its first letter replaces the
    # placeholder and the field's text grows with it.
    s.click("LoginName")
    x0, y0, x1, y1 = s.rect(data["login_back"])
    s.xdotool("mousemove", int((x0 + x1) / 2), int(y1 - 10))
    s.xdotool("type", "--delay", 120, PLAYER[0])
    first = wait_for("the first letter in the name field",
                     lambda: (lambda f: f if f and f[1] - f[0] < placeholder[1] - placeholder[0] - 20 else None)(
                         s.text_in(s.shot("first letter"), "LoginName", PLAYER[0])), s.args.timeout)
    s.xdotool("type", "--delay", 120, PLAYER[1:])
    expected = data.text_width(PLAYER) * s.scale()
    typed = wait_for("the typed name in the name field",
                     lambda: (lambda f: f if f and f[1] - f[0] + 1 >= 0.7 * expected else None)(
                         s.text_in(s.shot("typed name"), "LoginName", PLAYER)), s.args.timeout)
    if typed[1] - typed[0] > 1.5 * expected + 4 or typed[1] - typed[0] <= first[1] - first[0]:
        raise Failure("the name field's text is %d px wide after typing %r (%d expected, %d after one letter)"
                      % (typed[1] - typed[0] + 1, PLAYER, expected, first[1] - first[0] + 1))

    # OK: the name is kept, the login closes and the menu shows its texts.
    s.click("login_ok")
    ini = os.path.join(s.env["XDG_DATA_HOME"], "Murkwell", "Quorvane", "game.ini")
    wait_for("game.ini with the player's name",
             lambda: os.path.exists(ini) and ("PlayerName=" + PLAYER) in open(ini, errors="replace").read(), s.args.timeout)
    menu_texts = ["play_t", "options_t", "exit_t"]
    menu = s.wait_text("the main menu", menu_texts, None)
    if s.text_in(menu, "Login_welcome_text"):
        raise Failure("the login's welcome stays over the menu")
    return menu, menu_texts


def play(s):
    menu, menu_texts = log_in(s)
    data = s.data

    # Play: the camp's opening cut-scene speaks (its first phrase, from the folder's text).
    s.click("menu_play")
    lines = open(data.find(os.path.join("screen", "Trailer0101A", "text")), encoding="latin-1").read().splitlines()
    phrase = lines[1]
    gone = clear_of_lines(s, menu_texts, "Trailer0101A")
    cut = wait_for("the camp's cut-scene",
                   lambda: shows(s, "cut-scene", lambda sh: not any(s.text_in(sh, n) for n in gone)
                                 and s.text_in(sh, "Trailer0101A_HeroPhrase", phrase)), s.args.timeout)
    for name in gone:
        s.expect_text(menu, name, cut)

    # Skip: the camp, with its bar (hidden while the cut-scene plays).
    s.click("Trailer0101A_Skip")
    camp = wait_for("the camp", lambda: shows(s, "camp", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.expect_text(camp, "G_m_Menu", cut)

    # The tent's place begins the search: the object list shows the names of what is to be found.
    s.click("Target_Tent", CAMP_OPENING_SCROLL)
    slots = [n for n in data.widgets if n.startswith("s1_1_SO_")]
    if "s1_1_SO_bottle" not in slots:
        raise Failure("the camp's object list has no bottle in the data")
    slot_rects = [s.rect(data[n]) for n in slots]
    search = steady_shot(s, "the object list", slot_rects,
                         lambda sh: all(not sh.same_as(camp, r) for r in slot_rects), s.args.timeout)
    say("the object list shows %d names" % len(slots))

    # A found object leaves the list; the others stay.
    s.click("s1_1_HO_bottle", CAMP_OPENING_SCROLL)
    found_slot = s.rect(data["s1_1_SO_bottle"])
    found = steady_shot(s, "the bottle to leave the list", slot_rects,
                        lambda sh: not sh.same_as(search, found_slot), s.args.timeout)
    for n, r in zip(slots, slot_rects):
        if n != "s1_1_SO_bottle" and not found.same_as(search, r):
            raise Failure("%s changed in the list when the bottle was found" % n)

    # The pause menu's Exit: back to the main menu.
    s.click("GAMEMENU_menu_target")
    s.wait_text("the pause menu", ["FastMenu_ok_text", "FastMenu_resume_text"], found)
    s.click("FastMenu_ok")
    s.wait_text("the main menu again", menu_texts, found)

    # Exit, Yes: the game ends by itself, its profile saved.
    s.click("menu_exit")
    s.wait_text("the question before quitting", ["YN_TextExit", "YN_YesText"], found)
    s.click("YN_YesButton")
    wait_for("the game to end", lambda: not s.game_running(), s.args.timeout)
    if s.game.returncode != 0:
        if s.said("Tracer caught signal") and s.said("LeakSanitizer has encountered a fatal error"):
            raise LeakCheckerCrash("the leak checker crashed at the game's exit (exit code %d)" % s.game.returncode)
        raise Failure("the game ended with exit code %d" % s.game.returncode)
    profile = os.path.join(s.env["XDG_DATA_HOME"], "Murkwell", "Quorvane", PLAYER + ".xml")
    if not os.path.exists(profile):
        raise Failure("no profile " + profile)
    saved = read_profile(profile)
    if saved.find(".//Screen_1_1") is None:
        raise Failure("the profile holds no camp: " + open(profile, errors="replace").read()[:400])
    settings = open(os.path.join(s.env["XDG_CONFIG_HOME"], SETTINGS_STORE), errors="replace").read()
    if 'V "InProgress" 4 00000000' not in settings:
        raise Failure("the settings do not record a clean end:\n" + settings)


def read_profile(path):
    """The player's profile as the game writes it: its texts (a comment on the screen when it was saved,
    a player's name) are in the game's code page, which its XML declaration does not name."""
    return ET.parse(path, parser=ET.XMLParser(encoding="cp1252")).getroot()


def wait_for_profile(s, what, path, attribute, value, timeout=None):
    """The player's saved profile once its element at the path has the attribute's value. A wait in
    vain says what the profile held then, and the screen shows where the game stood (the last picture
    before would be the one taken before the click that was to save)."""
    profile = os.path.join(s.env["XDG_DATA_HOME"], "Murkwell", "Quorvane", PLAYER + ".xml")

    def saved():
        if not os.path.exists(profile):
            return None
        try:
            root = read_profile(profile)
        except ET.ParseError:
            return None
        element = root.find(path)
        return root if element is not None and element.get(attribute) == value else None
    try:
        return wait_for(what, saved, timeout or s.args.timeout)
    except Failure as e:
        s.shot("the screen when the profile was awaited")
        raise Failure("%s; %s" % (e, profile_summary(profile, path, attribute)))


def profile_summary(profile, path, attribute):
    """What the profile file holds, in a line: its state, its scenes, the awaited element's value."""
    if not os.path.exists(profile):
        return "no profile " + profile
    if os.path.getsize(profile) == 0:
        return "the profile is empty (nothing saved since the login)"
    try:
        root = read_profile(profile)
    except ET.ParseError as e:
        return "the profile does not parse: %s" % e
    element = root.find(path)
    scenes = " ".join(child.tag for child in root if child.tag.endswith("_State"))
    return "the profile holds state %s, scenes %s; %s %s" % (
        root.get("state"), scenes or "none", path,
        "missing" if element is None else "with %s=%r" % (attribute, element.get(attribute)))


def play_differences(s):
    """The differences picture from "-screen106": its list, the twelve finds, the found window with the
    machete, and the profile that holds the picture done."""
    menu, _ = log_in(s)
    s.click("menu_play")
    line = "Difference(0/12)"
    picture = wait_for("the differences picture",
                       lambda: shows(s, "picture", lambda sh: s.text_in(sh, "HOList_BItem5", line)),
                       s.args.timeout)
    s.expect_text(picture, "HOList_BItem5", menu, line)
    for n in range(1, 5):
        if s.text_in(picture, "HOList_BItem%d" % n, "Difference"):
            raise Failure("list line %d is not empty in the picture" % n)

    # Twelve finds, the machete last: the found window comes up.
    # Each find answered where it was clicked before the next (a player does not wait for its mark to
    # finish fading in).
    for name in ["item_%d" % i for i in range(1, 12)] + ["machete_dull"]:
        click_and_settle(s, name, "%s found" % name, rest=False)
    wait_found_window(s, picture)

    # OK: on to the pyramid door, the picture saved as done with the machete in the strip.
    s.click("sof_ok")
    saved = wait_for_profile(s, "the profile with the picture done", ".//Screen_1_6A/HiddenObjectGame",
                             "m_iCurState", "1")
    if "inventory_machete_dull" not in ET.tostring(saved, encoding="unicode"):
        raise Failure("the profile holds no machete")


def play_stela(s):
    """The stela from "-screen110": the scene with its HUD, and the banana place's answer to a click
    without the bananas."""
    menu, _ = log_in(s)
    s.click("menu_play")
    stela = wait_for("the stela", lambda: shows(s, "stela", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.expect_text(stela, "G_m_Menu", menu)
    s.click("!banana_target")
    s.wait_text("the banana place's text", ["hint_text"], stela, text="Nice place for bananas.")


def play_pier(s):
    """The pier from "-screen103": a board picked up, and the way back saving it taken."""
    menu, _ = log_in(s)
    s.click("menu_play")
    cage = s.rect(s.data["Target_Cage"])
    wait_for("the pier", lambda: shows(s, "pier", lambda sh: not sh.same_as(menu, cage)), s.args.timeout)
    board = s.rect(s.data["w1"])
    steady_shot(s, "the pier after its fade-in", [board], lambda sh: True, s.args.timeout)
    click_and_settle(s, "w1", "the board taken")
    s.click("goto_back")
    saved = wait_for_profile(s, "the profile with the board taken", ".//Screen_1_3//PickableObject[@widgetName='w1']",
                             "bVisible", "0")
    if "inventory_w1" not in ET.tostring(saved, encoding="unicode"):
        raise Failure("the profile holds no board in the strip")


def play_crossroads(s):
    """The crossroads from "-screen209": the scene after its fade-in, and the way ahead left saving it."""
    menu, _ = log_in(s)
    s.click("menu_play")
    way = s.rect(s.data["Target_Screen_2_4"])
    wait_for("the crossroads", lambda: shows(s, "crossroads", lambda sh: not sh.same_as(menu, way)), s.args.timeout)
    steady_shot(s, "the crossroads after its fade-in", [way], lambda sh: True, s.args.timeout)
    s.click("Target_Screen_2_4")
    wait_for_profile(s, "the profile with the crossroads left", ".//Screen_2_9_State/Screen_2_9", "version", "1")
    wait_for_profile(s, "the profile in the lion statue's scene", ".", "state", "25")


def leave_for_menu(s, shot=None):
    """The pause menu opened and its exit taken (the game saves on its way to the main menu). Given a
    screenshot of the scene, the menu's texts are measured against it (a scene's own light may fill
    their places; without one, the menu's exit button at rest in its place is enough)."""
    if shot:
        s.click("GAMEMENU_menu_target")
        s.wait_text("the pause menu", ["FastMenu_ok_text", "FastMenu_resume_text"], shot)
    else:
        click_and_settle(s, "GAMEMENU_menu_target", "the pause menu", [s.rect(s.data["FastMenu_ok"])])
    s.click("FastMenu_ok")


def save_through_menu(s, what, path, attribute, value):
    """The pause menu's exit taken, and the profile it saves waited for."""
    leave_for_menu(s)
    wait_for_profile(s, what, path, attribute, value)


def play_crossbow(s):
    """The cross-bow from "-screen207": a loose part carried by its reference point to its place and
    saved as placed once the game saves on the way to the menu."""
    menu, _ = log_in(s)
    s.click("menu_play")
    loose = s.rect(s.data["!a_p2"])
    wait_for("the cross-bow", lambda: shows(s, "cross-bow", lambda sh: not sh.same_as(menu, loose)), s.args.timeout)
    steady_shot(s, "the cross-bow after its fade-in", [loose], lambda sh: True, s.args.timeout)
    click_and_settle(s, "!a_p2", "the part taken up", [loose])
    part = s.data["a_p2"]
    place = Widget(part.layout, part.name, dict(part.props, Left=str(part.x + float(part.props["PointerX"])),
                                                Top=str(part.y + float(part.props["PointerY"])), Width="0", Height="0"))
    x0, y0, _, _ = s.rect(place)
    carried = s.shot("the part carried")
    # The part follows the pointer at the game's next update, and a press is judged where the part hangs
    # then: like a player, the pointer rests over the place until the part shows there, and presses.
    s.xdotool("mousemove", int(x0), int(y0))
    settled_change(s, "the part over its place", [s.rect(part)], carried)
    s.click_at(x0, y0, "a_p2's place")
    settled_change(s, "the part in its place", [s.rect(part)], carried)
    save_through_menu(s, "the profile with the part placed", ".//Screen_2_7_State/Screen_2_7", "a_p2", "1")


def play_nest(s):
    """Scene 1_5 from "-screen105": zoom 4's text, its closing playing the cut-scene once, and the way on
    saving it seen."""
    menu, _ = log_in(s)
    s.click("menu_play")
    target = s.rect(s.data["Screen_1_5:Target_Zoom4"])
    wait_for("scene 1_5", lambda: shows(s, "scene 1_5", lambda sh: not sh.same_as(menu, target)), s.args.timeout)
    scene = steady_shot(s, "scene 1_5 after its fade-in", [target], lambda sh: True, s.args.timeout)
    s.click("Screen_1_5:Target_Zoom4")
    # The close-up covers the scene, whose own captions share the text's colour there: the text is
    # known by its colour and its width, not against the scene behind.
    s.wait_text("zoom 4's text", ["Screen_1_5/zoom_4:zoom4_text"], None)
    s.click("global_zoom_frame_close_button")
    # The scene's sparkles move under the phrase: the cut-scene is taken as up by its own background.
    cut = cut_scene_up(s, "Trailer_105", "the cut-scene's first phrase")
    click_through(s, "Trailer_105", cut)
    s.click("Screen_1_5:Target_Screen_1_6")
    wait_for_profile(s, "the profile with the cut-scene seen", ".//Screen_1_5", "m_bTrailer105Shown", "1")


def play_door(s):
    """The pyramid door from "-screen1062": a stone spot's answer without a stone, the door's close-up
    opened and closed, and the way back to scene 1_5 taken."""
    menu, _ = log_in(s)
    s.click("menu_play")
    door = wait_for("the door", lambda: shows(s, "door", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.click("Target_stone1")
    s.wait_text("the stone spot's text", ["hint_text"], door, text="It seems something is missing here...")
    s.click("Target_pyramid")
    close_up = s.rect(s.data["zoom3_target_sun"])
    # The close button takes no click before the close-up has flown all the way open: one clicked
    # half-way is lost, and the way back's click then only closes the close-up.
    steady_shot(s, "the door's close-up open", [close_up], lambda sh: not sh.same_as(door, close_up),
                s.args.timeout, calm=2)
    click_and_settle(s, "global_zoom_frame_close_button", "the close-up closed", [close_up])
    s.click("Screen_1_6b:Target_Back")
    wait_for_profile(s, "the profile back in scene 1_5", ".", "state", "12")


def play_hall(s):
    """The hall from "-screen109": the scene with its HUD, and the case's answer to a click."""
    menu, _ = log_in(s)
    s.click("menu_play")
    hall = wait_for("the hall", lambda: shows(s, "hall", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.click("key_target")
    s.wait_text("the case's text", ["hint_text"], hall, text="It is closed.")


def play_tent(s):
    """The tent from "-screen102": its list, the lemur brought out and found, and the way back saving
    both."""
    menu, _ = log_in(s)
    s.click("menu_play")
    tent = s.wait_text("the tent's list", ["HOList_Item1"], menu, text="Apple")
    steady_shot(s, "the tent after its fade-in", [s.rect(s.data["Target_Lemur"])], lambda sh: True, s.args.timeout)
    s.click("Target_Lemur")
    lemur = s.rect(s.data["i_lemur"])
    settled_change(s, "the lemur out of hiding", [lemur], tent)
    click_and_settle(s, "i_lemur", "the lemur found")
    s.click("goto_back")
    saved = wait_for_profile(s, "the profile with the lemur clicked", ".//Screen_1_2", "m_bLemurClicked", "1")
    if 'bFound="1"' not in ET.tostring(saved.find(".//Screen_1_2"), encoding="unicode"):
        raise Failure("the profile holds no find in the tent")


def play_clearing(s):
    """The clearing from "-screen104": its big list lines, the stone's text, the jack under the stone
    and the bone found, and the way back saving them."""
    menu, _ = log_in(s)
    s.click("menu_play")
    clearing = s.wait_text("the clearing's list", ["HOList_BItem1"], menu, text="Totem(0/3)")
    steady_shot(s, "the clearing after its fade-in", [s.rect(s.data["domkrat"])], lambda sh: True, s.args.timeout)
    s.click("domkrat_target")
    s.wait_text("the stone's text", ["hint_text"], clearing, text="It seems something could be below the stone...")
    click_and_settle(s, "domkrat", "the jack taken")
    # The jack lifts the stone off the bone.
    click_and_settle(s, "domkrat_target", "the stone lifted", [s.rect(s.data["H_O_bone"])])
    click_and_settle(s, "H_O_bone", "the bone found")
    s.click("goto_back")
    saved = wait_for_profile(s, "the profile with the jack used", ".//Screen_1_4", "m_bDomrkatUsed", "1")
    if 'bFound="1"' not in ET.tostring(saved.find(".//Screen_1_4"), encoding="unicode"):
        raise Failure("the profile holds no bone found in the clearing")


TRIP_OPENING_SCROLL = 300


def play_trip(s):
    """The trip from "-screen107": its greeting, two animals spotted, the second's coin collected, and the
    pause menu's exit saving them."""
    menu, _ = log_in(s)
    s.click("menu_play")
    greeting = "I could train and find as many animals as possible while I am traveling..."
    trip = wait_for("the trip", lambda: shows(s, "trip", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.expect_text(trip, "G_m_Menu", menu)
    # The greeting's box slides in with the scene: it is read once it has come to rest.
    s.wait_text("the trip's greeting", ["hint_text"], menu, text=greeting)
    for animal in ("Screen_1_7:i_pig", "Screen_1_7:i_monkey"):
        click_and_settle(s, animal, "%s spotted" % animal, scroll=TRIP_OPENING_SCROLL)
    spotted = steady_shot(s, "the trip after two finds", [s.rect(s.data["G_m_Menu"])], lambda sh: True, s.args.timeout)
    leave_for_menu(s, spotted)
    saved = wait_for_profile(s, "the profile with two animals", ".//Screen_1_7", "m_iHoFoundCount", "2")
    if "coin2" not in ET.tostring(saved, encoding="unicode"):
        raise Failure("the profile holds no collected coin")


def play_ladder(s):
    """Scene 1_8 from "-screen108": its cut-scene, the high place out of reach, zoom 4's text, and the
    pause menu's exit saving the search begun."""
    menu, menu_texts = log_in(s)
    data = s.data
    s.click("menu_play")
    lines = open(data.find(os.path.join("screen", "Trailer0108A", "text")), encoding="latin-1").read().splitlines()
    gone = clear_of_lines(s, menu_texts, "Trailer0108A")
    cut = wait_for("the scene's cut-scene",
                   lambda: shows(s, "cut-scene", lambda sh: not any(s.text_in(sh, n) for n in gone)
                                 and s.text_in(sh, "Trailer0108A_HeroPhrase", lines[1])), s.args.timeout)
    s.click("Trailer0108A_Skip")
    scene = wait_for("the scene", lambda: shows(s, "scene", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.expect_text(scene, "G_m_Menu", cut)
    s.click("Screen_1_8:Target_Zoom1")
    s.wait_text("the high place's answer", ["hint_text"], scene, text="It is too high.")
    s.click("Screen_1_8:Target_Zoom4")
    s.wait_text("zoom 4's text", ["zoom4_text"], scene)
    # The pause menu over the open zoom (compared with the scene, whose picture is calmer there).
    leave_for_menu(s, scene)
    wait_for_profile(s, "the profile with the search begun", ".//Screen_1_8/HiddenObjectGame", "m_iCurState", "1")


def play_fireplace(s):
    """The fireplace from "-screen203": the scene with its list, its close-up opened, the magnet found
    in it and saved as found once the game saves on the way to the menu."""
    menu, _ = log_in(s)
    for layout in ("Screen_2_3", "Screen_2_3/zoom_1"):
        s.data.load(layout)
    s.click("menu_play")
    fireplace = wait_for("the fireplace", lambda: shows(s, "fireplace", lambda sh: s.text_in(sh, "G_m_Menu")),
                         s.args.timeout)
    s.expect_text(fireplace, "G_m_Menu", menu)
    target = s.rect(s.data["Target_Zoom1"])
    steady_shot(s, "the fireplace after its fade-in", [target], lambda sh: True, s.args.timeout)
    click_and_settle(s, "Target_Zoom1", "the fireplace's close-up", [s.rect(s.data["zoom1_i_magnet"])])
    click_and_settle(s, "zoom1_i_magnet", "the magnet found")
    leave_for_menu(s)
    wait_for_profile(s, "the profile with the magnet found", ".//Screen_2_3_State/Screen_2_3", "m_bZoom1ObjectFound0",
                     "1")


def play_statue(s):
    """The lion statue from "-screen204": the head's place without the head says so, and the temple's
    close-up opened, where an ice piece sounds its note, is saved open on the way to the menu."""
    menu, _ = log_in(s)
    for layout in ("Screen_2_4", "Screen_2_4/Zoom_2"):
        s.data.load(layout)
    s.click("menu_play")
    statue = wait_for("the lion statue", lambda: shows(s, "lion statue", lambda sh: s.text_in(sh, "G_m_Menu")),
                      s.args.timeout)
    s.expect_text(statue, "G_m_Menu", menu)
    s.click("Target_Head")
    s.wait_text("the head's place's text", ["hint_text"], statue, text="It seems the head is missing...")
    click_and_settle(s, "Target_Zoom2", "the temple's close-up", [s.rect(s.data["zoom2_i4_b"])])
    s.click("zoom2_i4_b")
    s.wait_text("the ice piece's note", ["hint_text"], statue, text="Note E#")
    leave_for_menu(s)
    wait_for_profile(s, "the profile with the temple open", ".//Screen_2_4_State/Screen_2_4", "m_bZoom2", "1")


def play_gong_room(s):
    """The gong room from "-screen206": the room after its fade-in, the fan opened, and the opened fan
    saved once the game saves on the way to the menu."""
    menu, _ = log_in(s)
    for layout in ("Screen_2_6", "Puzzle_2_6B"):
        s.data.load(layout)
    s.click("menu_play")
    fan = s.rect(s.data["fan"])
    wait_for("the gong room", lambda: shows(s, "gong room", lambda sh: not sh.same_as(menu, fan)), s.args.timeout)
    steady_shot(s, "the gong room after its fade-in", [fan], lambda sh: True, s.args.timeout)
    click_and_settle(s, "fan", "the fan opened")
    leave_for_menu(s)
    wait_for_profile(s, "the profile with the fan opened", ".//Screen_2_6_State/Screen_2_6", "m_bFanOpened", "1")


def play_barrels(s):
    """The windmill's barrels from "-screen2040": a barrel without power says so, and the lever taken
    is saved once the game saves on the way to the menu."""
    menu, _ = log_in(s)
    s.data.load("Puzzle_2_4A")
    s.click("menu_play")
    barrel = s.rect(s.data["puzzlea_mantra_3"])
    wait_for("the barrels", lambda: shows(s, "barrels", lambda sh: not sh.same_as(menu, barrel)), s.args.timeout)
    barrels = steady_shot(s, "the barrels after their fade-in", [barrel], lambda sh: True, s.args.timeout)
    s.click("puzzlea_mantra_3")
    s.wait_text("the barrel's text", ["hint_text"], barrels, text="There's no energy to turn barrels...")
    click_and_settle(s, "puzzlea_lever_nepal", "the lever taken", [s.rect(s.data["puzzlea_lever_nepal_sh"])])
    save_through_menu(s, "the profile with the lever taken", ".//Location2Hint", "m_bLeverPicked", "1")


def play_snow_statue(s):
    """The statue in the snow from "-screen205": the lifter without its lever says so, the stone's text
    fades in in zoom 2, and the chalk painting opened, whose picture asks for a chalk, is saved open on
    the way to the menu."""
    menu, _ = log_in(s)
    for layout in ("Screen_2_5", "Screen_2_5/zoom_2", "Puzzle_2_5a"):
        s.data.load(layout)
    s.click("menu_play")
    statue = wait_for("the statue in the snow", lambda: shows(s, "statue in the snow", lambda sh: s.text_in(sh, "G_m_Menu")),
                      s.args.timeout)
    s.expect_text(statue, "G_m_Menu", menu)
    s.click("lever_target")
    s.wait_text("the lifter's text", ["hint_text"], statue, text="The lever is missing here...")
    s.click("Target_Zoom2")
    s.wait_text("the stone's text in zoom 2", ["zoom2_text"], statue)
    click_and_settle(s, "global_zoom_frame_close_button", "zoom 2 closed", [s.rect(s.data["zoom2_text"])])
    click_and_settle(s, "Target_Puzzle_2_5a", "the chalk painting", [s.rect(s.data["puzzlea_chalk_red_place"])])
    s.click("puzzlea_whole_target")
    # Measured against the statue before any comment: the lifter's text may still be up.
    s.wait_text("the picture's text", ["hint_text"], statue, text="Need something to paint with.")
    save_through_menu(s, "the profile with the painting open", ".//Screen_2_5_State/Screen_2_5", "m_bZoomPuzzle", "1")


def play_mirror(s):
    """The mirror room from "-screen208": the room with its HUD, and the empty holder's answer to a click."""
    menu, _ = log_in(s)
    s.data.load("Screen_2_8")
    s.click("menu_play")
    room = wait_for("the mirror room", lambda: shows(s, "mirror room", lambda sh: s.text_in(sh, "G_m_Menu")),
                    s.args.timeout)
    s.click("target_mirror")
    s.wait_text("the holder's text", ["hint_text"], room, text="There's something need to be set here...")


def play_skyflight(s):
    """The sky flight from "-screen201": the sky after its fade-in, clicks high and low steering the
    plane, and the flight's end after 120 s leading to the plane in the snow, which saves the profile."""
    menu, _ = log_in(s)
    s.data.load("Puzzle_2_1A")
    s.click("menu_play")
    counter = s.rect(s.data["back_2"])
    wait_for("the sky flight", lambda: shows(s, "sky flight", lambda sh: not sh.same_as(menu, counter)), s.args.timeout)
    x0, y0, x1, y1 = s.rect(s.data["sky"])
    # The flight lasts its two minutes however it is steered: a player's pause between the clicks
    # costs the route nothing.
    for fraction in (0.2, 0.7, 0.4):
        x, y = int(x0 + (x1 - x0) * 0.5), int(y0 + (y1 - y0) * fraction)
        say("steer at %d,%d" % (x, y))
        s.xdotool("mousemove", x, y)
        time.sleep(0.2)
        s.xdotool("click", 1)
        time.sleep(2)
        s.shot("the plane steered to %d%% of the sky" % int(fraction * 100))
    wait_for_profile(s, "the profile in the plane's scene", ".", "state", "23", timeout=240)
    wait_for_profile(s, "the flight saved", ".//Puzzle_2_1A_State/Puzzle_2_1A", "version", "1")


def play_opening_cut_scene(s, folder, scene, whose):
    """Logged in and played on, the scene's opening cut-scene shown and clicked through; the menu's
    screenshot and the scene's after it."""
    menu, _ = log_in(s)
    for layout in (folder, scene):
        s.data.load(layout)
    s.click("menu_play")
    shown = cut_scene_up(s, folder, "the %s cut-scene" % whose)
    return menu, click_through(s, folder, shown)


def play_plane(s):
    """The plane in the snow from "-screen202": its cut-scene clicked through, an object found in the
    snow and saved as found once the game saves on the way to the menu."""
    play_opening_cut_scene(s, "Trailer0202A", "Screen_2_2", "plane's")
    s.shot("the plane in the snow")
    # The find answers where it was clicked (the snow's sparkles may keep moving there).
    click_and_settle(s, "HO_bow_1", "a bow part found", rest=False)
    leave_for_menu(s)
    wait_for_profile(s, "the profile with the plane entered", ".//Screen_2_2_State/Screen_2_2", "version", "1")


def play_coin_machine(s):
    """The coin machine from "-screen2061": the machine after its fade-in, the lever's text without its
    coins, and the way back to the gong room, which saves the profile there."""
    menu, _ = log_in(s)
    s.data.load("Puzzle_2_6B")
    s.click("menu_play")
    lever = s.rect(s.data["puzzle26b_m_wheel"])
    wait_for("the coin machine", lambda: shows(s, "coin machine", lambda sh: not sh.same_as(menu, lever)),
             s.args.timeout)
    machine = steady_shot(s, "the coin machine after its fade-in", [lever], lambda sh: True, s.args.timeout)
    s.click("puzzle26b_m_wheel")
    s.wait_text("the lever's text", ["hint_text"], machine, text="It seems some coin is missing in the device...")
    s.click("puzzle26b_goto_back")
    wait_for_profile(s, "the profile in the gong room", ".", "state", "27")
    wait_for_profile(s, "the machine saved", ".//Puzzle_2_6B_State/Puzzle_2_6B", "version", "1")
    s.data.load("Screen_2_6")
    fan = s.rect(s.data["fan"])
    steady_shot(s, "the gong room after its fade-in", [fan], lambda sh: not sh.same_as(machine, fan), s.args.timeout)


def play_lava_cave(s):
    """The lava cave from "-screen306": the lava's answer while the stones lie under it, and the rope taken
    and saved as taken once the game saves on the way to the menu."""
    menu, _ = log_in(s)
    s.data.load("Screen_3_6")
    s.click("menu_play")
    lava = s.rect(s.data["hint_target"])
    wait_for("the lava cave", lambda: shows(s, "lava cave", lambda sh: not sh.same_as(menu, lava)), s.args.timeout)
    cave = steady_shot(s, "the lava cave after its fade-in", [lava], lambda sh: True, s.args.timeout)
    s.click("hint_target")
    s.wait_text("the lava's comment", ["hint_text"], cave, text="I cannot reach the scull because of hot lava.")
    click_and_settle(s, "rope", "the rope taken")
    save_through_menu(s, "the profile with the rope taken", ".//Screen_3_6_State/Screen_3_6", "m_bRopePicked", "1")


def play_generator(s):
    """The generator from "-screen303": its opening clicked through, the elevator's button answering
    before the generator runs, an instruction part found, and the scene saved once the game saves on
    the way to the menu."""
    _, scene = play_opening_cut_scene(s, "Trailer0303A", "screen_3_3", "generator's")
    s.click("Target_Button")
    s.wait_text("the button's text", ["hint_text"], scene, text="The button doesn't work...")
    part = s.rect(s.data["m_p1"])
    s.click("m_p1")
    wait_for("the part found", lambda: shows(s, "part found", lambda sh: not sh.same_as(scene, part)),
             s.args.timeout)
    leave_for_menu(s)
    wait_for_profile(s, "the profile with the generator entered", ".//Screen_3_3_State/Screen_3_3/HiddenObjectGame",
                     "m_iCurState", "1")


def play_plant(s):
    """The generator's steam plant from "-screen303": the opening clicked through, the instruction's six
    parts found, the plant's view opened, a screw without the screwdriver, a pipe while the generator is
    off, the valve lever moved, and the lever's place saved once the game saves on the way to the menu."""
    _, scene = play_opening_cut_scene(s, "Trailer0303A", "screen_3_3", "generator's")
    s.data.load("Puzzle_3_3a")
    # Each part's place answers before the next is clicked (a sparkle may stay on where it lay).
    for n in range(1, 7):
        click_and_settle(s, "m_p%d" % n, "instruction part %d found" % n, rest=False)
    wait_found_window(s, scene)
    # The window goes at once (the scene's own sparkles keep moving where it was).
    before = click_and_settle(s, "sof_ok", "the instruction found", rest=False)
    lever = s.rect(s.data["p303_button"])
    s.click("Target_Generator")
    wait_for("the plant", lambda: shows(s, "plant", lambda sh: not sh.same_as(before, lever)), s.args.timeout)
    # The view grows out of the generator and takes no clicks before it is open; its last steps move
    # less than a pixel: at rest for three screenshots where it moves most, by its corner's screw.
    plant = steady_shot(s, "the plant open", [lever, s.rect(s.data["p303_TargetScrew1"])], lambda sh: True,
                        s.args.timeout, calm=3)
    s.click("p303_TargetScrew1")
    s.wait_text("the screw's text", ["hint_text"], plant, text="It seems I should use screw-driver here...")
    s.click("w_1")
    s.wait_text("the pipe's text", ["hint_text"], plant, text="The generator is off...")
    click_and_settle(s, "p303_button", "the lever moved")
    save_through_menu(s, "the profile with the lever moved", ".//Screen_3_3_State/Screen_3_3", "m_iRotateCode", "1")


def play_shore(s):
    """The shore from "-screen301": its opening and trailer clicked through, the tutorial declined, the
    number on the rock commented, and the shore saved once the game saves on the way to the menu."""
    menu, _ = log_in(s)
    for layout in ("Trailer0301A", "Screen_3_1"):
        s.data.load(layout)
    s.click("menu_play")
    trailer = cut_scene_up(s, "Trailer0301A", "the shore's trailer")
    click_through(s, "Trailer0301A", trailer)
    s.wait_text("the tutorial question", ["YN_TextTutorial"], trailer)
    shore = click_and_settle(s, "YN_NoButton", "the shore", [s.rect(s.data["YN_TextTutorial"])])
    s.click("Target_Numbers")
    s.wait_text("the number's comment", ["hint_text"], shore, text="Hm, strange number... It may mean something...")
    leave_for_menu(s)
    wait_for_profile(s, "the profile with the shore opened", ".//Screen_3_1_State/Screen_3_1", "m_iCurrentMessage",
                     "-1")


def play_hut(s):
    """The hut from "-screen302": its opening cut-scene clicked through, the tutorial's first message
    over the hut with its HUD, the ship's first part taken beside the window's click guard, and the
    next message saved once the game saves on the way to the menu."""
    menu, _ = play_opening_cut_scene(s, "Trailer0302A", "Screen_3_2", "hut's")
    hut = wait_for("the hut", lambda: shows(s, "hut", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.expect_text(hut, "G_m_Menu", menu)
    ship = s.rect(s.data["item_ship_1"])
    # The highlight over the ship glows on: the hut has come to rest where the axe lies.
    steady_shot(s, "the hut with the tutorial's first message", [s.rect(s.data["axe"])], lambda sh: True,
                s.args.timeout)
    # The window guards the middle of what it points at: the ship is taken by its corner.
    before = s.shot("before the ship's part is taken")
    s.click_at(ship[0] + 3, ship[1] + 3, "item_ship_1")
    settled_change(s, "the ship's part taken and the hint button's message", [ship], before)
    leave_for_menu(s)
    wait_for_profile(s, "the profile with the tutorial's second message", ".//Screen_3_2_State/Screen_3_2",
                     "m_iCurrentMessage", "1")


def play_mine(s):
    """The mine from "-screen305": the scene after its fade-in, the helmet's lamp lit by a click, the
    skeleton's comment, and the pause menu's exit saving the scene."""
    menu, _ = log_in(s)
    s.data.load("Screen_3_5")
    s.click("menu_play")
    helmet = s.rect(s.data["helmet"])
    wait_for("the mine", lambda: shows(s, "mine", lambda sh: not sh.same_as(menu, helmet)), s.args.timeout)
    before = steady_shot(s, "the mine after its fade-in", [helmet], lambda sh: True, s.args.timeout)
    lamp = s.rect(s.data["helmet_light"])
    s.click("helmet")
    steady_shot(s, "the helmet's lamp lit", [lamp], lambda sh: not sh.same_as(before, lamp), s.args.timeout)
    s.click("zoom_1_skeleton")
    s.wait_text("the skeleton's comment", ["hint_text"], before,
                text="Poor guy \u2013 he was probably trying to dig up his luck here...")
    save_through_menu(s, "the profile with the mine saved", ".//Screen_3_5_State/Screen_3_5", "version", "1")


def play_street(s):
    """The street from "-screen403": the telephone's number read, the egg opened by a click, and the pause
    menu's exit saving the number as read."""
    menu, _ = log_in(s)
    s.data.load("Screen_4_3")
    s.click("menu_play")
    street = wait_for("the street", lambda: shows(s, "street", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.click("phone_number")
    number = s.wait_text("the number", ["hint_text"], street, text="41 - 86 - 93")
    egg = s.rect(s.data["egg"])
    s.click("ballerina_target")
    steady_shot(s, "the egg opened", [egg], lambda sh: not sh.same_as(number, egg), s.args.timeout)
    save_through_menu(s, "the profile with the number read", ".//Screen_4_3_State/Screen_4_3", "m_bPhoneNumberGot",
                      "1")


def check_log(s):
    text = open(s.log_path, "rb").read().decode(errors="replace") if os.path.exists(s.log_path) else ""
    missing = [line for line in text.splitlines() if "cannot open" in line]
    if missing:
        raise Failure("the game could not open files of its data:\n  " + "\n  ".join(missing))


def play_cliff(s):
    """The cliff from "-screen304": the bolt's answer, the winch's close-up with the wagon's answer, and
    the profile saved on the way to the menu with the winch looked at."""
    menu, _ = log_in(s)
    s.data.load("Screen_3_4")
    s.data.load("Screen_3_4/zoom_1")
    s.click("menu_play")
    cliff = wait_for("the cliff", lambda: shows(s, "cliff", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.click("Screen_3_4:bolt")
    answer = s.wait_text("the bolt's text", ["hint_text"], cliff, text="The nut is tightly screwed.")
    s.click("Screen_3_4:Target_Zoom1")
    wagon = s.rect(s.data["Screen_3_4/zoom_1:zoom_wagon_target"])
    winch = settled_change(s, "the winch", [wagon], answer)
    s.click("Screen_3_4/zoom_1:zoom_wagon_target")
    s.wait_text("the wagon's text", ["hint_text"], winch,
                text="There is something down there, maybe if I can repair the crane...")
    click_and_settle(s, "global_zoom_frame_close_button", "the winch closed", [wagon])
    save_through_menu(s, "the profile with the winch looked at", ".//Screen_3_4_State/Screen_3_4/HiddenObjectGame",
                      "m_iCurState", "1")


def play_library(s):
    """The library from "-screen402": the desk's close-up with a day page turned and the globe's first
    button lit, the bookshelf's close-up with its places waiting, and the profile saved on the way to
    the menu with the day turned."""
    menu, _ = log_in(s)
    s.data.load("Screen_4_2")
    s.data.load("Screen_4_2/zoom_1")
    s.data.load("Screen_4_2/zoom_2")
    s.click("menu_play")
    library = wait_for("the library", lambda: shows(s, "library", lambda sh: s.text_in(sh, "G_m_Menu")),
                       s.args.timeout)
    s.click("Screen_4_2:Target_zoom2")
    pages = s.rect(s.data["Screen_4_2/zoom_2:zoom2_day_target"])
    desk = settled_change(s, "the desk", [pages], library)
    s.click("Screen_4_2/zoom_2:zoom2_day_target")
    s.click("Screen_4_2/zoom_2:zoom2_butt_on_1")
    steady_shot(s, "the next day page and the first button lit", [pages], lambda sh: not sh.same_as(desk, pages),
                s.args.timeout)
    click_and_settle(s, "global_zoom_frame_close_button", "the desk closed", [pages])
    s.click("Screen_4_2:Target_zoom1")
    places = s.rect(s.data["Screen_4_2/zoom_1:zoom1_b1_target"])
    settled_change(s, "the bookshelf with its places waiting", [places], library)
    click_and_settle(s, "global_zoom_frame_close_button", "the bookshelf closed", [places])
    save_through_menu(s, "the profile with a day turned", ".//Screen_4_2_State/Screen_4_2", "m_iDay", "1")


def play_statue_hall(s):
    """The hall from "-screen401": the knight's close-up, his scourge and his sword's place, the right
    arrow's glide across the hall to the passage, and the pause menu's exit saving the scene."""
    menu, _ = log_in(s)
    s.data.load("Screen_4_1")
    s.data.load("Screen_4_1/zoom_2")
    s.data.load("miniZoomFrame")
    s.click("menu_play")
    hall = wait_for("the hall", lambda: shows(s, "hall", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.click("Screen_4_1:Target_zoom2")
    sword = s.rect(s.data["Screen_4_1/zoom_2:zoom2_sword_target"])
    wait_for("the knight", lambda: shows(s, "knight", lambda sh: not sh.same_as(hall, sword)), s.args.timeout)
    # The close-up's frame comes to rest before it takes clicks.
    steady_shot(s, "the knight's close-up", [sword], lambda sh: True, s.args.timeout)
    # His scourge taken, the place of his sword answers.
    knight = click_and_settle(s, "Screen_4_1/zoom_2:zoom2_bich", "the scourge taken")
    s.click("Screen_4_1/zoom_2:zoom2_sword_target")
    s.wait_text("the sword place's text", ["hint_text"], knight, text="The knight usually carries some arms.")
    s.click("global_minizoom_close_button")
    before = steady_shot(s, "the hall with the knight closed", [sword], lambda sh: True, s.args.timeout)
    s.click("Screen_4_1:ScrollRight")
    passage = s.rect(s.data["Screen_4_1:Target_Screen_4_4"], scroll=500)
    steady_shot(s, "the hall at its right end", [passage], lambda sh: not sh.same_as(before, passage), s.args.timeout)
    save_through_menu(s, "the profile with the hall saved", ".//Screen_4_1_State/Screen_4_1", "m_bZoom2", "0")


def play_street_door(s):
    """The street door from "-screen404": the keyhole's close-up and the eye's answer, the gap's answer,
    and the pause menu's exit saving the scene."""
    menu, _ = log_in(s)
    s.data.load("Screen_4_4")
    s.data.load("Screen_4_4/zoom_1")
    s.data.load("miniZoomFrame")
    s.click("menu_play")
    door = wait_for("the door", lambda: shows(s, "door", lambda sh: s.text_in(sh, "G_m_Menu")), s.args.timeout)
    s.click("Screen_4_4:Target_Zoom_1")
    eye = s.rect(s.data["Screen_4_4/zoom_1:zoom1_eye_target"])
    keyhole = wait_for("the keyhole", lambda: shows(s, "keyhole", lambda sh: not sh.same_as(door, eye)),
                       s.args.timeout)
    s.click("Screen_4_4/zoom_1:zoom1_eye_target")
    s.wait_text("the eye's text", ["hint_text"], keyhole,
                text="Hm... an eye. But it is definitelly not a man watching at me.")
    close = [s.rect(s.data["global_minizoom_close_button"])]
    click_and_settle(s, "global_minizoom_close_button", "the keyhole closed", [eye] + close)
    click_and_settle(s, "Screen_4_4:Target_Zoom_2", "the gap's close-up", close)
    click_and_settle(s, "global_minizoom_close_button", "the gap closed", close)
    save_through_menu(s, "the profile with the door saved", ".//Screen_4_4_State/Screen_4_4", "m_bZoom1", "0")


# Each way through the game: its "-screen" switch, its play and what it shows.
def on_screen(s, client, what):
    """The client rectangle (x, y, width, height) lies wholly on the X screen."""
    x, y, w, h = client
    sw, sh = s.screen_size
    if x < 0 or y < 0 or x + w > sw or y + h > sh:
        raise Failure("%s: the window's client %s is not wholly on the %dx%d screen" % (what, client, sw, sh))


def play_mode_switches(s):
    """Ten switches between a window and full screen through the options' box, with or without a
    window manager. The box answers the first click after every switch; the window comes back to the very
    place the X server showed it at first, wholly on the screen; the click after the last switch
    closes the options; and a new start opens the window in the same place."""
    menu, menu_texts = log_in(s)
    s.data.load("Options", keep=True)
    placed = s.client
    on_screen(s, placed, "the first start")
    s.click("menu_options")
    s.wait_text("the options", ["options_fullscreen_t"], menu)
    sw, sh = s.screen_size
    full = False
    for n in range(1, 11):
        full = not full
        what = "switch %d, to %s" % (n, "full screen" if full else "a window")
        target = (0, 0, sw, sh) if full else placed
        # The first click since the window was made anew.
        s.click_at(*s.centre("options_checkbox_fullscreen"), what)
        try:
            client = wait_for(what, lambda: (lambda g: g if g == target else None)(s.find_window()), s.args.timeout)
        except Failure:
            raise Failure("%s: the full-screen box did not answer the click (the window is at %s, %s expected)"
                          % (what, s.find_window(), target))
        on_screen(s, client, what)
        s.map_layouts(client, full)
        # The next click as soon as the new window shows the options.
        s.wait_text("the options after " + what, ["options_fullscreen_t"], None)
    # The click right after the last switch closes the options.
    s.click("options_ok")
    s.wait_text("the main menu after the switches", menu_texts, None)
    s.click("menu_exit")
    s.wait_text("the question before quitting", ["YN_TextExit", "YN_YesText"], menu)
    s.click("YN_YesButton")
    wait_for("the game to end", lambda: not s.game_running(), s.args.timeout)
    if s.game.returncode != 0:
        raise Failure("the game ended with exit code %d" % s.game.returncode)
    # The place is kept for the next start.
    check_log(s)
    s.log.close()
    s.start_game()
    s.settle_window(False)
    if s.client != placed:
        raise Failure("a new start puts the window's client at %s, not at %s where it was" % (s.client, placed))
    on_screen(s, s.client, "the new start")


ROUTES = {
    "camp": ("-screen101", play, "the camp from the login to quitting"),
    "modeswitches": ("-screen101", play_mode_switches, "ten switches between window and full screen, and a new start"),
    "differences": ("-screen106", play_differences, "the differences picture to its end"),
    "stela": ("-screen110", play_stela, "the stela's banana place"),
    "pier": ("-screen103", play_pier, "a board of the pier"),
    "nest": ("-screen105", play_nest, "scene 1_5's zoom 4 and its cut-scene"),
    "crossroads": ("-screen209", play_crossroads, "the crossroads of location 2"),
    "crossbow": ("-screen207", play_crossbow, "a part of the cross-bow"),
    "door": ("-screen1062", play_door, "the pyramid door's stone spot, close-up and way back"),
    "hall": ("-screen109", play_hall, "the hall's case"),
    "tent": ("-screen102", play_tent, "the tent's lemur"),
    "clearing": ("-screen104", play_clearing, "the clearing's stone, jack and bone"),
    "trip": ("-screen107", play_trip, "two animals of the trip"),
    "ladder": ("-screen108", play_ladder, "scene 1_8's cut-scene, high place and zoom 4"),
    "fireplace": ("-screen203", play_fireplace, "the fireplace's close-up and the magnet in it"),
    "statue": ("-screen204", play_statue, "the lion statue's head place and an ice note"),
    "gongroom": ("-screen206", play_gong_room, "the gong room's fan"),
    "barrels": ("-screen2040", play_barrels, "the windmill's barrels and the lever"),
    "snowstatue": ("-screen205", play_snow_statue, "the statue in the snow's lifter, zoom 2 and painting"),
    "mirror": ("-screen208", play_mirror, "the mirror room's holder"),
    "skyflight": ("-screen201", play_skyflight, "the sky flight to its end"),
    "plane": ("-screen202", play_plane, "the plane's cut-scene and a find in the snow"),
    "coinmachine": ("-screen2061", play_coin_machine, "the coin machine's lever and the way back"),
    "lavacave": ("-screen306", play_lava_cave, "the lava cave's comment and its rope"),
    "generator": ("-screen303", play_generator, "the generator's opening, its button and an instruction part"),
    "plant": ("-screen303", play_plant, "the generator's steam plant: a screw, a pipe and the valve lever"),
    "shore": ("-screen301", play_shore, "the shore's opening, its question and a comment"),
    "hut": ("-screen302", play_hut, "the hut's cut-scene, the tutorial's first message and the ship"),
    "cliff": ("-screen304", play_cliff, "the cliff's bolt and the winch's close-up"),
    "mine": ("-screen305", play_mine, "the mine's helmet lamp and skeleton"),
    "street": ("-screen403", play_street, "the street's number and egg"),
    "library": ("-screen402", play_library, "the library's desk and bookshelf close-ups"),
    "statuehall": ("-screen401", play_statue_hall, "the hall's knight and its glide to the passage"),
    "streetdoor": ("-screen404", play_street_door, "the street door's keyhole and gap"),
}


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--game", required=True, help="the built executable, beside its data folder")
    p.add_argument("--mode", choices=("window", "fullscreen"), default="window")
    p.add_argument("--wm", choices=("openbox", "none"), default="none")
    p.add_argument("--screen", default="1280x1024")
    p.add_argument("--display", type=int, help="this display number instead of a free one")
    p.add_argument("--timeout", type=float, default=60, help="seconds each wait may take")
    p.add_argument("--failures", default="smoke-failures", help="where a failed run keeps its screenshots")
    p.add_argument("--keep", action="store_true", help="keep the run's folder and its screenshots")
    p.add_argument("--route", choices=tuple(ROUTES), default="camp",
                   help="; ".join("%s: %s" % (name, route[2]) for name, route in ROUTES.items()))
    args = p.parse_args()

    def stopped(*_):
        raise Failure("stopped from outside (a time limit?)")
    # ctest's time limit ends the run as a failure: the screenshots are kept and everything stopped.
    signal.signal(signal.SIGTERM, stopped)
    result = play_route(args)
    # The sanitizer's tracer fails now and then on a loaded machine; the route is played once more so
    # that its leak check still happens.
    if result is LeakCheckerCrash:
        say("the leak checker crashed at exit: the route once more")
        result = play_route(args)
    return 0 if result is None else 1


def play_route(args):
    """Plays the route once in a session of its own: None when it passed, else the failure's kind."""
    s = Session(args)
    say("%s, %s, %s, in %s" % (args.route, args.mode, "openbox" if args.wm == "openbox" else "no window manager", s.work))
    error = None
    try:
        ROUTES[args.route][1](s)
        check_log(s)
    except (Failure, subprocess.TimeoutExpired) as e:
        error = e
    except Exception as e:  # a fault of the driver itself is a failure with its screenshots too
        import traceback
        traceback.print_exc()
        error = e
    finally:
        if error:
            try:
                check_log(s)
            except Failure as e:
                say("" + str(e))
            s.keep_failure(error)
        s.stop()
    if error:
        return type(error)
    say("passed")
    return None


if __name__ == "__main__":
    sys.exit(main())
