#!/usr/bin/env python3
"""windows-icon.py OUT.ico BMP.ico PNG256: the Windows icon OUT.ico from the bitmap sizes of
BMP.ico (made by ImageMagick from app/resources/icons/16.png ... 128.png) and the 256 px size as
the PNG file PNG256, as Windows keeps its large size. app/resources/loknumerator.ico is made so:

    convert app/resources/icons/{16,24,32,48,64,128}.png small.ico
    scripts/windows-icon.py app/resources/loknumerator.ico small.ico app/resources/icons/256.png
"""
import struct
import sys

out, bitmaps, png = sys.argv[1:4]
data = open(bitmaps, "rb").read()
count = struct.unpack_from("<HHH", data)[2]
images = []
for i in range(count):
    width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
    images.append((width, height, bits, data[offset:offset + size]))
images.append((0, 0, 32, open(png, "rb").read()))  # 0 stands for 256

header = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
body = b""
for width, height, bits, image in images:
    header += struct.pack("<BBBBHHII", width, height, 0, 0, 1, bits, len(image), offset + len(body))
    body += image
with open(out, "wb") as f:
    f.write(header + body)
