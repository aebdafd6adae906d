// The constants file reader: line kinds, keys and values, matrices and their row lines,
// the reports with their line numbers, the ethnos count, and files of any bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "constants/constants_file_parser.h"
#include "constants/model_reader.h"
#include "constants/number_syntax.h"
#include "model/model_data.h"
#include "platform/console/console.h"
#include "platform/console/console_internal.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "test_support.h"

namespace {

// Lines joined with the file's line end, CR LF.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Whether `text` is UTF-8 whose only control character is the line break: no byte of it
// can reach a terminal as a control code.
bool ShowsNoControlCharacter(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t character = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            character = character << 6 | (next & 0x3F);
        }
        if ((character < 32 && character != '\n') || (character >= 127 && character < 160)) return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

struct Reading {
    std::string reports;  // everything written to the console
    bool keyAwaited = false;
};

class ConstantsReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadKeyScript("", error));  // key waits take queued keys only
        ClearKeyQueue();
    }
    void TearDown() override {
        SetConsoleCapture(nullptr);
        ClearKeyQueue();
        DropKeyScript();
    }

    // Reads `bytes` as the constants file. Two keys are queued: a key wait takes the first.
    Reading Read(const std::string& bytes) {
        Reading reading;
        ClearKeyQueue();
        PushKey('a');
        PushKey('b');
        SetConsoleCapture(&reading.reports);
        TextFile file = TextFileFromBytes(bytes);
        if (ReadConstantsText(Constants, file, ShowReportOnConsole) > 0) ConsoleAwaitKeyPress();
        SetConsoleCapture(nullptr);
        reading.keyAwaited = ReadKey() == 'b';
        ClearKeyQueue();
        return reading;
    }

    void ResetModelData() { Constants = ModelConstants{}; }

    ModelConstants Constants;  // what the readings of a test read into
};

TEST_F(ConstantsReaderTest, EmptyFilesAndCommentsChangeNothingAndAwaitNoKey) {
    for (const std::string& text : {std::string(""), Lines({"", "-- a comment", "-x: KPii 1 2", "-"}),
                                    std::string("\x1a") + Lines({"x: KPii 1 2", "bad line"})}) {
        ResetModelData();
        const Reading reading = Read(text);
        EXPECT_EQ(reading.reports, "");
        EXPECT_FALSE(reading.keyAwaited);
        EXPECT_EQ(Constants.KPii[1], 0);
        EXPECT_EQ(Constants.m, 2);
    }
}

TEST_F(ConstantsReaderTest, ReportsNameEveryLineCountedOverAllLines) {
    const Reading reading = Read(Lines({
        "-- comment",                  // 1
        "",                            // 2
        "no colon here",               // 3
        "x: Kpii 1 2",                 // 4
        "x: KPii 1,5 2",               // 5
        "   ",                         // 6
        "x: KPo 0.1",                  // 7
        "x:",                          // 8
        "label with: colon: KPc 3 4",  // 9: the first colon counts, KPc is no key here
        "x: KPm 7 8 9 garbage",        // 10: values past the m-th are ignored
    }));
    EXPECT_EQ(reading.reports,
              "Line No 3: Symbol \":\" not found\n"
              "Line No 4: Wrong constant Kpii\n"
              "Line No 5: Wring number 1,5\n"
              "Line No 6: Symbol \":\" not found\n"
              "Line No 7: Wring number \n"
              "Line No 8: Wrong constant \n"
              "Line No 9: Wrong constant colon:\n");
    EXPECT_TRUE(reading.keyAwaited);
    EXPECT_EQ(Constants.KPii[1], 0);
    EXPECT_EQ(Constants.KPii[2], 2);
    EXPECT_EQ(Constants.KPo[1], 0.1);
    EXPECT_EQ(Constants.KPo[2], 0);
    EXPECT_EQ(Constants.KPm[1], 7);
    EXPECT_EQ(Constants.KPm[2], 8);
    EXPECT_EQ(Constants.KPm[3], 0);
}

