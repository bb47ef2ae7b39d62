#include "tools/SampleData.h"

#include "core/VyrnUtil.h"
#include "files/LocTable.h"
#include "render/ImageFont.h"
#include "sound/SoundEffects.h"
#include "sound/SoundFile.h"
#include "scenes/location34/TScreen_3_3.h"
#include "tools/SamplePictures.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <ogg/ogg.h>
#include <png.h>
#include <theora/theoraenc.h>
#include <tinyxml.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace Vyrn {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Only the end of `s` is folded to lower case, so `tail` must be passed in lower case already. The
// size test comes first because the subtraction would wrap for a string shorter than the tail.
bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && LowerAscii(s.substr(s.size() - tail.size())) == tail;
}

// Returns the extension with its dot, in lower case, or an empty string. "Fonts\Menu.TXT" gives
// ".txt".
std::string Extension(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    const size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder name: in "a.b\c" the dot is at 1 and the
    // slash at 3, so the file has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return LowerAscii(name.substr(dot));
}

// Strips the folder and the last extension but keeps the case, so callers that compare the result
// fold it themselves. "fonts\menu18.txt" gives "menu18".
std::string BaseName(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// Writes only when the bytes differ, so a rebuild leaves the files (and their times) alone.
bool WriteIfChanged(const fs::path& path, const void* data, size_t size)
{
    std::error_code ec;
    // Comparing sizes first spares reading a file that must differ anyway. If the old file cannot
    // be read, control falls through to the write.
    if (fs::exists(path, ec) && fs::file_size(path, ec) == size) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> old(size);
        // An empty file of size zero already matches, so neither the read nor memcmp is tried with
        // an empty buffer.
        if (size == 0 || (in.read(old.data(), static_cast<std::streamsize>(size)) && std::memcmp(old.data(), data, size) == 0))
            return true;
    }
    fs::create_directories(path.parent_path(), ec);
    // Written beside and renamed, so a reader never sees half a file.
    const fs::path temp = path.string() + ".part";
    {
        // The inner block closes the stream before the rename, so the buffered bytes are flushed
        // and the file is no longer held open when it is moved.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size)))
            return false;
    }
    // Renaming replaces an existing target. This call also resets `ec`, so the returned result
    // speaks of the rename alone and not of the folder creation above.
    fs::rename(temp, path, ec);
    return !ec;
}

bool WriteIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    return WriteIfChanged(path, bytes.data(), bytes.size());
}

// ---- pictures ----

