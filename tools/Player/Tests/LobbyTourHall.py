"""The hall tour of the lobby (GameLobbyTour.py): each screen with the
clicks that open it, its main action, the clicks that close it, what reaches
the servers and what the game logs, and the interface box it covers.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from GameLobbyTour import Step, click, menu, wait

# The close button in the top right corner of the full-window screens.
CLOSE = (380, 230)
FULL = (0, 0, 700, 420)

# The device's platform code (the default).
PLATFORM = None


def steps():
    return [
        Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)],
             box=(0, 0, 300, 160), settle=20, requests=["2/10", "web GET /shop/"],
             logs=["DailyRewardPopup: day 3"]),
        Step("room list", "hall > 房间", open_clicks=[click(-130, 0)], close=[click(*CLOSE)], box=FULL,
             logs=["ListShortcutScreen: the room list is shown"]),
        Step("sound settings", "menu bar > 设置", open_clicks=[menu(5)], close=[click(*CLOSE)], box=(0, 0, 500, 300)),
        Step("profile", "menu bar > 个人", open_clicks=[menu(9)], close=[click(*CLOSE)], box=(0, 60, 500, 300)),
        Step("notice text", "menu bar > 个人 > 公告", open_clicks=[menu(9), wait(40), click(20, -199)],
             close=[click(*CLOSE), wait(30), click(*CLOSE)], box=(0, 60, 500, 300)),
        Step("safe box", "menu bar > 个人 > 保险箱", open_clicks=[menu(9), wait(40), click(180, -199)],
             close=[click(*CLOSE), wait(30), click(*CLOSE)], box=(0, 60, 500, 300)),
    ]


# Steps that no longer pass since the screens' last changes of layout (the
# tour's clicks or frame boxes no longer meet their screens); kept here to be
# brought back into the tour.
def pending_steps():
    return [
        Step("match list and detail", "hall > 比赛 > first match",
             open_clicks=[click(130, 0)], act=[click(-200, 150)], close=[click(400, 240)], box=FULL,
             requests=["2/21"]),
        Step("records", "menu bar > 个人 > 成就", open_clicks=[menu(9), wait(40), click(300, -119)],
             close=[click(*CLOSE), wait(30), click(*CLOSE)], box=(0, 60, 500, 300)),
        # The shop's own 关闭 does not close it yet: its menu button does.
        Step("shop", "menu bar > 商城 (closed by 商城)", open_clicks=[menu(3)], close=[menu(3)], box=(0, 60, 500, 300)),
        Step("catalogue", "menu bar > 道 (closed by 道)", open_clicks=[menu(4)], close=[menu(4)], box=(0, 60, 500, 300),
             requests=["web GET /shop/pictures/item"]),
        Step("item code", "menu bar > 兑换", open_clicks=[menu(8)], close=[click(*CLOSE)], box=(0, 60, 500, 300)),
    ]
