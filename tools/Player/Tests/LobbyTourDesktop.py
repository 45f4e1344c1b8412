"""The desktop tour of the lobby (GameLobbyTour.py) on a desktop platform
code: the system bar along the top (个人, 奖励 with the play reward panel,
保险箱, 全屏, and 充值,
which recharges through a hosting web page and does nothing here) and the
desktop menu bar pulled out by its 菜单 handle at the bottom right, each
screen opened by one click and closed by the next (the shell reports the
pointer as the mouse and as a touch: each click must count once); then a
hand at the table, played with the mouse as in the hand tour, and the
system bar and the menu bar answering again in the hall.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from CompareImages import read_png
import GameLobbyTour as tour
from GameLobbyTour import Step, click, key, region_stats, type_text, wait
import LobbyTourHand as hand

PLATFORM = 13
# Its shots are judged by areas and sampled pixels, which a 768x576 window
# shows as well.
SCALE = 0.75
SIZE = "768x576"
SERVER_ARGS = ["--arranged-hand"]

# The system bar's buttons along the top edge.
BAR_Y = 350
PROFILE, REWARDS, SAFE_BOX, RECHARGE, FULL_SCREEN = (40, BAR_Y), (140, BAR_Y), (240, BAR_Y), (340, BAR_Y), (440, BAR_Y)
# The desktop menu bar: its handle at the bottom right, its seven buttons in
# a row once the bar is out, right of the chat log and above the chat bar.
HANDLE = (470, -358)
MENU_Y = -148
MENU_X = {1: -20, 2: 50, 3: 120, 4: 190, 5: 260, 6: 330, 7: 400}
MENU_BOX = (190, -148, 480, 40)
# A menu button's face left of its label, drawn over every screen it opens.
MENU_BLUE = (30, 60, 90, 120, 160, 200)
# The hall's chat bar, which 聊天 opens under the chat log's buttons.
CHAT_BUTTON = (-300, -210)
CHAT_BAR = (0, -255, 760, 42)
CHAT_INPUT = (-120, -255)
# The play reward panel's button in the hall's top right corner, which the
# system bar's 奖励 shows and hides.
PLAY_REWARD = (380, 250)
BUTTON_BLUE = (20, 45, 70, 95, 135, 165)
SCREEN = (0, 60, 500, 300)
# The hall's 房间 and 比赛 in the middle, which the full-window screens cover
# (their own panels are the hall's dark green).
HALL_BUTTONS = (0, 0, 500, 80)


def bar_toggle(name, button, screen, box=SCREEN, path=None):
    """A system-bar button opening its screen with one click and closing it
    with the next."""
    return Step("system bar %s" % name, path or "system bar > " + name, open_clicks=[click(*button)],
                close=[click(*button)], box=box,
                logs=["SystemBar: %s is shown" % screen, "SystemBar: %s is hidden" % screen])


def play_reward(name):
    """The system bar's 奖励 shows the play reward panel in the hall's top
    right corner, which nothing else shows; the next click hides it."""
    return Step("system bar %s" % name, "system bar > " + name, open_clicks=[click(*REWARDS)], close=[click(*REWARDS)],
                box=(380, 230, 200, 100),
                logs=["SystemBar: Play Reward is shown", "SystemBar: Play Reward is hidden"],
                pixels=[("open", *PLAY_REWARD, BUTTON_BLUE, "the play reward panel is not drawn")])


def nothing_opens(frame):
    """The hall's middle is as it was before the click."""
    changed = sum(1 for p, q in zip(region_stats(frame("before"), SCREEN, 1), region_stats(frame("open"), SCREEN, 1))
                  if max(abs(a - b) for a, b in zip(p, q)) > 40)
    return ["%d pixels of the hall changed" % changed] if changed > 40 else []


def chat_bar_uncovered(frame):
    """The chat bar looks the same with the menu bar pulled out."""
    seen = tour.difference(region_stats(frame("open"), CHAT_BAR, 2), region_stats(frame("acted"), CHAT_BAR, 2))
    return ["the menu bar changes the chat bar (%.1f a pixel)" % seen] if seen > 4 else []


def menu_toggle(n, name, screen, box=SCREEN, pull=True, path=None):
    """Button n of the desktop menu bar, the bar pulled out by its handle
    first (it stays out for 10 s after its last press)."""
    opening = ([click(*HANDLE), wait(40)] if pull else []) + [click(MENU_X[n], MENU_Y)]
    return Step("menu bar %s" % name, path or "菜单 > " + name, open_clicks=opening, close=[click(MENU_X[n], MENU_Y)],
                box=box, logs=["MenuBar: %s is shown" % screen, "MenuBar: %s is hidden" % screen],
                pixels=[("open", MENU_X[n] - 26, MENU_Y, MENU_BLUE, "the menu bar is not drawn over %s" % screen)])


# The 全屏 button's label, which names the state the other click leads to.
FULL_SCREEN_LABEL = (FULL_SCREEN[0], FULL_SCREEN[1], 36, 18)


def frame_sizes(frame):
    """The frames keep the window's size through the switch."""
    problems = []
    for moment in ("open", "closed"):
        width, height = read_png(frame(moment))[:2]
        if (width, height) != (tour.WIDTH, tour.HEIGHT):
            problems.append("the %s frame is %dx%d" % (moment, width, height))
    return problems