std::vector<uint8_t> EncodePng(const Rgba& image)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The caller then gets an empty vector, which the
    // callers in this file treat as failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            // The write callback appends to the vector handed over as the io pointer, so the whole
            // PNG is built in memory and can be compared with the file on disk.
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
            // Pixels are packed with alpha in the top byte, then red, green and blue, while PNG
            // wants the bytes as R, G, B, A. 0x80FF0000 is written as FF 00 00 80.
            row[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
            row[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 4 + 2] = static_cast<uint8_t>(p);
            row[x * 4 + 3] = static_cast<uint8_t>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encodes at quality 90 into memory. JPEG has no alpha channel, so the top byte of each pixel is
// dropped and a transparent pixel shows whatever colour it carries.
std::vector<uint8_t> EncodeJpeg(const Rgba& image)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // Starting from a null buffer makes libjpeg allocate one itself. It belongs to the caller
    // afterwards, hence the copy and the free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
            row[x * 3 + 0] = static_cast<uint8_t>(p >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // The finish call flushes the last bytes and settles `buffer` and `size`, so both may be read
    // only after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// ---- fonts ----

// The characters a font is cut with: printable ASCII and the upper half of the texts' code page
// (Windows-1252 in the sample's language, e.g. the en dash 0x96), each with its character in the face.
struct FontChar {
    unsigned char code;
    FT_ULong unicode;
};
// Lists the codes in ascending order, and MakeFont keeps that order in the strip and in the
// descriptor's lists. It starts at 33, so the space is not in it; MakeFont adds the space's width
// by itself.
std::vector<FontChar> FontCharacters()
{
    std::vector<FontChar> chars;
    for (int c = 33; c < 127; ++c)
        // The double quote and the backslash stay out: the descriptor language escapes with them, and
        // no name a player types needs them. The single quote is written in double quotes below.
        if (c != '"' && c != '\\')
            chars.push_back({static_cast<unsigned char>(c), static_cast<FT_ULong>(c)});
    // The code page's holes and controls have no character to cut.
    for (int c = 0x80; c < 0x100; ++c) {
        // One byte is converted alone through language 0's code page, which ties each code to the
        // character the game's text would show for it.
        const std::u16string wide = LangToWide(std::string(1, static_cast<char>(c)), 0);
        // Keeps a byte only if it became a single character from U+00A0 up. The en dash 0x96
        // becomes U+2013 and stays, while a byte that maps to a control or to the replacement
        // character U+FFFD is dropped.
        if (wide.size() == 1 && wide[0] >= 0xA0 && wide[0] != 0xFFFD)
            chars.push_back({static_cast<unsigned char>(c), wide[0]});
    }
    return chars;
}

// Cuts the font's characters from the face into one strip and writes the descriptor beside it.
bool MakeFont(const std::string& outDir, const std::string& descriptorName, int pixelSize, std::string* error)
{
    FT_Face face = SampleFace();
    if (!face) {
        *error = "no installed face for " + descriptorName;
        return false;
    }
    // The size has to be set before the metrics are read, since FreeType scales them to the
    // current size.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // FreeType gives these metrics in 64ths of a pixel, so the shift by 6 leaves whole pixels. The
    // ascent is also the strip row on which the baseline lies.
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    // The descender is negative, so subtracting it adds the part below the baseline. An ascender
    // of 960 and a descender of -256 give 1216 >> 6 = 19, plus one spare row for the fraction cut
    // off: 20.
    const int height = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6) + 1;

    struct Cell {
        int code;
        FT_ULong unicode;
        int x, width, advance, left;
    };
    // The glyphs are walked twice: first to measure them and give each its place, then to draw,
    // because the strip can be allocated only when its full width is known.
    std::vector<Cell> cells;
    int stripWidth = 0;
    for (const FontChar& c : FontCharacters()) {
        // A character the face lacks is left out rather than drawn as the face's empty box.
        if (FT_Get_Char_Index(face, c.unicode) == 0 || FT_Load_Char(face, c.unicode, FT_LOAD_RENDER) != 0)
            continue;
        // A glyph with an empty bitmap still gets a cell one pixel wide, so no rectangle in the
        // descriptor has zero width.
        const int w = std::max(1, static_cast<int>(face->glyph->bitmap.width));
        cells.push_back({c.code, c.unicode, stripWidth, w, static_cast<int>(face->glyph->advance.x >> 6),
                         face->glyph->bitmap_left});
        // The extra column keeps neighbouring glyphs apart in the strip. Glyphs 7 and 5 pixels
        // wide start at 0 and 8, and the next one starts at 14.
        stripWidth += w + 1;
    }
    // The background is white with zero alpha, so the edges of the glyphs blend with white and not
    // with a dark fringe.
    Rgba strip(std::max(1, stripWidth), height, 0x00FFFFFF);
    for (const Cell& cell : cells) {
        // A face has a single glyph slot that every load overwrites, so the bitmaps from the
        // measuring pass are gone and each glyph is rendered again.
        FT_Load_Char(face, cell.unicode, FT_LOAD_RENDER);
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                // bitmap_top is the height of the bitmap's first row above the baseline. With an
                // ascent of 15 and a top of 12 the glyph begins at row 3, so all cells share one
                // baseline. Rows outside the strip are cut off by the next test.
                const int py = ascent - g->bitmap_top + static_cast<int>(row);
                if (py < 0 || py >= height)
                    continue;
                const uint32_t a = g->bitmap.buffer[row * g->bitmap.pitch + col];
                // The glyph's coverage becomes alpha over plain white, which leaves the text's
                // colour to whatever tints the font when it is drawn.
                strip.At(cell.x + static_cast<int>(col), py) = (a << 24) | 0xFFFFFF;
            }
    }
    FT_Load_Char(face, ' ', FT_LOAD_DEFAULT);
    const int spaceAdvance = static_cast<int>(face->glyph->advance.x >> 6);

    const std::string extension = Extension(descriptorName);
    // The picture takes the descriptor's name with ".png" as its extension and lies in the same
    // folder; the descriptor names it without any folder.
    const std::string imageName = descriptorName.substr(0, descriptorName.size() - extension.size()) + ".png";
    std::string chars, rects, widths, offsets;
    for (const Cell& cell : cells) {
        const char c = static_cast<char>(cell.code);
        // The descriptor puts each character in single quotes, so the single quote itself is
        // wrapped in double quotes. The four lists are built in one loop because their entries
        // correspond by position.
        chars += c == '\'' ? std::string(" \"'\"") : std::string(" '") + c + "'";
        rects += " (" + std::to_string(cell.x) + " 0 " + std::to_string(cell.width) + " " + std::to_string(height) + ")";
        widths += " " + std::to_string(cell.advance);
        // The vertical offset is always 0 because the height above the baseline is already drawn
        // into the cell; only the left bearing remains to be applied.
        offsets += " (" + std::to_string(cell.left) + " 0)";
    }
    std::string text;
    text += "# Cut from an installed face by the sample-data generator.\n";
    text += "Define Face \"" + BaseName(imageName) + ".png\";\n";
    text += "SetDefaultPointSize " + std::to_string(pixelSize) + ";\n";
    text += "CreateLayer Main;\n";
    text += "LayerSetImage Main Face;\n";
    text += "LayerSetImageMap Main (" + chars + ") (" + rects + ");\n";
    // The space leads this list, and its advance leads the widths, so the two stay in step. It has
    // no picture and therefore does not appear in the image map or the offsets.
    text += "LayerSetCharWidths Main (' '" + chars + ") (" + std::to_string(spaceAdvance) + widths + ");\n";
    text += "LayerSetCharOffsets Main (" + chars + ") (" + offsets + ");\n";
    text += "LayerSetAscent Main " + std::to_string(ascent) + ";\n";
    text += "LayerSetHeight Main " + std::to_string(height) + ";\n";
    const std::vector<uint8_t> png = EncodePng(strip);
    // The picture is written before the descriptor, and a failure there skips the descriptor, so
    // this run writes no new descriptor after a failed strip.
    if (png.empty() || !WriteIfChanged(DataPath(outDir, imageName), png) ||
        !WriteIfChanged(DataPath(outDir, descriptorName), text.data(), text.size())) {
        *error = "cannot write font " + descriptorName;
        return false;
    }
    return true;
}

