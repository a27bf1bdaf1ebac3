#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (corpus/<target>/): a few good inputs and
the bad files that once crashed, hung or blew up the game. Run from anywhere; the
small JPEG is made with turbojpeg through the C compiler."""
import os
import struct
import subprocess
import tempfile
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    path = os.path.join(here, "corpus", target, name)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def png(width, height, bit_depth, colour, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, colour, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


# --- preferences
put("prefs", "good.json", '{"version":1,"ints":{"Level_Number":2,"FirstPlay":1},"floats":{"Volume":0.5}}\n')
put("prefs", "empty_store.json", '{"version":1,"ints":{},"floats":{}}')
put("prefs", "wrong_types.json", '{"version":1,"ints":{"a":1.5},"floats":{"b":"x"}}')
put("prefs", "deep_array.json", "[" * 50000 + "]" * 50000)
put("prefs", "deep_version.json", '{"version":' + "[" * 50000 + "]" * 50000 + "}")

# --- cross-promotion lists
put("iconlist", "good.json", '[{"id":1,"bundle_id":"com.example.game","image_url":"https://example.com/a",'
    '"active":true,"image_link":"https://example.com/a.png","hit_link":"https://example.com/hit?id=1"}]')
put("iconlist", "mixed.json", '[{"id":"two","active":1},7,null,{"bundle_id":"bad id&x=1","hit_link":"file:///etc/passwd"}]')
put("iconlist", "one_object.json", '{"id":3,"bundle_id":"com.example.other"}')
put("iconlist", "deep_array.json", "[" * 50000 + "]" * 50000)
put("iconlist", "deep_value.json", '[{"id":' + "[" * 50000 + "]" * 50000 + "}]")
put("iconlist", "many.json", "[" + ",".join('{"id":%d}' % i for i in range(100)) + "]")

# --- input scripts
put("script", "walk.jsonl", '# walk forward, look right, press the interact key\n'
    '{"frame": 5, "key": "W", "down": true}\n{"frame": 20, "move": [40, 0]}\n\n'
    '{"frame": 65, "key": "W", "down": false}\n{"frame": 66, "key": "E", "down": true}\n'
    '{"frame": 67, "key": "E", "down": false}\n{"frame": 90, "click": [640, 360]}\n')
put("script", "every_kind.jsonl", '{"frame": 1, "mouse": 1, "down": true}\r\n'
    '{"frame": 1, "button": "Submit", "down": true}\n{"frame": 2, "axis": "Horizontal", "value": -0.5}\n'
    '{"frame": 2, "pointer": [10.5, 20]}\n{"frame": 3, "scroll": [0, -1]}\n'
    '{"frame": 3, "touch": 2, "phase": "began", "at": [100, 200]}\n'
    '{"frame": 4, "touch": 2, "phase": "moved", "at": [110, 190]}\n{"frame": 5, "touch": 2, "phase": "ended"}\n')
put("script", "huge_numbers.jsonl", '{"frame": 18446744073709551615, "key": "E", "down": true}\n'
    '{"frame": 1, "mouse": 4294967296, "down": true}\n{"frame": 1, "move": [1e300, -1e39]}\n'
    '{"frame": 1, "axis": "Vertical", "value": 3.5e38}\n{"frame": 1, "touch": -4294967296, "phase": "ended"}\n')
put("script", "deep.jsonl", '{"frame": 1, "pointer": ' + "[" * 50000 + "]" * 50000 + "}\n")
put("script", "back_in_time.jsonl", '{"frame": 9, "key": "Space", "down": true}\n{"frame": 3, "key": "Space", "down": false}\n')

# --- analytics queues
event = '{"event":"GamePlay","params":{"LevelCompleted":"=%d"},"installation":"%s","seq":%d}\n'
queue = "".join(event % (i, "0123456789abcdef" * 2, i) for i in range(1, 6))
put("analytics", "good.jsonl", queue)
put("analytics", "torn_tail.jsonl", queue + '{"event":"GamePlay","par')
put("analytics", "oversized_line.jsonl", queue[:200] + "\n" + '{"event":"' + "x" * 5000 + '"}\n' + queue)
put("analytics", "not_events.jsonl", "[1,2]\nplain text\n\n\r\n" + '{"event":' + "[" * 300 + "\n" + queue)
put("analytics", "empty_lines.jsonl", "\n" * 50 + queue + "\n" * 50)
put("analytics", "no_newline.jsonl", "x" * 3000)

# --- scenes
put("scene", "small.json", '{"objects":[{"id":"root","name":"Root","position":[0,1,0],"components":[{"type":"Canvas"}],'
    '"children":[{"name":"Logo","components":[{"type":"RectTransform"},{"type":"Image"}]}]},'
    '{"name":"Sound","components":[{"type":"AudioSource","fields":{"volume":0.5,"loop":true}}]}]}')
deep = '{"name":"n"}'
for _ in range(150):
    deep = '{"name":"n","children":[' + deep + ']}'
put("scene", "deep_objects.json", '{"objects":[' + deep + ']}')
put("scene", "deep_json.json", '{"objects":[' + "[" * 50000 + "]" * 50000 + "]}")
put("scene", "faulty_sources.json", '{"objects":[' + ",".join(
    '{"name":"S%d","components":[{"type":"AudioSource","fields":{"outputAudioMixerGroup":{"audioMixer":"none","name":"g"}}}]}' % i
    for i in range(20)) + "]}")

# --- images
put("image", "rgba_2x2.png", png(2, 2, 8, 6, b"\x00" + b"\xff\x00\x00\xff" * 2 + b"\x00" + b"\x00\x00\xff\x80" * 2))
put("image", "grey_1bit.png", png(8, 2, 1, 0, b"\x00\xaa\x00\x55"))
# 16,000 x 16,000 one-bit pixels: a few kilobytes that would decode to a gigabyte.
put("image", "huge.png", png(16000, 16000, 1, 0, (b"\x00" + b"\x00" * 2000) * 16000))
put("image", "pnm_named_png.png", b"P5\n1 1\n255\n")  # ten bytes, not a PNG at all
put("image", "nine_byte.jpg", b"\xff\xd8\xff\xdb\x00\x43\x00\xff\xd9")
with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, "jpeg.c")
    with open(src, "w") as f:
        f.write(r'''
#include <stdio.h>
#include <turbojpeg.h>
int main(int argc, char** argv) {
    unsigned char rgb[4 * 4 * 3];
    for (int i = 0; i < 48; ++i) rgb[i] = (unsigned char)(i * 5);
    unsigned char* out = NULL; unsigned long size = 0;
    tjhandle tj = tjInitCompress();
    if (tjCompress2(tj, rgb, 4, 0, 4, TJPF_RGB, &out, &size, TJSAMP_444, 90, 0)) return 1;
    FILE* f = fopen(argv[1], "wb"); fwrite(out, 1, size, f); fclose(f);
    return 0;
}''')
    exe = os.path.join(tmp, "jpeg")
    subprocess.check_call(["cc", src, "-o", exe, "-lturbojpeg"])
    subprocess.check_call([exe, os.path.join(here, "corpus", "image", "rgb_4x4.jpg")])

# --- sounds
def wav(rate, channels, bits, frames):
    data = frames
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    return b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
put("sound", "short.wav", wav(8000, 1, 16, struct.pack("<8h", 0, 1000, 2000, 1000, 0, -1000, -2000, -1000)))
with open(os.path.join(here, "..", "..", "content", "audio", "test", "tone_mono.ogg"), "rb") as f:
    ogg = f.read()
put("sound", "tone_mono.ogg", ogg)
put("sound", "cut.ogg", ogg[: len(ogg) // 2])

# --- command lines (arguments separated by NUL bytes)
put("options", "frames.txt", "--frames\x00120\x00--offline")
put("options", "seconds_huge.txt", "--seconds\x001e19")
put("options", "seconds_hex.txt", "--seconds\x000x10")
put("options", "seconds_space.txt", "--seconds\x00 1")
put("options", "set_deep.txt", "--set\x00k=" + "[" * 50000 + "]" * 50000)
put("options", "set_text.txt", "--set\x00storeHost=https://example.invalid\x00--level\x003")


# Ogg pages with their checksums made right again, so the decoder itself sees the damage.
def ogg_crc(page):
    crc = 0
    for i, byte in enumerate(page):
        if 22 <= i < 26:
            byte = 0
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
    return crc


def ogg_pages(data):
    pages, at = [], 0
    while at < len(data):
        segments = data[at + 26]
        body = sum(data[at + 27: at + 27 + segments])
        size = 27 + segments + body
        pages.append(bytearray(data[at: at + size]))
        at += size
    return pages


def ogg_join(pages):
    out = b""
    for p in pages:
        p[22:26] = struct.pack("<I", ogg_crc(p))
        out += bytes(p)
    return out


# One second of a tone in many small pages, encoded with libvorbisenc through the C
# compiler: the length a player reads off the last page can then be made to lie.
with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, "ogg.c")
    with open(src, "w") as f:
        f.write(r'''
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <vorbis/vorbisenc.h>
static void put(FILE* f, ogg_page* p) { fwrite(p->header, 1, p->header_len, f); fwrite(p->body, 1, p->body_len, f); }
int main(int argc, char** argv) {
    vorbis_info vi; vorbis_comment vc; vorbis_dsp_state vd; vorbis_block vb;
    ogg_stream_state os; ogg_page og; ogg_packet op, h1, h2, h3;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, 8000, 0.0f)) return 1;
    vorbis_comment_init(&vc);
    vorbis_analysis_init(&vd, &vi); vorbis_block_init(&vd, &vb);
    ogg_stream_init(&os, 7);
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1); ogg_stream_packetin(&os, &h2); ogg_stream_packetin(&os, &h3);
    FILE* f = fopen(argv[1], "wb");
    while (ogg_stream_flush(&os, &og)) put(f, &og);
    for (int block = 0; block <= 8; ++block) {
        if (block < 8) {
            float** buf = vorbis_analysis_buffer(&vd, 1000);
            for (int i = 0; i < 1000; ++i) buf[0][i] = 0.5f * sinf(2 * 3.14159265f * 440 * (block * 1000 + i) / 8000.0f);
            vorbis_analysis_wrote(&vd, 1000);
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, NULL); vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_flush(&os, &og)) put(f, &og);
            }
        }
    }
    fclose(f);
    return 0;
}''')
    exe = os.path.join(tmp, "ogg")
    subprocess.check_call(["cc", src, "-o", exe, "-lvorbisenc", "-lvorbis", "-logg", "-lm"])
    subprocess.check_call([exe, os.path.join(here, "corpus", "sound", "paged_tone.ogg")])
with open(os.path.join(here, "corpus", "sound", "paged_tone.ogg"), "rb") as f:
    paged = f.read()

pages = ogg_pages(paged)
# The last page says the stream runs for three hours: nothing may decode it whole.
lying = [bytearray(p) for p in pages]
lying[-1][6:14] = struct.pack("<q", 3 * 3600 * 8000)
put("sound", "claims_three_hours.ogg", ogg_join(lying))
# The setup header (second page) damaged at its first codebook, checksums intact.
broken = [bytearray(p) for p in ogg_pages(ogg)]
sync = broken[1].find(b"BCV")
broken[1][sync: sync + 3] = b"XXX"
put("sound", "broken_setup.ogg", ogg_join(broken))
# The identification header claims no channels.
nochan = [bytearray(p) for p in ogg_pages(ogg)]
nochan[0][27 + nochan[0][26] + 11] = 0
put("sound", "no_channels.ogg", ogg_join(nochan))
# The last page says thirty seconds: long enough to be streamed, though only one
# second is really there.
thirty = [bytearray(p) for p in pages]
thirty[-1][6:14] = struct.pack("<q", 30 * 8000)
put("sound", "claims_thirty_seconds.ogg", ogg_join(thirty))
