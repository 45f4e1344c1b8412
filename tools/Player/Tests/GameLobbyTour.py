#!/usr/bin/env python3
"""A player's tour of the lobby, by mouse clicks only, against the loopback
test servers that ./run.sh starts, in a virtual display.

From the sign-in screen the tour signs in as a guest and then, step by step,
opens each screen and dialog a player can open from the hall, does its main
action and closes it back to the hall; the popups the servers raise during
the session (daily reward, marquee, match notices, safe-box notice) are
closed by a click too. Every step is checked three ways: its requests reach
the servers (their log), the game logs what the step did, and the frames
show it (the screen's area differs from the hall's before it opens and looks
like the hall again once it is closed).

Game time steps 1/60 s a frame (--capture-framerate), so the lobby's own
timers (the match banner's requests, countdowns, tweens) fall on the same
frames on any machine; each step leaves the servers' answers many frames.

The tours are modules beside this file, LobbyTour<Name>.py, each with its
PLATFORM (an Application.platform code, or None for the default device) and
steps(), and optionally SERVER_ARGS (the test servers' options, say
["--arranged-hand"]) and GAME_ENV (settings of the game's environment, say a
seed of its check codes) and CAPTURE_FRAMERATE (game time steps 1/N s a
frame, 60 by default; 1 lets a tour wait out the lobby's half-hour timers in
a minute) and PAY_PAGES (for each web payment page the game opens, in turn,
whether the player pays it: the tour follows the address the game logs,
reads the page and posts its form, as a browser would; pages past the list
are left unpaid); one ctest entry runs each tour. A tour that starts
elsewhere than in the hall sets START, the clicks made before its first step
(by default the guest's quick sign-in; an empty list leaves the sign-in
screen open).

A tour that judges no fine detail in its shots sets SCALE (window pixels
per interface unit) below 1 and runs in a smaller window, which costs the
software renderer far less a frame.

usage: GameLobbyTour.py SHELL DATA SERVERS_EXE ASSEMBLY_PATH --tour NAME [--keep DIR]
Exits 77 (skipped) without xvfb-run, 1 with the failed steps listed.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from CompareImages import read_png  # noqa: E402
from LookCheck import ratio  # noqa: E402

# The window at a tour's SCALE (window pixels per interface unit; 1 by
# default): the interface fills the window's height whatever its size, so a
# tour that reads no fine detail in its shots runs on fewer pixels.
WIDTH, HEIGHT = 1024, 768
SCALE = 1.0


def game_log_errors():
    """The texts no line of the game's log may hold (GameLogErrors.txt, which
    the game's other runs against the test servers read too)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "GameLogErrors.txt")
    with open(path, encoding="utf-8") as listed:
        return [line.rstrip("\n") for line in listed if line.strip() and not line.startswith("#")]


def set_scale(scale):
    global WIDTH, HEIGHT, SCALE
    SCALE = scale
    WIDTH, HEIGHT = int(round(1024 * scale)), int(round(768 * scale))
# Checks read the shot at or before a frame, on a grid of SHOT frames; the
# shell writes only the shots some check reads.
SHOT = 10
# Frames from a click to the frame that shows its result (answers, tweens).
SETTLE = 60


def window(ux, uy):
    """Window pixels of an interface point: the interface camera shows 768
    units from top to bottom with its origin in the window's middle."""
    return int(round(WIDTH / 2 + ux * SCALE)), int(round(HEIGHT / 2 - uy * SCALE))


