#include "tools/SampleData.h"

#include "render/ImageFont.h"
#include "sound/SoundEffects.h"
#include "sound/SoundFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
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

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

std::string Extension(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return Lower(name.substr(dot));
}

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
    if (fs::exists(path, ec) && fs::file_size(path, ec) == size) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> old(size);
        if (in.read(old.data(), static_cast<std::streamsize>(size)) && std::memcmp(old.data(), data, size) == 0)
            return true;
    }
    fs::create_directories(path.parent_path(), ec);
    // Written beside and renamed, so a reader never sees half a file.
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size)))
            return false;
    }
    fs::rename(temp, path, ec);
    return !ec;
}

bool WriteIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    return WriteIfChanged(path, bytes.data(), bytes.size());
}

// ---- pictures ----

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB

    Rgba(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The one installed face every label and font is cut from.
class Face {
public:
    Face()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            return;
        const std::string file = FindFile();
        if (file.empty() || FT_New_Face(m_library, file.c_str(), 0, &m_face) != 0)
            m_face = nullptr;
    }
    ~Face()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_Face Get() const { return m_face; }

private:
    static std::string FindFile()
    {
        std::string file;
        FcConfig* config = FcInitLoadConfigAndFonts();
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
        return file;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

Face& TheFace()
{
    static Face face;
    return face;
}

// Draws text in one colour, its top-left corner at (x, y), clipped to the picture; returns its width.
int DrawText(Rgba& image, const std::string& text, int pixelSize, int x, int y, uint32_t colour, bool measureOnly)
{
    FT_Face face = TheFace().Get();
    if (!face)
        return 0;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    int penX = x;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        if (!measureOnly) {
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    const int px = penX + g->bitmap_left + static_cast<int>(col);
                    const int py = y + ascent - g->bitmap_top + static_cast<int>(row);
                    if (px < 0 || py < 0 || px >= image.width || py >= image.height)
                        continue;
                    const uint32_t a = g->bitmap.buffer[row * g->bitmap.pitch + col];
                    uint32_t& dst = image.At(px, py);
                    uint32_t out = dst & 0xFF000000;
                    for (int shift = 0; shift < 24; shift += 8) {
                        const uint32_t d = (dst >> shift) & 0xFF;
                        const uint32_t s = (colour >> shift) & 0xFF;
                        out |= ((s * a + d * (255 - a)) / 255) << shift;
                    }
                    dst = out;
                }
        }
        penX += static_cast<int>(g->advance.x >> 6);
    }
    return penX - x;
}

std::vector<uint8_t> EncodePng(const Rgba& image)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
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

std::vector<uint8_t> EncodeJpeg(const Rgba& image)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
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
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A filled picture with a darker frame and the image's folder and name written across it.
Rgba MakePicture(const std::string& name, int width, int height)
{
    const uint32_t colour = ColourFromName(name);
    Rgba image(width, height, colour);
    const uint32_t frame = 0xFF000000 | ((colour >> 1) & 0x7F7F7F);
    for (int x = 0; x < width; ++x)
        image.At(x, 0) = image.At(x, height - 1) = frame;
    for (int y = 0; y < height; ++y)
        image.At(0, y) = image.At(width - 1, y) = frame;
    // The folder and the name: the same name in many folders ("logo") stays told apart.
    std::string label = name.substr(0, name.size() - Extension(name).size());
    const size_t last = label.find_last_of("\\/");
    if (last != std::string::npos && last > 0) {
        const size_t before = label.find_last_of("\\/", last - 1);
        label = label.substr(before == std::string::npos ? 0 : before + 1);
    }
    const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    const uint32_t ink = (r * 299 + g * 587 + b * 114) / 1000 > 128 ? 0xFF000000 : 0xFFFFFFFF;
    int size = std::clamp(height / 4, 8, 28);
    int textWidth = DrawText(image, label, size, 0, 0, ink, true);
    while (size > 6 && textWidth > width - 4) {
        --size;
        textWidth = DrawText(image, label, size, 0, 0, ink, true);
    }
    DrawText(image, label, size, (width - textWidth) / 2, (height - size) / 2, ink, false);
    return image;
}

