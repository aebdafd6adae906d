// Printing into a page file: a printer target named .pdf or .png gets the page as a new
// file at each F8, dot for dot the page picture, never over an existing file, and a
// write that fails leaves nothing and the program goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

constexpr uint32_t Yellow = 0xFFFF00;
constexpr int ClientLeft = 172, ClientRight = 472, ClientTop = 320, LineHeight = 16;

// A page rendered back from a PDF: a binary PBM, 1 is black.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;
    bool Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::string magic;
        file >> magic >> width >> height;
        file.get();  // the one blank before the data
        if (!file || magic != "P4" || width <= 0 || height <= 0) return false;
        bits.resize(static_cast<size_t>((width + 7) / 8) * height);
        file.read(reinterpret_cast<char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
        return static_cast<size_t>(file.gcount()) == bits.size();
    }
    bool Black(int x, int y) const {
        return (bits[static_cast<size_t>(y) * ((width + 7) / 8) + x / 8] >> (7 - x % 8)) & 1;
    }
};

class PrintFileTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    void SetUp() override {
        scratch.Write("New_Mod.cf",
                      "Ethnoses: m 1\r\nLoss of P: KPe 0.005\r\nPassionarians: P 5\r\n"
                      "Reference: n0 1\r\n");
    }
    ProgramResult Run(const std::string& keys, const std::string& printer, const std::string& launcher = "") {
        return RunEthnosim(scratch.path, "--headless --printer " + Quoted(printer) + " --keys " + Quoted(keys),
                           launcher);
    }
    Picture Read(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture;
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // Whether the window's message line n (0..2) holds yellow text.
    static bool LineShown(const Picture& shot, int n) {
        for (int y = ClientTop + n * LineHeight; y < ClientTop + (n + 1) * LineHeight; ++y)
            for (int x = ClientLeft; x <= ClientRight; ++x)
                if (shot.At(x, y) == Yellow) return true;
        return false;
    }
    // Every dot of the page picture against the same dot of another picture of the page.
    template <typename IsBlack>
    static void ExpectThePage(const Picture& page, int width, int height, IsBlack black, const std::string& what) {
        ASSERT_EQ(width, page.width) << what;
        ASSERT_EQ(height, page.height) << what;
        int dots = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(black(x, y), page.At(x, y) == 0) << what << " at " << x << ", " << y;
                dots += page.At(x, y) == 0;
            }
        }
        EXPECT_GT(dots, 5000) << what << ": the plot and the legend panel";
    }
};

TEST_F(PrintFileTest, TwoPrintsMakeTwoPdfsOfThePageAtItsTrueSize) {
    // The second print frames the legend panel with the pen that the first one left, so
    // each PDF is compared with the page as it was printed.
    ProgramResult result = Run("F2 F8 page:first.png F8 shot:saved.png page:second.png F10", "plot.pdf");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(Entries(),
              (std::set<std::string>{"New_Mod.cf", "first.png", "plot.pdf", "plot-2.pdf", "saved.png", "second.png"}));
    Picture saved = Read("saved.png");
    EXPECT_TRUE(LineShown(saved, 0));  // "Graphics printed."
    EXPECT_TRUE(LineShown(saved, 1));  // "Saved as plot-2.pdf"
    EXPECT_FALSE(LineShown(saved, 2));

    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is missing: the PDFs are not rendered back";
    }
    for (const auto& [name, page] : {std::pair{"plot", "first.png"}, std::pair{"plot-2", "second.png"}}) {
        const std::string pdf = std::string(name) + ".pdf";
        EXPECT_EQ(scratch.Read(pdf).substr(0, 5), "%PDF-");
        // 120 x 144 dots per inch: one pixel of the rendering for each dot of the page.
        ProgramResult rendered = RunBuiltProgram("pdftoppm", scratch.path,
                                                 "-rx 120 -ry 144 -mono -singlefile " + pdf + " rendered");
        ASSERT_EQ(rendered.status, 0) << rendered.errors;
        Bitmap bitmap;
        ASSERT_TRUE(bitmap.Read(scratch.path + "/rendered.pbm")) << pdf;
        ExpectThePage(
            Read(page), bitmap.width, bitmap.height, [&](int x, int y) { return bitmap.Black(x, y); }, pdf);
    }
}

