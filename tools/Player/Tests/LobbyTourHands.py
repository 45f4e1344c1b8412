"""The hands tour of the lobby (GameLobbyTour.py): three hands in one
session, each from the hall into a room and back to the hall, which is the
hall before the hand each time: its chat opens with 聊天 and sends a line,
its log folds out with 记录 and shows it after the session's earlier lines, and the room list shows its rooms
(by the hall's 房间, the companion bar's 房间 and the menu's 房间). The
player leaves the table and the room on the way back, and Item Buy's purchase
opens no room list. The third hand is the shuffled
wall that ./run.sh deals, entered by the hall's 房间 again and played on
by the turn timer until the wall is used up. Last, the message panel is
modal: Item Buy's 关闭 does nothing under the purchase's notice.

The servers deal the arranged hand of the hand tour (LobbyTourHand.py) for
a connection's first hand, the same play on other tiles for the second and
a new shuffle after them (--arranged-hands 2), so the first two hands take
the same clicks at the same frames from the room's click. The three deals
differ, every hand brings the table reward's popup (the drawn one too), and
at the end the profile shows the gold the hands brought: the start, the
daily reward, what each board gave the player (nothing for the drawn hand,
which shows no board), as the servers paid it, and the table rewards.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
import os

from CompareImages import read_png
import GameLobbyTour as tour
from GameLobbyTour import SHOT, Step, click, menu, region_stats, type_text, wait, window
from LobbyTourHand import (BOARD_DARK, heard_at_the_table, DISCARD_AT, NOTICE, NOTICE_LEFT, NOTICE_SHOWN, OFFER, OWN_25, OWN_33, POPUP_GREEN,
                           PUNG_AT, STATUS_0, STATUS_BLUE, TABLE_FELT, THROW_AT, TILE_FACE, WIN_AT)

PLATFORM = None
# Its shots are judged by areas and sampled pixels, which a 768x576 window
# shows as well.
SCALE = 0.75
SERVER_ARGS = ["--arranged-hands", "2"]

FULL = (0, 0, 700, 420)
# The hall's 房间 and the room list's first slot (新手场) and 返回.
HALL_ROOMS = (-130, 0)
FIRST_ROOM = (-330, 60)
ROOM_BACK = (380, 230)
# The companion bar under the hall: 大厅, 房间.
BAR_Y = -340
ROOMS_SHORTCUT = (0, BAR_Y)
# The chat log's buttons: 聊天 opens the chat entry, 记录 folds the log out.
CHAT_BUTTON = (-300, -210)
LOG_BUTTON = (-150, -210)
# The chat entry's input and 发送.
CHAT_INPUT = (-120, -264)
SEND = (120, -264)
# A point of 聊天 beside its label.
CHAT_EDGE = (-350, -210)
CHAT_ENTRY = (0, -264, 700, 44)
LOG_BOX = (-260, -110, 360, 140)
# Item Buy: the first item's quantity and buy buttons, its 关闭; the message
# panel's button.
ITEM_MORE = (120, 10)
ITEM_BUY = (250, 10)
ITEM_CLOSE = (380, 230)
ITEM_CLOSE_EDGE = (345, 230)
PANEL = (0, 0, 500, 260)
PANEL_OK = (0, -80)
PANEL_OK_EDGE = (-60, -80)
# A button's blue, its label aside.
BUTTON_BLUE = (15, 60, 60, 110, 120, 190)

# An enterable room's slot is a blue button; a slot with no room a dark panel.
SLOT_BLUE = (20, 45, 60, 100, 130, 190)
PANEL_DARK = (10, 40, 50, 95, 35, 75)
# Frames from the room's click to the hall after the shuffled hand:
# its first two turns wait for the whole countdown, then the timer plays
# each turn in a second until the wall is used up, some 3,900 frames.
SHUFFLED_HAND = 4300


def a_room(n, entry, room_click):
    """Hand n's room: entry clicks to the room list, the room's click."""
    seated = ["RoomListScreen: the room was entered", "TableLevelSwitch: seated at table 1, loading level Table"]
    return Step("hand %d: a room" % n, "%s > 新手场" % entry[0], open_clicks=entry[1], act=[click(*room_click)],
                act_settle=20, box=FULL, hall_after=False, requests=["2/11", "3/1"], logs=seated,
                pixels=[("open", *FIRST_ROOM, SLOT_BLUE, "the room list shows no enterable 新手场")])


def arranged_hand(n, entry, room_click):
    """Hand n on the arranged wall: entry clicks to the room list (or none),
    the room's click, the hand's four clicks, its notice and its board, back
    to the hall."""
    return [
        a_room(n, entry, room_click),
        Step("hand %d: played" % n, "at the table: 33, 碰, 25, 胡; the notice",
             open_clicks=[wait(DISCARD_AT - 100), click(*OWN_33), wait(PUNG_AT - DISCARD_AT - 20), click(*OFFER),
                          wait(THROW_AT - PUNG_AT - 20), click(*OWN_25), wait(WIN_AT - THROW_AT - 20), click(*OFFER)],
             act=[click(*NOTICE)], act_settle=40, hall_after=False, requests=["4/1", "3/3"],
             logs=["TableLevelSwitch: a hand is dealt at table 1", "TableLevelSwitch: the hand is over at table 1"],
             pixels=[("open", *NOTICE, NOTICE_SHOWN, "the notice 请准备 is not drawn"),
                     ("open", *STATUS_0, STATUS_BLUE, "the status button 坐下 is not drawn"),
                     ("acted", *NOTICE_LEFT, NOTICE_SHOWN, "a click closed the notice")]),
        Step("hand %d: the result board" % n, "at the table, after the hand", open_clicks=[wait(300)], hall_after=False,
             requests=["4/100"],
             logs=["TableLevelSwitch: the table is left, loading level AfterTable",
                   "HallController: the room list is filled again (3 rooms)"],
             pixels=[("open", 0, 84, BOARD_DARK, "the result board is not drawn")],
             pixels_in=[("open", (-340, -180, 24, 12), TILE_FACE, "the board's meld row is not drawn")]),
    ]


# The log's lines, below the hall's 房间 that the panel half covers.
LOG_LINES = (-260, -110, 340, 130)
# The own hand's row in front of the hand's camera, and the table's near
# edge where it stands and is laid down at a hand's end.
OWN_ROW = (-100, -314, 700, 60)
OWN_ON_TABLE = (0, -196, 420, 44)
# Sampled pixels of tile faces that show a row of tiles: the own row
# standing on the near edge, seen from the table's view above it, shows
# about 130, laid down about 230, in front of the hand's camera about 800;
# a box without the row shows next to none.
ROW_SHOWN = 100


def text_lines(path, box):
    """The lines of white text in the box: bands of rows with a bright pixel."""
    width, height, channels, rows = read_png(path)
    cx, cy = window(box[0], box[1])
    half_w, half_h = int(box[2] * tour.SCALE) // 2, int(box[3] * tour.SCALE) // 2
    # A line of text is at least 8 interface units tall.
    least = 8 * tour.SCALE
    lines, run = 0, 0
    for y in range(cy - half_h, cy + half_h + 1):
        row = rows[y]
        lit = any(min(row[x * channels:x * channels + 3]) > 150 for x in range(cx - half_w, cx + half_w))
        if lit:
            run += 1
        else:
            lines += 1 if run >= least else 0
            run = 0
    return lines


def face(p):
    return p[0] > 200 and p[1] > 200 and p[2] > 170


def own_hand_in_view(frame):
    """At the hand's end the own hand is in view in every shot until the
    board: in its row, then on the table's near edge from the drawn game's
    effect on, laid down there with the others; it had vanished for the
    three seconds between the effect and the lay-down. The shots are read
    back from the hall after the hand (every third, a shot takes a while to
    read) to the last one that shows the row."""
    first = int(os.path.basename(frame("before"))[5:10])
    last = int(os.path.basename(frame("open"))[5:10])
    folder = os.path.dirname(frame("open"))
    on_table, gone = None, []
    for n in range(last, first - 1, -3 * SHOT):
        path = os.path.join(folder, "frame%05d.png" % n)
        if sum(1 for p in region_stats(path, OWN_ROW) if face(p)) > ROW_SHOWN:
            break
        if sum(1 for p in region_stats(path, OWN_ON_TABLE) if face(p)) > ROW_SHOWN:
            on_table = n
        elif on_table is not None:
            gone.append(n)
    else:
        return ["the own hand's row is not drawn in the hand"]
    if on_table is None:
        return ["the own hand is not laid down on the table (its row is drawn in frame %d)" % n]
    if gone:
        return ["the own hand is not drawn in frames %d to %d, before it is laid down" % (gone[-1], gone[0])]
    return []


def log_keeps(lines):
    """The log folds out with the session's lines: those said before the
    hand too, and each line said at the table once (the hall's log, kept
    beside the table, hears them there)."""
    def check(frame):
        problems = log_folds_out(frame)
        shown = text_lines(frame("open"), LOG_LINES)
        if shown != lines:
            problems.append("the log shows %d lines, not the session's %d" % (shown, lines))
        return problems
    return check


def log_folds_out(frame):
    """The log's panel and its lines stand out of the hall where it folds
    out, and are gone once 记录 folds it in."""
    problems = []
    for moment, least, most in (("open", 400, None), ("closed", None, 40)):
        changed = sum(1 for p, q in zip(region_stats(frame("before"), LOG_BOX, 1), region_stats(frame(moment), LOG_BOX, 1))
                      if max(abs(a - b) for a, b in zip(p, q)) > 40)
        if least is not None and changed < least:
            problems.append("the log is not drawn: %d pixels differ from the hall" % changed)
        if most is not None and changed > most:
            problems.append("the log is not folded in: %d pixels differ from the hall" % changed)
    return problems


def hall_again(n):
    """The hall after hand n: a chat line sent, and the log that shows it
    after the session's earlier lines: the next seat's greeting at the first
    table, the announcement of the first line and one line after each hand."""
    return [
        Step("after hand %d: chat" % n, "聊天, a line typed through the on-screen keyboard, 发送",
             open_clicks=[click(*CHAT_BUTTON)], act=[click(*CHAT_INPUT), type_text("大家好")], close=[click(*SEND)],
             box=CHAT_ENTRY, requests=["3/10"], logs=["ChatLogScreen: 【我·"],
             pixels=[("before", *CHAT_EDGE, BUTTON_BLUE, "the hall's 聊天 is not drawn")]),
        Step("after hand %d: chat log" % n, "记录 (closed by 记录)", open_clicks=[click(*LOG_BUTTON)],
             close=[click(*LOG_BUTTON)], check=log_keeps(n + 2)),
    ]


# The gold at the first sign-in (the daily reward paid) and each hand's table reward.
START_GOLD = 2000 + 15
TABLE_REWARD = 500
HANDS = 3
PAID = "TestServers: table: the hand paid the player "
DEALS = "TestServers: table: hand "
# What a result board gives the local player, as it rolls the figure.
BOARD = "TableUiController: the board gives the player "
# The guest the servers hand out ("游客" and its number).
PROFILE_GOLD = "PlayerProfileScreen: shown for 游客"
REWARD_POPUP = "TableRewardPopup: the table's reward is shown"


def paid_as_the_boards_said(game, served):
    """Three hands of three deals, each with its table reward's popup; the
    servers paid what the boards gave (the two won hands' boards, nothing
    for the drawn hand), and the profile's gold after them is the start,
    the boards' figures and the table rewards."""
    problems = []
    deals = [line.split(" deals ", 1)[1] for line in served if line.startswith(DEALS) and " deals " in line]
    if len(deals) != HANDS or len(set(deals)) != HANDS:
        problems.append("the hands' deals are not %d different ones: %s" % (HANDS, deals))
    paid = [int(line[len(PAID):]) for line in served if line.startswith(PAID)]
    boards = [int(line.split(BOARD, 1)[1].split(" coins", 1)[0]) for line in game if BOARD in line]
    if len(paid) != HANDS:
        problems.append("the servers paid %d hands, not %d" % (len(paid), HANDS))
    if len(boards) != HANDS - 1 or paid[:len(boards)] != boards or any(paid[len(boards):]):
        problems.append("the servers paid %s, the boards gave %s (and the drawn hand nothing)" % (paid, boards))
    popups = sum(1 for line in game if REWARD_POPUP in line)
    if popups != HANDS:
        problems.append("the table reward's popup showed %d times, not after each of the %d hands" % (popups, HANDS))
    shown = [line.split(PROFILE_GOLD, 1)[1].split(" with ", 1)[1].split(" gold", 1)[0] for line in game if PROFILE_GOLD in line]
    expected = START_GOLD + sum(boards) + TABLE_REWARD * HANDS
    if not shown or shown[-1] != str(expected):
        problems.append("the profile shows %s gold, not the %d the hands brought (%d, the boards' %s and %d table rewards)"
                        % (shown[-1] if shown else "no", expected, START_GOLD, boards, HANDS))
    return problems


