// A private tmux server for end-to-end tests: one session of 80 x 25 cells
// running a given program, keys sent with send-keys, the screen read with
// capture-pane. Waiting is done by polling the screen text, never by fixed
// sleeps. The server (its own socket in a private temporary folder) is killed
// and the folder removed when the object goes; a watchdog process does the
// same when the test process dies without getting there (killed by a test
// time limit, crashed). Every tmux command is given a time limit, so a server
// that does not answer fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

class TmuxSession {
 public:
  // Starts the server and the session running argv in a window of cols x rows.
  explicit TmuxSession(const std::vector<std::string>& argv, int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool ok() const { return ok_; }
  // send-keys with tmux key names ("F1", "C-Home", "M-a", "Escape").
  void Keys(const std::vector<std::string>& keys);
  // send-keys -l: the bytes as they stand.
  void Literal(const std::string& text);
  // Pastes text as the terminal's own paste does (paste-buffer -p: bracketed
  // when the program asked for it).
  void Paste(const std::string& text);
  // The pane's text, one line per row (capture-pane -p); with colours (-e).
  std::string Screen(bool colours = false);
  // Polls the screen until it holds text; false after the time limit.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(15));
  // Gives the window another size (the program gets SIGWINCH).
  void Resize(int cols, int rows);
  // A tmux format of the pane (display-message -p).
  std::string Display(const std::string& format);
  // The last screen polled (for failure messages).
  const std::string& LastScreen() const { return last_; }
  // The server's socket.
  const std::string& Socket() const { return socket_; }

 private:
  std::string Run(std::vector<std::string> args, int* exitCode = nullptr);
  void StartWatchdog();

  std::string dir_, socket_, config_;
  int watchdogPipe_ = -1;  // its write end: closed (by exit or death) ends the watch
  bool ok_ = false;
  std::string last_;
};
