"""The play reward tour of the lobby (GameLobbyTour.py) on a desktop platform
code: the system bar's 奖励 shows the hall's play reward panel, which counts
thirty minutes of presence whether it is shown or not (it is hidden and
shown again on the way), then lights its 领奖 button and shows its ready
text; the button's click claims nothing (no request 2/50) and the panel
stays as it is.

Game time steps a second a frame (CAPTURE_FRAMERATE 1), so the half hour
passes in 1800 frames.

Interface units: the origin in the window's middle, y up, 768 units from the
window's top to its bottom."""
from GameLobbyTour import Step, click, wait

PLATFORM = 13
# Its checks read no fine detail: a smaller window does.
SCALE = 0.5
CAPTURE_FRAMERATE = 1

# The play reward panel in the hall's top right corner: its 领奖 button; the
# system bar's 奖励, which shows the panel.
REWARD_BUTTON = (380, 250)
REWARDS = (140, 350)


def nothing_claimed(game, served):
    """The button's click sent no reward request."""
    return ["the servers got a reward request: " + line for line in served if "request 2/50" in line]


def steps():
    return [
        Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)],
             box=(0, 0, 300, 160), settle=20, requests=["2/10"], logs=["DailyRewardPopup: day 3"]),
        # Thirty minutes in the hall, the panel closed by 奖励 for a while and
        # opened again: the countdown runs on and gives way to the ready
        # text; 领奖 then claims nothing.
        Step("presence reward", "system bar > 奖励, 奖励 twice, then 领奖 after thirty minutes",
             open_clicks=[click(*REWARDS), wait(600), click(*REWARDS), wait(120), click(*REWARDS), wait(1100)],
             act=[click(*REWARD_BUTTON)], hall_after=False,
             logs=["SystemBar: Play Reward is shown", "SystemBar: Play Reward is hidden", "SystemBar: Play Reward is shown",
                   "PlayRewardScreen: thirty minutes of presence, the reward button is ready"],
             log_check=nothing_claimed),
    ]
