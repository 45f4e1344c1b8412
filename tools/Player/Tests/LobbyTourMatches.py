"""The matches tour of the lobby (GameLobbyTour.py): the companion bar and
the hall's shortcuts, the match list with its rows, details and sign-up,
the match as it runs on the local server (entry, start notice, standing,
final result, the match banner, put away once the match is over), the
state ticker with the match's settlement, the chat with its log and the
announcement marquee, the profile, whose gold shows the entry fee taken and
the prize paid, and last the match list, whose tab of the match that is over
shows no details. The
full-window screens cover the hall's strips (the chat's buttons, the
tickers): a pixel of the chat's 聊天 shows the screen's backdrop.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from GameLobbyTour import Step, click, menu, region_stats, type_text, wait

# The close button in the top right corner of the full-window screens.
CLOSE = (380, 230)
FULL = (0, 0, 700, 420)

# The companion bar under the hall: 大厅, 房间, 比赛.
BAR_Y = -340
HALL_SHORTCUT = (-180, BAR_Y)
ROOMS_SHORTCUT = (0, BAR_Y)
MATCHES_SHORTCUT = (180, BAR_Y)

# The hall's own buttons.
HALL_ROOMS = (-130, 0)
HALL_MATCHES = (130, 0)

# The match list: its first row (the list's root at x -50, the first row
# 157 left of it at y 130) and the detail panel's sign-up button; the
# interface boxes of the first row, of the entry screen's prizes and of the
# standing's and the result's rows, where the hall behind them is empty.
FIRST_ROW = (-207, 130)
SIGN_UP = (220, -200)
DETAIL_NAME = (220, 195)
# The tabs' row, where the hall behind them is empty (an empty list is the
# hall's backdrop elsewhere).
TABS_BOX = (-190, 240, 100, 40)
ROW_BOX = (-207, 130, 440, 64)
PRIZES_BOX = (0, 20, 500, 120)
ROWS_BOX = (0, 60, 600, 120)
# The match banner above the hall.
TICKER = (0, 305)
# The result screen's 确定.
RESULT_OK = (0, -220)

# The chat log's buttons (聊天 opens the entry, 记录 folds the log out), the
# chat entry's input and send button.
CHAT_BUTTON = (-300, -210)
LOG_BUTTON = (-150, -210)
CHAT_INPUT = (-120, -264)
SEND = (120, -264)

# The device's platform code (the default).
PLATFORM = None

# Game time between two lines of the match banner (and of the state ticker).
TICK = 300

# A full-window screen's backdrop (dark green), where the hall's chat button
# would show blue if it were drawn over the screen.
SCREEN_BACK = (5, 35, 50, 95, 30, 65)
# The match list's tabs: the top edge of the first (定时赛) and of the
# second; the shown list's tab wears a gold frame there.
FIRST_TAB_EDGE = (-190, 267)
SECOND_TAB_EDGE = (-60, 267)
TAB_GOLD = (230, 255, 190, 235, 60, 120)
# The state ticker under the hall's title: its strip, and a point of its
# blue backdrop beside the text; the hall there once it is put away.
STATE_TICKER = (0, 190, 480, 36)
TICKER_EDGE = (-225, 190)
TICKER_BLUE = (20, 45, 65, 100, 130, 170)


# The gold at sign-in (the daily reward paid), the weekly match's entry fee
# its sign-up takes and the prize of its final place.
START_GOLD = 2000 + 15
ENTRY_FEE = 100
PRIZE = 30000
PROFILE_GOLD = "PlayerProfileScreen: shown for 游客"
STANDING_SHOWN = "MatchStandingScreen: 周末大奖赛 is shown"
BANNER = "MatchTicker: the banner "
BANNER_AWAY = "MatchTicker: the banner is put away"


def paid_and_over(game, served):
    """The profile's gold is the start less the entry fee and with the
    prize; the match banner, shown while the match ran, went once it was
    over (it counted down to an end an hour after each list)."""
    problems = []
    shown = [line.split(PROFILE_GOLD, 1)[1].split(" with ", 1)[1].split(" gold", 1)[0] for line in game if PROFILE_GOLD in line]
    expected = START_GOLD - ENTRY_FEE + PRIZE
    if not shown or shown[-1] != str(expected):
        problems.append("the profile shows %s gold, not the %d of the start (%d), the entry fee (%d) and the prize (%d)"
                        % (shown[-1] if shown else "no", expected, START_GOLD, ENTRY_FEE, PRIZE))
    running = next((i for i, line in enumerate(game) if STANDING_SHOWN in line), None)
    banner = [line for line in game[running or 0:] if BANNER in line]
    if running is None or not banner or BANNER_AWAY not in banner[-1]:
        problems.append("the match banner stayed after the match was over: %s" % (banner[-1:] or "no banner line"))
    return problems


def ticker_turns(frame):
    """The ticker's second text replaces the first five seconds later."""
    shown = region_stats(frame("open"), STATE_TICKER, 2)
    turned = region_stats(frame("acted"), STATE_TICKER, 2)
    changed = sum(1 for p, q in zip(shown, turned) if max(abs(a - b) for a, b in zip(p, q)) > 60)
    if changed < 20:
        return ["the ticker's text did not change after %d frames (%d pixels differ)" % (TICK, changed)]
    return []


