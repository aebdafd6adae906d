// WriteOneBitPdf for the program: the PDF module is loaded on the first document, and
// a module that cannot be loaded is the reason the document is not written.
#include "platform/pictures/pdf_output.h"

#include "platform/processes/program_module.h"

namespace {

const void* ConnectPdfModule(void* entry, int version) { return reinterpret_cast<PdfModuleEntry>(entry)(version); }

const ProgramModule PdfModule = {PdfModuleFileName, PdfModuleEntryName, PdfModuleVersion, ConnectPdfModule};

}  // namespace

bool WriteOneBitPdf(std::FILE* file, int width, int height, int dotsPerInchX, int dotsPerInchY, OneBitPdfRows rowAt,
                    const void* source, std::string& error) {
    const auto* writer = static_cast<const PdfWriter*>(LoadProgramModule(PdfModule, error));
    if (writer == nullptr) return false;
    if (const char* reason = writer->writeOneBitPdf(file, width, height, dotsPerInchX, dotsPerInchY, rowAt, source)) {
        error = reason;
        return false;
    }
    return true;
}
