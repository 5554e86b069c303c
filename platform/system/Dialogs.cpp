/*
 * Keeps one global pointer to the dialogs in use, and scoped objects that replace it and put back
 * what they found. Since each remembers the earlier pointer itself, nested scopes must end in the
 * reverse order of their start. Gathering puts a forwarding layer before the installed dialogs,
 * where messages wait until a question or the end of the scope sends them on. The scripted dialogs
 * record a request first, then answer a question from the front of one shared queue.
 */
#include "platform/system/Dialogs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

Dialogs* installedDialogs = nullptr;

constexpr int kButtonSpacing = 10;

}  // namespace

ModalResult modalResultOf(MsgDlgBtn button) {
  switch (button) {
    case MsgDlgBtn::Yes: return ModalResult::Yes;
    case MsgDlgBtn::No: return ModalResult::No;
    case MsgDlgBtn::OK: return ModalResult::Ok;
    case MsgDlgBtn::Cancel: return ModalResult::Cancel;
    case MsgDlgBtn::Abort: return ModalResult::Abort;
    case MsgDlgBtn::Retry: return ModalResult::Retry;
    case MsgDlgBtn::Ignore: return ModalResult::Ignore;
    case MsgDlgBtn::All: return ModalResult::All;
    case MsgDlgBtn::NoToAll: return ModalResult::NoToAll;
    case MsgDlgBtn::YesToAll: return ModalResult::YesToAll;
    case MsgDlgBtn::Help: return ModalResult::None;
  }
  return ModalResult::None;
}

std::optional<std::uint32_t> Dialogs::chooseColor(const ColorRequest&) { return std::nullopt; }

void Dialogs::showBusy(bool) {}

// An empty string from inputQuery is an answer and stays empty; only nullopt falls back to the
// starting text.
std::string Dialogs::inputBox(const InputRequest& request) {
  std::optional<std::string> entered = inputQuery(request);
  return entered ? std::move(*entered) : request.value;
}

Dialogs& dialogs() {
  if (installedDialogs == nullptr) throw std::logic_error("No dialogs are installed to ask the user");
  return *installedDialogs;
}

void setDialogs(Dialogs* installed) { installedDialogs = installed; }

ScopedDialogs::ScopedDialogs(Dialogs& installed) : previous_(installedDialogs) {
  installedDialogs = &installed;
}

ScopedDialogs::~ScopedDialogs() { installedDialogs = previous_; }

// Remembers the dialogs it called, so the destructor's matching call reaches the same object
// whatever is installed by then; that object must outlive the cursor.
BusyCursor::BusyCursor() : shown_(installedDialogs) {
  if (shown_ != nullptr) shown_->showBusy(true);
}

BusyCursor::~BusyCursor() {
  if (shown_ != nullptr) shown_->showBusy(false);
}

// --- GatheredMessages --------------------------------------------------------

class GatheredMessages::Gatherer final : public Dialogs {
 public:
  explicit Gatherer(Dialogs& previous) : previous_(previous) {}

  void showMessage(const std::string& text) override {
    // Compared with every text told, not only those waiting: a text shown before a question is not
    // shown again when it is repeated after it.
    if (std::find(told_.begin(), told_.end(), text) != told_.end()) return;
    told_.push_back(text);
    pending_.push_back(text);
  }
  ModalResult messageDialog(const MessageDialogRequest& request) override {
    flush();
    return previous_.messageDialog(request);
  }
  std::optional<std::string> inputQuery(const InputRequest& request) override {
    flush();
    return previous_.inputQuery(request);
  }
  std::optional<std::filesystem::path> openFile(const FileDialogRequest& request) override {
    flush();
    return previous_.openFile(request);
  }
  std::optional<std::filesystem::path> saveFile(const FileDialogRequest& request) override {
    flush();
    return previous_.saveFile(request);
  }
  std::optional<std::uint32_t> chooseColor(const ColorRequest& request) override {
    flush();
    return previous_.chooseColor(request);
  }
  void showBusy(bool busy) override { previous_.showBusy(busy); }

  Dialogs& previous() const { return previous_; }
  std::size_t told() const { return told_.size(); }
  // The argument is a count taken earlier with told(). With A, B and C told, A already shown, and
  // a count of 1, C and then B leave both lists. A text shown since the count leaves only told_,
  // so it can be told again.
  void forgetSince(std::size_t told) {
    while (told_.size() > told) {
      const auto p = std::find(pending_.begin(), pending_.end(), told_.back());
      if (p != pending_.end()) pending_.erase(p);
      told_.pop_back();
    }
  }

  void flush() {
    if (pending_.empty()) return;
    std::string text;
    for (const std::string& t : pending_) text += (text.empty() ? "" : "\n\n") + t;
    // Emptied before the call, so a text told while the message is open waits for the next flush,
    // and a showing that throws is not repeated.
    pending_.clear();
    previous_.showMessage(text);
  }

 private:
  Dialogs& previous_;
  std::vector<std::string> told_;     // every text said in the action
  std::vector<std::string> pending_;  // those not shown yet
};

