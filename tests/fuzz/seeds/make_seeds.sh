#!/usr/bin/env bash
# Remakes the fuzz seed corpora in this folder, one folder per target (<Name>Fuzz/). Seeds come from
# real tools (ImageMagick and OpenJPEG through the image fixtures, sox, oggenc, iconv, Python's
# configparser), from our own writers (make_seeds.cpp: archives, sound-list cache, pack, registry
# store) or are authored by hand in the game's formats. Needs a normal build in build/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="$root/build"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$here"

targets=(CodePage FontDescriptor GroupDirectory GroupList Image IniFile LocWorkbook ModVal PakDirectory Registry
         ResourceList SoundFile SoundListCache)
for t in "${targets[@]}"; do rm -rf "${t}Fuzz"; mkdir -p "${t}Fuzz"; done

# Our own writers.
g++ -std=c++20 -O1 -I"$root" make_seeds.cpp -o "$work/make_seeds" \
  "$build/files/libvyrn_files.a" "$build/core/libvyrn_core.a" "$build/platform/libvyrn_platform.a" \
  -lSDL2 -lfontconfig -lfreetype -ldl -lopenjp2 -ltinyxml -lpng16 -ljpeg -lz -lpthread
"$work/make_seeds" "$here"

# Pictures: the image fixtures ImageMagick and OpenJPEG made (see their README).
images="$root/tests/fixtures/files/images"
for f in rgb24.tga rgba32.tga rgba32-bottomleft.tga grey8.png grey2.png greyalpha.png rgb.png palette.png \
         palette-trns.png rgba.png rgba16.png interlaced.png plain.gif interlaced.gif transparent.gif \
         baseline.jpg progressive.jpg grey.jpg rgb.j2k grey.j2k rgb.jp2; do
  cp "$images/$f" ImageFuzz/
done

# Sounds: sox tones, oggenc streams, and a game ".ogg" (the PCM's WAVE header, then the stream).
sox -n -r 22050 -c 1 -b 16 "$work/tone16.wav" synth 0.05 sine 440
sox -n -r 11025 -c 2 -b 8 "$work/tone8.wav" synth 0.03 square 300
oggenc -Q -q 0 -o "$work/tone.ogg" "$work/tone16.wav"
cp "$work/tone16.wav" SoundFileFuzz/tone16.wav
cp "$work/tone8.wav" SoundFileFuzz/tone8.wav
cp "$work/tone.ogg" SoundFileFuzz/stream.ogg
{ head -c 44 "$work/tone16.wav"; cat "$work/tone.ogg"; } > SoundFileFuzz/game.ogg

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

# Demos, from the game's demo writer.
rm -rf DemoFileFuzz; mkdir -p DemoFileFuzz
g++ -std=c++20 -I"$root" make_demo_seeds.cpp "$root/app/DemoFile.cpp" "$root/files/Buffer.cpp" -o "$work/make_demo_seeds"
"$work/make_demo_seeds" DemoFileFuzz

echo "seeds: $(find . -type f -path './*Fuzz/*' | wc -l) files in ${#targets[@]} corpora"
