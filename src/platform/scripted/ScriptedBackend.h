#pragma once
// The test backend: a virtual clock, scripted input, off-screen frames and recorded sound.
// Waiting never sleeps: the clock jumps to the next scripted event or to the loop's deadline.
// When the script has run out, the next wait without a nearer deadline delivers one Quit event
// (so a modal training closes and its results are delivered) and then only deadlines.
//
// Script text, one command a line, times in milliseconds of virtual time; blank lines and
// lines starting with "#" are ignored:
//   wait MS                 let the program run for MS milliseconds (at most a day)
//   key NAME                press and release a key (NAME: Esc Enter Tab Space Backspace Insert
//                           Delete Home End Left Up Right Down Pause F1..F12 Numpad0..Numpad9
//                           NumpadMultiply NumpadAdd, a letter A..Z or a digit; optional
//                           prefixes ctrl+ shift+ alt+)
//   down NAME / up NAME     press or release only
//   type TEXT               text input (UTF-8 in the file)
//   click X Y / rclick X Y  left or right button pressed and released at screen point X, Y
//   press X Y / release X Y the left button alone
//   touch X Y               a finger down and up at X, Y
//   move X Y                the mouse moved to X, Y
//   wheel X Y N             the mouse wheel turned N notches with the pointer at X, Y (N > 0
//                           away from the user: scrolls up; N < 0 towards: scrolls down)
//   resize W H              the screen (window) took a new size
//   quit                    the user closed the window
//   screenshot FILE         save the current frame as PNG
//   dialog BUTTON           answer the next modal dialog by pressing the button with that caption
// An unknown command or a malformed line is an error naming the line number.
//
// Dialogs are forms of the toolkit, which this layer knows nothing of: a "dialog" line comes
// due as a call of the installed DialogAnswerer, never as an input event.

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Answers the script's "dialog" lines. Whoever runs the toolkit over this backend installs one
// (the test kit and the headless host do); without one, the answers are dropped.
class DialogAnswerer {
 public:
  virtual ~DialogAnswerer() = default;
  // A "dialog" line came due; caption is Windows-1250 text.
  virtual void Answer(const std::string& caption) = 0;
  // The program is about to wait for input: an answer that came before its dialog may apply
  // now.
  virtual void BeforeWait() = 0;
};

class ScriptedBackend : public Backend {
 public:
  // startDateTime: the virtual clock's local date-time at Millis() == 0 (days since 1899-12-30).
  ScriptedBackend(double startDateTime, int screenWidth, int screenHeight);

  // --- the script -------------------------------------------------------------------------
  // Appends the commands of a script text; throws ScriptError naming the bad line.
  void LoadScript(const std::string& text);
  // Appends commands from C++ (all relative to the end of what is queued so far).
  void Wait(int64_t ms);
  void Key(int vk, uint32_t modifiers = 0);  // down and up
  void KeyDown(int vk, uint32_t modifiers = 0);
  void KeyUp(int vk, uint32_t modifiers = 0);
  void Type(const std::string& utf8);
  void Click(int x, int y, MouseButton button = MouseButton::Left);
  void Press(int x, int y);
  void Release(int x, int y);
  void Touch(int x, int y);
  void Move(int x, int y);
  void Wheel(int x, int y, int notches);
  void Screenshot(const std::string& path);
  void AnswerDialog(const std::string& utf8Caption);
  // Not owned; null drops the answers that come due.
  void SetDialogAnswerer(DialogAnswerer* answerer) { answerer_ = answerer; }
  void Resize(int width, int height);
  void Quit();
  // Whether every queued command was delivered.
  bool ScriptDone() const;
  // The first script line none of whose commands was delivered; 0 when there is none.
  // Commands appended from C++ have no line.
  int FirstUndeliveredLine() const;
  // The virtual time at which the script queued so far ends (after its last wait).
  int64_t ScriptEnd() const { return scriptTime_; }
  // Parses a key name of the script ("ctrl+Tab", "Numpad3"); throws std::invalid_argument.
  static void ParseKeyName(const std::string& name, int& vk, uint32_t& modifiers);

  // --- what happened ----------------------------------------------------------------------
  const Frame& LastFrame() const { return lastFrame_; }
  int PresentCount() const { return presentCount_; }
  const std::vector<RecordedSound>& Sounds() const { return sounds_; }
  void ClearSounds() { sounds_.clear(); }
  // How often StopSound was called.
  int StopCount() const { return stopCount_; }
  bool CursorVisible() const { return cursorVisible_; }
  // Screenshots that failed to save (the file names).
  const std::vector<std::string>& FailedScreenshots() const { return failedScreenshots_; }

  // --- Backend ----------------------------------------------------------------------------
  int64_t Millis() override { return now_; }
  double Now() override;
  std::optional<InputEvent> WaitEvent(std::optional<int64_t> deadlineMs) override;
  int ScreenWidth() override { return width_; }
  int ScreenHeight() override { return height_; }
  // The application paints straight into the kept frame; presenting it only counts.
  Frame* PaintTarget() override { return &lastFrame_; }
  // A frame of another owner is copied.
  void Present(const Frame& frame) override;
  // Copies only the changed rectangles of another owner's frame into the kept frame (all of it
  // when the size changed).
  void PresentRects(const Frame& frame, const std::vector<Rect>& changed) override;
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  bool PlaySoundMemory(const uint8_t* data, size_t size, SoundMode mode) override;
  bool PlaySoundFile(const std::string& path, SoundMode mode) override;
  void StopSound() override;
  // Recorded as PlaySoundMemory records a wave, with the text it speaks.
  bool PlaySpeechMemory(const uint8_t* data, size_t size, SoundMode mode,
                        const std::string& text) override;

  // Advances the virtual clock (a sound played to its end does this by its duration).
  void Advance(int64_t ms) { now_ += ms; }

 private:
  struct Command {
    enum class Kind { Event, Screenshot, DialogAnswer } kind = Kind::Event;
    int64_t at = 0;  // virtual time to deliver
    int line = 0;    // the script line it came from (0: appended from C++)
    InputEvent event;
    std::string text;  // the screenshot's path, or the dialog answer's caption (Windows-1250)
  };
  void Enqueue(InputEvent e);
  void EnqueueCommand(Command::Kind kind, std::string text);
  // One sound plays at a time, as in the real player: a sound still playing is cut short now.
  void CutPlayingSound();
  double start_;
  int width_;
  int height_;
  int64_t now_ = 0;
  int64_t scriptTime_ = 0;  // time where the next appended command goes
  int loadingLine_ = 0;     // the line LoadScript is reading, for the commands it appends
  int lastDeliveredLine_ = 0;
  std::deque<Command> queue_;
  bool quitSent_ = false;
  Frame lastFrame_;
  int presentCount_ = 0;
  std::vector<RecordedSound> sounds_;
  bool cursorVisible_ = true;
  std::vector<std::string> failedScreenshots_;
  int stopCount_ = 0;
  DialogAnswerer* answerer_ = nullptr;
};

}  // namespace platform
