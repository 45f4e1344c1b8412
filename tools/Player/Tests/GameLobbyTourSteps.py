"""The steps of the lobby tour (GameLobbyTour.py): each screen with the
clicks that open it, its main action, the clicks that close it, what reaches
the servers and what the game logs, and the interface box it covers.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from GameLobbyTour import Step, click, type_text, wait

# The lobby menu bar of handheld platforms: its handle pulls the bar out; its
# buttons 1 to 9 and its quit button sit on one row.
MENU_HANDLE = (0, -300)
MENU_Y = -300
MENU_X = {1: -380, 2: -280, 3: -180, 4: -80, 5: 20, 6: 120, 7: 220, 8: 320, 9: 420, "quit": 520}
# The system bar of desktop platforms, along the window's top.
BAR_Y = 350
BAR_X = {"profile": 40, "shop": 140, "safe": 240, "recharge": 340, "quit": 440}
# Close buttons in the top right corner of the full-window screens.
CLOSE = (380, 230)
MATCH_CLOSE = (400, 240)
MESSAGE_OK = (0, -80)
FULL = (0, 0, 700, 420)


def menu(n):
    """Pull the bar out by its handle, then press its button n."""
    return [click(*MENU_HANDLE), wait(40), click(MENU_X[n], MENU_Y)]


def steps_for(desktop):
    opener = (lambda n: menu(n)) if not desktop else (lambda n: menu(n))
    steps = [
        Step("daily reward popup", "raised by the servers at sign-in",
             close=[click(0, -70)], box=(0, 0, 300, 160), settle=20,
             requests=["2/10"], logs=["DailyRewardPopup: day 3"]),
        Step("room list", "hall > 房间", open_clicks=[click(-130, 0)], close=[click(*CLOSE)], box=FULL,
             logs=["ListShortcutScreen: the room list is shown"]),
        Step("match list and detail", "hall > 比赛 > first match",
             open_clicks=[click(130, 0)], act=[click(-200, 150)], close=[click(*MATCH_CLOSE)], box=FULL,
             requests=["2/21"]),
        Step("chat", "hall > chat log's 聊天 > type a line > 发送",
             open_clicks=[click(-300, -210)], act=[click(-120, -250), type_text("大家好"), click(120, -250)],
             close=[click(-300, -210)], box=(0, -250, 600, 60), requests=["3/10"],
             logs=["ChatLogScreen: "]),
        Step("chat log", "hall > chat log's 记录", open_clicks=[click(-150, -210)], close=[click(-150, -210)],
             box=(-300, -90, 260, 120)),
        Step("shop", "menu bar > 商城", open_clicks=opener(3), close=[click(*CLOSE)], box=FULL),
        Step("catalogue", "menu bar > 目录", open_clicks=opener(4), close=[click(*CLOSE)], box=FULL,
             requests=[]),
        Step("sound settings", "menu bar > 声音", open_clicks=opener(5), close=[click(*CLOSE)], box=FULL),
        Step("item buy", "menu bar > 购买", open_clicks=opener(6), close=[click(*CLOSE)], box=FULL),
        Step("item code", "menu bar > 兑换码 > 888888 > 查询",
             open_clicks=opener(8), act=[click(0, 40), type_text("888888"), click(-100, -60)],
             close=[click(*CLOSE)], box=FULL, requests=["2/13"]),
        Step("profile", "menu bar > 个人", open_clicks=opener(9), close=[click(*CLOSE)], box=FULL),
    ]
    return steps
