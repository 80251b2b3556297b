/*
 * Chooses a document format from the output path's ending and builds the document bytes from UTF-8
 * text. BuildDocument parses the text into paragraphs once, then hands them to the RTF writer for
 * ".doc" or to the DOCX writer, with the zip time stamp, for ".docx". An unknown format or a
 * package that cannot be built fills `error` and returns false.
 */
#include "pagemint/portable/DocumentBuilder.h"

#include "pagemint/portable/DocumentText.h"
#include "pagemint/portable/DocxWriter.h"
#include "pagemint/portable/RtfWriter.h"

namespace {

// `suffix` is lower-case ASCII; only ASCII letters of `text` are folded.
bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    // Compares the last suffix.size() characters, so "Notes.DOCX" matches ".docx".
    wchar_t c = text[text.size() - suffix.size() + i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

DocumentFormat FormatFromOutputPath(const std::wstring& path) {
  if (EndsWithNoCase(path, L".docx")) return DocumentFormat::kDocx;
  if (EndsWithNoCase(path, L".doc")) return DocumentFormat::kDoc;
  return DocumentFormat::kUnknown;
}

bool BuildDocument(const std::string& utf8, DocumentFormat format, ZipDosTime stamp,
                   std::string* document, std::string* error) {
  if (format == DocumentFormat::kUnknown) {
    *error = "the output name must end in .docx or .doc";
    return false;
  }
  const DocumentText text = ParseDocumentText(utf8);
  // The RTF path has no failure case here, so it always succeeds.
  if (format == DocumentFormat::kDoc) {
    *document = BuildRtf(text);
    return true;
  }
  if (!BuildDocx(text, stamp, document)) {
    *error = "the document package could not be built";
    return false;
  }
  return true;
}
