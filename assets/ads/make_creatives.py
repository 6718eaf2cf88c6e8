#!/usr/bin/env python3
"""Draws the house adverts for the full edition: banner.png (640x100) and interstitial.png
(640x1000, the whole layout, with its close button in the top-right corner). Run from this folder."""
import struct
import zlib

GLYPHS = {  # 5x7, one string of five bits a row
    'A': ['01110', '10001', '10001', '11111', '10001', '10001', '10001'],
    'D': ['11110', '10001', '10001', '10001', '10001', '10001', '11110'],
    'E': ['11111', '10000', '10000', '11110', '10000', '10000', '11111'],
    'F': ['11111', '10000', '10000', '11110', '10000', '10000', '10000'],
    'G': ['01110', '10001', '10000', '10111', '10001', '10001', '01111'],
    'H': ['10001', '10001', '10001', '11111', '10001', '10001', '10001'],
    'I': ['01110', '00100', '00100', '00100', '00100', '00100', '01110'],
    'L': ['10000', '10000', '10000', '10000', '10000', '10000', '11111'],
    'N': ['10001', '11001', '10101', '10011', '10001', '10001', '10001'],
    'O': ['01110', '10001', '10001', '10001', '10001', '10001', '01110'],
    'P': ['11110', '10001', '10001', '11110', '10000', '10000', '10000'],
    'R': ['11110', '10001', '10001', '11110', '10100', '10010', '10001'],
    'S': ['01111', '10000', '10000', '01110', '00001', '00001', '11110'],
    'T': ['11111', '00100', '00100', '00100', '00100', '00100', '00100'],
    'U': ['10001', '10001', '10001', '10001', '10001', '10001', '01110'],
    'V': ['10001', '10001', '10001', '10001', '10001', '01010', '00100'],
    'X': ['10001', '01010', '00100', '00100', '00100', '01010', '10001'],
    'Y': ['10001', '01010', '00100', '00100', '00100', '00100', '00100'],
    '!': ['00100', '00100', '00100', '00100', '00100', '00000', '00100'],
    ' ': ['00000'] * 7,
}

BLUE, WHITE, GOLD, DARK = (24, 96, 168), (255, 255, 255), (250, 196, 40), (20, 30, 50)


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def box(image, x, y, w, h, colour):
    for row in range(y, y + h):
        for col in range(x, x + w):
            image[row][col] = colour


def text(image, words, centre_x, top, scale, colour):
    width = len(words) * 6 * scale - scale
    left = centre_x - width // 2
    for i, char in enumerate(words):
        for r, bits in enumerate(GLYPHS[char]):
            for c, bit in enumerate(bits):
                if bit == '1':
                    box(image, left + (i * 6 + c) * scale, top + r * scale, scale, scale, colour)


def save(image, name):
    raw = b''.join(b'\x00' + bytes(v for px in row for v in px) for row in image)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    header = struct.pack('>IIBBBBB', len(image[0]), len(image), 8, 2, 0, 0, 0)
    with open(name, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                  chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


banner = canvas(640, 100, BLUE)
box(banner, 0, 0, 640, 4, GOLD)
text(banner, 'GET THE FULL EDITION', 320, 22, 4, WHITE)
text(banner, 'SPEED UP YOUR PROGRESS', 320, 66, 2, GOLD)
save(banner, 'banner.png')

inter = canvas(640, 1000, DARK)
box(inter, 40, 150, 560, 700, BLUE)
text(inter, 'DRAVELLE', 320, 260, 10, WHITE)
text(inter, 'FULL EDITION', 320, 400, 6, GOLD)
text(inter, 'SPEED UP', 320, 560, 5, WHITE)
text(inter, 'YOUR PROGRESS!', 320, 620, 5, WHITE)
box(inter, 544, 12, 88, 88, WHITE)  # close button: layout x 544-632, y 12-100
text(inter, 'X', 588, 35, 6, DARK)
save(inter, 'interstitial.png')
