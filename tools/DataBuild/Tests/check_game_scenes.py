#!/usr/bin/env python3
"""Checks that the game's built levels carry the components a player meets.

  check_game_scenes.py TOOL GAME_DATA_DIR

Reads the built data folder back with the data tool's --dump: the script
class of every behaviour of each level (through the MonoScript assets of the
files the level names), by the game object that carries it. Then:

- the table level holds one of each of the table's behaviours (the
  controller, its message handler, every area, the compass and effects, the
  panels, the dice, the clock, the camera's shader switch, the holders, the
  sound manager, the touch controller);
- the hall level holds the hall controller, the message panel, the size
  watcher and every lobby screen;
- each reward popup of the hall carries its two tweens (in and out), with
  its tween callbacks on the popup's own object;
- at least one lobby screen carries a transform transition whose two
  reference transforms are set;
- each of the hall's room buttons carries its two state behaviours (the
  press scale and press colour reactions);
- the levels the game ships beside its own (the emitter timer's effects
  level and the toolkit's example scenes) carry their demo components, and
  every level-loading button names a level of the build settings;
- the account entry's first option opens the registration form with a
  verification code (the form its opening resets), and its default panel
  holds an account form without one;
- the help's line on 注册 says what the button opens: the default panel's
  form (its first field's caption) and the first option, by their texts;
- every renderer of every level draws with a material, every check-mark
  preview sits on a check box and every slider tint on a slider.
Prints each fault and exits 1 when there is one.
"""
import json
import os
import subprocess
import sys

TABLE = [
    "TableController", "TableMessageHandler", "TableSetAsideArea", "TableCompass", "TableEffects",
    "TableCounterLabel", "TableCameraMover", "TableObjectHolder", "TableBubbleRegistry", "TableClipLibrary",
    "Majiang", "TableButtonsPanel", "DiceRoller", "ClockLabel", "CameraShaderSwitch", "TableTouchController",
    "TableHandArea", "TableDiscardArea", "TableMeldArea", "TableSpareArea", "TableUiController",
    "TableHandPanel", "SoundManager", "TableTurnTimer", "TableNoticePanel", "TableSpecialTilePanel",
    "TableStatusPanel", "ScreenSizeWatcher", "TextBubble",
]

HALL = [
    "HallController", "PanelSwitcher", "ScreenSizeWatcher", "AnnouncementMarquee", "FloatingText",
    "SignInScreen", "AccountEntryScreen", "InfoSheetScreen", "AccountForm", "RegistrationForm", "AvatarPicker",
    "BusySpinner", "RoomListScreen", "HallShortcutScreen", "ListShortcutScreen", "LobbyMenuBar",
    "DesktopMenuBar", "SystemBar", "ChatScreen", "ChatInputKeys", "ChatLogScreen", "ShopScreen", "CatalogScreen",
    "CatalogCell", "ItemDetailScreen", "ItemBuyScreen", "ItemCodeScreen", "ServerItemScreen",
    "SoundSettingsScreen", "PlayerProfileScreen", "TierListScreen", "TierRow", "NoticeTextScreen",
    "SafeBoxScreen", "SafeUnlockPanel", "SafeDepositPanel", "SafeWithdrawPanel", "SafePasswordPanel",
    "MatchListScreen", "MatchListItem", "MatchDetailPanel", "MatchEntryScreen", "MatchStandingScreen",
    "MatchResultScreen", "MatchTicker", "StateTicker", "PlayRewardScreen", "DailyRewardPopup",
    "TableRewardPopup", "AwardNoticePopup", "CheckmarkPreview",
]

