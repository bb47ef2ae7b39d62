/*
 * Decides whether the display can draw through Direct3D and keeps the outcome as a failure reason,
 * a warning and a first-test flag. TestD3D runs Init, which gathers adapter facts through a
 * D3DTestSystem, looks for a stored outcome and otherwise creates the device and textures.
 * RunTests then draws its scenes into the render target, and the pixels read back replace the
 * source image in m_TestImage before they are checked. Failing calls travel as TestException up to
 * Init or DrawTestScene, which turn them into the failure reason. Cleanup must run while m_pSystem
 * is still set, or the system is not closed.
 */
#include "render/D3DTest.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "core/DirectXErrors.h"
#include "core/VyrnUtil.h"
#include "platform/FileSystem.h"
#include "render/D3DInterface.h"

namespace Vyrn {

// Init sets this from the formats the device lists, just before it creates the textures;
// DrawTestTile relies on it to write texels of the matching size.
bool gUse32BitTextures = false;

namespace {

// ReadCachedResults rejects stored results with any other number, so changing this forces a new
// test on every configuration.
constexpr uint32_t kResultsVersion = 2;
constexpr uint32_t kTextLimit = 4096;
// Side of the square test textures in texels, and so the step in which an image is cut into quads.
constexpr int32_t kTile = 64;

// Squared distance of the red, green and blue bytes; alpha is ignored. Against the checks' limit
// of 768, a pixel that is 16 off in all three channels still passes (3 * 256 = 768), and one
// channel alone may be 27 off (729) but not 28 (784).
int32_t SquaredDistance(uint32_t pixel, uint32_t rgb)
{
    const int32_t dr = static_cast<int32_t>((pixel >> 16) & 0xFF) - static_cast<int32_t>((rgb >> 16) & 0xFF);
    const int32_t dg = static_cast<int32_t>((pixel >> 8) & 0xFF) - static_cast<int32_t>((rgb >> 8) & 0xFF);
    const int32_t db = static_cast<int32_t>(pixel & 0xFF) - static_cast<int32_t>(rgb & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The calendar year of a Unix time (days to civil date, proleptic Gregorian).
int32_t YearOfUnixTime(int64_t seconds)
{
    // Division truncates towards zero, so a negative time with a remainder needs one day less: -1
    // second belongs to day -1, not day 0.
    int64_t days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    // Day 0 moves to 1 March of year 0, which puts the leap day at the end of each counted year.
    // Unix time 0 becomes day 719468: era 4, day 135080 of the era, year 369 of the era, day 306
    // of that year.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the March before, so they add
    // one. For Unix time 0, mp is 10 and the month 1, giving 369 + 1600 + 1 = 1970.
    return static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Enumeration callback: the context points to Init's format mask, and each format adds its bit.
// Returning D3DENUMRET_OK keeps the enumeration going, so the mask ends up covering all the listed
// formats.
swdev::HRESULT AddTestFormat(swdev::PixelFormatDesc* format, void* context)
{
    *static_cast<uint32_t*>(context) |= static_cast<uint32_t>(ClassifyTextureFormat(*format));
    return swdev::D3DENUMRET_OK;
}

// The device reads these vertices as raw memory described by D3DFVF_TLVERTEX, so the order and
// size of the fields must stay as they are. Positions are already in screen pixels.
struct TLVertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

} // namespace

// --- The game's test system ---

DirectDrawTestSystem::DirectDrawTestSystem(plat::DirectDraw* directDraw, plat::HWND window)
    : m_given(directDraw), m_window(window)
{
}

DirectDrawTestSystem::~DirectDrawTestSystem()
{
    Close();
}

// OpenDirectDraw calls the looked-up function without testing it, so this must have returned true
// first. A given object makes the function unnecessary.
bool DirectDrawTestSystem::HasDirectDraw()
{
    return m_given || plat::LookUpDirectDraw().directDrawCreateEx;
}

swdev::HRESULT DirectDrawTestSystem::OpenDirectDraw()
{
    if (m_given) {
        // The extra reference balances the Release in Close, which then works the same for a given
        // object and a created one.
        m_given->AddRef();
        m_pDD = m_given;
        return swdev::D3D_OK;
    }
    void* created = nullptr;
    const swdev::HRESULT result =
        plat::LookUpDirectDraw().directDrawCreateEx(nullptr, &created, plat::IID_IDirectDraw7, nullptr);
    // Stored before the result is looked at; created starts as null, and Close skips a null
    // object.
    m_pDD = static_cast<plat::DirectDraw*>(created);
    return result;
}

bool DirectDrawTestSystem::ProbeAdapter(AdapterGuid& guid, std::string& driver, std::string& description)
{
    return ProbeD3D8Adapter(guid, driver, description);
}

swdev::HRESULT DirectDrawTestSystem::GetDeviceIdentifier(AdapterGuid& guid, std::string& driver,
                                                         std::string& description)
{
    plat::DDDEVICEIDENTIFIER2 identifier;
    const swdev::HRESULT result = m_pDD->GetDeviceIdentifier(&identifier, 0);
    if (result < 0)
        return result;
    // The identifier's bytes as Windows lays the GUID out: little-endian words, then the eight bytes.
    const plat::SurfaceGuid& g = identifier.guidDeviceIdentifier;
    // Shifting the words out byte by byte fixes the order whatever the machine's own: data1 of
    // 0x12345678 is stored as 78 56 34 12. The order has to stay stable because ReadCachedResults
    // compares these bytes with the ones in the registry.
    uint8_t* out = guid.m_bytes;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(g.data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        out[4 + i] = static_cast<uint8_t>(g.data2 >> (8 * i));
        out[6 + i] = static_cast<uint8_t>(g.data3 >> (8 * i));
    }
    std::memcpy(out + 8, g.data4, 8);
    // The last byte is forced to 0 so that the string assignments below stop inside the arrays.
    identifier.szDriver[sizeof(identifier.szDriver) - 1] = 0;
    identifier.szDescription[sizeof(identifier.szDescription) - 1] = 0;
    driver = identifier.szDriver;
    description = identifier.szDescription;
    return result;
}

swdev::HRESULT DirectDrawTestSystem::GetAvailableVidMem(uint32_t& total, uint32_t& free)
{
    plat::DDSCAPS2 caps;
    caps.dwCaps = plat::DDSCAPS_VIDEOMEMORY;
    return m_pDD->GetAvailableVidMem(&caps, &total, &free);
}

void DirectDrawTestSystem::GetDesktopMode(int32_t& bitsPerPixel, int32_t& width, int32_t& height)
{
    bitsPerPixel = static_cast<int32_t>(m_pDD->DisplayFormat().dwRGBBitCount);
    width = plat::GetSystemMetrics(plat::SM_CXSCREEN);
    height = plat::GetSystemMetrics(plat::SM_CYSCREEN);
}

std::string DirectDrawTestSystem::GetSystemFolder()
{
    // No system folder holds drivers here; a bare driver name is looked for beside the program.
    return AddTrailingSlash(plat::GetModuleFolder());
}

swdev::HRESULT DirectDrawTestSystem::QueryDirect3D(swdev::Direct3D7** out)
{
    return swdev::Direct3DCreate7(out);
}

swdev::HRESULT DirectDrawTestSystem::SetCooperativeLevelNormal()
{
    return m_pDD->SetCooperativeLevel(m_window, plat::DDSCL_NORMAL);
}

swdev::HRESULT DirectDrawTestSystem::CreateRenderTarget(int32_t width, int32_t height, swdev::RenderTarget** out)
{
    plat::DDSURFACEDESC2 desc;
    desc.dwSize = plat::kDDSurfaceDesc2Size;
    // Only the fields named by these flags count as filled in. No pixel format is given, so the
    // surface takes the display's.
    desc.dwFlags = plat::DDSD_CAPS | plat::DDSD_HEIGHT | plat::DDSD_WIDTH;
    desc.dwWidth = static_cast<uint32_t>(width);
    desc.dwHeight = static_cast<uint32_t>(height);
    desc.ddsCaps.dwCaps = plat::DDSCAPS_3DDEVICE | plat::DDSCAPS_OFFSCREENPLAIN;
    plat::DirectDrawSurface* surface = nullptr;
    const swdev::HRESULT result = m_pDD->CreateSurface(&desc, &surface, nullptr);
    if (result < 0)
        return result;
    // The previous target is replaced only once the new surface exists; on failure both it and the
    // caller's pointer stay as they were.
    delete m_pTarget;
    m_pTarget = new swdev::SurfaceRenderTarget(surface);
    surface->Release(); // the target holds its own reference
    *out = m_pTarget;
    return result;
}

// Runs from the tester's Cleanup and again from the destructor, so both pointers are cleared to
// make a second call do nothing. The target, with its surface, goes before the DirectDraw object
// that made it.
void DirectDrawTestSystem::Close()
{
    delete m_pTarget;
    m_pTarget = nullptr;
    if (m_pDD)
        m_pDD->Release();
    m_pDD = nullptr;
}

// --- Test image and checks ---

void D3DTestImage::Create(int32_t width, int32_t height)
{
    delete[] m_pBits;
    // The members describe an empty image before the allocation, so a size of 0 or below, or a
    // failing allocation, leaves no pointer to freed pixels.
    m_pBits = nullptr;
    m_nWidth = m_nHeight = 0;
    if (width > 0 && height > 0) {
        // The trailing parentheses zero the pixels.
        m_pBits = new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]();
        m_nWidth = width;
        m_nHeight = height;
    }
}

void D3DTestImage::Fill(uint32_t argb)
{
    std::fill(m_pBits, m_pBits + static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), argb);
}

void D3DTestImage::FillStripes()
{
    for (int32_t y = 0; y < m_nHeight; ++y)
        for (int32_t x = 0; x < m_nWidth; ++x)
            m_pBits[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)] =
                (x & 1) ? 0xFFFFFFFFu : 0xFF000000u;
}

// An empty image returns false with no errors counted. The comparison with the first pixel
// includes alpha, unlike the distance, and goes on after an error so that the count is complete.
bool CheckTestBlock(const D3DTestImage& image, uint32_t expectedRgb, int32_t& errors)
{
    errors = 0;
    bool uniform = true;
    const int32_t w = std::min(10, image.m_nWidth), h = std::min(10, image.m_nHeight);
    if (w <= 0 || h <= 0)
        return false;
    const uint32_t first = image.m_pBits[0];
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = image.m_pBits[static_cast<size_t>(y) * static_cast<size_t>(image.m_nWidth) + static_cast<size_t>(x)];
            if (SquaredDistance(p, expectedRgb) > 768)
                ++errors;
            uniform = uniform && p == first;
        }
    return uniform;
}

