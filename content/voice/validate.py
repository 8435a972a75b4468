#!/usr/bin/env python3
"""Checks the moderator's voice lines against the audio configuration.

Usage: python3 content/voice/validate.py [REPO_ROOT]

Reads content/voice/lines/*.tsv and data/config/audio.json (and data/config/game.json
for the schedule sizes) and checks:
  - every TSV: the header "address, voice, text, say", four fields a row, an address made of
    [A-Za-z0-9_/-] that starts with "Voice/", unique over all files, a known voice, a text;
  - every voice address in audio.json has a line, and every line is used by audio.json;
  - music and sound-effect addresses ("Music/...", "Sfx/...") stand only under the objects
    "Music" and "Sfx", and voice addresses never do;
  - the shape of every clip field (the table SHAPES below): per-colour collections hold 4
    clips (or 1 for everybody), per-colour tables 4, joker collections 3, day-time
    collections their five members, tutorial lists one clip per tutorial mini-game, tables
    per set of k players C(4, k), lists per solo mini-game one per solo mini-game of a game,
    random pools at least 4 variants;
  - no clip field is missing, and no field holds addresses that the table does not know.
Prints the counts; exits with 1 and "file:line: message" for every error.
"""
import glob
import json
import os
import re
import sys
from fnmatch import fnmatchcase
from json.decoder import scanstring

VOICES = ('moderator', 'moderator2')
HEADER = ['address', 'voice', 'text', 'say']
ADDRESS = re.compile(r'^Voice(/[A-Za-z0-9_-]+)+$')
ASSET = re.compile(r'^(Music|Sfx)(/[A-Za-z0-9_-]+)+$')
DAYTIME = ('morningClip', 'noonClip', 'afternoonClip', 'eveningClip', 'nightClip')
EXTRA_QUESTION = ('introClip1', 'introClip2', 'correctClip', 'incorrectClip', 'result0Clip', 'result2Clip')
PLAYER_COLOURS = 4   # colour ids 0..3: Rot, Blau, Grün, Gelb
JOKERS = 3           # joker ids 0 elimination, 1 tip, 2 veto
POOL_MIN = 4
COLOUR_PARTS = ('Rot', 'Blau', 'Gruen', 'Gelb')   # address parts of the colour ids 0..3
COLOUR_WORDS = ('Rot', 'Blau', 'Grün', 'Gelb')     # how the lines name them


def binom(n, k):
    return 0 if n < k else __import__('math').comb(n, k)


def combination_rank(ids):
    """Index of a set of colour ids in a table per set of players (Utility.ElementForPlayers)."""
    return sum(binom(c, j + 1) for j, c in enumerate(sorted(ids)))


def sets_in_rank_order(k):
    from itertools import combinations
    table = [None] * binom(PLAYER_COLOURS, k)
    for ids in combinations(range(PLAYER_COLOURS), k):
        table[combination_rank(ids)] = ids
    return table


