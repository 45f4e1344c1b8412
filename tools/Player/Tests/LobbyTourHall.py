"""The hall tour of the lobby (GameLobbyTour.py): each screen with the
clicks that open it, its main action, the clicks that close it, what reaches
the servers and what the game logs, and the interface box it covers.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom.

The steps follow each other on one session of the servers: the safe box's
deposit leaves the wallet below every room (so the servers send the results notice that asks
to open the safe box) and its withdrawal fills it again before anything is
bought."""
from GameLobbyTour import Step, click, difference, menu, region_stats, type_text, wait

# The close button in the top right corner of the full-window screens.
CLOSE = (380, 230)
FULL = (0, 0, 700, 420)
# The hall's 房间 and 比赛 buttons, which a screen over the hall hides.
HALL_BUTTONS = (0, 0, 480, 64)
# The message panel and its buttons: the one button of a notice, the
# confirm and cancel buttons of a question.
PANEL = (0, 0, 500, 260)
PANEL_OK = (0, -80)
# A notice's button, where the screen below it draws little.
PANEL_BUTTON = (0, -80, 160, 56)
PANEL_CANCEL = (110, -80)

# The profile's buttons: 成就, and the row of 商城, 保险箱, 公告 and 充值.
PROFILE_RECORDS = (300, -120)
PROFILE_SHOP = (-300, -200)
PROFILE_SAFE = (-140, -200)
PROFILE_NOTICE = (20, -200)
PROFILE_RECHARGE = (180, -200)
# The profile's captions, right-aligned before their values (账号, 昵称, ID,
# 金币, 奖杯, 称号), one row every 40 units.
PROFILE_CAPTIONS = [(-40, 180 - 40 * i, 56, 22) for i in range(6)]

# The safe box: its password field and button, the money panels' amount
# field and button, the withdraw tab.
SAFE_PASSWORD = (0, 40)
SAFE_OPEN = (0, -60)
SAFE_AMOUNT = (0, 0)
SAFE_SUBMIT = (0, -120)
SAFE_WITHDRAW_TAB = (20, 200)

# The catalogue's second tab (兑换, list 3: the phone card, the table cloth
# that is sent to an address), its third (礼包, list 1: the gold pack, the
# diamond box, the phone binding the game server confirms) and its first row
# of cells.
CATALOG_LIST3_TAB = (-130, 240)
CATALOG_LIST1_TAB = (0, 240)
CATALOG_CELL = {1: (-300, 120), 2: (0, 120), 3: (300, 120)}

# Colour ranges (r, g, b low and high) of what the screens draw: the toolkit's
# blue buttons, the shop's coin icon, the backgrounds of the item pictures
# the data build paints for the test servers (beside the item drawn on them).
BUTTON_BLUE = (15, 60, 60, 110, 120, 190)
COIN_GREEN = (30, 70, 95, 145, 50, 90)
PICTURE_GREEN = (120, 180, 200, 255, 110, 170)
PICTURE_RED = (210, 255, 90, 150, 90, 150)
PICTURE_SEA = (60, 100, 140, 180, 90, 130)
PICTURE_ORANGE = (230, 255, 120, 180, 60, 110)
# The gold frame of the catalogue's chosen tab.
TAB_GOLD = (230, 255, 190, 235, 60, 120)
# Labels of white or gold glyphs on the dark panels read at least this well.
READABLE = 4.5

# The shop's first page: three slots at x -300, 0 and 300, each with its coin
# icon above its labels and its buy button (the price over it) at the bottom.
SHOP_SLOT_X = (-300, 0, 300)
SHOP_ICON_Y = 126
SHOP_BUY_Y = -78


def shop_checks():
    pixels, contrast = [], []
    for x in SHOP_SLOT_X:
        pixels += [("open", x, SHOP_BUY_Y, BUTTON_BLUE, "the 购买 button of the slot at %d is not drawn" % x),
                   ("open", x + 20, SHOP_ICON_Y, COIN_GREEN, "the coin icon of the slot at %d is not drawn" % x)]
        contrast += [("open", (x, 66, 120, 24), READABLE, "the amount of the slot at %d" % x),
                     ("open", (x, -40, 80, 24), READABLE, "the price of the slot at %d" % x),
                     ("open", (x, SHOP_BUY_Y, 60, 24), READABLE, "the 购买 caption of the slot at %d" % x),
                     ("open", (x, -12, 160, 20), READABLE, "the level note of the slot at %d" % x)]
    # Between the slots and under them the screen's panel shows: no glow,
    # no stretched frame, no stray button.
    plain = [("open", (-150, 40, 36, 300), "between the first two slots"),
             ("open", (150, 40, 36, 300), "between the last two slots"),
             ("open", (0, -165, 800, 50), "under the slots")]
    return pixels, contrast, plain