int32_t CountStripeErrors(const D3DTestImage& image)
{
    int32_t errors = 0;
    // TestClipping draws a 64-pixel image shifted by -2, which covers columns and rows 0 to 61.
    // The two beyond keep the clear colour, so counting them would report white columns as wrong.
    const int32_t w = std::min(62, image.m_nWidth), h = std::min(62, image.m_nHeight);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = image.m_pBits[static_cast<size_t>(y) * static_cast<size_t>(image.m_nWidth) + static_cast<size_t>(x)];
            if (SquaredDistance(p, (x & 1) ? 0xFFFFFFu : 0u) > 768)
                ++errors;
        }
    return errors;
}

bool ScanCardList(const char* path, const std::string& description)
{
    std::ifstream file(path);
    return file && ScanCardListText(file, description);
}

bool ScanCardListText(std::istream& list, const std::string& description)
{
    std::string line;
    while (std::getline(list, line)) {
        // Overlong lines are cut before trimming, so only their first 3999 characters are
        // compared.
        if (line.size() > 3999)
            line.resize(3999);
        const std::string card = Trim(line);
        if (!card.empty() && FindNoCase(description.c_str(), card.c_str()) >= 0)
            return true;
    }
    return false;
}

// The order of the checks matters: a match in the first list refuses the card at once, and the
// second list, when present, decides alone. Year and name count only without it, where an unknown
// year of 0 leaves the decision to the name.
bool CheckVideoCardLists(const std::string& description, int32_t driverYear)
{
    if (std::ifstream("vhwb.dat") && ScanCardList("vhwb.dat", description))
        return false;
    if (std::ifstream("vhw.dat"))
        return ScanCardList("vhw.dat", description);
    const char* text = description.c_str();
    return driverYear >= 2002 || FindNoCase(text, "nvidia") >= 0 || FindNoCase(text, "radeon") >= 0 ||
           FindNoCase(text, "ati ") >= 0;
}

