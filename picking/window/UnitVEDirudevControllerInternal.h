#pragma once
// Helpers shared by the .cpp files of the picking window's controller; not
// part of its interface.

#include "platform/drawing/Bitmap32.h"
#include "platform/system/Dialogs.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vedirudev_detail {

// Sets a flag to false for a scope and puts back its former value after it.
class t_interfaceGuard {
 public:
  explicit t_interfaceGuard(bool& p_flag) : flag_(p_flag), old_(p_flag) { flag_ = false; }
  ~t_interfaceGuard() { flag_ = old_; }
  t_interfaceGuard(const t_interfaceGuard&) = delete;
  t_interfaceGuard& operator=(const t_interfaceGuard&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Runs a function at the end of a scope.
class t_scopeExit {
 public:
  explicit t_scopeExit(std::function<void()> p_f) : f_(std::move(p_f)) {}
  ~t_scopeExit() {
    if (f_) f_();
  }
  t_scopeExit(const t_scopeExit&) = delete;
  t_scopeExit& operator=(const t_scopeExit&) = delete;

 private:
  std::function<void()> f_;
};

// The orientation a picture is shown in: the one kept for it (0 or more),
// else, for a JPEG file, its stored tag (1 without one); -1 for another
// file without a kept one.
int ShownOrientation(const std::filesystem::path& p_file, int p_kept, int p_stored);

// A confirmation with the buttons Yes and No relabelled by p_captions.
ModalResult AskYesNo(const std::string& p_text, const std::vector<std::string>& p_captions,
                     const std::vector<int>& p_widths);

// The text as a finite number ("." as decimal separator); false when it is
// none.
bool ReadNumber(const std::string& p_text, float& p_value);

}  // namespace vedirudev_detail
