"""The sign-in tour of the lobby (GameLobbyTour.py): the sign-in screen's
help, the account entry and back, the registration form with its
verification code (the account entry's first option, 手机注册), the avatar
picker, and the new account's sign-in with the busy spinner, into the hall.
It starts on the sign-in screen.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from GameLobbyTour import Step, click, menu, type_text, wait

FULL = (0, 0, 700, 420)
# Interface boxes where the screens differ: the account entry's options and
# the registration form's code button (nothing there on the sign-in screen),
# the avatar picker's picture, and the hall's buttons (under the sign-in
# screen's inputs).
OPTIONS = (-280, 232, 260, 40)
FORM_BOX = (80, 110, 160, 44)
AVATAR_BOX = (0, 70, 96, 96)
HALL_BOX = (0, -10, 520, 40)

# The sign-in screen.
REGISTER = (200, -130)
HELP = (-380, -230)
CLOSE = (380, 230)

# The account entry: its first option (手机注册, the registration with a
# verification code), 返回登录, and the registration form's inputs, its code
# button and its submit button.
FIRST_OPTION = (-350, 232)
BACK_TO_SIGN_IN = (110, -200)
NAME = (-40, 170)
CODE = (-120, 110)
CODE_BUTTON = (80, 110)
PASSWORD = (-40, 50)
CONFIRM = (-40, -10)
NICKNAME = (-40, -70)
SUBMIT = (-110, -200)
# The avatar picker: next, the second kind, OK.
AVATAR_NEXT = (170, 70)
AVATAR_KIND_2 = (100, -40)
AVATAR_OK = (0, -180)

# The device's platform code (the default).
PLATFORM = None
# Its checks read no fine detail: a smaller window does.
SCALE = 0.5

# The tour starts on the sign-in screen.
START = []


def steps():
    return [
        Step("info sheet", "sign-in > 说明 (closed by 返回)", open_clicks=[click(*HELP)], close=[click(*CLOSE)],
             box=FULL, logs=["InfoSheetScreen: 游戏说明 is shown"]),
        Step("account entry, back by 返回登录", "sign-in > 注册, then 返回登录", open_clicks=[click(*REGISTER)],
             close=[click(*BACK_TO_SIGN_IN)], box=OPTIONS,
             logs=["SignInScreen: Account Entry is shown for a registration"]),
        Step("registration with a verification code", "sign-in > 注册 > 手机注册, the form filled in, 获取验证码, 注册",
             open_clicks=[click(*REGISTER), wait(20), click(*FIRST_OPTION), wait(20), click(*NAME),
                          type_text("13800138000"), click(*CODE), wait(60), click(*CODE_BUTTON), wait(40)],
             act=[click(*CODE), type_text("246810"), click(*PASSWORD), type_text("secret1"), click(*CONFIRM),
                  type_text("secret1"), click(*NICKNAME), type_text("Player7"), click(*SUBMIT)],
             box=FORM_BOX, hall_after=False,
             requests=["web POST /account/name", "web POST /account/verify", "web POST /account"],
             logs=["AccountEntryScreen: the first panel is shown", "RegistrationForm: the account name is free",
                   "RegistrationForm: a verification code was sent; the code button waits 60 seconds",
                   "RegistrationForm: the code countdown runs: 59秒后可重新获取",
                   "RegistrationForm: the account was created; the avatar picker follows"]),
        Step("avatar picker", "after the registration: 下一个, the second kind, 确定",
             open_clicks=[click(*AVATAR_NEXT), click(*AVATAR_KIND_2), click(*AVATAR_NEXT)],
             act=[click(*AVATAR_OK)], box=AVATAR_BOX, hall_after=False, against_start=True,
             requests=["web POST /account/settings"],
             logs=["AvatarPicker: shown for the new account", "AvatarPicker: avatar 2 of kind 2 taken; the new account signs in"]),
        # The spinner turns while the new account signs in, for as many frames
        # as the servers take: seen in the log, not in a frame.
        Step("busy spinner", "while the new account signs in", settle=0, hall_after=False,
             logs=["BusySpinner: shown"]),
        Step("hall after the sign-in", "the new account in the hall", box=HALL_BOX, settle=120, hall_after=False,
             against_start=True,
             requests=["2/1"], logs=["HallController: signed in, Sign In is closed and the hall is shown"]),
        Step("daily reward popup", "raised by the servers at the new account's first sign-in", close=[click(0, -70)],
             box=(0, 0, 300, 160), settle=20, logs=["DailyRewardPopup: day 3"]),
        # The profile names the account as it was registered: its nickname
        # and the avatar it picked (the second of the second kind).
        Step("the new account's profile", "menu bar > 个人", open_clicks=[menu(9)], close=[click(380, 230)],
             box=(0, 60, 500, 300), logs=["PlayerProfileScreen: shown for Player7, avatar headB_2, with 2015 gold"]),
    ]