// --- The tester ---

void D3DTester::CheckResult(swdev::HRESULT result, const char* operation)
{
    // Failing HRESULT values are negative, so success codes other than 0 pass. The operation text
    // ends up in the failure reason, for example "DXError - Clear: " followed by the error's name.
    if (result < 0)
        throw TestException(std::string("DXError - ") + operation + ": " +
                            GetDirectXErrorName(static_cast<uint32_t>(result)));
}

// Called at the start of Init, at the end of TestD3D and from the destructor. Each pointer is
// cleared after its release, so repeated calls and a half-finished Init release nothing twice.
void D3DTester::Cleanup()
{
    // The device goes before the target it draws on.
    if (m_pDevice)
        m_pDevice->Release();
    m_pDevice = nullptr;
    if (m_pD3D)
        m_pD3D->Release();
    m_pD3D = nullptr;
    if (m_pTexture1)
        m_pTexture1->Release();
    m_pTexture1 = nullptr;
    if (m_pTexture2)
        m_pTexture2->Release();
    m_pTexture2 = nullptr;
    // The system is closed only if OpenDirectDraw succeeded. It also owns the render target, which
    // is why the pointer below is dropped without a release.
    if (m_pSystem && m_bSystemOpen)
        m_pSystem->Close();
    m_bSystemOpen = false;
    m_pRenderTarget = nullptr;
    if (m_hKey)
        plat::RegCloseKey(m_hKey);
    m_hKey = nullptr;
}

