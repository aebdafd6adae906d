/*
 * Gives the tests scratch directories, runs of the built programs, decoded PNG pixels and resets
 * of page, screen and keys. A run becomes one shell command whose output and error streams land in
 * hidden files of its directory, are read back into a ProgramResult and are then deleted.
 * ModelOfSourceFile builds on the other helpers: it copies a source file into a scratch directory
 * and reads the model from there. Failures while reading source files or sample texts are recorded
 * as gtest expectations, so the helper still returns a value.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "constants/constant_sweep.h"
#include "constants/model_location.h"
#include "constants/model_reader.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "platform/processes/memory.h"
#include "platform/processes/memory_internal.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "toolkit/raster_font.h"

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running side by side apart, and the counter keeps
    // directories of one process apart: process 4711 gets ...-4711-0, then ...-4711-1.
    path = (fs::temp_directory_path() / ("ethnosim-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
               .string();
    // Process ids are reused, so a directory left by an earlier process may bear this name; it is
    // removed to start empty.
    fs::remove_all(path);
    fs::create_directories(path);
}

ScratchDirectory::~ScratchDirectory() {
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the whole test process.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void ScratchDirectory::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
}

std::string ScratchDirectory::Read(const std::string& name) const {
    std::ifstream file(path + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    // Inside single quotes the shell has no escape, so a quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string SourceFile(const std::string& path) {
    std::ifstream file(std::string(ETHNOSIM_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_FALSE(text.str().empty()) << path << " cannot be read";
    return text.str();
}

ProgramResult RunEthnosim(const std::string& directory, const std::string& arguments, const std::string& launcher) {
    return RunBuiltProgram(ETHNOSIM_BINARY, directory, arguments, launcher);
}

ProgramResult RunBuiltProgram(const std::string& binary, const std::string& directory, const std::string& arguments,
                              const std::string& launcher) {
    const std::string out = directory + "/.stdout", err = directory + "/.stderr";
    // Launcher and arguments stay unquoted so that the shell splits them into words.
    const std::string command = "cd " + Quoted(directory) + " && " + launcher + " " + Quoted(binary) + " " + arguments +
                                " </dev/null >" + Quoted(out) + " 2>" + Quoted(err);
    ProgramResult result;
    const int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& name) {
        std::ifstream file(name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    result.output = slurp(out);
    result.errors = slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return result;
}

bool Picture::Read(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two libpng calls: the first fills in the file's own format, and
    // PNG_IMAGE_SIZE depends on the one chosen here. A 3 x 2 picture takes 18 bytes.
    image.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

uint32_t Picture::At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

void SetUpStandardPage(PrinterPage& page) {
    // Comes before the page is allocated, so that a failure an earlier test asked for cannot hit
    // this page.
    FailAllocationsAfter(-1);
    page = PrinterPage{};
    SetUpProgramPage(page);
}

void ResetScreenAndKeys() {
    DropKeyScript();
    ClearKeyQueue();
    ResetSurface();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // With no further separator, end is npos and substr stops at the end of the text. "a,b,"
        // gives "a", "b" and "", and an empty text gives one empty piece.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

Model ModelOfSourceFile(const std::string& path) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile(path));
    Model model;
    model.Constants = ReadModel(ModelLocationOf(scratch.path + "/New_Mod.cf"), ModelConstants{}, {},
                                [](const std::string&) {})
                          .constants;
    return model;
}

std::vector<SweepAxis> SampleAxesOf(const std::vector<std::string>& texts) {
    std::vector<SweepAxis> axes(texts.size());
    std::string error;
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_TRUE(ParseSampleAxis(texts[i], axes[i], error)) << error;
    return axes;
}