class Step:
    """One screen of the tour: the clicks that open it (and typing), those
    of its main action, those that close it; what the servers and the game
    log for it; the interface box (x, y, w, h, centred) the screen covers.
    Popups raised by the servers have no opening clicks: their step waits
    for them."""

    def __init__(self, name, path, open_clicks=(), act=(), close=(), box=None, requests=(), logs=(),
                 settle=SETTLE, act_settle=SETTLE, desktop=None, hall_after=True, act_box=None, quits=False,
                 pixels=(), counted=(), check=None, contrast=(), plain=(), close_settle=SETTLE,
                 against_start=False, log_check=None, shots_between=None, pixels_in=()):
        self.name, self.path = name, path
        self.open_clicks, self.act, self.close = list(open_clicks), list(act), list(close)
        self.box, self.requests, self.logs = box, list(requests), list(logs)
        self.act_box = act_box
        # Its closing click ends the game (the last step): no hall after it.
        self.quits = quits
        # close_settle: frames from the closing clicks to the frame that
        # shows the step closed (shorter to catch what the closing starts).
        self.settle, self.act_settle, self.close_settle = settle, act_settle, close_settle
        # None: every platform; True: desktop codes only; False: mobile only.
        self.desktop = desktop
        self.hall_after = hall_after
        # (moment, ux, uy, (r_lo, r_hi, g_lo, g_hi, b_lo, b_hi), what): a pixel
        # of the shot at that moment ("before", "open", "acted", "closed")
        # within the ranges, as the table tests check their frames.
        self.pixels = list(pixels)
        # (moment, (x, y, w, h), ranges, what): some pixel of the box within
        # the ranges, for a small thing (a tile of a row) that a point of a
        # scaled window may just miss.
        self.pixels_in = list(pixels_in)
        # (line, times): the whole run's log holds the line that many times
        # (a click that arrived twice would toggle its screen twice).
        self.counted = list(counted)
        # A look of its own: check(frame) gives the problems it finds, where
        # frame("open"|"acted"|...) is the path of that moment's shot.
        self.check = check
        # A check of both logs: log_check(game_lines, server_lines) gives the
        # problems it finds (say, a figure the game shows against what the
        # servers paid).
        self.log_check = log_check
        # (moment, (x, y, w, h), least, what): a label's box in the shot, as
        # LookCheck.py judges text: its glyphs against its most common colour
        # with at least that contrast ratio.
        self.contrast = list(contrast)
        # (moment, (x, y, w, h), what): a box between labels that holds no
        # text or stray widget: every pixel near the box's most common colour.
        self.plain = list(plain)
        # A strip that stays once raised (a banner) is seen drawn against
        # the hall as the tour found it before its first step.
        self.against_start = against_start
        # (from moment, to moment, stride): the check also reads the shots
        # from the later moment's back to the earlier one's, every stride
        # frames; only the shots some check reads are written.
        self.shots_between = shots_between
        # Raised by the servers: nothing opens it.
        self.raised = not self.open_clicks
        self.frames = {}


def click(ux, uy):
    return ("click", ux, uy)


def type_text(text):
    return ("type", text)


def key(name):
    """A key pressed and released, by its engine name ("return", "tab")."""
    return ("key", name)


def wait(frames):
    return ("wait", frames)


def menu(n):
    """Button n of the lobby menu bar; the bar is pulled out by its handle
    first unless it is still out (it goes away 10 s after its last touch)."""
    return ("menu", n)


# The lobby menu bar: its handle in the top right corner; its buttons along
# the top edge once pulled out, 1 to 9 and quit.
MENU_HANDLE = (470, 358)
MENU_Y = 330
MENU_X = {1: -387, 2: -301, 3: -215, 4: -129, 5: -43, 6: 43, 7: 129, 8: 215, 9: 301, "quit": 387}
MENU_IDLE_FRAMES = 9 * 60


class Timeline:
    def __init__(self, start):
        self.frame = start
        self.lines = []
        self.menu_touched = -10 ** 6

    def run(self, actions):
        for a in actions:
            if a[0] == "menu":
                if self.frame - self.menu_touched > MENU_IDLE_FRAMES:
                    self.run([click(*MENU_HANDLE), wait(30)])
                self.run([click(MENU_X[a[1]], MENU_Y)])
                self.menu_touched = self.frame
            elif a[0] == "click":
                x, y = window(a[1], a[2])
                self.lines.append("%d down %d %d" % (self.frame, x, y))
                self.lines.append("%d up %d %d" % (self.frame + 2, x, y))
                self.frame += 20
            elif a[0] == "type":
                self.lines.append("%d type %s" % (self.frame, a[1]))
                self.frame += 20
            elif a[0] == "key":
                self.lines.append("%d key %s" % (self.frame, a[1]))
                self.frame += 20
            elif a[0] == "wait":
                self.frame += a[1]

    def settle(self, frames):
        self.frame += frames

    def shot(self):
        """The frame of the last shot at or before now."""
        return self.frame - self.frame % SHOT


def region_stats(path, box, step=4):
    width, height, channels, rows = read_png(path)
    cx, cy = window(box[0], box[1])
    half_w, half_h = int(box[2] * SCALE) // 2, int(box[3] * SCALE) // 2
    pixels = []
    for y in range(max(0, cy - half_h), min(height, cy + half_h), step):
        row = rows[y]
        for x in range(max(0, cx - half_w), min(width, cx + half_w), step):
            pixels.append(tuple(row[x * channels:x * channels + 3]))
    return pixels