GatheredMessages::GatheredMessages() {
  // Only a Gatherer that is itself installed counts as one under way: when a ScopedDialogs has put
  // other dialogs over it, these get a gatherer of their own.
  if (installedDialogs == nullptr || dynamic_cast<Gatherer*>(installedDialogs) != nullptr) return;
  gatherer_ = std::make_unique<Gatherer>(*installedDialogs);
  installedDialogs = gatherer_.get();
}

std::size_t GatheredMessages::told() {
  const auto* g = dynamic_cast<const Gatherer*>(installedDialogs);
  return g != nullptr ? g->told() : 0;
}

void GatheredMessages::forgetSince(std::size_t told) {
  if (auto* g = dynamic_cast<Gatherer*>(installedDialogs)) g->forgetSince(told);
}

GatheredMessages::~GatheredMessages() {
  if (!gatherer_) return;
  // Put back before the flush, so a message told while the last one is shown goes straight to the
  // earlier dialogs, not to the gatherer being destroyed.
  installedDialogs = &gatherer_->previous();
  try {
    gatherer_->flush();
  } catch (...) {
    // A message that cannot be shown is lost with the action, never its end.
  }
}

// --- ScriptedDialogs ----------------------------------------------------------

void ScriptedDialogs::answerMessage(ModalResult answer) { answers_.emplace_back(answer); }

void ScriptedDialogs::answerInput(std::optional<std::string> answer) {
  answers_.emplace_back(InputAnswer{std::move(answer)});
}

void ScriptedDialogs::answerFile(std::optional<std::filesystem::path> answer) {
  answers_.emplace_back(FileAnswer{std::move(answer)});
}

void ScriptedDialogs::answerColor(std::optional<std::uint32_t> answer) {
  answers_.emplace_back(ColorAnswer{answer});
}

// The front answer must be of the kind asked for; one of another kind is not skipped but stays in
// the queue, still counted by pendingAnswers.
template <class T>
T ScriptedDialogs::take(const char* dialog) {
  if (answers_.empty() || !std::holds_alternative<T>(answers_.front())) {
    throw std::logic_error(std::string("No scripted answer for the ") + dialog);
  }
  T answer = std::get<T>(std::move(answers_.front()));
  answers_.pop_front();
  return answer;
}

// whileAsking runs before the answer is taken, so it may still script one. Its argument refers
// into calls_ and holds only until another dialog is recorded.
void ScriptedDialogs::record(Call call) {
  calls_.push_back(std::move(call));
  if (whileAsking) whileAsking(calls_.back());
}

void ScriptedDialogs::showMessage(const std::string& text) {
  record(Call{Kind::Message, text, {}, {}, {}, {}});
}

ModalResult ScriptedDialogs::messageDialog(const MessageDialogRequest& request) {
  record(Call{Kind::MessageDialog, {}, request, {}, {}, {}});
  const ModalResult answer = take<ModalResult>("message dialog");
  const bool offered = answer == ModalResult::Cancel ||
                       std::any_of(request.buttons.begin(), request.buttons.end(),
                                   [answer](MsgDlgBtn b) { return modalResultOf(b) == answer; });
  if (!offered) throw std::logic_error("The scripted answer is none of the dialog's buttons");
  return answer;
}

std::optional<std::string> ScriptedDialogs::inputQuery(const InputRequest& request) {
  record(Call{Kind::Input, {}, {}, request, {}, {}});
  return take<InputAnswer>("input box").text;
}

std::optional<std::filesystem::path> ScriptedDialogs::openFile(const FileDialogRequest& request) {
  record(Call{Kind::OpenFile, {}, {}, {}, request, {}});
  return take<FileAnswer>("open dialog").file;
}

std::optional<std::filesystem::path> ScriptedDialogs::saveFile(const FileDialogRequest& request) {
  record(Call{Kind::SaveFile, {}, {}, {}, request, {}});
  return take<FileAnswer>("save dialog").file;
}

std::optional<std::uint32_t> ScriptedDialogs::chooseColor(const ColorRequest& request) {
  record(Call{Kind::Color, {}, {}, {}, {}, request});
  return take<ColorAnswer>("colour dialog").color;
}

// --- Relabelled buttons ---------------------------------------------------------

MessageDialogLayout relabelMessageButtons(MessageDialogLayout layout,
                                          const std::vector<int>& widths,
                                          const std::vector<std::string>& captions) {
  const std::size_t handled = std::min(captions.size(), layout.buttons.size());
  for (std::size_t k = 0; k < handled; ++k) {
    DialogButtonBox& button = layout.buttons[k];
    button.caption = captions[k];
    // The previous button already has its new width here, hence the order from left to right.
    // First button at 10, widths 100 and 0, standard width 75: the second starts at 10 + 100 + 10
    // = 120 and ends at 195.
    if (k > 0) button.left = layout.buttons[k - 1].right() + kButtonSpacing;
    if (k < widths.size() && widths[k] > 0) button.width = widths[k];
  }
  if (handled > 0) {
    // With those numbers 195 + 10 = 205: a client 180 wide grows to 205, one 300 wide stays.
    const int needed = layout.buttons[handled - 1].right() + layout.buttons.front().left;
    layout.clientWidth = std::max(layout.clientWidth, needed);
  }
  return layout;
}
