// The web build starts no other programs: neither a browser nor Node's WebAssembly has
// processes. The one program it is asked for is the editor of the constants file (F9):
// on the page, whose script names itself in $EDITOR, the page's editor takes its place:
// it shows the file's text, and the call returns when the page has written the text back
// into the file (Module.ethnosimEdit and Module.ethnosimEditing, on the page's thread).
// Any other start fails as one the system does not offer.
#include "platform/processes/child_program.h"

#include <emscripten.h>

#include <cerrno>

#include "platform/errors/runtime_error.h"
#include "platform/processes/page_sleep.h"

namespace {

constexpr const char* PageEditorName = "page-editor";  // as the page sets $EDITOR
constexpr int EditWaitSliceMs = 20;

}  // namespace

int RunChildProgram(const std::string& program, const std::vector<std::string>& arguments, bool) {
    const bool pageEditor = program == PageEditorName && arguments.size() == 1 &&
                            MAIN_THREAD_EM_ASM_INT({ return typeof Module.ethnosimEdit == 'function' ? 1 : 0; }) == 1;
    if (!pageEditor) return ErrorNumberFor(ENOSYS, FailedCall::Start, ENOSYS);
    MAIN_THREAD_EM_ASM({ Module.ethnosimEdit(UTF8ToString($0)); }, arguments[0].c_str());
    while (MAIN_THREAD_EM_ASM_INT({ return Module.ethnosimEditing ? 1 : 0; }) == 1) SleepOnPage(EditWaitSliceMs);
    return 0;
}
