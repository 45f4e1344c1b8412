"""The chat log's tour (GameLobbyTour.py): the chat's 短语 opens the phrase
list above the chat bar, covering none of it, and a phrase picked from it
goes out; a long line typed in the chat comes back from the servers into
the log, whose panel clips at its 360 x 140 backdrop: the line is cut at the
backdrop's right edge, not drawn on over the hall beside it."""
from GameLobbyTour import Step, click, region_stats, type_text, wait
from LobbyTourHands import LOG_LINES, text_lines

PLATFORM = None
# Its shots are judged by areas and sampled pixels, which a 768x576 window
# shows as well.
SCALE = 0.75

# Longer than the log is wide once the sender's name is put before it.
LINE = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"

# The log's panel: centred at (-260, -110), its backdrop 360 x 140; its two
# lines of 16-unit text lie between y -95 and -125.
INSIDE = (-260, -110, 320, 30)
BESIDE = (-40, -110, 70, 30)


# The chat bar's 聊天 (in the log's strip), 短语, and a point of 发送 beside
# its label; the phrase list above the bar's right half, its last phrase.
CHAT = (-300, -210)
PHRASES = (270, -264)
SEND_EDGE = (70, -264)
PHRASE_LIST = (223, -174, 240, 90)
LAST_PHRASE = (200, -208)
BUTTON_BLUE = (15, 60, 60, 110, 120, 190)


def bright(pixels):
    """The sampled pixels of the white text (the hall and the backdrop are
    dark green)."""
    return sum(1 for p in pixels if min(p) > 150)


def cut_at_edge(frame):
    problems = []
    inside = bright(region_stats(frame("open"), INSIDE))
    beside = bright(region_stats(frame("open"), BESIDE))
    if inside < 20:
        problems.append("the log's lines are not drawn (%d text pixels in the panel)" % inside)
    if beside > 0:
        problems.append("the log draws past its right edge (%d text pixels beside the panel)" % beside)
    return problems


def log_takes_the_phrase(frame):
    """The open log shows the picked phrase under the lines before it: the
    list's box had been fitted to its empty label, which left the log one
    line high once it had opened."""
    shown = text_lines(frame("closed"), LOG_LINES)
    return [] if shown == 3 else ["the open log shows %d lines, not 3" % shown]


def steps():
    return [
        Step("daily reward popup", "raised by the servers at sign-in", close=[click(0, -70)],
             settle=20, requests=["2/10"]),
        Step("chat log", "聊天 > a long line > 发送, then 记录",
             open_clicks=[click(-300, -210), wait(30), click(-120, -264), type_text(LINE), click(120, -264),
                          wait(40), click(-150, -205)],
             settle=90, requests=["3/10"], logs=["ChatLogScreen: 【我·", "ChatLogScreen: 【系统】"],
             hall_after=False, check=cut_at_edge),
        # The list opened over the bar's middle, on 发送 and the input's end.
        Step("phrase list", "聊天 > 短语 > its last phrase (closed by 聊天), the log left open",
             open_clicks=[click(*CHAT), wait(30), click(*PHRASES)], settle=40, act=[click(*LAST_PHRASE)],
             close=[click(*CHAT)], box=PHRASE_LIST, requests=["3/10"],
             logs=["】说：不要走，决战到天亮！"],
             pixels=[("open", *SEND_EDGE, BUTTON_BLUE, "the phrase list covers the chat bar's 发送")],
             check=log_takes_the_phrase),
    ]
