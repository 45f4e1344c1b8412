"""The hand tour of the lobby (GameLobbyTour.py): from the hall into a room
by the room list, the next seat's greeting in its speech bubble, a hand at
the table played with the mouse, and back in the hall the popups that the
servers raise after a hand.

The servers deal their arranged hand (--arranged-hand, as the
Player_game_table_mouse test plays it): the player is the dealer with a pair
of 10s, the next seat throws a 10, and the player's next draw, 24, wins once
25 is thrown. Game time steps 1/60 s a frame, so each click falls inside its
decision window on any machine.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom (the table's interface camera frames the same
window)."""
from GameLobbyTour import Step, click, menu, region_stats, wait

PLATFORM = None
# Its shots are judged by areas and sampled pixels, which a 768x576 window
# shows as well.
SCALE = 0.75
SERVER_ARGS = ["--arranged-hand"]

FULL = (0, 0, 700, 420)
# The own hand's row and its left end; after the pung 25 sits in the middle.
HAND_Y = -314
OWN_33 = (-368, HAND_Y)
OWN_25 = (-42, HAND_Y)
# The operation buttons at the window's right: pass at its right end, the
# offered claim to its left.
OFFER = (357, -192)
# Frames from the room's click to the table's decisions.
DISCARD_AT, PUNG_AT, THROW_AT, WIN_AT = 500, 740, 1010, 1250


# The table's notice under the felt, clear of the row laid down on its near
# edge (a point of its panel beside the text); the status panel's first
# button (坐下) at the left, drawn at 1.5 times its size.
NOTICE = (150, -280)
# A point of the notice's left part, which a click on the notice leaves
# drawn.
NOTICE_LEFT = (-132, -280)
STATUS_0 = (-360, -300)
NOTICE_SHOWN = (10, 30, 60, 85, 40, 60)
TABLE_FELT = (18, 32, 85, 110, 55, 75)
STATUS_BLUE = (20, 45, 70, 95, 135, 165)
BOARD_DARK = (0, 60, 0, 70, 0, 90)
TILE_FACE = (200, 255, 200, 255, 180, 255)
POPUP_GREEN = (10, 30, 60, 85, 35, 60)
# The hall's 房间 button, under the middle popups.
HALL_ROOMS = (-130, 0)
# The seats' speech bubbles: seat 1 (the right) above its plate and the
# auto-play button's place, seat 3 (the left) above its own plate; the room
# around them is the table camera's dark green.
BUBBLE_1 = (400, 176, 220, 40)
BUBBLE_3 = (-400, 115, 220, 40)
TABLE_BACK = (5, 30, 40, 65, 25, 50)
# Frames from the end of the room's step to the bubble's look.
BUBBLE_AT = 200


def cream(pixels):
    """The sampled pixels of a speech bubble's pale backdrop."""
    return sum(1 for p in pixels if p[0] > 220 and p[1] > 210 and 170 < p[2] < 235)


def bubble_at_seat_1(frame):
    problems = []
    right = cream(region_stats(frame("open"), BUBBLE_1))
    left = cream(region_stats(frame("open"), BUBBLE_3))
    if right < 40:
        problems.append("the greeting's bubble is not drawn at seat 1 (%d bubble pixels)" % right)
    if left > 0:
        problems.append("a bubble is drawn at seat 3 (%d bubble pixels)" % left)
    return problems


TABLE_LEFT = "TableLevelSwitch: the table is left, the hall is back"


def heard_at_the_table(game, served):
    """The hall's popup heard the table reward while the table stood, and
    showed it as the table was left: each announcement comes before the
    next table left, and every table left with one shows the popup."""
    problems, waiting = [], False
    for line in game:
        if "TableRewardPopup: 500金币 waits" in line:
            waiting = True
        elif TABLE_LEFT in line:
            waiting = False
        elif "TableRewardPopup: the table's reward is shown" in line and not waiting:
            problems.append("the table reward's popup showed without an announcement heard at the table")
    if not any("TableRewardPopup: 500金币 waits" in line for line in game):
        problems.append("the table reward was never announced")
    return problems