# A plain box's pixels stay this close to its most common colour in every
# channel (a panel's shading, not a glyph or a sprite's edge).
PLAIN_TOLERANCE = 24


def text_contrast(pixels):
    """The contrast ratio of a label's glyph cores (the fiftieth of the box's
    pixels farthest from its most common colour) to that colour."""
    back = Counter(pixels).most_common(1)[0][0]
    far = sorted(pixels, key=lambda p: -sum(abs(a - b) for a, b in zip(p, back)))
    text = far[:max(1, len(far) // 50)]
    mean = tuple(sum(p[i] for p in text) / len(text) for i in range(3))
    return ratio(mean, back)


def difference(a, b):
    """Mean absolute channel difference of two equal samples."""
    total = 0
    for p, q in zip(a, b):
        total += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2])
    return total / (3.0 * max(1, len(a)))


def in_order(lines, wanted, start=0):
    """The index after the first line at or after start that contains wanted, or -1."""
    for i in range(start, len(lines)):
        if wanted in lines[i]:
            return i + 1
    return -1


PAGE_LOG = "MessageLogic: the payment page opens: "


def follow_payment_pages(game_log, pay_pages, done, record):
    """Reads the game's log as it grows; for each payment page it opens,
    reads the page and, when the tour pays it, posts the page's form."""
    opened = 0
    pending = ""
    with open(game_log, encoding="utf-8", errors="replace") as log:
        while True:
            chunk = log.read()
            if not chunk:
                if done.is_set():
                    return
                time.sleep(0.05)
                continue
            lines = (pending + chunk).split("\n")
            pending = lines.pop()
            for line in lines:
                at = line.find(PAGE_LOG)
                if at < 0:
                    continue
                address = line[at + len(PAGE_LOG):].strip()
                pay = opened < len(pay_pages) and pay_pages[opened]
                opened += 1
                record.append(pay_page(address, pay))


def pay_page(address, pay):
    """Reads the page at the address and, when paying, posts its form."""
    try:
        page = urllib.request.urlopen(address, timeout=10).read().decode("utf-8")
        if not pay:
            return "left " + address
        start = page.index('action="') + len('action="')
        action = page[start:page.index('"', start)]
        start = page.index('name="order" value="') + len('name="order" value="')
        order = page[start:page.index('"', start)]
        target = urllib.parse.urljoin(address, action)
        answer = urllib.request.urlopen(target, data=urllib.parse.urlencode({"order": order}).encode(),
                                        timeout=10).read().decode("utf-8")
        return "paid " + address + ": " + answer
    except (OSError, ValueError) as e:
        return "failed " + address + ": " + str(e)