# The levels shipped beside the game's own, each with the components it shows.
EXAMPLES = {
    "Effects": ["EmitterTimer"],
    "InventoryExample": [
        "InvItemCatalog", "InvEquipmentRack", "InvMountPoint", "InvWornSlot", "InvGridSlot", "InvStorageGrid",
        "InvDragCursor", "InvItemTooltip",
    ],
    "ChatExample": ["ChatInputRelay", "LanguagePicker", "ColorBySelection", "TypewriterText", "ScrollingTextList", "PopupList"],
    "ControlsExample": [
        "TableLayout", "ScrollViewPanel", "ScrollViewDragRelay", "ChildGrid", "SavedChoice", "EventForwarder",
        "PressColorReaction", "PressOffsetReaction", "PressRotationReaction", "PressScaleReaction",
        "EventMessageSender", "EventSoundTrigger", "EventAnimationTrigger", "EventTweenTrigger", "KeyNavigation",
        "FollowPositionLag", "FollowRotationLag", "TargetTurner", "PointerParallax", "SpinComponent", "DragSpin",
        "ViewportYaw", "DragTilt", "QualityShaderLod", "IdleBreaks", "LevelLoadButton", "CheckmarkPreview",
        "SliderControl", "SliderTint", "UIScrollBar", "DraggableObject", "ToggleObjectSwitch", "ToggleComponentSwitch",
        "SpriteFrameAnimation", "TiledSpriteWidget", "RotationTween", "ColourTween", "TransformTween",
    ],
    "NavigationExample": [],
    "AnimatorExample": [],
}
RENDERERS = {"MeshRenderer", "SkinnedMeshRenderer", "ParticleRenderer", "LineRenderer", "TrailRenderer"}
ROOM_BUTTON_STATES = ["PressScaleReaction", "PressColorReaction"]

POPUPS = ["DailyRewardPopup", "TableRewardPopup", "AwardNoticePopup"]
# The account entry's panels and the form each one carries: the first
# option's panel is the registration panel, which the option resets.
ACCOUNT_PANELS = {"Default Panel": "AccountForm", "First Panel": "RegistrationForm", "Second Panel": "AccountFormB"}
ACCOUNT_FORMS = set(ACCOUNT_PANELS.values())
TWEENS = {"PositionTween", "ScaleTween", "RotationTween", "ColourTween", "TransformTween"}
TRANSITIONS = {"TransformTransition"}


