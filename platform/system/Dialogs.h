#pragma once
// The modal dialogs that library and window code ask the user through:
// message boxes with standard or relabelled buttons, input boxes and file
// dialogs. The program installs its toolkit's implementation once; tests
// install a ScriptedDialogs that answers from a script and records every
// request. No toolkit type appears here.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The icon and title of a message dialog.
enum class MsgDlgType {
  Warning,       // warning sign, title "Warning"
  Error,         // error sign, title "Error"
  Information,   // information sign, title "Information"
  Confirmation,  // question mark, title "Confirm"
  Custom,        // no icon, the program's title
};

// Standard buttons, in the order a message dialog lays them out from left
// to right.
enum class MsgDlgBtn { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };

// A set iterates in layout order whatever order the caller listed.
using MsgDlgButtons = std::set<MsgDlgBtn>;

// The answer of a modal dialog; the numbers are stored in files and
// settings and compared there, so they keep their values (Yes is 6).
enum class ModalResult : std::int32_t {
  None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5,
  Yes = 6, No = 7, All = 8, NoToAll = 9, YesToAll = 10,
};

// What pressing a standard button answers; Help answers None (it does not
// close the dialog).
ModalResult modalResultOf(MsgDlgBtn button);

// A message dialog. captions[k] and widths[k] go to the k-th button of the
// set in layout order; buttons past the last caption keep their standard
// caption and place; a width of 0 (or none given) keeps the standard width.
struct MessageDialogRequest {
  std::string text;
  MsgDlgType type = MsgDlgType::Custom;
  MsgDlgButtons buttons;
  std::vector<int> widths;             // pixels
  std::vector<std::string> captions;
};

// An input box: a prompt above one line of text, with OK and Cancel.
struct InputRequest {
  std::string caption;
  std::string prompt;
  std::string value;  // the text the box starts with
  // When set, the box takes a whole number within [first, second] (a spin
  // box in a toolkit that has one); its text is that number.
  std::optional<std::pair<int, int>> wholeNumberRange = std::nullopt;
  // The text is hidden as it is typed (a password).
  bool password = false;
};

// An open or save file dialog.
struct FileDialogRequest {
  std::string title;
  std::filesystem::path initialFolder;
  std::string fileName;  // proposed name
  // Pairs of description and patterns, all separated by "|", as in
  // "Study (*.viz)|*.viz|All|*.*"; patterns of one pair are separated by ";".
  std::string filter;
  // Shortcut folders shown beside the file list, the project folder first.
  std::vector<std::filesystem::path> places;
};

// A colour dialog, opened in its full form (custom colours shown).
struct ColorRequest {
  std::uint32_t initial = 0;  // the colour it starts with, 0x00BBGGRR
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A text with an OK button; returns when the user closes it.
  virtual void showMessage(const std::string& text) = 0;
  // The button pressed. Escape and the dialog's close button answer Cancel
  // whatever buttons it has: dismissing a question never picks one of its
  // choices.
  virtual ModalResult messageDialog(const MessageDialogRequest& request) = 0;
  // The text entered, or nothing when the user cancelled.
  virtual std::optional<std::string> inputQuery(const InputRequest& request) = 0;
  // The chosen file, or nothing when the user cancelled.
  virtual std::optional<std::filesystem::path> openFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::filesystem::path> saveFile(const FileDialogRequest& request) = 0;
  // The chosen colour (0x00BBGGRR), or nothing when the user cancelled. A
  // toolkit without a colour dialog answers as if cancelled.
  virtual std::optional<std::uint32_t> chooseColor(const ColorRequest& request);
  // The busy cursor shown (true) or taken away again while a long
  // computation holds the user-interface thread; calls nest. Nothing unless
  // the toolkit shows one.
  virtual void showBusy(bool busy);

  // The entered text, or the starting text when the user cancelled.
  std::string inputBox(const InputRequest& request);
};

// The installed dialogs. Throws std::logic_error when none is installed: a
// question nobody can answer is a bug of the program's set-up.
Dialogs& dialogs();

// Installs dialogs (not owned; must outlive their use); nullptr removes them.
void setDialogs(Dialogs* installed);

// Installs dialogs for one scope and puts back the previous ones after it.
class ScopedDialogs {
 public:
  explicit ScopedDialogs(Dialogs& installed);
  ~ScopedDialogs();
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

 private:
  Dialogs* previous_;
};