// Returns true only for a stored pass that fits this configuration. A stored failure that fits
// clears m_bFirstTest but returns false, so the tests run again. The adapter's GUID and both
// memory limits must be set beforehand, since they are compared with the stored values.
bool D3DTester::ReadCachedResults()
{
    m_bFirstTest = true;
    if (!m_hKey)
        return false;
    auto readDword = [&](const char* name, uint32_t& value) {
        uint32_t type = 0, size = sizeof(value);
        return plat::RegQueryValue(m_hKey, name, &type, &value, &size) == plat::ERROR_SUCCESS &&
               type == plat::REG_DWORD && size == sizeof(value);
    };
    auto readText = [&](const char* name, std::string& text) {
        char buffer[kTextLimit] = {};
        uint32_t type = 0, size = kTextLimit;
        if (plat::RegQueryValue(m_hKey, name, &type, buffer, &size) != plat::ERROR_SUCCESS || type != plat::REG_SZ)
            return false;
        // The length is bounded by the size the registry reported, so text stored without a
        // terminator is still read correctly.
        text.assign(buffer, strnlen(buffer, size));
        return true;
    };
    uint32_t version = 0, minimum = 0, recommended = 0;
    // Both memory limits are part of the match, so changed requirements make the stored outcome
    // invalid.
    if (!readDword("Version", version) || version != kResultsVersion || !readDword("MinVidMemory", minimum) ||
        minimum != m_nMinVidMemory || !readDword("RecVidMemory", recommended) || recommended != m_nRecVidMemory)
        return false;
    AdapterGuid stored;
    uint32_t type = 0, size = sizeof(stored.m_bytes);
    if (plat::RegQueryValue(m_hKey, "DisplayGUID", &type, stored.m_bytes, &size) != plat::ERROR_SUCCESS ||
        size != sizeof(stored.m_bytes) || std::memcmp(stored.m_bytes, m_DisplayGUID.m_bytes, sizeof(stored.m_bytes)) != 0)
        return false;
    // These reads go straight into the outcome members. When the tests run after all, Init
    // overwrites both, so old text does not leak into the new outcome.
    if (!readText("FailureReason", m_strFailureReason) || !readText("Warning", m_strWarning))
        return false;
    m_bFirstTest = false;
    return m_strFailureReason.empty();
}

// Stores the values ReadCachedResults compares along with the outcome, so a name or type changed
// here must change there too. Without an open key nothing is kept and the next run tests again.
void D3DTester::WriteResults()
{
    if (!m_hKey)
        return;
    const uint32_t version = kResultsVersion;
    plat::RegSetValue(m_hKey, "Version", plat::REG_DWORD, &version, sizeof(version));
    plat::RegSetValue(m_hKey, "MinVidMemory", plat::REG_DWORD, &m_nMinVidMemory, sizeof(m_nMinVidMemory));
    plat::RegSetValue(m_hKey, "RecVidMemory", plat::REG_DWORD, &m_nRecVidMemory, sizeof(m_nRecVidMemory));
    plat::RegSetValue(m_hKey, "DisplayGUID", plat::REG_BINARY, m_DisplayGUID.m_bytes, sizeof(m_DisplayGUID.m_bytes));
    // The size counts the terminating zero, as REG_SZ data requires.
    plat::RegSetValue(m_hKey, "FailureReason", plat::REG_SZ, m_strFailureReason.c_str(),
                      static_cast<uint32_t>(m_strFailureReason.size() + 1));
    plat::RegSetValue(m_hKey, "Warning", plat::REG_SZ, m_strWarning.c_str(), static_cast<uint32_t>(m_strWarning.size() + 1));
}

// A driver name without a path separator is looked up in the system folder. With an empty name or
// an unreadable file time the year keeps the 0 that Init gave it.
void D3DTester::ReadDriverYear()
{
    const bool hasFolder = m_strDriver.find('/') != std::string::npos || m_strDriver.find('\\') != std::string::npos;
    const std::string path = hasFolder ? m_strDriver : m_pSystem->GetSystemFolder() + m_strDriver;
    int64_t seconds = 0;
    if (!m_strDriver.empty() && plat::GetFileLastWriteTime(path, seconds))
        m_nDriverYear = YearOfUnixTime(seconds);
}

