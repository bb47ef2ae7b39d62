#!/usr/bin/env bash
# Remakes the fuzz seed corpora in this folder, one folder per target (<Name>Fuzz/). Seeds come from
# real tools (ImageMagick and OpenJPEG through the image fixtures, sox, oggenc, ffmpeg, iconv, Python's
# configparser), from our own writers (make_seeds.cpp: archives, sound-list cache, pack, registry
# store; make_demo_seeds.cpp: demos) or are authored by hand in the game's formats. The folders this
# script does not make say in their README.md where their seeds came from. Needs a normal build in
# build/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="$root/build"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$here"

targets=(CachedSound CardList CodePage CommandLine CutSceneSound FontDescriptor GroupArchive GroupDirectory GroupList
         Image IniFile InGameMenuState LocWorkbook ModVal MusicTrack PakDirectory Registry ResourceList SoundFile
         SoundListCache StartSwitches TrailerPhrases Video)
for t in "${targets[@]}"; do rm -rf "${t}Fuzz"; mkdir -p "${t}Fuzz"; done

# Our own writers.
g++ -std=c++20 -O1 -I"$root" make_seeds.cpp -o "$work/make_seeds" \
  "$build/files/libvyrn_files.a" "$build/core/libvyrn_core.a" "$build/platform/libvyrn_platform.a" \
  -lSDL2 -lfontconfig -lfreetype -ldl -lopenjp2 -ltinyxml -lpng16 -ljpeg -lz -lpthread
"$work/make_seeds" "$here"

# The start-up scan meets archives as the builder makes them (make_seeds.cpp wrote one more).
cp GroupDirectoryFuzz/two-levels.grp GroupDirectoryFuzz/one-member.grp GroupArchiveFuzz/

# Pictures: the image fixtures ImageMagick and OpenJPEG made (see their README).
images="$root/tests/fixtures/files/images"
for f in rgb24.tga rgba32.tga rgba32-bottomleft.tga grey8.png grey2.png greyalpha.png rgb.png palette.png \
         palette-trns.png rgba.png rgba16.png interlaced.png plain.gif interlaced.gif transparent.gif \
         baseline.jpg progressive.jpg grey.jpg rgb.j2k grey.j2k rgb.jp2; do
  cp "$images/$f" ImageFuzz/
done

# Sounds: sox tones, oggenc streams, and game ".ogg" files (the PCM's WAVE header, then the stream).
sox -n -r 22050 -c 1 -b 16 "$work/tone16.wav" synth 0.05 sine 440
sox -n -r 11025 -c 2 -b 8 "$work/tone8.wav" synth 0.03 square 300
oggenc -Q -q 0 -o "$work/tone.ogg" "$work/tone16.wav"
cp "$work/tone16.wav" SoundFileFuzz/tone16.wav
cp "$work/tone8.wav" SoundFileFuzz/tone8.wav
cp "$work/tone.ogg" SoundFileFuzz/stream.ogg
{ head -c 44 "$work/tone16.wav"; cat "$work/tone.ogg"; } > SoundFileFuzz/game.ogg
# A chained stream whose second link is cut inside its headers: the open fails, and libvorbisfile
# leaks what it gathered (tests/fuzz/lsan.supp), which must not stop the target.
oggenc -Q -q 0 -o "$work/tone8.ogg" "$work/tone8.wav"
{ cat "$work/tone.ogg"; head -c 84 "$work/tone8.ogg"; } > SoundFileFuzz/chained-cut.ogg
# game_ogg <wav> <out>: the game's ".ogg" form of a WAVE file.
game_ogg() {
  oggenc -Q -q 0 -o "$work/stream.ogg" "$1"
  { head -c 44 "$1"; cat "$work/stream.ogg"; } > "$2"
}
# Cached sounds: the tones, a float WAVE (an 18-byte format chunk and a "fact" chunk before the data)
# and a game ".ogg".
cp "$work/tone16.wav" "$work/tone8.wav" SoundFileFuzz/game.ogg CachedSoundFuzz/
sox -n -r 8000 -c 1 -e floating-point -b 32 CachedSoundFuzz/float.wav synth 0.01 sine 600
# Music tracks and the cut-scenes' streams: game ".ogg" files, stereo and mono, at the rates they play at.
sox -n -r 22050 -c 2 -b 16 "$work/music22.wav" synth 0.05 sine 300 sine 500
sox -n -r 44100 -c 2 -b 16 "$work/music44.wav" synth 0.03 sine 220 sine 330
sox -n -r 44100 -c 1 -b 16 "$work/voice44.wav" synth 0.03 sine 180
game_ogg "$work/music22.wav" MusicTrackFuzz/stereo22050.ogg
game_ogg "$work/tone16.wav" MusicTrackFuzz/mono22050.ogg
game_ogg "$work/music44.wav" CutSceneSoundFuzz/music.ogg
game_ogg "$work/voice44.wav" CutSceneSoundFuzz/narration.ogg
# A track whose setup header is damaged inside a codebook (the sound fixture "sine440.ogg" with one
# byte changed and the Ogg page checksums made right again): libvorbis reports a bad link, and reading
# on after that divides by zero inside it.
python3 - "$root/tests/fixtures/sound/sine440.ogg" MusicTrackFuzz/damaged-setup.ogg <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[44 + 494] ^= 0x09
def crc(page):
    c = 0
    for byte in page:
        c ^= byte << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04C11DB7) if c & 0x80000000 else c << 1
        c &= 0xFFFFFFFF
    return c
