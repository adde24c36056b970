#!/usr/bin/env python3
"""Reads what the Standalone leaves on disk, for the scripts beside this file.

  library.py state SETTINGS_FILE   the plug-in state the app saved ("filterState"): id value lines
  library.py preset PRESET_FILE    a preset file's values: id value lines
  library.py session HOME          the library after the scripted user session (session.sh), checked
"""
import os
import sys
import urllib.parse
import xml.etree.ElementTree as ET

# JUCE's MemoryBlock::toBase64Encoding: "<byte count>.<characters>", six bits a character, least
# significant first, from this table (not RFC 4648 base64).
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
BLOCK_MAGIC = 0x21324356


def juce_base64_decode(text):
    size, _, chars = text.partition(".")
    count = int(size)
    bits = position = 0
    for c in chars:
        value = JUCE_BASE64.find(c)
        if value >= 0:
            bits |= value << position
            position += 6
    return (bits & ((1 << (8 * count)) - 1)).to_bytes(count, "little")


def state_from_block(block):
    """The XML of a state block: magic, text length, the XML text (the preset files' form too)."""
    if int.from_bytes(block[0:4], "little") != BLOCK_MAGIC:
        raise ValueError("not a state block")
    length = int.from_bytes(block[4:8], "little")
    return ET.fromstring(block[8:8 + length].rstrip(b"\0"))


def saved_state(settings_file):
    properties = ET.parse(settings_file).getroot()
    for value in properties.iter("VALUE"):
        if value.get("name") == "filterState":
            return state_from_block(juce_base64_decode(value.get("val")))
    raise ValueError(f"no plug-in state in {settings_file}")


def preset(path):
    with open(path, "rb") as f:
        return state_from_block(f.read())


def values(state):
    """Parameters and EXTRA values by id."""
    return {child.get("id"): child.get("value") for child in state if child.get("id") is not None}


def print_values(state):
    for key, value in values(state).items():
        print(key, value)


# ---------------------------------------------------------------------------------------------------
# The session of session.sh: folder "Mix Bus" made, "Verse" (threshold -10) and "Chorus" (ratio 5:1,
# threshold dragged away from -10) saved into it, Verse favourited and renamed "Verse Tight", Chorus
# deleted, Verse Tight the current preset at the end.

def check_session(home):
    failures = []

    def check(condition, text):
        print(("ok   " if condition else "FAIL ") + text)
        if not condition:
            failures.append(text)

    root = os.path.join(home, "Documents", "Corvane Audio", "T318 Sable Arc", "Presets")
    folder = os.path.join(root, "Mix Bus")
    kept = os.path.join(folder, "Verse Tight.T318Preset")
    check(sorted(os.listdir(root)) == ["Default.T318Preset", "Mix Bus"],
          f"the library root holds Default and the new folder only: {sorted(os.listdir(root))}")
    check(os.path.isdir(folder) and sorted(os.listdir(folder)) == ["Verse Tight.T318Preset"],
          f"the folder holds the renamed preset only: {sorted(os.listdir(folder)) if os.path.isdir(folder) else 'missing'}")

    default = values(preset(os.path.join(root, "Default.T318Preset")))
    check(default.get("cv_t318_vth_s") == "10.0" and default.get("cv_t318_ratio_s") == "5.0",
          "Default keeps its values (Vth 10, Ratio Linear)")

    verse = values(preset(kept)) if os.path.isfile(kept) else {}
    check(verse.get("cv_t318_vth_s") == "-10.0" and verse.get("cv_t318_ratio_s") == "5.0",
          f"Verse Tight has the knob turned before its save (Vth {verse.get('cv_t318_vth_s')}, Ratio {verse.get('cv_t318_ratio_s')})")

    trash = os.path.join(home, ".local", "share", "Trash")
    trashed = os.path.join(trash, "files", "Chorus.T318Preset")
    info = os.path.join(trash, "info", "Chorus.T318Preset.trashinfo")
    check(os.path.isfile(trashed), "the deleted preset is in the trash")
    if os.path.isfile(trashed):
        chorus = values(preset(trashed))
        check(chorus.get("cv_t318_ratio_s") == "2.0" and chorus.get("cv_t318_vth_s") not in (None, "-10.0"),
              f"the deleted preset differs from the kept one (Ratio {chorus.get('cv_t318_ratio_s')}, Vth {chorus.get('cv_t318_vth_s')})")
    lines = open(info).read().splitlines() if os.path.isfile(info) else []
    original = urllib.parse.unquote(next((l[5:] for l in lines if l.startswith("Path=")), ""))
    check(lines[:1] == ["[Trash Info]"] and original == os.path.join(folder, "Chorus.T318Preset")
          and any(l.startswith("DeletionDate=") for l in lines),
          f"its .trashinfo names where it was: {original or 'missing'}")

    store = os.path.join(home, ".config", "Corvane Audio", "T318 Sable Arc_Presets.settings")
    favourites = []
    if os.path.isfile(store):
        for value in ET.parse(store).getroot().iter("VALUE"):
            if value.get("name") == "favoritePresets":
                favourites = [l for l in value.get("val", "").splitlines() if l]
    check(favourites == [kept], f"the favourite followed the rename: {favourites}")

    state = values(saved_state(os.path.join(home, ".config", "T318 Sable Arc.settings")))
    check(state.get("cv_t318_presetname", "").endswith("Verse Tight") and state.get("cv_t318_vth_s") == "-10.0",
          f"the app saved its state with Verse Tight loaded ({state.get('cv_t318_presetname')}, Vth {state.get('cv_t318_vth_s')})")
    return not failures


def main(argv):
    if len(argv) != 3 or argv[1] not in ("state", "preset", "session"):
        print(__doc__, file=sys.stderr)
        return 2
    command, path = argv[1], argv[2]
    if command == "state":
        print_values(saved_state(path))
    elif command == "preset":
        print_values(preset(path))
    else:
        return 0 if check_session(path) else 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