// ---- sounds ----

std::vector<int16_t> Synthesize(double seconds, double frequency, bool tune, int rate)
{
    const size_t count = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> samples(count);
    // A tune walks a pentatonic line from the base note; a tone holds it.
    static const double kSteps[] = {1.0, 9.0 / 8, 5.0 / 4, 3.0 / 2, 5.0 / 3, 2.0, 5.0 / 3, 3.0 / 2};
    // A note lasts a quarter of a second: at a rate of 22050 that is 5512 samples. The modulo
    // below starts the eight steps again when a tune runs longer than two seconds.
    const size_t noteLength = static_cast<size_t>(rate / 4);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double f = tune ? frequency * kSteps[(i / noteLength) % 8] : frequency;
        // The phase is accumulated and not computed from `i`, so the wave runs on without a jump
        // when the frequency changes between notes.
        phase += 2.0 * kPi * f / rate;
        const size_t inNote = tune ? i % noteLength : i;
        const size_t noteSize = tune ? noteLength : count;
        // Each note rises over 10 ms and falls over 20 ms, which avoids clicks at its edges. At
        // 22050 that is about 220 and 441 samples. A tone is treated as one note spanning the
        // whole sound.
        const double attack = std::min(1.0, static_cast<double>(inNote) / (rate * 0.01));
        const double release = std::min(1.0, static_cast<double>(noteSize - inNote) / (rate * 0.02));
        // With both envelopes at most 1 the sample stays within 9000 either way, well inside the
        // 16-bit range.
        samples[i] = static_cast<int16_t>(std::sin(phase) * 9000.0 * attack * release);
    }
    return samples;
}

// Encodes mono samples as an Ogg Vorbis stream in memory with variable bitrate. It returns an
// empty vector when the encoder refuses the settings, which MakeTone passes on as failure.
std::vector<uint8_t> EncodeVorbis(const std::vector<int16_t>& samples, int rate)
{
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.2f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "quorvane sample data");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto take = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    // Flushing forces the three header packets out now, even if their page is not full, because
    // the Vorbis mapping wants the audio to begin on a fresh page.
    while (ogg_stream_flush(&os, &page) != 0)
        take(page);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // Samples go in by blocks of at most 4096, then an empty block ends the input. For 10000
        // samples the chunks are 4096, 4096, 1808 and 0.
        const size_t chunk = std::min<size_t>(4096, samples.size() - pos);
        if (chunk == 0) {
            // Writing zero samples tells the encoder that the input is over. It then marks its
            // last packet, which sets the end-of-stream flag on the final page and ends the outer
            // loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i)
                buffer[0][i] = samples[pos + i] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            pos += chunk;
        }
        // Each write may make several blocks ready, or none, so blocks, packets and pages are each
        // drained until nothing is left before more samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    take(page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// One widget of a layout with its properties (child elements with a "value").
struct LayoutWidget {
    std::string className;
    std::string name;
    std::map<std::string, std::string> props;

    // Only a property that is absent gives the fallback. One that is present but not a number
    // reads as 0, as atoi does.
    int Int(const char* prop, int fallback = 0) const
    {
        const auto it = props.find(prop);
        return it == props.end() ? fallback : std::atoi(it->second.c_str());
    }
    // Whether the point lies inside the widget's rectangle.
    bool Holds(int x, int y) const
    {
        // The right and bottom edges lie outside: a widget with Left 10 and Width 20 holds x from
        // 10 to 29, so two widgets side by side never both hold a point.
        const int left = Int("Left"), top = Int("Top");
        return x >= left && y >= top && x < left + Int("Width") && y < top + Int("Height");
    }
};