at = 44
while data[at:at + 4] == b'OggS':
    end = at + 27 + data[at + 26]
    end += sum(data[at + 27:end])
    data[at + 22:at + 26] = b'\0\0\0\0'
    data[at + 22:at + 26] = struct.pack('<I', crc(data[at:end]))
    at = end
open(sys.argv[2], 'wb').write(data)
PY
cp MusicTrackFuzz/damaged-setup.ogg CutSceneSoundFuzz/

# Texts in the code pages the game uses, converted by iconv.
printf 'Spielen \xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f \xe2\x80\xa6 \xe2\x82\xac' > CodePageFuzz/utf8.txt
iconv -f UTF-8 -t CP1252 CodePageFuzz/utf8.txt > CodePageFuzz/cp1252.txt
printf '\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0\xd1\x82\xd1\x8c' | iconv -f UTF-8 -t CP1251 > CodePageFuzz/cp1251.txt
printf '\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0 \xea\xb2\x8c\xec\x9e\x84' > CodePageFuzz/cjk-utf8.txt
printf '\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0' | iconv -f UTF-8 -t CP932 > CodePageFuzz/cp932.txt
iconv -f UTF-8 -t UTF-16LE CodePageFuzz/cjk-utf8.txt > CodePageFuzz/utf16le.txt

# Workbooks: as LibreOffice saved one and as our writer writes it (the loc fixtures).
cp "$root/tests/fixtures/files/loc/loc_libreoffice.xml" "$root/tests/fixtures/files/loc/loc_written.xml" LocWorkbookFuzz/
cat > LocWorkbookFuzz/layout.xml <<'XML'
<?xml version="1.0"?>
<Layout>
 <Widget name="Play"><Text>Play the game</Text><Image>play_button</Image></Widget>
 <Widget name="Score"><Text>Score: </Text></Widget>
</Layout>
XML

printf 'void TScreen::Init()\n{\n    Show(Loc.Get("Play the game"));\n    Show(Loc.GetC("Score: "));\n    LOC_GET_HOITEM("Key", "key_pic");\n    LOC_GET_STRING("Two\\nlines");\n    LOC_GET_SCRSTRING("Door", "door");\n}\n' > LocWorkbookFuzz/Screen_1_1.cpp

# Font descriptors and a width list.
cp "$root/tests/fixtures/render/fonts/"*.txt FontDescriptorFuzz/
printf '3 6\nA 4  b 5\n\nc\t6\n' > FontDescriptorFuzz/widths.txt

# INI files as Python's configparser writes them, and one with the game's own quirks.
python3 - "$here/IniFileFuzz/game.ini" <<'PY'
import configparser, sys
c = configparser.ConfigParser()
c.optionxform = str
c["Options"] = {"Volume": "80", "Fullscreen": "0x1", "Name": '"Player One"'}
c["Profile"] = {"Last": "Anna", "Level": "-3"}
with open(sys.argv[1], "w") as f:
    c.write(f)
PY
printf '; comment\r\n[Options]\r\n  Volume = 0b101 \r\nvolume=2\r\n[options]\r\nName='"'"'x'"'"'\r\n' > IniFileFuzz/quirks.ini

# The front end's "game.ini" as Python's configparser writes it: a last player and the options.
rm -rf GameSettingsFuzz; mkdir -p GameSettingsFuzz
python3 - "$here/GameSettingsFuzz" <<'PY'
import configparser, sys
for name, values in (("game.ini", {"PlayerName": "Tester", "Sound Volume": "50", "Music Volume": "150",
                                    "Ambient Volume": "30", "MuteAll": "1", "FullScreen": "0"}),
                     ("badname.ini", {"PlayerName": "../x.xml", "Sound Volume": "-5", "Muteall": "0"})):
    c = configparser.ConfigParser()
    c.optionxform = str
    c["Game"] = values
    with open(sys.argv[1] + "/" + name, "w") as f:
        c.write(f)
PY

# Resource lists and a source file with tweakable constants, authored as the game writes them.
cat > ResourceListFuzz/resources.xml <<'XML'
<?xml version="1.0"?>
<ResourceManifest>
  <Resources id="Init">
    <SetDefaults path="images/" idprefix="IMAGE_"/>
    <Image path="ship.tga" rows="1" cols="2" nopal="" a4r4g4b4=""/>
    <Image id="HERO" path="hero.png" alphacolor="FF00FF" anim="pingpong" cols="4" framedelay="5"/>
    <Image path="!program" id="SCREEN"/>
    <SetDefaults path="sounds" idprefix=""/>
    <Sound path="click.ogg" volume="0.5" pan="-20"/>
    <Font path="!sys:DejaVu Sans" id="SYS" size="12" bold="" shadow=""/>
    <!-- a comment -->
  </Resources>
