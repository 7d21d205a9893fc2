// The console text layer: the current window, text attribute, cursor and key
// reading of the system's 80 x 25 console, and the text driver through which
// plain text output and line input of the program land in the current window.
//
// It works on the terminal of the platform layer (platform/terminal): its
// cells, cursor and event queue. Every operation that changes the console
// brings the terminal up to date before it returns. Without a terminal (no
// StartConsole and none set up by a test) the operations do nothing and the
// key functions report no key.
//
// Keys are read with the PC keyboard's extended-key convention: a key that
// brings a character (and is typed without Alt) gives the character; Enter
// gives #13; every other key gives #0 and then, on the next ConsoleWaitKey,
// its code: the key's scan code, changed by the modifier held, Alt first,
// then Ctrl, then Shift (F1 #0 59, Shift+F1 #0 84, Ctrl+F1 #0 94, Alt+F1
// #0 104, F11 #0 133, F12 #0 134, Ctrl+Home #0 119, Alt+1 #0 120, Alt+A #0 30,
// Ctrl+Tab #0 148; the full table is ExtendedKeyCode). Alt with numeric-keypad
// digits enters a character by its decimal code, delivered when Alt is let go
// (the terminal layer decides when that is) and only when its low byte is not
// 0: Alt + 1, 3, 0 gives #130; Alt + 2, 5, 6 gives nothing.
//
// The console layer and the key and mouse layer read the same event queue:
// ConsoleIsKeyWaiting only looks, ConsoleWaitKey takes key events (never mouse
// events), so a key goes to whichever reader takes it first. A text the
// terminal pasted gives this layer its characters as typed ones, its control
// characters (line breaks, Esc) left out.
#pragma once

#include <cstdint>
#include <ios>
#include <string>
#include <string_view>

// The console size at start-up (always 80 x 25 here).
inline std::int32_t ConsoleColumns = 80;
inline std::int32_t ConsoleRows = 25;
// The platform is of the NT family (kept for callers; always true here).
inline bool IsWindowsNT = true;
// Low nibble foreground (bit 3 bright), bits 4-6 background, bit 7 bright
// background on the terminal (blink on the PC).
inline std::uint8_t CurrentTextAttribute = 7;
// The current window, 1-based screen coordinates.
inline std::int32_t WindowLeftColumn = 1;
inline std::int32_t WindowTopRow = 1;
inline std::int32_t WindowRightColumn = 80;
inline std::int32_t WindowBottomRow = 25;
// The same window packed: low byte the column, high byte the row, 0-based.
inline std::uint16_t WindowTopLeft = 0;
inline std::uint16_t WindowBottomRight = 24 * 256 + 79;
// The cursor size found at start-up (percent of the cell).
inline std::int32_t SavedCursorSize = 25;

// Start-up, the first of all modules: takes the terminal (platform
// StartTerminal), sets the state below from it and binds std::cout and
// std::cin to the console text driver. Without a terminal it writes "No way
// to get the console handle" (no terminal at all) or "No way to get console
// screen buffer info" (its settings cannot be read) to standard error and
// stops the program with exit code 1.
void StartConsole();

// Cells the console text layer writes (text output, clearing, scrolling,
// line insertion and deletion) are also handed to this watcher, so that a
// drawing buffer kept above the layer (the screen layer's) holds what the
// console shows and never puts back what was there before. nullptr: none.
using ConsoleCellWatcher = void (*)(int col0, int row0, std::uint16_t cell);
void SetConsoleCellWatcher(ConsoleCellWatcher watcher);

// Resets the layer's state from the current terminal: the window becomes the
// whole console, the attribute 7, no key pending. StartConsole calls it; tests
// call it after setting up a fake terminal.
void InitConsoleState();

// Sets the current window when 1 <= X1 <= X2 <= ConsoleColumns and
// 1 <= Y1 <= Y2 <= ConsoleRows (otherwise nothing); the cursor goes to (1, 1).
void ConsoleSetWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
// Moves the cursor to window-relative (X, Y), 1-based; nothing when X or Y is
// 0 or beyond the window.
void ConsoleMoveCursor(std::uint8_t x, std::uint8_t y);
// The cursor position relative to the current window, 1-based.
std::int32_t ConsoleCursorColumn();
std::int32_t ConsoleCursorRow();

// Blanks in CurrentTextAttribute: the whole window (cursor to (1, 1)); from
// the cursor to the window's right edge (cursor stays).
void ConsoleClearWindow();
void ConsoleClearToLineEnd();
// The cursor row is removed: the rows below move up inside the window and the
// bottom row becomes blank. Insert: the rows from the cursor row down move
// down (the bottom row is lost) and the cursor row becomes blank. The cursor
// stays; both blank in CurrentTextAttribute.
void ConsoleDeleteLine();
void ConsoleInsertLine();

// CurrentTextAttribute := (C and 8F hex) or (attribute and 70 hex).
void ConsoleSetForeground(std::uint8_t c);
// CurrentTextAttribute := ((C and 7) * 16) or (attribute and 8F hex).
void ConsoleSetBackground(std::uint8_t c);
void ConsoleBrightText();  // foreground or 8
void ConsoleDimText();     // foreground and 77 hex
void ConsoleNormalText();  // foreground 7, background 0

// A visible cursor of SavedCursorSize; an invisible one; a block (size 99).
void ConsoleShowCursor();
void ConsoleHideCursor();
void ConsoleBlockCursor();

// True when a key is pending or a key event that gives a key is queued. Never
// waits and takes nothing from the queue.
bool ConsoleIsKeyWaiting();
// Waits for a key: its character, or #0 for an extended key whose code the
// next call returns.
char ConsoleWaitKey();
// The extended code of a key without a character, by its PC scan code and the
// modifiers held (platform kModShift, kModCtrl, kModAlt).
std::uint8_t ExtendedKeyCode(std::uint8_t scan, std::uint8_t mods);

// Sleeps Ms milliseconds.
void ConsoleWait(std::uint16_t ms);
// The terminal's bell (the frequency is not used); nothing.
void ConsoleStartTone(std::uint16_t hz);
void ConsoleStopTone();
// The current window is the whole console.
bool ConsoleIsFullScreen();
// Mouse reports are no longer queued (keys with Ctrl already arrive as keys).
void ConsoleDisableInputProcessing();

// The console text driver. Writing: each byte goes at the driver cursor (the
// console cursor) in CurrentTextAttribute as one cell: #7 is ignored, #8 moves
// left unless at the window's left edge, #10 moves one row down, #13 to the
// window's left column; any other byte is written (bytes below 32 show their
// PC glyphs) and the cursor moves right, past the right edge to the left
// column of the next row; below the bottom row the window scrolls up one row.
void ConsoleWriteText(std::string_view text852);
// The text, then CR LF.
void ConsoleWriteLine(std::string_view text852);
// Reads a line edited in place: printable characters are stored (at most
// bufferSize - 2) and echoed; Backspace and Ctrl+S remove the last character
// when the edit position is at the end; Esc and Ctrl+Y erase the line; Home,
// Left, Right and End move the edit position (Right and End echo the
// characters passed over); Ctrl+Z is ignored; Enter echoes CR LF and ends the
// line, which is returned without it.
std::string ConsoleReadLine(std::size_t bufferSize = 128);

// Binds a stream to the console text driver (output through
// ConsoleWriteText with "\n" written as CR LF, input through ConsoleReadLine).
// The stream's former buffer is returned so that it can be bound back.
std::streambuf* AssignConsole(std::ios& stream);
