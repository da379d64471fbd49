"""Writes every music track and sound effect as a WAV file into the folder given on the command
line; make_sounds.sh encodes them. Run with Debian's /usr/bin/python3 (python3-numpy)."""
import sys
from pathlib import Path

from effects import EFFECTS
from music import TRACKS, render
from synth import write_wav


def main(out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for name, track in TRACKS.items():
        write_wav(out / f'{name}.wav', render(track))
    for name, make in EFFECTS.items():
        write_wav(out / f'{name}.wav', make())


if __name__ == '__main__':
    main(sys.argv[1])