TEST_F(ConstantsReaderTest, EqualsSignOnlyDirectlyAfterTheKey) {
    struct Case {
        const char* line;
        double first, second;
        const char* reports;
    };
    const Case cases[] = {
        {"x: KPii=0.5 0.7", 0.5, 0.7, ""},
        {"x: KPii= 0.5 0.7", 0.5, 0.7, ""},
        {"x: KPii 0.5 0.7", 0.5, 0.7, ""},
        {"x:\tKPii\t0.5\t\t0.7", 0.5, 0.7, ""},
        {"x: KPii = 0.5 0.7", 0, 0.5, "Line No 1: Wring number =\n"},
        {"x: KPii==0.5 0.7", 0, 0.7, "Line No 1: Wring number =0.5\n"},
    };
    for (const Case& c : cases) {
        ResetModelData();
        const Reading reading = Read(Lines({c.line}));
        EXPECT_EQ(reading.reports, c.reports) << c.line;
        EXPECT_EQ(Constants.KPii[1], c.first) << c.line;
        EXPECT_EQ(Constants.KPii[2], c.second) << c.line;
    }
}

TEST_F(ConstantsReaderTest, EthnosCountAppliesToTheLinesAfterIt) {
    Read(Lines({"x: P 1 2 3", "x: m 3", "x: S 4 5 6 7", "x: m 2.5", "x: M 1 2 3"}));
    EXPECT_EQ(Constants.InitP[2], 2);
    EXPECT_EQ(Constants.InitP[3], 0);  // read while m was still 2
    EXPECT_EQ(Constants.InitS[3], 6);
    EXPECT_EQ(Constants.InitS[4], 0);
    EXPECT_EQ(Constants.m, 3);  // 2.5 rounds away from zero
    EXPECT_EQ(Constants.InitM[3], 3);
}

// A count of 0 after the rule is reported as one above 8 is, and 1 ethnos is used: no
// file gives a run of nothing.
TEST_F(ConstantsReaderTest, EthnosCountIsRoundedToItsLowEightBitsFromOneToEight) {
    struct Case {
        const char* value;
        int m;
        const char* reports;
    };
    // clang-format off
    const Case cases[] = {
        {"8", 8, ""},
        {"1", 1, ""},
        {"0.5", 1, ""},                                            // rounds away from zero
        {"0", 1, "Line No 1: Wrong number of ethnoses 0\n"},
        {"0.4", 1, "Line No 1: Wrong number of ethnoses 0\n"},
        {"-0.4", 1, "Line No 1: Wrong number of ethnoses 0\n"},
        {"-0.5", 8, "Line No 1: Wrong number of ethnoses 255\n"},  // -1: low 8 bits 255
        {"8.5", 8, "Line No 1: Wrong number of ethnoses 9\n"},
        {"-1.5", 8, "Line No 1: Wrong number of ethnoses 254\n"},
        {"256", 1, "Line No 1: Wrong number of ethnoses 0\n"},
        {"264.4", 8, ""},
        {"1e10", 1, "Line No 1: Wrong number of ethnoses 0\n"},     // a multiple of 256
        {"1e300", 1, "Line No 1: Wrong number of ethnoses 0\n"},
        {"abc", 1, "Line No 1: Wring number abc\nLine No 1: Wrong number of ethnoses 0\n"},  // read as 0
    };
    // clang-format on
    for (const Case& c : cases) {
        ResetModelData();
        const Reading reading = Read(Lines({std::string("x: m ") + c.value}));
        EXPECT_EQ(Constants.m, c.m) << c.value;
        EXPECT_EQ(reading.reports, c.reports) << c.value;
    }
}

TEST_F(ConstantsReaderTest, EightEthnosesFillWholeVectorsAndMatrices) {
    std::vector<std::string> lines = {"x: m 20", "x: KLc 1 2 3 4 5 6 7 8 9", "x: KCc 1 2 3 4 5 6 7 8 9"};
    for (int r = 2; r <= 8; ++r) {
        lines.push_back(std::string(" ").append(std::to_string(r * 10)).append(" 2 3 4 5 6 7 88"));
    }
    const Reading reading = Read(Lines(lines));
    EXPECT_EQ(reading.reports, "Line No 1: Wrong number of ethnoses 20\n");
    EXPECT_EQ(Constants.KLc[8], 8);
    EXPECT_EQ(Constants.KCc[1][8], 8);
    EXPECT_EQ(Constants.KCc[8][1], 80);
    EXPECT_EQ(Constants.KCc[8][8], 88);
}