// Walks the tree depth first and adds every "Widget" element to one flat list, a parent before its
// children. It also descends into elements that are not widgets, so nesting does not hide any.
void CollectWidgets(const TiXmlElement* element, std::vector<LayoutWidget>& widgets)
{
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::string(child->Value()) == "Widget") {
            LayoutWidget widget;
            widget.className = child->Attribute("class") ? child->Attribute("class") : "";
            widget.name = child->Attribute("name") ? child->Attribute("name") : "";
            // Child elements without a "value" attribute, such as nested widgets, are passed over
            // as properties. If a property is repeated, the last one wins.
            for (const TiXmlElement* p = child->FirstChildElement(); p; p = p->NextSiblingElement())
                if (const char* v = p->Attribute("value"))
                    widget.props[p->Value()] = v;
            widgets.push_back(std::move(widget));
        }
        CollectWidgets(child, widgets);
    }
}

// Sound files named by any attribute ("sounds\..." or "music\..." with ".ogg" or ".wav").
void CollectSounds(const TiXmlElement* element, const std::string& file, std::set<std::string>& sounds,
                   std::map<std::string, std::string>& askedBy)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const std::string value = a->Value();
        const std::string lower = LowerAscii(value);
        if ((EndsWith(lower, ".ogg") || EndsWith(lower, ".wav")) &&
            (lower.rfind("sounds\\", 0) == 0 || lower.rfind("music\\", 0) == 0)) {
            // The set keeps the name as it is spelled, because the file is later written under
            // that spelling. `askedBy` is keyed in lower case, and emplace keeps the first file
            // that asked.
            sounds.insert(value);
            askedBy.emplace(lower, file);
        }
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        CollectSounds(child, file, sounds, askedBy);
}

void CollectLayout(const std::vector<LayoutWidget>& widgets, const std::string& file, DataRequests& requests,
                   std::set<std::string>& fonts)
{
    static const char* const kImageProps[] = {"Image",          "HoverImage", "MaskImage",  "CheckedImage",
                                              "UnCheckedImage", "TrackImage", "ThumbImage", "ItemImage",
                                              "SelectImage"};
    // Two passes are needed: the first gathers the places of the whole layout, and the second
    // gives every request a full copy of them, including widgets that come later in the file.
    std::vector<ImageRequest::Place> columns;
    ImageRequest::Place sheet;
    std::vector<std::pair<std::string, ImageRequest::Place>> places;
    for (const LayoutWidget& widget : widgets) {
        const auto image = widget.props.find("Image");
        const std::string base = image != widget.props.end() ? LowerAscii(BaseName(image->second)) : std::string();
        ImageRequest::Place place{widget.Int("Left"), widget.Int("Top"), widget.Int("Width"), widget.Int("Height")};
        // Either pointer property is enough to set both values, and the absent one reads as 0.
        // With neither, the fields keep their defaults, which PicturesToPaint recognises by a
        // negative pointerX.
        if (widget.props.count("PointerX") || widget.props.count("PointerY")) {
            place.pointerX = widget.Int("PointerX");
            place.pointerY = widget.Int("PointerY");
        }
        places.emplace_back(widget.name, place);
        if (base == "column")
            columns.push_back(place);
        // Columns add up, but only one sheet is kept: if several widgets use that picture, the
        // last one's place stands.
        if (base == "glued")
            sheet = place;
    }
    for (const LayoutWidget& widget : widgets) {
        ImageRequest request;
        request.width = widget.Int("Width");
        request.height = widget.Int("Height");
        request.frames = std::max(1, widget.Int("TileAnimFramesCount", 1));
        if (widget.props.count("PointerX") || widget.props.count("PointerY")) {
            request.pointerX = widget.Int("PointerX");
            request.pointerY = widget.Int("PointerY");
        }
        // A widget counts as a button only if its click callback is there and not empty.
        request.button = !widget.props.count("OnClickCallback") ? false : !widget.props.at("OnClickCallback").empty();
        // A label whose middle lies on the button writes the button's text over it.
        request.labelled = request.button && std::any_of(widgets.begin(), widgets.end(), [&](const LayoutWidget& w) {
                               return w.className == "TextLabel" &&
                                      widget.Holds(w.Int("Left") + w.Int("Width") / 2, w.Int("Top") + w.Int("Height") / 2);
                           });
        request.widget = widget.name;
        request.layout = file;
        request.columns = columns;
        // This keeps the widget's full rectangle even when the picture's own size is reduced below
        // for a thumb or a list line.
        request.at = {widget.Int("Left"), widget.Int("Top"), request.width, request.height};
        request.sheet = sheet;
        request.layoutWidgets = places;
        for (const char* prop : kImageProps) {
            const auto it = widget.props.find(prop);
            if (it == widget.props.end() || it->second.empty())
                continue;
            // Each picture property gets its own copy of the request, so the size changes below do
            // not leak into the widget's other pictures. A track of 200 by 20 asks for a thumb of
            // 20 by 20, and a list 300 high with an Interval of 24 asks for line pictures 24 high.
            ImageRequest image = request;
            image.name = it->second;
            // A slider's thumb is as long as the slider is thick: it has the rest of the track to travel.
            if (std::string(prop) == "ThumbImage")
                image.width = image.height = std::min(request.width, request.height);
            // A list's line pictures mark one line, not the whole list.
            if ((std::string(prop) == "ItemImage" || std::string(prop) == "SelectImage") && widget.Int("Interval") > 0)
                image.height = std::min(request.height, widget.Int("Interval"));
            requests.images.push_back(image);
        }
        const auto font = widget.props.find("FontName");
        if (font != widget.props.end() && !font->second.empty()) {
            fonts.insert(font->second);
            requests.askedBy.emplace(LowerAscii(font->second), file);
        }
    }
}

} // namespace