// Returns true only when the device and textures are ready for RunTests. On false, m_bWriteResults
// tells the cases apart: still false means a stored pass or a failure before the cache was
// consulted, true means this run's own tests failed while being set up.
bool D3DTester::Init()
{
    try {
        Cleanup();
        m_nDriverYear = 0;
        // Without an application, or when the key cannot be opened, m_hKey stays null and the test
        // runs without a cache.
        if (gD3DApp) {
            const std::string key = "SOFTWARE\\" + RemoveTrailingSlash(gD3DApp->GetRegistryKey()) + "\\Test3D";
            if (plat::RegCreateKey(plat::HKEY_CURRENT_USER, key, &m_hKey) != plat::ERROR_SUCCESS)
                m_hKey = nullptr;
        }
        if (!m_pSystem->HasDirectDraw()) {
            m_strFailureReason = "No DirectDrawCreateEx";
            return false;
        }
        CheckResult(m_pSystem->OpenDirectDraw(), "DirectDrawCreateEx");
        m_bSystemOpen = true;

        // The DirectDraw identifier is asked only when the probe gives nothing. Either way the
        // GUID must be known before ReadCachedResults compares it.
        if (!m_pSystem->ProbeAdapter(m_DisplayGUID, m_strDriver, m_strDescription))
            CheckResult(m_pSystem->GetDeviceIdentifier(m_DisplayGUID, m_strDriver, m_strDescription),
                        "GetDeviceIdentifier");

        // The memory check's warnings are kept aside so that they reach the outcome when the tests run.
        std::string memoryWarning;
        uint32_t total = 0, free = 0;
        const swdev::HRESULT memory = m_pSystem->GetAvailableVidMem(total, free);
        if (memory < 0) {
            memoryWarning = FormatString("GetAvailableVidMem failed: %s",
                                         GetDirectXErrorName(static_cast<uint32_t>(memory)).c_str());
        } else {
            int32_t bits = 0, width = 0, height = 0;
            m_pSystem->GetDesktopMode(bits, width, height);
            // The desktop's own bytes are added to the reported total. A 1024 x 768 desktop at 32
            // bits takes 3145728 bytes, exactly 3 MB, so a reported 29 MB counts as 32. The shift
            // rounds down to whole megabytes, the unit of both limits.
            const int32_t desktop = static_cast<int32_t>(static_cast<int64_t>(bits / 8) * width * height);
            const uint32_t megabytes = (static_cast<uint32_t>(desktop) + total) >> 20;
            if (megabytes < m_nMinVidMemory) {
                m_strFailureReason = "Not enough video memory.";
                return false;
            }
            if (megabytes < m_nRecVidMemory)
                memoryWarning = "Low video memory.";
        }

        // A stored pass also leaves through false, with an empty failure reason, because there is
        // nothing left to draw.
        if (ReadCachedResults())
            return false;
        // From here on the outcome belongs to this run. The flag is set before anything below can
        // fail, so TestD3D keeps the m_bFirstTest value that ReadCachedResults chose.
        m_bWriteResults = true;
        m_strFailureReason.clear();
        m_strWarning = memoryWarning;

        ReadDriverYear();
        // An unsupported card is only a warning, and it replaces a memory warning since there is
        // room for one; the drawing tests still run.
        if (!CheckVideoCardLists(m_strDescription, m_nDriverYear))
            m_strWarning = FormatString("Unsupported video card: %s", m_strDescription.c_str());

        CheckResult(m_pSystem->QueryDirect3D(&m_pD3D), "QueryInterface IID_IDirect3D7");
        CheckResult(m_pSystem->SetCooperativeLevelNormal(), "SetCooperativeLevel");
        CheckResult(m_pSystem->CreateRenderTarget(100, 100, &m_pRenderTarget), "CreateSurface (Primary)");
        m_TestImage.Create(100, 100);
        CheckResult(m_pD3D->CreateDevice(swdev::DeviceKind::HAL, m_pRenderTarget, &m_pDevice), "CreateDevice");

        uint32_t formats = 0;
        CheckResult(m_pDevice->EnumTextureFormats(&AddTestFormat, &formats), "EnumTextureFormats");
        // Lacking A8R8G8B8 alone gives a warning and the tests go on with 16-bit textures; lacking
        // A4R4G4B4 as well is a failure.
        if (!(formats & PixelFormat_A8R8G8B8))
            m_strWarning = "A8R8G8B8 texture format not supported.";
        if (!(formats & (PixelFormat_A8R8G8B8 | PixelFormat_A4R4G4B4))) {
            m_strFailureReason = "A4R4G4B4 and A8R8G8B8 texture formats not supported.";
            return false;
        }
        gUse32BitTextures = (formats & PixelFormat_A8R8G8B8) != 0;

        const swdev::PixelFormatDesc format =
            gUse32BitTextures ? swdev::TextureFormatA8R8G8B8() : swdev::TextureFormatA4R4G4B4();
        CheckResult(m_pD3D->CreateTexture(kTile, kTile, format, &m_pTexture1), "CreateSurface (TextureSurface1)");
        CheckResult(m_pD3D->CreateTexture(kTile, kTile, format, &m_pTexture2), "CreateSurface (TextureSurfacd2)");
        return true;
    } catch (const TestException& e) {
        // Objects created before the throw stay in the members until TestD3D calls Cleanup.
        m_strFailureReason = e.m_strMessage;
        return false;
    }
}