def steps():
    return [
        # A desktop player loads the web service's badge bundle at start, once.
        Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)],
             box=(0, 0, 300, 160), settle=20, requests=["web GET /shop/badges.tavro3d", "2/10"],
             logs=["DailyRewardPopup: day 3"], counted=[(" holds 4 sprites", 1)]),
        # The menu bar pulled out while the chat bar is open leaves it to be
        # seen and typed into.
        Step("menu bar beside the chat bar", "聊天, then 菜单 (both put away again)", open_clicks=[click(*CHAT_BUTTON)],
             act=[click(*HANDLE), wait(40)], close=[click(*HANDLE), wait(40), click(*CHAT_BUTTON)], box=CHAT_BAR,
             act_box=MENU_BOX, check=chat_bar_uncovered),
        # A line typed on the keyboard and sent with Return, which lets go
        # of the input (the bar stays open): the run's log holds no
        # exception from that frame's keys.
        Step("chat sent with Return", "聊天, a line typed on the keyboard, Return (聊天 again)",
             open_clicks=[click(*CHAT_BUTTON)], act=[click(*CHAT_INPUT), type_text("大家好"), key("return")],
             close=[click(*CHAT_BUTTON)], box=CHAT_BAR, requests=["3/10"], logs=["ChatLogScreen: 【我·"]),
        bar_toggle("个人", PROFILE, "Profile"),
        play_reward("奖励"),
        bar_toggle("保险箱", SAFE_BOX, "Safe Box"),
        # A desktop player has no hosting page to recharge on.
        Step("system bar 充值", "system bar > 充值 (nothing opens)", open_clicks=[click(*RECHARGE)],
             logs=["SystemBar: recharging needs the hosting web page"], check=nothing_opens),
        # The first click asks for full screen, the second for the window
        # again: the screen reports each state and the button's label follows
        # it. The shell lists no display modes, so both keep the window's size.
        Step("system bar 全屏", "system bar > 全屏 (twice)", open_clicks=[click(*FULL_SCREEN)],
             close=[click(*FULL_SCREEN)], box=FULL_SCREEN_LABEL,
             logs=["SystemBar: full screen at %s" % SIZE, "Screen: full screen at %s" % SIZE, "SystemBar: windowed at %s" % SIZE,
                   "Screen: windowed at %s" % SIZE], check=frame_sizes),
        menu_toggle(1, "房间", "Room List", box=HALL_BUTTONS),
        menu_toggle(2, "比赛", "Match List", box=HALL_BUTTONS, pull=False),
        menu_toggle(3, "商城", "Shop", box=HALL_BUTTONS, pull=False),
        menu_toggle(4, "道具", "Catalog", box=HALL_BUTTONS, pull=False),
        menu_toggle(5, "设置", "Sound Settings", box=(0, 0, 500, 300), pull=False),
        menu_toggle(6, "购买", "Item Buy", box=HALL_BUTTONS, pull=False),
    ] + hand_steps() + [
        play_reward("奖励 after the hand"),
        menu_toggle(5, "设置 after the hand", "Sound Settings", box=(0, 0, 500, 300)),
        # Each click counted once over the whole run: the play reward panel
        # was opened by the bar's 奖励 and 奖励 after the hand, the shop by
        # the menu's 商城.
        Step("one toggle a click", "(the whole run)", settle=0, act_settle=0,
             counted=[("SystemBar: Play Reward is shown", 2), ("SystemBar: recharging needs", 1), ("SystemBar: Profile is shown", 1),
                      ("SystemBar: Safe Box is shown", 1), ("MenuBar: Shop is shown", 1),
                      ("MenuBar: Sound Settings is shown", 2), ("SystemBar: full screen at", 1),
                      ("SystemBar: windowed at", 1)]),
    ]


def asked_at_the_table(game, served):
    """The series reward is asked for once, at the end of the hand that
    reached it, before its table is left."""
    asked = [i for i, line in enumerate(game) if "PlayRewardScreen: 1 games played, asking for the reward" in line]
    left = [i for i, line in enumerate(game) if "TableLevelSwitch: the table is left, the hall is back" in line]
    problems = []
    if len(asked) != 1:
        problems.append("the series reward was asked for %d times, not once" % len(asked))
    elif not left or asked[0] > left[0]:
        problems.append("the series reward was not asked for at the table, before it was left")
    if sum(1 for line in served if "request 2/50" in line) != 1:
        problems.append("the servers got %d reward requests, not one" % sum(1 for line in served if "request 2/50" in line))
    return problems


def hand_steps():
    """The hand tour's road from the room list to the hall after the hand,
    with the play reward panel's count of the series in the hall."""
    road = [s for s in hand.steps() if s.name not in ("daily reward popup", "sound settings after the hand")]
    board = [s.name for s in road].index("the result board")
    # The servers' series is one hand long: at the hand's end, at the
    # table, the hall's panel counts it and asks for the series reward,
    # whose answer the popup holds until the table is left.
    counted = Step("play reward count", "at the table, at the hand's end", open_clicks=[wait(1)], settle=0,
                   act_settle=0, hall_after=False, log_check=asked_at_the_table)
    return road[:board + 1] + [counted] + road[board + 1:]