// Gives the form in which names are compared: lower case, backslashes, no extension.
// "Fonts/Menu.TXT" becomes "fonts\menu".
std::string DataName(const std::string& name)
{
    std::string lower = LowerAscii(name);
    std::replace(lower.begin(), lower.end(), '/', '\\');
    const size_t dot = lower.find_last_of('.');
    // With no folder in the name, npos + 1 wraps to 0, so the same test covers both cases. A dot
    // that opens the file name, as in "a\.b", is not taken for an extension.
    if (dot != std::string::npos && dot > lower.find_last_of('\\') + 1)
        lower.resize(dot);
    return lower;
}

// Finds a file without regard to case on file systems that do mind it, by listing one folder for
// each part of the name. An empty path means that some part was not found or a folder could not be
// read.
std::filesystem::path FindFile(const std::string& folder, const std::string& dataName)
{
    std::filesystem::path at(folder);
    size_t start = 0;
    while (start <= dataName.size()) {
        // The last part has no backslash after it, so npos is clamped to the length. `start` then
        // becomes the length plus one, which ends the loop.
        const size_t end = std::min(dataName.find('\\', start), dataName.size());
        const std::string part = LowerAscii(dataName.substr(start, end - start));
        std::error_code ec;
        std::filesystem::path found;
        for (auto it = std::filesystem::directory_iterator(at, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            if (LowerAscii(it->path().filename().string()) == part)
                found = it->path();
        // An empty name, or one ending in a backslash, yields an empty part that matches no entry,
        // so it ends here too.
        if (found.empty())
            return {};
        at = found;
        start = end + 1;
    }
    return at;
}

// Joins a data name to a folder with forward slashes and leaves the case as it is; FindFile is the
// one that ignores case.
std::string DataPath(const std::string& folder, const std::string& dataName)
{
    std::string relative = dataName;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return folder + "/" + relative;
}

// A 32-bit FNV-1a hash, where the multiplication is meant to wrap. Case and slash direction are
// folded first, so "Sounds/A.ogg" and "sounds\a.ogg" get the same colour and pitch on every run.
uint32_t NameHash(const std::string& name)
{
    uint32_t h = 2166136261u;
    for (char c : LowerAscii(name)) {
        h ^= static_cast<uint8_t>(c == '/' ? '\\' : c);
        h *= 16777619u;
    }
    return h;
}

uint32_t ColourFromName(const std::string& name)
{
    // Hue from the name, fairly saturated and never too dark, so neighbours tell apart.
    return Hsv(NameHash(name) % 360, 0.55, 0.85);
}

std::string ImageFileName(const std::string& name)
{
    return Extension(name).empty() ? name + ".png" : name;
}

// Builds a sound file as a wave header followed by either an Ogg Vorbis stream or plain 16-bit
// samples. An empty result means the Vorbis encoding failed.
std::vector<uint8_t> MakeTone(double seconds, double frequency, bool ogg, bool tune)
{
    constexpr int kRate = 22050;
    const std::vector<int16_t> samples = Synthesize(seconds, frequency, tune, kRate);
    // The header states the size of the decoded samples in both cases, not the length of the
    // Vorbis stream. Four seconds at 22050 are 88200 samples, so it says 176400.
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(kWaveHeaderSize);
    WriteWaveHeader(out.data(), 1, kRate, 16, dataSize);
    if (ogg) {
        const std::vector<uint8_t> vorbis = EncodeVorbis(samples, kRate);
        if (vorbis.empty())
            return {};
        out.insert(out.end(), vorbis.begin(), vorbis.end());
    } else {
        for (int16_t s : samples) {
            // Samples are written low byte first, whatever the machine's own order: -2 is 0xFFFE
            // and becomes FE FF.
            out.push_back(static_cast<uint8_t>(s & 0xFF));
            out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xFF));
        }
    }
    return out;
}

