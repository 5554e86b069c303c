/*
 * Builds Qt dialogs from the request structures of the dialog interface and turns what the user
 * did back into plain values. The two file dialogs share one path: each sets its mode, prepare
 * fills it from the request, and run executes it and extracts the path. A dismissed input, file or
 * colour dialog comes back as an empty optional, so callers can tell it from an empty answer.
 * Colours cross the boundary as integers with red in the lowest byte.
 */
#include "picking/window/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The ampersand marks the letter that works with Alt. No takes N and NoToAll takes o, so the two
// do not compete when they stand in one box.
std::string standardCaption(MsgDlgBtn b) {
  switch (b) {
    case MsgDlgBtn::Yes: return "&Yes";
    case MsgDlgBtn::No: return "&No";
    case MsgDlgBtn::OK: return "OK";
    case MsgDlgBtn::Cancel: return "Cancel";
    case MsgDlgBtn::Abort: return "&Abort";
    case MsgDlgBtn::Retry: return "&Retry";
    case MsgDlgBtn::Ignore: return "&Ignore";
    case MsgDlgBtn::All: return "&All";
    case MsgDlgBtn::NoToAll: return "N&o to All";
    case MsgDlgBtn::YesToAll: return "Yes to &All";
    case MsgDlgBtn::Help: return "&Help";
  }
  return {};
}

QString title(MsgDlgType t) {
  switch (t) {
    case MsgDlgType::Warning: return QStringLiteral("Warning");
    case MsgDlgType::Error: return QStringLiteral("Error");
    case MsgDlgType::Information: return QStringLiteral("Information");
    case MsgDlgType::Confirmation: return QStringLiteral("Confirm");
    case MsgDlgType::Custom: break;
  }
  return QApplication::applicationDisplayName();
}

QMessageBox::Icon icon(MsgDlgType t) {
  switch (t) {
    case MsgDlgType::Warning: return QMessageBox::Warning;
    case MsgDlgType::Error: return QMessageBox::Critical;
    case MsgDlgType::Information: return QMessageBox::Information;
    case MsgDlgType::Confirmation: return QMessageBox::Question;
    case MsgDlgType::Custom: break;
  }
  return QMessageBox::NoIcon;
}

QColor fromBgr(std::uint32_t c) { return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)); }

// Inverse of fromBgr for the three colour bytes; alpha is dropped and the top byte stays 0. Red
// 0x11, green 0x22 and blue 0x33 give 0x332211.
std::uint32_t toBgr(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

void prepare(QFileDialog& dialog, const FileDialogRequest& request) {
  dialog.setWindowTitle(qs(request.title));
  // The shortcut places need the toolkit's own dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setDirectory(QString::fromStdString(request.initialFolder.string()));
  // The filter before the name: a save dialog gives the name it holds the
  // suffix of the filter's first pattern (export.xlsx would become .xls).
  const QString filter = QtFileFilter(request.filter);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  if (!request.fileName.empty()) dialog.selectFile(qs(request.fileName));
  QList<QUrl> places;
  for (const fs::path& place : request.places) places.push_back(QUrl::fromLocalFile(QString::fromStdString(place.string())));
  if (!places.isEmpty()) dialog.setSidebarUrls(places);
}

std::optional<fs::path> run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return fs::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace

QString QtFileFilter(const std::string& p_filter) {
  const QStringList parts = qs(p_filter).split(QLatin1Char('|'));
  QStringList filters;
  // Steps over whole pairs: "Text|*.txt|Rest" has three parts, so i = 0 gives "Text (*.txt)" and
  // the loop stops at i = 2, which has no partner. An empty filter splits into one empty part and
  // gives an empty string.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    filters.push_back(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return filters.join(QStringLiteral(";;"));
}

void TQtDialogs::showMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), qs(text), QMessageBox::Ok, parent_);
  box.exec();
}

ModalResult TQtDialogs::messageDialog(const MessageDialogRequest& request) {
  QMessageBox box(icon(request.type), title(request.type), qs(request.text), QMessageBox::NoButton, parent_);
  std::vector<std::pair<QAbstractButton*, MsgDlgBtn>> buttons;
  std::size_t k = 0;
  for (const MsgDlgBtn b : request.buttons) {
    // Captions and widths are matched by position in the iteration order of request.buttons, so
    // both lists must follow that order. Positions past the end of captions get the standard text.
    const std::string caption = k < request.captions.size() ? request.captions[k] : standardCaption(b);
    // Action buttons keep the order they are added in: the layout order.
    QPushButton* button = box.addButton(qs(caption), QMessageBox::ActionRole);
    // A width counts only next to a caller's caption; 0 or less keeps the natural width.
    if (k < request.captions.size() && k < request.widths.size() && request.widths[k] > 0) {
      button->setMinimumWidth(request.widths[k]);
    }
    if (b == MsgDlgBtn::Cancel) box.setEscapeButton(button);
    buttons.emplace_back(button, b);
    ++k;
  }
  // Without a Cancel button, Escape and the close button press a hidden
  // one: dismissing a question never chooses "No" (nor "Close without
  // saving", nor "Add").
  if (!request.buttons.count(MsgDlgBtn::Cancel)) {
    QPushButton* dismiss = box.addButton(QMessageBox::Cancel);
    dismiss->hide();
    box.setEscapeButton(dismiss);
  }
  // The answer is read from clickedButton, since exec gives no meaningful code for buttons added
  // with a caption of their own.
  box.exec();
  for (const auto& [button, b] : buttons) {
    if (box.clickedButton() == button) return modalResultOf(b);
  }
  // Reached after the hidden button, which is not in the list.
  return ModalResult::Cancel;
}

std::optional<std::string> TQtDialogs::inputQuery(const InputRequest& request) {
  bool ok = false;
  if (request.wholeNumberRange) {
    const auto [low, high] = *request.wholeNumberRange;
    // toInt gives 0 for text that is no number, and clamp then moves it into the range: with 1 to
    // 10, "abc" starts at 1 and "25" at 10. clamp needs low <= high.
    const int start = std::clamp(QString::fromStdString(request.value).toInt(), low, high);
    const int number = QInputDialog::getInt(parent_, qs(request.caption), qs(request.prompt), start, low, high, 1, &ok);
    if (!ok) return std::nullopt;
    return std::to_string(number);
  }
  const QString text =
      QInputDialog::getText(parent_, qs(request.caption), qs(request.prompt),
                            request.password ? QLineEdit::Password : QLineEdit::Normal, qs(request.value), &ok);
  // ok tells a cancelled box from a confirmed empty text.
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::optional<fs::path> TQtDialogs::openFile(const FileDialogRequest& request) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  prepare(dialog, request);
  return run(dialog);
}

std::optional<fs::path> TQtDialogs::saveFile(const FileDialogRequest& request) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the user name a file that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  prepare(dialog, request);
  return run(dialog);
}

// Qt stacks override cursors, so each call with true needs its own call with false; two busy calls
// and one release leave the wait cursor on.
void TQtDialogs::showBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

std::optional<std::uint32_t> TQtDialogs::chooseColor(const ColorRequest& request) {
  const QColor chosen = QColorDialog::getColor(fromBgr(request.initial), parent_);
  // Qt reports a cancelled colour dialog as an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return toBgr(chosen);
}
