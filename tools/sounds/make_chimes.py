#!/usr/bin/env python3
"""Makes the app's chimes: src/services/platform/sounds/chime_wrap_up.wav and chime_zero.wav.

Each note is a struck bar: a sine with two quieter harmonics that die away sooner, a short
soft attack so it does not click, and an exponential decay. The sound is faded to silence at
its end and scaled to a set peak, so nothing clips. The output is the same on every run, so a
check can tell whether the committed files are what this script makes.

    tools/sounds/make_chimes.py            write the files
    tools/sounds/make_chimes.py --check    exit 1 when a committed file differs
"""

import argparse
import io
import math
import pathlib
import sys
import wave

RATE = 44100
ATTACK = 0.008  # seconds: long enough not to click, short enough to sound struck
FADE_OUT = 0.06  # seconds at the end that go smoothly to silence
# (ratio to the fundamental, loudness, how much sooner it dies away)
PARTIALS = ((1.0, 1.0, 1.0), (2.0, 0.28, 2.2), (3.0, 0.08, 3.5))

C5, E5, G5 = 523.25, 659.26, 783.99


class Note:
    def __init__(self, frequency, start, decay, loudness=1.0):
        self.frequency = frequency
        self.start = start  # seconds from the start of the sound
        self.decay = decay  # seconds for the fundamental to fall to 1/e
        self.loudness = loudness


# A soft falling pair: "the end is near".
WRAP_UP = dict(name="chime_wrap_up.wav", length=0.6, peak=0.42,
               notes=(Note(E5, 0.0, 0.16), Note(C5, 0.17, 0.2, 0.9)))
# A rising triad, louder and longer: "time is up".
ZERO = dict(name="chime_zero.wav", length=0.9, peak=0.62,
            notes=(Note(C5, 0.0, 0.14), Note(E5, 0.15, 0.14), Note(G5, 0.3, 0.22)))


def note_sample(note, t):
    """The note's value at t seconds after its own start."""
    if t < 0:
        return 0.0
    attack = 0.5 - 0.5 * math.cos(math.pi * t / ATTACK) if t < ATTACK else 1.0
    value = 0.0
    for ratio, loudness, sooner in PARTIALS:
        value += loudness * math.exp(-t * sooner / note.decay) * math.sin(2 * math.pi * note.frequency * ratio * t)
    return note.loudness * attack * value


def synthesise(chime):
    count = round(chime["length"] * RATE)
    fade_count = round(FADE_OUT * RATE)
    raw = []
    for i in range(count):
        t = i / RATE
        value = sum(note_sample(note, t - note.start) for note in chime["notes"])
        left = count - 1 - i
        if left < fade_count:
            value *= 0.5 - 0.5 * math.cos(math.pi * left / fade_count)
        raw.append(value)
    scale = chime["peak"] / max(abs(v) for v in raw)
    return [round(v * scale * 32767) for v in raw]


def wav_bytes(samples):
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(s.to_bytes(2, "little", signed=True) for s in samples))
    return buffer.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files instead of writing")
    args = parser.parse_args()
    folder = pathlib.Path(__file__).resolve().parents[2] / "src" / "services" / "platform" / "sounds"
    differing = []
    for chime in (WRAP_UP, ZERO):
        data = wav_bytes(synthesise(chime))
        path = folder / chime["name"]
        if args.check:
            if not path.is_file() or path.read_bytes() != data:
                differing.append(str(path))
        else:
            folder.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            print(f"{path}: {len(data)} bytes")
    if differing:
        print("not what tools/sounds/make_chimes.py makes: " + ", ".join(differing), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
