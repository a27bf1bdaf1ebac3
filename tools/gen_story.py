#!/usr/bin/python3
"""Writes the assets of the house's story and effects: the journal pages the player
reads (content/sprites/journal/*.png), the audio diaries and the radio broadcast
(content/audio/story/*.ogg), the television's static, the pictures of the random
picture frame, the baby monitor's render texture (content/textures/), and the
materials the props and effects use (content/materials/Story*.json).

Who the baby is, as the house tells it: Ada Whitlow, born in the spring of 1961, died in
the nursery fire of that November. Her mother Margaret had a doll made in her likeness
and went on putting it to bed every night; the doll began to cry on its own.

Pages are drawn by ImageMagick in GNU Typewriter, voices spoken by espeak-ng and shaped
by sox: fixed texts, fixed seeds, no dates in the files, so the same bytes on every run.

Usage: tools/gen_story.py CONTENT_DIR
"""
import json
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

FONT = "/usr/share/fonts/truetype/gnutypewriter/GNUTypewriter.ttf"

# journal: (sprite name, [page texts]); one journal a level, found where the level leads
JOURNALS = [
    ("babysitter_note", [
        "To whoever sits with her tonight,\n\nShe sleeps in our bed, never in the nursery. If she cries, "
        "pick her up and hum. Do not look into her eyes for long.\n\nKeep away from the front door after "
        "midnight, whatever knocks.\n\n- M. W.",
        "P.S.\n\nHer name is Ada. She was born on the 3rd of April 1961.\n\nShe is a good girl. She only "
        "wants to be held.",
    ]),
    ("margaret_diary_1961", [
        "3 April 1961\n\nAda is here. Seven pounds and a voice that fills the house. Edward says she has "
        "my eyes.\n\n12 June\n\nShe will not settle unless I sing. Hush-a-bye, baby, on the tree top...",
        "2 November\n\nEdward fixed the heater in the nursery. It smells of dust when it runs. Ada loves "
        "the music box he wound for her.",
    ]),
    ("fire_report", [
        "ALDER LANE, 9 NOVEMBER 1961\n\nFire Brigade report: fire started in the upstairs nursery, "
        "believed to be a faulty heater. The infant, Ada Whitlow, seven months old, could not be reached.\n\n"
        "The mother was found on the landing, holding the infant's blanket.",
        "Notes of the officer:\n\nMrs Whitlow insists she heard the child crying for an hour after the "
        "fire was out. The child's body was recovered at 2.40 a.m.",
    ]),
    ("toymaker_letter", [
        "Dear Mrs Whitlow,\n\nAs you asked, the doll is made from the photographs of Ada, in porcelain, "
        "with her own hair set into the head. I do not recommend it, madam.\n\n- H. Hale, toymaker",
        "March 1962 (in Margaret's hand)\n\nShe cried tonight. Not the doll. Ada.\n\nI put her to bed and "
        "she was warm. Edward has gone to his brother's. He will not come back while she is here.",
    ]),
    ("newspaper_clipping", [
        "THE ALDER LANE HOUSE: STILL NO BUYER\n\nSince the death of Margaret Whitlow in 1974, the house "
        "has stood empty. Three sitters engaged by the estate have left before morning.\n\nAll spoke of a "
        "baby crying in the walls.",
        "Under the clipping, in pencil:\n\nShe is not a doll. She is not Ada. She is what Margaret made "
        "when she would not let go.\n\nPut her to bed. Then leave, and do not look back.",
    ]),
]

# audio diary: (clip name, title, words, voice)
DIARIES = [
    ("tape_1_hushabye", "Tape 1: Hush-a-bye",
     "Tape one. The third of April. She is asleep at last. Hush a bye baby, on the tree top. "
     "When the wind blows, the cradle will rock.", "en+f3"),
    ("tape_2_heater", "Tape 2: The heater",
     "Edward says the heater is safe now. Ada is seven months old today. She laughs at the music box. "
     "I love her more than anything in this world.", "en+f3"),
    ("tape_3_crying", "Tape 3: After the fire",
     "I can still hear her. Every night, at twenty to three. They say she is gone. Then who is crying in "
     "the nursery?", "en+f2"),
    ("tape_4_doll", "Tape 4: Mr Hale's doll",
     "Mr Hale brought her today. She has Ada's hair. I laid her in the crib and she opened her eyes. "
     "Edward will not stay in the house.", "en+f2"),
    ("tape_5_last", "Tape 5: Do not leave her",
     "If anyone finds this. Do not leave her alone. Do not take her out of the house. "
     "She only sleeps in our bed. Hush now. Mother is here.", "en+f4"),
]

RADIO = ("radio_broadcast",
         "This is the night service. Police are still looking into the house on Alder Lane, where a "
         "sitter reported a baby crying in an empty nursery. The Whitlow family left no heirs. "
         "And now, a lullaby, for the small hours.")