std::vector<uint8_t> MakeTheoraClip(int width, int height, int frames)
{
    std::vector<uint8_t> out;
    th_info info;
    th_info_init(&info);
    // Theora codes whole blocks of 16 by 16, so the frame is rounded up to a multiple of 16 while
    // the picture size keeps the true dimensions. A width of 250 gives a frame of 256.
    info.frame_width = static_cast<ogg_uint32_t>((width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.pic_x = info.pic_y = 0;
    info.fps_numerator = 12;
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // A target bitrate of 0 lets the quality setting steer the encoder instead.
    info.target_bitrate = 0;
    info.quality = 32;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder)
        return out;
    ogg_stream_state os;
    ogg_stream_init(&os, 2);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    auto take = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    // The first header packet on a page of its own, the rest flushed before any picture.
    bool first = true;
    // The call hands out one header packet at a time and returns 0 when there are no more. All of
    // them must be taken before the first picture is submitted.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&os, &packet);
        if (first) {
            while (ogg_stream_flush(&os, &page) != 0)
                take(page);
            first = false;
        }
    }
    while (ogg_stream_flush(&os, &page) != 0)
        take(page);

    const int fw = (width + 15) & ~15, fh = (height + 15) & ~15;
    // In 4:2:0 the two colour planes have half the width and half the height of the brightness
    // plane: for 320 by 240 that is 76800 bytes against 19200 each.
    std::vector<uint8_t> y(static_cast<size_t>(fw) * fh), cb(static_cast<size_t>(fw / 2) * (fh / 2)),
        cr(cb.size());
    for (int f = 0; f < frames; ++f) {
        // A bar sweeping across a shifting gradient: enough motion to see the clip play.
        for (int row = 0; row < fh; ++row)
            for (int col = 0; col < fw; ++col) {
                // The bar's middle moves from the left edge across the frame as `f` grows. At
                // frame 12 of 24 with a width of 320 it is at column 160, and the bar covers
                // columns 141 to 179.
                const bool bar = std::abs(col - (f * fw) / std::max(1, frames)) < fw / 16;
                y[static_cast<size_t>(row) * fw + col] = bar ? 235 : static_cast<uint8_t>(40 + (row * 120) / fh);
            }
        // The colour drifts with time while the brightness gradient stands still: at frame 12 of
        // 24 the two planes hold 148 and 130.
        std::fill(cb.begin(), cb.end(), static_cast<uint8_t>(128 + (f * 40) / std::max(1, frames)));
        std::fill(cr.begin(), cr.end(), static_cast<uint8_t>(150 - (f * 40) / std::max(1, frames)));
        th_ycbcr_buffer buffer;
        buffer[0] = {fw, fh, fw, y.data()};
        buffer[1] = {fw / 2, fh / 2, fw / 2, cb.data()};
        buffer[2] = {fw / 2, fh / 2, fw / 2, cr.data()};
        if (th_encode_ycbcr_in(encoder, buffer) != 0)
            break;
        int more;
        // The flag on the last frame marks the end of the stream. Packets are drained after every
        // picture, before the next one goes in.
        while ((more = th_encode_packetout(encoder, f == frames - 1, &packet)) > 0) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page) != 0)
                take(page);
        }
    }
    while (ogg_stream_flush(&os, &page) != 0)
        take(page);
    th_comment_clear(&comment);
    ogg_stream_clear(&os);
    th_encode_free(encoder);
    return out;
}

// Builds the hint's XML from the same code table the scene checks, so a change to the code changes
// the hint with it. Turns are 30 frames long and follow each other without overlap.
std::string ButtonsHintAnimation()
{
    // Each button flushes red and fades back in its turn; before its turn it stays as it is.
    constexpr int kTurn = 30;
    const auto key = [](int frame, const char* value) {
        return "    <Key frame=\"" + std::to_string(frame) + "\" value=\"" + value + "\" flags=\"0\" />\n";
    };
    std::string xml = "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n";
    int turn = 0;
    for (int button : TScreen_3_3::kConnectionCode) {
        const int start = turn++ * kTurn;
        xml += "  <Track name=\"zoom_4_button_" + std::to_string(button) + "|Color\" propertytype=\"2\" controllertype=\"1\">\n";
        // The key one frame before the turn holds the button white until then; without it the
        // colour could blend slowly from frame 0. The second button gets keys at 0, 29, 30 and 60.
        // The first starts at 0 and needs no lead-in.
        if (start > 0)
            xml += key(0, "0xffffffff") + key(start - 1, "0xffffffff");
        xml += key(start, "0xffff8080") + key(start + kTurn, "0xffffffff") + "  </Track>\n";
    }
    const std::string end = std::to_string(turn * kTurn);
    xml += "  <WorkingRange start=\"0\" end=\"" + end + "\" />\n  <TotalRange start=\"0\" end=\"" + end +
           "\" />\n</AnimationContainer>\n";
    return xml;
}