// Copies one tile of m_TestImage into the first texture and draws it as a quad at the tile's place
// plus the offset. The tile's corner must lie inside the image, and the call must come between
// BeginTest and EndScene.
void D3DTester::DrawTestTile(int32_t tileX, int32_t tileY, int32_t offsetX, int32_t offsetY, uint32_t diffuse)
{
    swdev::LockedRect locked;
    CheckResult(m_pTexture1->Lock(swdev::DDLOCK_WAIT | swdev::DDLOCK_WRITEONLY, locked), "Lock Texture");
    // Tiles at the right and bottom edges may be partial: in an image 100 wide, the tile at 64 has
    // min(64, 36) = 36 columns.
    const int32_t columns = std::min(kTile, m_TestImage.m_nWidth - tileX);
    const int32_t rows = std::min(kTile, m_TestImage.m_nHeight - tileY);
    auto* base = static_cast<uint8_t*>(locked.lpSurface);
    const int32_t bytes = gUse32BitTextures ? 4 : 2;
    // The quad always shows the whole texture, so a partial tile first clears it; otherwise texels
    // of the tile drawn before would appear beyond the image's edge.
    if (columns < kTile || rows < kTile)
        for (int32_t y = 0; y < kTile; ++y)
            std::memset(base + static_cast<ptrdiff_t>(y) * locked.lPitch, 0, static_cast<size_t>(kTile * bytes));
    for (int32_t y = 0; y < rows; ++y) {
        const uint32_t* in = m_TestImage.m_pBits + static_cast<size_t>(tileY + y) * static_cast<size_t>(m_TestImage.m_nWidth) + static_cast<size_t>(tileX);
        // Rows are found through the pitch, which may be larger than the width in bytes.
        uint8_t* out = base + static_cast<ptrdiff_t>(y) * locked.lPitch;
        for (int32_t x = 0; x < columns; ++x) {
            if (gUse32BitTextures) {
                std::memcpy(out + 4 * x, &in[x], 4);
            } else {
                const uint16_t v = static_cast<uint16_t>(ConvertToA4R4G4B4(in[x]));
                std::memcpy(out + 2 * x, &v, 2);
            }
        }
    }
    CheckResult(m_pTexture1->Unlock(), "Texture Unlock");

    // Direct3D 7 puts pixel centres at whole coordinates. Moving the quad by half a pixel makes it
    // run from -0.5 to 63.5 for a tile at 0, so each texel falls on exactly one pixel and the
    // checks see unfiltered colours.
    const float x0 = static_cast<float>(tileX + offsetX) - 0.5f;
    const float y0 = static_cast<float>(tileY + offsetY) - 0.5f;
    // Strip order is top left, bottom left, top right, bottom right, so the two triangles share
    // the middle two vertices. An rhw of 1 means no perspective.
    const TLVertex strip[4] = {{x0, y0, 0, 1, diffuse, 0, 0, 0},
                               {x0, y0 + kTile, 0, 1, diffuse, 0, 0, 1},
                               {x0 + kTile, y0, 0, 1, diffuse, 0, 1, 0},
                               {x0 + kTile, y0 + kTile, 0, 1, diffuse, 0, 1, 1}};
    CheckResult(m_pDevice->SetTexture(0, m_pTexture1), "SetTexture theTexture");
    CheckResult(m_pDevice->DrawPrimitive(swdev::D3DPT_TRIANGLESTRIP, swdev::D3DFVF_TLVERTEX, strip, 4, swdev::D3DDP_WAIT),
                "DrawPrimitive");
    CheckResult(m_pDevice->SetTexture(0, nullptr), "SetTexture NULL");
}