TEST_F(PrintFileTest, APngTargetGetsTheOneBitPagePicture) {
    ProgramResult result = Run("F2 F8 page:page.png F10", "plot.png");
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string file = scratch.Read("plot.png");
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file.substr(0, 4), "\x89PNG");
    EXPECT_EQ(file[24], 1) << "one bit a dot";
    EXPECT_EQ(file[25], 0) << "grey";
    Picture printed = Read("plot.png");
    ExpectThePage(
        Read("page.png"), printed.width, printed.height, [&](int x, int y) { return printed.At(x, y) == 0; },
        "plot.png");
}

TEST_F(PrintFileTest, AnyLetterCaseNamesAPageFileThatIsOnlyMadeByPrinting) {
    struct Case {
        const char* target;
        bool fromEnvironment;
        const char* second;
        const char* magic;
    };
    const Case cases[] = {
        {"PLOT.PDF", false, "PLOT-2.PDF", "%PDF-"},
        {"Plot.Png", true, "Plot-2.Png", "\x89PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string launcher = c.fromEnvironment ? "ETHNOSIM_PRINTER=" + Quoted(c.target) : "";
        const std::string printer = c.fromEnvironment ? "" : " --printer " + Quoted(c.target);
        auto run = [&](const std::string& keys) {
            return RunEthnosim(scratch.path, "--headless" + printer + " --keys " + Quoted(keys), launcher);
        };
        ASSERT_EQ(run("F10").status, 0);
        EXPECT_EQ(Entries(), std::set<std::string>{"New_Mod.cf"}) << "nothing is opened at start-up";
        ASSERT_EQ(run("F8 F8 F10").status, 0);
        EXPECT_EQ(Entries(), (std::set<std::string>{"New_Mod.cf", c.target, c.second}));
        EXPECT_EQ(scratch.Read(c.second).substr(0, 4), std::string(c.magic).substr(0, 4));
        std::filesystem::remove(scratch.path + "/" + c.target);
        std::filesystem::remove(scratch.path + "/" + c.second);
    }
}

TEST_F(PrintFileTest, AnExistingFileIsNeverOverwritten) {
    scratch.Write("plot.pdf", "mine");
    scratch.Write("plot-2.pdf", "mine too");
    ASSERT_EQ(Run("F8 F10", "plot.pdf").status, 0);
    EXPECT_EQ(scratch.Read("plot.pdf"), "mine");
    EXPECT_EQ(scratch.Read("plot-2.pdf"), "mine too");
    EXPECT_EQ(scratch.Read("plot-3.pdf").substr(0, 5), "%PDF-");
}

TEST_F(PrintFileTest, AFailedWriteLeavesNoFileAndTheProgramGoesOn) {
    // A missing directory: the window says what could not be written, and why.
    ProgramResult missing = Run("F2 F8 shot:failed.png Esc F10", "missing/plot.pdf");
    ASSERT_EQ(missing.status, 0) << missing.errors;
    Picture failed = Read("failed.png");
    EXPECT_TRUE(LineShown(failed, 0));  // "Could not write missing/plot.pdf"
    EXPECT_TRUE(LineShown(failed, 1));  // "No such file or directory"
    EXPECT_FALSE(LineShown(failed, 2));
    EXPECT_EQ(Entries(), (std::set<std::string>{"New_Mod.cf", "failed.png"}));
    std::filesystem::remove(scratch.path + "/failed.png");

    // A disk that fills in the middle of the file: files may grow to 4 blocks (2 or 4 KB,
    // by the shell), and the signal of a file grown too large is ignored, so the write
    // fails as on a full disk.
    for (const char* target : {"plot.pdf", "plot.png"}) {
        ProgramResult full = Run("F2 F8 F8 F10", target, "trap '' XFSZ; ulimit -f 4;");
        EXPECT_EQ(full.status, 0) << target << ": " << full.errors;
        EXPECT_EQ(Entries(), std::set<std::string>{"New_Mod.cf"}) << target;
    }
}

}  // namespace