DataRequests ScanDataFolder(const std::string& sourceDir)
{
    DataRequests requests;
    std::set<std::string> sounds, fonts;
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(sourceDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && EndsWith(it->path().string(), ".xml"))
            files.push_back(it->path());
    // Directory order is not specified, and the order of the files decides which layout is
    // recorded as the asker and which request is kept first. Sorting makes repeated runs agree.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        TiXmlDocument doc;
        // A file that does not parse adds no requests and is not reported here.
        if (!doc.LoadFile(file.string().c_str()))
            continue;
        const TiXmlElement* root = doc.RootElement();
        if (!root)
            continue;
        std::string name = fs::relative(file, sourceDir, ec).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        std::vector<LayoutWidget> widgets;
        CollectWidgets(root, widgets);
        // CollectLayout knows only the relative name, so the requests it has just added are found
        // by their index and given the full path of their file.
        const size_t firstNew = requests.images.size();
        CollectLayout(widgets, name, requests, fonts);
        for (size_t i = firstNew; i < requests.images.size(); ++i)
            requests.images[i].source = file.string();
        CollectSounds(root, name, sounds, requests.askedBy);
    }
    for (ImageRequest& image : requests.images)
        image.dataDir = sourceDir;
    requests.sounds.assign(sounds.begin(), sounds.end());
    requests.fonts.assign(fonts.begin(), fonts.end());
    return requests;
}

// Merges the requests into one per picture file, keyed by the lower-case name with its extension.
// The first request supplies the widget, the layout and the place; later ones can only enlarge the
// size or fill in pointer and button facts.
std::map<std::string, ImageRequest> PicturesToPaint(const std::vector<ImageRequest>& requests)
{
    std::map<std::string, ImageRequest> images;
    for (const ImageRequest& r : requests) {
        // Indexing creates an empty request on first sight, and its empty name tells a new entry
        // from one already kept.
        ImageRequest& kept = images[LowerAscii(ImageFileName(r.name))];
        if (kept.name.empty()) {
            kept = r;
            kept.name = ImageFileName(r.name);
            continue;
        }
        // Each measure grows on its own: requests of 100 by 40 and 80 by 60 make a picture of 100
        // by 60, large enough for both uses.
        kept.width = std::max(kept.width, r.width);
        kept.height = std::max(kept.height, r.height);
        kept.frames = std::max(kept.frames, r.frames);
        // A negative pointerX means none has been given yet, so the first request that has a
        // pointer sets it and later ones do not move it.
        if (kept.pointerX < 0) {
            kept.pointerX = r.pointerX;
            kept.pointerY = r.pointerY;
        }
        if (r.button) {
            // The picture counts as labelled only if every button using it has a label over it.
            // One labelled and one unlabelled button give false. Requests that are not buttons
            // have no say.
            kept.labelled = kept.button ? kept.labelled && r.labelled : r.labelled;
            kept.button = true;
        }
    }
    return images;
}

