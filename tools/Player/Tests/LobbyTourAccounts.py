"""The accounts tour of the lobby (GameLobbyTour.py): a wrong password
refused by the login server, the account entry's two options, the second's
account form, the default account form's registration (its typed name kept
while the first option's registration panel opens over it and closes), the
avatar picker and the new account's sign-in with its own password, into the
hall. It starts on the sign-in screen, whose inputs hold the new guest
account the web service handed out.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from GameLobbyTour import Step, click, type_text, wait

# The sign-in screen: the password input, 登录, 注册, and the status line
# under the inputs.
PASSWORD = (60, 20)
SIGN_IN = (-200, -130)
REGISTER = (200, -130)
STATUS = (0, -40, 300, 24)

# The account entry: its two options along the top (手机注册, the
# registration with a verification code; 自由注册) and 返回登录.
FIRST_OPTION = (-350, 232)
SECOND_OPTION = (-210, 232)
OPTIONS = (-280, 232, 260, 40)
BACK_TO_SIGN_IN = (110, -200)
# An account form's 确认密码 caption, where the sign-in screen has its panel.
FORM_CAPTION = (-330, 10, 90, 24)
# The right line of the options' panels' frame (860 units wide) and, just
# inside it, a strip of the frame's own colour beside the account-name row
# and the nickname row, where the rules shown beside the fields end short.
FRAME_INSIDE = [(421, 150, 10, 24), (421, -60, 10, 24)]
# An account form's inputs, a hint of the name and the submit button.
NAME, PASSWORD_ROW, CONFIRM, NICKNAME = (-40, 150), (-40, 80), (-40, 10), (-40, -60)
# The text of the default form's name input.
NAME_TEXT = (-40, 150, 200, 20)
READABLE = 3.0
SUBMIT = (-110, -200)
# The avatar picker: OK; its picture.
AVATAR_OK = (0, -180)
AVATAR_BOX = (0, 70, 96, 96)
HALL_BOX = (0, -10, 520, 40)

# The device's platform code (the default).
PLATFORM = None
# Its checks read no fine detail: a smaller window does.
SCALE = 0.5

# The tour starts on the sign-in screen.
START = []


def fill(name, password, nickname):
    return [click(*NAME), type_text(name), click(*PASSWORD_ROW), wait(20), type_text(password), click(*CONFIRM),
            type_text(password), click(*NICKNAME), wait(20), type_text(nickname)]


def steps():
    return [
        # The guest's password with a letter more: the login server refuses
        # it and the status line says so; no game connection follows.
        Step("wrong password", "sign-in > (password + \"x\") 登录", open_clicks=[wait(1)], settle=0,
             act=[click(*PASSWORD), type_text("x"), click(*SIGN_IN)], act_settle=90, act_box=STATUS,
             hall_after=False, requests=["1/1"],
             logs=["SignInScreen: the sign-in was refused: 账号或密码错误，登录失败。"]),
        Step("account entry options", "sign-in > 注册 (手机注册, 自由注册)", open_clicks=[click(*REGISTER)],
             close=[click(*BACK_TO_SIGN_IN)], box=OPTIONS,
             logs=["SignInScreen: Account Entry is shown for a registration"]),
        # The second form takes a leading "_": leaving the name input asks
        # the service whether the name is free (the name check).
        Step("free account form", "sign-in > 注册 > 自由注册", open_clicks=[click(*REGISTER), wait(20), click(*SECOND_OPTION)],
             act=[click(*NAME), type_text("_wang.wei"), click(*PASSWORD_ROW)],
             close=[click(*SECOND_OPTION), wait(20), click(*BACK_TO_SIGN_IN)], box=FORM_CAPTION,
             requests=["web POST /account/check"],
             logs=["AccountEntryScreen: the second panel is shown", "AccountEntryScreen: the second panel is hidden"]),
        # A name with a character the form refuses and a nickname too short
        # for it: their rules, the two longest the form shows, stand beside
        # their fields inside the panel's frame, short of its right line (the
        # nickname's ran to the line, the name's past it).
        Step("free account form's rules", "sign-in > 注册 > 自由注册, \"wang!wei\" and \"ab\" typed",
             open_clicks=[click(*REGISTER), wait(20), click(*SECOND_OPTION), wait(20)],
             act=[click(*NAME), type_text("wang!wei"), click(*NICKNAME), type_text("ab"), click(*NAME)],
             close=[click(*SECOND_OPTION), wait(20), click(*BACK_TO_SIGN_IN)], box=FORM_CAPTION,
             plain=[("acted", box, "inside the frame's right line beside the rule") for box in FRAME_INSIDE],
             logs=["AccountEntryScreen: the second panel is shown", "AccountEntryScreen: the second panel is hidden"]),
        # The default form filled in, then the first option's registration
        # panel opened over it and closed: the default form keeps what was
        # typed (the option resets only its own panel's form) and registers.
        Step("account form", "sign-in > 注册, the form filled in, 手机注册 on and off, 注册",
             open_clicks=[click(*REGISTER), wait(20)] + fill("wangwei88", "secret2", "Player8"),
             act=[click(*FIRST_OPTION), wait(30), click(*FIRST_OPTION)], close=[click(*SUBMIT)],
             box=FORM_CAPTION, hall_after=False,
             contrast=[("acted", NAME_TEXT, READABLE, "the typed name after the first option's panel was shown and hidden")],
             requests=["web POST /account/check", "web POST /account/name", "web POST /account"],
             logs=["AccountEntryScreen: the first panel is shown", "AccountEntryScreen: the first panel is hidden",
                   "AccountForm: the account was created; the avatar picker follows"]),
        Step("avatar picker", "after the registration: 确定", open_clicks=[wait(1)], act=[click(*AVATAR_OK)],
             box=AVATAR_BOX, hall_after=False, against_start=True, requests=["web POST /account/settings"],
             logs=["AvatarPicker: shown for the new account", "the new account signs in"]),
        # Registered with its password, the account is known to the login
        # server, which accepts that password.
        Step("hall after the sign-in", "the new account in the hall", box=HALL_BOX, settle=120, hall_after=False,
             against_start=True, requests=["1/1", "2/1"],
             logs=["HallController: signed in, Sign In is closed and the hall is shown"]),
    ]
