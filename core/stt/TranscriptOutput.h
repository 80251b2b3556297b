#pragma once
// Where the recognised text of a speech-to-text job goes. Failures are
// reported as kMessageSaveFailed (core/base/JobMessages.h) to the job's report.

#include <windows.h>

#include <string>

class JobReport;
class StopToken;
struct Voice2TextJob;

// True when `outputPath` names a Word document (last extension .doc or
// .docx, any case), which Pagemint.exe writes; anything else is a text file.
bool IsDocumentOutput(const std::wstring& outputPath);

// Creates the job's transcript file, empty, under the first free name of
// job.outputNameAt from this moment on (the next millisecond while a name is
// taken), or under job.outputPath when no series is set, and sets outputPath
// to it. A file already there is never opened. False (after the message to
// job.report) when none can be made.
bool CreateTranscriptFile(Voice2TextJob& job);

// Appends UTF-8 text to a text file, creating it when missing; line feeds are
// written as CR LF. False (after the message) when it cannot be written.
bool AppendTranscriptText(const std::wstring& outputPath, const std::string& utf8, JobReport* report);

// Writes the whole transcript as a document through Pagemint.exe over the
// file CreateTranscriptFile made: the text goes in a temporary UTF-8 file
// `textPath` (removed afterwards), never on a command line. False (after the
// message) when the writer fails; the made file is then removed. A writer
// that outlasts its fixed bound, or runs when `stop` is set, is ended and
// fails the same way, and the temporary document it was writing beside the
// output is removed too.
bool WriteTranscriptDocument(const std::wstring& outputPath, const std::wstring& textPath, const std::string& utf8,
                             JobReport* report, const StopToken* stop = nullptr);