SampleDataReport GenerateSampleData(const std::string& sourceDir, const std::string& outDir)
{
    SampleDataReport report;
    std::error_code ec;
    fs::create_directories(outDir, ec);

    // The hand-authored files, as they stand.
    std::set<std::string> authored;
    for (auto it = fs::recursive_directory_iterator(sourceDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        // The path below the source folder is kept, so the output mirrors the folder structure.
        const fs::path relative = fs::relative(it->path(), sourceDir);
        std::ifstream in(it->path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!WriteIfChanged(fs::path(outDir) / relative, bytes.data(), bytes.size()))
            report.errors.push_back("cannot copy " + relative.string());
        std::string name = relative.string();
        std::replace(name.begin(), name.end(), '/', '\\');
        // The lower-case, backslashed form matches the keys of PicturesToPaint and the lookups for
        // fonts and sounds below, which is what lets a copied file take precedence over a
        // generated one.
        authored.insert(LowerAscii(name));
        report.copied.push_back(name);
    }

    const DataRequests requests = ScanDataFolder(sourceDir);

    // The generator's button hint lights the buttons in the order the scene checks.
    const std::string hint = ButtonsHintAnimation();
    // This is written after the copying and without asking `authored`, so it replaces a copied
    // file at the same path.
    if (!WriteIfChanged(DataPath(outDir, "screen\\screen_3_3\\zoom_4\\buttons_hint.xml"), hint.data(), hint.size()))
        report.errors.push_back("cannot write the generator's button hint");

    const std::map<std::string, ImageRequest> images = PicturesToPaint(requests.images);
    // Buttons carry their action's wording from the workbook.
    const WorkbookTexts texts = ReadWorkbookTexts(DataPath(sourceDir, "loc.xml"));
    std::string captions;
    for (const auto& [key, r] : images) {
        if (authored.count(key))
            continue;
        std::vector<Caption> written;
        const Rgba picture = PaintPicture(r, texts, &written);
        // The picture holds its frames side by side, and the record gives the width of one frame:
        // 400 pixels with 4 frames are recorded as 100.
        const int frameWidth = picture.width / std::max(1, r.frames);
        // One line per caption, separated by tabs: picture name, frame width, height, then the
        // caption's x, y, width, height and text. A reader relies on this order.
        for (const Caption& c : written)
            captions += r.name + '\t' + std::to_string(frameWidth) + '\t' + std::to_string(picture.height) + '\t' +
                        std::to_string(c.x) + '\t' + std::to_string(c.y) + '\t' + std::to_string(c.width) + '\t' +
                        std::to_string(c.height) + '\t' + c.text + '\n';
        // The extension in the name picks the encoder. Any other extension leaves `bytes` empty
        // and so ends up as an error in the report.
        const std::string ext = Extension(r.name);
        std::vector<uint8_t> bytes;
        if (ext == ".png")
            bytes = EncodePng(picture);
        else if (ext == ".jpg" || ext == ".jpeg")
            bytes = EncodeJpeg(picture);
        if (bytes.empty() || !WriteIfChanged(DataPath(outDir, r.name), bytes))
            report.errors.push_back("cannot make picture " + r.name);
        else
            report.pictures.push_back(r.name);
    }

    // The record of what the pictures write, for the data check to read.
    if (!WriteIfChanged(DataPath(outDir, kCaptionsFile), captions.data(), captions.size()))
        report.errors.push_back(std::string("cannot write ") + kCaptionsFile);

    // Fonts: every font a layout names, plus the default one. The game opens a font by its name as
    // it stands, from the language folder under "fonts\" (language 0 is the one it runs in).
    std::set<std::string> fontNames(requests.fonts.begin(), requests.fonts.end());
    fontNames.insert("fonts\\sample.txt");
    for (const std::string& named : fontNames) {
        // Resolving the language folder comes before the check against the copied files, since
        // those are listed under their full path.
        const std::string name = LanguageFontPath(named, 0);
        if (authored.count(LowerAscii(name)))
            continue;
        // A trailing number in the name gives its pixel size ("fonts\menu18").
        const std::string base = BaseName(name);
        // Steps back over the trailing digits: "menu18" stops at 4 and gives 18, while "sample"
        // has none and gets 16. The clamp turns a number like 100 into 64.
        size_t digits = base.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1])))
            --digits;
        int size = digits < base.size() ? std::atoi(base.c_str() + digits) : 16;
        size = std::clamp(size, 8, 64);
        std::string error;
        if (MakeFont(outDir, name, size, &error))
            report.fonts.push_back(name);
        else
            report.errors.push_back(error);
    }

    // Sounds: the effect table, the music tracks and whatever the data names.
    std::set<std::string> soundNames(requests.sounds.begin(), requests.sounds.end());
    // The table has no count; a row whose file is null ends it.
    for (const SoundEffectRow* row = SoundEffectTable; row->file; ++row)
        soundNames.insert(std::string("sounds\\") + row->file);
    static const char* const kMusic[] = {"music\\empty.ogg", "music\\menu.ogg", "music\\search.ogg",
                                         "music\\search2.ogg", "music\\intro.ogg"};
    std::set<std::string> tunes;
    for (const char* m : kMusic) {
        soundNames.insert(m);
        tunes.insert(LowerAscii(m));
    }
    for (const std::string& name : soundNames) {
        if (authored.count(LowerAscii(name)))
            continue;
        // Music tracks and anything in a "trailer" folder get a four-second tune, and other sounds
        // a tone of 0.4 seconds.
        const bool tune = tunes.count(LowerAscii(name)) || LowerAscii(name).find("\\trailer\\") != std::string::npos;
        // The name picks one of 24 semitones from 220 Hz up, so different sounds can be told apart
        // by ear and stay the same between runs. Step 12 gives 440 Hz.
        const double frequency = 220.0 * std::pow(2.0, (NameHash(name) % 24) / 12.0);
        const std::vector<uint8_t> bytes = MakeTone(tune ? 4.0 : 0.4, frequency, Extension(name) == ".ogg", tune);
        if (bytes.empty() || !WriteIfChanged(DataPath(outDir, name), bytes))
            report.errors.push_back("cannot make sound " + name);
        else
            report.sounds.push_back(name);
    }

    // The intro film and the window icon.
    const std::vector<uint8_t> clip = MakeTheoraClip(320, 240, 24);
    if (clip.empty() || !WriteIfChanged(DataPath(outDir, "video\\intro.ogg"), clip))
        report.errors.push_back("cannot make video\\intro.ogg");
    else
        report.videos.push_back("video\\intro.ogg");
    // The icon has no layout to ask for it, so its request is filled in by hand. The name only
    // tells the painter what to draw; the file name is given separately below.
    ImageRequest sun;
    sun.name = "sun";
    sun.width = sun.height = 32;
    const std::vector<uint8_t> icon = EncodePng(PaintPicture(sun, texts));
    if (icon.empty() || !WriteIfChanged(DataPath(outDir, "icon.png"), icon))
        report.errors.push_back("cannot make icon.png");
    else
        report.pictures.push_back("icon.png");
    return report;
}

} // namespace Vyrn
