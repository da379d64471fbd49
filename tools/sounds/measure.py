"""Measures the encoded sounds: length, peak and RMS level, clipped samples and, for the music,
how well the end joins the start (the step across the seam against the typical step inside)."""
import subprocess
import sys
from pathlib import Path

import numpy as np

from music import TRACKS


def decode(path):
    raw = subprocess.run(['sox', str(path), '-t', 'raw', '-e', 'signed', '-b', '16', '-c', '1',
                          '-'], check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype='<i2').astype(np.float64) / 32768.0


def db(x):
    return 20 * np.log10(max(x, 1e-9))


def main(folder):
    print(f'{"file":<22}{"s":>6}{"KB":>6}{"peak dB":>9}{"rms dB":>8}{"clip":>6}{"seam":>7}')
    for path in sorted(Path(folder).glob('*.ogg')):
        sig = decode(path)
        peak = np.max(np.abs(sig))
        rms = np.sqrt(np.mean(sig ** 2))
        clipped = int(np.sum(np.abs(sig) >= 0.999))
        seam = ''
        if path.stem in TRACKS:
            inner = np.percentile(np.abs(np.diff(sig)), 99)
            seam = f'{abs(sig[0] - sig[-1]) / inner:.2f}'
        print(f'{path.name:<22}{len(sig) / 22050:6.2f}{path.stat().st_size / 1024:6.1f}'
              f'{db(peak):9.1f}{db(rms):8.1f}{clipped:6d}{seam:>7}')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / '../../assets/sound/ogg')
