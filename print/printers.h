// The printer list and print queues.
//
// One list of the print system's printers for the whole run: names in the
// system's order, the index of the default printer. Printers are addressed by
// their 0-based index in this list. The list is read at start-up and read
// again whenever a caller asks for the count or the default printer; indexes
// handed out earlier stay valid only while the set of printers does not
// change. No message is shown here: a list that cannot be read is empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 2: the platform id the printing code was written for (the only one here).
std::int32_t GetPlatformId();

// Reads the list (the module's start-up step calls it): count, names, the
// default printer's index (0 when the default is not in the list; a later
// equal name wins), PdfPrinterIndex -1.
void LoadPrinterList();
// Releases a page job under way and empties the list.
void FreePrinterList();
void RefreshPrinterList();
// Re-read the list, then the default printer's index / the printer count.
std::int16_t RefreshedDefaultPrinter();
std::int16_t RefreshedPrinterCount();

// The name of printer `index` (852); -1 means the default printer; "" when
// the list is empty or the index is out of range.
std::string PrinterName(std::int16_t index);

// The queue of a printer (852 name): one line per job, at most 1,000 jobs,
// of eleven fields each followed by ';': job id; document name; status (the
// job's IPP state: 3 pending, 4 held, 5 processing, 6 stopped); size in
// bytes; total pages; pages printed; printer; machine; user; priority;
// position. The result is the number of jobs; 0 and no lines when the
// printer is unknown or the queue cannot be read.
std::int32_t ListPrintJobs(const std::string& printer, std::vector<std::string>& lines);
// Whether a queued job of the printer has exactly this document name.
bool IsDocumentQueued(const std::string& printer, const std::string& document);

// The title of a print job of a file (852 name), as the print system shows
// it in its queues (UTF-8): the document's name. That is the name the
// application gave the document (ListDocumentName) when it gave one; for the
// station's print file, the file it was prepared from; else the file's own
// name. A name is given as its Linux path, never as a drive-letter name.
// Control characters become blanks: a title is one line of a job's options.
std::string PrintJobTitle(std::string_view fileName852);
// A value of a job's options as one line: every control character (a line
// break above all, which would start an option of its own) becomes a blank.
std::string OneLineOptionValue(std::string value);

// The print system's name for a printer name of the list (852 -> UTF-8).
std::string SystemPrinterName(const std::string& name852);