</ResourceManifest>
XML
printf '\xef\xbb\xbf<R>\n<Image id="x" path=unquoted/>\n<Font path="fonts/good.txt" tags="a,b"/>\n</R>\n' > ResourceListFuzz/bom.xml
printf 'int a = M(0x1F);\nfloat b = M(-2.5f);\nconst char* c = M("text \\" quoted");\nint d = M(7); // M(8)\n' > ModValFuzz/tweaks.cpp
printf '/* M(1)\n */ int a = M(1);\nint b = M(2), c = M(3);\n"M(4)" M(5)\n' > ModValFuzz/comments.cpp
printf '  data\\scenes\\*.*\t r \nData\\*.TXT\n\nOther\\*.*\n' > GroupListFuzz/list.cfg

# Command lines the game is started with, as the application reads them and as the entry function does.
printf '/opt/quorvane/quorvane -16:9 -record' > CommandLineFuzz/plain
printf 'quorvane -recnum=3 -playnum -editor' > CommandLineFuzz/numbered
printf '"/opt/my games/quorvane" "-changedir=/srv/my data" -demofile="run 1.dmo" -screen101' > CommandLineFuzz/quoted
printf '/opt/quorvane/quorvane -editor -screen 1062' > StartSwitchesFuzz/apart
printf '/opt/quorvane/quorvane -screen101' > StartSwitchesFuzz/joined
printf '"/home/a player/quorvane" -export -import' > StartSwitchesFuzz/quoted
printf 'C:\\Games\\Quorvane\\game.exe -screen-2040' > StartSwitchesFuzz/windows

# Video-card lists: a description line, then the list (one with CR LF line ends).
printf 'NVIDIA GeForce2 MX/AGP/SSE\ngeforce2 mx\n  riva tnt \n\nsavage\n' > CardListFuzz/blacklist.txt
printf 'ATI Radeon 9200 Series\r\nradeon 9\r\nmatrox\r\n' > CardListFuzz/crlf.txt

# Cut-scene phrase lists ("text"): groups of speaker, text key, voice file and separator.
printf 'Trailer1_Hero\r\nThe storm drove us onto the shore of Quorvane.\r\ntrailer1_01.ogg\r\n-\r\n''Trailer1_Guide\r\nWelcome, traveller. The old camp lies beyond the trees.\r\ntrailer1_02.ogg\r\n-\r\n''Trailer1_Hero\r\nThen that is where we begin.\r\n\r\n-\r\n' > TrailerPhrasesFuzz/trailer1
printf 'outro1_Keeper\r\nThe map was whole again.\r\n\r\n-\r\noutro1_Keeper\r\nThe islands will remember you.\r\n\r\n-\r\n' > TrailerPhrasesFuzz/outro1
printf 'A\nOne.\n\n-\nB\nTwo.' > TrailerPhrasesFuzz/short_last_group

# The in-game menu's state in profiles: a final action in one scene, none in another.
cat > InGameMenuStateFuzz/final_action.xml <<'XML'
<GameApp version="30">
    <Screen_1_1_State>
        <Screen_1_1 version="1" m_bZoom1="0" />
        <HiddenObjectsList version="1" />
        <InGameMenu version="1" m_strFinalAction="Light the fire" />
    </Screen_1_1_State>
    <MenuScene_State>
        <MenuScene version="1" m_bDoorOpen="0" m_iCurState="0" />
        <InGameMenu version="1" m_strFinalAction="" />
    </MenuScene_State>
</GameApp>
XML
cat > InGameMenuStateFuzz/no_text.xml <<'XML'
<GameApp version="30">
    <Screen_2_1_State>
        <InGameMenu version="1" />
    </Screen_2_1_State>
</GameApp>
XML

# Films (ffmpeg, libtheora encoder): the clip fixture whose picture lies at an offset in its frame,
# and short clips in the two other pixel formats Theora knows.
cp "$root/tests/fixtures/layout/video/clip30.ogg" VideoFuzz/picture-offset.ogg
ffmpeg -v error -f lavfi -i "testsrc=s=48x16:r=10:d=0.3" -pix_fmt yuv422p -c:v libtheora -q:v 5 VideoFuzz/chroma422.ogg
ffmpeg -v error -f lavfi -i "testsrc=s=32x16:r=10:d=0.3" -pix_fmt yuv444p -c:v libtheora -q:v 5 VideoFuzz/chroma444.ogg

# Demos, from the game's demo writer.
rm -rf DemoFileFuzz; mkdir -p DemoFileFuzz
g++ -std=c++20 -I"$root" make_demo_seeds.cpp "$root/app/DemoFile.cpp" "$root/files/Buffer.cpp" -o "$work/make_demo_seeds"
"$work/make_demo_seeds" DemoFileFuzz

echo "seeds: $(find . -type f -path './*Fuzz/*' | wc -l) files in ${#targets[@]} corpora"
