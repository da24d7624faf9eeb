/*
 * Builds one runnable file by laying three pieces end to end: the player's program image, the
 * document's bytes and a fixed-size settings trailer that says where the document starts and how
 * long it is. The trailer is filled in two layers, first from the document's own settings and then
 * from the command-line options, so an option wins over the document. Option values are checked
 * before a file is opened, and the inputs are read before the output is written. Messages travel
 * through one error string that must start out empty. Usage errors end with status 2, later
 * failures with 1.
 */
#include "tools/qsdoc/PublishCommand.h"

#include "document/CTarnoDocument.h"
#include "platform/CPosixReadFile.h"
#include "player/PlayerIcon.h"
#include "player/SPlayerSettings.h"
#include "tools/qsdoc/CDesktopEntry.h"
#include "tools/qsdoc/PlayerBesideQsdoc.h"

#include <irrlicht.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace irr;

namespace
{

const char Usage[] =
    "Usage: qsdoc publish DOCUMENT -o APPLICATION [options]\n"
    "Writes an application: the player, the document and the settings trailer.\n"
    "Window size, colour and depth bits default to the document's settings, the\n"
    "loading screen to its loading colour and text, the driver to OpenGL.\n"
    "\n"
    "  -o, --output FILE          the application to write\n"
    "  --player FILE              the player to copy (default: quillstone-player beside qsdoc)\n"
    "  --width N, --height N      window size\n"
    "  --fullscreen               full screen\n"
    "  --desktop-resolution       in full screen, use the desktop's resolution\n"
    "  --driver NAME              null, software, burnings, d3d8, d3d9 or opengl\n"
    "  --stencil                  stencil buffer\n"
    "  --vsync                    vertical sync\n"
    "  --zbits N                  depth buffer bits\n"
    "  --colour-bits N            colour bits\n"
    "  --anti-alias               anti-aliasing\n"
    "  --clear-colour AARRGGBB    loading screen colour, hexadecimal\n"
    "  --loading-text TEXT        loading screen text ($PROGRESS$ is removed when shown)\n"
    "  --hmd                      show on a head-mounted display\n"
    "  --desktop DIR              also write a menu entry DIR/APPLICATION.desktop and its icon\n"
    "  --icon FILE.png            the entry's icon (default: the player's)\n";

// Options that stand alone. Each name here also needs a branch in applyOption, which accepts a
// name it does not know without doing anything.
const char* const Flags[] = {"--fullscreen", "--desktop-resolution", "--stencil",
                             "--vsync",      "--anti-alias",         "--hmd"};
// Options that need a value. The output, player, desktop and icon names are consumed by
// parseArguments; the others are queued for applyOption.
const char* const Valued[] = {
    "-o",      "--output",      "--player",       "--width",        "--height",  "--driver",
    "--zbits", "--colour-bits", "--clear-colour", "--loading-text", "--desktop", "--icon"};

using Bytes = std::vector<char>;
using Option = std::pair<std::string, std::string>;

// What the command line asks for. An empty string means the argument was not given, and a repeated
// trailer option stays in the list twice, so the later one wins when the list is applied in order.
struct SPublishRequest
{
    std::string Document;
    std::string Output;
    // Left empty by default; runPublishCommand then puts in the path from playerBesideQsdoc.
    std::string Player;
    //! --desktop: where the menu entry and its icon go ("" for none).
    std::string DesktopFolder;
    //! --icon: the entry's PNG ("" for the player's own).
    std::string Icon;
    //! Trailer options in command-line order.
    std::vector<Option> Options;
};

// Taking the array by reference lets N be deduced, so the tables can grow without a separate
// count.
template <size_t N> bool isOneOf(const std::string& arg, const char* const (&names)[N])
{
    for (const char* name : names)
        if (arg == name)
            return true;
    return false;
}

// Sorts the arguments into request without judging the trailer values, which checkOptions does
// afterwards. The result is error.empty(), so the caller must pass an empty error.
bool parseArguments(int argc, const char* const* argv, SPublishRequest& request, std::string& error)
{
    for (int i = 0; i < argc; ++i)
    {
        std::string arg = argv[i];
        // GNU long options: "--name value" or "--name=value".
        const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // Kept apart from the text itself, so that "--loading-text=" means an empty value instead
        // of taking the next argument. "--width=800" becomes the name "--width" and the attached
        // value "800".
        const bool hasValue = equals != std::string::npos;
        const std::string attached = hasValue ? arg.substr(equals + 1) : "";
        if (hasValue)
            arg.resize(equals);
        if (isOneOf(arg, Flags) && !hasValue)
            request.Options.emplace_back(arg, "");
        else if (isOneOf(arg, Flags))
        {
            error = arg + " takes no value";
            return false;
        }
        else if (isOneOf(arg, Valued))
        {
            if (!hasValue && i + 1 >= argc)
            {
                error = arg + " needs a value";
                return false;
            }
            // The next argument is taken as it stands, even when it begins with a dash, and ++i
            // keeps the loop from reading it again as an option or document.
            const std::string value = hasValue ? attached : argv[++i];
            if (arg == "-o" || arg == "--output")
                request.Output = value;
            else if (arg == "--player")
                request.Player = value;
            else if (arg == "--desktop")
                request.DesktopFolder = value;
            else if (arg == "--icon")
                request.Icon = value;
            else
                request.Options.emplace_back(arg, value);
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            // A lone "-" does not get here, because the size test lets it through as a document
            // name.
            error = "unknown option " + arg;
            return false;
        }
        else if (request.Document.empty())
            request.Document = arg;
        else
        {
            error = "more than one document: " + arg;
            return false;
        }
    }
    // Catches "--output=" as well, since an empty value looks the same as a missing one.
    if (request.Document.empty() || request.Output.empty())
        error = "a document and -o APPLICATION are needed";
    return error.empty();
}

// Accepts decimal text only when strtol stops at its end, so "800x" fails. Text too large for a
// long is clamped by strtol to the end of its range and then fails the maximum test. The output
// value is written even when the result is false.
bool parseNumber(const std::string& text, long minimum, long maximum, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && !*end && value >= minimum && value <= maximum;
}

// The position in the table is the number stored in the trailer, so the order has to follow
// Irrlicht's driver enumeration: "opengl" gives 5, the same as video::EDT_OPENGL. Names match in
// lower case only.
bool parseDriver(const std::string& name, s8& driver)
{
    static const char* const names[] = {"null", "software", "burnings", "d3d8", "d3d9", "opengl"};
    for (s8 i = 0; i < 6; ++i)
        if (name == names[i])
        {
            driver = i;
            return true;
        }
    return false;
}

//! Puts one option into the trailer; false when its value is not valid.
bool applyOption(const Option& option, SPlayerSettings& settings)
{
    const std::string& name = option.first;
    const std::string& value = option.second;
    long number = 0;
    // A name without a branch below falls through to the final true, so a new option must be added
    // here as well as to its table.
    if (name == "--fullscreen")
        settings.FullScreen = true;
    else if (name == "--desktop-resolution")
        settings.Flags |= EPSF_DESKTOP_RESOLUTION;
    else if (name == "--stencil")
        settings.Stencil = true;
    else if (name == "--vsync")
        settings.VSync = true;
    else if (name == "--anti-alias")
        settings.AntiAlias = true;
    else if (name == "--hmd")
        settings.Flags |= EPSF_HEAD_MOUNTED_DISPLAY;
    else if (name == "--driver")
        return parseDriver(value, settings.DriverType);
    else if (name == "--width" || name == "--height")
    {
        if (!parseNumber(value, 1, 65535, number))
            return false;
        (name == "--width" ? settings.WindowWidth : settings.WindowHeight) = s32(number);
    }
    else if (name == "--zbits" || name == "--colour-bits")
    {
        // The two fields are single bytes, and this range keeps the casts below from cutting
        // anything off.
        if (!parseNumber(value, 0, 255, number))
            return false;
        (name == "--zbits" ? settings.ZBits : settings.ColourBits) = u8(number);
    }
    else if (name == "--clear-colour")
    {
        char* end = nullptr;
        // The field is assigned before the text is judged. That does no harm to the real trailer,
        // because checkOptions has already run the same value through a scratch copy. Eight digits
        // is the most a 32-bit colour can hold.
        settings.LoadingClearColour = u32(std::strtoul(value.c_str(), &end, 16));
        return !value.empty() && !*end && value.size() <= 8;
    }
    else if (name == "--loading-text")
        settings.LoadingText = value.c_str();
    return true;
}

//! A bad option value is a usage error, found before any file is read.
bool checkOptions(const SPublishRequest& request, std::string& error)
{
    // Thrown away afterwards; only the verdict counts. Because every option has passed here once,
    // runPublishCommand can apply them again without looking at the result.
    SPlayerSettings scratch;
    for (const Option& option : request.Options)
        if (!applyOption(option, scratch))
        {
            error = "bad value for " + option.first + ": " + option.second;
            return false;
        }
    return true;
}

// Replaces the contents of bytes with the whole file. An empty file counts as success, so callers
// that need content test the size themselves.
bool readFile(const std::string& path, Bytes& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

//! Whether bytes are a program the system can run: an ELF executable or shared object.
//! Anything else (a script, a document) would not play the appended document.
bool isProgram(const Bytes& bytes)
{
    const unsigned char elfMagic[] = {0x7F, 'E', 'L', 'F'};
    const size_t typeOffset = 16; // e_type, after the 16 identification bytes
    const unsigned executable = 2, sharedObject = 3;
    // The size test comes first, because the lines below read up to byte 17.
    if (bytes.size() < typeOffset + 2 || std::memcmp(bytes.data(), elfMagic, 4) != 0)
        return false;
    // The type is in the file's own byte order: identification byte 5 is 1 for little-endian.
    const unsigned char low = u8(bytes[typeOffset]), high = u8(bytes[typeOffset + 1]);
    // A little-endian file stores an executable's type as 02 00, giving 2 | 0 << 8 = 2; a
    // big-endian one stores 00 02 and gives the same 2 with the bytes swapped.
    // Position-independent executables carry the shared object type, which is why both are
    // accepted.
    const unsigned type = bytes[5] == 1 ? low | high << 8 : high | low << 8;
    return type == executable || type == sharedObject;
}

//! The player's program image: a published application is cut before its document.
Bytes programImage(const std::string& playerPath, const Bytes& player)
{
    SPlayerSettings settings;
    platform::CPosixReadFile* file = platform::CPosixReadFile::open(playerPath.c_str());
    // When a trailer can be read, its ArchiveOffset is the length of the bare program. Without the
    // cut, publishing from an application would carry its old document along. The comparison with
    // the size keeps the end iterator inside the vector; if anything here fails, the whole player
    // is used.
    const bool published = file && settings.read(file) && settings.ArchiveOffset <= player.size();
    if (file)
        file->drop();
    return published ? Bytes(player.begin(), player.begin() + settings.ArchiveOffset) : player;
}

//! The trailer the document asks for, and its title; false when it is not a readable
//! document.
bool settingsFromDocument(const std::string& documentPath, SPlayerSettings& settings,
                          std::string& title, std::string& error)
{
    // The null driver lets the document load without opening a window, and logging is off so that
    // only this command's own messages appear.
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);
    if (!device)
    {
        error = "could not start the engine";
        return false;
    }
    io::IReadFile* file = device->getFileSystem()->createAndOpenFile(documentPath.c_str());
    CTarnoDocument* document = new CTarnoDocument(device, nullptr);
    // The result code, not a test of file here, decides between the two error messages below.
    const s32 result = document->load(file);
    if (file)
        file->drop();
    if (result == CTarnoDocument::LOAD_OK)
    {
        // This refers into the document, so the values have to be taken out before
        // document->drop().
        const SPublishSettings& publish = document->getPublishSettings();
        title = publish.Title.c_str();
        settings.WindowWidth = publish.TargetA.Width;
        settings.WindowHeight = publish.TargetA.Height;
        settings.ColourBits = u8(publish.TargetA.ColorBits);
        settings.ZBits = u8(publish.TargetA.ZBufferBits);
        settings.LoadingClearColour = publish.Caption.LoadingColor.color;
        settings.LoadingText = publish.Caption.LoadingText;
        // The document has no say in the driver; a --driver option replaces this later.
        settings.DriverType = video::EDT_OPENGL;
    }
    else
        error = result == CTarnoDocument::LOAD_NO_FILE ? "cannot read " + documentPath
                                                       : documentPath + " is not a document";
    // The document was built on the device, so it is released first.
    document->drop();
    device->drop();
    return result == CTarnoDocument::LOAD_OK;
}

//! Writes the application beside its final name, then renames it into place, executable.
bool writeApplication(const std::string& output, const Bytes& image, const Bytes& document,
                      SPlayerSettings settings)
{
    // settings is a private copy, so filling in the layout does not touch the caller's. With an
    // image of 1000 bytes and a document of 200, the offset is 1000, the size 200, and the trailer
    // starts at byte 1200.
    settings.ArchiveOffset = u32(image.size());
    settings.ArchiveSize = u32(document.size());
    u8 trailer[SPlayerSettings::Size];
    settings.encode(trailer);

    // The same folder as the final name, so the rename stays within one file system and replaces
    // an older application in a single step.
    const std::string temporary = output + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(image.data(), std::streamsize(image.size()));
    out.write(document.data(), std::streamsize(document.size()));
    out.write(reinterpret_cast<const char*>(trailer), sizeof(trailer));
    // Closing flushes the last buffered bytes, so a full disk shows in the stream state tested
    // next.
    out.close();
    // The tests run left to right: the mode is set before the rename, so the final name does not
    // appear without its execute permission, and an incomplete file is not renamed at all.
    if (!out || chmod(temporary.c_str(), 0755) != 0 ||
        std::rename(temporary.c_str(), output.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Returns the exit status for failures after the arguments were accepted, so that callers can
// write "return fail(...)".
int fail(const std::string& error)
{
    std::fprintf(stderr, "qsdoc publish: %s\n", error.c_str());
    return 1;
}

//! The menu entry's icon: the PNG file given, or the player's own.
bool readIcon(const std::string& path, Bytes& png, std::string& error)
{
    if (path.empty())
    {
        png.assign(PlayerIconPng, PlayerIconPng + PlayerIconPngSize);
        return true;
    }
    // The escape \x89 ends at the P, which is not a hexadecimal digit. The array also holds a
    // terminating zero, so exactly 8 bytes are compared.
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (!readFile(path, png))
        error = "cannot read the icon " + path;
    else if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0)
        error = "the icon " + path + " is not a PNG file";
    return error.empty();
}

} // namespace

int runPublishCommand(int argc, const char* const* argv)
{
    // Looked for ahead of parsing, so help is shown even when the other arguments are wrong or
    // incomplete.
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0)
        {
            std::fputs(Usage, stdout);
            return 0;
        }

    SPublishRequest request;
    std::string error;
    if (!parseArguments(argc, argv, request, error) || !checkOptions(request, error))
    {
        std::fprintf(stderr, "qsdoc publish: %s\n%s", error.c_str(), Usage);
        return 2;
    }
    SPlayerSettings settings;
    std::string title;
    Bytes icon;
    // The icon is read only when a menu entry is wanted, and this early so that a bad one stops
    // the command before an application is written.
    if (!settingsFromDocument(request.Document, settings, title, error) ||
        (!request.DesktopFolder.empty() && !readIcon(request.Icon, icon, error)))
        return fail(error);
    // Laid over the document's settings; the result can be ignored because checkOptions accepted
    // these same values.
    for (const Option& option : request.Options)
        applyOption(option, settings);

    if (request.Player.empty())
        request.Player = playerBesideQsdoc();
    Bytes player, document;
    if (!readFile(request.Player, player) || player.empty())
        return fail("cannot read the player " + request.Player);
    if (!isProgram(player))
        return fail(request.Player + " is not a player: not an executable program");
    // These raw bytes are what gets appended; the earlier load by the engine only supplied the
    // settings and the title.
    if (!readFile(request.Document, document))
        return fail("cannot read " + request.Document);
    // The player and document are both in memory by now, so replacing the output cannot disturb
    // the reading of either.
    if (!writeApplication(request.Output, programImage(request.Player, player), document, settings))
        return fail("cannot write " + request.Output);
    // The application is already in place here: if the menu entry fails, the status is 1 but the
    // application stays.
    if (!request.DesktopFolder.empty())
        error = qsdoc::CDesktopEntry(request.Output, title).write(request.DesktopFolder, icon);
    return error.empty() ? 0 : fail(error);
}