def steps():
    return [
        Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)], close_settle=0,
             box=(0, 0, 300, 160), settle=20, requests=["2/10"], logs=["DailyRewardPopup: day 3"]),
        # The popup slides away for a quarter of a second of real time: 8
        # frames at the game's 30 frames a second, as few as one where the
        # machine draws slower. Its summary then flies on game time, between
        # the hall's buttons and its title, and shows in the box from 19 to 40
        # frames after the closing click at full speed, from 13 to 34 on the
        # slowest machine (from 26 to 47 were the slide 15 frames long): the
        # shot 30 frames after the click falls in all of these.
        Step("floating text", "the daily reward's summary, flying once its popup is closed", box=(0, 105, 240, 50),
             settle=10, close=[wait(70)], logs=["FloatingText: "]),
        Step("room list by the companion bar, back by 大厅", "companion bar > 房间, then 大厅",
             open_clicks=[click(*ROOMS_SHORTCUT)], close=[click(*HALL_SHORTCUT)], box=FULL,
             logs=["ListShortcutScreen: the room list is shown", "HallShortcutScreen: the hall is shown"],
             pixels=[("open", *CHAT_BUTTON, SCREEN_BACK, "the chat's 聊天 draws over the room list")]),
        Step("match list by the companion bar", "companion bar > 比赛", open_clicks=[click(*MATCHES_SHORTCUT)],
             close=[click(*CLOSE)], box=ROW_BOX, requests=["2/21"],
             logs=["MatchListScreen: 1 of 1 matches listed", "ListShortcutScreen: the match list is shown"],
             pixels=[("open", *LOG_BUTTON, SCREEN_BACK, "the chat's 记录 draws over the match list"),
                     ("open", *FIRST_TAB_EDGE, TAB_GOLD, "the shown list's tab does not look chosen"),
                     ("open", *SECOND_TAB_EDGE, SCREEN_BACK, "another tab looks chosen")]),
        Step("match list, a row and its details", "hall > 比赛 > the first row",
             open_clicks=[click(*HALL_MATCHES)], act=[click(*FIRST_ROW)], close=[click(*CLOSE)], box=ROW_BOX,
             requests=["2/21"], logs=["MatchListScreen: 1 of 1 matches listed", "ListShortcutScreen: the match list is shown",
                                      "MatchListScreen: the row of 周末大奖赛 is chosen"]),
        Step("sign-up and match entry", "hall > 比赛 > 立即报名 (enters the match room)",
             open_clicks=[click(*HALL_MATCHES), wait(40), click(*SIGN_UP)], close=[click(*CLOSE)], box=PRIZES_BOX,
             settle=90, requests=["2/11", "2/23"],
             logs=["MatchDetailPanel: sign-up for match 501 gives 0", "MatchTicker: the banner is shown",
                   "MatchEntryScreen: 周末大奖赛 is shown"]),
        Step("match banner", "raised in the match room", box=(0, 305, 560, 36), settle=0, close=[wait(20)],
             hall_after=False, against_start=True),
        Step("match entry by the banner", "match banner (before the start)", open_clicks=[click(*TICKER)],
             close=[click(*CLOSE)], box=PRIZES_BOX, settle=40, logs=["MatchEntryScreen: 周末大奖赛 is shown"]),
        Step("match start notice", "raised by the servers when the match starts", close=[click(*CLOSE)],
             box=PRIZES_BOX, settle=2 * TICK, requests=["2/21", "2/21"],
             logs=["MatchEntryScreen: 周末大奖赛（进行中） is shown"]),
        Step("match standing by the banner", "match banner (while the match runs)", open_clicks=[click(*TICKER)],
             close=[click(*CLOSE)], box=ROWS_BOX, settle=40, requests=["2/22"],
             logs=["MatchStandingScreen: 周末大奖赛 is shown"]),
        Step("match result", "raised by the servers when the match is over", close=[click(*RESULT_OK)],
             box=ROWS_BOX, settle=4 * TICK, requests=["2/22"],
             logs=["StateTicker: 比赛奖励30000金币已到账", "MatchResultScreen: 周末大奖赛 is shown, place 2"]),
        # The match's settlement (a table-state answer without a table) came
        # with its end: the ticker, under the result until it closed, shows
        # the prize, then the final score.
        Step("state ticker", "raised by the servers with the match's settlement", box=STATE_TICKER, settle=20,
             act=[wait(TICK)], act_settle=0, close_settle=0, hall_after=False, against_start=True,
             check=ticker_turns,
             pixels=[("open", *TICKER_EDGE, TICKER_BLUE, "the state ticker's strip is not drawn")]),
        Step("chat", "聊天, typed through the on-screen keyboard, 发送", open_clicks=[click(*CHAT_BUTTON)],
             act=[click(*CHAT_INPUT), type_text("大家好")], close=[click(*SEND)], box=(0, -264, 700, 44),
             requests=["3/10"], logs=["ChatLogScreen: 【我·"]),
        # The log's panel lies on the hall's own green: the box takes its
        # two lines of text, where the open log differs from the hall.
        Step("chat log", "记录 (closed by 记录)", open_clicks=[click(*LOG_BUTTON)], close=[click(*LOG_BUTTON)],
             box=(-260, -110, 300, 30)),
        # Raised by the server's first answer to a chat line; it scrolls at
        # 50 units a second across the top, from the 菜单 handle on (the box:
        # the strip's right end, which the text has entered) and has left it
        # some 25 seconds later.
        Step("announcement marquee", "raised by the server with the first chat line", box=(270, 345, 300, 30),
             settle=0, close=[wait(1000)], logs=["AnnouncementMarquee: 【系统】"]),
        # The servers released the settlement (at the second keep-alive after
        # it, 15 to 30 seconds on, while the chat steps run): the ticker went
        # at its next turn, once.
        Step("state ticker put away", "released by the servers", settle=0, close_settle=0, act_settle=0,
             hall_after=False, counted=[("StateTicker: put away", 1)],
             pixels=[("open", *TICKER_EDGE, SCREEN_BACK, "the state ticker is still drawn")]),
        # The match took its entry fee and paid its prize: the profile's gold
        # adds up.
        Step("profile after the match", "menu bar > 个人", open_clicks=[menu(9)], close=[click(*CLOSE)],
             box=(0, 60, 500, 300), logs=[PROFILE_GOLD], log_check=paid_and_over),
        # The list opens on 定时赛, the tab last used, which lists nothing now
        # that its match is over: no details and no sign-up button beside it.
        Step("match list after the match", "hall > 比赛", open_clicks=[click(*HALL_MATCHES)],
             close=[click(*CLOSE)], box=TABS_BOX, logs=["MatchListScreen: 0 of 1 matches listed"],
             pixels=[("open", *SIGN_UP, SCREEN_BACK, "a sign-up button beside the empty tab"),
                     ("open", *DETAIL_NAME, SCREEN_BACK, "a match's name in the empty tab's details")]),
    ]
