"""The sign-in tour of the lobby (GameLobbyTour.py): the sign-in screen's
checks, the account entry and back, the registration form with its
verification code, the avatar picker, and the new account's sign-in with
the busy spinner, into the hall. It starts on the sign-in screen.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from GameLobbyTour import Step, click, type_text, wait

FULL = (0, 0, 700, 420)

# The sign-in screen.
SIGN_IN = (-200, -130)
REGISTER = (200, -130)
HELP = (-380, -230)
CLOSE = (380, 230)
STATUS = (0, -40, 420, 30)

# The account entry: 返回登录, and the registration form's inputs, its code
# button and its submit button.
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

# The tour starts on the sign-in screen.
START = []


def steps():
    return [
        Step("sign-in refuses an empty account", "sign-in > 登录 with nothing typed", open_clicks=[click(*SIGN_IN)],
             box=STATUS, hall_after=False, logs=["SignInScreen: the sign-in is refused: "]),
        Step("info sheet", "sign-in > 说明 (closed by 返回)", open_clicks=[click(*HELP)], close=[click(*CLOSE)],
             box=FULL, logs=["InfoSheetScreen: 游戏说明 is shown"]),
        Step("account entry, back by 返回登录", "sign-in > 注册, then 返回登录", open_clicks=[click(*REGISTER)],
             close=[click(*BACK_TO_SIGN_IN)], box=(0, 100, 600, 200),
             logs=["SignInScreen: Account Entry is shown for a registration"]),
        Step("registration with a verification code", "sign-in > 注册, the form filled in, 获取验证码, 注册",
             open_clicks=[click(*REGISTER), wait(20), click(*NAME), type_text("13800138000"), click(*CODE), wait(60),
                          click(*CODE_BUTTON), wait(40)],
             act=[click(*CODE), type_text("246810"), click(*PASSWORD), type_text("secret1"), click(*CONFIRM),
                  type_text("secret1"), click(*NICKNAME), type_text("Player7"), click(*SUBMIT)],
             box=(0, 100, 600, 200), hall_after=False,
             requests=["web POST /account/name", "web POST /account/verify", "web POST /account"],
             logs=["RegistrationForm: the account name is free",
                   "RegistrationForm: a verification code was sent; the code button waits 60 seconds",
                   "RegistrationForm: the code countdown runs: 59秒后可重新获取",
                   "RegistrationForm: the account was created; the avatar picker follows"]),
        Step("avatar picker", "after the registration: 下一个, the second kind, 确定",
             open_clicks=[click(*AVATAR_NEXT), click(*AVATAR_KIND_2), click(*AVATAR_NEXT)],
             act=[click(*AVATAR_OK)], act_settle=10, box=(0, 70, 200, 200), hall_after=False,
             requests=["web POST /account/settings"],
             logs=["AvatarPicker: shown for the new account", "AvatarPicker: avatar 2 of kind 2 taken; the new account signs in"]),
        Step("busy spinner", "while the new account signs in", box=(0, 0, 80, 80), settle=0, hall_after=False,
             logs=["BusySpinner: shown"]),
        Step("hall after the sign-in", "the new account in the hall", box=FULL, settle=120, hall_after=False,
             requests=["2/1"], logs=["HallController: signed in, Sign In is closed and the hall is shown"]),
    ]
