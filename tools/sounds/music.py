"""The five looping music tracks: each is a chord progression with pad, bass, arpeggio, melody and
optional drums, rendered into a looping bus so the last bar flows back into the first."""
from dataclasses import dataclass, field

from synth import Mix, bass, bell, hat, hz, kick, marimba, pad, pluck

PEAK = 0.5  # -6 dBFS
PITCH_CLASS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
VOICES = {'bell': bell, 'marimba': marimba, 'pluck': pluck}


def note(name):
    """MIDI number of a note name such as 'C#5' or 'Bb4'."""
    pc = PITCH_CLASS[name[0]] + name.count('#') - name[1:].count('b')
    return 12 * (int(name.lstrip('ABCDEFG#b')) + 1) + pc


def chord(name):
    """Chord tones of a symbol such as 'Am' or 'Bb', voiced around middle C."""
    minor = name.endswith('m')
    root = PITCH_CLASS[name[0]] + name.count('#') - name.count('b') + 60
    if root > 66:
        root -= 12
    return [root, root + (3 if minor else 4), root + 7]


@dataclass
class Track:
    bpm: float
    chords: list            # one chord symbol per bar
    melody: str             # "note:beats" tokens, 'r' for a rest
    arp: list               # chord-tone indices per arpeggio step (3 = root an octave up)
    arp_step: float         # arpeggio step in beats
    arp_voice: str = 'marimba'
    melody_voice: str = 'bell'
    bass_beats: list = field(default_factory=lambda: [0, 2])
    bass_len: float = 1.5
    kick_beats: list = field(default_factory=list)
    hat_beats: list = field(default_factory=list)
    gains: dict = field(default_factory=dict)

    def gain(self, part):
        return self.gains.get(part, {'pad': 0.10, 'bass': 0.32, 'arp': 0.20, 'melody': 0.30,
                                     'kick': 0.45, 'hat': 0.07}[part])


def render(track):
    beat = 60.0 / track.bpm
    bar = 4 * beat
    mix = Mix(len(track.chords) * bar, loop=True)
    for i, symbol in enumerate(track.chords):
        start = i * bar
        tones = chord(symbol)
        for n in tones:
            mix.add(pad(hz(n), bar + 0.4), start, track.gain('pad'))
        for b in track.bass_beats:
            mix.add(bass(hz(tones[0] - 24), track.bass_len * beat), start + b * beat,
                    track.gain('bass'))
        steps = int(round(4 / track.arp_step))
        for s in range(steps):
            idx = track.arp[s % len(track.arp)]
            n = tones[idx % 3] + 12 * (idx // 3)
            mix.add(VOICES[track.arp_voice](hz(n)), start + s * track.arp_step * beat,
                    track.gain('arp'))
        for b in track.kick_beats:
            mix.add(kick(), start + b * beat, track.gain('kick'))
        for k, b in enumerate(track.hat_beats):
            mix.add(hat(seed=k + 1), start + b * beat, track.gain('hat'))
    at = 0.0
    for token in track.melody.split():
        name, beats = token.split(':')
        if name != 'r':
            mix.add(VOICES[track.melody_voice](hz(note(name))), at * beat, track.gain('melody'))
        at += float(beats)
    assert abs(at - 4 * len(track.chords)) < 1e-9, 'melody must fill the loop exactly'
    return mix.normalised(PEAK)


OFFBEATS = [0.5, 1.5, 2.5, 3.5]

TRACKS = {
    # main menu: bright, relaxed C major
    'main_bgm': Track(
        bpm=108, chords=['C', 'Am', 'F', 'G', 'C', 'Am', 'F', 'G'],
        melody='E5:1.5 D5:0.5 C5:1 G4:1  A4:1.5 C5:0.5 E5:2  F5:1 E5:1 D5:1 C5:1  D5:3 r:1 '
               'E5:1.5 D5:0.5 C5:1 E5:1  A5:1.5 G5:0.5 E5:2  F5:1 A5:1 G5:1 F5:0.5 D5:0.5 '
               'G5:2 B4:1 D5:1',
        arp=[0, 1, 2, 1, 3, 2, 1, 2], arp_step=0.5, hat_beats=OFFBEATS,
        gains={'hat': 0.04}),
    # calm, focused A minor
    'bgm': Track(
        bpm=92, chords=['Am', 'F', 'C', 'G', 'Am', 'F', 'C', 'E'],
        melody='r:2 E5:1 C5:1  A4:3 C5:1  G4:2 E5:1 D5:1  D5:3 r:1 '
               'r:2 E5:1 A5:1  A5:2 G5:1 F5:1  E5:2 G5:1 E5:1  B4:2 G#4:1 B4:1',
        arp=[0, 2, 3, 2, 1, 2, 3, 2], arp_step=0.5, arp_voice='pluck',
        gains={'arp': 0.16}),
    # stage play: light and steady F major with a soft beat
    'single_stage': Track(
        bpm=116, chords=['F', 'Dm', 'Bb', 'C', 'F', 'Dm', 'Bb', 'C'],
        melody='A5:1 C6:1 A5:1 F5:1  D5:1.5 F5:0.5 A5:2  Bb5:1 A5:1 G5:1 F5:1  G5:2 E5:1 C5:1 '
               'A5:1 C6:1 A5:1 F5:1  F5:1.5 A5:0.5 D6:2  D6:1 C6:1 Bb5:1 G5:1  C6:2 E5:1 G5:1',
        arp=[0, 1, 2, 3], arp_step=0.5, melody_voice='pluck',
        bass_beats=[0, 1.5, 2], bass_len=1.0, kick_beats=[0, 2], hat_beats=OFFBEATS,
        gains={'melody': 0.24, 'kick': 0.35}),
    # dark menu: slow D minor with low bells
    'dark_bgm': Track(
        bpm=72, chords=['Dm', 'Bb', 'Gm', 'A'],
        melody='A4:2 F4:1 D4:1  D5:2 C5:1 Bb4:1  Bb4:2 A4:1 G4:1  A4:2 C#5:1 E5:1',
        arp=[0, 1, 2, 1], arp_step=1, arp_voice='pluck', bass_beats=[0], bass_len=3.5,
        gains={'pad': 0.13, 'arp': 0.14}),
    # dark stage: tense E minor over a pulsing bass and ticking hats
    'dark_stage_bgm': Track(
        bpm=124, chords=['Em', 'C', 'Am', 'B', 'Em', 'C', 'Am', 'B'],
        melody='B4:1.5 G4:0.5 E4:2  E5:1.5 D5:0.5 C5:2  A4:1 C5:1 E5:1 D5:1  D#5:2 F#5:1 B4:1 '
               'E5:1.5 G5:0.5 F#5:1 E5:1  G5:1.5 E5:0.5 C5:2  A5:1 G5:1 E5:1 C5:1  '
               'B4:2 D#5:1 F#5:1',
        arp=[3, 2, 1, 2], arp_step=1, arp_voice='pluck',
        bass_beats=[0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], bass_len=0.45, kick_beats=[0, 2],
        hat_beats=[k / 4 for k in range(16)],
        gains={'hat': 0.04, 'bass': 0.22, 'melody': 0.26}),
}