MATERIALS = {
    "StoryJournal": {"mainTexture": "fabric", "color": [0.55, 0.32, 0.25, 1]},
    "StoryTape": {"color": [0.15, 0.14, 0.13, 1]},
    "StoryTvScreen": {"shader": "Unlit", "mainTexture": "tv_static", "color": [0.7, 0.75, 0.8, 1],
                      "mainTextureScale": [2, 1]},
    "StoryMonitorScreen": {"shader": "Unlit", "mainTexture": "monitor_feed", "color": [0.75, 0.95, 0.8, 1]},
    "StoryPicture": {"shader": "Unlit", "mainTexture": "photo_ada", "color": [0.8, 0.78, 0.72, 1]},
    "StoryNightBulbA": {"color": [1, 1, 1, 1], "colors": {"_EmissionColor": [1, 1, 1, 1]}},
    "StoryNightBulbB": {"color": [1, 1, 1, 1], "colors": {"_EmissionColor": [1, 1, 1, 1]}},
    "StoryNightBulbC": {"color": [1, 1, 1, 1], "colors": {"_EmissionColor": [1, 1, 1, 1]}},
    "StoryNightBulbD": {"color": [1, 1, 1, 1], "colors": {"_EmissionColor": [1, 1, 1, 1]}},
    "StoryBulbOn": {"shader": "Unlit", "color": [1, 0.92, 0.7, 1]},
    "StoryBulbOff": {"color": [0.3, 0.3, 0.28, 1]},
    "StoryScannerLocked": {"shader": "Unlit", "color": [0.9, 0.1, 0.08, 1]},
    "StoryScannerError": {"shader": "Unlit", "color": [1, 0.85, 0.1, 1]},
    "StoryScannerUnlocked": {"shader": "Unlit", "color": [0.1, 0.9, 0.2, 1]},
    "StoryRadioLit": {"color": [0.55, 0.4, 0.22, 1], "colors": {"_EmissionColor": [0.6, 0.4, 0.1, 1]}},
    "StoryRadioRegular": {"color": [0.45, 0.33, 0.2, 1]},
    "StoryIdol": {"color": [0.85, 0.8, 0.72, 1]},
    "StoryTrapLightOn": {"shader": "Unlit", "color": [1, 0.9, 0.6, 1]},
    "StoryTrapLightOff": {"color": [0.25, 0.05, 0.05, 1]},
    "StoryGhost": {"shader": "Unlit Transparent", "color": [0.75, 0.8, 0.9, 0]},
    "StoryApparition": {"shader": "Transparent", "mainTexture": "baby_skin_dark", "color": [1, 1, 1, 0]},
    "StoryFog": {"shader": "Fog", "color": [0.08, 0.07, 0.07, 0.85], "colors": {"_FogColor": [0.08, 0.07, 0.07, 1]}},
    "StoryWallEffect": {"shader": "Fade", "color": [0.2, 0.05, 0.05, 0.5]},
    "StoryIndicator": {"shader": "Unlit", "color": [1, 0.55, 0.1, 1]},
    "StoryToy": {"color": [0.75, 0.35, 0.3, 1]},
    "StoryToyBlue": {"color": [0.3, 0.45, 0.75, 1]},
    "StoryDrone": {"color": [0.2, 0.22, 0.25, 1], "colors": {"_EmissionColor": [0.8, 0.05, 0.05, 1]}},
    "StoryFire": {"shader": "Unlit", "color": [1, 0.5, 0.1, 1]},
    "StoryEye": {"shader": "Unlit", "mainTexture": "baby_skin_dark", "color": [0.6, 0.05, 0.03, 1]},
}

PHOTOS = [("photo_ada", "Ada, 1961"), ("photo_margaret", "Margaret and Ada"), ("photo_empty_crib", "")]