# The device's platform code (the default).
PLATFORM = None
# Its shots are judged by areas and sampled pixels, which a 768x576 window
# shows as well.
SCALE = 0.75

# The confirm panel's check codes follow from this seed, as a player would
# copy them from the panel.
CHECK_CODE_SEED = 20261217
GAME_ENV = {"TAVRO_CHECK_CODE_SEED": str(CHECK_CODE_SEED)}

# The shop's first payment page is left unpaid, the second paid.
PAY_PAGES = [False, True]


def check_codes(seed, count):
    """The first codes the game draws from the seed: its xorshift32, each code
    100000 plus the state modulo 899999."""
    state = seed or 0x9E3779B9
    codes = []
    for _ in range(count):
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        codes.append(str(100000 + state % 899999))
    return codes


# The server-confirmed item's confirm tab and the confirm panel's fields:
# the value, its repeat, the copied code and the submit button.
CONFIRM_TAB = (-300, 230)
CONFIRM_VALUE = (120, 80)
CONFIRM_REPEAT = (120, 25)
CONFIRM_CODE = (120, -30)
CONFIRM_SUBMIT = (0, -200)


# The chat: 聊天 under the chat log, and in the chat's bar the channel
# selector, 短语 and the lists they open above the bar (the second phrase,
# the second channel).
CHAT = (-300, -206)
CHAT_CHANNEL = (-330, -255)
CHAT_CHANNEL_2 = (-352, -191)
CHAT_CHANNEL_LIST = (-350, -175, 40, 90)
CHAT_PHRASES = (270, -255)
CHAT_PHRASE_2 = (128, -211)
CHAT_PHRASE_LIST = (130, -197, 230, 80)

# The gold on hand once the safe box is emptied again, what the paid page
# (6 yuan, 30,000 gold) and the two gold packs (10,000 each) credit, and the
# gold the gift code's lookup names and its redemption gives.
SAFE_EMPTIED = "SafeBoxScreen: operation 4 accepted, "
PAGE_GOLD = 30000
PACKS_GOLD = 2 * 10000
GIFT_GOLD = 5000
PROFILE_GOLD = "PlayerProfileScreen: shown for "


def gold_adds_up(game, served):
    """After the purchases and the code the profile shows the gold on hand
    after the safe box, with what each credited: the gift code's gold too."""
    emptied = [line.split(SAFE_EMPTIED, 1)[1].split(" on hand", 1)[0] for line in game if SAFE_EMPTIED in line]
    shown = [line.split(PROFILE_GOLD, 1)[1].split(" with ", 1)[1].split(" gold", 1)[0] for line in game if PROFILE_GOLD in line]
    if not emptied or not shown:
        return ["the game logged no gold on hand after the safe box (%s) or in the profile (%s)" % (emptied, shown)]
    expected = int(emptied[-1]) + PAGE_GOLD + PACKS_GOLD + GIFT_GOLD
    if shown[-1] != str(expected):
        return ["the profile shows %s gold, not the %d of the safe box's %s, the page's %d, the packs' %d and the code's %d"
                % (shown[-1], expected, emptied[-1], PAGE_GOLD, PACKS_GOLD, GIFT_GOLD)]
    return []


def distinct_links(frame):
    """No two of the profile's link buttons read alike: their caption boxes
    differ pairwise (the same caption twice draws the same pixels)."""
    shot = frame("open")
    boxes = [(x, -200, 100, 24) for x, _ in (PROFILE_SHOP, PROFILE_SAFE, PROFILE_NOTICE, PROFILE_RECHARGE)]
    samples = [region_stats(shot, box, 1) for box in boxes]
    problems = []
    for i in range(len(samples)):
        for j in range(i + 1, len(samples)):
            if difference(samples[i], samples[j]) < 4:
                problems.append("links %d and %d of the profile read alike" % (i + 1, j + 1))
    return problems


def unlock_safe():
    return [click(*SAFE_PASSWORD), type_text("123456"), click(*SAFE_OPEN), wait(40)]