def table_reward(n):
    """The table reward of hand n over the hall, closed by its button."""
    return Step("table reward popup after hand %d" % n, "raised by the servers after each hand", settle=440,
                close=[click(0, -70)], act_settle=40, log_check=heard_at_the_table,
                pixels=[("open", *HALL_ROOMS, POPUP_GREEN, "the table reward is not drawn over the hall")])


def steps():
    popups = [
        # The servers' rewards of the session's first hand, over the hall.
        Step("table reward popup", "raised by the servers after the first hand", settle=440, close=[click(0, -70)],
             act_settle=40, log_check=heard_at_the_table,
             pixels=[("open", *HALL_ROOMS, POPUP_GREEN, "the table reward is not drawn over the hall")]),
        Step("award notice popup", "raised by the servers after the first hand", settle=40, close=[click(0, -80)],
             act_settle=40, logs=["AwardNoticePopup: 学徒 20"]),
    ]
    return (
        [Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)],
              box=(0, 0, 300, 160), settle=20, requests=["2/10"], logs=["DailyRewardPopup: day 3"])]
        + arranged_hand(1, ("hall > 房间", [click(*HALL_ROOMS)]), FIRST_ROOM) + popups + hall_again(1)
        # The hall's 房间 after a hand: the list with its rooms, whose
        # 新手场 seats the player again.
        + arranged_hand(2, ("hall > 房间", [click(*HALL_ROOMS)]), FIRST_ROOM)
        + [table_reward(2)]
        + hall_again(2)
        + [
            Step("after hand 2: the room list by the companion bar", "companion bar > 房间, 返回",
                 open_clicks=[click(*ROOMS_SHORTCUT)], close=[click(*ROOM_BACK)], box=FULL,
                 logs=["ListShortcutScreen: the room list is shown"],
                 pixels=[("open", *FIRST_ROOM, SLOT_BLUE, "the room list shows no enterable 新手场")]),
            a_room(3, ("hall > 房间", [click(*HALL_ROOMS)]), FIRST_ROOM),
            Step("hand 3: the shuffled wall, played on by the turn timer", "at the table until the wall is used up",
                 open_clicks=[wait(SHUFFLED_HAND)], hall_after=False, requests=["4/1", "4/100"],
                 logs=["TableLevelSwitch: a hand is dealt at table 1", "TableController: the hand is drawn at table 1",
                       "TableLevelSwitch: the table is left, loading level AfterTable",
                       "HallController: the room list is filled again (3 rooms)"],
                 pixels=[("open", *CHAT_EDGE, BUTTON_BLUE, "the hall is not back after the shuffled hand")],
                 check=own_hand_in_view, shots_between=("before", "open", 3 * SHOT)),
            # The drawn hand's table reward, raised as the won hands' are.
            table_reward(3),
        ]
        + hall_again(3)
        + [
            Step("after hand 3: the profile", "menu bar > 个人", open_clicks=[menu(9)], close=[click(380, 230)],
                 box=(0, 60, 500, 300), logs=[PROFILE_GOLD], log_check=paid_as_the_boards_said),
        ]
        + [
            Step("after hand 3: the room list by the menu", "menu bar > 房间, 返回", open_clicks=[menu(1)],
                 close=[click(*ROOM_BACK), wait(40)], box=FULL,
                 pixels=[("open", *FIRST_ROOM, SLOT_BLUE, "the room list shows no enterable 新手场")]),
            # The purchase's verdict in the message panel; a click on Item
            # Buy's 关闭 beside the notice reaches nothing under it.
            Step("the message panel is modal", "menu bar > 购买, two of the first item; 关闭 under the notice",
                 open_clicks=[menu(6), wait(40), click(*ITEM_MORE), click(*ITEM_BUY)], act=[click(*ITEM_CLOSE)],
                 act_settle=40, close=[click(*PANEL_OK), wait(30), click(*ITEM_CLOSE)], box=PANEL,
                 requests=["2/11"], logs=["PanelSwitcher: notice 购买成功：2个金币礼包", "PanelSwitcher: confirmed"],
                 pixels=[("acted", *PANEL_OK_EDGE, BUTTON_BLUE, "the notice went with a click beside it"),
                         ("acted", *ITEM_CLOSE_EDGE, BUTTON_BLUE, "Item Buy closed under the notice")]),
        ])