# Shape of every clip field: path (a glob over "/"-joined keys) -> shape name.
# Shapes: clip, list, list2 (at least 2), pool (at least POOL_MIN), colour (exactly 4),
# collection (4 or 1), collections (a list of collections), joker (3), jokercollections,
# daytime, tutorial (one per tutorial mini-game), tutorial_but_last, solo (one per solo
# mini-game), solocollections, phase, playercount (one per count 2..4), closecount (one per
# number of close players 0..3), set2, set3, turns (collections per turn, at least 3),
# eqm, eqms, moderation, moderations, moderations1, jokermoderations, jokerdialogs, tutorialscene.
SHAPES = {
    # AudioManager: solutions, results, substitutes, random events, tutorial scripts
    'AudioManager/instructionClips': 'tutorial',
    'AudioManager/correctClips': 'pool',
    'AudioManager/incorrectClips': 'pool',
    'AudioManager/correctClipsTutorial': 'tutorial',
    'AudioManager/correctClipsTutorialSubstitute': 'tutorial',
    'AudioManager/incorrectClipsTutorial': 'tutorial',
    'AudioManager/incorrectClipsTutorialSubstitute': 'tutorial',
    'AudioManager/resultClipsNegative2First': 'list',
    'AudioManager/resultClipsNegative2': 'pool',
    'AudioManager/resultClipsNegative1First': 'list',
    'AudioManager/resultClipsNegative1': 'pool',
    'AudioManager/resultClips0First': 'list',
    'AudioManager/resultClips0': 'pool',
    'AudioManager/resultClips0Tutorial': 'tutorial',
    'AudioManager/resultClips3First': 'collections',
    'AudioManager/resultClips3': 'pool',
    'AudioManager/resultClips3Tutorial': 'tutorial',
    'AudioManager/resultClips4': 'pool',
    'AudioManager/resultClips5': 'pool',
    'AudioManager/resultClipsSubstitute0': 'pool',
    'AudioManager/resultClipsSubstitute0Tutorial': 'tutorial',
    'AudioManager/resultClipsSubstitute2': 'pool',
    'AudioManager/resultClipsSubstitute2Tutorial': 'tutorial',
    'AudioManager/substitutePlayerClips': 'collections',
    'AudioManager/substitutePlayerClipsTutorial': 'tutorial',
    'AudioManager/actionEventClips': 'pool',
    'AudioManager/cardEventClips': 'pool',
    'AudioManager/moveEventClips': 'pool',
    'AudioManager/jokerEventClips': 'jokercollections',
    'AudioManager/extraQuestionModerations': 'eqms',
    'AudioManager/actionEventClipTutorial': 'clip',
    'AudioManager/cardEventClipTutorial': 'clip',
    'AudioManager/moveEventClipTutorial': 'clip',
    'AudioManager/jokerEventClipsTutorial': 'joker',
    'AudioManager/extraQuestionModerationTutorial': 'eqm',
    # tutorial selection
    'TutorialSelection/selectionAudioSource': 'clip',
    'TutorialSelection/cancelInfoAudioSource': 'clip',
    # game splash
    'GameSplash/audioClips': 'daytime',
    'GameSplash/tutorialAudioClip': 'clip',
    # player setup and player selection
    'PlayerSetup/audioClips': 'daytime',
    'PlayerSetup/tutorialAudioClip': 'clip',
    'PlayerSetup/idleModeration/clips': 'pool',
    'PlayerSelection/intros': 'solo',
    'PlayerSelection/outros': 'solocollections',
    'PlayerSelection/tutorialIntros': 'tutorial',
    'PlayerSelection/tutorialOutros': 'tutorial',
    # seat selection
    'PlayerAnchorSelection/introAudioClip1': 'clip',
    'PlayerAnchorSelection/introAudioClips2': 'playercount',
    'PlayerAnchorSelection/tutorialAudioClip': 'clip',
    'PlayerAnchorSelection/idleModeration/clips': 'pool',
    # starting player and starting score
    'StartingPlayer/StartingPlayer1/audioClips': 'list2',
    'StartingPlayer/StartingPlayer1/tutorialAudioClips': 'list2',
    'StartingPlayer/StartingPlayer1/idleModeration/clips': 'pool',
    'StartingPlayer/StartingPlayer2/randomClipsMale': 'pool',
    'StartingPlayer/StartingPlayer2/randomClipsFemale': 'pool',
    'StartingPlayer/StartingPlayer2/outroClipMale': 'clip',
    'StartingPlayer/StartingPlayer2/outroClipFemale': 'clip',
    'StartingPlayer/StartingPlayer2/tutorialAudioClip': 'clip',
    'StartingScore/audioSource': 'clip',
    # phase splash
    'PhaseSplash/audioClips': 'phase',
    # move, extra marker, phase summary, end of the tutorial game
    'Move/audioClips': 'solo',
    'ExtraMarker/ExtraMarker1/audioClips': 'solo',
    'ExtraMarker/ExtraMarker1/tutorialAudioClips': 'tutorial_but_last',
    'PhaseEnd/phase1Intro': 'clip',
    'PhaseEnd/phase1LeadBig': 'colour',
    'PhaseEnd/phase1LeadSmall': 'colour',
    'PhaseEnd/phase1Draw': 'clip',
    'PhaseEnd/phase1DrawAll': 'clip',
    'PhaseEnd/phase1Outro': 'clip',
    'PhaseEnd/phase2Intro': 'clip',
    'PhaseEnd/phase2OldLead': 'clip',
    'PhaseEnd/phase2OldLeadIncrease': 'colour',
    'PhaseEnd/phase2OldLeadDecrease': 'colour',
    'PhaseEnd/phase2NewLead': 'colour',
    'PhaseEnd/phase2Draw2': 'clip',
    'PhaseEnd/phase2Draw3': 'clip',
    'PhaseEnd/phase2DrawAll': 'clip',
    'PhaseEnd/phase2DrawAll2': 'clip',
    'PhaseEnd/phase2ScoreDecrease': 'colour',
    'Round4End/audioClip': 'clip',
    'Round4End/winnerAudioClips': 'colour',
    # the kinds' moderations, spoken by the mini-game splash
    'MiniGames/*/moderationsFirstGame': 'moderations',
    'MiniGames/*/moderations': 'moderations1',
    'MiniGames/*/moderationTutorial': 'moderation',
    # battle kinds
    'EstimateIt/playerClips': 'turns', 'PinIt/playerClips': 'turns', 'SeeIt/playerClips': 'turns',
    'EstimateIt/instructionsClip': 'clip', 'PinIt/instructionsClip': 'clip', 'SeeIt/instructionsClip': 'clip',
    'EstimateIt/solutionClips': 'pool', 'PinIt/solutionClips': 'pool', 'SeeIt/solutionClips': 'pool',
    'EstimateIt/playerClipsTutorial': 'turns', 'PinIt/playerClipsTutorial': 'turns',
    'SeeIt/playerClipsTutorial': 'turns',
    'EstimateIt/solutionClipTutorial': 'clip', 'PinIt/solutionClipTutorial': 'clip',
    'SeeIt/solutionClipTutorial': 'clip',
    'PinIt/confirmAudioClip': 'clip',
    'SeeIt/answersInstructionsClip': 'clip',
    'SeeIt/solutionClipsShort': 'pool',
    # BattleResultModeration (SeeIt)
    'SeeIt/resultModeration/resultClips0': 'pool',
    'SeeIt/resultModeration/resultClips1': 'colour',
    'SeeIt/resultModeration/resultClips2': 'set2',
    'SeeIt/resultModeration/resultClips3': 'set3',
    'SeeIt/resultModeration/resultClipAll': 'clip',
    'SeeIt/resultModeration/resultClipAll2': 'clip',
    'SeeIt/resultModeration/nonScoringClips1': 'colour',
    'SeeIt/resultModeration/nonScoringClipMultiple': 'clip',
    # RankedBattleResultModeration (EstimateIt, PinIt)
    '*/resultModeration/introClips': 'closecount',
    '*/resultModeration/introClipAll': 'clip',
    '*/resultModeration/introClipAll2': 'clip',
    '*/resultModeration/rank1Clips1': 'colour',
    '*/resultModeration/rank1Clips2': 'set2',
    '*/resultModeration/rank1Clips3': 'set3',
    '*/resultModeration/rank1ClipAll': 'clip',
    '*/resultModeration/rank1ClipAll2': 'clip',
    '*/resultModeration/rank2Of3Clips1': 'colour',
    '*/resultModeration/rank2Of3Clips2': 'set2',
    '*/resultModeration/rank2Of4Clips1': 'colour',
    '*/resultModeration/rank2Of4Clips2': 'set2',
    '*/resultModeration/rank2Clips3': 'set3',
    '*/resultModeration/rank3Clips1': 'colour',
    '*/resultModeration/rank3Clips2': 'set2',
    '*/resultModeration/rankLastClips': 'colour',
    # RankedBattleResultModerationTutorial (PinIt)
    'PinIt/resultModerationTutorial/rank1Clips1': 'colour',
    'PinIt/resultModerationTutorial/rank1IntroClip2': 'clip',
    'PinIt/resultModerationTutorial/rank1Clips2': 'set2',
    'PinIt/resultModerationTutorial/rank1IntroClip3': 'clip',
    'PinIt/resultModerationTutorial/rank1Clips3': 'set3',
    'PinIt/resultModerationTutorial/rank1IntroClipAll': 'clip',
    'PinIt/resultModerationTutorial/rank1IntroClipAll2': 'clip',
    'PinIt/resultModerationTutorial/rank1ClipAll': 'clip',
    'PinIt/resultModerationTutorial/rank2IntroClips1': 'colour',
    'PinIt/resultModerationTutorial/rank2Of3Clip1': 'clip',
    'PinIt/resultModerationTutorial/rank2Of4Clip1': 'clip',
    'PinIt/resultModerationTutorial/rank2IntroClips2': 'set2',
    'PinIt/resultModerationTutorial/rank2Of3Clip2': 'clip',
    'PinIt/resultModerationTutorial/rank2Of4Clip2': 'clip',
    'PinIt/resultModerationTutorial/rank2Clip3': 'clip',
    'PinIt/resultModerationTutorial/rank3IntroClips1': 'colour',
    'PinIt/resultModerationTutorial/rank3Clip1': 'clip',
    'PinIt/resultModerationTutorial/rank3IntroClips2': 'set2',
    'PinIt/resultModerationTutorial/rank3Clip2': 'clip',
    'PinIt/resultModerationTutorial/rankLastClips': 'colour',
    # victory speech
    'Result/victoryIntroClip': 'clip',
    'Result/victoryClips1': 'colour',
    'Result/victoryClip2': 'clip',
    'Result/victoryClips2': 'set2',
    'Result/victoryClip3': 'clip',
    'Result/victoryClips3': 'set3',
    'Result/victoryClipAllIntro': 'clip',
    'Result/victoryClipAll2': 'clip',
    'Result/victoryClipAll3': 'clip',
    'Result/victoryClipAll': 'clip',
    'Result/victoryOutroClip': 'clip',
    'Result/rematchClip': 'clip',
    'Result/defeatClips': 'colour',
    'Result/defeatClipMultiple': 'clip',
    'Result/defeatRematchClip': 'clip',
    # joker dialogs
    'JokerDialog': 'jokerdialogs',
    # tutorial screens
    'Tutorial/*': 'tutorialscene',
}
# Fields that must be present (every path above without a wildcard, plus these).
REQUIRED_EXTRA = ['MiniGames/%s/%s' % (k, f) for k in ('KnowIt', 'NotIt', 'OrderIt')
                  for f in ('moderationsFirstGame', 'moderations', 'moderationTutorial')] + \
                 ['MiniGames/%s/%s' % (k, f) for k in ('EstimateIt', 'PinIt', 'SeeIt')
                  for f in ('moderations', 'moderationTutorial')] + \
                 ['%s/resultModeration/%s' % (k, f) for k in ('EstimateIt', 'PinIt')
                  for f in ('introClips', 'introClipAll', 'introClipAll2', 'rank1Clips1', 'rank1Clips2',
                            'rank1Clips3', 'rank1ClipAll', 'rank1ClipAll2', 'rank2Of3Clips1',
                            'rank2Of3Clips2', 'rank2Of4Clips1', 'rank2Of4Clips2', 'rank2Clips3',
                            'rank3Clips1', 'rank3Clips2', 'rankLastClips')]