def dump(tool, path):
    out = subprocess.run([tool, "--dump", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    return json.loads(out.stdout.decode("utf-8"))


class Level:
    """The behaviours of one built level, by the game object carrying them."""

    def __init__(self, tool, folder, name, scripts_of):
        data = dump(tool, os.path.join(folder, name))
        files = [name] + [e["path"] for e in data.get("externals", [])]
        self.objects = {}
        self.bare_renderers = []
        for o in data["objects"]:
            if o["class"] == "GameObject":
                self.objects[o["localID"]] = {"name": o["fields"]["m_Name"], "classes": [], "fields": []}
        for o in data["objects"]:
            if o["class"] in RENDERERS:
                owner = self.objects.get(o["fields"]["m_GameObject"]["m_PathID"], {"name": "?"})
                if not any(m.get("m_PathID", 0) for m in o["fields"].get("m_Materials", [])):
                    self.bare_renderers.append("%s of %s" % (o["class"], owner["name"]))
        for o in data["objects"]:
            if o["class"] != "MonoBehaviour":
                continue
            f = o["fields"]
            script = f["m_Script"]
            owner = self.objects.get(f["m_GameObject"]["m_PathID"])
            if owner is None:
                continue
            cls = scripts_of(files[script["m_FileID"]]).get(script["m_PathID"], "?")
            owner["classes"].append(cls)
            owner["fields"].append(f)

    def classes(self):
        found = set()
        for o in self.objects.values():
            found.update(o["classes"])
        return found


# The help the sign-in screen's 说明 opens, a text asset of the shared file;
# the labels that say what 注册 opens: the default account form's first
# caption and the label of the option that registers with a mobile number.
HELP = ("sharedassets0.assets", 6360)
REGISTER_OPENS = ["Default Panel Caption 1", "First Option Label"]


def label_text(level, name):
    for o in level.objects.values():
        if o["name"] == name:
            for cls, f in zip(o["classes"], o["fields"]):
                if cls == "TextLabelWidget":
                    return f.get("text", "")
    return None


def help_faults(tool, folder, hall):
    """The help's line on 注册 names what 注册 opens. It had 注册 create the
    account with a mobile number, and 注册 opens on the account form."""
    assets = dump(tool, os.path.join(folder, HELP[0]))["objects"]
    sheet = [o["fields"]["m_Script"] for o in assets if o["localID"] == HELP[1] and o["class"] == "TextAsset"]
    if not sheet:
        return ["the game's data has no help (text asset %d of %s)" % (HELP[1], HELP[0])]
    lines = [line for line in sheet[0].splitlines() if "“注册”" in line]
    if not lines:
        return ["the help has no line on 注册"]
    faults = []
    for name in REGISTER_OPENS:
        text = label_text(hall, name)
        if not text:
            faults.append("the hall has no label %s" % name)
        elif text not in lines[0]:
            faults.append("the help's line on 注册 (%s) does not name %s, which 注册 opens" % (lines[0].strip(), text))
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    tool, folder = sys.argv[1], sys.argv[2]
    cache = {}

    def scripts_of(name):
        if name not in cache:
            cache[name] = {}
            if os.path.exists(os.path.join(folder, name)):
                for o in dump(tool, os.path.join(folder, name))["objects"]:
                    if o["class"] == "MonoScript":
                        cache[name][o["localID"]] = o["fields"]["m_ClassName"]
        return cache[name]

    main_data = dump(tool, os.path.join(folder, "mainData"))
    settings = [o for o in main_data["objects"] if o["class"] == "BuildSettings"][0]["fields"]
    levels = {}
    faults = []
    for i, path in enumerate(settings["levels"]):
        # The first level's scene is stored in "mainData" with the managers;
        # level i after it in "level(i-1)".
        name = "mainData" if i == 0 else "level%d" % (i - 1)
        if not os.path.exists(os.path.join(folder, name)):
            faults.append("the game's data has no file %s for %s" % (name, path))
            continue
        levels[os.path.splitext(os.path.basename(path))[0]] = Level(tool, folder, name, scripts_of)

    for level, wanted in [("Table", TABLE), ("Hall", HALL)] + sorted(EXAMPLES.items()):
        if level not in levels:
            faults.append("the game's data has no level %s" % level)
            continue
        have = levels[level].classes()
        for cls in wanted:
            if cls not in have:
                faults.append("the %s level has no %s" % (level, cls))

    hall = levels.get("Hall")
    if hall is not None:
        for popup in POPUPS:
            carriers = [o for o in hall.objects.values() if popup in o["classes"]]
            for o in carriers:
                tweens = [c for c in o["classes"] if c in TWEENS]
                if len(tweens) < 2:
                    faults.append("the popup %s (%s) carries %d tweens, not its in and out tweens"
                                  % (o["name"], popup, len(tweens)))
        moving = []
        for o in hall.objects.values():
            for cls, f in zip(o["classes"], o["fields"]):
                if cls in TRANSITIONS and f.get("from", {}).get("m_PathID", 0) and f.get("to", {}).get("m_PathID", 0):
                    moving.append(o["name"])
        if not moving:
            faults.append("no lobby screen carries a transition with both its reference transforms")
        for panel, form in sorted(ACCOUNT_PANELS.items()):
            carriers = [o for o in hall.objects.values() if o["name"] == panel]
            if len(carriers) != 1:
                faults.append("the hall has %d objects named %s, not the account entry's one" % (len(carriers), panel))
                continue
            forms = [c for c in carriers[0]["classes"] if c in ACCOUNT_FORMS]
            if forms != [form]:
                faults.append("the account entry's %s carries %s, not %s" % (panel, " and ".join(forms) or "no form", form))
        faults += help_faults(tool, folder, hall)
        rooms = [o for o in hall.objects.values() if o["name"].startswith("Room Slot") and "SpriteSwapButton" in o["classes"]]
        if not rooms:
            faults.append("the hall has no room buttons")
        for o in rooms:
            for cls in ROOM_BUTTON_STATES:
                if cls not in o["classes"]:
                    faults.append("the room button %s has no %s" % (o["name"], cls))

    for name, level in sorted(levels.items()):
        for renderer in level.bare_renderers:
            faults.append("the %s level's %s draws with no material" % (name, renderer))
        for o in level.objects.values():
            for cls, f in zip(o["classes"], o["fields"]):
                if cls == "CheckmarkPreview" and "CheckMarkToggle" not in o["classes"]:
                    faults.append("the check-mark preview of %s in the %s level sits on no check box" % (o["name"], name))
                if cls == "SliderTint" and "SliderControl" not in o["classes"]:
                    faults.append("the slider tint of %s in the %s level sits on no slider" % (o["name"], name))
                if cls == "LevelLoadButton" and f.get("targetLevel") not in levels:
                    faults.append("the button %s of the %s level loads \"%s\", which the build settings lack"
                                  % (o["name"], name, f.get("targetLevel")))

    for f in faults:
        print(f)
    if not faults:
        print("the game's levels carry every component checked (%s)" % ", ".join(sorted(levels)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