def steps():
    shop_pixels, shop_contrast, shop_plain = shop_checks()
    return [
        Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)],
             box=(0, 0, 300, 160), settle=20, requests=["2/10", "web GET /shop/"],
             logs=["DailyRewardPopup: day 3"]),
        Step("room list", "hall > 房间", open_clicks=[click(-130, 0)], close=[click(*CLOSE)], box=FULL,
             logs=["ListShortcutScreen: the room list is shown"]),
        # Volume 1 to a quarter by a click on its slider, sound 2 off by its switch.
        Step("sound settings", "menu bar > 设置", open_clicks=[menu(5)],
             act=[click(25, 80), click(-150, -40)], close=[click(*CLOSE)], box=HALL_BUTTONS,
             logs=["SoundSettingsScreen: sound 1 on, volume 0.25", "SoundSettingsScreen: sound 2 off"]),
        Step("profile", "menu bar > 个人", open_clicks=[menu(9)], close=[click(*CLOSE)], box=(0, 60, 500, 300),
             check=distinct_links, contrast=[("open", box, READABLE, "the caption of profile row %d" % (i + 1))
                       for i, box in enumerate(PROFILE_CAPTIONS)]),
        # The first and the fourth link open the shop (商城 and 充值).
        Step("profile shop", "menu bar > 个人 > 商城", open_clicks=[menu(9), wait(40), click(*PROFILE_SHOP)],
             close=[click(*CLOSE)], box=HALL_BUTTONS, pixels=shop_pixels[:2]),
        Step("profile recharge", "menu bar > 个人 > 充值", open_clicks=[menu(9), wait(40), click(*PROFILE_RECHARGE)],
             close=[click(*CLOSE)], box=HALL_BUTTONS, pixels=shop_pixels[:2]),
        Step("records", "menu bar > 个人 > 成就", open_clicks=[menu(9), wait(40), click(*PROFILE_RECORDS)],
             close=[click(*CLOSE)], box=HALL_BUTTONS, requests=["2/60"]),
        Step("notice text", "menu bar > 个人 > 公告", open_clicks=[menu(9), wait(40), click(*PROFILE_NOTICE)],
             close=[click(*CLOSE), wait(30), click(*CLOSE)], box=(0, 60, 500, 300)),
        # Opened with its password; 2000 deposited leaves the daily reward's 15
        # gold on hand, below every room, so the results notice (3/5 reason 3)
        # shows the safe box locked with its hint; opened again, the withdraw
        # tab takes the safe's money out (a small safe is emptied at once).
        Step("safe box", "menu bar > 个人 > 保险箱", open_clicks=[menu(9), wait(40), click(*PROFILE_SAFE)],
             act=unlock_safe() + [click(*SAFE_AMOUNT), type_text("2000"), click(*SAFE_SUBMIT), wait(60)]
             + unlock_safe() + [click(*SAFE_WITHDRAW_TAB), click(*SAFE_AMOUNT), type_text("1000"), click(*SAFE_SUBMIT)],
             close=[click(*CLOSE)], box=(0, 60, 500, 300), act_settle=90,
             contrast=[("acted", (-60, 100, 90, 22), READABLE, "the 携带金币 caption"),
                       ("acted", (-70, 60, 110, 22), READABLE, "the 保险箱金币 caption")],
             requests=["2/31", "3/5"], logs=["SafeBoxScreen: unlocked", "SafeBoxScreen: operation 3 accepted, 15 on hand",
                                              "SafeBoxScreen: the results ask to open the safe box", "SafeBoxScreen: unlocked",
                                              "SafeBoxScreen: operation 4 accepted, 52015 on hand, 0 in the safe"]),
        # The first slot's buy button sends the 6 yuan purchase to the web
        # payment page, which the game opens (its address in the log); the
        # player leaves it unpaid: nothing is bought.
        Step("shop", "menu bar > 商城", open_clicks=[menu(3)],
             act=[click(-300, SHOP_BUY_Y)], close=[click(*CLOSE)],
             box=HALL_BUTTONS, requests=["web GET /pay/page"],
             logs=["MessageLogic: purchase answer 6 / 0", "MessageLogic: the payment page opens: http://"],
             pixels=shop_pixels, contrast=shop_contrast, plain=shop_plain),
        # Paid on the page: the web service credits the gold to the account
        # and the game server tells the player (the notice, closed by its
        # button).
        Step("page purchase", "menu bar > 商城 > 购买 > (the payment page) 支付",
             open_clicks=[menu(3), wait(40)], act=[click(-300, SHOP_BUY_Y)],
             close=[click(*PANEL_OK), wait(30), click(*CLOSE)], box=HALL_BUTTONS, act_box=PANEL_BUTTON, act_settle=150,
             requests=["web GET /pay/page", "web POST /pay/confirm"],
             logs=["MessageLogic: purchase answer 6 / 0", "MessageLogic: the payment page opens: http://",
                   "PanelSwitcher: notice 充值成功：6 元购得 3万金币", "PanelSwitcher: confirmed"],
             counted=[("PanelSwitcher: notice 充值成功", 1)]),
        # Two of the first item (the slot shows one, the quantity button
        # steps it to 2), bought: the servers' verdict in the message panel,
        # closed by its button.
        Step("item buy", "menu bar > 购买", open_clicks=[menu(6)], act=[click(120, 10), click(250, 10)],
             close=[click(*PANEL_OK), wait(30), click(*CLOSE)], box=HALL_BUTTONS, act_box=PANEL_BUTTON,
             requests=["2/11"], logs=["PanelSwitcher: notice 购买成功：2个金币礼包，获得2万金币", "PanelSwitcher: confirmed"],
             contrast=[("open", (-250, 10, 120, 24), READABLE, "the first item's name"),
                       ("open", (-20, 10, 60, 24), READABLE, "the first item's total")],
             plain=[("open", (-125, 10, 150, 24), "between the first item's name and total"),
                    ("open", (0, -52, 600, 14), "between the first two items")]),
        # The gift code looked up, then redeemed: the code's item is bought
        # for nothing, with the gold the lookup names, and the notice closed
        # by its button.
        Step("item code", "menu bar > 兑换", open_clicks=[menu(8)],
             act=[click(120, 80), type_text("888888"), click(-80, -60), wait(40), click(80, -60)],
             close=[click(*PANEL_OK), wait(30), click(*CLOSE)], box=HALL_BUTTONS, act_box=PANEL_BUTTON,
             requests=["2/13", "2/11"],
             logs=["PanelSwitcher: notice 兑换成功：记牌器（七天）已放入您的背包，获得%d金币" % GIFT_GOLD],
             contrast=[("open", (-56, 80, 64, 22), READABLE, "the 兑换码 caption"),
                       ("open", (-58, 20, 80, 22), READABLE, "the 查询结果 caption")]),
        # The gold adds up after the purchases and the code.
        Step("profile after the purchases", "menu bar > 个人", open_clicks=[menu(9)], close=[click(*CLOSE)],
             box=(0, 60, 500, 300), logs=[PROFILE_GOLD], log_check=gold_adds_up),
        # The starting list's two items: their pictures from the web service
        # (the name gives way to the picture) over their prices.
        Step("catalogue", "menu bar > 道具", open_clicks=[menu(4)], close=[click(*CLOSE)], box=HALL_BUTTONS,
             requests=["web GET /shop/pictures/item"],
             pixels=[("open", -345, 150, PICTURE_GREEN, "the first cell's picture is not drawn"),
                     ("open", -45, 150, PICTURE_RED, "the second cell's picture is not drawn"),
                     ("open", 67, 240, TAB_GOLD, "the tab of the list shown (道具) does not look chosen")],
             contrast=[("open", (-300, 18, 100, 24), READABLE, "the first cell's price"),
                       ("open", (0, 18, 100, 24), READABLE, "the second cell's price"),
                       ("open", (-300, 77, 100, 22), READABLE, "the first cell's picture does not name its item")],
             plain=[("open", (-150, 120, 60, 140), "between the first two cells")]),
        # The table cloth is sent to an address: its form (name, e-mail,
        # address, post code) is filled and the purchase posted.
        Step("item detail and payment form", "menu bar > 道具 > 兑换 > 麻将桌布",
             open_clicks=[menu(4), wait(40), click(*CATALOG_LIST3_TAB), wait(40), click(*CATALOG_CELL[2])],
             act=[click(120, 80), type_text("WangWei"), click(120, 25), type_text("wang@example.com"),
                  click(120, -30), type_text("BeijingRoad88"), click(120, -85), type_text("100000"), click(-140, -220)],
             close=[click(*CLOSE)], box=HALL_BUTTONS, act_box=(100, -160, 80, 24), requests=["web POST /shop/buy"],
             pixels=[("open", -280, 183, PICTURE_SEA, "the item's picture is not drawn")],
             contrast=[("open", (-280, -10, 120, 24), READABLE, "the item's name under its picture")]
             + [("open", (-317, y, 48, 22), READABLE, "the %s caption" % what)
                for y, what in ((-45, "分类"), (-80, "价格"), (-115, "奖杯"))]),
        # The phone binding: the number form opens with a suggested number,
        # which is checked (2/71 kind 1); the check code the answer shows (the
        # first one drawn from the seed) is typed and the number submitted
        # (2/71 kind 2).
        Step("server-confirmed item", "menu bar > 道具 > 礼包 > 绑定手机送金币",
             open_clicks=[menu(4), wait(40), click(*CATALOG_LIST1_TAB), wait(40), click(*CATALOG_CELL[3])],
             act=[click(-160, -200), wait(20), click(120, -30), wait(40),
                  click(120, 25), type_text(check_codes(CHECK_CODE_SEED, 1)[0]), click(0, -200)],
             close=[click(*CLOSE)], box=HALL_BUTTONS, act_box=(120, 100, 120, 20), requests=["2/71"],
             pixels=[("open", -345, 120, PICTURE_ORANGE, "the item's icon is not drawn")]),
        # The confirm panel of the same item: a value typed twice and the
        # panel's code copied, submitted (2/70); the servers' verdict and
        # reward are shown under the fields. Both panels draw their codes
        # from the seed: the number panel's answer in the step before drew the
        # first, the confirm tab draws the second as it opens.
        Step("confirm panel", "menu bar > 道具 > 礼包 > 绑定手机送金币 > 确认码",
             open_clicks=[menu(4), wait(40), click(*CATALOG_LIST1_TAB), wait(40), click(*CATALOG_CELL[3]), wait(40),
                          click(*CONFIRM_TAB)],
             act=[click(*CONFIRM_VALUE), type_text("88886666"), click(*CONFIRM_REPEAT), type_text("88886666"),
                  click(*CONFIRM_CODE), type_text(check_codes(CHECK_CODE_SEED, 2)[1]), click(*CONFIRM_SUBMIT)],
             close=[click(*CLOSE)], box=HALL_BUTTONS, act_box=(120, -140, 240, 50), requests=["2/70", "3/5"],
             logs=["ServerItemScreen: confirmed, a reward of 2000 in currency 0"]),
        Step("quit question", "menu bar > 退出 > 取消", open_clicks=[menu("quit")], close=[click(*PANEL_CANCEL)],
             box=PANEL, logs=["PanelSwitcher: question", "PanelSwitcher: cancelled"]),
        # The chat's 短语 opens the phrase list; a phrase picked goes out at
        # once (3/10) and the list closes. 聊天 puts the chat away again.
        Step("chat phrases", "聊天 > 短语 > 大家好，很高兴见到各位！",
             open_clicks=[click(*CHAT), wait(20), click(*CHAT_PHRASES)], act=[click(*CHAT_PHRASE_2)],
             close=[click(*CHAT)], box=CHAT_PHRASE_LIST, requests=["3/10"]),
        # The channel selector, drawn at the chat's left with its channel,
        # opens the channel list; 大厅 is chosen (the guest may write there).
        Step("chat channels", "聊天 > 世界 > 大厅", open_clicks=[click(*CHAT), wait(20), click(*CHAT_CHANNEL)],
             act=[click(*CHAT_CHANNEL_2)], close=[click(*CHAT)], box=CHAT_CHANNEL_LIST,
             logs=["ChatScreen: channel 1 chosen"],
             contrast=[("open", (CHAT_CHANNEL[0], CHAT_CHANNEL[1], 40, 22), READABLE, "the channel selector's channel")]),
        # The servers end the game connection when a chat line asks them to:
        # the connection-lost notice of the text tables, whose button quits.
        Step("connection-lost notice", "聊天 > \"/drop\" 发送 > 确定",
             open_clicks=[click(*CHAT), wait(20), click(-120, -255), type_text("/drop"), click(120, -255)],
             close=[click(*PANEL_OK)], box=PANEL, requests=["3/10"], quits=True,
             logs=["PanelSwitcher: notice 与服务器的连接已断开", "PanelSwitcher: confirmed", "Player shut down cleanly"]),
    ]