// A 100 x 100 image would take four tiles; the 64 x 64 images of the tests take one.
void D3DTester::DrawTestImageTiled(int32_t offsetX, int32_t offsetY, uint32_t diffuse)
{
    for (int32_t y = 0; y < m_TestImage.m_nHeight; y += kTile)
        for (int32_t x = 0; x < m_TestImage.m_nWidth; x += kTile)
            DrawTestTile(x, y, offsetX, offsetY, diffuse);
}

// Overwrites m_TestImage with what was drawn, so the source image is gone afterwards and the
// checks work on the result. A target that cannot be described is reported as a busy surface.
void D3DTester::ReadBackRenderTarget()
{
    swdev::TargetDesc desc;
    if (!m_pRenderTarget->DescribeTarget(desc))
        CheckResult(swdev::DDERR_SURFACEBUSY, "CopyPrimary Lock");
    LockedSurfaceDesc locked;
    locked.lPitch = desc.lPitch;
    locked.lpSurface = desc.lpSurface;
    locked.dwRBitMask = desc.ddpfPixelFormat.dwRBitMask;
    locked.dwGBitMask = desc.ddpfPixelFormat.dwGBitMask;
    locked.dwBBitMask = desc.ddpfPixelFormat.dwBBitMask;
    // The buffer borrows the image's pixels. Its size is the smaller of image and target, here 64
    // of the target's 100, so neither is overrun.
    D3DTestBuffer buffer{m_TestImage.m_pBits, std::min(m_TestImage.m_nWidth, desc.dwWidth),
                         std::min(m_TestImage.m_nHeight, desc.dwHeight)};
    switch (desc.ddpfPixelFormat.dwRGBBitCount) {
    case 32: CopyLockedSurface32(buffer, locked); break;
    case 16: CopyLockedSurface16(buffer, locked); break;
    case 24: throw TestException("Can't test 24-bit mode.");
    default: throw TestException("Invalid Color Depth");
    }
}

