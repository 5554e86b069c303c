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

// The picture as it is meant to be seen for its EXIF orientation (all eight
// values, the mirrored ones included); an upright or unknown orientation
// hands the picture back without copying it.
TBitmap32 TurnUpright(TBitmap32 p_picture, int p_orientation);

// A confirmation with the buttons Yes and No relabelled by p_captions.
ModalResult AskYesNo(const std::string& p_text, const std::vector<std::string>& p_captions,
                     const std::vector<int>& p_widths);

// The text as a finite number ("." as decimal separator); false when it is
// none.
bool ReadNumber(const std::string& p_text, float& p_value);

}  // namespace vedirudev_detail
