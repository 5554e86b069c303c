#pragma once
// The program's answers to the dialog interface of platform/system/Dialogs.h, with
// Qt Widgets: message boxes whose buttons take the caller's captions and
// widths, input boxes, file dialogs with shortcut places, and the colour
// dialog. Install one with setDialogs once the application object exists.

#include "platform/system/Dialogs.h"

#include <QString>

#include <string>

class QWidget;

class TQtDialogs final : public Dialogs {
 public:
  // Dialogs open over p_parent (not owned; may be null).
  explicit TQtDialogs(QWidget* p_parent = nullptr) : parent_(p_parent) {}
  void SetParent(QWidget* p_parent) { parent_ = p_parent; }

  void showMessage(const std::string& text) override;
  ModalResult messageDialog(const MessageDialogRequest& request) override;
  std::optional<std::string> inputQuery(const InputRequest& request) override;
  std::optional<std::filesystem::path> openFile(const FileDialogRequest& request) override;
  std::optional<std::filesystem::path> saveFile(const FileDialogRequest& request) override;
  std::optional<std::uint32_t> chooseColor(const ColorRequest& request) override;
  // The wait cursor over the whole application.
  void showBusy(bool busy) override;

 private:
  QWidget* parent_;
};

// A filter of the dialog interface ("Image (*.bmp;*.jpg)|*.bmp;*.jpg",
// pairs of description and ";"-separated patterns, all separated by "|") as
// a Qt name filter ("Image (*.bmp;*.jpg) (*.bmp *.jpg)", pairs separated by
// ";;"). A description without its patterns is dropped.
QString QtFileFilter(const std::string& p_filter);