// ---- fonts ----

// Cuts printable ASCII from the face into one strip and writes the descriptor beside it.
bool MakeFont(const std::string& outDir, const std::string& descriptorName, int pixelSize, std::string* error)
{
    FT_Face face = TheFace().Get();
    if (!face) {
        *error = "no installed face for " + descriptorName;
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int height = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6) + 1;

    struct Cell {
        int code, x, width, advance, left;
    };
    std::vector<Cell> cells;
    int stripWidth = 0;
    for (int c = 33; c < 127; ++c) {
        // Characters the descriptor language quotes, escapes or ends a command with stay out.
        if (std::strchr("\"'\\;#", c))
            continue;
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0)
            continue;
        const int w = std::max(1, static_cast<int>(face->glyph->bitmap.width));
        cells.push_back({c, stripWidth, w, static_cast<int>(face->glyph->advance.x >> 6), face->glyph->bitmap_left});
        stripWidth += w + 1;
    }
    Rgba strip(std::max(1, stripWidth), height, 0x00FFFFFF);
    for (const Cell& cell : cells) {
        FT_Load_Char(face, static_cast<FT_ULong>(cell.code), FT_LOAD_RENDER);
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int py = ascent - g->bitmap_top + static_cast<int>(row);
                if (py < 0 || py >= height)
                    continue;
                const uint32_t a = g->bitmap.buffer[row * g->bitmap.pitch + col];
                strip.At(cell.x + static_cast<int>(col), py) = (a << 24) | 0xFFFFFF;
            }
    }
    FT_Load_Char(face, ' ', FT_LOAD_DEFAULT);
    const int spaceAdvance = static_cast<int>(face->glyph->advance.x >> 6);

    const std::string extension = Extension(descriptorName);
    const std::string imageName = descriptorName.substr(0, descriptorName.size() - extension.size()) + ".png";
    std::string chars, rects, widths, offsets;
    for (const Cell& cell : cells) {
        const char c = static_cast<char>(cell.code);
        chars += std::string(" '") + c + "'";
        rects += " (" + std::to_string(cell.x) + " 0 " + std::to_string(cell.width) + " " + std::to_string(height) + ")";
        widths += " " + std::to_string(cell.advance);
        offsets += " (" + std::to_string(cell.left) + " 0)";
    }
    std::string text;
    text += "# Cut from an installed face by the sample-data generator.\n";
    text += "Define Face \"" + BaseName(imageName) + ".png\";\n";
    text += "SetDefaultPointSize " + std::to_string(pixelSize) + ";\n";
    text += "CreateLayer Main;\n";
    text += "LayerSetImage Main Face;\n";
    text += "LayerSetImageMap Main (" + chars + ") (" + rects + ");\n";
    text += "LayerSetCharWidths Main (' '" + chars + ") (" + std::to_string(spaceAdvance) + widths + ");\n";
    text += "LayerSetCharOffsets Main (" + chars + ") (" + offsets + ");\n";
    text += "LayerSetAscent Main " + std::to_string(ascent) + ";\n";
    text += "LayerSetHeight Main " + std::to_string(height) + ";\n";
    const std::vector<uint8_t> png = EncodePng(strip);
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
    const size_t noteLength = static_cast<size_t>(rate / 4);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double f = tune ? frequency * kSteps[(i / noteLength) % 8] : frequency;
        phase += 2.0 * kPi * f / rate;
        const size_t inNote = tune ? i % noteLength : i;
        const size_t noteSize = tune ? noteLength : count;
        const double attack = std::min(1.0, static_cast<double>(inNote) / (rate * 0.01));
        const double release = std::min(1.0, static_cast<double>(noteSize - inNote) / (rate * 0.02));
        samples[i] = static_cast<int16_t>(std::sin(phase) * 9000.0 * attack * release);
    }
    return samples;
}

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
    while (ogg_stream_flush(&os, &page) != 0)
        take(page);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t chunk = std::min<size_t>(4096, samples.size() - pos);
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i)
                buffer[0][i] = samples[pos + i] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            pos += chunk;
        }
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

