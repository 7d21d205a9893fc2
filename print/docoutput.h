// Document output: a print file as a PDF, as an RTF document, in the day's
// post archive, or mailed.
//
// PDF files are drawn by the printing library itself (RenderTextToPdf, font
// 4, measured width, the title boxes' titles) and shown with the desktop's
// opener. Documents for mail are collected during the day in the post
// archive beside the firm's data (PrintState().MailZipName, relative to the
// current folder) by the system's zip program, run as
//     zip -qj <copy> <document>
// with an argument vector, away from the terminal as the mail program. zip
// works on a copy of the archive in the private temporary folder, which
// replaces the archive by rename once it is whole and on disk: nothing is
// written through the archive's name. A document is made in the private
// temporary folder under a cleaned name (CleanDocumentName) and deleted once
// the archive holding it is in place.
//
// The archive is a regular file with one name. Anything else at its name (a
// symbolic link, even a dangling one, a second name of a file kept
// elsewhere, a folder, a pipe) is not the archive: the day's clean-up
// neither deletes it nor counts it, and packing refuses it.
//
// Mail is sent by the program the installation names in prog.res (settings
// slot 1), section "posta", key "program": one line, split once into words
// (a double-quoted stretch is one word); in each word "{address}",
// "{subject}" and "{file}" are replaced by the recipient, the subject
// (ProductTitle + " listák") and the document's full path; the first word is
// the program, the others its arguments. The program is waited for, away
// from the terminal (what it prints goes, by its last lines, into the notice
// of a failed send); the document is deleted only when it answers 0. Only a plain address
// local@domain is passed (IsPlainMailAddress).
//
// email.par (current folder): one line, the 40-character address field as
// stored, CR LF; the last recipient of the mail form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Draws a print file (852 name) into a PDF (852 name; "": the text file's
// name with ".pdf"), with the ';'-separated titles of its title boxes.
// Nothing happens when the text file does not exist. With show the PDF is
// opened with the desktop's opener. Failures are shown: the drawing's error
// text, "A fájl nem található:" and the name, or, when it cannot be shown,
// "A fájlt nem tudom megjeleníteni!", "A file az alábbi helyen található:",
// the name and what failed with the system's own reason (the opener that is
// missing or could not start).
void TextToPdf(std::string_view textFile, std::string_view pdfFile, std::string_view titles, bool show);

// Deletes a post archive whose last change is not of today. Whether an
// archive of today exists afterwards. What is not the archive (see the top)
// is left as it is and counts as none.
bool DeleteStaleMailArchive();

// One document name of the user (852) as a file name: '\', '/' and control
// characters removed, lower-cased, its extension made `ext` (".pdf",
// ".rtf"). "" for a name that is empty, "." or ".." once cleaned.
std::string CleanDocumentName(std::string_view name, std::string_view ext);

// Where a document named by the mail form is made: the private temporary
// folder + the cleaned MailFileName with the extension of the output kind.
// "" (and "Hibás fájlnév!" shown) when the name is refused.
std::string MailDocumentPath();

// Converts a print file (852 name) into the document named by the mail
// form (MailDocumentPath; PDF or RTF by PdfOutput) and sets ConversionOk.
// The document's name, or "" when the name was refused or the conversion
// failed (both shown).
std::string MakeMailDocument(std::string_view fileName);

// Converts a print file (852 name) into the document named by the mail
// form (PDF or RTF by PdfOutput), packs it into the post archive and deletes
// it; the archive is made the owner's alone (mode 0600). With announce
// "Postába:", the archive's full path + ":" and the document's name are
// shown. A failed conversion shows "Txt->Pdf konvertálási hiba!" or
// "Txt->Rtf konvertálási hiba!". zip runs away from the terminal; when it is
// missing or fails the notice says so with its last lines. What is not the
// archive at its name is refused ("A postába tétel nem sikerült!", the
// archive's full path and why: a link stands there, it is no file, the file
// has another name) before zip runs, and a copy, mode or rename that fails is
// said with the system's reason. On every failure the document is kept as
// SendMail keeps one (in keepIn, by default ListKeepFolder of the list, else
// the documents or home folder). True when the document went into the
// archive.
bool AddToMailArchive(std::string_view fileName, bool announce, std::string_view keepIn = {});

// A recipient that may be passed to a program: local@domain, one '@', no
// blank, quote, control character or leading '-'.
bool IsPlainMailAddress(std::string_view address);

// The program's words for one mail (852), or none when prog.res names no
// program. See the comment at the top.
std::vector<std::string> MailCommandWords(std::string_view address, std::string_view file);

// Mails a file (852 name) to MailAddress with the configured program. True
// when the program answered 0 (the file is then deleted). A missing program,
// a refused address or a failed run is shown and the file is kept: with
// keepIn (a folder, 852) it is first moved there (KeepDocumentIn), else into
// the user's documents folder (XDG_DOCUMENTS_DIR), else the home folder, so
// that a document made in the private temporary folder outlives the run, and
// the notice names the file where it stays. When none of them takes it the
// notice says it was not kept and names the list it was made from
// (listName, when given and not itself in the private folder); a path in
// the private folder is never named as kept.
// A missing program says which and why; the notice shows the program's last
// lines only as far as the screen has room, its own sentences always whole.
bool SendMail(std::string_view fileName, std::string_view keepIn = {}, std::string_view listName = {});

// What SendMail does with a document that was not sent (852 name): kept as
// described there. The notice's closing lines: "A fájl megmaradt:" and where,
// or that it could not be kept.
std::string KeepAfterFailure(std::string_view fileName, std::string_view keepIn, std::string_view listName);

// Where a document made from a list (852 name) is kept when it was not
// sent: the list's folder, or the current folder when the list lies in the
// private temporary folder (that goes with the run) or names none.
std::string ListKeepFolder(std::string_view listName);

// Moves a document (852 name) into a folder (852) under its own name, or
// name-2, name-3 ... when that is taken in any letter case: never over
// another file. The moved file gets mode 0600, is written whole and synced
// before its folder is synced and the document is deleted. Its new name
// (852), or "" when it could not be moved (the document then stays where it
// was). A folder sync that fails after the copy was made leaves the copy in
// place and the document deleted: folderSyncError (when given) receives its
// errno value, else 0.
std::string KeepDocumentIn(std::string_view fileName, std::string_view folder, int* folderSyncError = nullptr);

// The mail form (the field-form engine): mode 0 address and document name,
// 1 the address only, 2 the document name only. F10 confirms (true), Esc
// leaves. The address comes from email.par and is written back on F10,
// except in mode 2, which never touches the file.
bool EditMailForm(int mode);

// The full path (852) of a file name, relative to the current folder.
std::string FullPathName(std::string_view name852);