TEST_F(ConstantsReaderTest, MatrixRowsComeFromTheFollowingRowLines) {
    const Reading reading = Read(Lines({"x: KPw 1 2", "-- comment between the rows", "", " 3 4", "x: KOwop 5 6", "7 8",
                                        "bad"}));
    EXPECT_EQ(Constants.KPw[1][1], 1);
    EXPECT_EQ(Constants.KPw[1][2], 2);
    EXPECT_EQ(Constants.KPw[2][1], 3);
    EXPECT_EQ(Constants.KPw[2][2], 4);
    // A row line's first character is always passed over.
    EXPECT_EQ(Constants.KOwop[2][1], 8);
    EXPECT_EQ(Constants.KOwop[2][2], 0);
    EXPECT_EQ(reading.reports, "Line No 6: Wring number \nLine No 7: Symbol \":\" not found\n");
}

TEST_F(ConstantsReaderTest, MatrixCutShortByTheEndOfTheFile) {
    struct Case {
        std::string text;
        std::string reports;
        std::vector<double> row2;
    };
    // clang-format off
    const Case cases[] = {
        // End right after the key line: row 2 is taken from the rest of that line.
        {Lines({"x: KPt 1 2 3 4"}), "Line No 1: Unexpected end of file.\n", {3, 4}},
        // End while comment lines are passed over: row 2 is read from an empty line.
        {Lines({"x: KPt 1 2", "-- comment", ""}),
         "Line No 3: Unexpected end of file.\nLine No 3: Wring number \nLine No 3: Wring number \n",
         {0, 0}},
        // Ctrl-Z ends the file as well.
        {Lines({"x: KPt 1 2"}) + "\x1a" + Lines({" 3 4"}), "Line No 1: Unexpected end of file.\n"
                                                           "Line No 1: Wring number \n"
                                                           "Line No 1: Wring number \n",
         {0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        ResetModelData();
        Constants.KPt[2][1] = 99;
        const Reading reading = Read(c.text);
        EXPECT_EQ(reading.reports, c.reports) << c.text;
        EXPECT_EQ(Constants.KPt[1][2], 2) << c.text;
        EXPECT_EQ(Constants.KPt[2][1], c.row2[0]) << c.text;
        EXPECT_EQ(Constants.KPt[2][2], c.row2[1]) << c.text;
    }
}

TEST_F(ConstantsReaderTest, MatrixOnTheLastLineWithThreeEthnoses) {
    const Reading reading = Read(Lines({"x: m 3", "x: KMc 1 2 3"}));
    const std::string missingRow = "Line No 2: Wring number \nLine No 2: Wring number \nLine No 2: Wring number \n";
    EXPECT_EQ(reading.reports, "Line No 2: Unexpected end of file.\n" + missingRow +
                                   "Line No 2: Unexpected end of file.\n" + missingRow);
    EXPECT_EQ(Constants.KMc[1][3], 3);
    EXPECT_EQ(Constants.KMc[3][3], 0);
}

TEST_F(ConstantsReaderTest, LineEndsCtrlZAndLongLines) {
    const std::string fullLine = "x: KPm 1" + std::string(246, ' ') + "2";   // the 2 is character 255
    const std::string longLine = "x: KPii 1" + std::string(246, ' ') + "2";  // the 2 is character 256
    const Reading reading = Read(
        "x: KPc 1 2\ry: KPl 3\n4 5\r\nz: KPo 6 7\x1a"
        "\r\nx: KPe 8 9\r\n");
    EXPECT_EQ(Constants.KPc[2], 2);  // CR alone ends a line
    EXPECT_EQ(Constants.KPl[1], 0);  // LF alone is a character of the line: "3\n4"
    EXPECT_EQ(Constants.KPl[2], 5);
    EXPECT_EQ(Constants.KPo[2], 7);
    EXPECT_EQ(Constants.KPe[1], 0);  // after the Ctrl-Z
    EXPECT_EQ(reading.reports, "Line No 2: Wring number 3?4\n");

    const Reading cut = Read(Lines({fullLine, longLine, "x: KPsm" + std::string(248, '\t')}));
    EXPECT_EQ(Constants.KPm[2], 2);
    EXPECT_EQ(Constants.KPii[1], 1);
    EXPECT_EQ(Constants.KPii[2], 0);
    EXPECT_EQ(cut.reports,
              "Line No 2: Longer than 255 characters: the rest of the line is not read\n"
              "Line No 2: Wring number \nLine No 3: Wring number \nLine No 3: Wring number \n");
}

// Characters past the 255th are dropped, as they always were, so files written for the
// program read the same values; but a key line or a row line that loses some is
// reported, before what its kept characters report. A comment loses nothing.
TEST_F(ConstantsReaderTest, LineLongerThan255CharactersIsReported) {
    const std::string cutValue = "x: P" + std::string(243, ' ') + "0.25 0.5123";  // "123" is past the 255th
    const Reading reading = Read(Lines({cutValue}));
    EXPECT_EQ(Constants.InitP[1], 0.25);
    EXPECT_EQ(Constants.InitP[2], 0.5);
    EXPECT_EQ(reading.reports, "Line No 1: Longer than 255 characters: the rest of the line is not read\n");
    EXPECT_TRUE(reading.keyAwaited);

    ResetModelData();
    const std::string longComment = "-- " + std::string(400, 'c');
    const std::string cutRow = " 3" + std::string(252, ' ') + "4 5";  // "4" is the 255th, " 5" is lost
    const std::string cutKey = "x: KP" + std::string(260, 'i') + " 1 2";
    const Reading rows = Read(Lines({longComment, "x: KPw 1 2", longComment, cutRow, cutKey}));
    EXPECT_EQ(Constants.KPw[2][1], 3);
    EXPECT_EQ(Constants.KPw[2][2], 4);
    EXPECT_EQ(rows.reports,
              "Line No 4: Longer than 255 characters: the rest of the line is not read\n"
              "Line No 5: Longer than 255 characters: the rest of the line is not read\n"
              "Line No 5: Wrong constant KP" +
                  std::string(250, 'i') + "\n");
}

TEST_F(ConstantsReaderTest, FileWithoutACrHasLfLineEnds) {
    const Reading reading = Read("-- saved with LF line ends\nx: m 3\nx: P 1 2 3\nbad\n");
    EXPECT_EQ(Constants.m, 3);
    EXPECT_EQ(Constants.InitP[3], 3);
    EXPECT_EQ(reading.reports, "Line No 4: Symbol \":\" not found\n");
    // One CR, even at the very end, makes the LFs characters of the line again.
    ResetModelData();
    Read("-- saved with LF line ends\nx: m 3\nx: P 1 2 3\r");
    EXPECT_EQ(Constants.m, 2);
    EXPECT_EQ(Constants.InitP[1], 0);
}

TEST_F(ConstantsReaderTest, ControlCharactersAreNotEchoedToTheConsole) {
    const Reading reading = Read(Lines({std::string("x: KP\0ii 1 2", 12), "x: KPii 1\x1b[2J 2"}));
    EXPECT_EQ(reading.reports, "Line No 1: Wrong constant KP?ii\nLine No 2: Wring number 1?[2J\n");
}

// The file's text is code page 866: a report shows its letters in UTF-8, and a byte that
// a terminal would take as a control code (0x9B, CSI there) shows as its letter.
TEST_F(ConstantsReaderTest, ReportsShowTheTextOfTheFileInUtf8) {
    const Reading reading = Read(Lines({"x: \x8A\x8F\xA8\xA8 1 2", "x: KPii 1\x9B[2J 2", "x: \xCD\xB3\xFC 1"}));
    EXPECT_EQ(reading.reports,
              "Line No 1: Wrong constant \u041A\u041F\u0438\u0438\n"  // КПии
              "Line No 2: Wring number 1\u042B[2J\n"                  // Ы
              "Line No 3: Wrong constant \u2550\u2502\u2116\n");      // ═│№
}

TEST_F(ConstantsReaderTest, SecondReadingOverwritesOnlyWhatTheFileNames) {
    Read(Lines({"x: KPii 1 2", "x: KPo 3 4", "x: KPw 1 2", " 3 4", "x: Nn 5"}));
    Read(Lines({"x: m 1", "x: KPii 7", "x: KPw 9", "x: KPii 8"}));
    EXPECT_EQ(Constants.m, 1);
    EXPECT_EQ(Constants.KPii[1], 8);  // the last line of a key wins
    EXPECT_EQ(Constants.KPii[2], 2);
    EXPECT_EQ(Constants.KPo[2], 4);
    EXPECT_EQ(Constants.KPw[1][1], 9);
    EXPECT_EQ(Constants.KPw[1][2], 2);
    EXPECT_EQ(Constants.KPw[2][2], 4);
    EXPECT_EQ(Constants.Nn, 5);
}

// Every key of the file sets its own constant, and only that one.
TEST_F(ConstantsReaderTest, EveryKeySetsItsConstant) {
    using MC = ModelConstants;
    // clang-format off
    const std::pair<const char*, EthnosVector MC::*> vectors[] = {
        {"KPii", &MC::KPii}, {"KPm", &MC::KPm},   {"KPsp", &MC::KPsp}, {"KPsm", &MC::KPsm},
        {"KPo", &MC::KPo},   {"KPe", &MC::KPe},   {"KPp", &MC::KPp},   {"KPl", &MC::KPl},
        {"KPc", &MC::KPc},   {"KSii", &MC::KSii}, {"KMii", &MC::KMii}, {"KMo", &MC::KMo},
        {"KMl", &MC::KMl},   {"KMp", &MC::KMp},   {"KOm", &MC::KOm},   {"KOt1", &MC::KOt1},
        {"KOt2", &MC::KOt2}, {"KOc1", &MC::KOc1}, {"KOc2", &MC::KOc2}, {"KLo", &MC::KLo},
        {"KLc", &MC::KLc},   {"P0", &MC::P0},     {"O0", &MC::O0},     {"O1", &MC::O1},
        {"P", &MC::InitP},   {"S", &MC::InitS},   {"M", &MC::InitM},   {"O", &MC::InitO},
        {"T", &MC::InitT},   {"C", &MC::InitC},   {"L", &MC::InitL},   {"dP", &MC::dP},
    };
    // clang-format on
    // clang-format off
    const std::pair<const char*, EthnosMatrix MC::*> matrices[] = {
        {"KPw", &MC::KPw}, {"KPt", &MC::KPt}, {"KSw", &MC::KSw},     {"KMt", &MC::KMt},    {"KMc", &MC::KMc},
        {"KMw", &MC::KMw}, {"KOwop", &MC::KOwop}, {"KOwom", &MC::KOwom}, {"KCc", &MC::KCc},
    };
    // clang-format on
    std::vector<std::string> lines;
    int n = 0;
    for (const auto& [key, member] : vectors) {
        ++n;
        lines.push_back(std::string("x: ") + key + " " + std::to_string(n) + " " + std::to_string(n + 100));
    }
    for (const auto& [key, member] : matrices) {
        ++n;
        lines.push_back(std::string("x: ") + key + " " + std::to_string(n) + " 1");
        lines.push_back(" 2 " + std::to_string(n + 100));
    }
    lines.push_back("x: Nn 1000");
    lines.push_back("x: n0 1001");
    lines.push_back("x: m 1");
    const Reading reading = Read(Lines(lines));
    ASSERT_EQ(reading.reports, "");
    n = 0;
    for (const auto& [key, member] : vectors) {
        ++n;
        EXPECT_EQ((Constants.*member)[1], n) << key;
        EXPECT_EQ((Constants.*member)[2], n + 100) << key;
    }
    for (const auto& [key, member] : matrices) {
        ++n;
        EXPECT_EQ((Constants.*member)[1][1], n) << key;
        EXPECT_EQ((Constants.*member)[2][2], n + 100) << key;
    }
    EXPECT_EQ(Constants.Nn, 1000);
    EXPECT_EQ(Constants.n0, 1001);
    EXPECT_EQ(Constants.m, 1);
}

// Bytes of every kind, lines of every length, keys by the thousand: the reader reports
// and goes on, stays inside ethnoses 1..8 (the sanitizers watch) and writes no control
// character to the console.
TEST_F(ConstantsReaderTest, AnyBytesAreReadToTheEnd) {
    const std::string words[] = {"x:",   "KPw",   "KCc", "m",     "9",  "1e999", "=",    "-",
                                 ":",    " ",     "\t",  "\r",    "\n", "\r\n",  "\x1a", std::string(1, '\0'),
                                 "\xff", "KPii=", "8.4", "1e-999"};
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int pieces = static_cast<int>(next() % 400);
        for (int i = 0; i < pieces; ++i) {
            const uint32_t r = next();
            if (r % 3 == 0) {
                text.push_back(static_cast<char>(r >> 8));
            } else {
                text += words[(r >> 8) % std::size(words)];
            }
            if (r % 97 == 0) text += std::string(r % 600, 'k');
        }
        ResetModelData();
        const Reading reading = Read(text);
        ASSERT_LE(Constants.m, MaxEthnoses);
        ASSERT_TRUE(ShowsNoControlCharacter(reading.reports)) << reading.reports;
    }
    std::string manyKeys;
    for (int i = 0; i < 5000; ++i) manyKeys += "x: KPw 1 2\r\n 3 4\r\nx: Kp\r\n";
    const Reading reading = Read(manyKeys);
    EXPECT_EQ(Constants.KPw[2][2], 4);
    EXPECT_NE(reading.reports.find("Line No 15000: Wrong constant Kp\n"), std::string::npos);
}

TEST(ConstantsReaderNumberTest, ValidNumbers) {
    // clang-format off
    const std::pair<const char*, double> cases[] = {
        {"1", 1},           {"-1", -1},     {"+1", 1},         {"3.", 3},         {".5", 0.5},
        {"-.5", -0.5},      {"0.1", 0.1},   {"3.25e2", 325},   {"1E-3", 0.001},   {"1e+3", 1000},
        {"007", 7},         {"0e99999999999999999999", 0},     {"1e-400", 0},     {"-1e-99999", 0},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"0.0000000000000000000000000000001e331", 1e300},
    };
    // clang-format on
    for (const auto& [text, expected] : cases) {
        double value = -123;
        EXPECT_TRUE(ParseConstantNumber(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(ConstantsReaderNumberTest, InvalidNumbers) {
    const char* cases[] = {"",
                           ".",
                           "-",
                           "+",
                           "e5",
                           "1e",
                           "1e+",
                           "1,5",
                           "0x10",
                           "inf",
                           "nan",
                           "-inf",
                           "1e309",
                           "1.8e308",
                           "--1",
                           "+-1",
                           "1.2.3",
                           " 1",
                           "1 ",
                           "1d5",
                           "1e5.0",
                           "1e99999999999999999999",
                           "100000000000000000000000000000000000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000000000000000000000000000000000"
                           "0000000000000000000000"};
    for (const char* text : cases) {
        double value = -123;
        EXPECT_FALSE(ParseConstantNumber(text, value)) << text;
    }
    double value = 0;
    EXPECT_FALSE(ParseConstantNumber(std::string_view("1\0", 2), value));
}

TEST(ConstantsReaderFileTest, MissingOrUnreadableFileEndsTheProgram) {
    ScratchDirectory scratch;
    ProgramResult missing = RunEthnosim(scratch.path, "--csv -");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors.rfind("Runtime error 2 at ", 0), 0u) << missing.errors;
    EXPECT_EQ(missing.output, "");

    ScratchDirectory directory;
    ASSERT_EQ(std::system(("mkdir " + Quoted(directory.path + "/New_Mod.cf")).c_str()), 0);
    ProgramResult unreadable = RunEthnosim(directory.path, "--csv -");
    EXPECT_EQ(unreadable.status, 5);
    EXPECT_EQ(unreadable.errors.rfind("Runtime error 5 at open New_Mod.cf", 0), 0u) << unreadable.errors;

    ScratchDirectory otherCase;  // the name is matched without regard to letter case
    otherCase.Write("new_mod.CF", "x: m 1\r\n");
    ProgramResult found = RunEthnosim(otherCase.path, "--csv -");
    EXPECT_EQ(found.status, 0) << found.errors;
    EXPECT_EQ(found.output.substr(0, 28), "t,P1,S1,M1,O1,T1,C1,L1,I1\n0,");
}

// Whatever m the file gives, the run has ethnoses: an m of 0 after the rule (0, 256,
// 1e10) is reported and runs 1 ethnos, in the CSV as in the window.
TEST(ConstantsReaderFileTest, NoFileGivesARunOfNothing) {
    for (const char* m : {"0", "256", "1e10"}) {
        ScratchDirectory scratch;
        scratch.Write("New_Mod.cf", std::string("x: m ") + m + "\r\nx: P 0.5\r\n");
        const ProgramResult result = RunEthnosim(scratch.path, "--csv -");
        EXPECT_EQ(result.status, 0) << m << ": " << result.errors;
        EXPECT_EQ(result.errors, "Line No 1: Wrong number of ethnoses 0\n") << m;
        EXPECT_EQ(result.output.substr(0, 32), "t,P1,S1,M1,O1,T1,C1,L1,I1\n0,0.5,") << m;
    }
}

// Only a regular file is read: a FIFO, a device or a link that leads nowhere fails the
// open at once in either mode, and nothing waits for a writer that never comes.
TEST(ConstantsReaderFileTest, AnythingButARegularFileIsAFailedOpen) {
    struct Case {
        const char* make;  // shell command that makes New_Mod.cf
        int status;
        const char* report;
    };
    const Case cases[] = {
        {"mkfifo New_Mod.cf", 5, "Runtime error 5 at open New_Mod.cf: not a regular file\n"},
        {"ln -s /dev/zero New_Mod.cf", 5, "Runtime error 5 at open New_Mod.cf: not a regular file\n"},
        {"ln -s nowhere.cf New_Mod.cf", 2, "Runtime error 2 at open New_Mod.cf: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"--headless --keys F10", "--csv -"}) {
            ScratchDirectory scratch;
            ASSERT_EQ(std::system(("cd " + Quoted(scratch.path) + " && " + c.make).c_str()), 0) << c.make;
            const ProgramResult result = RunEthnosim(scratch.path, mode, "timeout 10");
            EXPECT_EQ(result.status, c.status) << c.make << ", " << mode;
            EXPECT_EQ(result.errors, c.report) << c.make << ", " << mode;
            EXPECT_EQ(result.output, "") << c.make << ", " << mode;
        }
    }
}

// Runs `ethnosim --csv -` in `directory`, standard error into `errors`; returns the
// program's peak resident memory in kilobytes (-1 when it did not end by itself).
long PeakMemoryOfCsvRun(const std::string& directory, const std::string& errors) {
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (nothing < 0 || errorFile < 0 || chdir(directory.c_str()) != 0) _exit(127);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(errorFile, STDERR_FILENO);
        execl(ETHNOSIM_BINARY, "ethnosim", "--csv", "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
    return usage.ru_maxrss;
}

// A file far larger than the memory the reader may take: ten million lines and then one
// line of 200 MB (a hole in the file, so the disk holds only the lines). The reader keeps
// a line at a time, so the program's memory does not grow with the file.
TEST(ConstantsReaderFileTest, BigFileIsReadInBoundedMemory) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/New_Mod.cf";
    {
        std::ofstream file(path, std::ios::binary);
        std::string block;
        for (int i = 0; i < 100000; ++i) block += "-\r\n";
        for (int i = 0; i < 100; ++i) file << block;
    }
    std::filesystem::resize_file(path, 256u << 20);
    const long peakKilobytes = PeakMemoryOfCsvRun(scratch.path, scratch.path + "/errors");
    EXPECT_EQ(scratch.Read("errors"),
              "Line No 10000001: Longer than 255 characters: the rest of the line is not read\n"
              "Line No 10000001: Symbol \":\" not found\n");
    EXPECT_GT(peakKilobytes, 0);
    EXPECT_LT(peakKilobytes, 64 * 1024) << "the program took more memory than a line needs";
}

}  // namespace