def run(args):
    if args[0] == "sox":
        # repeatable mode (fixed seeds for noise and the Ogg stream), no dither
        args = ["sox", "-R", "-D", "-V1"] + args[1:]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def png(path, width, height, pixel):
    """An RGB PNG from pixel(x, y) -> (r, g, b), standard library only."""
    raw = b"".join(b"\x00" + bytes(v for x in range(width) for v in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def magick(out, *args):
    # no dates or software names in the file: the same bytes on every run
    run(["convert", *args, "-strip", "-define", "png:exclude-chunks=date,time", out])


def page(out, text):
    magick(out, "-size", "480x640", "xc:#d9ccae", "-fill", "#2b2118", "-font", FONT, "-pointsize", "22",
           "-size", "420x580", "-background", "none", "caption:" + text, "-geometry", "+30+30", "-composite",
           "-fill", "none", "-stroke", "#8a7650", "-strokewidth", "3", "-draw", "rectangle 8,8 471,631")


def photo(out, caption, seed):
    rnd = random.Random(seed)
    base = out + ".base.png"
    # a faded photograph: sepia grain, a dark figure, a caption on the white border
    png(base, 128, 128, lambda x, y: tuple(
        max(0, min(255, int(c * (0.55 + 0.45 * (1 - ((x - 64) ** 2 + (y - 58) ** 2) / 9000)) + rnd.randint(-12, 12))))
        for c in (150, 128, 100)))
    args = [base, "-fill", "#201812", "-draw", "ellipse 64,62 20,24 0,360", "-draw", "ellipse 64,104 30,26 0,360"]
    if not caption:
        args = [base, "-fill", "#3b3026", "-draw", "rectangle 30,70 98,110", "-fill", "#1e1812",
                "-draw", "rectangle 34,60 38,110", "-draw", "rectangle 90,60 94,110"]
    args += ["-bordercolor", "#e8e2d4", "-border", "8x8", "-gravity", "south", "-fill", "#3a3024", "-font", FONT,
             "-pointsize", "11", "-annotate", "+0+0", caption]
    magick(out, *args)
    os.remove(base)


def voice(out, words, who, radio=False):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "v.wav")
        run(["espeak-ng", "-v", who, "-s", "125", "-p", "35", "-a", "120", "-w", wav, words])
        if radio:
            # a small speaker far away, under static
            noise = os.path.join(tmp, "n.wav")
            run(["sox", wav, "-r", "44100", "-c", "1", os.path.join(tmp, "r.wav"), "highpass", "500", "lowpass",
                 "3000", "overdrive", "8", "gain", "-6"])
            run(["sox", "-n", "-r", "44100", "-c", "1", noise, "synth", "30", "pinknoise", "vol", "0.08"])
            run(["sox", "-m", os.path.join(tmp, "r.wav"), noise, "-C", "3", out, "trim", "0", "28", "fade", "0.2",
                 "-0", "0.5"])
        else:
            # a tape in a quiet room: a little hiss, a slow wobble, a short room
            run(["sox", wav, "-r", "44100", "-c", "1", "-C", "3", out, "lowpass", "3800", "tremolo", "0.5", "10",
                 "reverb", "30", "pad", "0.3", "0.6"])


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else "content"
    pages = os.path.join(content, "sprites", "journal")
    story_audio = os.path.join(content, "audio", "story")
    textures = os.path.join(content, "textures")
    for d in (pages, story_audio, textures):
        os.makedirs(d, exist_ok=True)
    for name, texts in JOURNALS:
        for i, text in enumerate(texts):
            page(os.path.join(pages, "%s_%d.png" % (name, i + 1)), text)
    # the journal viewer's buttons: previous, next, close
    for name, mark in (("button_previous", "<"), ("button_next", ">"), ("button_close", "X")):
        magick(os.path.join(pages, name + ".png"), "-size", "96x64", "xc:#2b2118", "-fill", "#d9ccae", "-font", FONT,
               "-pointsize", "44", "-gravity", "center", "-annotate", "+0+2", mark, "-fill", "none", "-stroke", "#8a7650",
               "-strokewidth", "3", "-draw", "rectangle 2,2 93,61")
    for clip, _, words, who in DIARIES:
        voice(os.path.join(story_audio, clip + ".ogg"), words, who)
    voice(os.path.join(story_audio, RADIO[0] + ".ogg"), RADIO[1], "en-gb+m3", radio=True)
    # the washroom bulb's buzz while it burns (the switch's lamp goes out when it ends)
    run(["sox", "-n", "-r", "44100", "-c", "1", "-C", "3", os.path.join(story_audio, "lamp_buzz.ogg"), "synth", "6",
         "square", "100", "square", "200", "tremolo", "7", "40", "vol", "0.08", "fade", "0.05", "-0", "0.3"])
    # the kitchen clock's chime: three strokes of a small bell
    run(["sox", "-n", "-r", "44100", "-c", "1", "-C", "3", os.path.join(story_audio, "clock_chime.ogg"), "synth", "1.2",
         "pluck", "659", "pluck", "988", "vol", "0.3", "fade", "0", "-0", "1.1", "repeat", "2"])
    rnd = random.Random(7)
    noise = [[rnd.randint(20, 235) for _ in range(64)] for _ in range(64)]
    # scan lines: every other row darker
    png(os.path.join(textures, "tv_static.png"), 64, 64, lambda x, y: (int(noise[y][x] * (0.7 if y % 2 else 1)),) * 3)
    for i, (name, caption) in enumerate(PHOTOS):
        photo(os.path.join(textures, name + ".png"), caption, i + 1)
    with open(os.path.join(textures, "monitor_feed.json"), "w") as f:
        json.dump({"width": 160, "height": 120}, f)
        f.write("\n")
    for name, m in MATERIALS.items():
        with open(os.path.join(content, "materials", name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")


if __name__ == "__main__":
    main()
