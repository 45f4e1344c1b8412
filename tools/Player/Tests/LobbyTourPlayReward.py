"""The play reward tour of the lobby (GameLobbyTour.py) on a desktop platform
code: the hall's play reward panel counts thirty minutes of presence, its 领奖
button then claims the presence reward (2/50 with 1), the panel tells the
gold paid and counts the next thirty minutes.

Game time steps a second a frame (CAPTURE_FRAMERATE 1), so the half hour
passes in 1800 frames.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from GameLobbyTour import Step, click, wait

PLATFORM = 13
# Its checks read no fine detail: a smaller window does.
SCALE = 0.5
CAPTURE_FRAMERATE = 1

# The play reward panel in the hall's top right corner: its 领奖 button, the
# countdown under it and the notice of a paid reward under that.
REWARD_BUTTON = (380, 250)
NOTICE = (380, 191, 130, 18)


def steps():
    return [
        Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)],
             box=(0, 0, 300, 160), settle=20, requests=["2/10"], logs=["DailyRewardPopup: day 3"]),
        # Thirty minutes in the hall, then 领奖: the reward is paid (the
        # amounts follow, 3/5) and the next half hour starts.
        Step("presence reward", "the hall's top right corner: 领奖 after thirty minutes", open_clicks=[wait(1800)],
             act=[click(*REWARD_BUTTON)], act_box=NOTICE, hall_after=False, requests=["2/50", "3/5"],
             logs=["PlayRewardScreen: the presence reward is claimed",
                   "PlayRewardScreen: the presence reward of 500 gold was paid"],
             counted=[("PlayRewardScreen: the presence reward is claimed", 1)]),
    ]