// A stable small number from a name, for pitches.
uint32_t Hash(const std::string& name)
{
    uint32_t h = 2166136261u;
    for (char c : Lower(name)) {
        h ^= static_cast<uint8_t>(c == '/' ? '\\' : c);
        h *= 16777619u;
    }
    return h;
}

void CollectValues(const TiXmlElement* element, DataRequests& requests, std::set<std::string>& sounds,
                   std::set<std::string>& fonts)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const std::string value = a->Value();
        const std::string lower = Lower(value);
        if ((EndsWith(lower, ".ogg") || EndsWith(lower, ".wav")) &&
            (lower.rfind("sounds\\", 0) == 0 || lower.rfind("music\\", 0) == 0))
            sounds.insert(value);
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::string(child->Value()) == "Widget") {
            // Properties are child elements with a "value"; images are sized from the widget.
            std::map<std::string, std::string> props;
            for (const TiXmlElement* p = child->FirstChildElement(); p; p = p->NextSiblingElement())
                if (const char* v = p->Attribute("value"))
                    props[p->Value()] = v;
            const int width = props.count("Width") ? std::atoi(props["Width"].c_str()) : 0;
            const int height = props.count("Height") ? std::atoi(props["Height"].c_str()) : 0;
            static const char* const kImageProps[] = {"Image",        "HoverImage", "MaskImage",  "CheckedImage",
                                                      "UnCheckedImage", "TrackImage", "ThumbImage", "ItemImage",
                                                      "SelectImage"};
            for (const char* prop : kImageProps) {
                const auto it = props.find(prop);
                if (it != props.end() && !it->second.empty())
                    requests.images.push_back({it->second, width, height});
            }
            const auto font = props.find("FontName");
            if (font != props.end() && !font->second.empty())
                fonts.insert(font->second);
        }
        CollectValues(child, requests, sounds, fonts);
    }
}

} // namespace

std::string DataPath(const std::string& folder, const std::string& dataName)
{
    std::string relative = dataName;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return folder + "/" + relative;
}

