#!/usr/bin/env python3
"""A preset library and stores with every hostile file and name a user's disk may hold, for the runs of
the real Standalone (hostile-library.sh) and of the VST3 and LV2 under JUCE's hosting (tests/hosts).

  hostile_library.py make HOME     writes it below HOME, with a manifest of what must stay as it is
  hostile_library.py check HOME    after a run: every hostile entry still there byte for byte, the empty
                                   Default preset written again, the damaged stores set aside whole
"""
import json
import os
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from library import state_from_block, values  # noqa: E402

PRODUCT = "T318 Sable Arc"
MANIFEST = ".t318-hostile-manifest.json"


def places(home):
    root = os.path.join(home, "Documents", "Corvane Audio", PRODUCT, "Presets")
    config = os.path.join(home, ".config", "Corvane Audio")
    return (root, os.path.join(config, PRODUCT + "_Presets.settings"),
            os.path.join(config, PRODUCT, "Settings", PRODUCT + "_Globals.settings"))


def block(xml):
    text = xml.encode()
    return (0x21324356).to_bytes(4, "little") + len(text).to_bytes(4, "little") + text + b"\0"


def preset(name, ratio):
    return block('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<T318>\r\n'
                 f'  <PARAM id="cv_t318_ratio_s" value="{ratio}"/>\r\n'
                 f'  <EXTRA id="cv_t318_presetname" value="{name}"/>\r\n</T318>\r\n')


def nested(depth, root="T318"):
    return f"<{root}>".encode() + b"<a>" * depth + b"</a>" * depth + f"</{root}>".encode()


def make(home):
    root, favourites, settings = places(os.fsencode(home).decode("utf-8", "surrogateescape"))
    rootb = os.fsencode(root)
    for folder in (root, os.path.join(root, "Drums"), os.path.join(root, "FAV"), os.path.dirname(settings)):
        os.makedirs(folder, exist_ok=True)
    kept = {}

    def write(path, data, keep=True):
        path = os.fsencode(path)
        with open(path, "wb") as f:
            f.write(data)
        if keep:
            kept[os.fsdecode(path)] = data.hex() if len(data) < 65536 else f"size:{len(data)}"

    # What the user sees listed: Default (reserved), default (another case: an ordinary preset), Alpha, ...
    write(os.path.join(root, "Default.T318Preset"), b"", keep=False)  # left empty by a full disk
    write(os.path.join(root, "default.T318Preset"), preset("default", 2))
    write(os.path.join(root, "Alpha.T318Preset"), preset("Alpha", 3))
    write(os.path.join(root, "Drums", "Beta.T318Preset"), preset("Drums/Beta", 4))
    write(os.path.join(root, "FAV", "Inside.T318Preset"), preset("FAV/Inside", 1))
    write(os.path.join(root, "Deep.T318Preset"), block(nested(50000).decode()))
    write(os.path.join(root, "Huge.T318Preset"), block("<T318>") + b"\0" * 13800000)
    write(os.path.join(root, "Drums", "._Beta.T318Preset"), b"resource fork", keep=False)  # goes to the trash
    write(os.path.join(root, ".Secret.T318Preset"), preset("Secret", 1))
    os.mkfifo(os.path.join(root, "Pipe.T318Preset"))

    # Names that are not UTF-8: an overlong '/', a lone continuation byte, a surrogate, bytes never in UTF-8.
    for raw in (b"\xc0\xafbad", b"\x80lone", b"\xed\xa0\x80half", b"\xff\xfe"):
        write(rootb + b"/" + raw + b".T318Preset", preset("ill-formed", 1))
        write(rootb + b"/Drums/" + raw + b".T318Preset", preset("ill-formed", 1))
    os.mkdir(rootb + b"/\xe0\x80\xafFolder")
    write(rootb + b"/\xe0\x80\xafFolder/Gamma.T318Preset", preset("hidden", 1))

    # Links: the library inside itself, a folder inside itself, a dangling link.
    os.symlink(root, os.path.join(root, "Drums", "Loop"))
    os.symlink(".", os.path.join(root, "Drums", "Self"))
    os.symlink("nowhere", os.path.join(root, "Dangling.T318Preset"))

    # Stores nested 50,000 deep: JUCE's own reader would overflow its stack on them.
    for store in (favourites, settings):
        write(store, b'<?xml version="1.0" encoding="UTF-8"?>\n' + nested(50000, "PROPERTIES"), keep=False)
    stores = {store: open(store, "rb").read().hex() for store in (favourites, settings)}

    with open(os.path.join(home, MANIFEST), "w") as f:
        json.dump({"kept": {os.fsencode(p).hex(): v for p, v in kept.items()}, "stores": stores, "root": root}, f)


def check(home):
    with open(os.path.join(home, MANIFEST)) as f:
        manifest = json.load(f)
    failures = []

    def expect(condition, text):
        print(("ok   " if condition else "FAIL ") + text)
        if not condition:
            failures.append(text)

    for path_hex, content in manifest["kept"].items():
        path = bytes.fromhex(path_hex)
        if content.startswith("size:"):
            same = os.path.getsize(path) == int(content[5:])
        else:
            try:
                with open(path, "rb") as f:
                    same = f.read().hex() == content
            except OSError:
                same = False
        expect(same, f"untouched: {os.fsdecode(path)[len(manifest['root']):]!r}")

    root = manifest["root"]
    expect(stat.S_ISFIFO(os.lstat(os.path.join(root, "Pipe.T318Preset")).st_mode), "the FIFO is still a FIFO")
    for link in ("Drums/Loop", "Drums/Self", "Dangling.T318Preset"):
        expect(os.path.islink(os.path.join(root, link)), f"the link {link} is still there")
    expect(os.listdir(os.fsencode(root) + b"/\xe0\x80\xafFolder") == [b"Gamma.T318Preset"], "the ill-formed folder as it was")

    with open(os.path.join(root, "Default.T318Preset"), "rb") as f:
        default = f.read()
    try:
        name = values(state_from_block(default)).get("cv_t318_presetname")
    except Exception as error:  # noqa: BLE001
        name = f"unreadable ({error})"
    expect(name == "Default", f"the empty Default preset was written again: {name}")

    for store, content in manifest["stores"].items():
        aside = store + ".unreadable"
        expect(os.path.isfile(aside) and open(aside, "rb").read().hex() == content, f"set aside whole: {os.path.basename(aside)}")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("make", "check"):
        print(__doc__)
        sys.exit(2)
    if sys.argv[1] == "make":
        make(sys.argv[2])
        sys.exit(0)
    sys.exit(check(sys.argv[2]))
