// Key scripts feed the same queue as the window: names, typed words, after:N and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"

namespace {

class KeyScriptTest : public ::testing::Test {
protected:
    void TearDown() override {
        DropKeyScript();
        ClearKeyQueue();
    }
    void Load(const std::string& script) {
        std::string error;
        ASSERT_TRUE(LoadKeyScript(script, error)) << error;
    }
};

TEST_F(KeyScriptTest, NamesAndWordsBecomeKeyBytes) {
    Load("F1 F10 Esc Enter Tab Space Backspace Up Down Left Right Home End PgUp PgDn 140 F F11 F12 Ctrl+S Shift+F12");
    const std::vector<int> expected = {0,  59, 0,  68, 27, 13, 9,  32,  8,   0,   72,  0, 80,  0, 75,  0,  77, 0,
                                       71, 0,  79, 0,  73, 0,  81, '1', '4', '0', 'F', 0, 133, 0, 134, 19, 0,  136};
    std::vector<int> read;
    for (size_t i = 0; i < expected.size(); ++i) read.push_back(ReadKey());
    EXPECT_EQ(read, expected);
}

TEST_F(KeyScriptTest, WaitingKeyTestSeesNothingWithoutAfter) {
    Load("F2 Esc");
    EXPECT_FALSE(KeyPressed());
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), 60);
}

TEST_F(KeyScriptTest, AfterMakesTheNextKeyWaitAfterThatManyTests) {
    Load("after:3 Esc F10");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(KeyPressed()) << "test " << i;
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());  // the key stays until it is read
    EXPECT_EQ(ReadKey(), KeyEsc);
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), 68);
}

TEST_F(KeyScriptTest, BlockingReadPassesOverAnAfter) {
    Load("after:1000 Enter");
    EXPECT_EQ(ReadKey(), KeyEnter);
}

TEST_F(KeyScriptTest, MalformedDirectivesAreRefused) {
    for (const char* script : {"shot:", "page:", "after:", "after:x", "after:-1"}) {
        std::string error;
        EXPECT_FALSE(LoadKeyScript(script, error)) << script;
        EXPECT_NE(error.find("key script"), std::string::npos) << script;
    }
}

// Status 4 is the used-up script's own: 3 is run-time error 3, path not found.
TEST_F(KeyScriptTest, UsedUpScriptEndsTheProgramWithStatusFour) {
    Load("Esc");
    EXPECT_EQ(ReadKey(), KeyEsc);
    EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(4), "key script ended");
}

// A note for the end, given before the script is loaded, says where the keys come from;
// a script loaded later keeps it.
TEST_F(KeyScriptTest, UsedUpScriptEndsWithItsNote) {
    SetKeyScriptEndNote("--headless reads its keys from --keys SCRIPT");
    Load("");
    EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(4),
                "^key script ended \\(--headless reads its keys from --keys SCRIPT\\)\n$");
    DropKeyScript();  // no note with no script at all
    Load("");
    EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(4), "^key script ended\n$");
}

TEST_F(KeyScriptTest, ExtendedKeyIsQueuedWholeOrNotAtAll) {
    for (int i = 0; i < 255; ++i) PushKey('a');
    PushExtendedKey(ScanF1);  // one byte of room left: the key is dropped
    int count = 0;
    while (KeyQueued()) {
        EXPECT_EQ(ReadKey(), 'a');
        ++count;
    }
    EXPECT_EQ(count, 255);
}

}  // namespace