// Dialogs nobody reads: every message goes unseen and every prompt is
// cancelled, as Escape would. For work done a second time whose messages
// were shown the first time, and for runs without a user.
class QuietDialogs : public Dialogs {
 public:
  void showMessage(const std::string&) override {}
  ModalResult messageDialog(const MessageDialogRequest&) override { return ModalResult::Cancel; }
  std::optional<std::string> inputQuery(const InputRequest&) override { return std::nullopt; }
  std::optional<std::filesystem::path> openFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::filesystem::path> saveFile(const FileDialogRequest&) override { return std::nullopt; }
};

// The messages of one action, each said once. While one lives, a message
// shown is kept (a text kept already is dropped), and what was kept is shown
// in one message, the texts a blank line apart in the order first told, when
// it ends, or first when a dialog asks the user something meanwhile. An
// action that meets one fault several times (a layout laid, then read back)
// says it once. One made while another gathers leaves it all to that one;
// without installed dialogs it does nothing.
class GatheredMessages {
 public:
  GatheredMessages();
  ~GatheredMessages();
  GatheredMessages(const GatheredMessages&) = delete;
  GatheredMessages& operator=(const GatheredMessages&) = delete;

  // How many messages the action under way has told so far (0 when none
  // gathers), and those told since then dropped unseen, unless shown
  // already: for a part of the action undone, whose refusal says why.
  static std::size_t told();
  static void forgetSince(std::size_t told);

  class Gatherer;

 private:
  std::unique_ptr<Gatherer> gatherer_;  // none when nested or nothing is installed
};

// Shows the installed dialogs' busy cursor for its own lifetime; nothing
// when no dialogs are installed: a computation never fails for want of a
// cursor.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  Dialogs* shown_;
};

// Test double: answers each dialog with the next scripted answer and keeps
// every request in order. A dialog without a matching next answer, or a
// message answer that is none of the dialog's buttons (Cancel, the answer
// of Escape, goes with every message dialog), throws std::logic_error, so a
// test never passes on an answer it did not script. showMessage needs no
// answer. whileAsking, when set, runs while each dialog is open, before it
// answers: what the program does meanwhile (a redraw) can be forced there.
class ScriptedDialogs final : public Dialogs {
 public:
  enum class Kind { Message, MessageDialog, Input, OpenFile, SaveFile, Color };
  struct Call {
    Kind kind;
    std::string text;  // showMessage only
    MessageDialogRequest message;
    InputRequest input;
    FileDialogRequest file;
    ColorRequest color;
  };

  void answerMessage(ModalResult answer);
  void answerInput(std::optional<std::string> answer);
  // For the next open or save dialog.
  void answerFile(std::optional<std::filesystem::path> answer);
  void answerColor(std::optional<std::uint32_t> answer);

  const std::vector<Call>& calls() const { return calls_; }
  std::function<void(const Call&)> whileAsking;
  // Scripted answers no dialog has taken yet.
  std::size_t pendingAnswers() const { return answers_.size(); }

  void showMessage(const std::string& text) override;
  ModalResult messageDialog(const MessageDialogRequest& request) override;
  std::optional<std::string> inputQuery(const InputRequest& request) override;
  std::optional<std::filesystem::path> openFile(const FileDialogRequest& request) override;
  std::optional<std::filesystem::path> saveFile(const FileDialogRequest& request) override;
  std::optional<std::uint32_t> chooseColor(const ColorRequest& request) override;

 private:
  struct InputAnswer { std::optional<std::string> text; };
  struct FileAnswer { std::optional<std::filesystem::path> file; };
  struct ColorAnswer { std::optional<std::uint32_t> color; };
  using Answer = std::variant<ModalResult, InputAnswer, FileAnswer, ColorAnswer>;

  template <class T>
  T take(const char* dialog);
  void record(Call call);

  std::deque<Answer> answers_;
  std::vector<Call> calls_;
};

// --- Relabelled buttons of a message dialog ---------------------------------
// The toolkit builds the standard dialog; these rules then apply the caller's
// captions and widths. Kept apart from the toolkit so they can be checked.

// One button in client pixels.
struct DialogButtonBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string caption;
  int right() const { return left + width; }
};

struct MessageDialogLayout {
  int clientWidth = 0;
  std::vector<DialogButtonBox> buttons;  // layout order
};

// Button k (while k has a caption) takes caption k and, when widths[k] is
// given and above 0, that width; the first button keeps its place, each later
// one goes 10 pixels right of the previous one's right edge. Buttons past the
// last caption are left as they are. When the last relabelled button's right
// edge plus the first button's left offset passes the client width, the
// client widens to exactly that, so the right margin equals the left one.
MessageDialogLayout relabelMessageButtons(MessageDialogLayout standard,
                                          const std::vector<int>& widths,
                                          const std::vector<std::string>& captions);