def steps():
    return [
        Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)],
             box=(0, 0, 300, 160), settle=20, requests=["2/10"], logs=["DailyRewardPopup: day 3"]),
        # The room's click starts the act, at frame 470.
        Step("a room from the room list", "hall > 房间 > 新手场", open_clicks=[click(-200, 0)],
             act=[click(-330, 60)], act_settle=20, box=FULL, hall_after=False,
             requests=["2/11", "3/1"], logs=["RoomListScreen: the room was entered",
                                             "TableLevelSwitch: seated at table 1, loading level Table"]),
        # The next seat (电脑1, at the player's right) greets the table once
        # the hand is dealt (a 3/10 line the servers relay): its words stand in
        # the bubble beside its plate for 10 seconds.
        Step("seat bubble", "at the table: the next seat's greeting", open_clicks=[wait(BUBBLE_AT - 60)],
             act_settle=0, close_settle=0, hall_after=False,
             logs=["TableLevelSwitch: a hand is dealt at table 1", "TableBubbleRegistry: seat 1 says 大家好，多多关照！"],
             check=bubble_at_seat_1),
        # The hand's four clicks; at its end the servers' seat answer (3/1)
        # brings the notice 请准备 and the status button 坐下; a click on the
        # notice leaves it, as the table hides it itself.
        Step("the hand, the table notice and the status buttons", "at the table: 33, 碰, 25, 胡; the notice",
             open_clicks=[wait(DISCARD_AT - 100 - BUBBLE_AT), click(*OWN_33), wait(PUNG_AT - DISCARD_AT - 20), click(*OFFER),
                          wait(THROW_AT - PUNG_AT - 20), click(*OWN_25), wait(WIN_AT - THROW_AT - 20), click(*OFFER)],
             act=[click(*NOTICE)], act_settle=40, hall_after=False,
             requests=["3/3"],
             logs=["TableLevelSwitch: the hand is over at table 1"],
             pixels=[("before", NOTICE[0], NOTICE[1], TABLE_BACK, "a notice before the hand's end"),
                     ("open", NOTICE[0], NOTICE[1], NOTICE_SHOWN, "the notice 请准备 is not drawn"),
                     ("open", STATUS_0[0], STATUS_0[1], STATUS_BLUE, "the status button 坐下 is not drawn"),
                     ("open", NOTICE_LEFT[0], NOTICE_LEFT[1], NOTICE_SHOWN, "the notice's left part is not drawn"),
                     ("acted", NOTICE_LEFT[0], NOTICE_LEFT[1], NOTICE_SHOWN, "a click closed the notice"),
                     ("acted", STATUS_0[0], STATUS_0[1], STATUS_BLUE, "the status button went with the notice"),
                     ("open", BUBBLE_1[0], BUBBLE_1[1], TABLE_BACK, "the greeting's bubble did not go away")]),
        # The board's dark panel and, at its foot, the meld row's pung of 10s;
        # it closes on its own and the hall comes back.
        Step("the result board", "at the table, after the hand", open_clicks=[wait(300)], hall_after=False,
             logs=["TableLevelSwitch: the table is left, loading level AfterTable"],
             pixels=[("before", 0, 84, TABLE_FELT, "the board is drawn too early"),
                     ("open", 0, 84, BOARD_DARK, "the result board is not drawn")],
             pixels_in=[("open", (-340, -180, 24, 12), TILE_FACE, "the board's meld row is not drawn")]),
        # The table reward (the servers' 2/50 of key 2 at the hand's end)
        # reaches the hall's popup at the table; it comes in over the hall's
        # 房间 as the table is left; 确定 closes it, and the award of the win
        # record (2/50 of key 3) follows.
        Step("table reward popup", "raised by the servers after a hand", settle=440, close=[click(0, -70)],
             act_settle=40, log_check=heard_at_the_table,
             pixels=[("open", *HALL_ROOMS, POPUP_GREEN, "the table reward is not drawn over the hall")]),
        Step("award notice popup", "raised by the servers after a hand", settle=40, close=[click(0, -80)],
             act_settle=40, logs=["AwardNoticePopup: 学徒 20"],
             pixels=[("open", *HALL_ROOMS, POPUP_GREEN, "the award notice is not drawn over the hall"),
                     ("closed", *HALL_ROOMS, STATUS_BLUE, "the hall's 房间 is not uncovered")]),
        Step("sound settings after the hand", "menu bar > 设置", open_clicks=[menu(5)], close=[click(380, 230)],
             box=(0, 0, 500, 300)),
    ]