TUTORIAL_SCENES = ['GameComponents', 'DevicePlacing', 'GameSetup', 'PhaseSplashTutorial', 'Round1Splash',
                   'KnowItSplash', 'Bidding', 'Round1Move', 'Discarding', 'Round1End', 'Round2Splash',
                   'ActionFields', 'OrderItSplash', 'Round2Move', 'Round2End', 'Round3Splash', 'JokerPlacing',
                   'ActionMarkers', 'NotItSplash', 'JokerMarkers', 'SubstitutePlayerTutorial', 'Round3Move',
                   'Round3End', 'Round4Splash', 'GameComponentReset', 'ScoreReset']
MUSIC_MIN2 = ['Music/AudioManager/preGameLoops', 'Music/AudioManager/inGameLoops']


class LinedJson:
    """A small JSON reader that remembers the line of every value, keyed by its path."""

    def __init__(self, text):
        self.text, self.lines = text, {}
        self.pos = 0
        self.value = self.parse(())
        self.skip()
        if self.pos != len(text):
            self.fail('trailing data')

    def line_at(self, pos):
        return self.text.count('\n', 0, pos) + 1

    def fail(self, message):
        raise ValueError('line %d: %s' % (self.line_at(self.pos), message))

    def skip(self):
        while self.pos < len(self.text) and self.text[self.pos] in ' \t\r\n':
            self.pos += 1

    def parse(self, path):
        self.skip()
        self.lines[path] = self.line_at(self.pos)
        c = self.text[self.pos:self.pos + 1]
        if c == '{':
            self.pos += 1
            out = {}
            self.skip()
            if self.text[self.pos:self.pos + 1] == '}':
                self.pos += 1
                return out
            while True:
                self.skip()
                if self.text[self.pos:self.pos + 1] != '"':
                    self.fail('expected a member name')
                key, self.pos = scanstring(self.text, self.pos + 1)
                if key in out:
                    self.fail('member "%s" twice' % key)
                self.skip()
                if self.text[self.pos:self.pos + 1] != ':':
                    self.fail('expected ":"')
                self.pos += 1
                out[key] = self.parse(path + (key,))
                self.skip()
                c = self.text[self.pos:self.pos + 1]
                self.pos += 1
                if c == '}':
                    return out
                if c != ',':
                    self.fail('expected "," or "}"')
        if c == '[':
            self.pos += 1
            out = []
            self.skip()
            if self.text[self.pos:self.pos + 1] == ']':
                self.pos += 1
                return out
            while True:
                out.append(self.parse(path + (len(out),)))
                self.skip()
                c = self.text[self.pos:self.pos + 1]
                self.pos += 1
                if c == ']':
                    return out
                if c != ',':
                    self.fail('expected "," or "]"')
        if c == '"':
            s, self.pos = scanstring(self.text, self.pos + 1)
            return s
        m = re.compile(r'-?\d+(\.\d+)?([eE][-+]?\d+)?|true|false|null').match(self.text, self.pos)
        if not m:
            self.fail('unexpected character')
        self.pos = m.end()
        return json.loads(m.group(0))


