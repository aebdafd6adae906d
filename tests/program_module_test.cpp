// Program modules: a module is found beside the program or in lib/ethnosim beside its
// folder, loaded once and kept; one that cannot be found, loaded or connected is reported
// by its file name and why. A PDF module that cannot be loaded is a page file not
// written: the print window says why and the program goes on.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/pictures/pdf_output.h"
#include "platform/processes/program_module.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const void* ConnectPdf(void* entry, int version) { return reinterpret_cast<PdfModuleEntry>(entry)(version); }

// The modules of the build, beside the program (and beside this test program).
std::string BuiltModule(const char* fileName) { return fs::path(ETHNOSIM_BINARY).parent_path() / fileName; }

TEST(ProgramModuleTest, AModuleThatCannotBeConnectedIsReportedByItsFileNameAndWhy) {
    static const ProgramModule missing = {"ethnosim-none.so", PdfModuleEntryName, PdfModuleVersion, ConnectPdf};
    static const ProgramModule otherModule = {"ethnosim-sdl.so", PdfModuleEntryName, PdfModuleVersion, ConnectPdf};
    static const ProgramModule otherVersion = {PdfModuleFileName, PdfModuleEntryName, PdfModuleVersion + 1, ConnectPdf};
    struct Case {
        const ProgramModule* module;
        std::string reason;
    };
    const Case cases[] = {
        {&missing, "ethnosim-none.so: not found beside the program nor in " ETHNOSIM_INSTALLED_MODULE_DIR},
        {&otherModule, "ethnosim-sdl.so: not an ethnosim module"},
        {&otherVersion, "ethnosim-pdf.so: from another version of ethnosim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module->fileName);
        std::string error;
        EXPECT_EQ(LoadProgramModule(*c.module, error), nullptr);
        EXPECT_EQ(error, c.reason);
    }
}

// A name that is there but cannot be followed is no missing module: the report says why.
TEST(ProgramModuleTest, AModuleThatIsASymbolicLinkLoopIsReportedAsOne) {
    ScratchDirectory scratch;
    fs::create_symlink("ethnosim-loop.so", scratch.path + "/ethnosim-loop.so");
    // Named from the folder of the program, where modules are looked for first.
    const std::string fileName =
        (fs::relative(scratch.path, fs::path(ETHNOSIM_BINARY).parent_path()) / "ethnosim-loop.so").string();
    const ProgramModule loop = {fileName.c_str(), PdfModuleEntryName, PdfModuleVersion, ConnectPdf};
    std::string error;
    EXPECT_EQ(LoadProgramModule(loop, error), nullptr);
    EXPECT_EQ(error, fileName + ": " + std::strerror(ELOOP));
}

TEST(ProgramModuleTest, ThePdfModuleIsLoadedOnceAndKeptAndWritesThroughItsBoundary) {
    static const ProgramModule pdf = {PdfModuleFileName, PdfModuleEntryName, PdfModuleVersion, ConnectPdf};
    std::string error;
    const void* first = LoadProgramModule(pdf, error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(LoadProgramModule(pdf, error), first);
    // Still loaded: asking for it without loading finds it.
    void* library = dlopen(BuiltModule(PdfModuleFileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the module is kept";
    dlclose(library);

    // The document, and the module's reason for one it cannot write, come back through
    // the program's WriteOneBitPdf.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The diagonal x = y of 16 x 8 dots, its rows read from the source handed over with
    // the callback, which the module passes back to it.
    unsigned char diagonal[8][2] = {};
    for (int y = 0; y < 8; ++y) diagonal[y][y / 8] = static_cast<unsigned char>(0x80 >> (y % 8));
    auto rowAt = [](const void* source, int y, unsigned char* packed) {
        const auto* rows = static_cast<const unsigned char(*)[2]>(source);
        packed[0] = rows[y][0];
        packed[1] = rows[y][1];
    };
    ASSERT_TRUE(WriteOneBitPdf(file, 16, 8, 120, 144, rowAt, diagonal, error)) << error;
    EXPECT_FALSE(WriteOneBitPdf(file, 0, 8, 120, 144, rowAt, diagonal, error));
    EXPECT_EQ(error, "the picture has no size");
    std::rewind(file);
    char magic[6] = {};
    EXPECT_EQ(std::fread(magic, 1, 5, file), 5u);
    EXPECT_STREQ(magic, "%PDF-");
    std::fclose(file);
}

constexpr uint32_t Yellow = 0xFFFF00;
constexpr int ClientLeft = 172, ClientRight = 472, ClientTop = 320, LineHeight = 16;

// The program copied into a folder of its own, so that what lies beside it is the test's.
class PdfModuleLookupTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    std::string program, work;
    void SetUp() override {
        fs::create_directories(scratch.path + "/bin");
        fs::create_directories(scratch.path + "/work");
        program = scratch.path + "/bin/ethnosim";
        work = scratch.path + "/work";
        fs::copy_file(ETHNOSIM_BINARY, program);
        scratch.Write("work/New_Mod.cf",
                      "Ethnoses: m 1\r\nLoss of P: KPe 0.005\r\nPassionarians: P 5\r\n"
                      "Reference: n0 1\r\n");
    }
    void Place(const std::string& relative, const std::string& source) {
        fs::create_directories(fs::path(scratch.path + "/" + relative).parent_path());
        if (source.empty()) {
            scratch.Write(relative, "not a library\n");
        } else {
            fs::copy_file(source, scratch.path + "/" + relative, fs::copy_options::overwrite_existing);
        }
    }
    // The pixels of the print window's message line n (0..2).
    static std::vector<uint32_t> Line(const Picture& shot, int n) {
        std::vector<uint32_t> pixels;
        for (int y = ClientTop + n * LineHeight; y < ClientTop + (n + 1) * LineHeight; ++y)
            for (int x = ClientLeft; x <= ClientRight; ++x) pixels.push_back(shot.At(x, y));
        return pixels;
    }
    static bool Shown(const std::vector<uint32_t>& line) {
        for (uint32_t pixel : line)
            if (pixel == Yellow) return true;
        return false;
    }
};

TEST_F(PdfModuleLookupTest, APdfModuleThatCannotBeLoadedIsTheReasonShownAndTheProgramGoesOn) {
    if (fs::exists(ETHNOSIM_INSTALLED_MODULE_DIR "/ethnosim-pdf.so")) {
        GTEST_SKIP() << "an installed PDF module would be found in " ETHNOSIM_INSTALLED_MODULE_DIR;
    }
    struct Case {
        const char* what;
        const char* place;   // where a file is put, beside the program's copy
        std::string source;  // what is put there; "" a file that is no library
        bool written;
        bool thirdLine;  // the reason goes on over the window's third line
    };
    // clang-format off
    const Case cases[] = {
        {"no module anywhere", nullptr, "", false, true},
        {"a file that is no library", "bin/ethnosim-pdf.so", "", false, false},
        {"another module under its name", "bin/ethnosim-pdf.so", BuiltModule("ethnosim-sdl.so"), false, false},
        {"the module beside the program", "bin/ethnosim-pdf.so", BuiltModule(PdfModuleFileName), true, false},
        {"the module in lib/ethnosim beside its folder", "lib/ethnosim/ethnosim-pdf.so",
         BuiltModule(PdfModuleFileName), true, false},
    };
    // clang-format on
    std::vector<std::vector<uint32_t>> failedFirstLines, failedReasons;
    std::vector<uint32_t> savedFirstLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch.path + "/lib");
        fs::remove(scratch.path + "/bin/ethnosim-pdf.so");
        if (c.place != nullptr) Place(c.place, c.source);
        ProgramResult result = RunBuiltProgram(
            program, work, "--headless --printer plot.pdf --keys " + Quoted("F2 F8 shot:shot.png Esc F10"));
        ASSERT_EQ(result.status, 0) << result.errors;
        Picture shot;
        ASSERT_TRUE(shot.Read(work + "/shot.png"));
        EXPECT_TRUE(Shown(Line(shot, 0)));
        EXPECT_TRUE(Shown(Line(shot, 1)));
        EXPECT_EQ(Shown(Line(shot, 2)), c.thirdLine);
        if (c.written) {
            savedFirstLine = Line(shot, 0);  // "Graphics printed."
            EXPECT_EQ(scratch.Read("work/plot.pdf").substr(0, 5), "%PDF-");
            fs::remove(work + "/plot.pdf");
        } else {
            failedFirstLines.push_back(Line(shot, 0));  // "Could not write plot.pdf"
            failedReasons.push_back(Line(shot, 1));
        }
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(work)) left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"New_Mod.cf", "shot.png"})) << "no partial file";
        fs::remove(work + "/shot.png");
    }
    // Each failure says the page is not written, and each its own reason.
    ASSERT_EQ(failedFirstLines.size(), 3u);
    for (size_t i = 0; i < failedFirstLines.size(); ++i) {
        EXPECT_EQ(failedFirstLines[i], failedFirstLines[0]);
        EXPECT_NE(failedFirstLines[i], savedFirstLine);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(failedReasons[i], failedReasons[j]) << i << " and " << j;
    }
}

}  // namespace