uint32_t ColourFromName(const std::string& name)
{
    // Hue from the name, fairly saturated and never too dark, so neighbours tell apart.
    const uint32_t h = Hash(name);
    const double hue = (h % 360) / 60.0;
    const double s = 0.55, v = 0.85;
    const double c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    auto byte = [&](double f) { return static_cast<uint32_t>(std::lround((f + m) * 255)); };
    return 0xFF000000 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

std::string ImageFileName(const std::string& name)
{
    return Extension(name).empty() ? name + ".png" : name;
}

std::vector<uint8_t> MakeTone(double seconds, double frequency, bool ogg, bool tune)
{
    constexpr int kRate = 22050;
    const std::vector<int16_t> samples = Synthesize(seconds, frequency, tune, kRate);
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
    std::vector<uint8_t> y(static_cast<size_t>(fw) * fh), cb(static_cast<size_t>(fw / 2) * (fh / 2)),
        cr(cb.size());
    for (int f = 0; f < frames; ++f) {
        // A bar sweeping across a shifting gradient: enough motion to see the clip play.
        for (int row = 0; row < fh; ++row)
            for (int col = 0; col < fw; ++col) {
                const bool bar = std::abs(col - (f * fw) / std::max(1, frames)) < fw / 16;
                y[static_cast<size_t>(row) * fw + col] = bar ? 235 : static_cast<uint8_t>(40 + (row * 120) / fh);
            }
        std::fill(cb.begin(), cb.end(), static_cast<uint8_t>(128 + (f * 40) / std::max(1, frames)));
        std::fill(cr.begin(), cr.end(), static_cast<uint8_t>(150 - (f * 40) / std::max(1, frames)));
        th_ycbcr_buffer buffer;
        buffer[0] = {fw, fh, fw, y.data()};
        buffer[1] = {fw / 2, fh / 2, fw / 2, cb.data()};
        buffer[2] = {fw / 2, fh / 2, fw / 2, cr.data()};
        if (th_encode_ycbcr_in(encoder, buffer) != 0)
            break;
        int more;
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
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        TiXmlDocument doc;
        if (!doc.LoadFile(file.string().c_str()))
            continue;
        if (const TiXmlElement* root = doc.RootElement())
            CollectValues(root, requests, sounds, fonts);
    }
    requests.sounds.assign(sounds.begin(), sounds.end());
    requests.fonts.assign(fonts.begin(), fonts.end());
    return requests;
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
        const fs::path relative = fs::relative(it->path(), sourceDir);
        std::ifstream in(it->path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!WriteIfChanged(fs::path(outDir) / relative, bytes.data(), bytes.size()))
            report.errors.push_back("cannot copy " + relative.string());
        std::string name = relative.string();
        std::replace(name.begin(), name.end(), '/', '\\');
        authored.insert(Lower(name));
        report.copied.push_back(name);
    }

    const DataRequests requests = ScanDataFolder(sourceDir);

    // One picture per image name; the largest widget showing it sets its size.
    std::map<std::string, ImageRequest> images;
    for (const ImageRequest& r : requests.images) {
        ImageRequest& kept = images[Lower(ImageFileName(r.name))];
        if (kept.name.empty())
            kept.name = ImageFileName(r.name);
        kept.width = std::max(kept.width, r.width);
        kept.height = std::max(kept.height, r.height);
    }
    for (auto& [key, r] : images) {
        if (authored.count(key))
            continue;
        const Rgba picture = MakePicture(r.name, r.width > 0 ? r.width : 64, r.height > 0 ? r.height : 64);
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

    // Fonts: every font a layout names, plus the default one. The game opens a font by its name as
    // it stands, from the language folder under "fonts\" (language 0 is the one it runs in).
    std::set<std::string> fontNames(requests.fonts.begin(), requests.fonts.end());
    fontNames.insert("fonts\\sample.txt");
    for (const std::string& named : fontNames) {
        const std::string name = LanguageFontPath(named, 0);
        if (authored.count(Lower(name)))
            continue;
        // A trailing number in the name gives its pixel size ("fonts\menu18").
        const std::string base = BaseName(name);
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
    for (const SoundEffectRow* row = SoundEffectTable; row->file; ++row)
        soundNames.insert(std::string("sounds\\") + row->file);
    static const char* const kMusic[] = {"music\\empty.ogg", "music\\menu.ogg", "music\\search.ogg",
                                         "music\\search2.ogg", "music\\intro.ogg"};
    std::set<std::string> tunes;
    for (const char* m : kMusic) {
        soundNames.insert(m);
        tunes.insert(Lower(m));
    }
    for (const std::string& name : soundNames) {
        if (authored.count(Lower(name)))
            continue;
        const bool tune = tunes.count(Lower(name)) || Lower(name).find("\\trailer\\") != std::string::npos;
        const double frequency = 220.0 * std::pow(2.0, (Hash(name) % 24) / 12.0);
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
    const std::vector<uint8_t> icon = EncodePng(MakePicture("icon", 32, 32));
    if (icon.empty() || !WriteIfChanged(DataPath(outDir, "icon.png"), icon))
        report.errors.push_back("cannot make icon.png");
    else
        report.pictures.push_back("icon.png");
    return report;
}

} // namespace Vyrn
