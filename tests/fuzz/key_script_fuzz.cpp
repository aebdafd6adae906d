// Fuzz target: the key script parser on any text. A script that does not load says why;
// one that loads is the script in use.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const bool loaded = LoadKeyScript(text, error);
    if (!loaded && error.empty()) {
        std::fprintf(stderr, "a key script was refused without a message\n");
        std::abort();
    }
    if (loaded && !KeyScriptInUse()) {
        std::fprintf(stderr, "a key script loaded but is not in use\n");
        std::abort();
    }
    DropKeyScript();
    return 0;
}
