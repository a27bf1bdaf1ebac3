#!/usr/bin/env python3
"""Copies the fonts the game's texts use from Debian's fonts-* packages into
content/fonts/, each with its licence (the package's copyright file, SIL Open Font
License 1.1 for both): EB Garamond for the title, the menus and the story, GNU
Typewriter for the babysitter's notes (the task list). The files are the packages'
own, unchanged.

Usage: tools/gen_fonts.py CONTENT_DIR
"""
import os
import shutil
import sys

# name in content/fonts: (the package's file, the package)
FONTS = {
    "EBGaramond12-Regular.otf": ("/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", "fonts-ebgaramond"),
    "GNUTypewriter.ttf": ("/usr/share/fonts/truetype/gnutypewriter/GNUTypewriter.ttf", "fonts-gnutypewriter"),
}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    out = os.path.join(content, "fonts")
    os.makedirs(out, exist_ok=True)
    for name, (source, package) in FONTS.items():
        if not os.path.isfile(source):
            sys.exit("gen_fonts: %s is missing: install %s (scripts/deps.sh tools)" % (source, package))
        shutil.copyfile(source, os.path.join(out, name))
        shutil.copyfile("/usr/share/doc/%s/copyright" % package,
                        os.path.join(out, os.path.splitext(name)[0] + ".license.txt"))


if __name__ == "__main__":
    main()