class Checker:
    def __init__(self, root):
        self.root = root
        self.errors = []
        self.json_file = os.path.join('data', 'config', 'audio.json')
        game = {}
        game_path = os.path.join(root, 'data', 'config', 'game.json')
        if os.path.exists(game_path):
            with open(game_path, encoding='utf-8') as f:
                game = json.load(f)
        phases = game.get('phaseCount', 3)
        per_phase = game.get('miniGameCountPerPhase', 4)
        self.phases = phases
        self.solo = phases * (per_phase - 1)
        self.tutorial = len(game.get('tutorialGames', [0, 0, 0, 0]))
        kinds = game.get('kinds')
        self.solo_kinds = ([k.get('name') for k in kinds if k.get('isSolo')] if kinds
                           else ['KnowIt', 'NotIt', 'OrderIt'])
        self.lines = {}      # address -> (file, line, voice)
        self.used = {}       # address -> first path using it
        self.voice_counts = {}

    def error(self, where, message):
        self.errors.append('%s: %s' % (where, message))

    # ---- the TSV files -------------------------------------------------------------------
    def read_lines(self):
        files = sorted(glob.glob(os.path.join(self.root, 'content', 'voice', 'lines', '*.tsv')))
        if not files:
            self.error('content/voice/lines', 'no .tsv files')
        self.file_counts = {}
        for path in files:
            rel = os.path.relpath(path, self.root)
            with open(path, 'rb') as f:
                raw = f.read()
            try:
                text = raw.decode('utf-8')
            except UnicodeDecodeError as e:
                self.error(rel, 'not UTF-8 (%s)' % e)
                continue
            rows = text.split('\n')
            if rows and rows[-1] == '':
                rows.pop()
            if not rows or rows[0].rstrip('\r').split('\t') != HEADER:
                self.error(rel + ':1', 'header must be "%s"' % '\\t'.join(HEADER))
                continue
            count = 0
            for n, row in enumerate(rows[1:], start=2):
                where = '%s:%d' % (rel, n)
                if '\r' in row:
                    self.error(where, 'carriage return in the row')
                    row = row.rstrip('\r')
                fields = row.split('\t')
                if len(fields) != 4:
                    self.error(where, 'expected 4 tab-separated fields, found %d' % len(fields))
                    continue
                address, voice, text_, say = fields
                if not ADDRESS.match(address):
                    self.error(where, 'bad address "%s" (Voice/..., only [A-Za-z0-9_/-])' % address)
                if address in self.lines:
                    self.error(where, 'address "%s" already defined at %s:%d' % ((address,) + self.lines[address][:2]))
                    continue
                if voice not in VOICES:
                    self.error(where, 'unknown voice "%s" (known: %s)' % (voice, ', '.join(VOICES)))
                if not text_.strip():
                    self.error(where, 'empty text')
                if text_ != text_.strip() or say != say.strip():
                    self.error(where, 'leading or trailing spaces')
                if '{' in text_ or '{' in say:
                    self.error(where, 'placeholders are not possible in a recorded clip')
                parts = address.rsplit('/', 1)[-1].split('_')
                if all(p in COLOUR_PARTS for p in parts):
                    spoken = set(re.findall(r'\w+', text_))
                    named = [COLOUR_WORDS[COLOUR_PARTS.index(p)] for p in parts]
                    others = [w for w in COLOUR_WORDS if w in spoken and w not in named]
                    if any(w not in spoken for w in named) or others:
                        self.error(where, 'a line for %s must name exactly %s' % ('_'.join(parts), ', '.join(named)))
                self.lines[address] = (rel, n, voice)
                self.voice_counts[voice] = self.voice_counts.get(voice, 0) + 1
                count += 1
            self.file_counts[rel] = count

    # ---- the configuration ---------------------------------------------------------------
    def at(self, path):
        return '%s:%d' % (self.json_file, self.doc.lines.get(path, 1))

    def read_config(self):
        path = os.path.join(self.root, self.json_file)
        try:
            with open(path, encoding='utf-8') as f:
                self.doc = LinedJson(f.read())
        except (OSError, ValueError) as e:
            self.error(self.json_file, str(e))
            return False
        if not isinstance(self.doc.value, dict):
            self.error(self.at(()), 'top level must be an object')
            return False
        return True

    def leaves(self, value, path):
        if isinstance(value, dict):
            for k, v in value.items():
                yield from self.leaves(v, path + (k,))
        elif isinstance(value, list):
            for i, v in enumerate(value):
                yield from self.leaves(v, path + (i,))
        else:
            yield path, value

    def check_addresses(self):
        top = self.doc.value
        for path, value in self.leaves(top, ()):
            if path and path[0] in ('Music', 'Sfx'):
                if not isinstance(value, str) or not ASSET.match(value) or not value.startswith(path[0] + '/'):
                    self.error(self.at(path), '%s field must hold a "%s/..." address, found %r'
                               % (path[0], path[0], value))
                continue
            if isinstance(value, str) and value.startswith(('Music/', 'Sfx/')):
                self.error(self.at(path), 'music or sound address %r outside "Music"/"Sfx"' % value)
                continue
            if isinstance(value, str) and value.startswith('Voice/'):
                if value not in self.lines:
                    self.error(self.at(path), 'address "%s" has no line in content/voice/lines' % value)
                self.used.setdefault(value, path)
        for address, (rel, n, _) in self.lines.items():
            if address not in self.used:
                self.error('%s:%d' % (rel, n), 'line "%s" is not used by %s' % (address, self.json_file))
        for p in MUSIC_MIN2:
            keys = tuple(p.split('/'))
            v = self.get(keys)
            if not isinstance(v, list) or len(v) < 2:
                self.error(self.at(keys), '%s needs at least 2 clips (consecutive mini-games never share a loop)' % p)

    def get(self, keys):
        v = self.doc.value
        for k in keys:
            if isinstance(v, dict) and k in v:
                v = v[k]
            elif isinstance(v, list) and isinstance(k, int) and k < len(v):
                v = v[k]
            else:
                return None
        return v

    # ---- shapes --------------------------------------------------------------------------
    def clip(self, v, path):
        if not isinstance(v, str) or not v.startswith('Voice/'):
            self.error(self.at(path), 'expected one voice address, found %s' % json.dumps(v, ensure_ascii=False)[:60])
            return False
        return True

    def clips(self, v, path, exact=None, minimum=1, what=''):
        if not isinstance(v, list):
            self.error(self.at(path), 'expected a list of voice addresses')
            return
        if exact is not None and len(v) not in (exact if isinstance(exact, tuple) else (exact,)):
            self.error(self.at(path), 'expected %s entries%s, found %d'
                       % (' or '.join(map(str, exact if isinstance(exact, tuple) else (exact,))), what, len(v)))
        if len(v) < minimum:
            self.error(self.at(path), 'expected at least %d entries%s, found %d' % (minimum, what, len(v)))
        for i, a in enumerate(v):
            self.clip(a, path + (i,))

    def obj(self, v, path, members):
        if not isinstance(v, dict):
            self.error(self.at(path), 'expected an object with %s' % ', '.join(members))
            return False
        for m in members:
            if m not in v:
                self.error(self.at(path), 'member "%s" missing' % m)
        for m in v:
            if m not in members:
                self.error(self.at(path + (m,)), 'unknown member "%s"' % m)
        return True

    def shape(self, kind, v, path):
        c4 = PLAYER_COLOURS
        if kind == 'clip':
            self.clip(v, path)
        elif kind == 'list':
            self.clips(v, path)
        elif kind == 'list2':
            self.clips(v, path, minimum=2)
        elif kind == 'pool':
            self.clips(v, path, minimum=POOL_MIN, what=' (random pool)')
        elif kind == 'colour':
            self.clips(v, path, exact=c4, what=' (one per colour id)')
            self.colour_order(v, path, 1)
        elif kind == 'collection':
            self.clips(v, path, exact=(c4, 1), what=' (one per colour id, or one for everybody)')
            if isinstance(v, list) and len(v) == c4:
                self.colour_order(v, path, 1)
        elif kind == 'collections':
            if not isinstance(v, list) or not v:
                self.error(self.at(path), 'expected a non-empty list of collections')
                return
            for i, c in enumerate(v):
                self.shape('collection', c, path + (i,))
        elif kind == 'joker':
            self.clips(v, path, exact=JOKERS, what=' (one per joker id)')
        elif kind == 'jokercollections':
            if not isinstance(v, list) or len(v) < POOL_MIN:
                self.error(self.at(path), 'expected a pool of at least %d joker collections' % POOL_MIN)
                return
            for i, c in enumerate(v):
                self.shape('joker', c, path + (i,))
        elif kind == 'daytime':
            if self.obj(v, path, DAYTIME):
                for m in DAYTIME:
                    if m in v:
                        self.clip(v[m], path + (m,))
        elif kind == 'tutorial':
            self.clips(v, path, exact=self.tutorial, what=' (one per tutorial mini-game)')
        elif kind == 'tutorial_but_last':
            self.clips(v, path, exact=self.tutorial - 1, what=' (one per tutorial mini-game but the last)')
        elif kind == 'solo':
            self.clips(v, path, exact=self.solo, what=' (one per solo mini-game of a game)')
        elif kind == 'solocollections':
            if not isinstance(v, list) or len(v) != self.solo:
                self.error(self.at(path), 'expected %d collections (one per solo mini-game)' % self.solo)
            for i, c in enumerate(v if isinstance(v, list) else []):
                self.shape('collection', c, path + (i,))
        elif kind == 'phase':
            self.clips(v, path, exact=self.phases, what=' (one per phase)')
        elif kind == 'playercount':
            self.clips(v, path, exact=c4 - 1, what=' (one per number of players 2..4)')
        elif kind == 'closecount':
            self.clips(v, path, exact=c4, what=' (one per number of close players 0..3)')
        elif kind in ('set2', 'set3'):
            k = int(kind[-1])
            self.clips(v, path, exact=binom(c4, k), what=' (C(4,%d) sets of %d players)' % (k, k))
            self.colour_order(v, path, k)
        elif kind == 'turns':
            if not isinstance(v, list) or len(v) < c4 - 1:
                self.error(self.at(path), 'expected at least %d turn collections (first, middle turns, last)' % (c4 - 1))
                return
            for i, c in enumerate(v):
                self.shape('collection', c, path + (i,))
        elif kind == 'eqm':
            if self.obj(v, path, EXTRA_QUESTION):
                for m in EXTRA_QUESTION:
                    if m in v:
                        self.clip(v[m], path + (m,))
        elif kind == 'eqms':
            if not isinstance(v, list) or len(v) < POOL_MIN:
                self.error(self.at(path), 'expected a pool of at least %d voice sets' % POOL_MIN)
                return
            for i, s in enumerate(v):
                self.shape('eqm', s, path + (i,))
        elif kind == 'moderation':
            if self.obj(v, path, ('intros', 'categoryIntro', 'cardInfo')):
                if 'intros' in v:
                    self.clips(v['intros'], path + ('intros',))
                for m in ('categoryIntro', 'cardInfo'):
                    if m in v:
                        self.clip(v[m], path + (m,))
        elif kind in ('moderations', 'moderations1'):
            # A solo kind opens a game (moderationsFirstGame) and is introduced differently in
            # each phase; a battle kind never opens a game and draws one moderation at random.
            if kind == 'moderations':
                minimum = 1 if self.is_solo(path) else 0
            else:
                minimum = self.phases if self.is_solo(path) else 1
            if not isinstance(v, list) or len(v) < minimum:
                self.error(self.at(path), 'expected at least %d moderations' % minimum)
                return
            for i, m in enumerate(v):
                self.shape('moderation', m, path + (i,))
        elif kind == 'jokermoderation':
            if self.obj(v, path, ('clip1', 'clip2')):
                for m in ('clip1', 'clip2'):
                    if m in v:
                        self.clip(v[m], path + (m,))
        elif kind == 'jokerdialogs':
            if not isinstance(v, list) or len(v) != JOKERS:
                self.error(self.at(path), 'expected %d joker dialogs, ordered by joker id' % JOKERS)
                return
            for i, d in enumerate(v):
                p = path + (i,)
                if not self.obj(d, p, ('jokerId', 'moderations', 'moderationTutorial')):
                    continue
                if d.get('jokerId') != i:
                    self.error(self.at(p + ('jokerId',)), 'jokerId must be %d (dialogs ordered by id)' % i)
                mods = d.get('moderations')
                if not isinstance(mods, list) or not mods:
                    self.error(self.at(p + ('moderations',)), 'expected at least one joker moderation')
                else:
                    for j, m in enumerate(mods):
                        self.shape('jokermoderation', m, p + ('moderations', j))
                if 'moderationTutorial' in d:
                    self.shape('jokermoderation', d['moderationTutorial'], p + ('moderationTutorial',))
        elif kind == 'tutorialscene':
            self.tutorial_scene(v, path)
        else:
            raise AssertionError(kind)

    def colour_order(self, v, path, k):
        """Addresses that end in colour parts ("Rot", "Rot_Gelb") must stand at their index:
        the colour id for one player, the combination rank of the ids for a set of k players."""
        if not isinstance(v, list) or len(v) != binom(PLAYER_COLOURS, k):
            return
        expected = sets_in_rank_order(k)
        for i, a in enumerate(v):
            if not isinstance(a, str):
                continue
            parts = a.rsplit('/', 1)[-1].split('_')
            if not all(p in COLOUR_PARTS for p in parts):
                continue
            ids = tuple(COLOUR_PARTS.index(p) for p in parts)
            if ids != expected[i]:
                self.error(self.at(path + (i,)), 'entry %d is "%s" but belongs to %s'
                           % (i, a, '_'.join(COLOUR_PARTS[c] for c in expected[i])))

    def is_solo(self, path):
        return path[:1] == ('MiniGames',) and path[1] in self.solo_kinds

    def tutorial_scene(self, v, path):
        if not self.obj(v, path, ('controller', 'steps')):
            return
        steps = v.get('steps')
        if not isinstance(steps, list) or not steps:
            self.error(self.at(path + ('steps',)), 'a tutorial screen needs at least one step')
            return
        names = set()
        for i, s in enumerate(steps):
            p = path + ('steps', i)
            if not isinstance(s, dict) or 'name' not in s:
                self.error(self.at(p), 'a step needs a "name"')
                continue
            if s['name'] in names:
                self.error(self.at(p), 'step "%s" twice' % s['name'])
            names.add(s['name'])
            audio = [k for k in s if k != 'name']
            if audio == ['audioSource']:
                self.clip(s['audioSource'], p + ('audioSource',))
            elif audio == ['audioClips']:
                n = self.tutorial - 1 if s['name'] == 'Discarding1' else 2
                self.clips(s['audioClips'], p + ('audioClips',), exact=n,
                           what=' (one per tutorial move screen)' if n != 2 else ' (before and after the category)')
            else:
                self.error(self.at(p), 'a step holds either "audioSource" or "audioClips"')

    def check_shapes(self):
        top = self.doc.value
        covered = set()
        # expand the globs over the configuration's paths
        all_paths = [p for p in self.doc.lines if p and p[0] not in ('Music', 'Sfx')]
        for pattern, kind in SHAPES.items():
            keys = pattern.split('/')
            matches = [p for p in all_paths if len(p) == len(keys)
                       and all(isinstance(k, str) and fnmatchcase(k, g) for k, g in zip(p, keys))]
            if not matches and '*' not in pattern:
                self.error(self.json_file, 'clip field "%s" missing' % pattern)
            for p in matches:
                self.shape(kind, self.get(p), p)
                covered.add(p)
        for p in REQUIRED_EXTRA:
            if self.get(tuple(p.split('/'))) is None:
                self.error(self.json_file, 'clip field "%s" missing' % p)
        for scene in TUTORIAL_SCENES:
            if self.get(('Tutorial', scene)) is None:
                self.error(self.json_file, 'tutorial screen "Tutorial/%s" missing' % scene)
        # every voice address must stand under a known field
        for path, value in self.leaves(top, ()):
            if path[0] in ('Music', 'Sfx'):
                continue
            if isinstance(value, str) and value.startswith('Voice/'):
                if not any(path[:len(c)] == c for c in covered):
                    self.error(self.at(path), 'field "%s" is not a known clip field'
                               % '/'.join(str(k) for k in path))

    def run(self):
        self.read_lines()
        if self.read_config():
            self.check_addresses()
            self.check_shapes()
        for rel, n in sorted(getattr(self, 'file_counts', {}).items()):
            print('%-45s %5d lines' % (rel, n))
        print('%-45s %5d lines' % ('total', len(self.lines)))
        for v, n in sorted(self.voice_counts.items()):
            print('  voice %-37s %5d lines' % (v, n))
        if hasattr(self, 'doc'):
            owners = {}
            for a, p in self.used.items():
                owners[p[0]] = owners.get(p[0], 0) + 1
            for o, n in owners.items():
                print('  config %-36s %5d addresses' % (o, n))
            assets = sum(1 for p, v in self.leaves(self.doc.value, ()) if p[0] in ('Music', 'Sfx'))
            print('  config %-36s %5d addresses' % ('Music + Sfx (not voiced here)', assets))
        for e in self.errors:
            print(e, file=sys.stderr)
        print('%d errors' % len(self.errors))
        return 1 if self.errors else 0


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    sys.exit(Checker(root).run())


if __name__ == '__main__':
    main()