// Opens the scene that DrawTestScene later ends. Clearing to opaque black gives the first image a
// known background to blend with, and switching culling off makes the strip's winding irrelevant.
// The two names only label a failing blend state.
void D3DTester::BeginTest(uint32_t srcBlend, const char* srcName, uint32_t destBlend, const char* destName)
{
    CheckResult(m_pDevice->BeginScene(), "");
    CheckResult(m_pDevice->Clear(0, nullptr, swdev::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), "Clear");
    CheckResult(m_pDevice->SetRenderState(swdev::D3DRENDERSTATE_ALPHABLENDENABLE, 1),
                "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    CheckResult(m_pDevice->SetRenderState(swdev::D3DRENDERSTATE_SRCBLEND, srcBlend), srcName);
    CheckResult(m_pDevice->SetRenderState(swdev::D3DRENDERSTATE_DESTBLEND, destBlend), destName);
    CheckResult(m_pDevice->SetRenderState(swdev::D3DRENDERSTATE_CULLMODE, swdev::D3DCULL_NONE),
                "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
}

// One test's drawing, then the end of the scene and the read-back: a step that fails ends the scene and
// becomes the failure reason.
template <typename Draw>
bool D3DTester::DrawTestScene(Draw draw)
{
    try {
        draw();
        CheckResult(m_pDevice->EndScene(), "");
        ReadBackRenderTarget();
    } catch (const TestException& e) {
        // The scene may not have begun, or may already have ended when the read-back fails, hence
        // the question. The result of this EndScene is ignored so that the first error stays the
        // reason.
        if (m_pDevice->IsInScene())
            m_pDevice->EndScene();
        m_strFailureReason = e.m_strMessage;
        return false;
    }
    return true;
}

// Draws two plain images over each other at the same place and compares the blended colour with
// the expected one. Pixels too far off refuse Direct3D; pixels close enough but not identical only
// set the warning.
bool D3DTester::TestBlend(uint32_t srcBlend, uint32_t destBlend, bool modulateAlpha, uint32_t firstColor,
                          uint32_t secondColor, uint32_t secondDiffuse, uint32_t expected, const char* failure,
                          const char* warning)
{
    const bool drawn = DrawTestScene([&] {
        BeginTest(srcBlend,
                  srcBlend == swdev::D3DBLEND_ONE ? "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE"
                                                  : "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA",
                  destBlend,
                  destBlend == swdev::D3DBLEND_ONE ? "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE"
                                                   : "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA");
        // Texture alpha is multiplied by the diffuse alpha. The state is not reset, but
        // TestClipping, which runs afterwards, draws opaque stripes with a diffuse alpha of 255,
        // so the product stays 255.
        if (modulateAlpha)
            CheckResult(m_pDevice->SetTextureStageState(0, swdev::D3DTSS_ALPHAOP, swdev::D3DTOP_MODULATE),
                        "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
        m_TestImage.Create(kTile, kTile);
        m_TestImage.Fill(firstColor);
        DrawTestImageTiled(0, 0, 0xFFFFFFFFu);
        m_TestImage.Fill(secondColor);
        DrawTestImageTiled(0, 0, secondDiffuse);
    });
    if (!drawn)
        return false;
    int32_t errors = 0;
    const bool uniform = CheckTestBlock(m_TestImage, expected, errors);
    if (errors > 0) {
        m_strFailureReason = failure;
        return false;
    }
    if (!uniform)
        m_strWarning = warning;
    return true;
}

// The offset of -2 puts part of the quad outside the target, so the device has to clip it. As it
// is even, the stripes keep their parity: even columns must still be black, odd ones white. Wrong
// stripes only warn; a failing call fails the test.
bool D3DTester::TestClipping()
{
    const bool drawn = DrawTestScene([&] {
        BeginTest(swdev::D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", swdev::D3DBLEND_INVSRCALPHA,
                  "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA");
        m_TestImage.Create(kTile, kTile);
        m_TestImage.FillStripes();
        DrawTestImageTiled(-2, -2, 0xFFFFFFFFu);
    });
    if (!drawn)
        return false;
    if (CountStripeErrors(m_TestImage) > 0)
        m_strWarning = "Clip problem detected.";
    return true;
}

bool D3DTester::RunTests()
{
    using namespace swdev;
    // The chain stops at the first failure, while a later warning replaces an earlier one. First
    // scene: red at alpha 0x80 over blue gives about 255 * 128 / 255 = 128 red and 127 blue, close
    // to 0x7F007F. Second: 0x40 + 0x40 = 0x80. Third: 0x80 at alpha 0x80 adds about 0x40 to 0x40.
    // Fourth: as the first, but the alpha comes from the diffuse colour.
    return TestBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, 0xFF0000FF, 0x80FF0000, 0xFFFFFFFF, 0x7F007F,
                     "Alpha blend Not Supported", "Alpha blend test not uniform.") &&
           TestBlend(D3DBLEND_ONE, D3DBLEND_ONE, false, 0xFF404040, 0xFF404040, 0xFFFFFFFF, 0x808080,
                     "Additive blend not supported.", "Additive blend test not uniform.") &&
           TestBlend(D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, 0xFF404040, 0x80808080, 0xFFFFFFFF, 0x808080,
                     "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform.") &&
           TestBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, 0xFF0000FF, 0xFFFF0000, 0x80FFFFFF, 0x7F007F,
                     "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform.") &&
           TestClipping();
}

// The system lives only for this call; the other overload clears m_pSystem before it returns, so
// no pointer to it remains.
void D3DTester::TestD3D(plat::DirectDraw* directDraw, plat::HWND window)
{
    DirectDrawTestSystem system(directDraw, window);
    TestD3D(system);
}

void D3DTester::TestD3D(D3DTestSystem& system)
{
    m_pSystem = &system;
    // While a demo plays, no test runs and nothing is written; the outcome members still go
    // through the calls below.
    if (!(gD3DApp && gD3DApp->IsPlayingDemo())) {
        m_bWriteResults = false;
        if (Init()) {
            RunTests();
        } else if (!m_bWriteResults) {
            uint32_t size = 0;
            // Init ended before starting its own tests, so a stored failure reason, whatever its
            // text, tells whether this machine was tested before. The query asks for no data, only
            // whether the value exists, and must come before WriteResults creates it.
            m_bFirstTest = !m_hKey || plat::RegQueryValue(m_hKey, "FailureReason", nullptr, nullptr, &size) !=
                                          plat::ERROR_SUCCESS;
            m_bWriteResults = true;
        }
        if (m_bWriteResults)
            WriteResults();
        // The device, textures and key are released here, while m_pSystem still points to the
        // system that Cleanup has to close.
        Cleanup();
    }
    if (gD3DApp) {
        gD3DApp->DemoPassString(m_strFailureReason);
        gD3DApp->DemoPassString(m_strWarning);
        gD3DApp->DemoPassBool(m_bFirstTest);
    }
    m_pSystem = nullptr;
}

} // namespace Vyrn