def main():
    args = sys.argv[1:]
    keep = None
    tour = None
    if "--keep" in args:
        i = args.index("--keep")
        keep = args[i + 1]
        del args[i:i + 2]
    if "--tour" in args:
        i = args.index("--tour")
        tour = args[i + 1]
        del args[i:i + 2]
    if len(args) != 4 or tour is None:
        print(__doc__)
        return 2
    shell, data, servers_exe, assemblies = args
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed: skipped")
        return 77
    import importlib
    module = importlib.import_module("LobbyTour" + tour)
    # The tours import this file under its own name: both copies take the
    # tour's scale.
    for copy in {sys.modules[__name__], sys.modules["GameLobbyTour"]}:
        copy.set_scale(getattr(module, "SCALE", 1.0))
    platform = module.PLATFORM
    desktop = platform is not None and str(platform) not in ("0", "7", "8", "11")
    steps = [s for s in module.steps() if s.desktop is None or s.desktop == desktop]

    out = tempfile.mkdtemp(prefix="lobby-tour-")
    servers_log = os.path.join(out, "servers")
    env = dict(os.environ, MONO_PATH=assemblies, HOME=out)
    server_args = list(getattr(module, "SERVER_ARGS", []))
    # The web service serves the data folder's badge bundle, which desktop
    # players load at start, and the catalogue pictures the data build
    # painted there.
    server_args += ["--bundle", os.path.join(data, "badges.tavro3d"), "--pictures", data]
    server = subprocess.Popen(["mono", servers_exe, "--until-input-closes"] + server_args, stdin=subprocess.PIPE,
                              stdout=open(servers_log, "w"), stderr=subprocess.STDOUT, env=env)
    try:
        login = web = None
        for _ in range(200):
            with open(servers_log, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if line.startswith("TestServers: login "):
                        parts = line.split()
                        login, web = parts[2], parts[4]
            if login:
                break
            time.sleep(0.05)
        if not login:
            print("the test servers did not start")
            print(open(servers_log, encoding="utf-8", errors="replace").read())
            return 1

        # The guest's quick sign-in (or the tour's own start), then the
        # tour's steps one after another.
        timeline = Timeline(60)
        start = getattr(module, "START", None)
        timeline.run([click(0, -130)] if start is None else start)
        timeline.settle(150)
        hall_frames = []
        for step in steps:
            if step.quits and step is not steps[-1]:
                print("%s: a step that ends the game must be the tour's last" % step.name)
                return 2
            step.frames["before"] = timeline.shot() - SHOT
            timeline.run(step.open_clicks)
            timeline.settle(step.settle)
            step.frames["open"] = timeline.shot()
            timeline.run(step.act)
            timeline.settle(step.act_settle)
            step.frames["acted"] = timeline.shot()
            timeline.run(step.close)
            timeline.settle(step.close_settle)
            step.frames["closed"] = timeline.shot()
        total = timeline.frame + 60
        wanted = set()
        for step in steps:
            wanted.update(step.frames.values())
            if step.shots_between is not None:
                first, last, stride = step.shots_between
                wanted.update(range(step.frames[last], step.frames[first] - 1, -stride))
        shot_list = os.path.join(out, "shot-frames")
        with open(shot_list, "w") as f:
            f.write("\n".join(str(n) for n in sorted(wanted)) + "\n")
        events = os.path.join(out, "events")
        with open(events, "w") as f:
            f.write("\n".join(timeline.lines) + "\n")
        shots = os.path.join(out, "shots")
        game_log = os.path.join(out, "log")
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp",
                   "timeout", "-k", "5", str(60 + total // 20), shell, "--data", data, "--size", "%dx%d" % (WIDTH, HEIGHT),
                   "--frames", str(total), "--capture-framerate", str(getattr(module, "CAPTURE_FRAMERATE", 60)),
                   "--input-events", events,
                   "--screenshot-frames", shot_list, shots]
        if platform is not None:
            command += ["--platform", str(platform)]
        genv = dict(env, TAVRO_LOGIN_SERVER=login, TAVRO_WEB_SERVICE=web)
        genv.update(getattr(module, "GAME_ENV", {}))
        payments = []
        done = threading.Event()
        with open(game_log, "w") as log:
            follower = threading.Thread(target=follow_payment_pages,
                                        args=(game_log, list(getattr(module, "PAY_PAGES", [])), done, payments))
            follower.start()
            try:
                status = subprocess.call(command, stdout=log, stderr=subprocess.STDOUT, env=genv)
            finally:
                done.set()
                follower.join()
    finally:
        server.stdin.close()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()

    if keep:
        if os.path.exists(keep):
            shutil.rmtree(keep)
        shutil.copytree(out, keep)
    game = open(game_log, encoding="utf-8", errors="replace").read().splitlines()
    served = open(servers_log, encoding="utf-8", errors="replace").read().splitlines()
    failures = []
    if status != 0:
        failures.append("the shell ended with status %d" % status)
    for unwanted in game_log_errors():
        for line in game:
            if unwanted in line:
                failures.append("the game's log: " + line)
                break

    def frame_path(n):
        return os.path.join(shots, "frame%05d.png" % n)

    # The game connection and the web service are two connections whose
    # requests cross in the servers' log (a web request the sign-in starts
    # may reach it after the next step's game request): each connection's
    # requests are looked for in order after that connection's last one of
    # the steps before.
    server_at = {"game": 0, "web": 0}
    game_at = 0
    for step in steps:
        problems = []
        step_start = dict(server_at)
        for request in step.requests:
            kind = "web" if request.startswith("web ") else "game"
            wanted = "TestServers: " + (request if kind == "web" else "request " + request)
            found = in_order(served, wanted, step_start[kind])
            if found < 0:
                problems.append("request %s did not reach the servers" % request)
            else:
                server_at[kind] = max(server_at[kind], found)
        for wanted in step.logs:
            found = in_order(game, wanted, game_at)
            if found < 0:
                problems.append("the game did not log \"%s\"" % wanted)
            else:
                game_at = found
        for wanted, times in step.counted:
            count = sum(1 for line in game if wanted in line)
            if count != times:
                problems.append("the game logged \"%s\" %d times, not %d" % (wanted, count, times))
        for moment, ux, uy, ranges, what in step.pixels:
            try:
                width, height, channels, rows = read_png(frame_path(step.frames[moment]))
                x, y = window(ux, uy)
                rgb = tuple(rows[y][x * channels:x * channels + 3])
                if any(not ranges[2 * i] <= rgb[i] <= ranges[2 * i + 1] for i in range(3)):
                    problems.append("%s: pixel (%d, %d) of frame %d is %s" % (what, x, y, step.frames[moment], rgb))
            except (IOError, OSError) as e:
                problems.append("no frame: %s" % e)
        for moment, box, ranges, what in step.pixels_in:
            try:
                inside = [p for p in region_stats(frame_path(step.frames[moment]), box, 1)
                          if all(ranges[2 * i] <= p[i] <= ranges[2 * i + 1] for i in range(3))]
                if not inside:
                    problems.append("%s: no pixel of frame %d around (%d, %d) is in %s"
                                    % (what, step.frames[moment], box[0], box[1], ranges))
            except (IOError, OSError) as e:
                problems.append("no frame: %s" % e)
        for moment, box, least, what in step.contrast:
            try:
                pixels = region_stats(frame_path(step.frames[moment]), box, 1)
                seen = text_contrast(pixels)
                if seen < least:
                    problems.append("%s: contrast %.2f:1 in frame %d, below %.1f:1" % (what, seen, step.frames[moment], least))
            except (IOError, OSError) as e:
                problems.append("no frame: %s" % e)
        for moment, box, what in step.plain:
            try:
                pixels = region_stats(frame_path(step.frames[moment]), box, 1)
                back = Counter(pixels).most_common(1)[0][0]
                odd = sum(1 for p in pixels if max(abs(a - b) for a, b in zip(p, back)) > PLAIN_TOLERANCE)
                if odd:
                    problems.append("%s: %d pixels of frame %d stand out of %s" % (what, odd, step.frames[moment], back))
            except (IOError, OSError) as e:
                problems.append("no frame: %s" % e)
        if step.box is not None:
            try:
                before = region_stats(frame_path(step.frames["before"]), step.box)
                shown = region_stats(frame_path(step.frames["open"]), step.box)
                closed = None if step.quits else region_stats(frame_path(step.frames["closed"]), step.box)
                # Drawn: the area differs from the hall it closes back to
                # (a popup the servers raise has no hall before it).
                hall = "closed" if step.raised else "before"
                if step.against_start:
                    hall = "start"
                    step.frames["start"] = steps[0].frames["before"]
                if difference(region_stats(frame_path(step.frames[hall]), step.box), shown) < 12:
                    problems.append("not drawn: frame %d looks like the hall of frame %d there"
                                    % (step.frames["open"], step.frames[hall]))
                if step.hall_after and not step.raised and not step.quits and difference(before, closed) > 8:
                    problems.append("not closed: frame %d still differs from the hall of frame %d"
                                    % (step.frames["closed"], step.frames["before"]))
            except (IOError, OSError) as e:
                problems.append("no frame: %s" % e)
        if step.act_box is not None:
            try:
                shown = region_stats(frame_path(step.frames["open"]), step.act_box)
                acted = region_stats(frame_path(step.frames["acted"]), step.act_box)
                if difference(shown, acted) < 12:
                    problems.append("the action's result is not drawn: frame %d looks like frame %d there"
                                    % (step.frames["acted"], step.frames["open"]))
            except (IOError, OSError) as e:
                problems.append("no frame: %s" % e)
        if step.log_check is not None:
            problems += step.log_check(game, served)
        if step.check is not None:
            try:
                problems += step.check(lambda moment: frame_path(step.frames[moment]))
            except (IOError, OSError) as e:
                problems.append("no frame: %s" % e)
        if problems:
            failures.append("%s (%s): %s" % (step.name, step.path, "; ".join(problems)))
    for payment in payments:
        if payment.startswith("failed "):
            failures.append("the payment page: " + payment)
    if failures:
        print("The lobby tour failed at:")
        for f in failures:
            print("  " + f)
        print("--- the game's log (tail)")
        print("\n".join(game[-80:]))
        print("--- the servers' log (tail)")
        print("\n".join(served[-80:]))
        shutil.rmtree(out, ignore_errors=True)
        return 1
    print("The lobby tour %s passed %d steps in %d frames" % (tour, len(steps), total))
    shutil.rmtree(out, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
